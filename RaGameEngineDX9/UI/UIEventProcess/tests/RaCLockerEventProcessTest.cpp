// The locker's messages: the visit from the keeper's welcome to the leave, the locker's contents,
// the moves the server confirms (with the open locker and another one), every move result, the
// select window, and nothing at all while the player has no avatar.
#include "RaCLockerEventProcess.h"
#include "RaCommerceHarness.h"

#include "RaCItemDB.h"
#include "RaCItemInventory.h"
#include "RaCItemLocker.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameDetails.h"
#include "RaItemRef.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbNamedTexts.h"

#include "DecryptManager.h"
#include "QxCObject.h"
#include "SbTableWriter.h"
#include "WQByteQueue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace
{
// Builds the expected record of a keeper's line. The first two arguments are the same in these
// tests, so only the situation number tells one line from another.
std::string Line(int situation)
{
    return "RaCNPCTradeMsg::Set(4, 6300, " + std::to_string(situation) + ")";
}
// Goes with each expected keeper's line. It directly follows the line in the move tests, but on
// entering it comes last, after the window and request calls.
const char NPC_POST[] = "Post(-7, -7, 226, 0, 0, 0)";
const char CHAT_SHOWN[] = "RaCChatWindow::SetVisible(true)";
const char CHAT_LOCKED[] = "RaCChatWindow::LockChatWindowSize(1)";

// The expected chat record of a notice. Notice(1451) looks for the text "T1451/1", so the id must
// be among those the fixture gives to m_Texts.
std::string Notice(int text)
{
    return "RaCChatMgr::AddChatMsgToAllLogs(\"T" + std::to_string(text) + "/1\", 0xFF0000)";
}

// Packs an item reference as the messages carry it: the kind in the top byte of head, the type in
// the low 24 bits. Ref(3, 2002, 2) gives head 0x030007D2 and value 2, which for a consumable is
// the number moved.
SBMSG::ITEM_REF_EX Ref(int kind, int type, int64_t value)
{
    SBMSG::ITEM_REF_EX ref = {};
    // The shift is done unsigned so that a kind of 128 or more doesn't overflow a signed int, and
    // the mask keeps a negative or oversized type out of the kind byte.
    ref.head = static_cast<int32_t>(static_cast<uint32_t>(kind) << 24 | (static_cast<uint32_t>(type) & 0xFFFFFF));
    ref.value = value;
    return ref;
}

// The item tables' rows of the items the tests move: belonging 1001, consumable 2002, enchant 3003.
void LoadItems()
{
    // The item database is global, so rows left by an earlier test have to go before these are
    // added.
    g_RaCItemDB.Reload();
    std::map<int, SbTableWriter> tables;
    // The reference stays good while further tables are added below, because inserting into a
    // std::map doesn't move its existing elements.
    SbTableWriter &be = tables[RaCItemDB::TABLE_BELONGINGS];
    be.AddInt(1001).AddCharString("be").AddWordString(u"belonging").AddWordString(u"");
    // Thirteen integer columns follow the texts. Columns are told apart by position, so adding or
    // dropping one value shifts those after it.
    for (int value : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0})
        be.AddInt(value);
    be.EndRow();
    tables[RaCItemDB::TABLE_CONSUMABLES].AddInt(2002).AddCharString("co").AddWordString(u"consumable");
    tables[RaCItemDB::TABLE_CONSUMABLES].AddWordString(u"").AddWordString(u"").AddInt(0).AddInt(0).AddInt(0);
    tables[RaCItemDB::TABLE_CONSUMABLES].AddInt(0).EndRow();
    tables[RaCItemDB::TABLE_ENCHANT_ITEMS].AddInt(3003).AddCharString("en").AddWordString(u"enchant");
    tables[RaCItemDB::TABLE_ENCHANT_ITEMS].AddWordString(u"").AddWordString(u"").AddInt(1).AddInt(2).AddInt(3);
    tables[RaCItemDB::TABLE_ENCHANT_ITEMS].EndRow();
    for (auto &[table, writer] : tables)
    {
        // A named string keeps the bytes alive until LoadRows has finished with them, whether or
        // not the reader copies them.
        const std::string plain = writer.GetPlain();
        DecryptManager bytes;
        // ASSERT macros return from the enclosing function, so they need a void one like this and
        // couldn't stand in the fixture's constructor. A failure here ends the loading and marks
        // the test failed.
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
    }
}

// Sets up the globals the process works through: item tables, game details, UI slots and call
// hooks. A test then delivers a message and compares the recorded calls, in order, with the
// expected lines, and checks the two containers for the effect on the items.
class RaCLockerEventProcessTest : public ::testing::Test
{
  public:
    RaCLockerEventProcessTest() : m_Texts({{1451, 0}, {1452, 0}}), m_Switcher(m_Harness.m_Page.GetRoot())
    {
        LoadItems();
        m_Harness.m_pEngine = &m_Engine;
        // Game detail 0 holds the avatar's id as given by the engine, not a pointer. The last test
        // relies on this by storing ids that the engine doesn't know.
        m_Avatar = m_Engine.Add(new QxCObject);
        SetGameDetail(0, m_Avatar);
        // The fixture passes the inventory and the locker on only through these UI manager slots;
        // the process itself is given nothing but the game control.
        m_UI.SetUIObjectSlot(1, 5, &m_Inventory);
        m_UI.SetUIObjectSlot(2, 5, &m_Locker);
        g_RaGameCalls.pfnNotifyItemsChanged = [](int inventory, int locker) {
            SbUICallRecord("NotifyItemsChanged", SbUICallArgs(inventory, locker));
        };
        // Records the frame and the size of the list, not its contents, so two lockers show as ",
        // 2". The list arrives as an untyped pointer and the cast is unchecked: it has to match
        // the list type that the process passes.
        g_RaUICalls.pfnRaCGameLockerFrameSetLockerList = [](RaCFrameCommon *frame, const void *list) {
            SbUICallRecord("RaCGameLockerFrame::SetLockerList",
                           SbUICallArg(frame) + ", " +
                               std::to_string(static_cast<const WQMsgList<SBMSG::LOCKER_INFO> *>(list)->size()));
        };
        g_RaUICalls.pfnRaCGameLockerSelectFrameSetLockerList = [](RaCFrameCommon *frame, const void *list) {
            SbUICallRecord("RaCGameLockerSelectFrame::SetLockerList",
                           SbUICallArg(frame) + ", " +
                               std::to_string(static_cast<const WQMsgList<SBMSG::LOCKER_INFO> *>(list)->size()));
        };
        m_Process.SetGameControl(m_Harness.m_Page.GetControl());
    }
    // The destructor body runs before the members are destroyed, so the details stop naming the
    // avatar while the engine still exists. Details 7, 8 and 14 are those a visit sets, and a test
    // may end in the middle of one.
    ~RaCLockerEventProcessTest() override
    {
        g_RaCItemDB.Reload(); // no archive: only empties
        for (int detail : {0, 7, 8, 14})
            SetGameDetail(detail, 0);
    }

    // The message type must be named by the caller: it can't be deduced from a lambda. Naming it
    // also lets the tests pass lambdas that take auto &.
    template <class T> Lines Deliver(const std::function<void(T &)> &fill)
    {
        return m_Harness.Deliver<T>(m_Process, fill);
    }
    // Delivers a move result. A direct of 1 takes the item from the locker to the inventory and 2
    // puts it back; it is narrowed to one byte, so 255 is the largest value that arrives
    // unchanged.
    Lines Move(int rc, int lockerID, int direct, const SBMSG::ITEM_REF_EX &item)
    {
        return Deliver<RaCSvrEvent_MSG_LOCKER_MOVE_ITEM_COMPLETE_NTF>([&](auto &m) {
            m.rc = static_cast<SBMSG::_TypeResultCode>(rc);
            m.lockerID = lockerID;
            m.direct = static_cast<uint8_t>(direct);
            m.movedItem = item;
        });
    }

    // Members are built in the order they are declared. The harness has to stay ahead of
    // m_Switcher, whose initializer uses the harness's page.
    RaCommerceHarness m_Harness;
    RaRequestEngine m_Engine; // made after the harness's: the one the game reaches
    SbNamedTexts m_Texts;
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_UI;
    RaCItemInventory m_Inventory;
    RaCItemLocker m_Locker;
    SbPublishedUIModeSwitcher m_Switcher;
    RaCLockerEventProcess m_Process;
    int m_Avatar = 0;
};

TEST_F(RaCLockerEventProcessTest, TheVisitLoadsTheTradePageAndAsksForTheFirstLocker)
{
    // The locker starts with contents and an id, so that the emptying and the reset to 0 checked
    // below can be seen.
    m_Locker.AppendConsumable(2002, 5);
    m_Locker.SetID(3);
    const auto enter = [](auto &m) { m.vecLocker.resize(2); };
    {
        DebugCapture log;
        // Without the locker window: no list, no request.
        EXPECT_EQ((Lines{Line(1001), CHAT_SHOWN, CHAT_LOCKED, NPC_POST}),
                  Deliver<RaCSvrEvent_MSG_LOCKER_ENTER_NTF>(enter));
        // The test page has no such file to merge, so the logged failure is the proof that the
        // process asked for it.
        EXPECT_NE(std::string::npos, log.Text().find("No page to merge Trade.mpd")) << "the trade page was asked for";
    }
    // The details are set and the locker is emptied even though there was no window to show.
    EXPECT_EQ(3, GetGameDetail(7));
    EXPECT_EQ(1, GetGameDetail(14));
    EXPECT_EQ(1, GetGameDetail(8));
    EXPECT_EQ(0, m_Locker.GetItemNum(3)) << "the locker is emptied";
    EXPECT_EQ(0, m_Locker.GetID());

    m_Harness.m_Page.AddFrame("RaCGameLockerFrame");
    // Filled again, since the first delivery emptied it; otherwise the check after the second one
    // would prove nothing.
    m_Locker.AppendConsumable(2002, 5);
    // The locker mode hides the windows and shows the locker window.
    EXPECT_EQ((Lines{Line(1001), "RaCGameLockerFrame::Hide()", "RaCGameLockerFrame::BringToFront()", CHAT_SHOWN,
                     CHAT_LOCKED, "RaCGameLockerFrame::SetLockerList(RaCGameLockerFrame, 2)",
                     "RaCGameLockerFrame::BringToFront()", "Request(41003, 00 00 00 00)", NPC_POST}),
              Deliver<RaCSvrEvent_MSG_LOCKER_ENTER_NTF>(enter));
    EXPECT_EQ(0, m_Locker.GetItemNum(3));

    // Leaving the locker mode brings the normal screen back.
    EXPECT_EQ((Lines{"RaCGameLockerFrame::Hide()", CHAT_SHOWN, "RaCChatWindow::LockChatWindowSize(0)"}),
              Deliver<RaCSvrEvent_MSG_LOCKER_LEAVE_NTF>([](auto &) {}));
    for (int detail : {7, 8, 14})
        EXPECT_EQ(0, GetGameDetail(detail)) << detail;
}

TEST_F(RaCLockerEventProcessTest, OpenAnswersAndContents)
{
    // A granted opening takes over the locker's id and makes no recorded call.
    EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_LOCKER_OPEN_LOCKER_ANS>([](auto &m) {
                  m.open = 1;
                  m.lockerID = 4;
              }));
    EXPECT_EQ(4, m_Locker.GetID());
    // Here open keeps its default, which counts as a refusal: the notice appears and the id stays
    // 4 instead of becoming 5.
    EXPECT_EQ(Lines{Notice(1451)}, Deliver<RaCSvrEvent_MSG_LOCKER_OPEN_LOCKER_ANS>([](auto &m) { m.lockerID = 5; }));
    EXPECT_EQ(4, m_Locker.GetID());
    m_Harness.m_Page.AddFrame("RaCGameLockerFrame");
    EXPECT_EQ((Lines{Notice(1451), "RaCGameLockerFrame::OnOpenFailed(RaCGameLockerFrame)"}),
              Deliver<RaCSvrEvent_MSG_LOCKER_OPEN_LOCKER_ANS>([](auto &) {}));

    m_Locker.AppendConsumable(9009, 1); // the old contents go
    EXPECT_EQ(Lines{"RaCGameLockerFrame::BringToFront()"},
              Deliver<RaCSvrEvent_MSG_LOCKER_OPEN_LOCKER_INFO_NTF>([](auto &m) {
                  m.lockerID = 6;
                  SBMSG::_CHAR_BEITEM_LIST belonging = {};
                  belonging.idBeItem = 0x0000000200000001LL;
                  belonging.typeBeItem = 1001;
                  const int32_t stone = 31;
                  // Writes the stone number as raw bytes over the start of the slots, and it is
                  // read back below as stoneSlot[0].
                  std::memcpy(belonging.reinforceslot, &stone, sizeof(stone));
                  m.vecBeItem.push_back(belonging);
                  // The same record with another id: two belongings of one type must stay two
                  // entries, not merge into one.
                  belonging.idBeItem = 0x0000000200000002LL;
                  m.vecBeItem.push_back(belonging);
                  m.vecCoItem.push_back({2002, 5});
                  m.vecEnItem.push_back({3003, 7});
              }));
    EXPECT_EQ(6, m_Locker.GetID());
    EXPECT_EQ(2, m_Locker.GetItemNum(2));
    // Exactly one entry also shows that the old 9009 was dropped. This is an ASSERT because the
    // next lines dereference the entry.
    ASSERT_EQ(1, m_Locker.GetItemNum(3));
    EXPECT_EQ(2002, m_Locker.GetItemInfo(3, 0)->itemType);
    EXPECT_EQ(5, m_Locker.GetItemInfo(3, 0)->count);
    EXPECT_EQ(1, m_Locker.GetItemNum(5));
    // Looks for the second belonging, whose 64-bit id has 2 in both its upper and its lower half.
    const RaITEMINFO *belonging = m_Locker.FindItem(2, 2, 2);
    ASSERT_NE(nullptr, belonging);
    EXPECT_EQ(1001, belonging->itemType);
    EXPECT_EQ(31, belonging->stoneSlot[0]);
}

TEST_F(RaCLockerEventProcessTest, MovesTheServerConfirms)
{
    m_Harness.m_Page.AddFrame("RaCGameLockerFrame");
    m_Locker.SetID(2);
    m_Locker.AppendConsumable(2002, 5);
    const SBMSG::ITEM_REF_EX potion = Ref(3, 2002, 2);
    // What each confirmed move ends with, whichever locker it names; only the sound before it
    // depends on the direction.
    const Lines done = {"RaCGameLockerFrame::BringToFront()", "NotifyItemsChanged(1, 1)"};
    const auto with = [&](const char *sound) {
        Lines lines = {sound};
        lines.insert(lines.end(), done.begin(), done.end());
        return lines;
    };
    // From the open locker to the inventory.
    EXPECT_EQ(with("PlayUISound(7)"), Move(1, 2, 1, potion));
    // Two of the five potions move, so 3 stay in the locker and 2 appear in the inventory.
    EXPECT_EQ(3, m_Locker.GetItemInfo(3, 0)->count);
    EXPECT_EQ(2, m_Inventory.GetItemInfo(3, 0)->count);
    // Back into it.
    EXPECT_EQ(with("PlayUISound(5)"), Move(1, 2, 2, potion));
    EXPECT_EQ(5, m_Locker.GetItemInfo(3, 0)->count);
    // An entry whose count falls to zero is removed, not kept as an empty one.
    EXPECT_EQ(0, m_Inventory.GetItemNum(3));
    // A move of another locker than the open one changes the inventory only.
    EXPECT_EQ(with("PlayUISound(7)"), Move(1, 9, 1, potion));
    EXPECT_EQ(5, m_Locker.GetItemInfo(3, 0)->count);
    EXPECT_EQ(2, m_Inventory.GetItemInfo(3, 0)->count);
    EXPECT_EQ(with("PlayUISound(5)"), Move(1, 9, 2, potion));
    EXPECT_EQ(5, m_Locker.GetItemInfo(3, 0)->count);
    EXPECT_EQ(0, m_Inventory.GetItemNum(3));
    // Any other direction: the keeper's general line and nothing else.
    for (int direct : {0, 3, 255})
    {
        // The result code is still 1, so it is the direction alone that leads to the refusal.
        EXPECT_EQ((Lines{Line(1203), NPC_POST}), Move(1, 2, direct, potion)) << direct;
        EXPECT_EQ(5, m_Locker.GetItemInfo(3, 0)->count);
        EXPECT_EQ(0, m_Inventory.GetItemNum(3));
    }
    // A record of no item kind is refused: nothing moves.
    {
        DebugCapture log;
        EXPECT_EQ(Lines{}, Move(1, 2, 1, Ref(0, 0, 0)));
        EXPECT_NE(std::string::npos, log.Text().find("Locker move of an unknown item kind"));
    }
    EXPECT_EQ(5, m_Locker.GetItemInfo(3, 0)->count);
    EXPECT_EQ(0, m_Inventory.GetItemNum(3));
}

TEST_F(RaCLockerEventProcessTest, EveryMoveResult)
{
    const SBMSG::ITEM_REF_EX potion = Ref(3, 2002, 2);
    const std::pair<int, Lines> rows[] = {
        {10193, {Notice(1452)}},         {10194, {Line(1101), NPC_POST}}, {10195, {Line(1102), NPC_POST}},
        {10196, {Line(1202), NPC_POST}}, {0, {Line(1203), NPC_POST}},     {10197, {Line(1203), NPC_POST}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.second, Move(row.first, 0, 1, potion)) << row.first;
    EXPECT_EQ(0, m_Inventory.GetItemNum(3));
}

TEST_F(RaCLockerEventProcessTest, SelectWindow)
{
    const auto current = [](auto &m) { m.vecLocker.resize(3); };
    const auto used = [](auto &m) { m.err = SBMSG::EC_FAIL; };
    // Without the select window both answers are dropped silently.
    EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_LOCKER_CURRENT_INFO_ANS>(current));
    EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_GAME_GLINT_LOCKER_ITEM_USE_ANS>(used));
    m_Harness.m_Page.AddFrame("RaCGameLockerSelectFrame");
    EXPECT_EQ(Lines{"RaCGameLockerSelectFrame::SetLockerList(RaCGameLockerSelectFrame, 3)"},
              Deliver<RaCSvrEvent_MSG_LOCKER_CURRENT_INFO_ANS>(current));
    // Hidden whatever the answer says.
    EXPECT_EQ(Lines{"RaCGameLockerSelectFrame::Hide()"}, Deliver<RaCSvrEvent_MSG_GAME_GLINT_LOCKER_ITEM_USE_ANS>(used));
    EXPECT_EQ(Lines{"RaCGameLockerSelectFrame::Hide()"},
              Deliver<RaCSvrEvent_MSG_GAME_GLINT_LOCKER_ITEM_USE_ANS>([](auto &) {}));
}

TEST_F(RaCLockerEventProcessTest, WithoutAnAvatarNothingHappens)
{
    m_Harness.m_Page.AddFrame("RaCGameLockerFrame");
    m_Harness.m_Page.AddFrame("RaCGameLockerSelectFrame");
    m_Locker.SetID(2);
    m_Locker.AppendConsumable(2002, 5);
    // Two ways of having no avatar: no id at all, and an id the engine never gave out.
    for (int avatar : {0, m_Avatar + 100})
    {
        SetGameDetail(0, avatar);
        EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_LOCKER_ENTER_NTF>([](auto &m) { m.vecLocker.resize(1); }));
        EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_LOCKER_OPEN_LOCKER_ANS>([](auto &) {}));
        EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_LOCKER_OPEN_LOCKER_INFO_NTF>([](auto &) {}));
        EXPECT_EQ(Lines{}, Move(1, 2, 1, Ref(3, 2002, 2)));
        EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_LOCKER_CURRENT_INFO_ANS>([](auto &) {}));
        EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_GAME_GLINT_LOCKER_ITEM_USE_ANS>([](auto &) {}));
        EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_LOCKER_LEAVE_NTF>([](auto &) {}));
        // The messages above would otherwise have set this detail, emptied the locker or moved two
        // potions, so the unchanged values show that each stopped before touching any state.
        EXPECT_EQ(0, GetGameDetail(7));
        EXPECT_EQ(2, m_Locker.GetID());
        EXPECT_EQ(5, m_Locker.GetItemInfo(3, 0)->count);
        EXPECT_EQ(0, m_Inventory.GetItemNum(3));
    }
    // The avatar gone from the engine: its id names nothing any more.
    m_Engine.Destroy(m_Avatar);
    // The loop left an unknown id in detail 0. Putting the real one back makes this a test of the
    // destroyed avatar and not of the unknown id again.
    SetGameDetail(0, m_Avatar);
    EXPECT_EQ(Lines{}, Move(1, 2, 1, Ref(3, 2002, 2)));
    EXPECT_EQ(0, m_Inventory.GetItemNum(3));
}
} // namespace
