// Deaths and revivals.
#include "RaCDie.h"
#include "RaCRevival.h"

#include "RaCCharacter.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCLoadMapEvent.h"
#include "RaCMonster.h"
#include "RaCMyContinueMovie.h"
#include "RaCPicking.h"
#include "RaCSvrRequestSender.h"
#include "RaEventMsgs.h"
#include "RaEventTriggerCalls.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include "QxCParamNode.h"

namespace
{
typedef RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF HuntDead;
typedef RaCSvrEvent_MSG_GAME_DIE_CHAR_NTF CharDie;
typedef RaCSvrEvent_MSG_GAME_MON_DEAD_NTF MonDead;
typedef RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_EP_START_ANS EpStartRevival;
typedef RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_119_ANS SpotRevival;
typedef RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_SCHOOL_ANS SchoolRevival;

// Negative numbers address managers, while positive ids address objects. MSG_REVIVE and MSG_DEATH
// go both to characters and to the UI manager, so changing either value affects two receivers.
enum
{
    ENGINE = -1,
    UI_MGR = -7,
    MONSTER_INFO = -19,
    MSG_DESTROY = 17,
    MSG_SET_POSITION = 90,
    MSG_DEATH = 106,
    MSG_REVIVE = 112,
    MSG_KILL_REPORT = 147,
    MSG_BOSS_INFO = 272,
    MSG_FIELD_CHANGE = 278,
    MSG_MY_AVATAR_DIED = 298,
    MSG_EXP_GAIN = 358,
    MSG_MY_KILL = 364,
    CODE_FIELD_LOADED = 78,
    CLASS_MONSTER = 33,
    ICON_BOSS = 3,
    DETAIL_MY_AVATAR = 0,
    DETAIL_MY_SERVER_ID = 1,
    DETAIL_MY_MODE = 7,
    DETAIL_PENDING_STATES = 9,
    DETAIL_EPISODE_OVER = 12,
    MODE_REAL_TIME_MOVIE = 5,
    RC_SUCCEED = 1
};

// The result can be null, so each caller here tests it before use.
RaCSvrRequestSender *Sender()
{
    return RaCSvrRequestSender::GetSingletonPtr();
}

RaCMyContinueMovie *ContinueMovie()
{
    return RaCMyContinueMovie::GetSingletonPtr();
}

void SetMyAvatarDead(int dead)
{
    if (RaCSvrRequestSender *sender = Sender())
        sender->SetMyAvatarDead(dead);
}

// The message pointer travels as a plain number. In this file it goes out only through
// RaEventSend, never through RaEventPost, so no posted message refers to the received one.
DWORD_PTR AsValue(RaCSvrEventBase *msg)
{
    return reinterpret_cast<DWORD_PTR>(msg);
}
} // namespace

// ---- RaCDie --------------------------------------------------------------------------------------

void RaCDie::Start()
{
    // The flags are cleared before Prepare runs, because Prepare sets them from the received
    // message; clearing them afterwards would lose the kind of death.
    RaCEffectEvent::Start();
    m_nMotionLevel = 6;
    m_bCharDeath = 0;
    m_bDestroyAtEnd = 0;
    Prepare();
}

int RaCDie::GetMessageNumber() const
{
    return MSG_NUMBER;
}

// Tries the three death messages in turn and keeps the id of the one that matches. The two monster
// messages ask for the object to be destroyed at the end; the character message marks a
// character's death instead, since a character can be revived.
void RaCDie::Prepare()
{
    RaCSvrEventBase *received = GetReceived(MSG_NUMBER);
    // The id stays -1 when no body matches; the object lookup below is then skipped and the skill
    // number is 0.
    int id = -1;
    if (const auto *hunt = BodyOf<HuntDead>(received))
    {
        id = hunt->idMonster;
        m_bDestroyAtEnd = 1;
    }
    else if (const auto *dead = BodyOf<MonDead>(received))
    {
        id = dead->idMonster;
        m_bDestroyAtEnd = 1;
    }
    else if (const auto *die = BodyOf<CharDie>(received))
    {
        id = die->idChar;
        m_bCharDeath = 1;
        if (id == GetGameDetail(DETAIL_MY_AVATAR))
        {
            RaEventSend(id, MSG_MY_AVATAR_DIED, 0, 0, 0);
            SetMyAvatarDead(1);
            // Counts one pending state for the death. RaCRevival::Start takes it back with -1 when
            // the player's revival succeeds, so the two calls must stay in balance.
            AddGameDetail(DETAIL_PENDING_STATES, 1);
        }
    }
    CancelSkillProcesses(id, 0);

    int classType = 0;
    int sort = 0;
    if (id > 0)
    {
        // The cast gives null for an id without an object and for an object that is not a
        // character. Class type and sort then stay 0.
        if (auto *character = dynamic_cast<RaCCharacter *>(GetObject(id).Get()))
        {
            classType = character->GetClassType();
            sort = character->GetSort();
            int current = 0;
            int maximum = 0;
            character->GetHPInfo(current, maximum);
            // Only the current HP drops to 0 and the maximum is kept: 340 of 500 becomes 0 of 500.
            character->SetHPInfo(0, maximum);
            if (classType == CLASS_MONSTER)
            {
                character->RemoveSpcObjects(1);
                auto *monster = dynamic_cast<RaCMonster *>(character);
                // A boss has traces outside its own object: the monster info display, the printed
                // boss state and a minimap icon. Each is cleared here by its own call.
                if (monster && monster->IsBoss())
                {
                    RaEventPost(MONSTER_INFO, MSG_BOSS_INFO, id, 0, 0);
                    RaEventTriggerCalls::Get().pfnActSetPrintBossState(0);
                    RaEventTriggerCalls::Get().pfnRemoveMinimapObject(ICON_BOSS, id);
                }
            }
        }
    }
    // Each monster sort has its own block of ten skill numbers: sort 12 gives 120 +
    // SKILL_DEATH_BASE. Anything that is not a monster, or has sort 0, gets skill 0.
    const int skill = classType == CLASS_MONSTER && sort > 0 ? sort * 10 + SKILL_DEATH_BASE : 0;
    RaSSkillTarget actor;
    actor.SetObject(id);
    // From here on the actor in m_Skill is the record of who died; Update, IsBlocking and Finish
    // read the id from it.
    m_Skill.Set(RaCSkillData::KIND_EVENT, static_cast<int>(GetID()), skill, actor, RaSSkillTarget(), 0, nullptr, 1.0f);
}

// A character's death is done in one call: correct the position, send the death message, finish. A
// monster's death reports the kill and then runs on through the base class's Update.
int RaCDie::Update()
{
    RaCSvrEventBase *received = GetReceived(MSG_NUMBER);
    const int actor = m_Skill.actor.nObjectID;
    if (m_bCharDeath)
    {
        const auto *die = BodyOf<CharDie>(received);
        if (die && die->idChar > 0)
        {
            if (auto *character = dynamic_cast<RaCCharacter *>(GetObject(die->idChar).Get()))
            {
                const VaVector3 position = character->GetXformMat().GetW();
                // The casts drop the fraction, so 120.7 matches a server position of 120 and
                // nothing moves, while 121.0 does not match. The server's posY is the engine's z.
                if (static_cast<int>(position.x) != die->posX || static_cast<int>(position.z) != die->posY)
                {
                    QxCParamNode *node = NewParam();
                    // Without a parameter node the character stays where it stands, but the death
                    // message below is still sent.
                    if (node)
                    {
                        node->nType = QxCParamNode::TYPE_VECTOR;
                        node->fX = static_cast<float>(die->posX);
                        node->fY = 0.0f;
                        node->fZ = static_cast<float>(die->posY);
                        SendMsg(RA_EVENT_SENDER, die->idChar, MSG_SET_POSITION, 0, node, DWORD_PTR(0));
                    }
                }
            }
        }
        RaEventSend(actor, MSG_DEATH, 0, 0, 0);
        return EVENT_DONE;
    }
    // The kill is reported only while the skill state is idle; updates in any other state skip
    // this block.
    if (m_nSkillState == SKILL_IDLE)
    {
        if (const auto *hunt = BodyOf<HuntDead>(received))
        {
            // The killer's id is compared with detail 1, whereas Prepare compares the dead
            // character's id with detail 0. The two details are not interchangeable.
            if (hunt->idAtkChar == GetGameDetail(DETAIL_MY_SERVER_ID))
            {
                RaEventSend(GetGameDetail(DETAIL_MY_AVATAR), MSG_MY_KILL, 0, AsValue(received), 0);
                NotifyItemsChanged(1, 1);
                RaEventSend(UI_MGR, MSG_KILL_REPORT, 0, AsValue(received), 0);
                RaEventSend(MONSTER_INFO, MSG_EXP_GAIN, hunt->expUp, 0, 0);
            }
        }
        else if (const auto *dead = BodyOf<MonDead>(received))
        {
            // This message leads to a report only when something was dropped, and it does not
            // check who made the kill.
            if (dead->countDropItem > 0)
                RaEventSend(UI_MGR, MSG_KILL_REPORT, 0, AsValue(received), 0);
        }
    }
    return RaCEffectEvent::Update();
}

int RaCDie::GetTargetID()
{
    const RaCSvrEventBase *received = GetReceived(MSG_NUMBER);
    if (const auto *hunt = BodyOf<HuntDead>(received))
        return hunt->idMonster;
    if (const auto *dead = BodyOf<MonDead>(received))
        return dead->idMonster;
    if (const auto *die = BodyOf<CharDie>(received))
        return die->idChar;
    return 0;
}

// Holds back a revival of the same character until its death event is over. The death of character
// 57 blocks a revival whose target is 57, but not one for 58; a monster's death blocks nothing.
int RaCDie::IsBlocking(RaCEvent *event)
{
    if (!m_bCharDeath || !event || event->GetKind() != RaCRevival::TYPE_ID)
        return 0;
    return event->GetTargetID() == m_Skill.actor.nObjectID ? 1 : 0;
}

void RaCDie::Finish()
{
    const int actor = m_Skill.actor.nObjectID;
    if (actor == GetGameDetail(DETAIL_MY_AVATAR))
    {
        if (RaCMyContinueMovie *movie = ContinueMovie())
        {
            // In the real-time movie mode the continue movie is started and suspended at once; in
            // other modes it simply plays.
            movie->PlayContinue();
            if (GetGameDetail(DETAIL_MY_MODE) == MODE_REAL_TIME_MOVIE)
                movie->SuspendContinue();
        }
        RaEventPost(UI_MGR, MSG_DEATH, 0, 0, 0);
    }
    // Destruction is posted only here, so a monster's object is still there while its death skill
    // runs.
    if (m_bDestroyAtEnd)
        RaEventPost(ENGINE, MSG_DESTROY, actor, 0, 0);
    RaCReceivedEffectEvent::Finish();
}

int RaCDie::IsCharDeath() const
{
    return m_bCharDeath;
}

int RaCDie::IsDestroyAtEnd() const
{
    return m_bDestroyAtEnd;
}

// ---- RaCRevival ----------------------------------------------------------------------------------

void RaCRevival::Start()
{
    RaCEffectEvent::Start();
    // Refused is the starting value, so an answer with any result but success, or an unrecognised
    // message, needs no branch of its own.
    m_nRevivalKind = KIND_REFUSED;
    m_nPhase = PHASE_NOT_BEGUN;
    m_bMine = 0;
    m_bSameField = 1;

    const RaCSvrEventBase *received = GetReceived(MSG_NUMBER);
    const int myAvatar = GetGameDetail(DETAIL_MY_AVATAR);
    if (const auto *start = BodyOf<EpStartRevival>(received))
    {
        if (static_cast<int>(start->result) == RC_SUCCEED)
            m_nRevivalKind = KIND_EPISODE_START;
        // Set for a refusal too, because the player's own refused request must still be reported
        // below.
        m_bMine = start->idChar == myAvatar ? 1 : 0;
    }
    else if (const auto *spot = BodyOf<SpotRevival>(received))
    {
        if (static_cast<int>(spot->result) == RC_SUCCEED)
            m_nRevivalKind = KIND_ON_THE_SPOT;
        m_bMine = spot->idChar == myAvatar ? 1 : 0;
    }
    else if (const auto *school = BodyOf<SchoolRevival>(received))
    {
        if (static_cast<int>(school->result) == RC_SUCCEED)
            m_nRevivalKind = KIND_SCHOOL;
        // The school answer is taken as the player's own without comparing an id; GetTargetID
        // likewise returns my avatar for it.
        m_bMine = 1;
    }
    // Another player's revival must not touch this player's movie, pending count, picking or UI.
    if (!m_bMine)
        return;
    RaCMyContinueMovie *movie = ContinueMovie();
    if (m_nRevivalKind == KIND_REFUSED)
    {
        if (movie)
            movie->SetRequested(0);
    }
    else
    {
        // The argument is 1 in every mode but the real-time movie, where it is 0.
        if (movie)
            movie->StopContinue(GetGameDetail(DETAIL_MY_MODE) != MODE_REAL_TIME_MOVIE ? 1 : 0);
        AddGameDetail(DETAIL_PENDING_STATES, -1);
        ResetPickingState(1);
    }
    // The UI hears of both outcomes: parameter 1 for a revival, 0 for a refusal.
    RaEventPost(UI_MGR, MSG_REVIVE, m_nRevivalKind != KIND_REFUSED ? 1 : 0, 0, 0);
}

int RaCRevival::GetMessageNumber() const
{
    return MSG_NUMBER;
}

// On-the-spot and school revivals finish in one call, and a refused one ends at once. Only the
// episode start can take several updates, as the player's field may have to load.
int RaCRevival::Update()
{
    RaCSvrEventBase *received = GetReceived(MSG_NUMBER);
    switch (m_nRevivalKind)
    {
    case KIND_EPISODE_START:
        return UpdateEpisodeStart(received);
    case KIND_ON_THE_SPOT:
        RaEventSend(GetTargetID(), MSG_REVIVE, 0, AsValue(received), 0);
        if (RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr())
            episode->AddTotalRevival();
        if (m_bMine)
            SetMyAvatarDead(0);
        return EVENT_DONE;
    case KIND_SCHOOL:
        RaEventSend(GetGameDetail(DETAIL_MY_AVATAR), MSG_REVIVE, 0, AsValue(received), 0);
        if (m_bMine)
            SetMyAvatarDead(0);
        return EVENT_DONE;
    default:
        return EVENT_DONE;
    }
}

// For another character the first call sends the revival and ends. For the player it starts the
// field change and waits; OnMessage moves the phase on, and a later call finishes.
int RaCRevival::UpdateEpisodeStart(RaCSvrEventBase *received)
{
    const auto *start = BodyOf<EpStartRevival>(received);
    switch (m_nPhase)
    {
    case PHASE_NOT_BEGUN:
        if (m_bMine && start)
        {
            // The result tells whether the field stays the same. It is kept because the final
            // phase settles the avatar only after a real change of field.
            m_bSameField = ChangeField(start->idField, 0, start->posX, start->posY, static_cast<int>(GetID()));
            if (RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr())
            {
                episode->AddFreeRevival();
                episode->AddTotalRevival();
            }
            if (!m_bSameField)
                RaEventSend(UI_MGR, MSG_FIELD_CHANGE, 0, 0, 0);
            // The wait applies even when the field is the same, so a field-loaded message is
            // needed in both cases.
            m_nPhase = PHASE_WAITING_FIELD;
        }
        RaEventSend(GetTargetID(), MSG_REVIVE, 0, AsValue(received), 0);
        return m_bMine ? EVENT_RUNNING : EVENT_DONE;
    // Nothing in this method ends the wait; OnMessage or Cancel must change the phase.
    case PHASE_WAITING_FIELD:
        return EVENT_RUNNING;
    case PHASE_FIELD_LOADED:
        if (m_bMine)
        {
            SetMyAvatarDead(0);
            if (!m_bSameField && start)
                SettleMyAvatar(start->posX, start->posY);
            // Detail 12 is set to 1 by RaCEpisodeResult when the result begins; from then on no
            // warp-done notice is sent.
            if (GetGameDetail(DETAIL_EPISODE_OVER) == 0)
                if (RaCSvrRequestSender *sender = Sender())
                    sender->SendWarpDoneNtf();
        }
        return EVENT_DONE;
    // Reached after a failed load: the dead mark is cleared, but the avatar is not settled and no
    // warp-done notice goes out.
    default:
        if (m_bMine)
            SetMyAvatarDead(0);
        return EVENT_DONE;
    }
}

// A loaded message is accepted in any phase, a failure only while waiting, so a late failure
// cannot undo a finished load. The base class gets every message either way.
void RaCRevival::OnMessage(int code, intptr_t value)
{
    if (code == CODE_FIELD_LOADED)
        m_nPhase = PHASE_FIELD_LOADED;
    else if (code == RaCLoadMapEvent::CODE_FIELD_LOAD_FAILED && m_nPhase == PHASE_WAITING_FIELD)
    {
        m_nPhase = PHASE_FIELD_FAILED;
        AbandonField();
    }
    RaCEffectEvent::OnMessage(code, value);
}

// RaCDie::IsBlocking compares this id with the dead character's, so it has to name the character
// being revived.
int RaCRevival::GetTargetID()
{
    const RaCSvrEventBase *received = GetReceived(MSG_NUMBER);
    if (const auto *start = BodyOf<EpStartRevival>(received))
        return start->idChar;
    if (const auto *spot = BodyOf<SpotRevival>(received))
        return spot->idChar;
    if (BodyOf<SchoolRevival>(received))
        return GetGameDetail(DETAIL_MY_AVATAR);
    return 0;
}

// With the phase set to loaded, an Update after the cancel would finish instead of waiting for a
// field.
void RaCRevival::Cancel()
{
    m_nPhase = PHASE_FIELD_LOADED;
    RaCEffectEvent::Cancel();
}

int RaCRevival::GetRevivalKind() const
{
    return m_nRevivalKind;
}

int RaCRevival::GetPhase() const
{
    return m_nPhase;
}

int RaCRevival::IsMine() const
{
    return m_bMine;
}
