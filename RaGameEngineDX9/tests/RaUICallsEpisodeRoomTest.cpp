// The rows of the episode room and of the ante-room with its popups (Wiring/RaUICallsEpisodeRoom.cpp,
// RaUICallsEpisodeAnteRoom.cpp).
#include "RaGameEngineDX9TestUtil.h"

#include "DecryptManager.h"
#include "RaCAnteRoomWaiterList.h"
#include "RaCEnvDB.h"
#include "RaCEpisodeRoomEventProcess.h"
#include "RaCGameAnteroomInviteFrame.h"
#include "RaCGameAnteroomReplyFrame.h"
#include "RaCGameAvailableEpisodeFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameEpisodeAnteRoomReadyBodyFrame.h"
#include "RaCGameEpisodeAnteRoomTeamBodyFrame.h"
#include "RaCGameEpisodeJoinerListFrame.h"
#include "RaCGameEpisodeLobbyFrame.h"
#include "RaCGameEpisodeLobbyHighScoreFrame.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCGameEpisodeRoomCommonFrame.h"
#include "RaCGameEpisodeRoomCreateFrame.h"
#include "RaCGameEpisodeRoomInfoFrame.h"
#include "RaCGameEpisodeRoomNamePopupFrame.h"
#include "RaCGameEpisodeUserListFrame.h"
#include "RaCGameOptionFrame.h"
#include "RaCGameSecretEditBox.h"
#include "RaCGameUserList.h"
#include "RaCRenderButton.h"
#include "RaCRoomData.h"
#include "RaCSvrRequestSender.h"
#include "RaUICalls.h"
#include "SbTableWriter.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The room window's and the joiner list's rows reach their operations on the frame the caller
// found (SetReservedRoom both of its steps), and nothing on a frame of another class; the six
// classes are bound to their records.
TEST(RaGameEngineDX9UICalls, TheRoomWindowRowsReachTheRoomWindowAndTheJoinerList)
{
    ExpectBoundOnce("RaCGameEpisodeRoomCommonFrame", &RaCGameEpisodeRoomCommonFrame::s_Class);
    ExpectBoundOnce("RaCGameEpisodeRoomCreateFrame", &RaCGameEpisodeRoomCreateFrame::s_Class);
    ExpectBoundOnce("RaCGameEpisodeRoomInfoFrame", &RaCGameEpisodeRoomInfoFrame::s_Class);
    ExpectBoundOnce("RaCGameEpisodeRoomNamePopupFrame", &RaCGameEpisodeRoomNamePopupFrame::s_Class);
    ExpectBoundOnce("RaCGameSecretEditBox", &RaCGameSecretEditBox::s_Class);
    ExpectBoundOnce("RaCGameEpisodeJoinerListFrame", &RaCGameEpisodeJoinerListFrame::s_Class);
    DebugCapture log; // no error box, server or icon table here
    // Episodes 3 (two or three teams) and 5 (one team).
    g_RaCEnvDB.Reload();
    // Both tables are written in memory, so the team counts checked further down come from this
    // loop and not from data on disk.
    SbTableWriter details, rows;
    for (const auto &[id, teams] : {std::pair{3, 2}, std::pair{5, 1}})
    {
        details.AddInt(id);
        // The id is column 1 and this loop fills columns 2 to 22. Only 19 and 20 are non-zero:
        // episode 3 gets 2 and 3, episode 5 gets 1 and 1.
        for (int32_t value = 2; value <= 22; ++value)
            details.AddInt(value == 19 || value == 20 ? teams + (value == 20 && id == 3) : 0);
        details.EndRow();
        rows.AddInt(id).AddWordString(u"n").AddWordString(u"d").AddWordString(u"g").AddWordString(u"s");
        rows.AddInt(1).AddInt(0).EndRow();
    }
    for (const auto &[table, writer] :
         {std::pair{int(RaCEnvDB::TABLE_EPISODE_DETAIL), &details}, std::pair{int(RaCEnvDB::TABLE_EPISODE), &rows}})
    {
        // The bytes are handed over as a raw pointer, so the string needs a name that outlives
        // LoadRows; a temporary would be gone after the ReadPlainData statement.
        const std::string plain = writer->GetPlain();
        DecryptManager bytes;
        // ASSERT leaves the test at once on a failed load. Nothing has been allocated with new
        // yet, so leaving here leaks no frames.
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCEnvDB.LoadRows(table, bytes, RaCEnvDB::GetFileName(table)));
    }
    auto *root = new RaCGameFrameRoot;
    auto *room = AddUINode(root, new RaCGameEpisodeRoomCommonFrame);
    auto *create = AddUINode(room, new RaCGameEpisodeRoomCreateFrame);
    RaOpaqueNode(AddUINode(create, new RaCGameEpisodeLobbyList))->SetControlID(0x12600);
    // Game buttons on the kit's: the plug-in keeps the kit's own constructors to itself.
    auto *confirm = AddUINode(room, new RaCRenderButton);
    auto *cancel = AddUINode(room, new RaCRenderButton);
    // The two control ids are what tells confirm and cancel apart: both are the same class under
    // the same parent, and no pointer to either is passed to the room window.
    RaOpaqueNode(confirm)->SetControlID(0x5602);
    RaOpaqueNode(cancel)->SetControlID(0x5603);
    auto *box = AddUINode(room, new RaCGameSecretEditBox);
    auto *joiners = AddUINode(root, new RaCGameEpisodeJoinerListFrame);
    RaOpaqueNode(AddUINode(joiners, new RaCGameUserList))->SetControlID(0x18100);
    // This frame has the wrong class for the rows under test. It sits in the same tree, so a row
    // that ignored the class would be caught acting on it or on its neighbours.
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    // InitFrame runs after the children have been added and given their ids, so the frames are
    // complete when they set themselves up. Keep that order when adding a control.
    room->InitFrame();
    joiners->InitFrame();
    RaCGameEpisodeRoomCommonFrame::EpisodeList episodes;
    // The order matters to the checks below: 5 comes first and so becomes the chosen episode, and
    // 3 sits at index 1, where its rate is read. Rates start at 1.0, so 0.5 stands out later.
    for (int id : {5, 3})
        episodes.push_back({id, 1.0f, 1.0f, 1.0f});
    SBMSG::ROOM_INFO info = {};
    const uint32_t serial = 55;
    // The serial is copied in as raw bytes; whatever else the field holds stays zero from the
    // initialiser.
    std::memcpy(info.snRoom, &serial, sizeof(serial));
    info.status = 1;
    // Episode 5 and title "R" differ from what SetRoomValues puts in the window before the update,
    // so the later checks can tell the two sources apart.
    info.idEpisodeType = 5;
    info.title[0] = u'R';
    RaCGameEpisodeJoinerListFrame::JoinerList users;
    users.resize(2);
    users[0].idChar = 1;
    users[1].idChar = 2;

    // Every row on a frame of another class does nothing (the getter answers -1).
    UICallRaCGameEpisodeRoomCommonFrameReset(other);
    // The values passed to the wrong frame are ones that would show if they reached the room
    // window: a serial of 9, or buttons switched off by the 0 in EnableRoomButtons.
    UICallRaCGameEpisodeRoomCommonFrameSetSecretMode(other, 1);
    UICallRaCGameEpisodeRoomCommonFrameSetReservedRoom(other, 9, 1);
    UICallRaCGameEpisodeRoomCommonFrameSetRoom(other, 9);
    UICallRaCGameEpisodeRoomCommonFrameSetRoomMode(other, 1);
    UICallRaCGameEpisodeRoomCommonFrameSetEpisodeList(other, &episodes);
    UICallRaCGameEpisodeRoomCommonFrameSetEpisode(other, 3);
    UICallRaCGameEpisodeRoomCommonFrameSetRoomValues(other, 3, "t", 1, 2);
    UICallRaCGameEpisodeRoomCommonFrameUpdateRoom(other, &info);
    UICallRaCGameEpisodeRoomCommonFrameEnableRoomButtons(other, 0);
    UICallRaCGameEpisodeRoomCommonFrameSetEventRate(other, 3, 0.5f);
    UICallRaCGameEpisodeRoomCommonFrameResetEventRates(other);
    UICallRaCGameEpisodeJoinerListFrameShowUsers(other, &users);
    UICallRaCGameEpisodeJoinerListFrameAddUser(other, &users[0]);
    UICallRaCGameEpisodeJoinerListFrameRemoveUser(other, 1);
    EXPECT_EQ(-1, UICallRaCGameEpisodeRoomCommonFrameGetRoomMode(other));
    // The room window must still be in its starting state: serial 0 although 9 was sent twice, and
    // confirm enabled although a disable was sent.
    EXPECT_EQ(0u, room->GetRoomSerial());
    EXPECT_TRUE(RaOpaqueNode(confirm)->IsEnabled());

    UICallRaCGameEpisodeRoomCommonFrameSetRoomMode(room, 0);
    EXPECT_EQ(0, UICallRaCGameEpisodeRoomCommonFrameGetRoomMode(room));
    // Setting the list also chooses an episode, the first entry, so GetEpisode answers 5 without a
    // SetEpisode call.
    UICallRaCGameEpisodeRoomCommonFrameSetEpisodeList(room, &episodes);
    EXPECT_EQ(2u, room->GetEpisodeList().size());
    EXPECT_EQ(5, room->GetEpisode()) << "the first entry";
    // One row does two steps: it stores the serial and passes the password flag on. The flag is
    // read from both the window and the edit box, because either could be missed alone.
    UICallRaCGameEpisodeRoomCommonFrameSetReservedRoom(room, 77, 1);
    EXPECT_EQ(77u, room->GetRoomSerial());
    EXPECT_EQ(1, room->GetPasswordAllowed());
    EXPECT_EQ(1, box->GetPasswordAllowed());
    // The flag was left at 1 by the call before, so reading 0 here shows that this row changes it
    // by itself.
    UICallRaCGameEpisodeRoomCommonFrameSetSecretMode(room, 0);
    EXPECT_EQ(0, room->GetPasswordAllowed());
    // Choosing episode 3 takes its team count from the detail table: 2, the value of column 19,
    // not the 3 in column 20.
    UICallRaCGameEpisodeRoomCommonFrameSetEpisode(room, 3);
    EXPECT_EQ(3, room->GetEpisode());
    EXPECT_EQ(2, room->GetTeamCount());
    // The rate is set by episode id, not by index: id 3 is entry 1 of the list. 0.5 and 1.0 are
    // exact in a float, so plain equality is good enough.
    UICallRaCGameEpisodeRoomCommonFrameSetEventRate(room, 3, 0.5f);
    EXPECT_EQ(0.5f, room->GetEpisodeList()[1].eventScheduleRate);
    UICallRaCGameEpisodeRoomCommonFrameResetEventRates(room);
    EXPECT_EQ(1.0f, room->GetEpisodeList()[1].eventScheduleRate);
    // The buttons are switched off first so that the Reset below has something to undo. Reset also
    // drops the episode from 3 to 0 and the team count from 2 to 1.
    UICallRaCGameEpisodeRoomCommonFrameEnableRoomButtons(room, 0);
    EXPECT_FALSE(RaOpaqueNode(confirm)->IsEnabled());
    EXPECT_FALSE(RaOpaqueNode(cancel)->IsEnabled());
    UICallRaCGameEpisodeRoomCommonFrameReset(room);
    EXPECT_TRUE(RaOpaqueNode(confirm)->IsEnabled());
    EXPECT_EQ(0, room->GetEpisode());
    EXPECT_EQ(1, room->GetTeamCount());

    // 55 is the serial stored in info, so the update further down is about the same room the
    // window is showing.
    UICallRaCGameEpisodeRoomCommonFrameSetRoom(room, 55);
    EXPECT_EQ(55u, room->GetRoomSerial());
    UICallRaCGameEpisodeRoomCommonFrameSetRoomValues(room, 3, "Their room", 1, 2);
    EXPECT_EQ("Their room", room->GetText(RaCGameEpisodeRoomCommonFrame::TEXT_TITLE));
    EXPECT_EQ(1, room->GetLocked());
    // A null info has to be tolerated. The checks that follow belong to the second call, which
    // takes the episode from 3 to 5 and the title from "Their room" to "R".
    UICallRaCGameEpisodeRoomCommonFrameUpdateRoom(room, nullptr);
    UICallRaCGameEpisodeRoomCommonFrameUpdateRoom(room, &info);
    EXPECT_EQ(5, room->GetEpisode());
    EXPECT_EQ("R", room->GetText(RaCGameEpisodeRoomCommonFrame::TEXT_TITLE));

    UICallRaCGameEpisodeJoinerListFrameShowUsers(joiners, &users);
    EXPECT_EQ(2, joiners->GetList()->GetShownCount());
    // The record is reused under an id the list has not seen, so the count goes from 2 to 3. The
    // null user after it must add nothing.
    users[0].idChar = 3;
    UICallRaCGameEpisodeJoinerListFrameAddUser(joiners, &users[0]);
    UICallRaCGameEpisodeJoinerListFrameAddUser(joiners, nullptr);
    EXPECT_EQ(3, joiners->GetList()->GetShownCount());
    // Removal goes by character id, not by row: 2 leaves, and ids 1 and 3 remain.
    UICallRaCGameEpisodeJoinerListFrameRemoveUser(joiners, 2);
    EXPECT_EQ(2, joiners->GetList()->GetShownCount());

    // Destroying the root takes the whole tree with it, so the child pointers above must not be
    // used after this.
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    // The database is a global shared with other tests, so it is reloaded at the end as well as at
    // the start, and the made-up episodes do not stay behind.
    g_RaCEnvDB.Reload();
}

// The ante-room's rows: the wait-room process's notices reach the ready body and the user list
// frame found by class id (the users by the list's room mode), the lobby's user rows reach the users
// list, and on another class every row does nothing and answers 0 or null.
TEST(RaGameEngineDX9UICalls, TheAnteRoomRowsReachTheReadyBodyAndTheUserList)
{
    ExpectBoundOnce("RaCGameEpisodeAnteRoomReadyBodyFrame", &RaCGameEpisodeAnteRoomReadyBodyFrame::s_Class);
    ExpectBoundOnce("RaCGameEpisodeAnteRoomTeamBodyFrame", &RaCGameEpisodeAnteRoomTeamBodyFrame::s_Class);
    ExpectBoundOnce("RaCGameEpisodeUserListFrame", &RaCGameEpisodeUserListFrame::s_Class);
    struct Control : RaCControl
    {
        // The root is a member of the base class, so it can only be assigned in the body and not
        // in the initialiser list.
        explicit Control(RaCFrameRoot *root)
        {
            m_pFrameRoot = root;
        }
        ~Control() override
        {
            // A derived destructor runs before its base's, so the pointer is already null when
            // RaCControl's destructor starts.
            m_pFrameRoot = nullptr; // the test's to destroy
        }
    };
    DebugCapture log; // no page files, alarm manager, mode switcher or server here
    // Episode 3: two teams, two players at least.
    g_RaCEnvDB.Reload();
    SbTableWriter details, rows;
    details.AddInt(3);
    // Column 17 is the least number of players, 19 and 20 are the team counts; each is 2. The
    // start check further down depends on these.
    for (int32_t value = 2; value <= 22; ++value)
        details.AddInt(value == 17 || value == 19 || value == 20 ? 2 : 0);
    details.EndRow();
    rows.AddInt(3).AddWordString(u"Forest").AddWordString(u"d").AddWordString(u"g").AddWordString(u"s");
    rows.AddInt(1).AddInt(0).EndRow();
    for (const auto &[table, writer] :
         {std::pair{int(RaCEnvDB::TABLE_EPISODE_DETAIL), &details}, std::pair{int(RaCEnvDB::TABLE_EPISODE), &rows}})
    {
        const std::string plain = writer->GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCEnvDB.LoadRows(table, bytes, RaCEnvDB::GetFileName(table)));
    }
    // Detail 1 is my own character id, which GetMe returns as 100 below. It is global state and is
    // put back to 0 at the end.
    SetGameDetail(1, 100);
    RaCRoomData store;
    auto *root = new RaCGameFrameRoot;
    auto *users = AddUINode(root, new RaCGameEpisodeUserListFrame);
    auto *userList = AddUINode(users, new RaCGameUserList);
    auto *waiters = AddUINode(users, new RaCAnteRoomWaiterList);
    auto *kick = AddUINode(users, new RaCRenderButton);
    // The kick button needs its id before InitFrame; the test later notifies the frame with this
    // same button.
    RaOpaqueNode(kick)->SetControlID(RaCGameEpisodeUserListFrame::ID_KICK);
    auto *body = AddUINode(root, new RaCGameEpisodeAnteRoomReadyBodyFrame);
    auto *start = AddUINode(body, new RaCRenderButton);
    RaOpaqueNode(start)->SetControlID(RaCGameEpisodeAnteRoomReadyBodyFrame::ID_START);
    AddUINode(body, new RaCGameEpisodeAnteRoomTeamBodyFrame);
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    users->InitFrame();
    body->InitFrame();
    // The body finds its team body itself, since no pointer is handed to it. Without one the team
    // checks below would mean nothing, so the test stops here.
    ASSERT_NE(nullptr, body->GetTeamBody());
    {
        // The control and the process live only in this block, so both are gone before the root
        // they work on is destroyed. The process is declared second and therefore goes first.
        Control control(root);
        RaCEpisodeRoomEventProcess room;
        room.SetGameControl(&control);
        auto pc = [](int id, int team) {
            SBMSG::PC_INFO info = {};
            info.idChar = id;
            info.idTeam = team;
            // The name is one letter made from the id: 7 gives 'H', and 100 gives 'W' because 100
            // % 26 is 22.
            info.name[0] = u'A' + char16_t(id % 26);
            return info;
        };

        // The lobby's users.
        UICallRaCGameEpisodeUserListFrameSetView(users, 0, 0);
        RaROOMUSER user = {};
        user.idChar = 9;
        user.bShown = 1;
        UICallRaCGameEpisodeUserListFrameAddUser(users, &user);
        UICallRaCGameEpisodeUserListFrameAddUser(users, nullptr);
        EXPECT_EQ(1, userList->GetShownCount());
        EXPECT_EQ(0, users->GetWaiterCount());
        UICallRaCGameEpisodeUserListFrameRemoveUser(users, 9);
        EXPECT_EQ(0, userList->GetShownCount());

        // The wait room: entry, room, two waiters, me the boss, the other ready on team 2.
        room.ProcessMessage(SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_ENTER_NTF>().Get());
        // The temporary message lives until the end of the full statement, so the pointer from Get
        // stays valid for the whole call.
        EXPECT_EQ(1, users->GetInRoom());
        EXPECT_EQ(RaCGameEpisodeUserListFrame::TAB_WAITERS, users->GetTab());
        EXPECT_EQ(100, body->GetMe());
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_INFO_NTF> info;
            info->snRoom = 5;
            // The episode has to be one from the table loaded above, because the start conditions
            // are taken from it.
            info->idEpisodeType = 3;
            info->cntTeam = 2;
            info->title[0] = u'R';
            room.ProcessMessage(info.Get());
        }
        ASSERT_NE(nullptr, body->GetRoom());
        EXPECT_EQ(2, body->GetTeamCount());
        for (int id : {100, 7})
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_ENTER_PC_NTF> enter;
            enter->info = pc(id, 1);
            room.ProcessMessage(enter.Get());
        }
        EXPECT_EQ(2, users->GetWaiterCount());
        EXPECT_EQ(0, userList->GetShownCount()) << "in the room users are waiters";
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_SELECT_BOSS_NTF> boss;
            boss->idChar = 100;
            room.ProcessMessage(boss.Get());
        }
        // One notice has to reach two frames, and each keeps its own boss, so both are checked as
        // well as the row that reads it.
        EXPECT_EQ(100, users->GetBoss());
        EXPECT_EQ(100, body->GetBoss());
        EXPECT_EQ(100, UICallRaCGameEpisodeUserListFrameGetBoss(users));
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_PC_STATUS_NTF> status;
            status->idChar = 7;
            // Status 2 makes waiter 7 ready. Two players are enough for the episode, but team 2 is
            // still empty, so the start stays blocked.
            status->status = 2;
            room.ProcessMessage(status.Get());
        }
        EXPECT_EQ(0, body->GetCanStart()) << "both on team 1";
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_SELECT_TEAM_NTF> team;
            team->idChar = 7;
            // Moving 7 to team 2 meets the last condition: two players, both teams filled and the
            // other one ready. The start button follows the flag.
            team->team = 2;
            room.ProcessMessage(team.Get());
        }
        EXPECT_EQ(1, body->GetCanStart());
        EXPECT_TRUE(RaOpaqueNode(start)->IsEnabled());
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_SELECT_TEAM_NTF> team;
            team->idChar = 100;
            // The notice asks for team 2, but the list keeps the boss on team 1. Code that sets
            // teams must not expect this change to stick for the boss.
            team->team = 2;
            room.ProcessMessage(team.Get());
        }
        EXPECT_EQ(1, users->FindWaiter(100)->nTeam) << "the boss leads team 1";
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_READY_NTF> ready;
            ready->idChar = 7;
            ready->bReady = 0;
            room.ProcessMessage(ready.Get());
        }
        // The mark starts at 1 so that the 0 read afterwards can only have been written by
        // GetWaiterReady.
        int mark = 1;
        EXPECT_TRUE(users->GetWaiterReady(7, &mark));
        EXPECT_EQ(0, mark);
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_ITEM_CHANGE_NTF> weapon;
            weapon->idChar = 7;
            weapon->weapon = 4;
            room.ProcessMessage(weapon.Get());
        }
        EXPECT_EQ(4, users->FindWaiter(7)->nWeapon);
        EXPECT_STREQ("H", UICallRaCGameEpisodeUserListFrameFindUserName(users, 7));
        EXPECT_EQ(nullptr, UICallRaCGameEpisodeUserListFrameFindUserName(users, 8));

        // Kick: the selection, the request's gate and the answer.
        waiters->SelectRow(1);
        EXPECT_EQ(7, UICallRaCGameEpisodeUserListFrameGetSelected(users));
        EXPECT_EQ(1, UICallRaCGameEpisodeUserListFrameGetRoomMode(users));
        // Pressing kick closes the gate, and it stays closed until the server's answer arrives and
        // opens it again, so one request is out at a time.
        users->OnNotify(RaOpaqueNode(kick), 0x10000);
        EXPECT_EQ(0, users->GetKickAllowed());
        room.ProcessMessage(SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_KICKOUT_ANS>().Get());
        EXPECT_EQ(1, users->GetKickAllowed());
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_LEAVE_PC_NTF> leave;
            // The waiter who leaves is the selected one, so the selection must fall back to 0 as
            // the count goes from 2 to 1; otherwise it would name someone who has gone.
            leave->idChar = 7;
            room.ProcessMessage(leave.Get());
        }
        EXPECT_EQ(1, users->GetWaiterCount());
        EXPECT_EQ(0, users->GetSelected());

        // Invite: the process matches the answer with the selection, the frame enables it.
        UICallRaCGameEpisodeUserListFrameSetView(users, 1, 0);
        users->OnUserSelected(9);
        UICallRaCGameEpisodeUserListFrameEnableInvite(users, 1);
        EXPECT_EQ(9, users->GetSelected());

        // The ready body's rows on me, and the strip's hand-over.
        UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetTeam(body, 100, 3);
        EXPECT_EQ(3, body->GetMyTeam());
        UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetStatus(body, 100, 2);
        UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetReady(body, 100, 1);
        UICallRaCGameEpisodeAnteRoomReadyBodyFrameChangeEpisode(body, 3); // no room window: nothing

        // Back in the lobby.
        room.ProcessMessage(SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_LEAVE_NTF>().Get());
        EXPECT_EQ(0, users->GetInRoom());
        EXPECT_EQ(RaCGameEpisodeUserListFrame::TAB_USERS, users->GetTab());
        // The same user 9 now lands in the user list again and not among the waiters, which shows
        // that leaving also reset where added users go.
        UICallRaCGameEpisodeUserListFrameAddUser(users, &user);
        EXPECT_EQ(1, userList->GetShownCount());
    }
    // Another class: nothing, 0 or null.
    RaROOMUSER user = {};
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameReset(other);
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetRoom(other, 5);
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetReady(other, 1, 1);
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetStatus(other, 1, 2);
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetBoss(other, 1);
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetTeam(other, 1, 2);
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameChangeEpisode(other, 3);
    UICallRaCGameEpisodeUserListFrameSetView(other, 1, 3);
    UICallRaCGameEpisodeUserListFrameClear(other);
    UICallRaCGameEpisodeUserListFrameAddUser(other, &user);
    UICallRaCGameEpisodeUserListFrameRemoveUser(other, 1);
    UICallRaCGameEpisodeUserListFrameSetStatus(other, 1, 2);
    UICallRaCGameEpisodeUserListFrameSetBoss(other, 1);
    UICallRaCGameEpisodeUserListFrameSetTeam(other, 1, 2);
    UICallRaCGameEpisodeUserListFrameSetWeapon(other, 1, 2);
    UICallRaCGameEpisodeUserListFrameSetReady(other, 1, 1);
    UICallRaCGameEpisodeUserListFrameEnableInvite(other, 1);
    UICallRaCGameEpisodeUserListFrameSetKickDone(other);
    // These getters answer 0 on a wrong class, unlike the room window's GetRoomMode, which answers
    // -1. Callers have to test for the right value.
    EXPECT_EQ(0, UICallRaCGameEpisodeUserListFrameGetBoss(other));
    EXPECT_EQ(0, UICallRaCGameEpisodeUserListFrameGetSelected(other));
    EXPECT_EQ(0, UICallRaCGameEpisodeUserListFrameGetRoomMode(other));
    EXPECT_EQ(nullptr, UICallRaCGameEpisodeUserListFrameFindUserName(other, 100));
    SetGameDetail(1, 0);
    g_RaCEnvDB.Reload();
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The room window's rows of the in-play view: the running episode read in (without the episode-info
// manager, no teams) and the window placed; nothing on a frame of another class.
TEST(RaGameEngineDX9UICalls, TheInPlayViewRowsReachTheRoomWindow)
{
    DebugCapture log;
    auto *root = new RaCGameFrameRoot;
    auto *room = AddUINode(root, new RaCGameEpisodeRoomCommonFrame);
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    room->InitFrame();
    // The count is pinned at 1 first, so that the 0 expected after ShowCurrentEpisode is a real
    // change and not the starting value.
    ASSERT_EQ(1, room->GetTeamCount());
    // The window is parked at a spot that placing it would not choose, so any move by PlaceFrame
    // can be seen.
    const POINT far = {-999, -999};
    RaOpaqueNode(room)->SetPosition(&far);
    UICallRaCGameEpisodeRoomCommonFrameShowCurrentEpisode(other);
    UICallRaCGameEpisodeRoomCommonFramePlaceFrame(other);
    EXPECT_EQ(1, room->GetTeamCount());
    POINT at = {};
    RaOpaqueNode(room)->GetPosition(&at);
    EXPECT_EQ(-999, at.x);
    UICallRaCGameEpisodeRoomCommonFrameShowCurrentEpisode(room);
    // Zero teams is the result of having no running episode to read, and it also shows that the
    // row reached this frame.
    EXPECT_EQ(0, room->GetTeamCount());
    UICallRaCGameEpisodeRoomCommonFramePlaceFrame(room);
    RaOpaqueNode(room)->GetPosition(&at);
    // Only the move away from -999 is checked, not the exact position.
    EXPECT_NE(-999, at.x);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The ante-room popups' rows, through the wait-room process: an invitation with option 23 on and the
// gate open fills and shows the invitation, which answers 2 by itself after 5 seconds; a kick
// question for a known waiter shows the question, whose yes sends 0; an unknown waiter gets no
// popup and no answer. On another class every row does nothing.
TEST(RaGameEngineDX9UICalls, TheAnteroomPopupRowsReachTheInvitationAndTheKickQuestion)
{
    ExpectBoundOnce("RaCGameAnteroomInviteFrame", &RaCGameAnteroomInviteFrame::s_Class);
    ExpectBoundOnce("RaCGameAnteroomReplyFrame", &RaCGameAnteroomReplyFrame::s_Class);
    DebugCapture log; // no alarm manager, page files or mode switcher here
    // The clock is switched before the frames exist, so the invitation's start time and its
    // timeout are measured on the same clock.
    PlatformUseFakeClock(true);
    RaPhoneRequestEngine engine;
    RaCSvrRequestSender sender;
    RaCGameConfigMgr options;
    // Option 23 has to be on for an invitation to be shown.
    options.SetGameConfig(23, 1);
    RaCRoomData store;
    auto *root = new RaCGameFrameRoot;
    auto *invite = AddUINode(root, new RaCGameAnteroomInviteFrame);
    auto *reply = AddUINode(root, new RaCGameAnteroomReplyFrame);
    auto *yes = AddUINode(reply, new RaCRenderButton);
    RaOpaqueNode(yes)->SetControlID(RaCGameAnteroomReplyFrame::ID_YES);
    auto *users = AddUINode(root, new RaCGameEpisodeUserListFrame);
    AddUINode(users, new RaCAnteRoomWaiterList);
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    invite->InitFrame();
    reply->InitFrame();
    users->InitFrame();
    // Both popups are hidden after InitFrame, so finding one visible later means that a message
    // showed it.
    RaOpaqueNode(invite)->Show(false);
    RaOpaqueNode(reply)->Show(false);
    {
        RootOnlyControl control(root);
        RaCEpisodeRoomEventProcess room;
        room.SetGameControl(&control);
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_INVITE_PROPOSE_REQ> ask;
            ask->pc.name[0] = u'A';
            const std::u16string title = u"Fun room";
            std::copy(title.begin(), title.end(), ask->room.title);
            ask->room.idEpisodeType = 3;
            // The password is a string unlikely to turn up by chance, because the log is searched
            // for it at the end.
            const std::u16string password = u"pw9";
            std::copy(password.begin(), password.end(), ask->password);
            room.ProcessMessage(ask.Get());
        }
        EXPECT_TRUE(RaOpaqueNode(invite)->IsVisible());
        EXPECT_TRUE(invite->IsAsking());
        // Showing the invitation must not send anything yet; the answer is due only on a choice or
        // the timeout.
        EXPECT_EQ(std::vector<std::string>{}, engine.Take());
        UICallRaCGameAnteroomInviteFrameUpdate(invite, 0.5f);
        // The clock counts in nanoseconds, so this is the full 5 seconds. The next OnUpdate sees
        // the time is up, sends answer 2 and closes the popup.
        PlatformAdvanceFakeClock(5'000'000'000ull);
        invite->OnUpdate();
        EXPECT_EQ(std::vector<std::string>{RaPhoneRequestEngine::Line(30343, {2})}, engine.Take());
        EXPECT_FALSE(RaOpaqueNode(invite)->IsVisible());
        EXPECT_FALSE(invite->IsAsking());

        // The waiter 7 is known, 8 is not.
        users->SetInRoom(1);
        RaROOMUSER waiter = {};
        waiter.idChar = 7;
        std::strcpy(waiter.szName, "Bob");
        users->AddWaiter(waiter);
        // The unknown id goes first while the popup is still hidden. After 7 the question would
        // already be open, and a wrong popup for 8 could not be told from it.
        for (int id : {8, 7})
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_KICKOUT_QUESTION_REQ> kick;
            kick->idChar = id;
            room.ProcessMessage(kick.Get());
            EXPECT_EQ(id == 7, RaOpaqueNode(reply)->IsVisible()) << id;
            EXPECT_EQ(id == 7, reply->IsAsking()) << id;
        }
        // Neither question has sent anything: 8 is dropped silently, and 7 waits for the button.
        EXPECT_EQ(std::vector<std::string>{}, engine.Take());
        reply->OnNotify(RaOpaqueNode(yes), 0x10000);
        EXPECT_EQ(std::vector<std::string>{RaPhoneRequestEngine::Line(30347, {0})}, engine.Take());
        EXPECT_FALSE(RaOpaqueNode(reply)->IsVisible());
    }
    const SBMSG::PC_INFO pc = {};
    const SBMSG::ROOM_INFO info = {};
    UICallRaCGameAnteroomInviteFrameReset(other);
    UICallRaCGameAnteroomInviteFrameSetup(other, &pc, &info, "");
    // A null character on the right frame must be refused too, so the invitation is still not
    // asking when checked below.
    UICallRaCGameAnteroomInviteFrameSetup(invite, nullptr, &info, "");
    UICallRaCGameAnteroomInviteFrameUpdate(other, 0.5f);
    UICallRaCGameAnteroomReplyFrameReset(other);
    UICallRaCGameAnteroomReplyFrameAskKickout(other, "Bob");
    EXPECT_FALSE(invite->IsAsking());
    UICallRaCGameAnteroomInviteFrameSetup(invite, &pc, &info, "");
    EXPECT_TRUE(invite->IsAsking());
    UICallRaCGameAnteroomReplyFrameAskKickout(reply, "Bob");
    EXPECT_TRUE(reply->IsAsking());
    // The password passed through the process and the invitation above, and the capture has been
    // open since the start of the test, so the search covers that whole path.
    EXPECT_EQ(std::string::npos, log.Text().find("pw9")) << "the password is never logged";
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    // The fake clock is process-wide; left on, it would stop time for the tests that run after
    // this one.
    PlatformUseFakeClock(false);
}
