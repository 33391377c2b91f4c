/*
 * Events that bring characters and monsters into the scene, take them out again or move them. For
 * server messages, Start calls Prepare, which reads the received body, translates the server's id
 * to a local object and stores that object as the actor of m_Skill; Finish works from this actor.
 * The body can be read only until Finish or Abandon frees it. Appearance and disappearance
 * cooperate through the server's id map, and a position update runs through phases driven by
 * Update and skill-end messages. While the player's own avatar is being moved, a game detail is
 * set that the appearance event reads.
 */
#include "RaCCharPresence.h"

#include "RaCEpisodeInfoMgr.h"
#include "RaCMonster.h"
#include "RaCMonsterDB.h"
#include "RaCSceneGrid.h"
#include "RaCServer.h"
#include "RaCSkillMgr.h"
#include "RaEventTriggerCalls.h"
#include "RaEventMsgs.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"
#include "QxCParamNode.h"
#include "QxMESSAGE.h"

#include <cmath>
#include <limits>

namespace
{
// ENGINE and MONSTER_INFO are receivers, used where a message would otherwise name an object's id.
// The MSG_ values are message codes, the KIND_ values go to the engine with MSG_CREATE, and the
// DETAIL_ values select a game detail.
enum
{
    ENGINE = -1,
    MONSTER_INFO = -19,
    MSG_CREATE = 16,
    MSG_DESTROY = 17,
    MSG_INIT = 21,
    MSG_CLEAR_INFO = 83,
    MSG_SET_POSITION = 90,
    MSG_MOTION_COMMAND = 104,
    MSG_BOSS_INFO = 272,
    KIND_OTHER_AVATAR = 31,
    KIND_MONSTER = 33,
    ZONE_EPISODE = 2,
    DETAIL_MY_AVATAR = 0,
    DETAIL_POSITION_BUSY = 7,
    DETAIL_MINIMAP_MODE = 13,
    MINIMAP_ALL = 1,
    MINIMAP_TEAM = 2,
    ICON_CHARACTER = 7,
    ICON_BOSS = 3,
    DISPLAY_NORMAL = 1,
    DISPLAY_DIM = 4,
    APPEAR_STATUS_EFFECT = 2,
    APPEAR_MOTION = 5,
    BOSS_HEAD_UP = 1,
    BOSS_SKILLS = 2
};

int SkillOwner(RaCEvent &event)
{
    return static_cast<int>(event.GetID());
}

// A request of an event on one character: no main target, no extra targets, speed 1.
void SetCharacterRequest(RaCSkillData &skill, int owner, int skillId, int actor)
{
    RaSSkillTarget actorTarget;
    actorTarget.SetObject(actor);
    skill.Set(RaCSkillData::KIND_EVENT, owner, skillId, actorTarget, RaSSkillTarget(), 0, nullptr, 1.0f);
}

// May be null, so each use in these events checks it first.
RaCServer *Server()
{
    return RaCServer::GetSingletonPtr();
}

// Answers -1 without a server too, so callers then take the same path as for an id that is not
// registered.
int ToLocalId(int map, int serverId)
{
    return Server() ? Server()->ToLocalId(map, serverId) : -1;
}
} // namespace

int RaIsShownOnMinimap(int serverId)
{
    switch (GetGameDetail(DETAIL_MINIMAP_MODE))
    {
    case MINIMAP_ALL:
        return 1;
    case MINIMAP_TEAM: {
        const RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
        // The team rule applies only in team play; without an episode or teams, everyone is shown.
        if (!episode || !episode->IsTeamPlay())
            return 1;
        return episode->GetMyTeam() == episode->FindMemberTeam(serverId) ? 1 : 0;
    }
    default:
        return 0;
    }
}

// ---- RaCReceivedEffectEvent ----------------------------------------------------------------------

RaCSvrEventBase *RaCReceivedEffectEvent::GetReceived(int number) const
{
    // The message keeps its pointer after the body is freed, so this flag is what prevents a
    // second free or a late read.
    if (m_bFreed)
        return nullptr;
    return reinterpret_cast<RaCSvrEventBase *>(GetMessage(number).dwValue1);
}

void RaCReceivedEffectEvent::FreeReceived(int number)
{
    if (RaCSvrEventBase *received = GetReceived(number))
        received->Free();
    // From here on GetReceived answers null. As a result, an appearance's GetTargetID gives 0 and
    // a disappearance no longer blocks anything.
    m_bFreed = 1;
}

void RaCReceivedEffectEvent::Finish()
{
    // The body goes before the base finishes, so derived classes do their own work first and call
    // this last.
    FreeReceived(GetMessageNumber());
    RaCEffectEvent::Finish();
}

void RaCReceivedEffectEvent::Abandon()
{
    FreeReceived(GetMessageNumber());
    RaCEffectEvent::Abandon();
}

// ---- RaCCharAppear -------------------------------------------------------------------------------

void RaCCharAppear::Start()
{
    RaCEffectEvent::Start();
    m_bAppearEffect = 0;
    m_bShowOnMinimap = 0;
    m_nMinimapIcon = DISPLAY_DIM;
    Prepare();
}

int RaCCharAppear::GetMessageNumber() const
{
    return MSG_NUMBER;
}

void RaCCharAppear::Prepare()
{
    RaCSvrEventBase *received = GetReceived(MSG_NUMBER);
    const auto *info = BodyOf<RaCSvrEvent_MSG_GAME_OTHER_CHAR_INFO_NTF>(received);
    if (!info)
        return;
    // The server's id says whether this character already has an object here: -1 leads to
    // creation, anything else to re-initialisation.
    int character = ToLocalId(RaCServer::MAP_CHARACTER, info->idChar);
    if (character == -1)
    {
        RaEventSend(ENGINE, MSG_CREATE, KIND_OTHER_AVATAR, reinterpret_cast<DWORD_PTR>(received), 0);
        // Must be read directly after the create message, before another creation can replace the
        // last id.
        character = GetLastCreatedObjectID();
        if (Server())
            Server()->RegisterId(RaCServer::MAP_CHARACTER, info->idChar, character);
    }
    else
        RaEventSend(character, MSG_INIT, 0, reinterpret_cast<DWORD_PTR>(received), 0);
    if (info->status == APPEAR_STATUS_EFFECT)
    {
        SetCharacterRequest(m_Skill, SkillOwner(*this), SKILL_APPEAR, character);
        m_bAppearEffect = 1;
    }
    else
    {
        // No effect is requested, but the actor is still stored because Finish takes the
        // character's id from it.
        RaSSkillTarget actor;
        actor.SetObject(character);
        m_Skill.SetActor(actor);
    }
}

int RaCCharAppear::Update()
{
    // Decided before the base's Update can change the skill state. Outside an episode zone the
    // flag stays 0 and Finish inserts no minimap object.
    if (m_nSkillState == SKILL_IDLE && static_cast<int>(GetZoneType()) == ZONE_EPISODE &&
        RaIsShownOnMinimap(GetTargetID()))
    {
        m_bShowOnMinimap = 1;
        // The detail is 1 while RaCUpdatePosition is moving the player's own avatar; the icon then
        // keeps the dim display set in Start.
        if (GetGameDetail(DETAIL_POSITION_BUSY) != 1)
            m_nMinimapIcon = DISPLAY_NORMAL;
    }
    return RaCEffectEvent::Update();
}

int RaCCharAppear::GetTargetID()
{
    const auto *info = BodyOf<RaCSvrEvent_MSG_GAME_OTHER_CHAR_INFO_NTF>(GetReceived(MSG_NUMBER));
    // 0 stands for no target, which RaCCharDisappear::IsBlocking rejects by asking for a value
    // above 0.
    return info ? info->idChar : 0;
}

void RaCCharAppear::Finish()
{
    const int character = m_Skill.actor.nObjectID;
    if (m_bAppearEffect)
        RaEventSend(character, MSG_MOTION_COMMAND, APPEAR_MOTION, 0, 0);
    if (m_bShowOnMinimap)
        RaEventTriggerCalls::Get().pfnInsertMinimapObject(ICON_CHARACTER, character, m_nMinimapIcon, 0, 0.0f, 0.0f, 0);
    RaCReceivedEffectEvent::Finish();
}

// ---- RaCCharDisappear ----------------------------------------------------------------------------

void RaCCharDisappear::Start()
{
    RaCEffectEvent::Start();
    m_bShowOnMinimap = 0;
    Prepare();
}

int RaCCharDisappear::GetMessageNumber() const
{
    return MSG_NUMBER;
}

void RaCCharDisappear::Prepare()
{
    int character = -1;
    if (const auto *info = BodyOf<RaCSvrEvent_MSG_GAME_OTHER_CHAR_DISAPPEAR_NTF>(GetReceived(MSG_NUMBER)))
    {
        character = ToLocalId(RaCServer::MAP_CHARACTER, info->idDisappearChar);
        // Type 1 selects 100002 and type 2 selects 100003; any other type gives skill id 0.
        const int skill = info->typeDisappear == 1 ? SKILL_WARP_OUT : info->typeDisappear == 2 ? SKILL_LEAVE : 0;
        SetCharacterRequest(m_Skill, SkillOwner(*this), skill, character);
        if (static_cast<int>(GetZoneType()) == ZONE_EPISODE)
            m_bShowOnMinimap = RaIsShownOnMinimap(info->idDisappearChar);
    }
    CancelSkillProcesses(character, 0);
}

int RaCCharDisappear::IsBlocking(RaCEvent *event)
{
    if (!event || event->GetKind() != RaCCharAppear::TYPE_ID)
        return 0;
    const auto *info = BodyOf<RaCSvrEvent_MSG_GAME_OTHER_CHAR_DISAPPEAR_NTF>(GetReceived(MSG_NUMBER));
    const int target = event->GetTargetID();
    // Blocks only the same character: with 12 disappearing, an appearance of 12 gets 1 and one of
    // 13 gets 0. The test for a positive target keeps two zero ids from matching.
    return info && target > 0 && target == info->idDisappearChar ? 1 : 0;
}

void RaCCharDisappear::Finish()
{
    const int character = m_Skill.actor.nObjectID;
    // The id stays registered on this path, so the waiting appearance finds the local object and
    // re-initialises it instead of creating a second one.
    if (GetLinkedEventCount() > 0)
        // The waiting appearance of the same character takes the object over.
        RaEventSend(character, MSG_CLEAR_INFO, 0, 0, 0);
    else
    {
        // Once the id is unregistered, a later appearance of this character gets -1 and creates a
        // new object.
        if (Server())
            Server()->UnregisterLocalId(RaCServer::MAP_CHARACTER, character);
        RaEventPost(ENGINE, MSG_DESTROY, character, 0, 0);
    }
    // Uses the answer stored by Prepare, so a change of minimap mode in between does not alter it.
    if (m_bShowOnMinimap)
        RaEventTriggerCalls::Get().pfnRemoveMinimapObject(ICON_CHARACTER, character);
    RaCReceivedEffectEvent::Finish();
}

// ---- RaCSpawn ------------------------------------------------------------------------------------

void RaCSpawn::Start()
{
    RaCEffectEvent::Start();
    Prepare();
}

int RaCSpawn::GetMessageNumber() const
{
    return MSG_NUMBER;
}

void RaCSpawn::Prepare()
{
    RaCSvrEventBase *received = GetReceived(MSG_NUMBER);
    // The same event serves two kinds of message, a birth and a description of a monster. The body
    // that is present supplies the fields below, and only the birth body asks for a spawn skill.
    const SBMSG::MSG_GAME_MON_SPAWN_NTF *spawn = BodyOf<RaCSvrEvent_MSG_GAME_MON_SPAWN_NTF>(received);
    const SBMSG::MSG_GAME_MON_INFO_NTF *info = BodyOf<RaCSvrEvent_MSG_GAME_MON_INFO_NTF>(received);
    if (!spawn && !info)
        return;
    const int32_t idMonster = spawn ? spawn->idMonster : info->idMonster;
    const int32_t typeMonster = spawn ? spawn->typeMonster : info->typeMonster;
    const int posX = spawn ? spawn->posX : info->posX;
    const int posY = spawn ? spawn->posY : info->posY;
    if (info)
    {
        // A description of a monster that already has an object only adjusts its HP; nothing is
        // created and no skill is requested.
        const int known = ToLocalId(RaCServer::MAP_MONSTER, idMonster);
        if (known != -1)
        {
            UpdateBossHP(known, info->hpMax);
            return;
        }
    }

    // These values remain if the monster's type has no record: no boss handling follows for kind
    // 0.
    int group = -1;
    int bossKind = 0;
    if (static_cast<int>(GetZoneType()) == ZONE_EPISODE)
    {
        if (const RaMonEpisodeInfo *record = g_RaCMonsterDB.FindMonEpisodeInfo(typeMonster))
        {
            group = record->nShellID;
            bossKind = record->byBossType;
        }
    }
    else if (const RaMonClassInfo *record = g_RaCMonsterDB.FindMonClassInfo(typeMonster))
    {
        group = record->nShellID;
        bossKind = record->byBossType;
    }
    // A monster born inside the view shows its birth even outside the area of interest.
    const RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr();
    m_bForceActivate = grid ? grid->IsGridCellInView(posX, posY) : 0;
    int skill = 0;
    if (spawn)
    {
        // Each group has a block of ten skill ids, so group 12 gives SKILL_SPAWN_BASE + 120.
        skill = group * 10 + SKILL_SPAWN_BASE;
        m_nMotionLevel = 1;
    }

    RaEventSend(ENGINE, MSG_CREATE, KIND_MONSTER, reinterpret_cast<DWORD_PTR>(received), 0);
    const int monster = GetLastCreatedObjectID();
    // Unlike a new character, a new monster gets the init message as well, with the same received
    // data. Its id has to be fetched first because the message is addressed to it.
    RaEventSend(monster, MSG_INIT, 0, reinterpret_cast<DWORD_PTR>(received), 0);
    // This entry is what lets a later description take the short path above.
    if (Server())
        Server()->RegisterId(RaCServer::MAP_MONSTER, idMonster, monster);

    if (bossKind == BOSS_HEAD_UP)
    {
        RaEventPost(MONSTER_INFO, MSG_BOSS_INFO, monster, 1, 0);
        RaEventTriggerCalls::Get().pfnActSetPrintBossState(1);
        RaEventTriggerCalls::Get().pfnInsertMinimapObject(ICON_BOSS, monster, DISPLAY_NORMAL, 0, 0.0f, 0.0f, 0);
    }
    else if (bossKind == BOSS_SKILLS)
    {
        // The skills are loaded by group, the same number that selects the spawn skill.
        if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
            skills->LoadMonsterSkill(group);
    }
    // A description leaves skill at 0, so its monster enters without a request.
    if (skill > 0)
        SetCharacterRequest(m_Skill, SkillOwner(*this), skill, monster);
}

void RaCSpawn::UpdateBossHP(int localId, int newMax)
{
    // The cast gives null when the object is not a RaCMonster, so other objects are left alone, as
    // are monsters that are not bosses.
    auto *monster = dynamic_cast<RaCMonster *>(GetObject(localId).Get());
    if (!monster || !monster->IsBoss())
        return;
    int current = 0;
    int oldMax = 0;
    monster->GetHPInfo(current, oldMax);
    if (oldMax <= 0)
    {
        // Nothing to rescale from: the boss is at the new maximum.
        monster->SetHPInfo(newMax, newMax);
        return;
    }
    // Keeps the share of HP: 500 of 1000 becomes 1500 of 3000, and 1 of 3 becomes 33 of 100. The
    // cast comes first so that the product is formed in double; 2000000 * 3000 would not fit an
    // int.
    const double scaled = std::trunc(static_cast<double>(current) * newMax / oldMax);
    const double low = std::numeric_limits<int>::min();
    const double high = std::numeric_limits<int>::max();
    // Limited before the cast, since converting a double outside the range of int is undefined.
    monster->SetHPInfo(static_cast<int>(scaled < low ? low : scaled > high ? high : scaled), newMax);
}

// ---- RaCUpdatePosition ---------------------------------------------------------------------------

void RaCUpdatePosition::Start()
{
    RaCEffectEvent::Start();
    // Phase 0 starts the warp-out, 1 waits for its end, 2 moves the object and starts the warp-in,
    // 3 waits again and 4 is done.
    m_nPhase = 0;
    const int object = GetMessage(MSG_NUMBER).nParam;
    // Skill id 0 is only a start value; phases 0 and 2 set the real ids and reuse this actor.
    SetCharacterRequest(m_Skill, static_cast<int>(GetID()), 0, object);
    if (object == GetGameDetail(DETAIL_MY_AVATAR))
        SetGameDetail(DETAIL_POSITION_BUSY, 1);
}

int RaCUpdatePosition::Update()
{
    const int actor = m_Skill.actor.nObjectID;
    switch (m_nPhase)
    {
    case 0:
        CancelSkillProcesses(actor, 1);
        m_nSkillState = SKILL_IDLE;
        m_Skill.SetSkillID(SKILL_WARP_OUT);
        RaCEffectEvent::Update();
        // A skill that is already over needs no waiting, so the phase goes straight to 2.
        m_nPhase = m_nSkillState == SKILL_OVER ? 2 : 1;
        return EVENT_RUNNING;
    case 1:
    // Update never leaves these phases by itself; OnMessage moves them on when the skill ends.
    case 3:
        return EVENT_RUNNING;
    case 2: {
        const QxMESSAGE trigger = GetMessage(MSG_NUMBER);
        // The value is a pointer only if the message is marked as carrying a node; otherwise null
        // is passed on.
        const auto *node = trigger.bParamNode ? reinterpret_cast<const QxCParamNode *>(trigger.dwValue1) : nullptr;
        // The position changes between the two effects, so the object leaves at the old place and
        // arrives at the new one.
        SendMsg(RA_EVENT_SENDER, actor, MSG_SET_POSITION, 0, NewParam(node), 1);
        // The first skill has left its own state behind, so it is reset before the second one is
        // started.
        m_nSkillState = SKILL_IDLE;
        m_Skill.SetSkillID(SKILL_WARP_IN);
        RaCEffectEvent::Update();
        // Even when phase 4 is reached here, the event still reports running and is done at the
        // next Update.
        m_nPhase = m_nSkillState == SKILL_OVER ? 4 : 3;
        return EVENT_RUNNING;
    }
    default:
        return EVENT_DONE;
    }
}

void RaCUpdatePosition::OnMessage(int code, intptr_t value)
{
    // Only the skill-end code drives the phases, and it is not passed on to the base.
    if (code != CODE_SKILL_END)
    {
        RaCEffectEvent::OnMessage(code, value);
        return;
    }
    // Turns 1 into 2 or 3 into 4; the work of the new phase happens in the next Update. In any
    // other phase the message is logged and the phase stays.
    if (m_nPhase == 1 || m_nPhase == 3)
        ++m_nPhase;
    else
    {
        g_Log.PrintErrTag("EffectEvents", 842);
        g_Log.Print("Update Position State is not valid\n");
        g_Log.LineSkip(1);
    }
}

void RaCUpdatePosition::Finish()
{
    // Counterpart of the check in Start: only the event of the player's own avatar clears the
    // detail, so moving others does not disturb it.
    if (m_Skill.actor.nObjectID == GetGameDetail(DETAIL_MY_AVATAR))
        SetGameDetail(DETAIL_POSITION_BUSY, 0);
    RaCEffectEvent::Finish();
}

int RaCUpdatePosition::GetPhase() const
{
    return m_nPhase;
}
