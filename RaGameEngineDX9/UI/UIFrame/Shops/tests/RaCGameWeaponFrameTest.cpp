// The reinforce-stone window on a page of the tests with the confirm box, the item tooltips and its
// own controls: belongings and a premium wearable with two and five slots, slot types of all four
// slot kinds, stones of the four kinds with grade requirements, crystals and books of several levels
// written with the table writer; the own inventory in UI object slot 1 with the held-items list,
// requests as bytes through the recording server object (-8), the NPC line read from its state,
// the confirm box's rows and the sounds from the call recorder.
#include "RaCGameWeaponFrame.h"

#include "RaCGameError2Frame.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCHeldItemList.h"
#include "RaCItemDB.h"
#include "RaCItemDescData.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameDetails.h"
#include "RaItemDescTestUtil.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "MButton.h"
#include "MStatic.h"
#include "MResource2DInfo.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Weapon = RaCGameWeaponFrame;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// An engine that keeps the base class's message record and also passes what is sent to receiver -8
// on to the server object, returning that object's answer. Another receiver, or no server object,
// gets 0.
class ServerEngine : public RaTestEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        return receiver == -8 && m_pServer ? m_pServer->MessageProc(sender, msg, param, value1, value2) : 0;
    }
    QxIObject *m_pServer = nullptr;
};

// The ids are used in sums, so the runs must stay unbroken: STONE + 3 is 603 and BOUND + 3 is 613,
// and an id put between them would be taken for a stone of some kind. Stones and the potion are
// written as consumables, crystals and books as enchant items.
enum : int32_t
{
    SLOTS_A = 10, // positions 1 to 5, kinds 0 1 2 3 0
    SLOTS_B = 11, // positions 1 0 3 0 5, kinds 2 3 1 0 7
    TWO = 100,    // belonging: weapon group 1, grade 3, two slots of type A
    FIVE = 101,   // five slots of type A
    FIVE_B = 102, // five slots of type B
    NINE = 103,   // nine slots by the table: five
    LOW = 104,    // grade -2, two slots of type A
    WEAR = 900,   // premium wearable, parameter 50: five slots of type A, grade 3
    CHARM = 901,  // premium item that is not worn on the body
    STONE = 600,  // 600 + kind: tradable stones of kinds 0 to 3 at positions 1 to 4, grade 2
    BOUND = 610,  // 610 + kind: the same with the no-trade bit
    HIGH = 620,   // kind 0, position 1, grade 5
    OTHER_GROUP = 621,
    OTHER_MASK = 622,
    AT_0 = 623, // position 0
    AT_6 = 624, // position 6
    AT_5 = 625, // kind 1, position 5
    POTION = 630,
    CRYSTAL_2 = 700, // crystals of levels 2, 3 and 5
    CRYSTAL_3 = 701,
    CRYSTAL_5 = 702,
    BOOK_2 = 710, // books of levels 2, 4 and 9
    BOOK_4 = 711,
    BOOK_9 = 712,
};

// Writes the rows the tests share and loads them at the end. Expected line numbers in the cases
// below follow from these grades, positions and kinds, so a changed row can change the outcome of
// several tests.
void LoadTables()
{
    using T = RaItemDescTables;
    T tables;
    // The first list holds the position each slot takes, the second its kind, both by slot index.
    // In type A index i has position i + 1, so a stone of position 2 belongs at index 1.
    tables.SlotType(SLOTS_A, {1, 2, 3, 4, 5}, {0, 1, 2, 3, 0});
    // Here the kinds no longer match the positions: index 0 takes position 1 but has kind 2. That
    // separates what depends on the slot's kind from what depends on the stone's. Kind 7 is
    // outside the four kinds and serves the cases that expect no line.
    tables.SlotType(SLOTS_B, {1, 0, 3, 0, 5}, {2, 3, 1, 0, 7});
    tables.Belonging(TWO, u"Two", u"", T::BELONGING{.weapon = 1, .grade = 3, .slots = 2, .slotType = SLOTS_A});
    tables.Belonging(FIVE, u"Five", u"", T::BELONGING{.weapon = 1, .grade = 3, .slots = 5, .slotType = SLOTS_A});
    tables.Belonging(FIVE_B, u"FiveB", u"", T::BELONGING{.weapon = 1, .grade = 3, .slots = 5, .slotType = SLOTS_B});
    tables.Belonging(NINE, u"Nine", u"", T::BELONGING{.weapon = 1, .grade = 3, .slots = 9, .slotType = SLOTS_A});
    tables.Belonging(LOW, u"Low", u"", T::BELONGING{.weapon = 1, .grade = -2, .slots = 2, .slotType = SLOTS_A});
    // The wearable and the charm share parameter row 50 and the grade and differ in the effect.
    // The charm is refused even when it is worn, so the refusal comes from the effect and not from
    // the slots or the worn flag.
    tables.Premium(WEAR, u"Wear", u"", T::PREMIUM{.param = 50, .grade = 3, .effect = 10001});
    tables.Premium(CHARM, u"Charm", u"", T::PREMIUM{.param = 50, .grade = 3, .effect = 7});
    tables.Param(50, T::PARAM{.weapon = 1, .slots = 5, .slotType = SLOTS_A});
    // Both runs get the same stone records, with position one above the kind: 602 and 612 are kind
    // 2 at position 3, which is index 2 of slot type A. The last argument of Consumable is the
    // no-trade bit, the one difference between the runs.
    for (int kind = 0; kind < 4; ++kind)
        for (int bound = 0; bound < 2; ++bound)
        {
            const int id = (bound ? BOUND : STONE) + kind;
            tables.Consumable(id, u"Stone", u"", u"", 0, 5, bound);
            tables.Stone(id, T::STONE{.grade = 2, .position = kind + 1, .kind = kind, .group = 1, .mask = 1});
        }
    // Stones that each depart from the regular run in one or two values. The arguments are id,
    // grade, position, kind, group and mask, so OTHER_GROUP has group 2 and OTHER_MASK has mask 2,
    // where the equipment asks for weapon group 1.
    const auto stone = [&](int id, int grade, int position, int kind, int group, int mask) {
        tables.Consumable(id, u"Stone", u"", u"", 0, 5);
        tables.Stone(id, T::STONE{.grade = grade, .position = position, .kind = kind, .group = group, .mask = mask});
    };
    stone(HIGH, 5, 1, 0, 1, 1);
    stone(OTHER_GROUP, 0, 1, 0, 2, 1);
    stone(OTHER_MASK, 0, 1, 0, 1, 2);
    stone(AT_0, 0, 0, 0, 1, 1);
    stone(AT_6, 0, 6, 0, 1, 1);
    stone(AT_5, 0, 5, 1, 1, 1);
    tables.Consumable(POTION, u"Potion", u"", u"", 0, 1);
    // The fifth argument tells crystals (1) from books (2), and the last is the level that is
    // compared with the grades. Level 3 equals the grade of most test equipment and level 2 is
    // just below it, which covers both sides of that limit.
    tables.Enchant(CRYSTAL_2, u"Crystal", u"", u"", 1, 0, 2);
    tables.Enchant(CRYSTAL_3, u"Crystal", u"", u"", 1, 0, 3);
    tables.Enchant(CRYSTAL_5, u"Crystal", u"", u"", 1, 0, 5);
    tables.Enchant(BOOK_2, u"Book", u"", u"", 2, 0, 2);
    tables.Enchant(BOOK_4, u"Book", u"", u"", 2, 0, 4);
    tables.Enchant(BOOK_9, u"Book", u"", u"", 2, 0, 9);
    tables.Load();
}

// A bare item record, mostly used as a search key for Live. The kinds in use are 2 for belongings,
// 3 for consumables, 5 for enchant items and 105 for premium items. Stacks are looked up with
// serial 0, belongings and premium items with their own.
RaITEMINFO Item(int kind, int type, uint64_t serial = 0)
{
    RaITEMINFO item;
    item.itemCate = kind;
    item.itemType = type;
    item.count = 1;
    item.itemSN = serial;
    return item;
}

// Appends the value with its lowest byte first, whatever the byte order of the machine: 0x21
// becomes 21 00 00 00. The expected request bodies are built from this.
void Put32(Bytes &bytes, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// An item reference as the requests write it: the packed kind and type, then the 64-bit count.
Bytes Ref(int kind, int type, int64_t count)
{
    Bytes bytes;
    Put32(bytes, RaPackItemRef(static_cast<uint32_t>(kind), static_cast<uint32_t>(type)));
    // The low half goes first and the high half second, so a count of 1 is 01 followed by seven
    // zero bytes. With the packed reference the whole record takes 12 bytes.
    Put32(bytes, static_cast<uint32_t>(count));
    Put32(bytes, static_cast<uint32_t>(static_cast<uint64_t>(count) >> 32));
    return bytes;
}

// Joins the parts in the order given. The order matters, since the result is compared byte by byte
// with a recorded request.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// True when one recorded line equals the text in full. It is for checks where other lines may
// stand beside the wanted one; a test that must rule out further lines compares the whole list
// instead.
bool Has(const Lines &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One NPC line as the trade message state holds it. {0, 0, 0} stands for no line: tests write it
// into the state first and then see whether the window replaced it.
struct Line
{
    int32_t npc;
    int32_t page;
    int32_t situation;
    bool operator==(const Line &other) const
    {
        return npc == other.npc && page == other.page && situation == other.situation;
    }
};

// Lets a failed comparison print the three numbers, as the test library uses this operator when it
// finds one for the type.
std::ostream &operator<<(std::ostream &out, const Line &line)
{
    return out << "(" << line.npc << ", " << line.page << ", " << line.situation << ")";
}

// The page by mode: 0 attaches a stone, 1 detaches one, 2 breaks one out. The situation's
// thousands digit is the mode plus one, so 2203 belongs to detach and goes with page 8200.
const int32_t PAGES[3] = {8100, 8200, 8300};

// The window under test with the objects around it. Helpers come in three sorts: some fill the
// inventory and return a copy of the new record, some drive the window, and some read what it
// said, posted or sent. The order of the data members matters for their construction and
// destruction.
class RaWeaponFrameTest : public ::testing::Test
{
  protected:
    // Builds the page with its controls, binds the pictures, then runs InitFrame on the frames and
    // puts the inventory in its slot. Clear comes last, so nothing recorded during the set-up is
    // counted in a test.
    void SetUp() override
    {
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        m_Engine.SetIIconTexDB(&m_Icons);
        LoadTables();
        // The name must be the one Picture writes into the image info. The mode picture is
        // expected to reach frames 0, 1 and 2, one for each mode.
        m_Resources->Add(new MTestResource2D("Mark", 3));
        m_Held.Reset();
        RaCFrameRoot *root = m_UI.m_Page.GetRoot();
        MIBase2D *rootNode = static_cast<MIBase2D *>(root);
        m_Box = RaTestAddChild(rootNode, new RaCGameError2Frame, 0, 200, 100, 300, 300);
        m_Status = RaTestAddChild(rootNode, new RaCGameItemCommonStatusDescFrame, 0, 240, 132);
        m_Desc = RaTestAddChild(rootNode, new RaCGameItemDescFrame, 0, 240, 132);
        m_Weapon = RaTestAddChild(rootNode, new Weapon, 0, 400, 400, 0, 0);
        MIBase2D *w = m_Weapon;
        m_Mode = Picture(RaTestAddChild(w, new MStatic, Weapon::ID_MODE_PICTURE, 100, 20, 0, 0));
        // The size comes before the place, so this icon covers x 10 to 50 and y 30 to 70. The drag
        // test presses at (20, 40) and relies on hitting it.
        m_EquipmentIcon = RaTestAddChild(w, new RaCRenderStatic, Weapon::ID_EQUIPMENT, 40, 40, 10, 30);
        m_BookIcon = RaTestAddChild(w, new RaCRenderStatic, Weapon::ID_BOOK, 40, 40, 60, 30);
        m_StoneIcon = RaTestAddChild(w, new RaCRenderStatic, Weapon::ID_STONE, 40, 40, 110, 30);
        for (int i = 0; i < 5; ++i)
        {
            const int x = 10 + 50 * i;
            // The ids count on as if their hex digits were decimal: one after 0x15609 is 0x15610,
            // not 0x1560A. A plain + i would give ids that SlotOf does not take for a slot.
            m_KindMarks[i] = Picture(RaTestAddChild(
                w, new MStatic, RaCFrameCommon::AddToHexId(Weapon::ID_FIRST_KIND_MARK, i), 40, 10, x, 80));
            m_SlotIcons[i] = RaTestAddChild(w, new RaCRenderStatic,
                                            RaCFrameCommon::AddToHexId(Weapon::ID_FIRST_SLOT, i), 40, 40, x, 100);
            m_SelectedMarks[i] = RaTestAddChild(
                w, new MStatic, RaCFrameCommon::AddToHexId(Weapon::ID_FIRST_SELECTED_MARK, i), 40, 10, x, 150);
            m_PossibleMarks[i] = RaTestAddChild(
                w, new MStatic, RaCFrameCommon::AddToHexId(Weapon::ID_FIRST_POSSIBLE_MARK, i), 40, 10, x, 170);
        }
        m_Execute = RaTestAddChild(w, new MButton, Weapon::ID_EXECUTE, 60, 20, 10, 300);
        m_Close = RaTestAddChild(w, new MButton, Weapon::ID_CLOSE, 60, 20, 100, 300);
        m_CloseControl = RaTestAddChild(w, new MButton, Weapon::ID_CLOSE_CONTROL, 20, 20, 370, 4);
        w->Bind(m_Resources->GetResources());
        root->SetControl(m_UI.m_Page.GetControl());
        m_Status->InitFrame();
        m_Desc->InitFrame();
        m_Weapon->InitFrame();
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        Clear();
    }
    // The game details and the item database are global and would carry over into the next test.
    // The icon database is a member that is destroyed before both engines, so their pointers to it
    // are cleared here first.
    void TearDown() override
    {
        for (int detail : {7, 8, 14})
            SetGameDetail(detail, 0);
        g_RaCItemDB.Reload();
        m_UI.m_Engine.SetIIconTexDB(nullptr);
        m_Engine.SetIIconTexDB(nullptr);
    }

    // Gives the control the three-frame picture, since without an image State could report nothing
    // but -1. It returns the control in its own type, so it can wrap the call that creates it.
    template <class T> T *Picture(T *control)
    {
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Mark";
        control->SetImageInfo(&image);
        return control;
    }
    // The frame the picture shows. -1 means the control has no image, which keeps that case apart
    // from frame 0.
    static int State(MStatic *control)
    {
        return control->GetImage() ? control->GetImage()->GetFrame() : -1;
    }

    // Starts a case afresh: ResetFrame gives back what an earlier case left placed, and setting
    // the mode speaks the greeting. The final Clear drops the sounds and messages of both.
    void Open(int mode)
    {
        m_Weapon->ResetFrame();
        m_Weapon->Show(true);
        m_Weapon->SetReinforceMode(mode);
        Clear();
    }
    // Empties the call recorder, the message records of both engines and the requests. The NPC
    // line in m_State stays as it was, so a test that expects no line must set it to zeros itself.
    void Clear()
    {
        m_UI.Take();
        m_Engine.m_Messages.clear();
        m_UI.m_Engine.m_Messages.clear();
        m_Server.m_Requests.clear();
    }
    Line Said() const
    {
        return {m_State.GetNpc(), m_State.GetPage(), m_State.GetSituation()};
    }
    // The messages posted since the last call, marked 'P' in the record; other kinds of call are
    // dropped with them. The harness engine's messages come before those of m_Engine, so the order
    // holds within one engine and not between the two.
    std::vector<int> Posted()
    {
        std::vector<int> msgs;
        for (RaTestEngine *engine :
             {static_cast<RaTestEngine *>(&m_UI.m_Engine), static_cast<RaTestEngine *>(&m_Engine)})
        {
            for (const RaMsgCall &call : engine->m_Messages)
                if (call.how == 'P')
                    msgs.push_back(call.msg);
            engine->m_Messages.clear();
        }
        return msgs;
    }
    // Hands out the requests and empties the record, so a second call shows only what was sent in
    // between. That is how a test proves that nothing more went out.
    std::vector<RecordedRequest> Sent()
    {
        std::vector<RecordedRequest> sent = m_Server.m_Requests;
        m_Server.m_Requests.clear();
        return sent;
    }
    // The inventory's own record for a copy, which serves only as the key. Copies keep the lock
    // and count they had when they were made, so the present values must be read here. Callers use
    // the pointer unchecked, so the item must still be in the inventory.
    RaITEMINFO *Live(const RaITEMINFO &copy)
    {
        return FindInventoryItem(&m_Inventory, &copy);
    }
    // A belonging with stones in its slots, by serial.
    RaITEMINFO AddBelonging(int type, uint64_t serial, std::array<int, 5> stones = {})
    {
        // The stones go straight into the slots with no check of position or kind, so a case can
        // put a stone where the window would refuse it. Left out, all five are 0, which means
        // empty slots.
        m_Inventory.AppendBelonging(type, static_cast<int>(serial), 0, stones.data());
        return *Live(Item(2, type, serial));
    }
    // The worn flag decides whether the window accepts a wearable at all, so callers must choose
    // it; 1 means worn. The record is then looked up under kind 105.
    RaITEMINFO AddPremium(int type, uint64_t serial, int worn, std::array<int, 5> stones = {})
    {
        m_Inventory.AppendGlintItem(type, static_cast<int>(serial), 0, 1, worn, stones.data());
        return *Live(Item(105, type, serial));
    }
    // Kind 3 is added as a consumable and any other kind as an enchant item, so it is meant for 3
    // and 5. The returned copy keeps the count before placing, from which the tests work out what
    // is held.
    RaITEMINFO AddStack(int kind, int type, int64_t count = 3)
    {
        if (kind == 3)
            m_Inventory.AppendConsumable(type, count);
        else
            m_Inventory.AppendEnchantItem(type, count);
        return *Live(Item(kind, type));
    }
    // Hands the window a copy of its own, so the window has to find the live record by itself and
    // cannot change the caller's item through the pointer.
    void Place(const RaITEMINFO &item)
    {
        const RaITEMINFO copy = item;
        m_Weapon->PlaceItem(&copy, -1);
    }
    // The window opened in the mode with the equipment, the stone or crystal and the book placed.
    void Ready(int mode, const RaITEMINFO &equipment, const RaITEMINFO &stone, const RaITEMINFO &book)
    {
        Open(mode);
        Place(equipment);
        Place(stone);
        Place(book);
        // The window takes a book only after the other two, so a placed book proves that all three
        // were accepted. The fatal check is also why this helper returns nothing.
        ASSERT_NE(nullptr, m_Weapon->GetBook());
        Clear();
    }
    // Calls the window's handler directly, past the hit test and the button's enabled state. A
    // click on a disabled Execute therefore still reaches the window, and the window itself has to
    // ignore it.
    void Click(MIBase2D *control)
    {
        m_Weapon->OnNotify(control, 0x10000);
    }

    // The pictures' context outlives the page that binds to it.
    MTestResourceContext *m_Resources = new MTestResourceContext;
    // Members are destroyed in reverse order, so this one, declared before m_UI, closes and
    // releases the context after the page has gone. Moved below m_UI it would run too early.
    struct ResourcesGone
    {
        MTestResourceContext *&resources;
        ~ResourcesGone()
        {
            resources->CloseContext();
            static_cast<MIPageContext *>(resources)->Release();
        }
    } m_ResourcesGone{m_Resources};
    SbUIProcessHarness m_UI;
    ServerEngine m_Engine;
    // Constructed with the engine's server pointer, so it must be declared after m_Engine.
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Manager;
    RaCItemDragMgr m_Drag;
    RaCountingIconDB m_Icons;
    RaCNPCTradeMsgState m_State;
    RaCHeldItemList m_Held;
    RaCItemInventory m_Inventory;
    SbNamedTexts m_Texts{{8010, 0}};

    RaCGameError2Frame *m_Box = nullptr;
    RaCGameItemCommonStatusDescFrame *m_Status = nullptr;
    RaCGameItemDescFrame *m_Desc = nullptr;
    Weapon *m_Weapon = nullptr;
    MStatic *m_Mode = nullptr;
    RaCRenderStatic *m_EquipmentIcon = nullptr;
    RaCRenderStatic *m_BookIcon = nullptr;
    RaCRenderStatic *m_StoneIcon = nullptr;
    MStatic *m_KindMarks[5] = {};
    RaCRenderStatic *m_SlotIcons[5] = {};
    MStatic *m_SelectedMarks[5] = {};
    MStatic *m_PossibleMarks[5] = {};
    MButton *m_Execute = nullptr;
    MButton *m_Close = nullptr;
    MButton *m_CloseControl = nullptr;
};

// SlotOf reads both ids as decimal digits and subtracts: 0x15613 and 0x15609 give 15613 - 15609 =
// 4. The result is -1 for a difference outside 0 to 4, as with 0x15614, and for an id with a
// letter digit, as with 0x1560A.
TEST_F(RaWeaponFrameTest, ControlIdsReadTheirHexDigitsAsDecimal)
{
    const struct
    {
        int32_t id, first, slot;
    } cases[] = {{0x15609, Weapon::ID_FIRST_SLOT, 0},          {0x15610, Weapon::ID_FIRST_SLOT, 1},
                 {0x15613, Weapon::ID_FIRST_SLOT, 4},          {0x1560A, Weapon::ID_FIRST_SLOT, -1},
                 {0x15614, Weapon::ID_FIRST_SLOT, -1},         {0x15608, Weapon::ID_FIRST_SLOT, -1},
                 {0x15620, Weapon::ID_FIRST_SELECTED_MARK, 4}, {0x15621, Weapon::ID_FIRST_SELECTED_MARK, -1},
                 {0x15625, Weapon::ID_FIRST_POSSIBLE_MARK, 4}, {0x15608, Weapon::ID_FIRST_KIND_MARK, 4}};
    for (const auto &c : cases)
        EXPECT_EQ(c.slot, Weapon::SlotOf(c.id, c.first)) << std::hex << c.id;
}

// Each mode greets with its own page and situation 1001, 2001 or 3001, and shows its own frame in
// the mode picture. The second half checks that a reset gives placed items back to the inventory.
TEST_F(RaWeaponFrameTest, TheModeGreetsAndTheOpenClearsEverything)
{
    for (int mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        m_Weapon->ResetFrame();
        Clear();
        m_Weapon->SetReinforceMode(mode);
        EXPECT_EQ((Line{166, PAGES[mode], 1000 * (mode + 1) + 1}), Said());
        EXPECT_EQ(std::vector<int>{226}, Posted());
        EXPECT_EQ(mode, State(m_Mode));
    }
    m_Weapon->SetReinforceMode(3);
    EXPECT_EQ(2, m_Weapon->GetMode()) << "an unknown mode is refused";
    // The refused mode 3 leaves the window in mode 2, which takes only equipment that carries a
    // stone. Without the stone in the first slot nothing would be placed, and the reset below
    // would have nothing to give back.
    const RaITEMINFO five = AddBelonging(FIVE, 1, {STONE, 0, 0, 0, 0});
    const RaITEMINFO crystal = AddStack(5, CRYSTAL_5, 2);
    Place(five);
    Place(crystal);
    ASSERT_NE(nullptr, m_Weapon->GetStoneOrCrystal());
    m_Weapon->ResetFrame();
    EXPECT_EQ(nullptr, m_Weapon->GetEquipment());
    EXPECT_EQ(0, Live(five)->bLock) << "an open over placed items gives them back";
    EXPECT_EQ(2, Live(crystal)->count);
    EXPECT_EQ(166, m_Weapon->GetNpc());
    EXPECT_FALSE(m_Execute->IsEnabled());
    EXPECT_TRUE(m_Close->IsEnabled());
}

// Attach needs an empty slot, detach and break need a filled one. Only slots the item really has
// are counted, and no more than five: a stone at index 2 of a two-slot item neither fills it nor
// makes it fit for detaching.
TEST_F(RaWeaponFrameTest, EquipmentNeedsASlotTheModeCanWorkOn)
{
    struct Case
    {
        const char *what;
        int mode;
        int type;
        std::array<int, 5> stones;
        int situation;
    } cases[] = {
        {"attach: both slots filled", 0, TWO, {STONE, STONE + 1, 0, 0, 0}, 1103},
        {"attach: a stone beyond the two slots does not count", 0, TWO, {STONE, 0, STONE, 0, 0}, 1101},
        {"attach: a slot id without a stone record is empty", 0, TWO, {STONE, 4444, 0, 0, 0}, 1101},
        {"attach: nine slots are five, all filled", 0, NINE, {STONE, STONE, STONE, STONE, STONE}, 1103},
        {"detach: no stone", 1, TWO, {}, 2103},
        {"detach: a stone only beyond the slots", 1, TWO, {0, 0, STONE, 0, 0}, 2103},
        {"detach: a stone", 1, TWO, {0, STONE, 0, 0, 0}, 2101},
        {"break: no stone", 2, FIVE, {}, 3103},
        {"break: a stone", 2, FIVE, {0, 0, 0, 0, STONE}, 3101},
    };
    uint64_t serial = 1;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Open(c.mode);
        const RaITEMINFO item = AddBelonging(c.type, serial++, c.stones);
        Place(item);
        EXPECT_EQ((Line{166, PAGES[c.mode], c.situation}), Said());
        // The last two digits tell the outcome: 2101 leaves 1 and is taken, 1103 leaves 3 and is
        // refused.
        const bool taken = c.situation % 100 == 1;
        EXPECT_EQ(taken, m_Weapon->GetEquipment() != nullptr);
        EXPECT_EQ(taken ? 1 : 0, Live(item)->bLock) << "held in the inventory";
        EXPECT_EQ(taken, Has(m_UI.Take(), "PlayUISound(7)"));
        const std::vector<int> posted = Posted();
        // The refresh message is posted for a refusal as well. The 0 stands in when nothing was
        // posted, because back() must not be called on an empty vector.
        EXPECT_EQ(216, posted.empty() ? 0 : posted.back());
        m_Weapon->RemoveFromReinforce(0);
        EXPECT_EQ(0, Live(item)->bLock);
    }
}

// The order is equipment, then stone or crystal, then book. The hundreds digit of the line shows
// the step: 11xx for equipment, 12xx for the second item, 13xx or 14xx for the book in attach
// mode. An item of the wrong sort for the step, or one for a place already taken, gets no line.
TEST_F(RaWeaponFrameTest, ItemsArePlacedInTheirOrder)
{
    // One empty and one filled slot, so the same item is accepted in all three modes. The filled
    // slot is the one for position 2, yet the stone of that position is still placed: whether the
    // slot is free is decided only when a slot is selected.
    const RaITEMINFO two = AddBelonging(TWO, 1, {0, STONE + 2, 0, 0, 0}); // a stone of grade 2
    const RaITEMINFO worn = AddPremium(WEAR, 2, 1);
    const RaITEMINFO notWorn = AddPremium(WEAR, 3, 0);
    const RaITEMINFO charm = AddPremium(CHARM, 4, 1);
    const RaITEMINFO stone = AddStack(3, STONE + 1);
    const RaITEMINFO book = AddStack(5, BOOK_9);
    const RaITEMINFO crystal2 = AddStack(5, CRYSTAL_2);
    const RaITEMINFO crystal3 = AddStack(5, CRYSTAL_3);
    const RaITEMINFO potion = AddStack(3, POTION);
    const RaITEMINFO group = AddStack(3, OTHER_GROUP);
    const RaITEMINFO mask = AddStack(3, OTHER_MASK);
    const RaITEMINFO at0 = AddStack(3, AT_0);
    const RaITEMINFO at6 = AddStack(3, AT_6);
    const RaITEMINFO high = AddStack(3, HIGH);
    struct Case
    {
        const char *what;
        int mode;
        std::vector<RaITEMINFO> before;
        RaITEMINFO item;
        int situation; // 0: no line
        int placed;    // 0 none, 1 equipment, 2 stone or crystal, 3 book
    } cases[] = {
        {"attach: a stone first", 0, {}, stone, 1102, 0},
        {"attach: a book first", 0, {}, book, 1102, 0},
        {"detach: a crystal first", 1, {}, crystal3, 2102, 0},
        {"break: a book first", 2, {}, book, 3102, 0},
        {"attach: the equipment", 0, {}, two, 1101, 1},
        {"attach: a worn premium wearable", 0, {}, worn, 1101, 1},
        {"attach: a premium item not for the body", 0, {}, charm, 0, 0},
        {"attach: a book before the stone", 0, {two}, book, 1203, 0},
        {"detach: a book before the crystal", 1, {two}, book, 2203, 0},
        {"break: a book before the crystal", 2, {two}, book, 3203, 0},
        {"attach: a stone that fits", 0, {two}, stone, 1201, 2},
        {"attach: a stone of another weapon group", 0, {two}, group, 1202, 0},
        {"attach: a stone of another part mask", 0, {two}, mask, 1202, 0},
        {"attach: a stone at position 0", 0, {two}, at0, 1202, 0},
        {"attach: a stone at position 6", 0, {two}, at6, 1202, 0},
        {"attach: a consumable that is no stone", 0, {two}, potion, 0, 0},
        {"attach: a crystal", 0, {two}, crystal3, 0, 0},
        {"attach: a second stone", 0, {two, stone}, high, 0, 0},
        {"detach: a stone", 1, {two}, stone, 0, 0},
        {"detach: a crystal of the grade", 1, {two}, crystal3, 2201, 2},
        {"detach: a crystal below the grade", 1, {two}, crystal2, 2202, 0},
        {"break: a crystal of the grade", 2, {two}, crystal3, 3201, 2},
        {"break: a crystal below the grade", 2, {two}, crystal2, 3202, 0},
        {"detach: the book after the crystal", 1, {two, crystal3}, book, 2302, 3},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Open(c.mode);
        for (const RaITEMINFO &item : c.before)
            Place(item);
        // Placing the earlier items has already made the NPC speak. Without the zeros a case that
        // expects no line would find the last of those lines.
        m_State.SetSituation(0, 0, 0);
        Clear();
        Place(c.item);
        EXPECT_EQ((c.situation ? Line{166, PAGES[c.mode], c.situation} : Line{0, 0, 0}), Said());
        // The first entry is a filler, so c.placed can be used directly as the index: 1 equipment,
        // 2 stone or crystal, 3 book. The count below leaves it out.
        const RaITEMINFO *placed[4] = {nullptr, m_Weapon->GetEquipment(), m_Weapon->GetStoneOrCrystal(),
                                       m_Weapon->GetBook()};
        const size_t count = std::count_if(placed + 1, placed + 4, [](const RaITEMINFO *p) { return p != nullptr; });
        // Also proves that the earlier items were accepted and that a refused item pushes none of
        // them out.
        EXPECT_EQ(c.before.size() + (c.placed ? 1 : 0), count);
        if (c.placed)
        {
            ASSERT_NE(nullptr, placed[c.placed]);
            EXPECT_EQ(c.item.itemType, placed[c.placed]->itemType);
            // Held in the inventory: a single item marked, a stack lowered by one.
            if (c.item.itemCate == 2 || c.item.itemCate == 105)
                EXPECT_EQ(1, Live(c.item)->bLock);
            else
                EXPECT_EQ(c.item.count - 1, Live(c.item)->count);
        }
        const std::vector<int> posted = Posted();
        EXPECT_EQ(216, posted.empty() ? 0 : posted.back());
        m_Weapon->RemoveFromReinforce(0);
    }

    // An unworn wearable takes another way out than the charm: it gets a chat line and no refresh
    // message, while the charm gets no NPC line but still posts 216.
    Open(0);
    Place(notWorn);
    EXPECT_TRUE(Has(m_UI.Take(), "RaCChatMgr::AddChatMsgToAllLogs(\"T8010/1\", 0xFF0000)"));
    EXPECT_EQ(nullptr, m_Weapon->GetEquipment());
    EXPECT_TRUE(Posted().empty()) << "no refresh for a premium item not worn";
}

// The inventory's flags are changed directly while the copy handed in keeps both at 0, so a window
// that trusted the copy would take the item. A null item is passed as well and must be ignored.
TEST_F(RaWeaponFrameTest, EquippedHeldAndGoneItemsAreNotPlaced)
{
    const RaITEMINFO item = AddBelonging(TWO, 1);
    Open(0);
    Live(item)->bEquip = 1;
    Place(item);
    EXPECT_EQ(nullptr, m_Weapon->GetEquipment()) << "equipped";
    Live(item)->bEquip = 0;
    Live(item)->bLock = 1;
    Place(item);
    EXPECT_EQ(nullptr, m_Weapon->GetEquipment()) << "held by another window";
    Live(item)->bLock = 0;
    RaITEMINFO gone = Item(2, TWO, 99);
    Place(gone);
    EXPECT_EQ(nullptr, m_Weapon->GetEquipment()) << "not in the inventory";
    m_Weapon->PlaceItem(nullptr, -1);
    Place(item);
    EXPECT_NE(nullptr, m_Weapon->GetEquipment()) << "the live record's flags count, not the caller's copy";
}

// The book's level must reach the highest of three grades: the equipment's, those of the stones it
// carries and, in attach mode, that of the placed stone. Grade 3 with a carried grade 5 asks for
// 5, so book 4 fails and book 9 passes. An equal level is enough: book 2 passes for a stone of
// grade 2 on equipment of grade -2.
TEST_F(RaWeaponFrameTest, TheBookNeedsTheHighestGrade)
{
    // Equipment of grade 3 carrying a stone of grade 5.
    const RaITEMINFO five = AddBelonging(FIVE, 1, {HIGH, 0, 0, 0, 0});
    const RaITEMINFO low = AddBelonging(LOW, 2);
    const RaITEMINFO stone = AddStack(3, STONE + 1);
    const RaITEMINFO high = AddStack(3, HIGH);
    const RaITEMINFO crystal = AddStack(5, CRYSTAL_5);
    const RaITEMINFO book2 = AddStack(5, BOOK_2);
    const RaITEMINFO book4 = AddStack(5, BOOK_4);
    const RaITEMINFO book9 = AddStack(5, BOOK_9);
    struct Case
    {
        const char *what;
        int mode;
        RaITEMINFO equipment, stone, book;
        int situation;
    } cases[] = {
        {"attach: book 4 under the carried stone's 5", 0, five, stone, book4, 1301},
        {"attach: book 9", 0, five, stone, book9, 1402},
        {"detach: book 4 under the carried stone's 5", 1, five, crystal, book4, 2301},
        {"break: book 4", 2, five, crystal, book4, 3301},
        {"break: book 9", 2, five, crystal, book9, 3302},
        {"attach: the placed stone's grade 5 counts", 0, low, high, book4, 1301},
        {"attach: book 2 for the placed stone's 2", 0, low, stone, book2, 1402},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Open(c.mode);
        Place(c.equipment);
        Place(c.stone);
        ASSERT_NE(nullptr, m_Weapon->GetStoneOrCrystal());
        Place(c.book);
        EXPECT_EQ((Line{166, PAGES[c.mode], c.situation}), Said());
        // All three modes refuse a book with a line ending in 301: 2301 % 1000 is 301, while 1402
        // leaves 402 and means the book was taken.
        EXPECT_EQ(c.situation % 1000 != 301, m_Weapon->GetBook() != nullptr);
        m_Weapon->RemoveFromReinforce(0);
    }
}

TEST_F(RaWeaponFrameTest, TheBookHintFollowsTheStoneKindAndItsNoTradeBit)
{
    const RaITEMINFO five = AddBelonging(FIVE, 1);
    const RaITEMINFO book = AddStack(5, BOOK_9);
    for (int bound = 0; bound < 2; ++bound)
        for (int kind = 0; kind < 4; ++kind)
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " bound " << bound);
            const RaITEMINFO stone = AddStack(3, (bound ? BOUND : STONE) + kind);
            Open(0);
            Place(five);
            Place(stone);
            Place(book);
            // Kinds count up from 1401 and the no-trade bit adds four: a bound stone of kind 2
            // gives 1401 + 2 + 4 = 1407.
            EXPECT_EQ((Line{166, 8100, 1401 + kind + 4 * bound}), Said());
            m_Weapon->RemoveFromReinforce(0);
        }
}

// In attach mode the slot must be empty and have the stone's position; the line is then 1501 plus
// the slot's kind. Detach wants kind 1 or 3 for both slot and carried stone. Break wants 2 or 3
// for both and picks its line by the stone: 3503 for kind 2, 3504 for kind 3, even when the slot's
// kind differs. Slot kind 7 gets no line, though attach still selects it.
TEST_F(RaWeaponFrameTest, ASlotIsSelectedAsTheModeAllows)
{
    const RaITEMINFO book = AddStack(5, BOOK_9);
    const RaITEMINFO crystal = AddStack(5, CRYSTAL_5);
    struct Case
    {
        const char *what;
        int mode;
        int type;
        std::array<int, 5> stones;
        int stone; // the placed stone in attach mode
        int slot;
        int situation; // 0: no line
        bool selected;
    } cases[] = {
        // Slot type A: kinds 0 1 2 3 0 at positions 1 to 5.
        {"attach: kind 0", 0, FIVE, {}, STONE + 0, 0, 1501, true},
        {"attach: kind 1", 0, FIVE, {}, STONE + 1, 1, 1502, true},
        {"attach: kind 2", 0, FIVE, {}, STONE + 2, 2, 1503, true},
        {"attach: kind 3", 0, FIVE, {}, STONE + 3, 3, 1504, true},
        {"attach: an occupied slot", 0, FIVE, {0, STONE, 0, 0, 0}, STONE + 1, 1, 1505, false},
        {"attach: another position", 0, FIVE, {}, STONE + 0, 1, 1506, false},
        {"attach: beyond the two slots", 0, TWO, {}, AT_5, 4, 1506, false},
        {"attach: slot kind 7", 0, FIVE_B, {}, AT_5, 4, 0, true},
        {"detach: slot kind 1, stone kind 1", 1, FIVE, {0, STONE + 1, 0, 0, 0}, 0, 1, 2502, true},
        {"detach: slot kind 3, stone kind 3", 1, FIVE, {0, 0, 0, STONE + 3, 0}, 0, 3, 2502, true},
        {"detach: slot kind 0, stone kind 1", 1, FIVE, {STONE + 1, 0, 0, 0, 0}, 0, 0, 2501, false},
        {"detach: slot kind 1, stone kind 2", 1, FIVE, {0, STONE + 2, 0, 0, 0}, 0, 1, 2501, false},
        {"detach: an empty slot", 1, FIVE, {STONE + 1, 0, 0, 0, 0}, 0, 1, 0, false},
        {"detach: slot kind 7", 1, FIVE_B, {0, 0, 0, 0, STONE + 1}, 0, 4, 0, false},
        // Slot type B: kinds 2 3 1 0 7.
        {"break: slot kind 2, stone kind 2", 2, FIVE_B, {STONE + 2, 0, 0, 0, 0}, 0, 0, 3503, true},
        {"break: slot kind 3, stone kind 3", 2, FIVE_B, {0, STONE + 3, 0, 0, 0}, 0, 1, 3504, true},
        {"break: slot kind 2, stone kind 3", 2, FIVE_B, {STONE + 3, 0, 0, 0, 0}, 0, 0, 3504, true},
        {"break: slot kind 2, stone kind 0", 2, FIVE_B, {STONE + 0, 0, 0, 0, 0}, 0, 0, 3502, false},
        {"break: slot kind 3, stone kind 1", 2, FIVE_B, {0, STONE + 1, 0, 0, 0}, 0, 1, 3501, false},
        {"break: slot kind 1", 2, FIVE_B, {0, 0, STONE + 2, 0, 0}, 0, 2, 3502, false},
        {"break: slot kind 0", 2, FIVE_B, {0, 0, 0, STONE + 3, 0}, 0, 3, 3501, false},
        {"break: slot kind 7", 2, FIVE_B, {0, 0, 0, 0, STONE + 2}, 0, 4, 0, false},
        // A position outside the five slots selects nothing and reads no slot record past its ends.
        {"attach: before the first slot", 0, FIVE, {}, STONE + 0, -1, 0, false},
        {"attach: past the fifth slot", 0, FIVE, {}, STONE + 0, 5, 0, false},
        {"detach: past the fifth slot",
         1,
         FIVE,
         {STONE + 1, STONE + 1, STONE + 1, STONE + 1, STONE + 1},
         0,
         5,
         0,
         false},
        {"break: before the first slot", 2, FIVE_B, {STONE + 2, 0, 0, 0, 0}, 0, -1, 0, false},
    };
    uint64_t serial = 1;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const RaITEMINFO equipment = AddBelonging(c.type, serial++, c.stones);
        Ready(c.mode, equipment, c.mode == 0 ? AddStack(3, c.stone) : crystal, book);
        // Placing the book in Ready has left its hint in the state; the zeros make a silent
        // selection visible.
        m_State.SetSituation(0, 0, 0);
        m_Weapon->SelectSlot(c.slot);
        EXPECT_EQ((c.situation ? Line{166, PAGES[c.mode], c.situation} : Line{0, 0, 0}), Said());
        // A refused slot leaves the selection at -1, and Execute is enabled exactly when a slot is
        // selected.
        EXPECT_EQ(c.selected ? c.slot : -1, m_Weapon->GetSelectedSlot());
        EXPECT_EQ(c.selected, m_Execute->IsEnabled());
        if (c.selected)
        {
            EXPECT_EQ(c.type == FIVE_B ? SLOTS_B : SLOTS_A, m_Weapon->GetSlotTypeId());
            // The id kept with the selection is that of the placed second item. In detach and
            // break this is the crystal, not the stone in the slot.
            EXPECT_EQ(c.mode == 0 ? c.stone : CRYSTAL_5, m_Weapon->GetStoneId());
        }
        m_Weapon->RemoveFromReinforce(0);
    }
}

// Slot 0 would accept this stone, as the first case of the selection test shows, so the missing
// book is the only thing that holds the selection back.
TEST_F(RaWeaponFrameTest, NothingIsSelectedBeforeAllThreeArePlaced)
{
    const RaITEMINFO five = AddBelonging(FIVE, 1);
    Open(0);
    Place(five);
    Place(AddStack(3, STONE));
    m_State.SetSituation(0, 0, 0);
    m_Weapon->SelectSlot(0);
    EXPECT_EQ(-1, m_Weapon->GetSelectedSlot());
    EXPECT_EQ((Line{0, 0, 0}), Said());
    EXPECT_FALSE(m_Execute->IsEnabled());
}

// Checks the three rows of marks. Kind marks show for the slots the item has, with frame 1 for
// slot kinds 0 and 2 and frame 0 for 1 and 3; the frame is set on hidden marks too. Possible marks
// show the slots that could be selected: in the detach case slot kinds 0 1 2 3 0 with stone kinds
// 1 1 3 3 2 leave indices 1 and 3.
TEST_F(RaWeaponFrameTest, TheRefreshMarksTheSlots)
{
    const RaITEMINFO book = AddStack(5, BOOK_9);
    const RaITEMINFO crystal = AddStack(5, CRYSTAL_5);
    struct Case
    {
        const char *what;
        int mode;
        int type;
        std::array<int, 5> stones;
        int stone;
        int select;
        std::array<int, 5> kindShown, kindState, possible;
    } cases[] = {
        // Slot type A: kinds 0 1 2 3 0 at positions 1 to 5.
        {"attach, two slots, a stone of position 2",
         0,
         TWO,
         {},
         STONE + 1,
         1,
         {1, 1, 0, 0, 0},
         {1, 0, 1, 0, 1},
         {0, 1, 0, 0, 0}},
        {"attach, the slot of its position filled",
         0,
         FIVE,
         {0, STONE, 0, 0, 0},
         STONE + 1,
         -1,
         {1, 1, 1, 1, 1},
         {1, 0, 1, 0, 1},
         {0, 0, 0, 0, 0}},
        {"detach: slot kinds 1 and 3 with stones of kinds 1 and 3",
         1,
         FIVE,
         {STONE + 1, STONE + 1, STONE + 3, STONE + 3, STONE + 2},
         0,
         3,
         {1, 1, 1, 1, 1},
         {1, 0, 1, 0, 1},
         {0, 1, 0, 1, 0}},
        {"break: slot and stone kinds 2 or 3",
         2,
         FIVE,
         {STONE + 2, STONE + 1, STONE + 2, STONE + 3, STONE + 3},
         0,
         2,
         {1, 1, 1, 1, 1},
         {1, 0, 1, 0, 1},
         {0, 0, 1, 1, 0}},
    };
    uint64_t serial = 1;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const RaITEMINFO equipment = AddBelonging(c.type, serial++, c.stones);
        Ready(c.mode, equipment, c.mode == 0 ? AddStack(3, c.stone) : crystal, book);
        // -1 in the table means that no slot is selected. It also equals what GetSelectedSlot then
        // returns and matches no index in the loop, so no selected mark is expected.
        if (c.select >= 0)
            m_Weapon->SelectSlot(c.select);
        EXPECT_EQ(c.select, m_Weapon->GetSelectedSlot());
        for (int i = 0; i < 5; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(c.kindShown[i] != 0, m_KindMarks[i]->IsVisible());
            EXPECT_EQ(c.kindState[i], State(m_KindMarks[i]));
            EXPECT_EQ(i == c.select, m_SelectedMarks[i]->IsVisible());
            EXPECT_EQ(c.possible[i] != 0, m_PossibleMarks[i]->IsVisible());
            EXPECT_EQ(c.stones[i] ? 1 : 0, m_SlotIcons[i]->m_IconHolder.m_bHeld);
            if (c.stones[i])
            {
                EXPECT_EQ(c.stones[i], m_SlotIcons[i]->m_IconHolder.m_nIndex);
            }
        }
        EXPECT_EQ(c.type, m_EquipmentIcon->m_IconHolder.m_nIndex);
        EXPECT_EQ(BOOK_9, m_BookIcon->m_IconHolder.m_nIndex);
        EXPECT_EQ(c.mode, State(m_Mode));
        EXPECT_EQ(c.select >= 0, m_Execute->IsEnabled());
        // Taking out the book alone must already disable Execute and hide the possible marks. The
        // equipment goes afterwards, and with it the slot icons and kind marks.
        m_Weapon->RemoveFromReinforce(2);
        EXPECT_FALSE(m_Execute->IsEnabled()) << "without the book";
        EXPECT_EQ(0, m_BookIcon->m_IconHolder.m_bHeld);
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(m_PossibleMarks[i]->IsVisible());
        m_Weapon->RemoveFromReinforce(0);
        EXPECT_EQ(0, m_EquipmentIcon->m_IconHolder.m_bHeld);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(0, m_SlotIcons[i]->m_IconHolder.m_bHeld);
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(m_KindMarks[i]->IsVisible());
    }
}

// The item named to the box depends on the mode: attach passes the placed stone 602, detach and
// break pass the stone sitting in the chosen slot, 601 at slot 1 and 603 at slot 3. Only attach
// passes the slot number to the box.
TEST_F(RaWeaponFrameTest, ExecuteAsksTheConfirmBoxOfTheMode)
{
    const RaITEMINFO book = AddStack(5, BOOK_9);
    const RaITEMINFO crystal = AddStack(5, CRYSTAL_5);
    const RaITEMINFO five = AddBelonging(FIVE, 1, {0, STONE + 1, 0, STONE + 3, 0});
    const RaITEMINFO stone = AddStack(3, STONE + 2);
    struct Case
    {
        int mode;
        RaITEMINFO second;
        int slot;
        Lines box;
    } cases[] = {
        {0,
         stone,
         2,
         {"RaCGameError2Frame::SetIntArg(RaCGameError2Frame, 602)",
          "RaCGameError2Frame::AskReinforce(RaCGameError2Frame, 10, 602, 2)"}},
        {1,
         crystal,
         1,
         {"RaCGameError2Frame::SetIntArg(RaCGameError2Frame, 601)",
          "RaCGameError2Frame::ShowError(RaCGameError2Frame, 42)"}},
        {2,
         crystal,
         3,
         {"RaCGameError2Frame::SetIntArg(RaCGameError2Frame, 603)",
          "RaCGameError2Frame::ShowError(RaCGameError2Frame, 43)"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.mode);
        Ready(c.mode, five, c.second, book);
        Click(m_Execute);
        EXPECT_EQ(Lines{"PlayUISound(2)"}, m_UI.Take()) << "no slot selected: no question";
        m_Weapon->SelectSlot(c.slot);
        ASSERT_EQ(c.slot, m_Weapon->GetSelectedSlot());
        m_UI.Take();
        Click(m_Execute);
        // The whole list is compared, so the order counts too: the click sound, then the argument,
        // then the question that uses it.
        Lines expected = {"PlayUISound(2)"};
        expected.insert(expected.end(), c.box.begin(), c.box.end());
        EXPECT_EQ(expected, m_UI.Take());
        m_Weapon->RemoveFromReinforce(0);
    }
}

// Follows one request through: the held items go back to the inventory, the bytes go out, the
// window stays busy and keeps its own copies until the result arrives. Nothing here alters the
// inventory on a result, so the same items serve for all modes and for the failure round.
TEST_F(RaWeaponFrameTest, SendingGivesEverythingBackAndSendsTheModesRequest)
{
    const RaITEMINFO book = AddStack(5, BOOK_9, 4);
    const RaITEMINFO crystal = AddStack(5, CRYSTAL_5, 6);
    const RaITEMINFO stone = AddStack(3, STONE + 2, 7);
    const RaITEMINFO five = AddBelonging(FIVE, 0x21, {0, STONE + 1, 0, STONE + 3, 0});
    // The belonging's record carries its serial where a stack's carries its count.
    Bytes beitem = Ref(2, FIVE, static_cast<int64_t>(five.itemSN));
    // These ids must match the slots given to the belonging above. They add 20 bytes to the 12 of
    // the reference, so the belonging takes 32 bytes at the head of the body.
    for (int s : {0, STONE + 1, 0, STONE + 3, 0})
        Put32(beitem, static_cast<uint32_t>(s));
    struct Case
    {
        int mode;
        RaITEMINFO second;
        int slot;
        int id;
        Bytes body;
        Line success;
    } cases[] = {
        {0,
         stone,
         2,
         31215,
         Concat({beitem, Ref(5, BOOK_9, 1), Ref(3, STONE + 2, 1), {2, 0, 0, 0}}),
         {166, 8100, 1602}},
        {1,
         crystal,
         1,
         31217,
         Concat({beitem, Ref(5, CRYSTAL_5, 1), Ref(5, BOOK_9, 1), {1, 0, 0, 0}}),
         {166, 8200, 2001}},
        {2,
         crystal,
         3,
         31219,
         Concat({beitem, Ref(5, CRYSTAL_5, 1), Ref(5, BOOK_9, 1), {3, 0, 0, 0}}),
         {166, 8300, 3001}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.mode);
        Ready(c.mode, five, c.second, book);
        m_Weapon->SelectSlot(c.slot);
        EXPECT_EQ(1, Live(five)->bLock);
        EXPECT_EQ(c.second.count - 1, Live(c.second)->count);
        m_Weapon->SendReinforce();
        EXPECT_TRUE(m_Weapon->IsBusy());
        EXPECT_FALSE(m_Execute->IsEnabled());
        EXPECT_FALSE(m_Close->IsEnabled());
        EXPECT_FALSE(m_CloseControl->IsEnabled());
        // Given back before the answer is known: the lock is off and the stacks are at their full
        // counts again, although the window still shows the items.
        EXPECT_EQ(0, Live(five)->bLock) << "given back";
        EXPECT_EQ(c.second.count, Live(c.second)->count);
        EXPECT_EQ(book.count, Live(book)->count);
        const std::vector<RecordedRequest> sent = Sent();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(c.id, sent[0].id);
        EXPECT_EQ(-4, sent[0].sender);
        EXPECT_EQ(c.body, sent[0].body);

        // While busy the window ignores a second send, taking items out and a click on Execute.
        // The equipment still being there afterwards shows that the removal had no effect.
        m_Weapon->SendReinforce();
        m_Weapon->RemoveFromReinforce(0);
        Click(m_Execute);
        EXPECT_TRUE(Sent().empty()) << "nothing more while busy";
        EXPECT_NE(nullptr, m_Weapon->GetEquipment());

        // A result of 1 is success. Attach names what was done, while detach and break only return
        // to their greeting, the same line a failure leaves.
        m_Weapon->OnReinforceResult(1);
        EXPECT_EQ(c.success, Said());
        EXPECT_FALSE(m_Weapon->IsBusy());
        EXPECT_EQ(nullptr, m_Weapon->GetEquipment());
        EXPECT_EQ(-1, m_Weapon->GetSelectedSlot());
        EXPECT_TRUE(m_Close->IsEnabled());
        EXPECT_TRUE(m_CloseControl->IsEnabled());

        // The second round ends with result 0. The window is cleared and free again just as after
        // a success.
        Ready(c.mode, five, c.second, book);
        m_Weapon->SelectSlot(c.slot);
        m_Weapon->SendReinforce();
        m_Weapon->OnReinforceResult(0);
        EXPECT_EQ((Line{166, PAGES[c.mode], 1000 * (c.mode + 1) + 1}), Said()) << "the greeting again";
        EXPECT_FALSE(m_Weapon->IsBusy());
        EXPECT_EQ(nullptr, m_Weapon->GetBook());
        EXPECT_EQ(0, Live(five)->bLock);
    }
}

// Only a stone of kind 2 in a slot of kind 2 gives 1602; kind 2 in slot kind 1 and kind 0 in slot
// kind 2 both give 1601. The mixed pairs are possible because a slot is chosen by position alone:
// STONE + 0 has position 1 and so fits index 0 of type B, which has kind 2.
TEST_F(RaWeaponFrameTest, AnAttachedStoneIsNamedBySlotAndStoneKind)
{
    const RaITEMINFO book = AddStack(5, BOOK_9);
    // Slot type B: kinds 2 3 1 0 at positions 1, -, 3, -; slot type A: kinds 0 1 2 3.
    struct Case
    {
        int type;
        int stone;
        int slot;
        int situation;
    } cases[] = {
        {FIVE, STONE + 0, 0, 1601}, {FIVE, STONE + 1, 1, 1603},   {FIVE, STONE + 2, 2, 1602},
        {FIVE, STONE + 3, 3, 1604}, {FIVE_B, STONE + 0, 0, 1601}, {FIVE_B, STONE + 2, 2, 1601},
    };
    uint64_t serial = 1;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.stone);
        Ready(0, AddBelonging(c.type, serial++), AddStack(3, c.stone), book);
        m_Weapon->SelectSlot(c.slot);
        ASSERT_EQ(c.slot, m_Weapon->GetSelectedSlot());
        m_Weapon->SendReinforce();
        m_State.SetSituation(0, 0, 0);
        m_Weapon->OnReinforceResult(1);
        EXPECT_EQ((Line{166, 8100, c.situation}), Said());
    }
}

// The belonging is dropped from the inventory after it was placed, so the window holds a copy with
// no live record behind it. The send must notice this before a request goes out. The book's stack
// holds one, so it stands at zero while placed and must come back to one.
TEST_F(RaWeaponFrameTest, AnItemGoneBeforeTheSendResetsTheWindow)
{
    const RaITEMINFO book = AddStack(5, BOOK_9, 1);
    const RaITEMINFO five = AddBelonging(FIVE, 1, {0, STONE + 1, 0, 0, 0});
    Ready(1, five, AddStack(5, CRYSTAL_5), book);
    m_Weapon->SelectSlot(1);
    ASSERT_EQ(1, m_Weapon->GetSelectedSlot());
    m_Inventory.DropBelonging(FIVE, 1, 0);
    m_Weapon->SendReinforce();
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(m_Weapon->IsBusy());
    EXPECT_EQ(nullptr, m_Weapon->GetEquipment());
    EXPECT_EQ(book.count, Live(book)->count) << "what was held is given back";
    EXPECT_TRUE(m_Close->IsEnabled());
}

// Taking out an item takes the later ones with it: 0 empties the window, 1 removes stone and book,
// 2 only the book. The lines do not follow that order: the stone gives 1703 and the book 1702.
TEST_F(RaWeaponFrameTest, ItemsAreTakenBack)
{
    const RaITEMINFO book = AddStack(5, BOOK_9, 2);
    const RaITEMINFO stone = AddStack(3, STONE + 1, 2);
    const RaITEMINFO two = AddBelonging(TWO, 1);
    struct Case
    {
        int which;
        int situation;
        bool equipment, stone, book;
    } cases[] = {
        {0, 1701, false, false, false},
        {1, 1703, true, false, false},
        {2, 1702, true, true, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.which);
        Ready(0, two, stone, book);
        m_Weapon->SelectSlot(1);
        ASSERT_EQ(1, m_Weapon->GetSelectedSlot());
        m_Weapon->RemoveFromReinforce(c.which);
        EXPECT_EQ((Line{166, 8100, c.situation}), Said());
        EXPECT_TRUE(Has(m_UI.Take(), "PlayUISound(7)"));
        const std::vector<int> posted = Posted();
        EXPECT_EQ(216, posted.empty() ? 0 : posted.back());
        EXPECT_EQ(c.equipment, m_Weapon->GetEquipment() != nullptr);
        EXPECT_EQ(c.stone, m_Weapon->GetStoneOrCrystal() != nullptr) << "the stone takes the book with it";
        EXPECT_EQ(c.book, m_Weapon->GetBook() != nullptr);
        EXPECT_EQ(c.equipment ? 1 : 0, Live(two)->bLock);
        // The stack of two stands at one while its stone is still placed and is back at two once
        // it has been taken out.
        EXPECT_EQ(c.stone ? 1 : 2, Live(stone)->count);
        EXPECT_EQ(2, Live(book)->count);
        // Any of the three removals ends the selection, since a slot may be selected only with all
        // three items placed.
        EXPECT_EQ(-1, m_Weapon->GetSelectedSlot());
        EXPECT_FALSE(m_Execute->IsEnabled());
        m_Weapon->RemoveFromReinforce(0);
    }
    m_State.SetSituation(0, 0, 0);
    m_Weapon->RemoveFromReinforce(1);
    EXPECT_EQ((Line{0, 0, 0}), Said()) << "nothing placed: no line";
}

// Both close buttons must lead to the same end: items given back, details cleared, one request
// sent, the UI mode left and the window hidden.
TEST_F(RaWeaponFrameTest, LeavingEndsTheActionAndCloses)
{
    SbPublishedUIModeSwitcher switcher(m_UI.m_Page.GetRoot());
    const RaITEMINFO two = AddBelonging(TWO, 1);
    for (MButton *control : {m_Close, m_CloseControl})
    {
        Open(0);
        switcher->SetUIMode(RaCUIModeSwitcher::MODE_WEAPON, true);
        Place(two);
        // Set to something other than 0, so that the zeros checked below can only come from the
        // leaving.
        for (int detail : {7, 8, 14})
            SetGameDetail(detail, 3);
        Clear();
        Click(control);
        const Lines lines = m_UI.Take();
        EXPECT_TRUE(Has(lines, "PlayUISound(3)"));
        // Matches the start of the line only, so the arguments of the call do not matter here.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string &line) {
            return line.rfind("RaCChatWindow::SetVisible", 0) == 0;
        })) << "mode 4 left: the chat window shown again";
        const std::vector<RecordedRequest> sent = Sent();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(31040, sent[0].id);
        EXPECT_FALSE(m_Weapon->IsVisible());
        EXPECT_EQ(nullptr, m_Weapon->GetEquipment());
        EXPECT_EQ(0, Live(two)->bLock);
        for (int detail : {7, 8, 14})
            EXPECT_EQ(0, GetGameDetail(detail));
        const std::vector<int> posted = Posted();
        EXPECT_EQ(238, posted.empty() ? 0 : posted.back());
    }
}

// Belongings and stones are described in the status frame, books and crystals in the plain one, so
// the same stone control leads to either frame depending on the mode.
TEST_F(RaWeaponFrameTest, PlacedItemsAndStonesAreDescribed)
{
    // The window is not handed this object, yet it fills it in. Every request may overwrite it, so
    // its fields are checked right after the question they belong to.
    RaCItemDescData data;
    const RaITEMINFO book = AddStack(5, BOOK_9);
    const RaITEMINFO crystal = AddStack(5, CRYSTAL_5);
    const RaITEMINFO five = AddBelonging(FIVE, 1, {0, STONE + 1, 0, 0, 0});
    // Asks the window as the tooltip manager would and returns the chosen frame, or null when
    // nothing is to be shown. Each shown answer is also checked for the same anchor and offset.
    const auto ask = [&](MIBase2D *control) {
        RaSToolTipRequest request;
        m_Weapon->PrepareToolTip(control, &request);
        if (request.bShow)
        {
            EXPECT_EQ(static_cast<MIBase2D *>(m_Weapon), request.pAnchor);
            EXPECT_EQ(255, request.nPlacement);
            EXPECT_EQ(250, request.ptOffset.x);
            EXPECT_EQ(84, request.ptOffset.y);
        }
        return request.bShow ? request.pToolTip : nullptr;
    };
    Open(0);
    EXPECT_EQ(nullptr, ask(m_EquipmentIcon)) << "nothing placed";
    EXPECT_EQ(nullptr, ask(m_SlotIcons[1]));
    Ready(0, five, AddStack(3, STONE + 0), book);
    EXPECT_EQ(m_Status, ask(m_EquipmentIcon));
    EXPECT_EQ(FIVE, data.m_Item.itemType);
    EXPECT_EQ(RaCItemDescData::GetItemDescKind(&five), data.m_nLayoutKind);
    EXPECT_EQ(15, data.m_nSide);
    EXPECT_EQ(m_Desc, ask(m_BookIcon));
    EXPECT_EQ(m_Status, ask(m_StoneIcon)) << "a stone in attach mode";
    EXPECT_EQ(STONE + 0, data.m_Item.itemType);
    EXPECT_EQ(m_Status, ask(m_SlotIcons[1]));
    // A slot holds only a stone id, so the window has to make up an item record for the
    // description, with kind 3 as for a consumable.
    EXPECT_EQ(STONE + 1, data.m_Item.itemType);
    EXPECT_EQ(3, data.m_Item.itemCate);
    EXPECT_EQ(nullptr, ask(m_SlotIcons[0])) << "an empty slot";
    m_Weapon->RemoveFromReinforce(0);
    Ready(1, five, crystal, book);
    EXPECT_EQ(m_Desc, ask(m_StoneIcon)) << "a crystal";
}

// Takes one item round by mouse: dropped in from the inventory, picked up again in the window,
// given back by a right click. The last part closes the window in the middle of a drag.
TEST_F(RaWeaponFrameTest, ItemsAreDroppedDraggedAndRightClicked)
{
    const RaITEMINFO two = AddBelonging(TWO, 1);
    Open(0);
    // Dropped from the inventory on a slot control.
    RaITEMINFO dragged = two;
    // The drag manager gets a pointer to a local copy, and the state tells the window where the
    // drag began. The drop must place the item and also end the drag.
    m_Drag.SetDragItem(&dragged);
    m_Drag.SetState(IDM_STATE_INVENTORY);
    POINT at = {20, 40};
    m_Weapon->OnLButtonUp(&at);
    EXPECT_EQ(nullptr, m_Drag.GetDragItem());
    ASSERT_NE(nullptr, m_Weapon->GetEquipment());
    // Dragged out of the window.
    m_Weapon->OnLButtonDown(&at);
    ASSERT_NE(nullptr, m_Drag.GetDragItem());
    EXPECT_EQ(TWO, m_Drag.GetDragItem()->itemType);
    EXPECT_EQ(IDM_STATE_WEAPON, m_Drag.GetState());
    // A right click takes it back.
    m_Weapon->OnRButtonUp(&at);
    EXPECT_EQ(nullptr, m_Drag.GetDragItem());
    EXPECT_EQ(nullptr, m_Weapon->GetEquipment());
    EXPECT_EQ(0, Live(two)->bLock);

    Place(two);
    m_Weapon->OnLButtonDown(&at);
    ASSERT_NE(nullptr, m_Drag.GetDragItem());
    m_Weapon->FinishFrame();
    EXPECT_EQ(nullptr, m_Drag.GetDragItem()) << "the closed window's copy is forgotten";
}
} // namespace
