// The rows of the lobby's room data and lists and of the episode lobby with its high scores
// (Wiring/RaUICallsLobby.cpp, RaUICallsEpisodeLobby.cpp).
#include "RaGameEngineDX9TestUtil.h"

#include "RaCAnteRoomWaiterList.h"
#include "RaCEpisodeRoomEventProcess.h"
#include "RaCGameAvailableEpisodeFrame.h"
#include "RaCGameEpisodeLobbyFrame.h"
#include "RaCGameEpisodeLobbyHighScoreFrame.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCGameEpisodeRoomCommonFrame.h"
#include "RaCGameNPCDialogFrame.h"
#include "RaCGameOptionFrame.h"
#include "RaCGameUserList.h"
#include "RaCHighScoreList.h"
#include "RaCLobbyBudiList.h"
#include "RaCLobbyClubList.h"
#include "RaCLobbyEventProcess.h"
#include "RaCLobbyRankingEventProcess.h"
#include "RaCRoomData.h"
#include "RaUICalls.h"
#include "RaUIClassRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

// The room data's rows: the in-game control's entries make, reset and delete the one store, and
// the lobby and waiting-room processes reach it through theirs (the lobby's entry, its page, the
// offered episodes, the gate, the waiting room's own room). Without the store the rows do nothing.
TEST(RaGameEngineDX9UICalls, TheRoomDataRowsReachTheStore)
{
    ASSERT_NE(nullptr, g_RaUICalls.pfnRaCRoomDataCreate);
    ASSERT_NE(nullptr, g_RaUICalls.pfnRaCRoomDataDelete);
    void *made = g_RaUICalls.pfnRaCRoomDataCreate();
    RaCRoomData *store = RaCRoomData::GetSingletonPtr();
    ASSERT_EQ(made, store);
    DebugCapture log; // the processes' windows and other screens are absent here
    RaCLobbyEventProcess lobby;
    RaCEpisodeRoomEventProcess room;

    UICallRaCLobbyRoomDataSetMaySend(0);
    EXPECT_EQ(0, store->GetIdle());
    EXPECT_EQ(0, UICallRaCLobbyRoomDataGetMaySend());
    {
        SbReceived<RaCSvrEvent_MSG_LOBBY_ENTER_NTF> enter;
        for (int id : {3, 5, 7})
            enter->vecAvailEpisodeType.push_back({id, 1.0f, 2.0f, 0.5f});
        enter->cntMaxRoom = 40;
        enter->epSN = 9;
        lobby.ProcessMessage(enter.Get());
    }
    EXPECT_EQ(1, store->GetIdle()) << "the lobby entry opens the gate";
    EXPECT_EQ(40u, store->GetMaxRooms());
    EXPECT_EQ(9, store->GetEpisode());
    ASSERT_EQ(3u, store->GetEpisodeList().size());
    EXPECT_EQ(&store->GetEpisodeList(), UICallRaCLobbyRoomDataGetEpisodeList());
    {
        SbReceived<RaCSvrEvent_MSG_LOBBY_PAGE_INFO_NTF> page;
        page->pageNum = 2;
        lobby.ProcessMessage(page.Get());
    }
    EXPECT_EQ(2, store->GetPage());
    {
        SbReceived<RaCSvrEvent_MSG_LOBBY_AVAILABLE_EPISODE_INFO_NTF> offered;
        offered->vecAvailEpisodeType.push_back({5, 1.0f, 1.0f, 1.0f});
        lobby.ProcessMessage(offered.Get());
    }
    ASSERT_EQ(1u, store->GetEpisodeList().size());
    EXPECT_EQ(5, store->GetEpisodeList()[0].epTypeId);

    // The waiting room's notice: its room is the only one, the password cut to 8 and never logged.
    RaCRoomData::RoomInfoList rooms;
    rooms.resize(2);
    store->SetPageRooms(&rooms);
    {
        SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_INFO_NTF> info;
        info->snRoom = 5;
        const std::u16string title = u"Fun room", password = u"secret123";
        std::copy(title.begin(), title.end(), info->title);
        std::copy(password.begin(), password.end(), info->password); // all 9 units, no end
        info->idEpisodeType = 8;
        info->cntTeam = 2;
        info->clearRate = 50;
        room.ProcessMessage(info.Get());
    }
    ASSERT_EQ(1u, store->GetRoomCount());
    const RaROOMRECORD *kept = UICallRaCLobbyRoomDataFindRoom(5);
    ASSERT_EQ(store->GetRoomAt(0), kept);
    EXPECT_STREQ("Fun room", kept->szTitle);
    EXPECT_STREQ("secret12", kept->szPassword);
    EXPECT_EQ(1, kept->bSecret);
    EXPECT_EQ(8, kept->idEpisodeType);
    EXPECT_EQ(2, kept->cntTeam);
    EXPECT_EQ(50, kept->clearRate);
    EXPECT_EQ(8, store->GetEpisode());
    EXPECT_EQ(nullptr, UICallRaCLobbyRoomDataFindRoom(6));
    EXPECT_EQ(std::string::npos, log.Text().find("secret"));

    // Leaving the lobby forgets the rooms; the session's reset opens the gate and forgets the lobby.
    {
        SbReceived<RaCSvrEvent_MSG_LOBBY_LEAVE_NTF> leave;
        lobby.ProcessMessage(leave.Get());
    }
    EXPECT_EQ(0u, store->GetRoomCount());
    EXPECT_EQ(1u, store->GetEpisodeList().size());
    UICallRaCLobbyRoomDataSetMaySend(0);
    UICallRaCRoomDataClear();
    EXPECT_EQ(1, store->GetIdle());
    EXPECT_TRUE(store->GetEpisodeList().empty());
    UICallRaCLobbyRoomDataSetPage(4);
    EXPECT_EQ(4, store->GetPage());

    g_RaUICalls.pfnRaCRoomDataDelete(made);
    EXPECT_EQ(nullptr, RaCRoomData::GetSingletonPtr());
    UICallRaCLobbyRoomDataClear();
    UICallRaCRoomDataClear();
    UICallRaCLobbyRoomDataSetMaySend(1);
    EXPECT_EQ(0, UICallRaCLobbyRoomDataGetMaySend());
    EXPECT_EQ(nullptr, UICallRaCLobbyRoomDataGetEpisodeList());
    EXPECT_EQ(nullptr, UICallRaCLobbyRoomDataFindRoom(5));
    RaROOMRECORD none = {};
    UICallRaCLobbyRoomDataSetCurrentRoom(&none);
    UICallRaCLobbyRoomDataSetLobby(nullptr, 1, 1);
    UICallRaCLobbyRoomDataSetEpisodeList(nullptr);
}

// The lobby's five list boxes are bound to their records of the class table.
TEST(RaGameEngineDX9UICalls, TheLobbyListsAreBoundToTheirRecords)
{
    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCAnteRoomWaiterList", &RaCAnteRoomWaiterList::s_Class},
                 {"RaCGameEpisodeLobbyList", &RaCGameEpisodeLobbyList::s_Class},
                 {"RaCGameUserList", &RaCGameUserList::s_Class},
                 {"RaCLobbyBudiList", &RaCLobbyBudiList::s_Class},
                 {"RaCLobbyClubList", &RaCLobbyClubList::s_Class}};
    for (const auto &b : bound)
    {
        ExpectBoundOnce(b.name, b.record);
        for (const RaUICLASSRECORD &listed : g_RaUIClassRecords)
        {
            if (std::strcmp(listed.pszClassName, b.name) == 0)
            {
                EXPECT_STREQ("MListBox", listed.pszBaseName) << b.name;
            }
        }
    }
}

// The episode lobby's rows reach the lobby window's and the strip's operations on the frame the
// caller found, and nothing on a frame of another class; both classes are bound to their records.
TEST(RaGameEngineDX9UICalls, TheEpisodeLobbyRowsReachTheLobbyWindowAndTheStrip)
{
    ExpectBoundOnce("RaCGameEpisodeLobbyFrame", &RaCGameEpisodeLobbyFrame::s_Class);
    ExpectBoundOnce("RaCGameAvailableEpisodeFrame", &RaCGameAvailableEpisodeFrame::s_Class);
    DebugCapture log; // no alarm manager, error box or help here
    RaCRoomData store;
    auto *root = new RaCGameFrameRoot;
    auto *lobby = AddUINode(root, new RaCGameEpisodeLobbyFrame);
    auto *strip = AddUINode(root, new RaCGameAvailableEpisodeFrame);
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    RaCGameEpisodeLobbyFrame::EpisodeList episodes;
    for (int id : {3, 5, 7})
        episodes.push_back({id, 1.0f, 1.0f, 1.0f});
    store.SetLobby(&episodes, 40, 7);
    RaCGameEpisodeLobbyFrame::RoomInfoList rooms;
    rooms.resize(2);
    for (uint32_t serial : {1u, 2u})
    {
        std::memcpy(rooms[serial - 1].snRoom, &serial, sizeof(serial));
        rooms[serial - 1].idEpisodeType = 5;
        rooms[serial - 1].status = 1;
    }

    // Every row on a frame of another class does nothing (the getter answers -1).
    UICallRaCGameEpisodeLobbyFrameReset(other, 3);
    UICallRaCGameEpisodeLobbyFrameSetEpisodeList(other, &episodes);
    UICallRaCGameEpisodeLobbyFrameShowRooms(other, &rooms);
    UICallRaCGameEpisodeLobbyFrameUpdateRoom(other, &rooms[0]);
    UICallRaCGameEpisodeLobbyFrameClearSelectedRoom(other);
    UICallRaCGameEpisodeLobbyFrameSetOpenedFromObject(other, 1);
    UICallRaCGameEpisodeLobbyFrameUpdate(other, 0.5f);
    UICallRaCGameAvailableEpisodeFrameSetEpisodeList(other, &episodes);
    UICallRaCGameAvailableEpisodeFrameSetEpisodeExist(other, 5, 1);
    UICallRaCGameAvailableEpisodeFrameMoveTo(other, 1, 2);
    EXPECT_EQ(-1, UICallRaCGameAvailableEpisodeFrameGetSelectedEpisode(other));
    EXPECT_EQ(0u, store.GetRoomCount());

    store.SetPage(4);
    UICallRaCGameEpisodeLobbyFrameReset(lobby, 2);
    EXPECT_EQ(2, lobby->GetOfferedCount());
    EXPECT_EQ(1, store.GetPage());
    UICallRaCGameEpisodeLobbyFrameSetEpisodeList(lobby, &episodes);
    EXPECT_TRUE(lobby->IsEpisodeOffered(5));
    EXPECT_FALSE(lobby->IsEpisodeOffered(9));
    UICallRaCGameEpisodeLobbyFrameShowRooms(lobby, &rooms);
    ASSERT_EQ(2u, lobby->GetRooms().size());
    EXPECT_EQ(2u, store.GetRoomCount());
    EXPECT_TRUE(lobby->GetSlot(1).bFilled);
    rooms[1].cntCurrentUser = 6;
    UICallRaCGameEpisodeLobbyFrameUpdateRoom(lobby, &rooms[1]);
    EXPECT_EQ(6, store.FindRoom(2)->cntCurrentUser);
    EXPECT_EQ(6, lobby->GetSlot(1).nUsers);
    UICallRaCGameEpisodeLobbyFrameUpdateRoom(lobby, nullptr);
    UICallRaCGameEpisodeLobbyFrameSetOpenedFromObject(lobby, 1);
    EXPECT_EQ(1, lobby->GetNoticeFlag());
    UICallRaCGameEpisodeLobbyFrameClearSelectedRoom(lobby); // redraws: the notice goes out once
    EXPECT_EQ(0, lobby->GetNoticeFlag());
    UICallRaCGameEpisodeLobbyFrameUpdate(lobby, 0.5f);

    UICallRaCGameAvailableEpisodeFrameSetEpisodeList(strip, &episodes);
    ASSERT_EQ(3u, strip->GetEntries().size());
    EXPECT_EQ(7, UICallRaCGameAvailableEpisodeFrameGetSelectedEpisode(strip)) << "the lobby's episode";
    UICallRaCGameAvailableEpisodeFrameSetEpisodeExist(strip, 5, 1);
    EXPECT_EQ(1, strip->GetEntries()[1].bHasRooms);
    UICallRaCGameAvailableEpisodeFrameMoveTo(strip, 28, 400);
    POINT at = {};
    static_cast<MIBase2D *>(strip)->GetPosition(&at);
    EXPECT_EQ(28, at.x);
    EXPECT_EQ(400, at.y);

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The lobby process's notices reach both windows through the filled rows: the entry, a page of
// seven rooms (six drawn), a room's change and an episode's page status.
TEST(RaGameEngineDX9UICalls, TheLobbyProcessDrivesTheLobbyWindowAndTheStrip)
{
    // A screen holder of the root without a page: it loads no page files.
    struct Control : RaCControl
    {
        explicit Control(RaCFrameRoot *root)
        {
            m_pFrameRoot = root;
        }
        ~Control() override
        {
            m_pFrameRoot = nullptr; // the test's to destroy
        }
    };
    DebugCapture log; // no page files, alarm manager or help here
    RaCRoomData store;
    auto *root = new RaCGameFrameRoot;
    auto *lobby = AddUINode(root, new RaCGameEpisodeLobbyFrame);
    auto *strip = AddUINode(root, new RaCGameAvailableEpisodeFrame);
    lobby->InitFrame();
    strip->InitFrame();
    {
        Control control(root);
        RaCLobbyEventProcess process;
        process.SetGameControl(&control);
        {
            SbReceived<RaCSvrEvent_MSG_LOBBY_ENTER_NTF> enter;
            for (int id : {3, 5, 7, 9, 11})
                enter->vecAvailEpisodeType.push_back({id, 1.0f, 1.0f, 1.0f});
            enter->cntMaxRoom = 40;
            enter->epSN = 11;
            process.ProcessMessage(enter.Get());
        }
        EXPECT_EQ(5, lobby->GetOfferedCount());
        EXPECT_TRUE(lobby->IsEpisodeOffered(9));
        EXPECT_EQ(1, store.GetPage());
        ASSERT_EQ(5u, strip->GetEntries().size());
        EXPECT_EQ(11, strip->GetSelectedEpisode());
        EXPECT_EQ(1, strip->GetPage()) << "the lobby's episode is fifth";
        {
            SbReceived<RaCSvrEvent_MSG_LOBBY_PAGE_INFO_NTF> page;
            page->pageNum = 2;
            for (uint32_t serial = 1; serial <= 7; ++serial)
            {
                SBMSG::ROOM_INFO room = {};
                std::memcpy(room.snRoom, &serial, sizeof(serial));
                room.idEpisodeType = serial == 7 ? 42 : 3;
                room.status = 1;
                room.cntMaxUser = 8;
                page->rooms.push_back(room);
            }
            process.ProcessMessage(page.Get());
        }
        EXPECT_EQ(2, store.GetPage());
        EXPECT_EQ(7u, store.GetRoomCount());
        EXPECT_EQ(7u, lobby->GetRooms().size());
        EXPECT_TRUE(lobby->GetSlot(5).bFilled);
        EXPECT_EQ(2, store.FindRoom(7)->nStatus) << "an episode not offered";
        {
            SbReceived<RaCSvrEvent_MSG_LOBBY_ROOM_INFO_NTF> info;
            const uint32_t serial = 2;
            std::memcpy(info->info.snRoom, &serial, sizeof(serial));
            info->info.idEpisodeType = 3;
            info->info.status = 1;
            info->info.cntCurrentUser = 6;
            info->info.cntMaxUser = 8;
            process.ProcessMessage(info.Get());
        }
        EXPECT_EQ(6, lobby->GetSlot(1).nUsers);
        {
            SbReceived<RaCSvrEvent_MSG_LOBBY_EPISODE_PAGE_STATUS_NTF> status;
            status->snEpisode = 5;
            status->exist = 1;
            process.ProcessMessage(status.Get());
        }
        EXPECT_EQ(1, strip->GetEntries()[1].bHasRooms);
    }
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The high-score window's rows, through the lobby and ranking processes: the lobby entry hands the
// offered episodes to the window; an answer is stored only when its serial is above the held one
// (unsigned) for an episode and category of the store, and the window is shown in every case.
TEST(RaGameEngineDX9UICalls, TheRankingProcessStoresThroughTheHighScoreWindow)
{
    ExpectBoundOnce("RaCGameEpisodeLobbyHighScoreFrame", &RaCGameEpisodeLobbyHighScoreFrame::s_Class);
    ExpectBoundOnce("RaCHighScoreList", &RaCHighScoreList::s_Class);
    DebugCapture log; // no page files, alarm manager or help here
    RaCRoomData store;
    auto *root = new RaCGameFrameRoot;
    auto *lobby = AddUINode(root, new RaCGameEpisodeLobbyFrame);
    auto *scores = AddUINode(root, new RaCGameEpisodeLobbyHighScoreFrame);
    AddUINode(scores, new RaCGameEpisodeLobbyList);
    auto *rows = AddUINode(scores, new RaCHighScoreList);
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    lobby->InitFrame();
    scores->InitFrame();
    {
        RootOnlyControl control(root);
        RaCLobbyEventProcess process;
        process.SetGameControl(&control);
        RaCLobbyRankingEventProcess ranking;
        ranking.SetGameControl(&control);
        {
            SbReceived<RaCSvrEvent_MSG_LOBBY_ENTER_NTF> enter;
            for (int id : {3, 5, 7})
                enter->vecAvailEpisodeType.push_back({id, 1.0f, 1.0f, 1.0f});
            enter->cntMaxRoom = 40;
            process.ProcessMessage(enter.Get());
        }
        EXPECT_EQ(3u, scores->GetEpisodeCount()) << "the lobby entry serves the offered episodes";

        struct Answer
        {
            uint32_t episode;
            uint8_t cate;
            int32_t sn;
            size_t entries;
            uint32_t held; // the serial of (episode, cate) afterwards
            size_t stored; // the entries stored for (episode, cate) afterwards
        };
        const Answer answers[] = {
            {5, 2, 4, 2, 4, 2},                              // stored
            {5, 2, 4, 3, 4, 2},                              // the same serial: ignored
            {5, 2, 3, 1, 4, 2},                              // an older one: ignored
            {5, 2, int32_t(0x80000000u), 1, 0x80000000u, 1}, // above, unsigned
            {9, 2, 8, 2, 0, 0},                              // an episode outside the store
            {5, 3, 8, 2, 0, 0},                              // a category outside the store
            {7, 1, 1, 0, 1, 0},                              // an empty ranking with a newer serial
        };
        for (const Answer &a : answers)
        {
            SCOPED_TRACE(std::to_string(a.episode) + "/" + std::to_string(a.cate) + "/" + std::to_string(a.sn));
            RaOpaqueNode(scores)->Show(false);
            SbReceived<RaCSvrEvent_MSG_LOBBY_RANKING_ANS> answer;
            answer->idEpisodeType = a.episode;
            answer->cate = a.cate;
            answer->sn = a.sn;
            answer->rank.resize(a.entries);
            ranking.ProcessMessage(answer.Get());
            EXPECT_TRUE(RaOpaqueNode(scores)->IsVisible());
            EXPECT_EQ(a.held, UICallRaCGameEpisodeLobbyHighScoreFrameGetHeldCount(scores, a.episode, a.cate));
            RaCGameEpisodeLobbyHighScoreFrame::RankList kept;
            scores->GetRanking(a.episode, a.cate, &kept);
            EXPECT_EQ(a.stored, kept.size());
        }
        EXPECT_TRUE(rows->GetRows().empty()) << "episode 0 on view";
    }
    RaCGameEpisodeLobbyHighScoreFrame::RankList ranks;
    ranks.resize(1);
    EXPECT_EQ(0u, UICallRaCGameEpisodeLobbyHighScoreFrameGetHeldCount(other, 5, 2));
    UICallRaCGameEpisodeLobbyHighScoreFrameAddRanks(other, 5, 2, &ranks);
    UICallRaCGameEpisodeLobbyHighScoreFrameAddRanks(scores, 5, 2, nullptr);
    UICallRaCGameEpisodeLobbyHighScoreFrameSetHeldCount(other, 5, 2, 99);
    EXPECT_EQ(0x80000000u, scores->GetRankingSerial(5, 2));
    UICallRaCGameEpisodeLobbyHighScoreFrameAddRanks(scores, 5, 2, &ranks);
    UICallRaCGameEpisodeLobbyHighScoreFrameSetHeldCount(scores, 5, 2, 99);
    EXPECT_EQ(99u, scores->GetRankingSerial(5, 2));
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}
