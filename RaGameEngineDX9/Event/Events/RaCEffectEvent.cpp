/*
 * Plays one skill for an event as a three-state run. Start empties the request, so it must be
 * filled between Start and the first Update, which either activates it or marks it over. After
 * that Update only waits: OnMessage or Cancel moves the state to over, and the following Update
 * reports the event done. The motion handlers turn a skill's records into messages for the
 * characters. The free functions at the end lead to the same handlers through one shared instance,
 * for skills that no event owns, and tell the interface and the promotion tracker about items.
 */
#include "RaCEffectEvent.h"

#include "RaCCharacter.h"
#include "RaCPromotionTracker.h"
#include "RaCServer.h"
#include "RaCSkillMgr.h"
#include "RaEventClasses.h"
#include "RaEventMsgs.h"
#include "RaGameAPI.h"

#include "QxCParamNode.h"
#include "RsRole.h"

#include <cstring>
#include <vector>

namespace
{
enum
{
    RECEIVER_UI = -7,
    MSG_MOTION = 138,
    MSG_MOTION_END = 139,
    MSG_EVENT_CODE = 256,
    MSG_UI_INVENTORY = 216,
    MSG_UI_ITEM_NOTICE = 217,
    MSG_UI_QUEST = 219,
    MSG_UI_MAIN_MENU = 225,
    DEFAULT_MOTION_TYPE = 5
};

// The character of the id when it exists and its motion queue takes a skill's motion.
bool IsUnlockedCharacter(RaCAccessGameDetails &access, int id)
{
    auto *character = dynamic_cast<RaCCharacter *>(access.GetObject(id).Get());
    return character && !character->IsLock();
}
} // namespace

RaCEffectEvent g_RaEffectEvent;

RaCEffectEvent::RaCEffectEvent() : m_nSkillState(SKILL_IDLE), m_nMotionLevel(0), m_bForceActivate(0)
{
}

RaCEffectEvent::~RaCEffectEvent() = default;

int RaCEffectEvent::GetKind()
{
    return RaEventTypeID("RaCEffectEvent");
}

// Wipes whatever an earlier run left. A request that is still empty at the first Update does not
// pass the validity test, and the event then ends without playing unless it is forced.
void RaCEffectEvent::Start()
{
    m_nSkillState = SKILL_IDLE;
    m_Skill.Clear();
    m_nMotionLevel = 0;
    m_bForceActivate = 0;
}

int RaCEffectEvent::Update()
{
    switch (m_nSkillState)
    {
    case SKILL_IDLE:
        if (CanActivate())
        {
            if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
                skills->ActivateSkill(m_Skill, 0, 0, 0);
            m_nSkillState = SKILL_PLAYING;
        }
        else
            m_nSkillState = SKILL_OVER;
        return EVENT_RUNNING;
    case SKILL_PLAYING:
        return EVENT_RUNNING;
    default:
        return EVENT_DONE;
    }
}

void RaCEffectEvent::OnMessage(int code, intptr_t value)
{
    // The base receives every code as well, after the event's own handling.
    if (code == CODE_SKILL_END)
        m_nSkillState = SKILL_OVER;
    else if (code == CODE_MOTION || code == CODE_MOTION_END)
    {
        if (const RaSSkillMotionMsg *rec = SkillMotionRecordOf(value))
        {
            if (code == CODE_MOTION)
                OnSkillMotion(*rec, m_nMotionLevel);
            else
                OnSkillMotionEnd(*rec);
        }
    }
    RaCEvent::OnMessage(code, value);
}

void RaCEffectEvent::Cancel()
{
    m_nSkillState = SKILL_OVER;
}

int RaCEffectEvent::CanActivate()
{
    // Comes before all other tests, so a forced request is activated even when it is not valid or
    // its actor is missing.
    if (m_bForceActivate)
        return 1;
    if (!m_Skill.IsValid())
        return 0;
    // The cast gives null both for a missing object and for one that is no character; either
    // refuses the activation.
    auto *actor = dynamic_cast<RaCCharacter *>(GetObject(m_Skill.actor.nObjectID).Get());
    return actor && actor->IsInAOL() ? 1 : 0;
}

void RaCEffectEvent::OnSkillMotion(const RaSSkillMotionMsg &rec, int motionType)
{
    // Only the low 16 bits of the role decide who the record is for. An actor gets the motion
    // without a lock test, with type 0 replaced by 5 (0 gives 5, 3 stays 3). A character whose
    // role is no active object gets it with type 0, and only while it is unlocked.
    const auto role = static_cast<uint16_t>(rec.nRole);
    if (IsActor(role))
        RaEventSend(rec.nCharacterID, MSG_MOTION, rec.nMotion, motionType ? motionType : DEFAULT_MOTION_TYPE, 0);
    else if (!IsActiveObject(role) && IsUnlockedCharacter(*this, rec.nCharacterID))
        RaEventSend(rec.nCharacterID, MSG_MOTION, rec.nMotion, 0, 0);
}

void RaCEffectEvent::OnSkillMotionEnd(const RaSSkillMotionMsg &rec)
{
    // The same choice as for the start of the motion, but the lock is tested anew, as it stands at
    // the end.
    const auto role = static_cast<uint16_t>(rec.nRole);
    if (IsActor(role) || (!IsActiveObject(role) && IsUnlockedCharacter(*this, rec.nCharacterID)))
        RaEventSend(rec.nCharacterID, MSG_MOTION_END, 0, 0, 0);
}

void RaCEffectEvent::CancelSkillProcesses(int objectId, int value)
{
    RaCServer *server = RaCServer::GetSingletonPtr();
    if (!server)
        return;
    // Collected first: each ended event takes its pair out of the registry.
    const std::vector<int32_t> serials = server->GetRegistry().FindActorSerials(objectId);
    for (int32_t serial : serials)
        RaEventSend(RA_EVENT_SENDER, MSG_EVENT_CODE, serial, RAEVENT_CODE_END, static_cast<DWORD_PTR>(value));
}

int RaCEffectEvent::GetSkillState() const
{
    return m_nSkillState;
}

const RaCSkillData &RaCEffectEvent::GetSkill() const
{
    return m_Skill;
}

// The motion record a skill manager's node carries, or null for a node too short to hold one.
const RaSSkillMotionMsg *SkillMotionRecordOf(intptr_t value)
{
    // The result points into the node's own buffer and is no copy, so it may be used only as long
    // as the node lives. The length test keeps a reader from running past a short buffer.
    const auto *node = reinterpret_cast<const QxCParamNode *>(value);
    if (!node || node->nType != QxCParamNode::TYPE_BUFFER || !node->pBuffer ||
        node->dwValue2 < sizeof(RaSSkillMotionMsg))
        return nullptr;
    return reinterpret_cast<const RaSSkillMotionMsg *>(node->pBuffer);
}

void RelaySkillMotion(const RaSSkillMotionMsg &rec, int motionType)
{
    // The shared instance needs no Start for this: the handler works from the record and leaves
    // the skill state alone.
    g_RaEffectEvent.OnSkillMotion(rec, motionType);
}

void RelaySkillMotionEnd(const RaSSkillMotionMsg &rec)
{
    g_RaEffectEvent.OnSkillMotionEnd(rec);
}

void NotifyItemsChanged(int menu, int quest)
{
    // The windows are told by posted messages, while the tracker is called directly before this
    // function returns.
    RaEventPost(RECEIVER_UI, MSG_UI_INVENTORY, 0, 0, 0);
    if (menu)
        RaEventPost(RECEIVER_UI, MSG_UI_MAIN_MENU, 0, 0, 0);
    if (quest)
        RaEventPost(RECEIVER_UI, MSG_UI_QUEST, 0, 0, 0);
    if (RaCPromotionTracker *tracker = RaCPromotionTracker::GetInstance())
        tracker->CheckItemConditions();
}

void NotifyItemNotice(int value)
{
    RaEventSend(RECEIVER_UI, MSG_UI_ITEM_NOTICE, value, 0, 0);
}
