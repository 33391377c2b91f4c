// The UI fuzz target's case of the ante-room: random sequences of the wait room's notices (entry,
// room, players entering and leaving, statuses, boss, teams, weapons, ready marks) with random ids,
// teams and statuses, as the wait-room process hands them to the ready body and the user list
// frame, between clicks on their buttons. Whenever the start rule is evaluated the start button is
// enabled exactly when the rule holds.
#include "RaCAnteRoomWaiterList.h"
#include "RaCEnvDB.h"
#include "RaCFrameRoot.h"
#include "RaCGameEpisodeAnteRoomReadyBodyFrame.h"
#include "RaCGameEpisodeAnteRoomTeamBodyFrame.h"
#include "RaCGameEpisodeUserListFrame.h"
#include "RaCRoomData.h"
#include "RaGameDetails.h"
#include "RaLobbyRecords.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MCheckButton.h"
#include "MRadioButton.h"
#include "SbTableWriter.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace
{
// An id of a few players, so that entries, statuses and teams meet; sometimes any value.
int32_t Id(RaUIFuzzReader &in)
{
    const uint8_t b = RaUIFuzzByte(in);
    // Byte values below 0xF0 fold onto the ids 20 to 27, so 0x0B gives 23 and 0x13 gives 23 again,
    // and separate operations often hit the same player. The remaining 16 values read a whole id
    // from the input, which may be negative or unknown to the list.
    return b < 0xF0 ? 20 + (b & 7) : in.Take<int32_t>();
}

// Episode 3 of the table, with the minimum players and teams the bytes give.
bool LoadEpisode(int minPlayers, int minTeams)
{
    g_RaCEnvDB.Reload();
    SbTableWriter details, rows;
    details.AddInt(3);
    // After the id come columns 2 to 22, all zero except 17 with the minimum players and 19 and
    // 20, which both carry the minimum teams.
    for (int32_t value = 2; value <= 22; ++value)
        details.AddInt(value == 17 ? minPlayers : value == 19 || value == 20 ? minTeams : 0);
    details.EndRow();
    rows.AddInt(3).AddWordString(std::u16string(28, u'\uAC00')).AddWordString(u"d").AddWordString(u"g");
    rows.AddWordString(u"s").AddInt(1).AddInt(0).EndRow();
    for (int table : {int(RaCEnvDB::TABLE_EPISODE_DETAIL), int(RaCEnvDB::TABLE_EPISODE)})
    {
        // Both tables must load. If either fails, the caller ends the case before it has built any
        // frame or set any game detail.
        const std::string plain = (table == RaCEnvDB::TABLE_EPISODE ? rows : details).GetPlain();
        DecryptManager bytes;
        if (bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())) != 1 ||
            g_RaCEnvDB.LoadRows(table, bytes, RaCEnvDB::GetFileName(table)) != 1)
            return false;
    }
    return true;
}

// The start rule counted afresh from the waiters the sequence added.
bool StartRuleHolds(const RaCGameEpisodeUserListFrame &users, const std::set<int32_t> &ids, const RaROOMRECORD &room,
                    const RaEpisode &episode)
{
    // The result comes from the list's own records rather than from anything the ready body keeps,
    // so it can serve as a second opinion on the body's flag.
    int waiters = 0, ready = 0;
    std::set<int32_t> teams;
    for (int32_t id : ids)
        if (const RaWAITER *waiter = users.FindWaiter(id))
        {
            ++waiters;
            ready += waiter->bReady ? 1 : 0;
            // Teams outside 1 to 4 don't count as a team, although such a waiter still counts
            // towards the players and the ready marks. The operations do produce them, as a byte
            // modulo 6 gives 0 and 5 too.
            if (waiter->nTeam >= 1 && waiter->nTeam <= 4)
                teams.insert(waiter->nTeam);
        }
    // The ids set has to mirror the list exactly. A waiter the set doesn't know, or one id listed
    // twice, makes the two counts differ.
    if (waiters != users.GetWaiterCount())
        std::abort();
    // The team count must match the room's exactly, not just reach it. With byRoomCount 2 and
    // cntTeam 2, three ready waiters in teams 1, 1 and 3 satisfy the rule; move the third to team
    // 1 and only one team is left, so it fails.
    return waiters >= episode.byRoomCount && ready == waiters && static_cast<int32_t>(teams.size()) == room.cntTeam;
}

void EpisodeAnteRoomCase(const uint8_t *data, size_t size)
{
    RaUIFuzzReader in(data, size);
    if (!LoadEpisode(RaUIFuzzByte(in) % 5, 1 + RaUIFuzzByte(in) % 4))
        return;
    // The own character comes from the same eight ids that Id favours, so it often turns up among
    // the waiters or as the boss.
    const int32_t me = 20 + (RaUIFuzzByte(in) & 7);
    SetGameDetail(RaCGameEpisodeAnteRoomReadyBodyFrame::DETAIL_MY_CHAR, me);
    RaCRoomData store;
    auto *root = new RaCFrameRoot;
    MIBase2D *rootNode = static_cast<MIBase2D *>(root);
    auto *users = RaUIFuzzAdd(rootNode, new RaCGameEpisodeUserListFrame, 0);
    MIBase2D *usersNode = static_cast<MIBase2D *>(users);
    auto *waiters = RaUIFuzzAdd(usersNode, new RaCAnteRoomWaiterList, 1);
    MButton *buttons[] = {
        RaUIFuzzAdd(usersNode, new MButton, RaCGameEpisodeUserListFrame::ID_KICK),
        RaUIFuzzAdd(usersNode, new MButton, RaCGameEpisodeUserListFrame::ID_INVITE),
        RaUIFuzzAdd(usersNode, new MButton, RaCGameEpisodeUserListFrame::ID_ROOM_SETTINGS),
    };
    auto *body = RaUIFuzzAdd(rootNode, new RaCGameEpisodeAnteRoomReadyBodyFrame, 0);
    MIBase2D *bodyNode = static_cast<MIBase2D *>(body);
    auto *start = RaUIFuzzAdd(bodyNode, new MButton, RaCGameEpisodeAnteRoomReadyBodyFrame::ID_START);
    auto *ready = RaUIFuzzAdd(bodyNode, new MCheckButton, RaCGameEpisodeAnteRoomReadyBodyFrame::ID_READY);
    auto *teamBody = RaUIFuzzAdd(bodyNode, new RaCGameEpisodeAnteRoomTeamBodyFrame, 0);
    MRadioButton *teamButtons[4];
    // Teams 1 to 3 have consecutive control ids, so team 3 is ID_TEAM_1 + 2, while team 4 has an
    // id of its own.
    for (int team = 1; team <= 4; ++team)
        teamButtons[team - 1] = RaUIFuzzAdd(static_cast<MIBase2D *>(teamBody), new MRadioButton,
                                            team < 4 ? RaCGameEpisodeAnteRoomTeamBodyFrame::ID_TEAM_1 + team - 1
                                                     : RaCGameEpisodeAnteRoomTeamBodyFrame::ID_TEAM_4);
    users->InitFrame();
    body->InitFrame();
    users->ClearWaiters();
    body->ResetFrame();

    // The ids added and not since removed or cleared. Each operation that changes who is in the
    // list must change this set as well, or StartRuleHolds aborts on the count.
    std::set<int32_t> ids;
    while (in.More())
    {
        const uint8_t op = RaUIFuzzByte(in) % 12;
        const int32_t id = Id(in);
        // Set only by the operations after which the body's start flag must be up to date: room,
        // status and team. The others may change waiters and leave the flag behind, as when a
        // player enters, so the comparison is skipped for them.
        bool evaluated = false;
        switch (op)
        {
        case 0:
            users->ClearWaiters();
            body->ResetFrame();
            ids.clear();
            break;
        case 1: {
            RaROOMRECORD room = {};
            room.snRoom = 5;
            // Mostly the one episode LoadEpisode put in the table. Another id may find no episode,
            // and then neither check below applies.
            room.idEpisodeType = RaUIFuzzByte(in) < 0xE0 ? 3 : in.Take<int32_t>();
            room.cntTeam = RaUIFuzzByte(in) < 0xE0 ? 1 + RaUIFuzzByte(in) % 4 : in.Take<int32_t>();
            room.clearRate = in.Take<int32_t>();
            // The body is told only the room's serial, so the record has to be in the store before
            // SetRoom.
            store.SetCurrentRoom(room);
            body->SetRoom(room.snRoom);
            evaluated = true;
            break;
        }
        case 2: {
            RaROOMUSER user = {};
            user.idChar = id;
            // The name fills its field up to the last byte, which keeps the zero from the
            // initialiser.
            std::memset(user.szName, 'n', sizeof(user.szName) - 1);
            user.nTeam = RaUIFuzzByte(in) < 0xE0 ? RaUIFuzzByte(in) % 6 : in.Take<int32_t>();
            user.nWeapon = in.Take<int32_t>();
            users->AddWaiter(user);
            body->EnableReadyFor(id, 0);
            // Inserting an id that is already there changes nothing, so a second entry of the same
            // player must not add a second waiter to the list.
            ids.insert(id);
            break;
        }
        case 3:
            users->RemoveWaiter(id);
            ids.erase(id);
            break;
        case 4: {
            const int32_t status = RaUIFuzzByte(in) < 0xE0 ? RaUIFuzzByte(in) % 4 : in.Take<int32_t>();
            // The list takes the new status before the body hears of it, because the start rule
            // depends on what the list holds.
            users->SetWaiterStatus(id, status);
            body->OnMemberStatus(id, status);
            evaluated = true;
            break;
        }
        case 5:
            users->SetWaiterBoss(id);
            body->SetBoss(id);
            break;
        case 6: {
            const int32_t team = RaUIFuzzByte(in) < 0xE0 ? RaUIFuzzByte(in) % 6 : in.Take<int32_t>();
            // The boss is listed in team 1 whatever team was drawn, while the body is still told
            // the drawn team.
            users->SetWaiterTeam(id, users->GetBoss() == id ? 1 : team);
            body->OnMemberTeam(id, team);
            evaluated = true;
            break;
        }
        case 7:
            users->SetWaiterWeapon(id, in.Take<int32_t>());
            break;
        case 8: {
            const int32_t flag = RaUIFuzzByte(in) & 1;
            users->SetWaiterReady(id, flag);
            body->EnableReadyFor(id, flag);
            break;
        }
        case 9:
            teamBody->OnNotify(teamButtons[RaUIFuzzByte(in) % 4], 0x10000);
            body->OnNotify(RaUIFuzzByte(in) & 1 ? static_cast<MButton *>(ready) : start, 0x10000);
            break;
        case 10:
            // The signed cast gives rows from -128 to 127, so 0xFF selects row -1 and large values
            // lie past the end of the list.
            waiters->SelectRow(static_cast<int8_t>(RaUIFuzzByte(in)));
            users->OnNotify(buttons[RaUIFuzzByte(in) % 3], 0x10000);
            break;
        default:
            users->SelectTab(RaUIFuzzByte(in));
            users->AllowKick();
            break;
        }
        const RaROOMRECORD *room = body->GetRoom();
        const RaEpisode *episode = room ? g_RaCEnvDB.FindEpisode(room->idEpisodeType) : nullptr;
        // The comparison works both ways: a flag set while the rule fails aborts just as a flag
        // left clear while it holds.
        if (evaluated && room && episode && (body->GetCanStart() != 0) != StartRuleHolds(*users, ids, *room, *episode))
            std::abort();
        // Checked after every operation, evaluated or not, but in one direction only: a set flag
        // needs an enabled button.
        if (body->GetCanStart() != 0 && !static_cast<MIBase2D *>(start)->IsEnabled() && episode)
            std::abort();
    }
    rootNode->Destroy();
    rootNode->Release();
    // The game detail and the tables outlive this call, so they are reset here to keep one input
    // from affecting the next.
    SetGameDetail(RaCGameEpisodeAnteRoomReadyBodyFrame::DETAIL_MY_CHAR, 0);
    g_RaCEnvDB.Reload();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_EPISODE_ANTE_ROOM, "ante-room", &EpisodeAnteRoomCase);
} // namespace
