// The lobby, lobby ranking and waiting-room processes: tables of (state, message) to the screen
// calls, engine messages and requests they make.
#include "RaCEpisodeRoomEventProcess.h"
#include "RaCLobbyEventProcess.h"
#include "RaCLobbyRankingEventProcess.h"
#include "RaCommerceHarness.h"

#include "RaCGameConfigMgr.h"
#include "RaCNotifyMsgFrame.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameDetails.h"
#include "RaLobbyRecords.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbNamedTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator hooks (the compiler ships no header of them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void *, size_t),
                                                         void (*onFree)(const volatile void *));
// The free hook is given no size, so the length of the block has to be asked for while it is still
// allocated.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void *block);
#else
#include <malloc.h>
#endif

namespace
{
// Whether a heap block freed while a scan runs held the scanned text: each block is read as it is
// freed, by the sanitizer's free hook or, without the sanitizer, by the replaced operator delete.
std::atomic<const char *> s_pScanned{nullptr};
// Set once and kept: a later harmless free does not clear it, only the start of a new scan does.
// Atomic because blocks may be freed on any thread.
std::atomic<bool> s_bFreedHeld{false};

// Searches the raw bytes of a block about to be freed. It runs inside every free, so it must not
// allocate or free memory itself, or it would re-enter itself.
void ScanFreed(const void *block, size_t size)
{
    // Loaded once, so the null check and the search use the same pointer even if the scan ends on
    // another thread in between.
    const char *text = s_pScanned.load();
    // The search is bounded by the block size, so a block without a terminator is fine. Only the
    // narrow form of the text is found: a UTF-16 copy has a zero byte after each ASCII character
    // and does not match.
    if (text && block && memmem(block, size, text, std::strlen(text)))
        s_bFreedHeld = true;
}

#if defined(__SANITIZE_ADDRESS__)
// The hooks are installed as a pair; allocation needs no work because a block matters only when it
// is freed.
void OnMalloc(const volatile void *, size_t)
{
}
void OnFree(const volatile void *block)
{
    // The block is still allocated while the hook runs.
    const void *freed = const_cast<const void *>(block);
    // With no scan running the hook returns after one load, without asking for the block size.
    if (s_pScanned.load() && freed)
        ScanFreed(freed, __sanitizer_get_allocated_size(freed));
}
#endif

// Runs one scan for the life of the object. The scanned text and the result are globals, so two
// scans must not overlap, and the text must outlive the object because only its pointer is kept.
class FreedScan
{
  public:
    explicit FreedScan(const char *text)
    {
#if defined(__SANITIZE_ADDRESS__)
        // Static, so the hooks go in once per process however many scans are made; a second
        // install would add another pair. The install returns 0 when it fails, and without hooks a
        // scan would find nothing and pass.
        static const int s_nHooked = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
        EXPECT_NE(0, s_nHooked);
#endif
        // Cleared before the text is published: the other way round, a hit between the two lines
        // would be wiped.
        s_bFreedHeld = false;
        s_pScanned = text;
    }
    // Ends the scan, so frees after the scope are no longer searched and the text may go away.
    ~FreedScan()
    {
        s_pScanned = nullptr;
    }
    // Ask while the scan is alive; it covers the blocks freed since the constructor ran.
    bool FreedHeld() const
    {
        return s_bFreedHeld;
    }
};
} // namespace

#if !defined(__SANITIZE_ADDRESS__)
// Replaces the global operator for the whole test program, which is why the unnamed namespace is
// closed around it: a replacement must be at global scope. The usable size can be larger than the
// size asked for, so the padding of a block is searched as well.
void operator delete(void *block) noexcept
{
    if (block)
        ScanFreed(block, malloc_usable_size(block));
    std::free(block);
}

// The compiler may call the sized form instead, so it forwards to the one that scans. The default
// array forms end up in these operators too.
void operator delete(void *block, size_t) noexcept
{
    operator delete(block);
}
#endif

namespace
{
// Compares whole lines, arguments included; a part of a line does not count as found.
bool Has(const Lines &got, const std::string &line)
{
    return std::find(got.begin(), got.end(), line) != got.end();
}

const char LOBBY[] = "RaCGameEpisodeLobbyFrame";
const char USERS[] = "RaCGameEpisodeUserListFrame";
const char ROOM[] = "RaCGameEpisodeRoomCommonFrame";
const char AVAILABLE[] = "RaCGameAvailableEpisodeFrame";
const char READY[] = "RaCGameEpisodeAnteRoomReadyBodyFrame";
// The line expected when a join answer names a room that the room data does not hold.
const char CANCEL_JOIN[] = "Request(30321,)";
// The same line is expected for each way an invitation is turned down: busy, option off, or a
// request still waiting.
const char REFUSAL[] = "Request(30343, 01)";

// Copies up to the terminator or the end of the field and writes no terminator itself. With 9
// units, "secret12" fills 8 and the ninth keeps what the message held; a text of 9 or more
// characters would leave the field unterminated.
void SetName(char16_t *field, size_t units, const char16_t *text)
{
    for (size_t i = 0; i < units && text[i]; ++i)
        field[i] = text[i];
}

// Holds the harness, the published managers and the three processes under test. Members are built
// in the order declared: the harness comes first because the switcher takes the root of its page.
class RaCLobbyProcessTest : public ::testing::Test
{
  public:
    // The two text numbers are those the tests meet again in the expected lines, as T1528/1 for a
    // failed quick join and T1157/1 for an invitation while busy.
    RaCLobbyProcessTest() : m_Texts({{1528, 0}, {1157, 1}}), m_Switcher(m_Harness.m_Page.GetRoot())
    {
        m_Harness.m_pEngine = &m_Engine;
        m_Harness.m_Page.AddElement(&m_Band);
        // All three processes get the same control, so a frame added to the harness page can be
        // found by each of them.
        m_Lobby.SetGameControl(m_Harness.m_Page.GetControl());
        m_Ranking.SetGameControl(m_Harness.m_Page.GetControl());
        m_Room.SetGameControl(m_Harness.m_Page.GetControl());
    }
    ~RaCLobbyProcessTest() override
    {
        // The game detail is set through a free function and outlives the fixture; the invitation
        // test sets 4242, which later tests must not see.
        SetGameDetail(0, 0);
    }
    // Adds the four frames used in the lobby. Tests call it before Enter, and add the joiner list
    // themselves where they need it.
    void AddLobbyFrames()
    {
        for (const char *name : {LOBBY, USERS, AVAILABLE})
            m_Harness.m_Page.AddFrame(name);
        m_RoomFrame = m_Harness.m_Page.AddFrame(ROOM);
        // Starts hidden, so the join test can tell that the answer is what shows it.
        m_RoomFrame->Show(false);
    }
    // Delivers the lobby's enter notice and returns the calls it caused. The 40 and the 9 come
    // back in the SetLobby line.
    Lines Enter()
    {
        return m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_ENTER_NTF>(m_Lobby, [](auto &m) {
            m.vecAvailEpisodeType.resize(3);
            m.cntMaxRoom = 40;
            m.epSN = 9;
        });
    }

    RaCommerceHarness m_Harness;
    RaRequestEngine m_Engine;
    SbNamedTexts m_Texts;
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_UI;
    RaCGameConfigMgr m_Config;
    SbPublishedUIModeSwitcher m_Switcher;
    RaCNotifyMsgFrame m_Band;
    RaCLobbyEventProcess m_Lobby;
    RaCLobbyRankingEventProcess m_Ranking;
    RaCEpisodeRoomEventProcess m_Room;
    // Points at a frame owned by the page: null until a test adds the room frame, and to be
    // cleared when its page is unloaded.
    SbTestFrame *m_RoomFrame = nullptr;
};
} // namespace

TEST_F(RaCLobbyProcessTest, EnterAndLeaveTheLobby)
{
    AddLobbyFrames();
    // Starts from the other mode, so the 1 expected below can only come from entering.
    m_Band.SetLayoutMode(0);
    Lines lines;
    {
        // The capture is limited to the enter notice. The page load makes no recorded call here,
        // so its log text is the sign that it was requested.
        DebugCapture log;
        lines = Enter();
        EXPECT_NE(std::string::npos, log.Text().find("No page to merge")) << "the lobby pages were asked for";
    }
    // The old room data is cleared before the new lobby is set; the reverse could drop the 40 and
    // 9 just stored.
    EXPECT_TRUE(InOrder(lines, {"RaCGameMainMenuFrame::SelectMenu(0, 0)", "RaCLobbyRoomData::Clear()",
                                "RaCLobbyRoomData::SetLobby(ptr, 40, 9)",
                                "RaCGameEpisodeRoomCommonFrame::SetSecretMode(RaCGameEpisodeRoomCommonFrame, 0)",
                                "RaCGameAvailableEpisodeFrame::SetEpisodeList(RaCGameAvailableEpisodeFrame, ptr)",
                                "RaCGameEpisodeLobbyFrame::Reset(RaCGameEpisodeLobbyFrame, 3)",
                                "RaCGameEpisodeLobbyFrame::SetEpisodeList(RaCGameEpisodeLobbyFrame, ptr)",
                                "RaCGameEpisodeUserListFrame::SetView(RaCGameEpisodeUserListFrame, 0, 0)",
                                "RaCExitFrameMgr::SetExitFrameState(1)"}));
    EXPECT_EQ(1, m_Band.GetLayoutMode()) << "the notice band moves to the bottom";

    // No frame is removed from the page before this, so the silence of the frames further down
    // comes from the process letting go of them, not from a failed lookup.
    lines = m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_LEAVE_NTF>(m_Lobby, [](auto &) {});
    EXPECT_TRUE(InOrder(lines, {"RaCLobbyRoomData::Clear()", "RaCLobbyRoomData::SetMaySend(1)",
                                "RaCExitFrameMgr::SetExitFrameState(0)"}))
        << "the leave opens the request gate";
    EXPECT_EQ(0, m_Band.GetLayoutMode());
    // The cached frames are forgotten: a later room notice reaches only the room data.
    EXPECT_EQ((Lines{"RaCLobbyRoomData::SetPage(2)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_PAGE_INFO_NTF>(m_Lobby, [](auto &m) { m.pageNum = 2; }));
}

// No frame is added and the lobby is never entered: each message must cope with missing frames,
// and the exact comparisons prove that nothing but the room data is called.
TEST_F(RaCLobbyProcessTest, WithoutTheLobbyPagesOnlyTheRoomDataChanges)
{
    const Lines none;
    EXPECT_EQ((Lines{"RaCLobbyRoomData::SetPage(4)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_PAGE_INFO_NTF>(m_Lobby, [](auto &m) { m.pageNum = 4; }));
    EXPECT_EQ(none, m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_ROOM_INFO_NTF>(m_Lobby, [](auto &) {}));
    EXPECT_EQ(none, m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_ENTER_PC_NTF>(m_Lobby, [](auto &) {}));
    // The answer opens the request gate again even without a frame to redraw; otherwise the player
    // could send no further lobby request.
    EXPECT_EQ((Lines{"RaCLobbyRoomData::SetMaySend(1)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_SELECT_PAGE_ANS>(m_Lobby, [](auto &) {}));
    EXPECT_EQ((Lines{"RaCLobbyRoomData::SetEpisodeList(ptr)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_AVAILABLE_EPISODE_INFO_NTF>(m_Lobby, [](auto &) {}));
    // The reserve-join answer without the frames only lets the next request go.
    EXPECT_EQ((Lines{"RaCLobbyRoomData::SetMaySend(1)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_RESERVE_JOIN_ROOM_ANS>(
                  m_Lobby, [](auto &m) { m.rc = SBMSG::RC_SUCCEED; }));
}

// Other screens unload the lobby's pages while the player is in the lobby (engine message 239 the
// lobby page, the end of an episode the room page), which destroys their frames: later lobby
// messages reach only the frames still loaded.
TEST_F(RaCLobbyProcessTest, TheFramesOfAnUnloadedPageAreNotUsed)
{
    // The lobby frames go into group 7 and the room frame into group 13, so each page can be
    // unloaded without the other.
    for (const char *name : {LOBBY, USERS, AVAILABLE})
        m_Harness.m_Page.AddFrame(name)->SetGroup(7);
    m_RoomFrame = m_Harness.m_Page.AddFrame(ROOM);
    m_RoomFrame->SetGroup(13);
    Enter();
    // Mode 0 is the one in which a visible room frame takes event rates, so the empty result of
    // StartLobbyEvent below shows that the unloaded frame is really not used.
    m_Harness.m_Calls.Answer("RaCGameEpisodeRoomCommonFrame::GetRoomMode", 0);
    // Empties the record, so that the calls made while entering do not turn up in a later check.
    m_Harness.Take();
    RaCControl *control = m_Harness.m_Page.GetControl();
    control->UnloadEpisodeRoomInfo();
    // The unload has destroyed the frame, so the pointer must not be used again.
    m_RoomFrame = nullptr;
    // The lobby page is still loaded and its frame still gets room notices.
    EXPECT_EQ((Lines{"RaCGameEpisodeLobbyFrame::UpdateRoom(RaCGameEpisodeLobbyFrame, ptr)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_ROOM_INFO_NTF>(m_Lobby, [](auto &) {}));
    EXPECT_EQ((Lines{"RaCLobbyRoomData::SetEpisodeList(ptr)",
                     "RaCGameAvailableEpisodeFrame::SetEpisodeList(RaCGameAvailableEpisodeFrame, ptr)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_AVAILABLE_EPISODE_INFO_NTF>(m_Lobby, [](auto &) {}));
    // With the room frame loaded, a failed join answer also enables its buttons; here only the
    // gate is opened.
    EXPECT_EQ((Lines{"RaCLobbyRoomData::SetMaySend(1)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_RESERVE_MAKE_ROOM_ANS>(m_Lobby,
                                                                             [](auto &m) { m.rc = SBMSG::RC_FAIL; }));
    // Called directly instead of through Deliver, so the recorded lines are fetched with Take.
    m_Lobby.StartLobbyEvent(3, 1.5f);
    m_Lobby.StopLobbyEvent();
    EXPECT_EQ(Lines{}, m_Harness.Take());

    // Now the group 7 frames go as well, leaving only the room data to receive the page number.
    control->UnloadLobby();
    EXPECT_EQ((Lines{"RaCLobbyRoomData::SetPage(2)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_PAGE_INFO_NTF>(m_Lobby, [](auto &m) { m.pageNum = 2; }));
    const Lines none;
    EXPECT_EQ(none, m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_ENTER_PC_NTF>(m_Lobby, [](auto &) {}));
    EXPECT_EQ(none, m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_EPISODE_PAGE_STATUS_NTF>(m_Lobby, [](auto &) {}));

    // Loaded again (a new lobby page), its frames are found.
    m_Harness.m_Page.AddFrame(LOBBY)->SetGroup(7);
    // Found without entering the lobby again: while the player is in the lobby, the process picks
    // up a frame that was loaded anew.
    EXPECT_EQ(
        (Lines{"RaCLobbyRoomData::SetPage(3)", "RaCGameEpisodeLobbyFrame::ShowRooms(RaCGameEpisodeLobbyFrame, ptr)"}),
        m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_PAGE_INFO_NTF>(m_Lobby, [](auto &m) { m.pageNum = 3; }));
}

TEST_F(RaCLobbyProcessTest, ReserveJoinCancelsForAnUnknownRoomAndShowsAKnownOne)
{
    AddLobbyFrames();
    m_Harness.m_Page.AddFrame("RaCGameEpisodeJoinerListFrame");
    Enter();
    // One answer serves both halves of the test; only what FindRoom returns differs. Room 77
    // appears as 0x4D in the lines.
    const auto join = [](auto &m) {
        m.rc = SBMSG::RC_SUCCEED;
        m.snRoom = 77;
        m.vecPC.resize(2);
    };
    // Not in the room data: the join is cancelled and the lobby redrawn.
    EXPECT_EQ((Lines{"RaCLobbyRoomData::FindRoom(0x4D)", CANCEL_JOIN,
                     "RaCGameEpisodeLobbyFrame::ClearSelectedRoom(RaCGameEpisodeLobbyFrame)",
                     "RaCGameEpisodeLobbyFrame::BringToFront()", "RaCLobbyRoomData::SetMaySend(1)",
                     "RaCGameEpisodeRoomCommonFrame::EnableRoomButtons(RaCGameEpisodeRoomCommonFrame, 1)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_RESERVE_JOIN_ROOM_ANS>(m_Lobby, join));

    // FindRoom hands out the address of this local record, so it must live until the deliveries
    // are done. The title, type 5, secret flag 1 and team count 2 expected below come from here,
    // not from the message.
    RaROOMRECORD room = {};
    room.snRoom = 77;
    std::snprintf(room.szTitle, sizeof(room.szTitle), "Room");
    room.idEpisodeType = 5;
    room.bSecret = 1;
    room.cntTeam = 2;
    m_Harness.m_Calls.Answer("RaCLobbyRoomData::FindRoom", &room);
    const Lines lines = m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_RESERVE_JOIN_ROOM_ANS>(m_Lobby, join);
    // The exact list has no SetMaySend: a join to a known room leaves the gate closed.
    // SetRoomValues follows Reset, so the reset cannot wipe the new values.
    EXPECT_EQ((Lines{"RaCLobbyRoomData::FindRoom(0x4D)",
                     "RaCGameEpisodeRoomCommonFrame::SetRoom(RaCGameEpisodeRoomCommonFrame, 0x4D)",
                     "RaCGameEpisodeRoomCommonFrame::Reset(RaCGameEpisodeRoomCommonFrame)",
                     "RaCGameEpisodeRoomCommonFrame::SetRoomValues(RaCGameEpisodeRoomCommonFrame, 5, \"Room\", 1, 2)",
                     "RaCGameEpisodeRoomCommonFrame::SetRoomMode(RaCGameEpisodeRoomCommonFrame, 1)",
                     "RaCGameEpisodeJoinerListFrame::ShowUsers(RaCGameEpisodeJoinerListFrame, ptr)"}),
              lines);
    EXPECT_TRUE(m_RoomFrame->IsVisible()) << "the room frame is shown";
    // Another result: the next request may go and the buttons come back.
    EXPECT_EQ((Lines{"RaCLobbyRoomData::SetMaySend(1)",
                     "RaCGameEpisodeRoomCommonFrame::EnableRoomButtons(RaCGameEpisodeRoomCommonFrame, 1)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_RESERVE_JOIN_ROOM_ANS>(
                  m_Lobby, [](auto &m) { m.rc = static_cast<SBMSG::_TypeResultCode>(0); }));
}

TEST_F(RaCLobbyProcessTest, QuickJoinFailuresGiveTheRedNotice)
{
    const std::string notice = "RaCChatMgr::AddChatMsgToAllLogs(\"T1528/1\", 0xFF0000)";
    // The value 0 stands for a result other than success; the cast is needed because the field is
    // an enum.
    const auto failed = [](auto &m) { m.rc = static_cast<SBMSG::_TypeResultCode>(0); };
    EXPECT_EQ((Lines{notice, "RaCLobbyRoomData::SetMaySend(1)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_QUICK_JOIN_ROOM_ANS>(m_Lobby, failed));
    // Same notice, but the episode answer leaves the request gate alone, unlike the room answer
    // above.
    EXPECT_EQ((Lines{notice}), m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_QUICK_JOIN_EPISODE_ANS>(m_Lobby, failed));
    const auto done = [](auto &m) { m.rc = SBMSG::RC_SUCCEED; };
    // Success records nothing at all, so the gate is not opened by this answer either.
    EXPECT_EQ(Lines{}, m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_QUICK_JOIN_ROOM_ANS>(m_Lobby, done));
    EXPECT_EQ(Lines{}, m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_QUICK_JOIN_EPISODE_ANS>(m_Lobby, done));
}

TEST_F(RaCLobbyProcessTest, RankingAddsOnlyNewEntriesAndAlwaysShowsTheFrame)
{
    // Without the high-score frame nothing happens.
    EXPECT_EQ(Lines{}, m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_RANKING_ANS>(m_Ranking, [](auto &) {}));
    SbTestFrame *frame = m_Harness.m_Page.AddFrame("RaCGameEpisodeLobbyHighScoreFrame");
    frame->Show(false);
    // The frame claims to hold 10 entries for type 3 and category 1, the pair each answer below
    // carries.
    m_Harness.m_Calls.Answer("RaCGameEpisodeLobbyHighScoreFrame::GetHeldCount", 10u);
    const std::string held =
        "RaCGameEpisodeLobbyHighScoreFrame::GetHeldCount(RaCGameEpisodeLobbyHighScoreFrame, 0x3, 1)";
    // An entry is added when its number is above the 10 held: 10 and 5 are skipped, 11 is added.
    // -1 is added too, which fits an unsigned comparison, where it reads 4294967295.
    struct Case
    {
        int32_t sn;
        bool adds;
    } cases[] = {{10, false}, {5, false}, {-1, true}, {11, true}};
    for (const Case &c : cases)
    {
        const Lines lines = m_Harness.Deliver<RaCSvrEvent_MSG_LOBBY_RANKING_ANS>(m_Ranking, [&](auto &m) {
            m.idEpisodeType = 3;
            m.cate = 1;
            m.sn = c.sn;
        });
        // The held count is asked first, before any decision to add; at() also fails the test when
        // no line was recorded.
        EXPECT_EQ(held, lines.at(0)) << c.sn;
        EXPECT_EQ(c.adds, Has(lines, "RaCGameEpisodeLobbyHighScoreFrame::AddRanks(RaCGameEpisodeLobbyHighScoreFrame, "
                                     "0x3, 1, ptr)"))
            << c.sn;
        EXPECT_TRUE(frame->IsVisible()) << c.sn;
        // Hidden again so that the next round proves the showing anew, also for the entries that
        // are not added.
        frame->Show(false);
    }
}

TEST_F(RaCLobbyProcessTest, RoomDispatch)
{
    // The lobby frame is left out; the waiting-room messages below do not need it.
    for (const char *name : {USERS, READY, AVAILABLE, ROOM})
        m_Harness.m_Page.AddFrame(name);
    m_Harness.m_Page.AddFrame("RaCGameEpisodeJoinerListFrame");
    // The pieces below build the expected lines: u + "Clear" + uf + ")" gives the full call with
    // the frame name as its first argument.
    const std::string u = "RaCGameEpisodeUserListFrame::";
    const std::string r = "RaCGameEpisodeAnteRoomReadyBodyFrame::";
    const std::string uf = "(RaCGameEpisodeUserListFrame";
    const std::string rf = "(RaCGameEpisodeAnteRoomReadyBodyFrame";

    Lines lines = m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_ENTER_NTF>(m_Room, [](auto &) {});
    EXPECT_TRUE(
        InOrder(lines, {"RaCLobbyRoomData::SetMaySend(1)", u + "Clear" + uf + ")", u + "SetView" + uf + ", 1, 3)",
                        r + "Reset" + rf + ")", "RaCExitFrameMgr::SetExitFrameState(1)"}));
    m_Band.SetLayoutMode(0);
    // Leaving puts back the view 0, 0 that entering the lobby sets. GetEpisodeList has no answer
    // prepared, so the null it returns is handed on to the frame.
    lines = m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_LEAVE_NTF>(m_Room, [](auto &) {});
    EXPECT_TRUE(InOrder(lines, {"RaCGameAvailableEpisodeFrame::MoveTo(RaCGameAvailableEpisodeFrame, 28, 400)",
                                "RaCLobbyRoomData::GetEpisodeList()",
                                "RaCGameAvailableEpisodeFrame::SetEpisodeList(RaCGameAvailableEpisodeFrame, null)",
                                u + "SetView" + uf + ", 0, 0)"}));
    EXPECT_EQ(1, m_Band.GetLayoutMode());

    // The room data gets the record before the ready body gets the room number.
    EXPECT_EQ((Lines{"RaCLobbyRoomData::SetCurrentRoom(ptr)", r + "SetRoom" + rf + ", 0x9)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_INFO_NTF>(m_Room, [](auto &m) { m.snRoom = 9; }));
    EXPECT_TRUE(InOrder(m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_EDIT_ANS>(m_Room, [](auto &) {}),
                        {"RaCLobbyRoomData::SetMaySend(1)", "RaCGameEpisodeRoomCommonFrame::Hide()"}));
    // Somebody who enters starts as not ready, hence the 0.
    EXPECT_EQ((Lines{u + "AddUser" + uf + ", ptr)", r + "SetReady" + rf + ", 12, 0)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_ENTER_PC_NTF>(m_Room, [](auto &m) { m.info.idChar = 12; }));
    // Only the user list is told; the exact comparison would show a call to the ready body.
    EXPECT_EQ((Lines{u + "RemoveUser" + uf + ", 12)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_LEAVE_PC_NTF>(m_Room, [](auto &m) { m.idChar = 12; }));
    EXPECT_EQ((Lines{u + "SetStatus" + uf + ", 12, 2)", r + "SetStatus" + rf + ", 12, 2)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_PC_STATUS_NTF>(m_Room, [](auto &m) {
                  m.idChar = 12;
                  m.status = 2;
              }));
    EXPECT_EQ((Lines{u + "SetBoss" + uf + ", 12)", r + "SetBoss" + rf + ", 12)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_SELECT_BOSS_NTF>(m_Room, [](auto &m) { m.idChar = 12; }));
    // The room master always shows team 1 in the list; the ready body takes the team sent.
    m_Harness.m_Calls.Answer("RaCGameEpisodeUserListFrame::GetBoss", 12);
    // Both users are sent team 3. For 12, the boss, the list gets 1 and the ready body 3; for 13
    // both get 3.
    for (int id : {12, 13})
        EXPECT_EQ((Lines{u + "GetBoss" + uf + ")",
                         u + "SetTeam" + uf + ", " + std::to_string(id) + (id == 12 ? ", 1)" : ", 3)"),
                         r + "SetTeam" + rf + ", " + std::to_string(id) + ", 3)"}),
                  m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_SELECT_TEAM_NTF>(m_Room, [&](auto &m) {
                      m.idChar = id;
                      m.team = 3;
                  }));
    EXPECT_EQ((Lines{u + "SetWeapon" + uf + ", 12, 4)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_ITEM_CHANGE_NTF>(m_Room, [](auto &m) {
                  m.idChar = 12;
                  m.weapon = 4;
              }));
    EXPECT_EQ((Lines{u + "SetKickDone" + uf + ")"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_KICKOUT_ANS>(m_Room, [](auto &) {}));
    EXPECT_EQ((Lines{u + "SetReady" + uf + ", 12, 1)", r + "SetReady" + rf + ", 12, 1)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_READY_NTF>(m_Room, [](auto &m) {
                  m.idChar = 12;
                  m.bReady = 1;
              }));
    EXPECT_EQ((Lines{"RaCGameEpisodeJoinerListFrame::AddUser(RaCGameEpisodeJoinerListFrame, ptr)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_GAME_EPISODE_CHAR_ENTER_NTF>(m_Room, [](auto &) {}));
    EXPECT_EQ((Lines{"RaCGameEpisodeJoinerListFrame::RemoveUser(RaCGameEpisodeJoinerListFrame, 12)"}),
              m_Harness.Deliver<RaCSvrEvent_MSG_GAME_EPISODE_CHAR_LEAVE_NTF>(m_Room, [](auto &m) { m.idChar = 12; }));

    // The invite button only for the selected entry, a possible invite and the room view.
    struct Invite
    {
        // The first row meets the three conditions; each of the others breaks exactly one, so
        // dropping any check would enable the button in one of them.
        int selected, possible, mode;
        bool enables;
    } invites[] = {{12, 1, 1, true}, {13, 1, 1, false}, {12, 0, 1, false}, {12, 1, 0, false}};
    for (const Invite &c : invites)
    {
        m_Harness.m_Calls.Answer("RaCGameEpisodeUserListFrame::GetSelected", c.selected);
        m_Harness.m_Calls.Answer("RaCGameEpisodeUserListFrame::GetRoomMode", c.mode);
        // The answer is always about user 12; the selected entry varies, so 13 stands for a
        // selection that has moved on.
        const Lines got = m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_TEST_INVITE_ANS>(m_Room, [&](auto &m) {
            m.idChar = 12;
            m.possible = static_cast<uint8_t>(c.possible);
        });
        // Looks only for the enabling line, since the getters called on the way are recorded too
        // and depend on the case.
        EXPECT_EQ(c.enables, Has(got, u + "EnableInvite" + uf + ", 1)")) << c.selected << c.possible << c.mode;
    }

    // The kick-out question names the user, when the list holds the user and the reply frame is loaded.
    EXPECT_EQ(
        (Lines{u + "FindUserName" + uf + ", 12)"}),
        m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_KICKOUT_QUESTION_REQ>(m_Room, [](auto &m) { m.idChar = 12; }));
    // Before this neither the frame nor the name was there, and only the lookup was recorded. With
    // both, the frame is reset before it asks, so an earlier question does not remain.
    m_Harness.m_Page.AddFrame("RaCGameAnteroomReplyFrame");
    m_Harness.m_Calls.Answer("RaCGameEpisodeUserListFrame::FindUserName", "Kim");
    EXPECT_TRUE(InOrder(
        m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_KICKOUT_QUESTION_REQ>(m_Room, [](auto &m) { m.idChar = 12; }),
        {"RaCGameAnteroomReplyFrame::Reset(RaCGameAnteroomReplyFrame)",
         "RaCGameAnteroomReplyFrame::AskKickout(RaCGameAnteroomReplyFrame, \"Kim\")"}));
}

// Goes through the refusals one at a time, with the other conditions set to let the invitation
// pass where they are reached, and ends with the accepted case.
TEST_F(RaCLobbyProcessTest, Invitation)
{
    const auto invite = [](auto &m) {
        m.pc.idChar = 31;
        SetName(m.pc.name, 13, u"Lee");
        SetName(m.password, 9, u"sesame");
    };
    // The slot keeps the address, not the value, so the variable must live as long as the slot is
    // read and can be changed later without registering it again.
    int32_t busy = 1;
    m_UI.SetUIObjectSlot(14, 1, &busy);
    // Busy: the alarm with the inviter's name, and the refusal.
    EXPECT_EQ((Lines{"RaCAlmMsgMgr::ShowAlmMsg(3, 0, \"\", \"T1157/1:Lee\", 1, 5000)", REFUSAL}),
              m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_INVITE_PROPOSE_REQ>(m_Room, invite));
    // Written through the shared address: from here on the player no longer counts as busy.
    busy = 0;
    m_Harness.m_Page.AddFrame("RaCGameAnteroomInviteFrame");
    m_Harness.m_Calls.Answer("RaCLobbyRoomData::GetMaySend", 1);
    // Option 23 off: refused at once, nothing shown.
    m_Config.SetGameConfig(23, 0);
    // GetMaySend is missing from the lines, so the option is checked before the gate.
    EXPECT_EQ((Lines{REFUSAL}), m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_INVITE_PROPOSE_REQ>(m_Room, invite));
    // A room request of the player still waits: refused.
    m_Config.SetGameConfig(23, 1);
    m_Harness.m_Calls.Answer("RaCLobbyRoomData::GetMaySend", 0);
    // The recorded query shows that the option let the invitation through this time and the closed
    // gate refused it.
    EXPECT_EQ((Lines{"RaCLobbyRoomData::GetMaySend()", REFUSAL}),
              m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_INVITE_PROPOSE_REQ>(m_Room, invite));
    m_Harness.m_Calls.Answer("RaCLobbyRoomData::GetMaySend", 1);
    // This number is expected again as the second argument of the Post line.
    SetGameDetail(0, 4242);
    DebugCapture log;
    const Lines lines = m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_INVITE_PROPOSE_REQ>(m_Room, invite);
    // The password reaches the frame in plain form, which is why the log is checked separately.
    // The message is posted only after the frame has been reset and set up.
    EXPECT_EQ((Lines{"RaCLobbyRoomData::GetMaySend()", "RaCGameAnteroomInviteFrame::Reset(RaCGameAnteroomInviteFrame)",
                     "RaCGameAnteroomInviteFrame::Setup(RaCGameAnteroomInviteFrame, ptr, ptr, \"sesame\")",
                     "Post(-7, 4242, 298, 0, 0, 0)"}),
              lines);
    EXPECT_EQ(std::string::npos, log.Text().find("sesame")) << "the room password is never logged";
}

TEST_F(RaCLobbyProcessTest, RoomPasswordIsHandedOnAndNeverLogged)
{
    RaROOMRECORD seen = {};
    // A lambda used as a plain function pointer cannot capture, so it reaches the local record
    // through a static pointer.
    static RaROOMRECORD *s_pSeen;
    s_pSeen = &seen;
    // Copies the record during the call, so the test does not depend on how long the process keeps
    // it.
    g_RaUICalls.pfnRaCLobbyRoomDataSetCurrentRoom = [](const RaROOMRECORD *room) { *s_pSeen = *room; };
    DebugCapture log;
    m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_INFO_NTF>(m_Room, [](auto &m) {
        m.snRoom = 5;
        SetName(m.title, 21, u"Fun room");
        SetName(m.password, 9, u"secret12");
        m.idEpisodeType = 8;
        m.cntTeam = 7; // as the server sends it
        m.clearRate = 50;
    });
    EXPECT_EQ(5u, seen.snRoom);
    EXPECT_STREQ("Fun room", seen.szTitle);
    EXPECT_STREQ("secret12", seen.szPassword);
    // The message sets no secret flag: the process derives it from the password not being empty.
    EXPECT_EQ(1, seen.bSecret);
    EXPECT_EQ(8, seen.idEpisodeType);
    // Handed on unchanged, with no limit applied to the team count.
    EXPECT_EQ(7, seen.cntTeam);
    EXPECT_EQ(50, seen.clearRate);
    EXPECT_EQ(std::string::npos, log.Text().find("secret12"));
    m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_INFO_NTF>(m_Room, [](auto &m) { m.snRoom = 6; });
    EXPECT_EQ(0, seen.bSecret) << "no password, no secret";
}

// The room passwords of the room notice and of an invitation leave no copy in freed heap memory.
TEST_F(RaCLobbyProcessTest, RoomPasswordsLeaveNoCopyInFreedMemory)
{
    // Static buffers keep the received passwords off the heap, so the test itself adds nothing for
    // the scan to find.
    static char s_Room[41];
    static char s_Invite[41];
    // This and the next two replacements take the place of the recording calls. The recorder would
    // write the invitation password into its lines, as the invitation test shows, and freeing
    // those would be a hit caused by the test.
    g_RaUICalls.pfnRaCLobbyRoomDataSetCurrentRoom = [](const RaROOMRECORD *room) {
        std::memcpy(s_Room, room->szPassword, sizeof(s_Room));
    };
    g_RaUICalls.pfnRaCGameAnteroomInviteFrameSetup = [](RaCFrameCommon *, const void *, const void *,
                                                        const char *password) {
        std::snprintf(s_Invite, sizeof(s_Invite), "%s", password);
    };
    g_RaUICalls.pfnRaCLobbyRoomDataGetMaySend = []() { return 1; };
    // Without the option the invitation would be refused before its password is converted.
    m_Config.SetGameConfig(23, 1);
    m_Harness.m_Page.AddFrame("RaCGameAnteroomInviteFrame");
    const char password[] = "Zq7#Lm2x";
    {
        // The block ends this scan before the second one starts, because they share the globals.
        FreedScan scan(password);
        m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_INFO_NTF>(m_Room,
                                                              [](auto &m) { SetName(m.password, 9, u"Zq7#Lm2x"); });
        m_Harness.Deliver<RaCSvrEvent_MSG_WAIT_ROOM_INVITE_PROPOSE_REQ>(
            m_Room, [](auto &m) { SetName(m.password, 9, u"Zq7#Lm2x"); });
        EXPECT_FALSE(scan.FreedHeld());
    }
    // Shows that both passwords were converted and delivered; otherwise the scan could pass
    // because nothing had happened.
    EXPECT_STREQ(password, s_Room);
    EXPECT_STREQ(password, s_Invite);
    // The scan sees what a conversion through the heap leaves behind.
    {
        // The counter-check: the same password goes through WireName and must be found, so a hook
        // that never fires cannot make the first scan pass unnoticed.
        FreedScan scan(password);
        const std::u16string wide(u"Zq7#Lm2x");
        EXPECT_EQ(password, RaCUIEventProcess::WireName(wide.c_str(), wide.size(), 41));
        EXPECT_TRUE(scan.FreedHeld());
    }
}

// A secret converts as a name does: within its field, never half a character, trailing blanks
// dropped, cut to the buffer.
TEST_F(RaCLobbyProcessTest, SecretsConvertAsNamesDo)
{
    // A plain text, trailing blanks, characters outside ASCII, a surrogate pair, an empty text,
    // and nine digits that fill the field with no terminator.
    const std::u16string cases[] = {u"abc", u"abc  ", u"\u65E5\u672C\u8A9E", u"\U0001F600x", u"", u"123456789"};
    // The sizes include the terminator: 5 bytes hold at most four of the nine digits, and 1 byte
    // leaves only the empty string.
    for (const std::u16string &text : cases)
        for (int bytes : {41, 5, 3, 1})
        {
            char out[41];
            // The filler makes a missing terminator or a byte that was not zeroed show up in the
            // comparisons.
            std::memset(out, 'z', sizeof(out));
            // The length is held to 9, the size of the password field, because the text in the
            // field need not be terminated.
            RaCUIEventProcess::WireSecret(text.c_str(), std::min<size_t>(text.size(), 9), out, bytes);
            // WireName serves as the reference, so the two conversions cannot drift apart
            // unnoticed.
            EXPECT_EQ(RaCUIEventProcess::WireName(text.c_str(), std::min<size_t>(text.size(), 9), bytes),
                      std::string(out))
                << bytes;
            // Built with explicit lengths, because a string made from the pointer alone would stop
            // at the first zero. For "abc" in 5 bytes, the last 2 must be zero. Bytes past the
            // given size are not checked.
            EXPECT_EQ(std::string(size_t(bytes) - std::strlen(out), '\0'),
                      std::string(out + std::strlen(out), size_t(bytes) - std::strlen(out)))
                << "the rest of the buffer is zeroed";
        }
}

TEST_F(RaCLobbyProcessTest, EventScheduleAndFinish)
{
    AddLobbyFrames();
    Enter();
    m_Harness.m_Calls.Answer("RaCGameEpisodeRoomCommonFrame::GetRoomMode", 0);
    // Drops the calls made by entering, since the checks below compare complete lists.
    m_Harness.Take();
    // An own room shown: the episode's rate; a joined room keeps its rates.
    m_RoomFrame->Show(true);
    m_Lobby.StartLobbyEvent(3, 1.5f);
    EXPECT_TRUE(InOrder(m_Harness.Take(),
                        {"RaCGameEpisodeRoomCommonFrame::SetEventRate(RaCGameEpisodeRoomCommonFrame, 3, 1.5)"}));
    m_Harness.m_Calls.Answer("RaCGameEpisodeRoomCommonFrame::GetRoomMode", 1);
    m_Lobby.StartLobbyEvent(3, 1.5f);
    // The mode is asked and nothing follows, so a joined room's rates are left alone.
    EXPECT_EQ((Lines{"RaCGameEpisodeRoomCommonFrame::GetRoomMode(RaCGameEpisodeRoomCommonFrame)"}), m_Harness.Take());
    m_RoomFrame->Show(false);
    m_Lobby.StartLobbyEvent(3, 1.5f);
    // Not even the mode is asked: visibility is checked first.
    EXPECT_EQ(Lines{}, m_Harness.Take()) << "a hidden room frame keeps its rates";
    m_Lobby.StopLobbyEvent();
    // Stopping resets the rates although the frame is hidden and without asking the mode, unlike
    // starting.
    EXPECT_EQ((Lines{"RaCGameEpisodeRoomCommonFrame::ResetEventRates(RaCGameEpisodeRoomCommonFrame)"}),
              m_Harness.Take());
    // The frames stay on the page, so the empty record after this comes from the process dropping
    // its pointers to them.
    m_Lobby.OnControlFinish();
    EXPECT_EQ((Lines{"RaCLobbyRoomData::Clear()"}), m_Harness.Take());
    m_Lobby.StopLobbyEvent();
    m_Lobby.StartLobbyEvent(3, 1.5f);
    EXPECT_EQ(Lines{}, m_Harness.Take()) << "the frames are forgotten";
}
