// The episode events.
#include "RaEpisodeEvents.h"

#include "RaCCharacter.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCLoadMapEvent.h"
#include "RaCMyAvatar.h"
#include "RaCMyContinueMovie.h"
#include "RaCPromotionTracker.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaIGameBalanceMgr.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"

#include <algorithm>
#include <cstring>

using namespace RaRelay;

namespace
{
// Detail 1 is the id that result lists are searched by; it is not the local id that MyAvatar gives
// for sending messages. RESULT_ENTRY_MARK is a byte offset, not an index.
enum
{
    UI = -7,
    ZONE_EPISODE = 2,
    DETAIL_MY_CHARACTER = 1,
    DETAIL_MODE = 7,
    DETAIL_EPISODE_OVER = 12,
    MODE_RESULT = 4,
    // The UI manager's episode screens: the episode entered (parameter: its type) or left, the
    // attraction's play started, the player status and the periodic HP figures.
    UI_EPISODE_ENTERED = 278,
    UI_PLAY_STARTED = 279,
    UI_PLAYER_STATUS = 347,
    UI_PLAYER_HP = 348,
    // The characters' shared render modes during the result: its opening, its table.
    RENDER_RESULT_OPEN = 4,
    RENDER_RESULT_TABLE = 3,
    // An episode result entry: 40 bytes, the character's id first, its closing mark at byte 36.
    RESULT_ENTRY_MARK = 36,
    RESULT_MARK_WON = 12,
    // The race result's winners: ranks 1 to 3 pose; at most 255 entries of each list are read.
    RACE_POSE_RANKS = 3,
    RACE_LIST_LIMIT = 255
};

template <class T> int Is(unsigned short id)
{
    return id == T::MSG_ID;
}

// Can return null, so each handler tests it and still passes its message on without a manager.
RaCEpisodeInfoMgr *Episode()
{
    return RaCEpisodeInfoMgr::GetSingletonPtr();
}

// Called both when a result opens and when an attraction is left, so the movie may already have
// ended; the IsPlaying test makes a second call harmless.
void StopContinueMovie()
{
    RaCMyContinueMovie *movie = RaCMyContinueMovie::GetSingletonPtr();
    if (movie && movie->IsPlaying())
        movie->StopContinue(1);
}

void EndBalancePeriod()
{
    if (RaIGameBalanceMgr *balance = GetGameBalanceMgr())
        balance->EndPeriod();
}

void ToPromotionTracker(RaCSvrEventBase *msg)
{
    if (RaCPromotionTracker *tracker = RaCPromotionTracker::GetInstance())
        tracker->OnEpisodeResult(msg);
}

void Log(const char *line)
{
    g_Log.Print(line);
}

// Copying the bytes avoids reading through a cast pointer, which would break the aliasing rules
// and could be misaligned. The value is taken in the machine's own byte order.
int32_t ReadInt32(const uint8_t *bytes)
{
    int32_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// 1 when my character's entry of the result, the first in list order, carries the winning mark.
int MyResultFlag(const SBMSG::MSG_GAME_EPISODE_RESULT_NTF &result)
{
    const int32_t me = GetGameDetail(DETAIL_MY_CHARACTER);
    for (const auto &entry : result.points)
    {
        // The offsets 0 and 36 hold only for this layout: the mark fills bytes 36 to 39, the last
        // four of the entry. A change of size stops the build here instead of reading wrong bytes.
        static_assert(sizeof(entry) == 40, "an episode result entry is 40 bytes");
        const auto *bytes = reinterpret_cast<const uint8_t *>(&entry);
        // The first entry with my id decides, and a second one is never looked at. Without any
        // entry the result is 0, the same as for an entry without the winning mark.
        if (ReadInt32(bytes) == me)
            return ReadInt32(bytes + RESULT_ENTRY_MARK) == RESULT_MARK_WON ? 1 : 0;
    }
    return 0;
}

// The race's winning teams: each team of rank 1 to 3 has its best member (the later of equal
// points, points below 0 not counted) strike the pose of its rank.
void SendRacePoses(const SBMSG::MSG_GAME_RACE_EPISODE_RESULT_NTF &race, RaCSvrEventBase *msg, int code)
{
    // With 300 entries in a list only the first 255 are read; a shorter list is read in full.
    const size_t teams = std::min<size_t>(race.teamResult.size(), RACE_LIST_LIMIT);
    const size_t members = std::min<size_t>(race.charResult.size(), RACE_LIST_LIMIT);
    for (size_t t = 0; t < teams; ++t)
    {
        const SBMSG::EP_TEAM_RESULT_INFO &team = race.teamResult[t];
        if (team.rank > RACE_POSE_RANKS)
            continue;
        int32_t best = 0;
        // Starting at -1 lets a member with 0 points count, and a value still at -1 after the loop
        // means that nobody did.
        int32_t bestPoint = -1;
        for (size_t m = 0; m < members; ++m)
        {
            const SBMSG::EP_CHAR_RESULT_INFO &member = race.charResult[m];
            // The >= makes the later of equals win: with points 5, 8 and 8 the third member is
            // chosen.
            if (member.team == team.team && member.point >= 0 && member.point >= bestPoint)
            {
                best = member.idChar;
                bestPoint = member.point;
            }
        }
        // A team without a counted member has nobody to pose.
        const int local = bestPoint >= 0 ? LocalID(0, best) : -1;
        // Ranks 1, 2 and 3 go out as 0, 1 and 2. A member without a positive local id gets no
        // message.
        if (local > 0)
            Send(local, code, static_cast<int>(team.rank) - 1, reinterpret_cast<DWORD_PTR>(msg));
    }
}
} // namespace

// Keeps the episode manager in step with the server. In each branch the manager is updated before
// the UI hears of it, so a screen that asks the manager finds the new state.
void RaCEpisodeInfo::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    if (auto *info = BodyOf<RaCSvrEvent_MSG_GAME_EPISODE_INFO_NTF>(msg))
    {
        if (RaCEpisodeInfoMgr *episode = Episode())
            episode->SetEpisodeInfo(*info);
        SetZone(ZONE_EPISODE, info->typeEpisode);
        HandTo(MyAvatar(), ENGINE_CODE, msg);
        Send(UI, UI_EPISODE_ENTERED, info->typeEpisode);
    }
    else if (auto *enter = BodyOf<RaCSvrEvent_MSG_GAME_EPISODE_CHAR_ENTER_NTF>(msg))
    {
        if (RaCEpisodeInfoMgr *episode = Episode())
            episode->AddMember(enter->charInfo);
        ForwardToUI(ENGINE_CODE, msg);
    }
    else if (auto *leave = BodyOf<RaCSvrEvent_MSG_GAME_EPISODE_CHAR_LEAVE_NTF>(msg))
    {
        // Once the result has begun the teams stay as they ended.
        if (GetGameDetail(DETAIL_EPISODE_OVER) != 0)
            return;
        // The manager and the UI are both skipped once the result has begun, so they keep showing
        // the same members.
        if (RaCEpisodeInfoMgr *episode = Episode())
            episode->RemoveMember(leave->idChar);
        ForwardToUI(ENGINE_CODE, msg);
    }
    (void)id;
}

void RaCRankingInfoEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    // Rankings and team points go to the UI under the event's own code; player status and HP
    // figures go under codes of their own, since other screens take them.
    if (Is<RaCSvrEvent_MSG_GAME_RANKING_IN_PLAYING_NTF>(id))
        ForwardToUI(ENGINE_CODE, msg);
    else if (auto *ranking = BodyOf<RaCSvrEvent_MSG_GAME_TEAM_RANKING_NTF>(msg))
    {
        // The count is a byte; only the four team points the message holds are read.
        const int teams = GetClamped_cntTeam(ranking);
        if (RaCEpisodeInfoMgr *episode = Episode())
        {
            // The team's position in the message is also its condition index: teamPoint[2] becomes
            // condition value 2.
            for (int i = 0; i < teams; ++i)
                episode->SetConditionValue(i, ranking->teamPoint[i]);
        }
        ForwardToUI(ENGINE_CODE, msg);
    }
    else if (Is<RaCSvrEvent_MSG_GAME_PLAYER_STATUS_NTF>(id))
        ForwardToUI(UI_PLAYER_STATUS, msg);
    else if (Is<RaCSvrEvent_MSG_GAME_PERIODIC_PLAYER_HPINFO_NTF>(id))
        ForwardToUI(UI_PLAYER_HP, msg);
}

// The stages come as separate messages. The experience message opens the result and switches the
// game state, the result message brings the table, and the done answers are passed on and logged.
void RaCEpisodeResult::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    const int mine = MyAvatar();
    const DWORD_PTR value = reinterpret_cast<DWORD_PTR>(msg);
    if (Is<RaCSvrEvent_MSG_GAME_CHAR_EXP_NTF>(id))
    {
        RaCCharacter::SetRenderMode(RENDER_RESULT_OPEN);
        QxCPtr<QxCObject> object = GetObject(mine);
        // The cast gives null when my avatar's object is absent; the rest of the opening still
        // runs.
        if (auto *avatar = dynamic_cast<RaCMyAvatar *>(object.Get()))
            avatar->SetAutoAttackMode(static_cast<RAAUTOATK_TYPE>(0));
        ForwardToUI(ENGINE_CODE, msg);
        HandTo(mine, ENGINE_CODE, msg);
        // Other events depend on this mark: RaCEpisodeInfo then ignores leaving players,
        // RaCRevival sends no warp-done notice, and RaCAttractionJoinEvent leaves the field when
        // the attraction ends.
        SetGameDetail(DETAIL_EPISODE_OVER, 1);
        SetGameDetail(DETAIL_MODE, MODE_RESULT);
        ClearFieldActivity();
        StopContinueMovie();
        Log("Start Episode Result\n");
        EndBalancePeriod();
    }
    else if (Is<RaCSvrEvent_MSG_GAME_CHAR_LV_UP_NTF>(id))
    {
        ForwardToUI(ENGINE_CODE, msg);
        HandTo(mine, ENGINE_CODE, msg);
    }
    else if (Is<RaCSvrEvent_MSG_GAME_BONUS_ITEM_NTF>(id) || Is<RaCSvrEvent_MSG_GAME_EPISODE_QUEST_ITEM_NTF>(id))
        ForwardToUI(ENGINE_CODE, msg);
    else if (auto *result = BodyOf<RaCSvrEvent_MSG_GAME_EPISODE_RESULT_NTF>(msg))
    {
        RaCCharacter::SetRenderMode(RENDER_RESULT_TABLE);
        // Parameter -1 sets this message apart from the race poses, which use the same code with 0
        // to 2. The last value is 1 for a win and 0 otherwise.
        Send(mine, ENGINE_CODE, -1, value, static_cast<DWORD_PTR>(MyResultFlag(*result)));
        ForwardToUI(ENGINE_CODE, msg);
        ToPromotionTracker(msg);
    }
    else if (auto *done = BodyOf<RaCSvrEvent_MSG_GAME_BOOTY_BOX_DONE_ANS>(msg))
    {
        ForwardToUI(ENGINE_CODE, msg);
        // The result decides only whether the log line is written; the UI has the answer in either
        // case.
        if (done->result == 1)
            Log("End Episode Result - Go to School\n");
    }
    else if (auto *race = BodyOf<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF>(msg))
    {
        RaCCharacter::SetRenderMode(RENDER_RESULT_TABLE);
        // No winning flag is worked out for a race, so the last value is 0. If my avatar is its
        // team's best member, it also gets a pose message from the next call.
        Send(mine, ENGINE_CODE, -1, value, 0);
        SendRacePoses(*race, msg, ENGINE_CODE);
        ForwardToUI(ENGINE_CODE, msg);
        ToPromotionTracker(msg);
        Log("Received Race Episode Result\n");
    }
    else if (auto *raceDone = BodyOf<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_DONE_ANS>(msg))
    {
        ForwardToUI(ENGINE_CODE, msg);
        if (raceDone->result == 1)
            Log("End Race Episode Result - Go to School\n");
    }
}

// Entering and leaving switch only the zone type. The start of play tells the UI without handing
// over the message and gives the manager the number of teams.
void RaCAttractionJoinEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    if (Is<RaCSvrEvent_MSG_ENTER_ATS_NTF>(id))
    {
        SetZoneType(ZONE_EPISODE);
        ForwardToUI(ENGINE_CODE, msg);
    }
    else if (Is<RaCSvrEvent_MSG_LEAVE_ATS_NTF>(id))
    {
        // The zone type goes back to 0 on every leave, whether or not the attraction was played to
        // its end.
        SetZoneType(0);
        ForwardToUI(ENGINE_CODE, msg);
        StopContinueMovie();
        // An attraction played to its end leaves its field.
        if (GetGameDetail(DETAIL_EPISODE_OVER) == 1)
        {
            LeaveField();
            // Sent without an episode type, this code tells the UI that the episode was left.
            Send(UI, UI_EPISODE_ENTERED);
        }
        EndBalancePeriod();
    }
    else if (auto *start = BodyOf<RaCSvrEvent_MSG_ATTR_PLAY_START_NTF>(msg))
    {
        Send(UI, UI_PLAY_STARTED);
        if (RaCEpisodeInfoMgr *episode = Episode())
            episode->SetConditionCount(start->cntTeam);
    }
}

void RaCMyBoxNumAssign::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    if (Is<RaCSvrEvent_MSG_GAME_ASSIGN_BOOTYBOX_NTF>(id))
        ForwardToUI(ENGINE_CODE, msg);
}
