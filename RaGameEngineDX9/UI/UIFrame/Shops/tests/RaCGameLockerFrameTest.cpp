// The locker window and its select dialog on a page of the tests with the real stack-count popup:
// the locker in UI object slot 2 and the inventory in slot 1, requests as bytes through the
// recording server object (-8), the NPC line read from its state, the server clock set by the test
// with TZ at UTC, the item-use status driven by the test.
#include "RaCGameLockerFrame.h"

#include "RaCGameCoItemCountFrame.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCItemDB.h"
#include "RaCItemDescData.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCItemLocker.h"
#include "RaCItemUseStatus.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCRenderStatic.h"
#include "RaCServerTime.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MRadioButton.h"
#include "Platform/Base/WinBaseTesting.h"
#include "SbTableWriter.h"
#include "TestSupport/RecordingServerEngine.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Locker = RaCGameLockerFrame;
using Select = RaCGameLockerSelectFrame;
using Bytes = std::vector<uint8_t>;

// Item types used as row ids in LoadTables. The kind of an item is a separate number: the tests
// use 2 for the sword, 3 for the potions and 5 for the gem.
enum : int32_t
{
    POTION = 200,
    GEM = 500,
    SWORD = 100,
};

// The 25 ids are not consecutive because they count in hex digits read as decimal. 22615 is 0x5857
// and 22617 is 0x5859; the next slot is 0x5860, which is 22624. Read as 5857 to 5881 they run
// without a gap.
const int32_t SLOT_IDS[25] = {22615, 22616, 22617, 22624, 22625, 22626, 22627, 22628, 22629, 22630, 22631, 22632, 22633,
                              22640, 22641, 22642, 22643, 22644, 22645, 22646, 22647, 22648, 22649, 22656, 22657};

// Builds a loose record that belongs to no list, as a drag or a caller would hand it over. Stacks
// are told apart by count and belongings by serial number, so a test sets the one it needs.
RaITEMINFO Item(int kind, int type, int64_t count = 1, uint64_t serial = 0)
{
    RaITEMINFO item;
    item.itemCate = kind;
    item.itemType = type;
    item.count = count;
    item.itemSN = serial;
    return item;
}

// Appends the value with its lowest byte first, so 4 in four bytes becomes 4, 0, 0, 0. Bytes past
// the eighth are written as 0 without a shift, because shifting a 64-bit value by 64 or more is
// undefined; the 20 zero bytes of the stones rely on this.
void Put(Bytes &bytes, uint64_t value, int size)
{
    for (int k = 0; k < size; ++k)
        bytes.push_back(k < 8 ? static_cast<uint8_t>(value >> (8 * k)) : 0);
}

// The move notice: the locker, the direction, then the item's reference with its five stones.
Bytes MoveBody(int locker, int direction, int kind, int type, uint64_t value)
{
    // The fields add up to 40 bytes: 4 + 4 + 4 + 8 + 20. Comparing whole bodies therefore also
    // checks the padding and the empty stones.
    Bytes bytes;
    Put(bytes, static_cast<uint32_t>(locker), 4);
    Put(bytes, static_cast<uint32_t>(direction), 4); // the byte and its padding
    Put(bytes, RaPackItemRef(static_cast<uint32_t>(kind), static_cast<uint32_t>(type)), 4);
    // Holds the serial number for a belonging and the number to move for a stack, as the calls in
    // the tests show.
    Put(bytes, value, 8);
    Put(bytes, 0, 20);
    return bytes;
}

// A locker entry expiring that many seconds after the server's time (TZ is UTC).
SBMSG::LOCKER_INFO Entry(int32_t id, int64_t unixSeconds)
{
    // unixSeconds is an absolute time in seconds since 1970, so callers add their distance to
    // m_Now. The entry holds 100 ns ticks since 1601: 11644473600 seconds lie between the two
    // starting points, and each second has 10000000 ticks.
    SBMSG::LOCKER_INFO entry = {};
    entry.lockerID = id;
    const uint64_t ticks = static_cast<uint64_t>(unixSeconds + 11644473600ll) * 10000000ull;
    std::memcpy(entry.expireTime, &ticks, sizeof ticks);
    return entry;
}

// The item tables the locker and the inventory check their entries against.
void LoadTables()
{
    // Starts from a fresh item database, since it is a global shared by all tests. The rows must
    // be loaded before anything is appended to the locker or the inventory, because an item type
    // without a row is not taken in.
    g_RaCItemDB.Reload();
    SbTableWriter belongings, consumables, enchants;
    belongings.AddInt(SWORD).AddCharString("be").AddWordString(u"Sword").AddWordString(u"desc");
    belongings.AddInt(0).AddInt(0);
    for (int k = 0; k < 11; ++k) // part mask 1, then the other columns
        belongings.AddInt(k == 0 ? 1 : 0);
    belongings.EndRow();
    // Two consumable rows, so a test can tell two potion stacks apart by their type.
    for (int id : {int{POTION}, int{POTION} + 1})
    {
        consumables.AddInt(id).AddCharString("co").AddWordString(u"Potion").AddWordString(u"desc").AddWordString(u"");
        consumables.AddInt(0).AddInt(0).AddInt(0).AddInt(0).EndRow();
    }
    enchants.AddInt(GEM).AddCharString("en").AddWordString(u"Gem").AddWordString(u"desc");
    enchants.AddWordString(u"").AddInt(1).AddInt(9).AddInt(9).EndRow();
    for (auto [table, rows] : {std::pair{int{RaCItemDB::TABLE_BELONGINGS}, &belongings},
                               std::pair{int{RaCItemDB::TABLE_CONSUMABLES}, &consumables},
                               std::pair{int{RaCItemDB::TABLE_ENCHANT_ITEMS}, &enchants}})
    {
        // The text is kept in a named string, so the pointer passed to ReadPlainData stays valid
        // for the whole call.
        const std::string plain = rows->GetPlain();
        DecryptManager bytes;
        // A failed ASSERT leaves LoadTables and not the test that called it. The macro also needs
        // a function returning void, so this helper cannot return a result.
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
    }
}

// The windows with their stored tooltip texts readable.
template <class Window> class Readable : public Window
{
  public:
    // Looks up the text stored for a control. A control without an entry gives "(none)", which
    // sets it apart from one whose stored text is empty.
    std::string ToolTipText(MIBase2D *control) const
    {
        // The base class is a template parameter, so its member is found only through this->.
        const auto found = this->m_ToolTipTexts.find(control);
        return found == this->m_ToolTipTexts.end() ? "(none)" : found->second;
    }
};

// Builds the locker, the select dialog and the two count windows under one root, with real item
// containers behind them. A test calls the mouse or notify handlers, then reads the requests, the
// NPC line and the pending item.
class RaLockerFrameTest : public ::testing::Test
{
  protected:
    // The time zone comes first because the clock is set from a calendar time, then the item
    // tables, then the windows. The containers go into their slots last, and Clear drops whatever
    // the set-up recorded.
    void SetUp() override
    {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. The
        // flag remembers whether TZ was set at all, since an empty value and an unset one are
        // restored differently.
        const char *tz = std::getenv("TZ");
        m_OldTZ = tz ? tz : "";
        m_HadTZ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        // A fixed server time makes the remaining times repeatable. m_Now is read back from the
        // clock, so the entries are measured against the value the windows use.
        SYSTEMTIME now = {};
        now.wYear = 2026;
        now.wMonth = 6;
        now.wDay = 1;
        now.wHour = 12;
        m_Clock.SetServerTime(now);
        m_Now = static_cast<int64_t>(m_Clock.GetServerTime());

        LoadTables();
        // The premium shop allows the other windows unless a test says otherwise.
        m_UI.m_Calls.Answer("RaCGlintItemShopMgr::CanUseOtherWindows", 1);
        // There are two recording engines here, one in the harness and one of the fixture. Both
        // get the counting icon database, whichever of them a control asks.
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        m_Engine.SetIIconTexDB(&m_Icons);
        RaCFrameRoot *root = m_UI.m_Page.GetRoot();
        MIBase2D *rootNode = static_cast<MIBase2D *>(root);
        m_Popup = RaTestAddChild(rootNode, new RaCGameCoItemCountFrame, 0, 200, 110);
        m_Pad = RaTestAddChild(rootNode, new RaCGameCoitemCountPopupFrame, 0, 120, 150);
        m_Locker = RaTestAddChild(rootNode, new Readable<Locker>, 0, 300, 350, 40, 40);
        MIBase2D *locker = m_Locker;
        for (int i = 0; i < Locker::TABS; ++i)
            m_Tabs[i] = RaTestAddChild(locker, new MRadioButton, Locker::ID_FIRST_TAB + i, 40, 20, 10 + 45 * i, 20);
        // Five rows of five slots, 40 wide with a pitch of 42, starting at (60, 110) in the
        // window. Slot 7 is in column 2 of row 1 and so lies at (60 + 84, 110 + 42) = (144, 152).
        // The points in the mouse test rely on this grid.
        for (int i = 0; i < 25; ++i)
            m_Slots[i] =
                RaTestAddChild(locker, new RaCRenderStatic, SLOT_IDS[i], 40, 40, 60 + 42 * (i % 5), 110 + 42 * (i / 5));
        RaTestAddChild(locker, new MButton, Locker::ID_CLOSE, 20, 20, 270, 4);
        m_Select = RaTestAddChild(rootNode, new Readable<Select>, 0, 200, 100, 5, 5);
        MIBase2D *select = m_Select;
        // The index equals the locker id, so m_Choices[0] stays null: the dialog has no choice for
        // locker 0.
        for (int id = 1; id <= 5; ++id)
            m_Choices[id] = RaTestAddChild(select, new MRadioButton, Select::ID_FIRST_LOCKER + id, 30, 20, 35 * id, 20);
        RaTestAddChild(select, new MButton, Select::ID_CONFIRM, 40, 20, 20, 60);
        RaTestAddChild(select, new MButton, Select::ID_CANCEL, 40, 20, 100, 60);

        // The frames are initialised after all their children have been added, so InitFrame can
        // find each control by its id.
        root->SetControl(m_UI.m_Page.GetControl());
        for (RaCFrameCommon *frame : {static_cast<RaCFrameCommon *>(m_Popup), static_cast<RaCFrameCommon *>(m_Pad),
                                      static_cast<RaCFrameCommon *>(m_Locker), static_cast<RaCFrameCommon *>(m_Select)})
            frame->InitFrame();
        // Starts hidden, so a visible popup in a test means that the move opened it.
        m_Popup->Show(false);
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        m_Manager.SetUIObjectSlot(2, 5, &m_Locker_);
        Clear();
    }
    void TearDown() override
    {
        // Puts the process back as it was: the time zone, the item tables and the icon databases,
        // which would otherwise point to a member of this fixture after its end.
        if (m_HadTZ)
            setenv("TZ", m_OldTZ.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        g_RaCItemDB.Reload();
        m_UI.m_Engine.SetIIconTexDB(nullptr);
        m_Engine.SetIIconTexDB(nullptr);
    }

    // Setting the situation to zeros makes Said return -1 until the window says something new. The
    // item use is ended too, as a running one would block the next move.
    void Clear()
    {
        m_UI.Take();
        m_Engine.m_Messages.clear();
        m_Server.m_Requests.clear();
        m_State.SetSituation(0, 0, 0);
        m_Use.m_bUsing = 0;
    }
    // Takes the requests out of the log and ends the item use. A test that wants to see the
    // blocking itself must look at m_Server.m_Requests directly.
    std::vector<RecordedRequest> Sent()
    {
        std::vector<RecordedRequest> sent = m_Server.m_Requests;
        m_Server.m_Requests.clear();
        // Every request marks an item use for 0.2 s; the next step of a test starts free.
        m_Use.m_bUsing = 0;
        return sent;
    }
    // Gives the situation number if the line belongs to NPC 4 on page 6300, and -1 otherwise, so a
    // line said elsewhere does not count.
    int32_t Said() const
    {
        return m_State.GetNpc() == 4 && m_State.GetPage() == 6300 ? m_State.GetSituation() : -1;
    }
    bool PopupShown()
    {
        return m_Popup->IsVisible();
    }
    // Three belongings, two consumables, the money; the basic locker open.
    void FillLocker()
    {
        // The zeros stand for five empty stone slots. The serial numbers come out as 11, 12 and
        // 13, which lets a test tell the three equal swords apart.
        const int slots[5] = {};
        for (int k = 1; k <= 3; ++k)
            m_Locker_.AppendBelonging(SWORD, 10 + k, 0, slots);
        m_Locker_.AppendConsumable(POTION, 500);
        m_Locker_.AppendConsumable(POTION + 1, 7);
        m_Locker_.AppendMoney(900);
        // The window is told to refresh after the container was filled behind its back; the slot
        // icons checked in the tests come from this call.
        m_Locker->Refresh();
    }
    // Passes the notice straight to the locker window, without going through the mouse or the
    // page.
    void Click(MIBase2D *control)
    {
        m_Locker->OnNotify(control, 0x10000);
    }

    SbUIProcessHarness m_UI;
    RecordingServerEngine m_Engine;
    // Takes its server pointer from m_Engine, which therefore has to be declared above it.
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Manager;
    RaCItemDragMgr m_Drag;
    RaCItemUseStatus m_Use;
    RaCountingIconDB m_Icons;
    RaCNPCTradeMsgState m_State;
    RaCServerTime m_Clock;
    RaCItemInventory m_Inventory;
    // This is the container with the items, while m_Locker without the last underscore is the
    // window that shows them.
    RaCItemLocker m_Locker_;
    SbNamedTexts m_Texts{{2729, 1}, {2742, 1}};
    int64_t m_Now = 0;
    std::string m_OldTZ;
    bool m_HadTZ = false;

    RaCGameCoItemCountFrame *m_Popup = nullptr;
    RaCGameCoitemCountPopupFrame *m_Pad = nullptr;
    Readable<Locker> *m_Locker = nullptr;
    MRadioButton *m_Tabs[Locker::TABS] = {};
    RaCRenderStatic *m_Slots[25] = {};
    Readable<Select> *m_Select = nullptr;
    MRadioButton *m_Choices[6] = {};
};

TEST_F(RaLockerFrameTest, SlotIdsReadTheirHexDigitsAsDecimal)
{
    // The refused ids show the three ways out: 22618 is 0x585A and has a digit that is no decimal
    // one, 22614 is 0x5856, just below the first slot, and 22658 is 0x5882, just above the last.
    const std::pair<int32_t, int32_t> cases[] = {{22615, 0},  {22617, 2},  {22618, -1}, {22624, 3},  {22633, 12},
                                                 {22640, 13}, {22656, 23}, {22657, 24}, {22614, -1}, {22658, -1}};
    for (auto [id, slot] : cases)
        EXPECT_EQ(slot, Locker::SlotOf(id)) << id;
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(i, Locker::SlotOf(SLOT_IDS[i]));
}

TEST_F(RaLockerFrameTest, SlotsShowBelongingsThenStacksThenTheMoney)
{
    // Six entries fill slots 0 to 5: three belongings, two stacks and the money. Slot 6 is the
    // first empty one and gives null, as does an id that is no slot.
    FillLocker();
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(nullptr, m_Locker->GetSlotItem(SLOT_IDS[i]));
        EXPECT_EQ(2, m_Locker->GetSlotItem(SLOT_IDS[i])->itemCate);
    }
    EXPECT_EQ(POTION, m_Locker->GetSlotItem(SLOT_IDS[3])->itemType);
    EXPECT_EQ(POTION + 1, m_Locker->GetSlotItem(SLOT_IDS[4])->itemType);
    ASSERT_NE(nullptr, m_Locker->GetSlotItem(SLOT_IDS[5]));
    EXPECT_EQ(1, m_Locker->GetSlotItem(SLOT_IDS[5])->itemCate);
    EXPECT_EQ(nullptr, m_Locker->GetSlotItem(SLOT_IDS[6]));
    EXPECT_EQ(nullptr, m_Locker->GetSlotItem(22618));
    // The icon of a stack carries its count, and the money counts as held in its slot like an
    // item.
    EXPECT_EQ(500, m_Slots[3]->m_IconHolder.m_nCount);
    EXPECT_EQ(1, m_Slots[5]->m_IconHolder.m_bHeld);
    EXPECT_EQ(0, m_Slots[6]->m_IconHolder.m_bHeld);
}

TEST_F(RaLockerFrameTest, StacksAskTheirCountWithinTheTargetsRoom)
{
    struct Case
    {
        const char *what;
        int64_t inLocker; // potions already in the locker, 0 for none
        int64_t moved;
        bool popup;
        int64_t maximum;
        int32_t said;
    } cases[] = {
        {"700 onto 500", 500, 700, true, 499, 1001},
        {"onto 999", 999, 5, false, 0, 1103},
        {"1200 onto none", 0, 1200, true, 999, 1001},
        {"onto 998", 998, 40, true, 1, 1001},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty locker, or the stack of the case before would use up the
        // room.
        m_Locker_.Finish();
        if (c.inLocker)
            m_Locker_.AppendConsumable(POTION, static_cast<int>(c.inLocker));
        m_Popup->Show(false);
        Clear();
        const RaITEMINFO potion = Item(3, POTION, c.moved);
        m_Locker->MoveItem(&potion, Locker::DIRECTION_TO_LOCKER, 100, 100);
        EXPECT_EQ(c.popup, PopupShown());
        EXPECT_EQ(c.said, Said());
        if (c.popup)
        {
            EXPECT_EQ(c.maximum, m_Popup->GetMaximum());
            // The popup opens with the highest count already typed in, so confirming without an
            // entry moves as much as fits.
            EXPECT_EQ(std::to_string(c.maximum), m_Popup->GetCountText());
            ASSERT_NE(nullptr, m_Locker->GetPending());
        }
        // Opening the popup sends nothing; the request waits for OnCountEntered.
        EXPECT_TRUE(Sent().empty());
    }
    // Out of the locker, into an inventory holding 999.
    m_Inventory.AppendEnchantItem(GEM, 999);
    Clear();
    const RaITEMINFO gem = Item(5, GEM, 3);
    m_Popup->Show(false);
    m_Locker->MoveItem(&gem, Locker::DIRECTION_TO_INVENTORY, 0, 0);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(1104, Said());
}

TEST_F(RaLockerFrameTest, TheCountSendsTheLiveRecordOrNothing)
{
    m_Inventory.AppendConsumable(POTION, 700);
    // A loose copy, not the inventory's record. The window has to look the stack up again when the
    // count arrives, and the steps below change the containers in between.
    const RaITEMINFO potion = Item(3, POTION, 700);
    // A count of 0 sends nothing and ends the move.
    m_Locker->MoveItem(&potion, Locker::DIRECTION_TO_LOCKER, 0, 0);
    m_Locker->OnCountEntered(0, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(nullptr, m_Locker->GetPending());
    EXPECT_EQ(-1, m_Locker->GetPendingDirection());
    // A count sends the locker's id, the direction and that many.
    m_Locker_.SetID(3);
    m_Locker->MoveItem(&potion, Locker::DIRECTION_TO_LOCKER, 0, 0);
    m_Locker->OnCountEntered(0, 250);
    std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(41007, sent[0].id);
    EXPECT_EQ(MoveBody(3, 2, 3, POTION, 250), sent[0].body);
    EXPECT_EQ(nullptr, m_Locker->GetPending());

    // The locker refilled while the popup was open: its stack went, nothing is sent.
    m_Locker_.AppendConsumable(GEM, 40);
    {
        const RaITEMINFO *live = m_Locker_.FindItem2(3, GEM);
        ASSERT_EQ(nullptr, live) << "gems are enchant items, kind 5";
    }
    m_Locker_.Finish();
    m_Locker_.AppendEnchantItem(GEM, 40);
    // Copied now because Finish is about to empty the list this record lives in.
    const RaITEMINFO gemCopy = *m_Locker_.FindItem2(5, GEM);
    // Here the window gets the live record itself, and the list is emptied while the question is
    // open. The count must then be matched by kind and type, and with no gem in the list nothing
    // goes out.
    m_Locker->MoveItem(m_Locker_.FindItem2(5, GEM), Locker::DIRECTION_TO_INVENTORY, 0, 0);
    m_Locker_.Finish(); // the server's refill empties the lists
    m_Locker_.AppendConsumable(POTION + 1, 3);
    m_Locker->OnCountEntered(0, 40);
    EXPECT_TRUE(Sent().empty());
    // Back again, and fewer than asked: only what is there goes.
    m_Locker_.AppendEnchantItem(GEM, 10);
    // The copy still says 40, but the locker now holds 10, so 10 is sent.
    m_Locker->MoveItem(&gemCopy, Locker::DIRECTION_TO_INVENTORY, 0, 0);
    m_Locker->OnCountEntered(0, 40);
    sent = Sent();
    ASSERT_EQ(1u, sent.size());
    // The locker id is 0 here although it was set to 3 further up: Finish resets it together with
    // the lists.
    EXPECT_EQ(MoveBody(0, 1, 5, GEM, 10), sent[0].body);
    // The inventory's stack gone before the count.
    m_Locker->MoveItem(&potion, Locker::DIRECTION_TO_LOCKER, 0, 0);
    // Removes the whole stack of 700, so the lookup in the inventory fails in the same way as the
    // one in the locker did.
    m_Inventory.DropConsumable(POTION, 700);
    m_Locker->OnCountEntered(0, 5);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RaLockerFrameTest, BelongingsGoAtOnceAndOtherKindsStay)
{
    // Every byte of the serial number is different, so a wrong byte order or a number cut to 32
    // bits would show in the body.
    const RaITEMINFO sword = Item(2, SWORD, 1, 0x0102030405060708ull);
    m_Locker->MoveItem(&sword, Locker::DIRECTION_TO_LOCKER, 0, 0);
    std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(MoveBody(0, 2, 2, SWORD, 0x0102030405060708ull), sent[0].body);
    EXPECT_EQ(1001, Said());
    EXPECT_FALSE(PopupShown());
    // Two moves within 0.2 s: the second is dropped.
    m_Locker->MoveItem(&sword, Locker::DIRECTION_TO_LOCKER, 0, 0);
    m_Locker->MoveItem(&sword, Locker::DIRECTION_TO_LOCKER, 0, 0);
    // Reads the log directly, because Sent would end the item use that blocks the second move.
    EXPECT_EQ(1u, m_Server.m_Requests.size());
    Clear();
    for (int kind : {1, 4, 105})
    {
        const RaITEMINFO other = Item(kind, 7, 5, 9);
        m_Locker->MoveItem(&other, Locker::DIRECTION_TO_INVENTORY, 0, 0);
        EXPECT_EQ(1201, Said()) << kind;
        EXPECT_TRUE(Sent().empty()) << kind;
        EXPECT_FALSE(PopupShown());
    }
}

TEST_F(RaLockerFrameTest, TheMouseDragsDropsAndRightClicks)
{
    FillLocker();
    // A drag out of slot 0 (frame-relative point inside it).
    POINT atSlot0 = {65, 115};
    // The point (65, 115) is relative to the window and lies inside slot 0, which covers x from 60
    // and y from 110.
    EXPECT_TRUE(m_Locker->OnLButtonDown(&atSlot0));
    ASSERT_NE(nullptr, m_Drag.GetDragItem());
    EXPECT_EQ(IDM_STATE_LOCKER, m_Drag.GetState());
    EXPECT_EQ(2, m_Drag.GetDragItem()->itemCate);
    // Ends the first drag, so the null checks below show that no new one was started.
    m_Drag.SetDragItem(nullptr);
    // A held item stays.
    m_Locker->GetSlotItem(SLOT_IDS[0])->bLock = 1;
    m_Locker->OnLButtonDown(&atSlot0);
    EXPECT_EQ(nullptr, m_Drag.GetDragItem());
    // So does any while an item use runs.
    m_Use.m_bUsing = 1;
    POINT atSlot1 = {107, 115};
    m_Locker->OnLButtonDown(&atSlot1);
    EXPECT_EQ(nullptr, m_Drag.GetDragItem());
    Clear();

    // An inventory drag dropped on the slot area's edges and beside it.
    const RaITEMINFO sword = Item(2, SWORD, 1, 44);
    // The area takes drops from x 57 to 272 and from y 109 to 325, edges included. Each refused
    // point is one step outside one edge. The last case is well inside but comes from the locker
    // itself, so there is nothing to move.
    struct Drop
    {
        POINT at;
        IDM_STATE state;
        bool sent;
    } drops[] = {
        {{57, 109}, IDM_STATE_INVENTORY, true},   {{272, 325}, IDM_STATE_INVENTORY, true},
        {{56, 200}, IDM_STATE_INVENTORY, false},  {{100, 326}, IDM_STATE_INVENTORY, false},
        {{273, 200}, IDM_STATE_INVENTORY, false}, {{100, 108}, IDM_STATE_INVENTORY, false},
        {{100, 200}, IDM_STATE_LOCKER, false},
    };
    for (const Drop &d : drops)
    {
        m_Drag.SetDragItem(&sword);
        m_Drag.SetState(d.state);
        m_Locker->OnLButtonUp(&d.at);
        EXPECT_EQ(nullptr, m_Drag.GetDragItem()) << "always cleared";
        const std::vector<RecordedRequest> sent = Sent();
        ASSERT_EQ(d.sent ? 1u : 0u, sent.size()) << d.at.x << ", " << d.at.y;
        if (d.sent)
        {
            EXPECT_EQ(MoveBody(0, 2, 2, SWORD, 44), sent[0].body);
        }
    }
    // A right click moves the slot's belonging to the inventory.
    POINT atSlot2 = {149, 115};
    // Slot 2 shows the third sword, so its serial number 13 must be in the body, with direction 1
    // for the way to the inventory.
    m_Locker->OnRButtonUp(&atSlot2);
    const std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(MoveBody(0, 1, 2, SWORD, 13), sent[0].body);
}

TEST_F(RaLockerFrameTest, TabsFollowTheOwnedLockersAndTheOpenOne)
{
    m_Locker_.SetID(2);
    // Tab 0 is enabled without an entry, and 2, 4 and 5 through theirs; 9 and -1 have no tab and
    // are passed over. Locker 5 expired two hours ago and its tab still stays enabled.
    m_Locker->SetLockerList({Entry(2, m_Now + 25 * 3600), Entry(4, m_Now + 24 * 3600), Entry(9, m_Now),
                             Entry(-1, m_Now), Entry(5, m_Now - 7200)});
    const bool enabled[6] = {true, false, true, false, true, true};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(enabled[i], m_Tabs[i]->IsEnabled()) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(i == 2, m_Tabs[i]->GetCheck()) << i;
    // Above 24 hours the text counts whole days, so 25 hours read as 1 day. Exactly 24 hours are
    // still given in hours, with the other text.
    EXPECT_EQ("T2729/1:1", RaLockerRemainText(Entry(2, m_Now + 25 * 3600)));
    EXPECT_EQ("T2742/1:24", RaLockerRemainText(Entry(4, m_Now + 24 * 3600)));
    EXPECT_EQ("T2742/1:0", RaLockerRemainText(Entry(5, m_Now - 7200))) << "a past expiry";
    // The seconds stop at 2147483647, the highest 32-bit signed value; divided by 86400 that gives
    // 24855 whole days.
    EXPECT_EQ("T2729/1:24855", RaLockerRemainText(Entry(5, m_Now + 4'000'000'000ll))) << "saturated";
    // The tabs' tooltips.
    EXPECT_EQ("T2729/1:1", m_Locker->ToolTipText(m_Tabs[2]));
    EXPECT_EQ("T2742/1:24", m_Locker->ToolTipText(m_Tabs[4]));

    // The open locker's tab says the line and asks nothing; another asks for its locker.
    Clear();
    Click(m_Tabs[2]);
    EXPECT_EQ(1001, Said());
    EXPECT_TRUE(Sent().empty());
    Clear();
    Click(m_Tabs[4]);
    EXPECT_EQ(1001, Said());
    const std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(41003, sent[0].id);
    // The body is the id of the locker asked for, which for these tabs is the same as the tab's
    // index.
    EXPECT_EQ((Bytes{4, 0, 0, 0}), sent[0].body);
    EXPECT_TRUE((std::vector<std::string>{"PlayUISound(2)"}) == m_UI.Take());
}

TEST_F(RaLockerFrameTest, TooltipsAndTheClose)
{
    RaCItemDescData data;
    MIBase2D *rootNode = m_UI.m_Page.GetRoot();
    // The two description windows are made in this test alone, since the others ask for no item
    // tooltip.
    auto *status = RaTestAddChild(rootNode, new RaCGameItemCommonStatusDescFrame, 0, 240, 132);
    auto *desc = RaTestAddChild(rootNode, new RaCGameItemDescFrame, 0, 240, 132);
    status->InitFrame();
    desc->InitFrame();
    FillLocker();
    RaSToolTipRequest request;
    m_Locker->PrepareToolTip(m_Slots[7], &request);
    EXPECT_FALSE(request.bShow) << "an empty slot";
    // A value the window would not write, so the 15 checked below must come from PrepareToolTip.
    data.m_nSide = -1;
    m_Locker->PrepareToolTip(m_Slots[0], &request);
    EXPECT_TRUE(request.bShow);
    EXPECT_EQ(static_cast<RaCCustomToolTip *>(status), request.pToolTip);
    EXPECT_EQ(static_cast<MIBase2D *>(m_Locker), request.pAnchor);
    EXPECT_EQ(255, request.nPlacement);
    EXPECT_EQ(366, request.ptOffset.x);
    EXPECT_EQ(78, request.ptOffset.y);
    EXPECT_EQ(0, request.nDelayMs);
    EXPECT_EQ(15, data.m_nSide);
    // None while the premium shop forbids other windows.
    m_UI.m_Calls.Answer("RaCGlintItemShopMgr::CanUseOtherWindows", 0);
    // A fresh request, because the first one already has bShow set and would hide a refusal.
    RaSToolTipRequest refused;
    m_Locker->PrepareToolTip(m_Slots[0], &refused);
    EXPECT_FALSE(refused.bShow);

    // Hiding releases a held tooltip.
    RaCToolTipMgr *tips = GetToolTipMgr();
    // Sets the state by hand that hiding the window has to undo; otherwise tooltips would stay off
    // for the other windows.
    tips->ToolTipSetDisabled(true);
    m_Locker->Show(false);
    EXPECT_FALSE(tips->IsDisabled());

    // The close: sound 3, hidden, the leave notice; a popup left open no longer reaches the window.
    m_Locker->Show(true);
    const RaITEMINFO potion = Item(3, POTION, 50);
    m_Inventory.AppendConsumable(POTION, 50);
    // Leaves the count popup open with a pending item. Close has to drop that item, so a count
    // entered later finds no move to finish.
    m_Locker->MoveItem(&potion, Locker::DIRECTION_TO_LOCKER, 0, 0);
    Clear();
    m_Locker->Close();
    EXPECT_FALSE(m_Locker->IsVisible());
    std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(41002, sent[0].id);
    EXPECT_EQ(nullptr, m_Locker->GetPending());
    const std::vector<std::string> lines = m_UI.Take();
    // Searches for the sound instead of comparing the whole list, so other rows recorded during
    // the close do not matter.
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "PlayUISound(3)"));
}

TEST_F(RaLockerFrameTest, TheSelectDialogSendsTheChosenLocker)
{
    unsigned long width = 0, height = 0;
    GetGameConfig(1, &width);
    GetGameConfig(2, &height);
    POINT at = {};
    m_Select->GetPosition(&at);
    // The dialog is 200 by 100, so half its size is taken from the middle of the screen. The size
    // is read from the configuration and not fixed in the test.
    EXPECT_EQ(static_cast<int32_t>(width / 2) - 100, at.x);
    EXPECT_EQ(static_cast<int32_t>(height / 2) - 50, at.y);
    EXPECT_EQ(110, m_Select->GetOrder());

    const RaITEMINFO premium = Item(105, 4004, 1, 0x1122334455667788ull);
    m_Select->SetItem(&premium);
    // Checked beforehand to prove that a new list clears an old choice.
    m_Choices[2]->SetCheck(true);
    // Locker 3 has one hour left, which its tooltip shows. The ids 0 and 6 lie outside the choices
    // 1 to 5 and must do no harm.
    m_Select->SetLockerList({Entry(3, m_Now + 3600), Entry(0, m_Now), Entry(6, m_Now)});
    EXPECT_TRUE(m_Select->IsVisible());
    EXPECT_EQ(0, m_Select->GetSelected());
    EXPECT_FALSE(m_Choices[2]->GetCheck());
    EXPECT_EQ("T2742/1:1", m_Select->ToolTipText(m_Choices[3]));
    MIBase2D *confirm = m_Select->FindChildById(Select::ID_CONFIRM);
    MIBase2D *cancel = m_Select->FindChildById(Select::ID_CANCEL);
    // With the selection still 0, confirming sends nothing; 0 means that no locker is chosen.
    m_Select->OnNotify(confirm, 0x10000);
    EXPECT_TRUE(Sent().empty()) << "none chosen";
    m_Select->OnNotify(m_Choices[3], 0x10000);
    EXPECT_EQ(3, m_Select->GetSelected());
    m_Select->OnNotify(confirm, 0x10000);
    std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(21099, sent[0].id);
    // Twelve bytes are expected: the serial number of the item given to SetItem, then the id of
    // the chosen locker.
    Bytes body;
    Put(body, 0x1122334455667788ull, 8);
    Put(body, 3, 4);
    EXPECT_EQ(body, sent[0].body);
    EXPECT_TRUE(m_Select->IsVisible()) << "the dialog stays open";
    // A new list starts with no choice again.
    m_Select->SetLockerList({});
    m_Select->OnNotify(confirm, 0x10000);
    EXPECT_TRUE(Sent().empty());
    m_Select->OnNotify(cancel, 0x10000);
    EXPECT_FALSE(m_Select->IsVisible());
}
} // namespace
