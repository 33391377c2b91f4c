// The inventory window on a page of the tests: its two tab bars with their radio buttons, the nine
// equipment slots (and 0x390A, which has no part), 25 list icons, the scroll bar, the money box, the
// close button and the trash can; test frames under the other windows' class ids, shown by the
// test; the stack-count popup the real one. An inventory in UI object slot 1 with belongings,
// consumables (crystal categories 7 and 11 and others), enchant, quest and premium items and money,
// over tables written with the table writer; the hot-key manager over it; the drag manager and the
// item-use status; the request sender with the recording server object at -8; the equip requests
// through pfnRequestUseItem and the worn premium item's time through pfnGetUsingGlintPartRemainTime,
// both set by the test; the other windows' rows recorded.
#include "RaCFrameRoot.h"
#include "RaCGameCoItemCountFrame.h"
#include "RaCGameCrystalMenuFrame.h"
#include "RaCGameInvenFrame.h"
#include "RaCGameInvenMenuFrame.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCItemUseStatus.h"
#include "RaCObject.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaItemRef.h"
#include "RaSvrEventClasses.h"
#include "SbTableWriter.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MRadioButton.h"
#include "MScrollBar.h"
#include "MStatic.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Inven = RaCGameInvenFrame;

// An engine that lets the base record a message and then passes what is addressed to -8 on to the
// server object, returning that object's answer. A message to another receiver, or one sent while
// m_pServer is null, returns 0. This is how requests of the sender end up in m_Server while the
// engine's own log still holds them.
class ServerEngine : public RaTestEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // The base runs first so that the log has the message before the server object acts on it;
        // the base's own result is dropped.
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        return receiver == -8 && m_pServer ? m_pServer->MessageProc(sender, msg, param, value1, value2) : 0;
    }
    // Not owned. The fixture constructs m_Server from this pointer, so m_Engine has to be declared
    // before m_Server.
    QxIObject *m_pServer = nullptr;
};

// Item types of the tables the fixture writes. They must stay distinct, because Item() finds a
// record by its type. HAT, NO_SALE, CRYSTAL8, STUCK and ENCHANT3 have table rows but are not in
// the starting inventory: a test that needs one appends it, or puts the type into a copy of
// another item.
enum
{
    SWORD = 100,    // belonging of part 0x1
    HAT = 101,      // belonging of part 0x1 too
    CURSED = 102,   // belonging that may not be discarded, part 0x4
    BOUND = 103,    // belonging that may not be auctioned
    POTION = 200,   // consumable of effect 3
    CRYSTAL7 = 201, // crystal category 7
    CRYSTAL11 = 202,
    STUCK = 203,   // consumable that may not be discarded
    NO_SALE = 204, // consumable that may not be auctioned
    CRYSTAL8 = 205,
    QUEST = 300,
    ENCHANT1 = 400, // enchant kinds 1, 2, 3
    ENCHANT2 = 401,
    ENCHANT3 = 402,
    // The part is not in the item's own row: the row names parameter record 9, and that record
    // holds the mask 0x100, which is the equipment slot at index 8 of m_Equip.
    ROBE = 500,   // worn premium item, parameter 9 of part 0x100
    TICKET = 501, // premium item of another effect
};

// One call of pfnRequestUseItem. The tests expect flag 1 where an item is to be put on and 0 where
// it is to be taken off.
struct UseRequest
{
    int itemType;
    int flag;
    // Lets EXPECT_EQ compare whole vectors, so a test checks the number, the order and the flags
    // of the requests at once.
    bool operator==(const UseRequest &) const = default;
};
// A global because the lambda that fills it captures nothing and so cannot reach the fixture.
// SetUp empties it, which keeps one test's requests out of the next.
std::vector<UseRequest> g_UseRequests;

// Builds the window with its bars, icons and neighbours on one page and gives the tests helpers to
// drive it by mouse points and to read what came out. Results show in four places: m_UI's recorded
// lines for other windows, chat and sounds, m_Engine.m_Messages for engine messages,
// m_Server.m_Requests for server requests, and g_UseRequests for equip requests.
class RaCGameInvenFrameTest : public ::testing::Test
{
  protected:
    // Fills the global tables, hooks and details first, then the inventory, then the tree of
    // controls, and initialises the frames only when the tree is complete. The logs are emptied
    // last, so a test sees nothing of what the set-up itself caused.
    void SetUp() override
    {
        g_UseRequests.clear();
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        m_Engine.SetIIconTexDB(&m_Icons);
        LoadTables();
        // Only records and reports success: the wear state of the item does not change. A test
        // that needs the item worn afterwards has to call EquipItem on the inventory itself.
        g_RaGameCalls.pfnRequestUseItem = [](RaITEMINFO *item, int flag) {
            g_UseRequests.push_back({item->itemType, flag});
            return 1;
        };
        g_RaGameCalls.pfnSendHotKeySetNtf = [](int, int, const RaITEMINFO *) { return 1; };
        // The time is made from the low serial so that a test can tell whose serial was asked for:
        // ROBE has serial 0x55, which is 85, and gives 850, the number the tooltip test expects.
        g_RaGameCalls.pfnGetUsingGlintPartRemainTime = [](QxIObject *, int low, int) { return float(low) * 10.0f; };
        m_Avatar = m_Engine.Add(new RaCObject);
        SetGameDetail(Inven::DETAIL_MY_AVATAR, m_Avatar);
        FillInventory();
        m_Keys.SetInventory(&m_Inventory);
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);

        // The neighbours are plain test frames under the class names of the real windows and start
        // hidden, because the window under test behaves differently depending on which of them is
        // shown. A test shows just the one it is about.
        RaCFrameRoot *root = m_UI.m_Page.GetRoot();
        MIBase2D *rootNode = static_cast<MIBase2D *>(root);
        for (const char *name :
             {"RaCGameNPCItemSellFrame", "RaCGameNPCItemBuyFrame", "RaCGameAvatarItemTradeFrame", "RaCGameCrystalFrame",
              "RaCGameWeaponFrame", "RaCGameDanceItemFrame", "RaCGlintItemShopMainFrame", "RaCGameAuctionMainFrame",
              "RaCGameLockerFrame", "RaCEpisodeClearResult", "RaCGameTradeCartFrame", "RaCGameAuctionActionFrame",
              "RaCGameGlintUseReqFrame", "RaCGameError2Frame", "RaCGameMainMenuFrame",
              "RaCGameItemCommonStatusDescFrame", "RaCGameItemDescFrame"})
            m_UI.m_Page.AddFrame(name)->Show(false);
        m_Popup = RaTestAddChild(rootNode, new RaCGameCoItemCountFrame, 0, 200, 110);
        m_Pad = RaTestAddChild(rootNode, new RaCGameCoitemCountPopupFrame, 0, 120, 150);
        m_Window = RaTestAddChild(rootNode, new Inven, 0, 280, 644);
        MIBase2D *window = m_Window;
        // The bars are children of the window and the buttons children of their bar, so a button's
        // position counts from the bar's corner and not from the window's.
        m_Bars[0] = RaTestAddChild(window, new RaCGameInvenMenuFrame, 0, 260, 30, 10, 30);
        // The ids run on from ID_QUEST, and the tests rely on this order: button 0 selects list 4
        // (quest), 1 list 5 (premium), 2 list 2 (belongings) and 3 list 3 (consumables).
        for (int k = 0; k < 4; ++k)
            m_NormalButtons[k] = RaTestAddChild(static_cast<MIBase2D *>(m_Bars[0]), new MRadioButton,
                                                RaCGameInvenMenuFrame::ID_QUEST + k, 56, 22, 4 + 64 * k, 4);
        m_Bars[1] = RaTestAddChild(window, new RaCGameCrystalMenuFrame, 0, 260, 30, 10, 30);
        for (int k = 0; k < 5; ++k)
            m_CrystalButtons[k] = RaTestAddChild(static_cast<MIBase2D *>(m_Bars[1]), new MRadioButton,
                                                 RaCGameCrystalMenuFrame::ID_FIRST + k, 46, 22, 4 + 51 * k, 4);
        // The ids are not in numeric order. The index is what the tests use: 0 is the slot of part
        // 0x1, 1 of part 0x2, 2 of part 0x4 and 8 of part 0x100. Changing the order here breaks
        // the expected slots in the equipment, pick-up and tooltip tests.
        const int32_t equip[9] = {0x3907, 0x3915, 0x3908, 0x3909, 0x3910, 0x3911, 0x3914, 0x3913, 0x3912};
        for (int i = 0; i < 9; ++i)
            m_Equip[i] =
                RaTestAddChild(window, new RaCRenderStatic, equip[i], 40, 40, 40 + 80 * (i % 3), 90 + 70 * (i / 3));
        m_NoPart = RaTestAddChild(window, new RaCRenderStatic, 0x390A, 20, 20, 250, 90);
        // Five columns and five rows, 46 pixels apart: icon 7 is in column 2 of row 1, at (10 +
        // 92, 370 + 46) = (102, 416). The icon's number is its place in the visible part of the
        // list, not in the list.
        for (int k = 0; k < Inven::ICONS; ++k)
            m_Icons25[k] =
                RaTestAddChild(window, new RaCRenderStatic, IconId(k), 40, 40, 10 + 46 * (k % 5), 370 + 46 * (k / 5));
        m_Scroll = RaTestAddChild(window, new MScrollBar, Inven::ID_SCROLL, 16, 226, 244, 370);
        m_Money = RaTestAddChild(window, new MEditBox, Inven::ID_MONEY, 180, 24, 10, 322);
        m_Close = RaTestAddChild(window, new MButton, Inven::ID_CLOSE, 24, 20, 252, 4);
        m_Trash = RaTestAddChild(window, new MStatic, Inven::ID_TRASH, 40, 32, 200, 606);
        m_UI.m_Page.GetRoot()->SetControl(m_UI.m_Page.GetControl());
        // The frames are initialised after their children exist. The set-up test then finds both
        // bars bound to the window and the scroll bar known to it.
        m_Window->InitFrame();
        m_Popup->InitFrame();
        m_Pad->InitFrame();
        // The qualified call goes past the window's own Show, which tells the avatar by message
        // 87. The tests that count those messages want only the ones they cause themselves.
        m_Window->MFrame::Show(true);
        m_Window->SelectTab(0);
        // Throws away the lines and messages of the set-up, so that exact comparisons in the tests
        // start from empty logs.
        m_UI.Take();
        m_Engine.m_Messages.clear();
    }
    // The hooks, the game details and the item tables are globals that live longer than the
    // fixture, so they are put back here for the tests that follow.
    void TearDown() override
    {
        g_RaGameCalls.pfnRequestUseItem = nullptr;
        g_RaGameCalls.pfnSendHotKeySetNtf = nullptr;
        g_RaGameCalls.pfnGetUsingGlintPartRemainTime = nullptr;
        // 7, 8 and 14 are the details the trash can test switches on. Cleared here too, they
        // cannot stay set when such a test stops half way.
        for (int detail : {0, 7, 8, 14})
            SetGameDetail(detail, 0);
        g_RaCItemDB.Reload();
        // m_Icons is declared after both engines and is therefore destroyed before them. Taking
        // the pointer back keeps the engines from holding an icon table that is gone.
        m_UI.m_Engine.SetIIconTexDB(nullptr);
        m_Engine.SetIIconTexDB(nullptr);
    }
    // The control ids count in decimal digits written as hex, so a plain addition would be wrong:
    // the fourth icon after 0x3916 is 0x3920 and not 0x391A, and the last one, number 24, is
    // 0x3940.
    static int32_t IconId(int k)
    {
        return RaCFrameCommon::AddToHexId(Inven::ID_FIRST_ICON, k);
    }
    // Hands the writer's rows to the database as already decrypted bytes, so no encrypted file is
    // needed. A failed ASSERT leaves only this function, which is why LoadTables wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    template <class DB> static void Load(DB &db, int table, const SbTableWriter &rows, const char *name)
    {
        const std::string plain = rows.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, db.LoadRows(table, bytes, name));
    }
    // Writes six small tables in memory and loads them into the global item database. The columns
    // are positional: each value has to stand where the loader reads it, so the zeros between the
    // named values are fillers that must not be dropped.
    static void LoadTables()
    {
        g_RaCItemDB.Reload();
        SbTableWriter consumables, belongings, quests, enchants, premiums, params;
        // Type, effect value (the crystal category), restriction bits.
        for (auto [id, effect, restrict] :
             {std::tuple{POTION, 3, 0}, std::tuple{CRYSTAL7, 7, 0}, std::tuple{CRYSTAL11, 11, 0},
              std::tuple{STUCK, 0, 2}, std::tuple{NO_SALE, 0, 1}, std::tuple{CRYSTAL8, 8, 0}})
            consumables.AddInt(id)
                .AddCharString("co")
                .AddWordString(u"c")
                .AddWordString(u"")
                .AddWordString(u"")
                .AddInt(effect)
                .AddInt(restrict)
                .AddInt(0)
                .AddInt(0)
                .EndRow();
        // Type, restriction bits, part mask.
        for (auto [id, restrict, mask] : {std::tuple{SWORD, 0, 0x1}, std::tuple{HAT, 0, 0x1},
                                          std::tuple{CURSED, 2, 0x4}, std::tuple{BOUND, 1, 0x8}})
        {
            // Of the thirteen numbers after the texts, the second is the restriction and the third
            // the part mask. CURSED gets 2 (not to be discarded) and part 0x4, BOUND gets 1 (not
            // to be auctioned) and part 0x8.
            belongings.AddInt(id).AddCharString("be").AddWordString(u"b").AddWordString(u"");
            for (int value : {0, restrict, mask, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                belongings.AddInt(value);
            belongings.EndRow();
        }
        quests.AddInt(QUEST).AddCharString("qu").AddWordString(u"q").AddWordString(u"").EndRow();
        for (auto [id, kind] : {std::pair{ENCHANT1, 1}, std::pair{ENCHANT2, 2}, std::pair{ENCHANT3, 3}})
            enchants.AddInt(id)
                .AddCharString("en")
                .AddWordString(u"e")
                .AddWordString(u"")
                .AddWordString(u"")
                .AddInt(kind)
                .AddInt(0)
                .AddInt(0)
                .EndRow();
        // Type, parameter record, effect.
        for (auto [id, param, effect] : {std::tuple{ROBE, 9, 10001}, std::tuple{TICKET, 0, 5}})
        {
            premiums.AddInt(id).AddCharString("gl").AddWordString(u"p").AddWordString(u"");
            // The fifth number names the parameter record and the ninth is the effect. ROBE has
            // record 9 and effect 10001 and can be worn; TICKET has no record and effect 5, and
            // the tests expect it to be used instead of equipped.
            for (int value : {0, 0, 0, 0, param, 0, 0, 0, effect, 0, 0})
                premiums.AddInt(value);
            premiums.EndRow();
        }
        // The record ROBE points to; its first number is the part mask 0x100.
        params.AddInt(9).AddCharString("pa");
        for (int value : {0x100, 0, 0, 0, 0, 0, 0})
            params.AddInt(value);
        params.EndRow();
        for (auto [table, rows] : {std::pair{int{RaCItemDB::TABLE_CONSUMABLES}, &consumables},
                                   std::pair{int{RaCItemDB::TABLE_BELONGINGS}, &belongings},
                                   std::pair{int{RaCItemDB::TABLE_QUEST_ITEMS}, &quests},
                                   std::pair{int{RaCItemDB::TABLE_ENCHANT_ITEMS}, &enchants},
                                   std::pair{int{RaCItemDB::TABLE_GLINT_ITEMS}, &premiums},
                                   std::pair{int{RaCItemDB::TABLE_GLINT_PARAM_BE_ITEM}, &params}})
            ASSERT_NO_FATAL_FAILURE(Load(g_RaCItemDB, table, *rows, RaCItemDB::GetFileName(table)));
    }
    // The order of the calls fixes the positions the tests click on: SWORD, CURSED and BOUND are
    // belongings 0 to 2, POTION, CRYSTAL7 and CRYSTAL11 consumables 0 to 2, ROBE and TICKET
    // premium items 0 and 1. The hex numbers are the serials by which items are equipped and
    // removed. A failed ASSERT here is a fatal failure in the set-up, so the test body does not
    // run.
    void FillInventory()
    {
        ASSERT_EQ(1, m_Inventory.AppendBelonging(SWORD, 0x11, 0, nullptr));
        ASSERT_EQ(1, m_Inventory.AppendBelonging(CURSED, 0x12, 0, nullptr));
        ASSERT_EQ(1, m_Inventory.AppendBelonging(BOUND, 0x13, 0, nullptr));
        ASSERT_EQ(1, m_Inventory.AppendConsumable(POTION, 40));
        ASSERT_EQ(1, m_Inventory.AppendConsumable(CRYSTAL7, 3));
        ASSERT_EQ(1, m_Inventory.AppendConsumable(CRYSTAL11, 4));
        ASSERT_EQ(1, m_Inventory.AppendEnchantItem(ENCHANT1, 2));
        ASSERT_EQ(1, m_Inventory.AppendEnchantItem(ENCHANT2, 6));
        ASSERT_EQ(1, m_Inventory.AppendQuestItem(QUEST, 1));
        ASSERT_EQ(1, m_Inventory.AppendGlintItem(ROBE, 0x55, 0, 1, 0, nullptr));
        ASSERT_EQ(1, m_Inventory.AppendGlintItem(TICKET, 0x56, 0, 7, 0, nullptr));
        ASSERT_EQ(1, m_Inventory.AppendMoney(1234567));
    }
    // Finds the inventory's live record, not a copy, so that a test can set bWear, bLock or bUse
    // on it and the window sees the change at its next refresh. It gives the first record of the
    // type and null when there is none, which is how tests check that an item is gone. A test that
    // needs the item after its removal copies it first.
    RaITEMINFO *Item(int kind, int type)
    {
        // The type is ignored for money, whose entry has no item type of its own.
        if (kind == 1)
            return m_Inventory.GetItemInfo(1, 0); // the money entry
        for (int i = 0; RaITEMINFO *item = m_Inventory.GetItemInfo(kind, i); ++i)
            if (item->itemType == type)
                return item;
        return nullptr;
    }
    // The middle of a control in the window's coordinates, which is what the mouse handlers are
    // given. Icon 0 at (10, 370) with 40 x 40 pixels gives (30, 390), the trash can at (200, 606)
    // with 40 x 32 gives (220, 622).
    static POINT Centre(MIBase2D *control)
    {
        POINT at = {};
        control->GetPosition(&at);
        RECT rect = {};
        control->GetRect(&rect);
        // Controls of a tab bar lie in the bar.
        if (MIBase2D *parent = control->GetParent();
            parent && RaCFrameCommon::AsFrame(parent) && !dynamic_cast<Inven *>(RaCFrameCommon::AsFrame(parent)))
        {
            // For a control inside a bar the bar's own position has to be added. A direct child of
            // the window skips this, since its position already counts from the window.
            POINT bar = {};
            parent->GetPosition(&bar);
            at.x += bar.x;
            at.y += bar.y;
        }
        return {at.x + (rect.right - rect.left) / 2, at.y + (rect.bottom - rect.top) / 2};
    }
    // What list icon k shows at the moment. The holders change when the window refreshes its list,
    // so a test that alters an item directly calls BringToFront before it looks here.
    const RaCIconHolder &Holder(int k) const
    {
        return m_Icons25[k]->m_IconHolder;
    }
    std::vector<int> Sent()
    {
        std::vector<int> ids;
        for (const RecordedRequest &request : m_Server.m_Requests)
            ids.push_back(static_cast<int>(request.id));
        return ids;
    }
    // The engine's recorded messages with this number, in their order. The how field tells a
    // posted message ('P') from a sent one ('S').
    std::vector<RaMsgCall> Messages(int msg)
    {
        std::vector<RaMsgCall> found;
        for (const RaMsgCall &call : m_Engine.m_Messages)
            if (call.msg == msg)
                found.push_back(call);
        return found;
    }
    // A drop of the item with the drag state at a point of the window; the lines recorded.
    std::vector<std::string> Drop(POINT at, const RaITEMINFO &item, IDM_STATE state, int source = -1)
    {
        // Lines from before the drop are thrown away, so the returned ones come from the button-up
        // alone.
        m_UI.Take();
        // The drag manager gets the address of a member copy. Callers often pass a live inventory
        // record, and the drop may change or remove that record while the item is still being
        // looked at.
        m_Dragged = item;
        m_Drag.SetDragItem(&m_Dragged);
        m_Drag.SetState(state);
        m_Drag.SetIndex(source);
        m_Window->OnLButtonUp(&at);
        // Checked for each drop, also for those that do nothing: releasing the button has to end
        // the drag, or the item would stay on the cursor.
        EXPECT_EQ(nullptr, m_Drag.GetDragItem());
        return m_UI.Take();
    }
    // Goes through the root by class id, the same id under which SetUp put the test frame on the
    // page.
    void Show(const char *name, bool show = true)
    {
        if (show)
            m_UI.m_Page.GetRoot()->ShowFrameById(RaFindUIClassID(name));
        else
            m_UI.m_Page.GetRoot()->HideFrameById(RaFindUIClassID(name));
    }
    static bool Has(const std::vector<std::string> &lines, const std::string &line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The lines of the other windows' rows and the chat, without the frames' refreshes.
    static std::vector<std::string> Calls(const std::vector<std::string> &lines)
    {
        std::vector<std::string> calls;
        // Lines are dropped by a part of their text and the rest keeps its order. A test that
        // cares about a refresh, such as the main menu's after a quick slot was cleared, has to
        // look at the unfiltered lines with Has.
        for (const std::string &line : lines)
            if (line.find("::BringToFront()") == std::string::npos && line.find("::Hide()") == std::string::npos &&
                line.find("CanUseOtherWindows") == std::string::npos &&
                line.find("::ShowChildren(") == std::string::npos)
                calls.push_back(line);
        return calls;
    }

    // The order of the members matters where one uses another: m_Server is built from m_Engine's
    // pointer, and in destruction the later members go first.
    SbUIProcessHarness m_UI;
    ServerEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Manager;
    RaCItemInventory m_Inventory;
    RaCHotKeyMgr m_Keys;
    RaCItemDragMgr m_Drag;
    RaCItemUseStatus m_Use;
    RaCountingIconDB m_Icons;
    RaCUIMarker m_Marker; // the money's grouping
    // The three messages the tests expect in red: 927 when an open shop, locker or premium window
    // forbids discarding, 1603 for an item that cannot be discarded, 5006 for one that cannot be
    // auctioned. They appear in the chat lines as T927/1 and so on.
    SbNamedTexts m_Texts{{927, 0}, {1603, 0}, {5006, 0}};
    // Holds the item of Drop for as long as the drag manager points to it.
    RaITEMINFO m_Dragged;
    int m_Avatar = 0;

    // Pointers into the page's tree for the tests' use; the fixture never deletes these controls
    // itself.
    Inven *m_Window = nullptr;
    RaCGameCoItemCountFrame *m_Popup = nullptr;
    RaCGameCoitemCountPopupFrame *m_Pad = nullptr;
    RaCFrameCommon *m_Bars[2] = {};
    MRadioButton *m_NormalButtons[4] = {};
    MRadioButton *m_CrystalButtons[5] = {};
    RaCRenderStatic *m_Equip[9] = {};
    RaCRenderStatic *m_NoPart = nullptr;
    RaCRenderStatic *m_Icons25[Inven::ICONS] = {};
    MScrollBar *m_Scroll = nullptr;
    MEditBox *m_Money = nullptr;
    MButton *m_Close = nullptr;
    MStatic *m_Trash = nullptr;
};

// Needs no fixture: the functions work on numbers alone. The invalid ids lie directly beside the
// valid range, and the letter digits 0x390A to 0x390F are gaps in the numbering that belong to no
// slot.
TEST(InvenFrameIds, TheListIconsAndEquipmentSlotsComeFromTheirIds)
{
    EXPECT_EQ(0, Inven::IconSlot(0x3916));
    EXPECT_EQ(4, Inven::IconSlot(0x3920));
    EXPECT_EQ(24, Inven::IconSlot(0x3940));
    EXPECT_EQ(-1, Inven::IconSlot(0x391A)) << "letter digits";
    EXPECT_EQ(-1, Inven::IconSlot(0x3915));
    EXPECT_EQ(-1, Inven::IconSlot(0x3941));
    EXPECT_EQ(0x100, Inven::EquipMask(0x3912));
    EXPECT_EQ(0x2, Inven::EquipMask(0x3915));
    for (int32_t id = 0x390A; id <= 0x390F; ++id)
        EXPECT_EQ(0, Inven::EquipMask(id)) << std::hex << id;
    // List kinds are not item kinds. The premium list 5 holds items of kind 105, and the crystal
    // lists 6 to 10 stand for the crystal categories 7 to 11, so 10 gives 11; a number past the
    // last list gives 0.
    EXPECT_EQ(105, Inven::ItemKindOf(5));
    EXPECT_EQ(11, Inven::ItemKindOf(10));
    EXPECT_EQ(0, Inven::ItemKindOf(11));
}

TEST_F(RaCGameInvenFrameTest, TheSetUpPlacesTheWindowAndTheTabBarsRegister)
{
    POINT at = {};
    m_Window->GetPosition(&at);
    // This is 744, the offset other tests add to a point in the window to get the screen point
    // handed to another window: 10 becomes 754.
    EXPECT_EQ(1024 - 280, at.x) << "the screen's default width";
    EXPECT_EQ(0, at.y);
    EXPECT_EQ(m_Window, static_cast<RaCGameInvenMenuFrame *>(m_Bars[0])->GetInventory());
    EXPECT_EQ(m_Window, static_cast<RaCGameCrystalMenuFrame *>(m_Bars[1])->GetInventory());
    EXPECT_EQ(m_Scroll, m_Window->GetScrollBar());
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Bars[0])->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Bars[1])->IsVisible());
    EXPECT_EQ(Inven::LIST_BELONGINGS, m_Window->GetNormalList());
    EXPECT_TRUE(m_NormalButtons[2]->GetCheck()) << "the belongings' button";
    MString money;
    m_Money->GetText(&money);
    EXPECT_STREQ("1,234,567", static_cast<const char *>(money));
}

// Rows of five, five of them visible: the positions are the rows minus five plus one, and at least
// one. 31 items fill 7 rows and give 3, 26 fill 6 and give 2, while 25 and an empty list need no
// scrolling and give 1.
TEST_F(RaCGameInvenFrameTest, TheScrollRangeFollowsTheListsLength)
{
    m_Inventory.Clear();
    struct Case
    {
        int belongings;
        int positions;
    } cases[] = {{0, 1}, {25, 1}, {31, 3}, {26, 2}};
    // The case of 26 has to stay last, because the checks after the loop scroll through the list
    // it leaves behind.
    for (const Case &c : cases)
    {
        m_Inventory.Clear();
        for (int i = 0; i < c.belongings; ++i)
            ASSERT_EQ(1, m_Inventory.AppendBelonging(SWORD, 0x100 + i, 0, nullptr));
        m_Window->SelectList(Inven::LIST_BELONGINGS);
        EXPECT_EQ(c.positions, m_Scroll->GetPositionCount()) << c.belongings;
    }
    // The second row of 26 shows the 26th at slot 0 of position 1.
    m_Scroll->SetPos(1);
    // Moving the bar alone does not fill the icons here; the refresh does. Position 1 skips one
    // row of five, so the item at list index 25 appears at icon 25 - 5 = 20, and the icon after it
    // is empty.
    m_Window->BringToFront();
    EXPECT_EQ(SWORD, Holder(20).m_nIndex);
    EXPECT_EQ(nullptr, Holder(21).GetIconTexture()) << "beyond the list";
}

TEST_F(RaCGameInvenFrameTest, TheConsumablesListGoesOnWithTheEnchantItemsAndEndsWithTheMoney)
{
    m_Window->SelectList(Inven::LIST_CONSUMABLES);
    // Three inventory kinds joined in one list. The place in this joined list is also the index
    // the count popup hands back, so index 4 is ENCHANT2 and index 6 lies past the end.
    const std::pair<int, int> shown[] = {{3, POTION},   {3, CRYSTAL7}, {3, CRYSTAL11},
                                         {5, ENCHANT1}, {5, ENCHANT2}, {1, 0}};
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(shown[k].first, Holder(k).m_nKind) << k;
        if (shown[k].first != 1) // the money entry's type is not an item's
        {
            EXPECT_EQ(shown[k].second, Holder(k).m_nIndex) << k;
        }
    }
    EXPECT_EQ(40, Holder(0).m_nCount);
    EXPECT_EQ(1234567, Holder(5).m_nCount);
    EXPECT_EQ(nullptr, Holder(6).GetIconTexture());
    EXPECT_EQ(1, m_Scroll->GetPositionCount()) << "six entries";
    EXPECT_TRUE(m_NormalButtons[3]->GetCheck());
    EXPECT_FALSE(m_NormalButtons[2]->GetCheck());
}

TEST_F(RaCGameInvenFrameTest, PremiumItemsShowTheirCountMarkAndGreyByUseAndTheEqualUseHighlight)
{
    RaITEMINFO *robe = Item(105, ROBE);
    RaITEMINFO *ticket = Item(105, TICKET);
    // Set on the live record before the list is selected, so the selection already reads the
    // changed kind.
    ticket->periodKind = 2;
    m_Window->SelectList(Inven::LIST_PREMIUM);
    EXPECT_EQ(1, Holder(0).m_nCount);
    EXPECT_EQ(0, Holder(1).m_nCount) << "a premium item of use kind 2 shows no count";
    EXPECT_EQ(0, Holder(0).m_bGrey);
    robe->bWear = 1;
    m_Window->BringToFront();
    EXPECT_EQ(1, Holder(0).m_bGrey) << "in use";

    // With the highlight: outside the equal-use list grey even unused, inside grey only when equipped.
    robe->bWear = 0;
    // The equal-use list gets a copy of ROBE's record, and TICKET is left out of it, so the two
    // icons show the two sides of the highlight rule.
    m_Inventory.GetGlintEqualUseValueList()->push_back(*Item(105, ROBE));
    m_Window->SetEqualUseHighlight(1);
    m_Window->BringToFront();
    EXPECT_EQ(0, Holder(0).m_bGrey);
    EXPECT_EQ(1, Holder(1).m_bGrey);
    Item(105, TICKET)->bWear = 1;
    Item(105, ROBE)->bWear = 1;
    m_Window->BringToFront();
    EXPECT_EQ(0, Holder(0).m_bGrey) << "listed and in use, not equipped";
    // Wearing and being equipped are two things here: bWear was already set on ROBE without
    // greying it under the highlight, and only equipping by its serial does. The first argument 1
    // selects premium items, where 0 selects belongings.
    m_Inventory.EquipItem(1, 0x55, 0);
    m_Window->BringToFront();
    EXPECT_EQ(1, Holder(0).m_bGrey) << "equipped";
    EXPECT_EQ(1, Holder(0).m_bOverlay);
}

TEST_F(RaCGameInvenFrameTest, EquipmentSlotsShowTheWornItemsOfTheirParts)
{
    // Part masks lead the items to their slots: SWORD has 0x1 and goes to slot 0, CURSED 0x4 to
    // slot 2, ROBE 0x100 to slot 8. The other six must come out empty.
    m_Inventory.EquipItem(0, 0x11, 0);
    m_Inventory.EquipItem(0, 0x12, 0);
    m_Inventory.EquipItem(1, 0x55, 0);
    m_Window->BringToFront();
    struct Case
    {
        int slot;
        int kind, type;
    } cases[] = {{0, 2, SWORD}, {2, 2, CURSED}, {8, 105, ROBE}, {1, 0, 0}, {3, 0, 0},
                 {4, 0, 0},     {5, 0, 0},      {6, 0, 0},      {7, 0, 0}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(c.kind, m_Equip[c.slot]->m_IconHolder.m_nKind) << c.slot;
        EXPECT_EQ(c.type, m_Equip[c.slot]->m_IconHolder.m_nIndex) << c.slot;
        // An equipped item is grey in the list but keeps its colours in the slot where it is worn.
        EXPECT_EQ(0, m_Equip[c.slot]->m_IconHolder.m_bGrey) << c.slot;
    }
    EXPECT_EQ(0, m_NoPart->m_IconHolder.m_nKind) << "0x390A has no part";
    // The belongings' list shows the equipped sword with the mark, grey.
    EXPECT_EQ(1, Holder(0).m_bOverlay);
    EXPECT_EQ(1, Holder(0).m_bGrey);
    EXPECT_EQ(0, Holder(2).m_bOverlay);

    // Of two items of the same part the later shows.
    ASSERT_EQ(1, m_Inventory.AppendBelonging(HAT, 0x14, 0, nullptr));
    // HAT shares part 0x1 with SWORD, which was put on before and not taken off, so both compete
    // for slot 0.
    m_Inventory.EquipItem(0, 0x14, 0);
    m_Window->BringToFront();
    EXPECT_EQ(HAT, m_Equip[0]->m_IconHolder.m_nIndex);
}

TEST_F(RaCGameInvenFrameTest, TheCrystalTabRebuildsItsCopiesAndTheTabBarsSelectLists)
{
    m_Window->SetPremiumOnly(1);
    // A crystal list may be selected while the normal tab is shown: the kind is only remembered,
    // and switching the tab then opens it instead of the first crystal list.
    m_Window->SelectList(Inven::LIST_LAST_CRYSTAL);
    m_Window->SelectTab(1);
    EXPECT_EQ(0, m_Window->IsPremiumOnly()) << "the rebuild clears the flag";
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Bars[0])->IsVisible());
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Bars[1])->IsVisible());
    EXPECT_EQ(Inven::LIST_LAST_CRYSTAL, m_Window->GetCrystalList()) << "the remembered kind";
    EXPECT_TRUE(m_CrystalButtons[4]->GetCheck());
    // With an argument GetCrystalList takes a crystal category, 7 to 11, and returns that
    // category's copies; without one it returns the list kind, 6 to 10.
    ASSERT_EQ(1u, m_Window->GetCrystalList(11).size());
    EXPECT_EQ(CRYSTAL11, m_Window->GetCrystalList(11)[0].itemType);
    ASSERT_EQ(1u, m_Window->GetCrystalList(7).size());
    EXPECT_TRUE(m_Window->GetCrystalList(8).empty());
    EXPECT_EQ(CRYSTAL11, Holder(0).m_nIndex);
    EXPECT_EQ(4, Holder(0).m_nCount);
    EXPECT_EQ(nullptr, Holder(1).GetIconTexture());
    // Copies: the inventory's change shows after the next rebuild only.
    ASSERT_EQ(1, m_Inventory.AppendConsumable(CRYSTAL8, 2));
    EXPECT_TRUE(m_Window->GetCrystalList(8).empty());
    // The crystal lists hold copies, so code that changes the inventory has to rebuild them or the
    // tab goes on showing the old items.
    m_Window->RefreshCrystalLists();
    EXPECT_EQ(1u, m_Window->GetCrystalList(8).size());

    // The crystal bar's buttons select 6 to 10 with sound 2.
    for (int k = 0; k < 5; ++k)
    {
        m_UI.Take();
        m_Bars[1]->OnNotify(m_CrystalButtons[k], 0x10000);
        EXPECT_EQ(Inven::LIST_FIRST_CRYSTAL + k, m_Window->GetCrystalList());
        EXPECT_TRUE(Has(m_UI.Take(), "PlayUISound(2)"));
    }
    // The normal bar's select 4, 5, 2, 3; with the premium-only flag every click selects 5.
    m_Window->SelectTab(0);
    // The list kinds in the order of the buttons on the bar.
    const int kinds[4] = {4, 5, 2, 3};
    for (int k = 0; k < 4; ++k)
    {
        m_UI.Take();
        m_Bars[0]->OnNotify(m_NormalButtons[k], 0x10000);
        EXPECT_EQ(kinds[k], m_Window->GetNormalList());
        EXPECT_TRUE(Has(m_UI.Take(), "PlayUISound(2)"));
        EXPECT_EQ(0, m_Scroll->GetPos());
    }
    // Switched on again because changing to the crystal tab had cleared it. Button 1 is left out
    // of the loop below, since it selects the premium list anyway.
    m_Window->SetPremiumOnly(1);
    for (int k : {0, 2, 3})
    {
        m_Bars[0]->OnNotify(m_NormalButtons[k], 0x10000);
        EXPECT_EQ(Inven::LIST_PREMIUM, m_Window->GetNormalList()) << k;
    }
}

TEST_F(RaCGameInvenFrameTest, ATabBarWithoutItsWindowSelectsNothing)
{
    // This bar has no window above it, so its InitFrame finds no inventory to bind to, and a click
    // must neither select a list nor play the sound.
    auto *bar = new RaCGameInvenMenuFrame;
    MRadioButton *button = RaTestAddChild(static_cast<MIBase2D *>(bar), new MRadioButton, 0x15000, 10, 10);
    bar->InitFrame();
    EXPECT_EQ(nullptr, bar->GetInventory());
    m_UI.Take();
    bar->OnNotify(button, 0x10000);
    EXPECT_FALSE(Has(m_UI.Take(), "PlayUISound(2)"));
    // The bar was never put on the page, so the test has to destroy and release it itself.
    static_cast<MIBase2D *>(bar)->Destroy();
    static_cast<MIBase2D *>(bar)->Release();
    EXPECT_EQ(Inven::LIST_BELONGINGS, m_Window->GetNormalList());
}

// The cases set the state of SWORD, press on an icon or slot and look at the drag manager. An
// equipped item can be dragged from its equipment slot but not from the list, where it is only
// shown as worn.
TEST_F(RaCGameInvenFrameTest, APickUpDragsACopyOfAFreeItem)
{
    struct Case
    {
        const char *name;
        MIBase2D *control;
        int equipSword, holdSword, busy;
        int state; // 0: nothing picked up
        int index;
    } cases[] = {
        {"free list item", m_Icons25[0], 0, 0, 0, IDM_STATE_INVENTORY, 0},
        {"equipped list item", m_Icons25[0], 1, 0, 0, 0, 0},
        {"held list item", m_Icons25[0], 0, 1, 0, 0, 0},
        {"empty list icon", m_Icons25[9], 0, 0, 0, 0, 0},
        {"an item request waits", m_Icons25[0], 0, 0, 1, 0, 0},
        {"equipment slot", m_Equip[0], 1, 0, 0, IDM_STATE_INVENTORY2, -5},
        {"empty equipment slot", m_Equip[1], 1, 0, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Drag.SetDragItem(nullptr);
        m_Drag.SetState(IDM_STATE_NONE);
        // A value no pick-up produces. A press on a list icon replaces it with the icon's number,
        // while a pick-up from an equipment slot leaves it alone, and that is what the expected -5
        // shows.
        m_Drag.SetIndex(-5);
        if (c.equipSword)
            m_Inventory.EquipItem(0, 0x11, 0);
        else
            m_Inventory.StripItem(0, 0x11, 0);
        // The lock flag marks an item as held by something else, and such an item may not be
        // picked up.
        Item(2, SWORD)->bLock = c.holdSword;
        m_Use.m_bUsing = static_cast<uint8_t>(c.busy);
        m_Window->BringToFront();
        POINT at = Centre(c.control);
        m_Window->OnLButtonDown(&at);
        if (!c.state)
        {
            EXPECT_EQ(nullptr, m_Drag.GetDragItem());
            continue;
        }
        ASSERT_NE(nullptr, m_Drag.GetDragItem());
        EXPECT_NE(Item(2, SWORD), m_Drag.GetDragItem()) << "a copy, not the record";
        EXPECT_EQ(SWORD, m_Drag.GetDragItem()->itemType);
        EXPECT_EQ(c.state, m_Drag.GetState());
        EXPECT_EQ(c.index, m_Drag.GetIndex());
    }
    m_Use.m_bUsing = 0;
    // Ends the last case's drag, so nothing is left on the cursor.
    m_Drag.SetDragItem(nullptr);
}

// What a drop does depends on where the drag began, which is the drag state, and on the area it
// ends in. The list area runs from (0, 361) to (251, 600) and the equipment area from (0, 69) to
// (275, 311), edges included, which is why the cases sit on the corners and one pixel outside.
TEST_F(RaCGameInvenFrameTest, DropsOnTheListAndTheEquipmentAreaReachTheirWindows)
{
    m_Keys.SetItemHotKey(3, 3, Item(3, POTION));
    // Copies, because the cases reuse the items after other steps have changed the inventory.
    const RaITEMINFO sword = *Item(2, SWORD);
    const RaITEMINFO enchant1 = *Item(5, ENCHANT1);
    const RaITEMINFO enchant2 = *Item(5, ENCHANT2);
    // The inventory holds no item of enchant kind 3, so a copy of another enchant item gets its
    // type; the table row supplies the kind.
    RaITEMINFO enchant3 = enchant2;
    enchant3.itemType = ENCHANT3;
    const RaITEMINFO potion = *Item(3, POTION);
    RaITEMINFO skill;
    // Kind 7 makes it a skill, which may lie in a quick slot but is no inventory item.
    skill.itemCate = 7;
    skill.itemType = 900;
    const RaITEMINFO robe = *Item(105, ROBE);
    const RaITEMINFO ticket = *Item(105, TICKET);
    // The numbers after this are the drop point on the screen: the window's left edge 744 plus the
    // point, so 251 becomes 995, with the height unchanged because the window's top is 0.
    const std::string cart = "RaCGameTradeCartFrame::RemoveFromCart(RaCGameTradeCartFrame, ptr, ";
    struct Case
    {
        const char *name;
        POINT at;
        RaITEMINFO item;
        IDM_STATE state;
        std::vector<std::string> calls;
    } cases[] = {
        {"cart entry, list's top left", {0, 361}, potion, IDM_STATE_TRADE_CART, {cart + "744, 361)"}},
        {"cart entry, list's bottom right", {251, 600}, potion, IDM_STATE_TRADE_CART, {cart + "995, 600)"}},
        {"cart entry above the list", {100, 360}, potion, IDM_STATE_TRADE_CART, {}},
        {"cart entry right of the list", {252, 400}, potion, IDM_STATE_TRADE_CART, {}},
        {"reinforced belonging",
         {10, 400},
         sword,
         IDM_STATE_WEAPON,
         {"RaCGameWeaponFrame::RemoveFromReinforce(RaCGameWeaponFrame, 0)"}},
        {"enchant kind 1",
         {10, 400},
         enchant1,
         IDM_STATE_WEAPON,
         {"RaCGameWeaponFrame::RemoveFromReinforce(RaCGameWeaponFrame, 1)"}},
        {"enchant kind 2",
         {10, 400},
         enchant2,
         IDM_STATE_WEAPON,
         {"RaCGameWeaponFrame::RemoveFromReinforce(RaCGameWeaponFrame, 2)"}},
        {"enchant kind 3", {10, 400}, enchant3, IDM_STATE_WEAPON, {}},
        {"consumable from the reinforce window", {10, 400}, potion, IDM_STATE_WEAPON, {}},
        {"locker entry",
         {10, 400},
         potion,
         IDM_STATE_LOCKER,
         {"RaCGameLockerFrame::MoveItem(RaCGameLockerFrame, ptr, 1, 754, 400)"}},
        {"own item on the list", {10, 400}, potion, IDM_STATE_INVENTORY, {}},
        {"NPC offer", {10, 400}, potion, IDM_STATE_NPC_BUY, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> calls = Calls(Drop(c.at, c.item, c.state));
        EXPECT_EQ(c.calls, calls);
        EXPECT_TRUE(g_UseRequests.empty());
    }

    // From an equipment slot: taken off.
    m_Inventory.EquipItem(0, 0x11, 0);
    // The state for a drag from an equipment slot. Flag 0 in the request means the item is to be
    // taken off.
    Drop({0, 361}, *Item(2, SWORD), IDM_STATE_INVENTORY2);
    EXPECT_EQ((std::vector<UseRequest>{{SWORD, 0}}), g_UseRequests);
    g_UseRequests.clear();

    // From a quick slot: sound 7, the slot cleared and the menu refreshed, unless a skill; the index
    // -1 either way; nothing while the hot keys are off.
    std::vector<std::string> lines = Drop({10, 400}, potion, IDM_STATE_QUICK_SLOT, 3);
    EXPECT_TRUE(Has(lines, "PlayUISound(7)"));
    EXPECT_TRUE(Has(lines, "RaCGameMainMenuFrame::BringToFront()"));
    EXPECT_EQ(nullptr, m_Keys.GetItemHotKeyItem(3));
    // The source index is reset after the drop, whether or not the slot was cleared, so a later
    // drop cannot mistake it for its own source.
    EXPECT_EQ(-1, m_Drag.GetIndex());
    lines = Drop({10, 400}, skill, IDM_STATE_QUICK_SLOT, 3);
    EXPECT_FALSE(Has(lines, "PlayUISound(7)"));
    EXPECT_EQ(-1, m_Drag.GetIndex());
    m_Keys.SetItemHotKey(4, 3, Item(3, POTION));
    m_Keys.SetEnabled(0);
    lines = Drop({10, 400}, potion, IDM_STATE_QUICK_SLOT, 4);
    EXPECT_FALSE(Has(lines, "PlayUISound(7)"));
    EXPECT_NE(nullptr, m_Keys.GetItemHotKeyItem(4)) << "the hot keys are off";
    m_Keys.SetEnabled(1);
    EXPECT_TRUE(Drop({10, 400}, potion, IDM_STATE_QUICK_SLOT, -1).empty()) << "no source slot";

    // The equipment area (0 to 275, 69 to 311) equips a belonging and a worn premium item.
    Drop({0, 69}, sword, IDM_STATE_INVENTORY);
    Drop({275, 311}, robe, IDM_STATE_INVENTORY);
    Drop({100, 200}, ticket, IDM_STATE_INVENTORY);
    Drop({100, 200}, potion, IDM_STATE_INVENTORY);
    Drop({100, 200}, sword, IDM_STATE_LOCKER);
    EXPECT_EQ((std::vector<UseRequest>{{SWORD, 1}, {ROBE, 1}}), g_UseRequests);
}

// Three answers are possible: a red line, the question for one belonging, or the count popup for a
// stack. Open shops, lockers and the premium window are checked before the sound is played, while
// a belonging that cannot be discarded is refused after it.
TEST_F(RaCGameInvenFrameTest, TheTrashCanRefusesAsksOrOpensTheCountPopup)
{
    const POINT trash = Centre(m_Trash);
    const std::string ask = "RaCGameError2Frame::AskDumpItem(RaCGameError2Frame, ptr, ";
    struct Case
    {
        const char *name;
        int kind, type;
        // The game detail set for the case and its value. The shop detail 7 refuses only at the
        // value 3; with 1 the drop goes through.
        int detail, value;
        std::vector<std::string> calls;
        bool popup;
    } cases[] = {
        {"shop visit", 2, SWORD, 7, 3, {"RaCChatMgr::AddChatMsgToAllLogs(\"T927/1\", 0xFF0000)"}, false},
        {"locker visit", 3, POTION, 14, 1, {"RaCChatMgr::AddChatMsgToAllLogs(\"T927/1\", 0xFF0000)"}, false},
        {"premium window", 5, ENCHANT1, 8, 1, {"RaCChatMgr::AddChatMsgToAllLogs(\"T927/1\", 0xFF0000)"}, false},
        {"shop detail other than 3", 2, SWORD, 7, 1, {"PlayUISound(7)", ask + "1)"}, false},
        {"belonging", 2, SWORD, 0, 0, {"PlayUISound(7)", ask + "1)"}, false},
        {"belonging not discardable",
         2,
         CURSED,
         0,
         0,
         {"PlayUISound(7)", "RaCChatMgr::AddChatMsgToAllLogs(\"T1603/1\", 0xFF0000)"},
         false},
        {"stack of consumables", 3, POTION, 0, 0, {"PlayUISound(7)"}, true},
        {"enchant item", 5, ENCHANT2, 0, 0, {"PlayUISound(7)"}, true},
        {"money", 1, 0, 0, 0, {"RaCChatMgr::AddChatMsgToAllLogs(\"T1603/1\", 0xFF0000)"}, false},
        {"quest item", 4, QUEST, 0, 0, {"RaCChatMgr::AddChatMsgToAllLogs(\"T1603/1\", 0xFF0000)"}, false},
        {"premium item", 105, TICKET, 0, 0, {"RaCChatMgr::AddChatMsgToAllLogs(\"T1603/1\", 0xFF0000)"}, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A popup opened by an earlier case would otherwise pass for one opened by this case.
        m_Popup->MFrame::Show(false);
        SetGameDetail(c.detail, c.value);
        const RaITEMINFO item = *Item(c.kind, c.type);
        const std::vector<std::string> calls = Calls(Drop(trash, item, IDM_STATE_INVENTORY, 7));
        SetGameDetail(c.detail, 0);
        EXPECT_EQ(c.calls, calls);
        EXPECT_EQ(c.popup, static_cast<MIBase2D *>(m_Popup)->IsVisible());
        if (c.popup)
        {
            // The popup gets the size of the stack both as its limit and as the starting count: 40
            // for POTION and 6 for ENCHANT2.
            EXPECT_EQ(item.count, m_Popup->GetMaximum());
            EXPECT_EQ(std::to_string(item.count), m_Popup->GetCountText()) << "the whole stack to start with";
        }
    }
    EXPECT_TRUE(Sent().empty()) << "nothing goes before the player confirms";
    // Dropped from elsewhere than the own list, the trash does nothing.
    EXPECT_TRUE(Calls(Drop(trash, *Item(2, SWORD), IDM_STATE_LOCKER)).empty());
}

// The popup gives back only the index and the count, so the window looks the item up again in the
// list it shows. The count is cut to the stack, 1000 becoming 40, a count of 0 or less asks
// nothing, and neither does an index outside the list, however large.
TEST_F(RaCGameInvenFrameTest, TheCountPopupsAnswerAsksForTheItemOfTheListShown)
{
    m_Window->SelectList(Inven::LIST_CONSUMABLES);
    const std::string ask = "RaCGameError2Frame::AskDumpItem(RaCGameError2Frame, ptr, ";
    struct Case
    {
        const char *name;
        int index;
        int64_t count;
        std::vector<std::string> calls;
    } cases[] = {
        {"the stack", 0, 40, {ask + "40)"}},
        {"part of it", 0, 12, {ask + "12)"}},
        {"more than there is", 0, 1000, {ask + "40)"}},
        {"none", 0, 0, {}},
        {"below none", 0, -3, {}},
        {"an enchant item", 4, 2, {ask + "2)"}},
        {"past the list", 6, 1, {}},
        {"far past the list", 1 << 30, 1, {}},
        {"a negative index", -1, 1, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_UI.Take();
        m_Window->OnCountEntered(c.index, c.count);
        EXPECT_EQ(c.calls, Calls(m_UI.Take()));
    }
    // In the crystal tab the index is the crystal list's.
    m_Window->SelectTab(1);
    m_Window->SelectList(Inven::LIST_FIRST_CRYSTAL);
    m_UI.Take();
    // Crystal list 6 holds only CRYSTAL7 with three pieces, so index 0 asks for two of them and
    // index 1 is already past the end.
    m_Window->OnCountEntered(0, 2);
    EXPECT_EQ((std::vector<std::string>{ask + "2)"}), Calls(m_UI.Take()));
    m_Window->OnCountEntered(1, 2);
    EXPECT_TRUE(Calls(m_UI.Take()).empty());
}

TEST_F(RaCGameInvenFrameTest, DumpItemSendsTheNoticeDropsTheCountAndPostsTheRefresh)
{
    // A copy, since the call changes the record and in the end removes it.
    RaITEMINFO potion = *Item(3, POTION);
    m_Window->DumpItem(&potion, 15);
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    // Starts zeroed because the whole structure is compared byte by byte with the request's body.
    SBMSG::ITEM_REF ref = {};
    ItemInfoToItemRef(potion, ref, 15);
    ASSERT_EQ(sizeof(ref), m_Server.m_Requests[0].body.size());
    EXPECT_EQ(0, std::memcmp(&ref, m_Server.m_Requests[0].body.data(), sizeof(ref)));
    // 40 less the 15 that were dumped: the count drops at once, without waiting for an answer of
    // the server.
    EXPECT_EQ(25, Item(3, POTION)->count);
    ASSERT_EQ(1u, Messages(223).size());
    EXPECT_EQ('P', Messages(223)[0].how);
    EXPECT_EQ(-7, Messages(223)[0].receiver);

    // More than the stack goes as the stack; a belonging by its serial.
    m_Window->DumpItem(&potion, 1000);
    EXPECT_EQ(nullptr, Item(3, POTION));
    const RaITEMINFO sword = *Item(2, SWORD);
    m_Window->DumpItem(&sword, 1);
    EXPECT_EQ(nullptr, Item(2, SWORD));
    EXPECT_EQ(3u, m_Server.m_Requests.size());

    // What left the inventory meanwhile, no item and no count send nothing.
    m_Window->DumpItem(&sword, 1);
    m_Window->DumpItem(nullptr, 1);
    RaITEMINFO crystal = *Item(3, CRYSTAL7);
    m_Window->DumpItem(&crystal, 0);
    EXPECT_EQ(3u, m_Server.m_Requests.size());

    // On the crystal tab the copies are taken again.
    m_Window->SelectTab(1);
    ASSERT_EQ(1u, m_Window->GetCrystalList(7).size());
    // Takes the whole stack of three. The crystal list is a copy, so it comes out empty only
    // because dumping rebuilds it.
    m_Window->DumpItem(&crystal, 3);
    EXPECT_TRUE(m_Window->GetCrystalList(7).empty());
}

// The arguments are kind, type, count and the two halves of the serial. 40 less 10 leaves 30, a
// count above the stack is accepted, a belonging goes by its serial, and an item that is not there
// leaves the others alone.
TEST_F(RaCGameInvenFrameTest, RemoveItemDropsWhatTheServerTook)
{
    m_Window->RemoveItem(3, POTION, 10, 0, 0);
    EXPECT_EQ(30, Item(3, POTION)->count);
    m_Window->RemoveItem(3, POTION, 1000, 0, 0);
    m_Window->RemoveItem(2, SWORD, 1, 0x11, 0);
    EXPECT_EQ(nullptr, Item(2, SWORD));
    m_Window->RemoveItem(2, 999, 1, 0x99, 0);
    EXPECT_NE(nullptr, Item(2, CURSED));
}

TEST_F(RaCGameInvenFrameTest, ARightClickHandsTheItemToTheShownWindow)
{
    const POINT first = Centre(m_Icons25[0]);
    const POINT second = Centre(m_Icons25[1]);
    const POINT third = Centre(m_Icons25[2]);
    // The window's left edge 744 plus the middle of icon 0 at 30 gives 774, which is the point the
    // other windows are handed.
    const int32_t x = 744 + first.x, y = first.y;
    const std::string point = std::to_string(x) + ", " + std::to_string(y) + ")";
    const std::string red5006 = "RaCChatMgr::AddChatMsgToAllLogs(\"T5006/1\", 0xFF0000)";
    struct Case
    {
        // Not only a label: the loop looks for "goes on" and "money" in it to prepare the case, so
        // renaming a case can change what it tests.
        const char *name;
        const char *window;
        int list;
        // A point of (0, 0) stands for an icon whose place is worked out in the loop, after the
        // needed item has been added.
        POINT at;
        // What the auction manager answers when asked for its tab. With 1 the click is treated as
        // an own sale; with another value the next shown window gets its turn.
        int auctionTab;
        std::vector<std::string> calls;
    } cases[] = {
        {"sell",
         "RaCGameNPCItemSellFrame",
         3,
         first,
         0,
         {"RaCGameTradeCartFrame::DropItem(RaCGameTradeCartFrame, ptr, 1, " + point}},
        {"sell an equipped item", "RaCGameNPCItemSellFrame", 2, first, 0, {}},
        {"weapon", "RaCGameWeaponFrame", 2, first, 0, {"RaCGameWeaponFrame::PlaceItem(RaCGameWeaponFrame, ptr, -1)"}},
        {"trade",
         "RaCGameAvatarItemTradeFrame",
         3,
         first,
         0,
         {"RaCGameAvatarItemTradeFrame::OfferItem(RaCGameAvatarItemTradeFrame, ptr, 1, " + point}},
        {"own sales, quest list", "RaCGameAuctionMainFrame", 4, first, 1, {"RaCAuctionMgr::GetTab()", red5006}},
        {"own sales, premium list", "RaCGameAuctionMainFrame", 5, first, 1, {"RaCAuctionMgr::GetTab()", red5006}},
        {"own sales, unauctionable consumable",
         "RaCGameAuctionMainFrame",
         3,
         {0, 0},
         1,
         {"RaCAuctionMgr::GetTab()", red5006}},
        {"own sales, untradable belonging",
         "RaCGameAuctionMainFrame",
         2,
         third,
         1,
         {"RaCAuctionMgr::GetTab()", red5006}},
        {"own sales, a consumable",
         "RaCGameAuctionMainFrame",
         3,
         first,
         1,
         {"RaCAuctionMgr::GetTab()", "RaCAuctionMgr::OpenActionWindow(0)",
          "RaCGameAuctionActionFrame::SetSaleItem(RaCGameAuctionActionFrame, ptr, " + point}},
        {"own sales, the money", "RaCGameAuctionMainFrame", 3, {0, 0}, 1, {"RaCAuctionMgr::GetTab()"}},
        {"another auction tab goes on to the locker",
         "RaCGameAuctionMainFrame",
         4,
         first,
         0,
         {"RaCAuctionMgr::GetTab()", "RaCGameLockerFrame::MoveItem(RaCGameLockerFrame, ptr, 2, " + point}},
        {"renewal",
         "RaCGameGlintUseReqFrame",
         5,
         second,
         0,
         {"RaCGameGlintUseReqFrame::Offer(RaCGameGlintUseReqFrame, ptr)"}},
        {"renewal, an empty icon", "RaCGameGlintUseReqFrame", 5, third, 0, {}},
    };
    // SWORD stays equipped through the cases: the sell window does not take it, the weapon window
    // does.
    m_Inventory.EquipItem(0, 0x11, 0);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        Show(c.window);
        if (std::string(c.name).find("goes on") != std::string::npos)
            Show("RaCGameLockerFrame");
        m_UI.m_Calls.Answer("RaCAuctionMgr::GetTab", c.auctionTab);
        m_Window->SelectList(c.list);
        // The consumables' unauctionable one and the money: appended for the cases that name them.
        POINT at = c.at;
        if (at.x == 0)
        {
            // Once appended, NO_SALE stays in the inventory for the later cases and moves the
            // money from index 5 to 6, which is why the icon is computed from whether it is there.
            const bool money = std::string(c.name).find("money") != std::string::npos;
            if (!money && !Item(3, NO_SALE))
            {
                ASSERT_EQ(1, m_Inventory.AppendConsumable(NO_SALE, 1));
            }
            m_Window->BringToFront();
            // Consumables 0 to 2, NO_SALE at 3, then two enchant items and the money at 6.
            at = Centre(m_Icons25[money ? (Item(3, NO_SALE) ? 6 : 5) : 3]);
        }
        m_UI.Take();
        m_Window->OnRButtonUp(&at);
        EXPECT_EQ(c.calls, Calls(m_UI.Take()));
        // Both windows are hidden again, or a window left from this case would take the next
        // case's click.
        Show(c.window, false);
        Show("RaCGameLockerFrame", false);
    }

    // The crystal window takes the crystal tab's copy.
    Show("RaCGameCrystalFrame");
    m_Window->SelectTab(1);
    m_UI.Take();
    m_Window->OnRButtonUp(&first);
    EXPECT_EQ((std::vector<std::string>{"RaCGameTradeCartFrame::DropItem(RaCGameTradeCartFrame, ptr, 1, " + point}),
              Calls(m_UI.Take()));
    // An equipment slot and a busy item use run the default only.
    POINT slot = Centre(m_Equip[0]);
    m_Window->OnRButtonUp(&slot);
    m_Use.m_bUsing = 1;
    m_Window->OnRButtonUp(&first);
    m_Use.m_bUsing = 0;
    EXPECT_TRUE(Calls(m_UI.Take()).empty());
}

TEST_F(RaCGameInvenFrameTest, ADoubleClickEquipsUnequipsOrUses)
{
    const POINT first = Centre(m_Icons25[0]);
    const POINT second = Centre(m_Icons25[1]);
    // A belonging: equipped, then taken off; held, nothing.
    m_Window->OnLButtonDblClk(&first);
    // The recorded request put nothing on, so the test equips SWORD itself; the second double
    // click then asks to take it off with flag 0.
    m_Inventory.EquipItem(0, 0x11, 0);
    m_Window->OnLButtonDblClk(&first);
    // A locked item is passed over: neither CURSED nor, further down, ROBE leaves a request or a
    // message.
    Item(2, CURSED)->bLock = 1;
    m_Window->OnLButtonDblClk(&second);
    EXPECT_EQ((std::vector<UseRequest>{{SWORD, 1}, {SWORD, 0}}), g_UseRequests);
    EXPECT_TRUE(Messages(324).empty());

    // A consumable and a premium item go to the in-game control's use step (324 to -7) with the item.
    m_Window->SelectList(Inven::LIST_CONSUMABLES);
    m_Window->OnLButtonDblClk(&first);
    m_Window->SelectList(Inven::LIST_PREMIUM);
    m_Window->OnLButtonDblClk(&second);
    Item(105, ROBE)->bLock = 1;
    m_Window->OnLButtonDblClk(&first);
    const std::vector<RaMsgCall> uses = Messages(324);
    ASSERT_EQ(2u, uses.size());
    EXPECT_EQ('S', uses[0].how);
    EXPECT_EQ(-7, uses[0].sender);
    EXPECT_EQ(-7, uses[0].receiver);
    // The message carries the address of the inventory's own record. This is also why the crystal
    // tab stays silent on a double click: its items are copies, whose addresses would mean nothing
    // to the receiver.
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(Item(3, POTION)), uses[0].value1);
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(Item(105, TICKET)), uses[1].value1);

    // The crystal tab holds copies: nothing.
    m_Window->SelectTab(1);
    m_Window->OnLButtonDblClk(&first);
    EXPECT_EQ(2u, Messages(324).size());
    EXPECT_EQ(2u, g_UseRequests.size());
}

TEST_F(RaCGameInvenFrameTest, TooltipsGoToTheStatusOrTheItemTooltipAtTheirPlaces)
{
    m_UI.m_Calls.Answer("RaCGlintItemShopMgr::CanUseOtherWindows", 1);
    m_Inventory.EquipItem(1, 0x55, 0);
    // Together with being equipped this makes the tooltip show the remaining time, 0x55 * 10 =
    // 850.
    Item(105, ROBE)->bUse = 1;
    struct Case
    {
        const char *name;
        MIBase2D *control;
        int list;
        int kind;
        // Where the tooltip is expected; an x of 0 means that none is to be shown.
        POINT position;
        std::vector<std::string> calls;
    } cases[] = {
        {"layout 1",
         m_Icons25[0],
         2,
         1,
         {575, 130},
         {"RaCItemDescData::GetItemDescKind(ptr)", "RaCItemDescData::SetItemDescData(ptr, 1, 14, 16)",
          "RaCGameItemCommonStatusDescFrame::ShowStatus(RaCGameItemCommonStatusDescFrame, 1, 575, 130)"}},
        {"layout 4",
         m_Icons25[0],
         2,
         4,
         {575, 173},
         {"RaCItemDescData::GetItemDescKind(ptr)", "RaCItemDescData::SetItemDescData(ptr, 4, 14, 16)",
          "RaCGameItemCommonStatusDescFrame::ShowStatus(RaCGameItemCommonStatusDescFrame, 4, 575, 173)"}},
        {"layout 7",
         m_Icons25[0],
         2,
         7,
         {575, 85},
         {"RaCItemDescData::GetItemDescKind(ptr)", "RaCItemDescData::SetItemDescData(ptr, 7, 14, 16)",
          "RaCGameItemCommonStatusDescFrame::ShowStatus(RaCGameItemCommonStatusDescFrame, 7, 575, 85)"}},
        {"layout 9 shown as 10",
         m_Icons25[0],
         2,
         9,
         {575, 130},
         {"RaCItemDescData::GetItemDescKind(ptr)", "RaCItemDescData::SetItemDescData(ptr, 9, 14, 16)",
          "RaCGameItemCommonStatusDescFrame::ShowStatus(RaCGameItemCommonStatusDescFrame, 10, 575, 130)"}},
        {"layout 6",
         m_Icons25[0],
         2,
         6,
         {575, 123},
         {"RaCItemDescData::GetItemDescKind(ptr)", "RaCItemDescData::SetItemDescData(ptr, 6, 14, 16)",
          "RaCGameItemCommonStatusDescFrame::ShowStatus(RaCGameItemCommonStatusDescFrame, 6, 575, 123)"}},
        {"a list icon's item tooltip",
         m_Icons25[1],
         3,
         12,
         {566, 340},
         {"RaCItemDescData::GetItemDescKind(ptr)",
          "RaCGameItemDescFrame::ShowItemDesc(RaCGameItemDescFrame, ptr, 0, 0)"}},
        {"a worn premium item with its time",
         m_Equip[8],
         2,
         12,
         {566, 84},
         {"RaCItemDescData::GetItemDescKind(ptr)",
          "RaCGameItemDescFrame::ShowItemDesc(RaCGameItemDescFrame, ptr, 1, 850)"}},
        {"no layout", m_Icons25[0], 2, 0, {0, 0}, {"RaCItemDescData::GetItemDescKind(ptr)"}},
        {"an empty icon", m_Icons25[20], 2, 1, {0, 0}, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Window->SelectList(c.list);
        // Decides the path: 1, 4, 6, 7 and 9 lead to the status window, with 9 shown there as 10,
        // 12 leads to the item tooltip, and 0 to no tooltip although the item was asked for its
        // kind.
        m_UI.m_Calls.Answer("RaCItemDescData::GetItemDescKind", c.kind);
        m_UI.Take();
        // Made anew for each case, so that bShow can only be true when this call set it.
        RaSToolTipRequest request;
        m_Window->PrepareToolTip(c.control, &request);
        EXPECT_EQ(c.calls, Calls(m_UI.Take()));
        EXPECT_EQ(c.position.x != 0, request.bShow);
        if (request.bShow)
        {
            EXPECT_EQ(255, request.nPlacement);
            EXPECT_EQ(c.position.x, request.ptOffset.x);
            EXPECT_EQ(c.position.y, request.ptOffset.y);
        }
    }
    // Nothing while the premium shop keeps other windows out.
    m_UI.m_Calls.Answer("RaCGlintItemShopMgr::CanUseOtherWindows", 0);
    RaSToolTipRequest request;
    m_Window->PrepareToolTip(m_Icons25[0], &request);
    EXPECT_FALSE(request.bShow);
}

TEST_F(RaCGameInvenFrameTest, TheCloseButtonClosesTheMenuEntryUnlessATradeWindowIsShown)
{
    m_UI.m_Calls.Answer("RaCGlintItemShopMgr::CanUseOtherWindows", 1);
    for (const char *keeper : {"RaCGameNPCItemSellFrame", "RaCGameLockerFrame", "RaCGlintItemShopMainFrame",
                               "RaCGameDanceItemFrame", "RaCEpisodeClearResult"})
    {
        SCOPED_TRACE(keeper);
        Show(keeper);
        m_Window->BringToFront();
        // The first four windows switch the button off. The episode result leaves it enabled, yet
        // the click below still does nothing.
        EXPECT_EQ(std::string(keeper) == "RaCEpisodeClearResult", m_Close->IsEnabled());
        m_UI.Take();
        // The click is passed straight to the window, past the button's own enabled state, so the
        // window's check of the shown frames is tested as well.
        m_Window->OnNotify(m_Close, 0x10000);
        EXPECT_TRUE(Calls(m_UI.Take()).empty());
        Show(keeper, false);
    }
    m_Window->BringToFront();
    EXPECT_TRUE(m_Close->IsEnabled());
    // Drops the messages of the refreshes before, so that the one message 87 counted below comes
    // from the click. Its parameter 0 tells the avatar that the window closes.
    m_Engine.m_Messages.clear();
    m_Window->OnNotify(m_Close, 0x10000);
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(3)", "RaCGameMainMenuFrame::SelectMenu(0, 1)"}),
              Calls(m_UI.Take()));
    ASSERT_EQ(1u, Messages(87).size());
    EXPECT_EQ(m_Avatar, Messages(87)[0].receiver);
    EXPECT_EQ(0, Messages(87)[0].param);
}

TEST_F(RaCGameInvenFrameTest, ShowingTellsTheAvatarAndHidingClosesThePopup)
{
    m_Popup->MFrame::Show(true);
    m_Pad->MFrame::Show(true);
    // The window is the popup's listener here, as it is after a stack was dropped on the trash
    // can, so hiding the window has to take the popup and its pad along.
    m_Popup->Open(m_Window, 0, "x", 3, 3);
    m_Window->Show(false);
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Popup)->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Pad)->IsVisible());
    // Selected while the window is hidden; the tab must survive until the window is shown again.
    m_Window->SelectTab(1);
    m_Window->Show(true);
    EXPECT_EQ(1, m_Window->GetCurTab()) << "the tab shown again";
    const std::vector<RaMsgCall> shown = Messages(87);
    // One message for hiding, with parameter 0, and one for showing, with 1. SetUp's own showing
    // is not among them.
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(0, shown[0].param);
    EXPECT_EQ(1, shown[1].param);
    EXPECT_EQ(m_Avatar, shown[1].receiver);
    EXPECT_EQ(-7, shown[1].sender);
}

} // namespace
