// The player's avatar's attack and skill reservations, the automatic attack, the finishing blow with
// its gauge and the skill cool time.
#include "RaCMyAvatar.h"

#include "RaCItemDB.h"
#include "RaEventClasses.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaIGameBalanceMgr.h"

#include "KoLogger3.h"
#include "QxCParamNode.h"
#include "QxMESSAGE.h"

#include <cmath>
#include <cstring>

namespace
{
enum
{
    EVENT_MGR = -4,
    UI_MGR = -7,
    MONSTER_INFO_MGR = -19,
    MSG_DIE = 106,
    MSG_REQUEST = 134,
    MSG_CHARACTER_EFFECT = 191,
    MSG_EVENT_HANDLE = 258,
    MSG_COOL_TIME = 359,
    MSG_FINISH_GAUGE = 360,
    MSG_FINISH_BLOW = 361,
    MSG_WEAPON_FRAMES = 366,
    MOTION_DIE = 106,
    MOTION_TYPE_STOP = 6,
    DETAIL_FINISH_GAUGE = 18,
    STATE_DYING = 4,
    STATE_DEAD = 5,
    TARGET_MY_AVATAR = 30,
    TARGET_AVATAR = 31,
    TARGET_MONSTER = 33,
    TARGET_NPC = 34,
    TARGET_GROUND = 36,
    TARGET_MAP_OBJECT = 47,
    TARGETS_GROUND = 0x20 // the attack record's targeting bit of a skill aimed at a ground position
};

constexpr int MY_SKILL_EVENT_KIND = RaEventTypeID("RaCMySkillProcess");
// The kind is compared with an int taken from the message, so a name without a valid id stops the
// build instead of failing to match at run time.
static_assert(MY_SKILL_EVENT_KIND >= 0);
constexpr float COOL_TIME_PER_POINT = 0.000008f;
constexpr float MIN_COOL_TIME_FACTOR = 0.3f;
constexpr float GAUGE_FRAMES_PER_SECOND = 30.0f;

// The request a buffer node carries; 0 for another node or one shorter than a request.
int ReadRequest(DWORD_PTR value, RaCMyAvatar::REQUEST &request)
{
    const auto *node = reinterpret_cast<const QxCParamNode *>(value);
    if (!node || node->nType != QxCParamNode::TYPE_BUFFER || !node->pBuffer || node->dwValue2 < sizeof(request))
        return 0;
    std::memcpy(&request, node->pBuffer, sizeof(request));
    return 1;
}

// A world coordinate as a cell number; beyond the int range it stays at the range's end.
int32_t Cell(float coordinate)
{
    // Written as a negated comparison so that a NaN also ends here and gives INT32_MIN; converting
    // it to an integer would be undefined. Ordinary values are cut toward zero: 12.9 gives 12 and
    // -0.5 gives 0.
    if (!(coordinate > -2147483648.0f))
        return INT32_MIN;
    if (coordinate >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(coordinate);
}
} // namespace

// ---- messages ------------------------------------------------------------------------------------

int RaCMyAvatar::HandleReserveMessage(int msg, int param, DWORD_PTR value1, DWORD_PTR value2, DWORD_PTR &result)
{
    result = 0;
    switch (msg)
    {
    case MSG_DIE:
        // With the mode at 0, CurrentSkillStoped will not repeat the attack when an event ends
        // after the death.
        m_AutoAttackMode = 0;
        ClearReserveInfo(0);
        ClearHPRecInfo();
        if (RaIGameBalanceMgr *balance = GetGameBalanceMgr())
            balance->AddCount();
        return 0; // the base shows the death
    case MSG_REQUEST: {
        REQUEST request{};
        // Only attacks and skills need the six values. A damaged one is logged and used up with
        // result 0, so its sender reads it as refused.
        if ((param == REQUEST_ATTACK || param == REQUEST_SKILL) && !ReadRequest(value1, request))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCMyAvatar: a request %d without its six values is refused\n", param);
            return 1;
        }
        result = static_cast<DWORD_PTR>(RequestAction(param, request, value2));
        return 1;
    }
    case MSG_CHARACTER_EFFECT:
        return CharacterEffectEvent(reinterpret_cast<const RaCSvrEventBase *>(value1));
    case MSG_EVENT_HANDLE:
        // The same message also announces events of other kinds; those are left to the base and
        // must not touch m_nEventHandle.
        if (static_cast<int>(value1) != MY_SKILL_EVENT_KIND)
            return 0;
        SkillEventChanged(param, reinterpret_cast<const QxMESSAGE *>(value2));
        return 1;
    case MSG_WEAPON_FRAMES:
        // Seven {skill id, frame} pairs: the six basic attacks, then the finishing blow.
        if (const auto *pairs = reinterpret_cast<const int32_t *>(value1))
            m_Interaction.m_FinishGaugeTime =
                static_cast<int32_t>(static_cast<uint32_t>(pairs[3]) + static_cast<uint32_t>(pairs[5]));
        return 1;
    default:
        return 0;
    }
}

// The gate for attacks and skills, whether the player asks or CurrentSkillStoped sends a
// follow-up. A refusal also switches the automatic attack off, which ends the repetition. The
// result 1 means the request passed the gate, not that a new event was started.
int RaCMyAvatar::RequestAction(int param, const REQUEST &request, DWORD_PTR repeat)
{
    RaITEMINFO *weapon = nullptr;
    const int state = GetCurState();
    if (!m_bEnableAction || !m_CanAttack || m_StripWeaponType > 0 ||
        m_Inventory.GetEquippedWeaponType(weapon) == RAWEAPON_NONE || state == STATE_DYING || state == STATE_DEAD)
    {
        m_AutoAttackMode = 0;
        return 0;
    }
    if (param == REQUEST_ATTACK)
    {
        const bool sameTarget = m_CurReserve.type == RARESERVE_BASE_ATTACK &&
                                m_CurReserve.targetKind == request.targetKind &&
                                m_CurReserve.target1 == request.target1;
        // A fresh attack on another target starts the chain again and forgets a requested
        // finishing blow. CurrentSkillStoped passes 1 as repeat because it has already emptied the
        // current slot, so the target would look new here.
        if (repeat == 0 && !sameTarget)
        {
            m_Interaction.m_FinishBlow = 0;
            m_MotionStateMgr.InitBaseAttack();
        }
        // The -1 is a placeholder: CheckReserve takes the attack's index from the motion manager
        // when it really sends the request.
        CheckReserve(RARESERVE_BASE_ATTACK, -1, request.targetKind, request.target1, request.target2, request.flag);
    }
    else if (param == REQUEST_SKILL)
    {
        m_Interaction.m_FinishBlow = 0;
        CheckReserve(RARESERVE_SKILL, request.skillID, request.targetKind, request.target1, request.target2,
                     request.flag);
    }
    return 1;
}

// The own skill process reports its start (serial, the copy of the request message) and its end
// (serial 0).
void RaCMyAvatar::SkillEventChanged(int serial, const QxMESSAGE *message)
{
    REQUEST request{};
    // The bParamNode flag has to be tested first, since dwValue1 is the address of a node only
    // when it is set.
    const int haveRequest = message && message->bParamNode && ReadRequest(message->dwValue1, request);
    if (serial == 0)
    {
        // The handle is cleared before the follow-up, because CurrentSkillStoped can send the next
        // request at once. Clearing it afterwards could wipe the handle of an event started in the
        // meantime.
        m_nEventHandle = 0;
        CurrentSkillStoped(haveRequest && message->nParam == REQUEST_ATTACK ? RARESERVE_BASE_ATTACK : RARESERVE_SKILL);
        return;
    }
    if (!haveRequest)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCMyAvatar: skill event %d started without its request\n", serial);
    }
    else if (message->nParam == REQUEST_ATTACK)
        Reserve(RARESERVE_BASE_ATTACK, request.index, request.targetKind, request.target1, request.target2, 0, 0);
    else if (message->nParam == REQUEST_SKILL)
        Reserve(RARESERVE_SKILL, request.skillID, request.targetKind, request.target1, request.target2, 0, 0);
    // The handle is stored even when the request could not be read, so the running event is still
    // known, though the current slot is then not updated.
    m_nEventHandle = serial;
}

// ---- the two slots -------------------------------------------------------------------------------

void RaCMyAvatar::Reserve(int type, int value, int targetKind, int target1, int target2, int flag, int next)
{
    // The slot is overwritten without a test, so a later reservation replaces one already waiting;
    // there is no longer queue than these two.
    RARESERVEINFO &slot = next ? m_NextReserve : m_CurReserve;
    slot = {type, value, targetKind, target1, target2, flag};
}

// Does nothing unless the slot holds the given type. Cancelling the current slot moves the waiting
// one up: with an attack current and a skill waiting, Cancel(RARESERVE_BASE_ATTACK, 0) leaves the
// skill current and the waiting slot empty.
void RaCMyAvatar::Cancel(int type, int next)
{
    RARESERVEINFO &slot = next ? m_NextReserve : m_CurReserve;
    if (slot.type != type)
        return;
    slot.type = RARESERVE_NONE;
    if (!next)
    {
        m_CurReserve = m_NextReserve;
        m_NextReserve.type = RARESERVE_NONE;
    }
}

// Only the types are reset and the other fields keep their old values, so a slot's type has to be
// checked before its target is used.
void RaCMyAvatar::CancelAll()
{
    m_CurReserve.type = RARESERVE_NONE;
    m_NextReserve.type = RARESERVE_NONE;
}

// The pointer refers to the live slot, so its contents change with the next Reserve or Cancel.
// Copy the values if they are needed across such a call.
const RARESERVEINFO *RaCMyAvatar::GetCurReserveInfo() const
{
    return m_CurReserve.type != RARESERVE_NONE ? &m_CurReserve : nullptr;
}

const RARESERVEINFO *RaCMyAvatar::GetLastReserveInfo() const
{
    if (m_NextReserve.type != RARESERVE_NONE)
        return &m_NextReserve;
    return GetCurReserveInfo();
}

int RaCMyAvatar::CheckCancel(int, int, int, int, int, int)
{
    return 1;
}

// Ends the running event to make room for a new request. The mode is saved and put back, so an
// automatic attack carries on against the new target whatever the clearing does to it.
void RaCMyAvatar::EndRunningEvent()
{
    const RAAUTOATK_TYPE mode = m_AutoAttackMode;
    ClearReserveInfo(1);
    m_AutoAttackMode = mode;
}

// Packs the request into a buffer node in the form ReadRequest expects. The answer is set to 0
// first, so a caller sees a refusal if no node could be had.
void RaCMyAvatar::SendRequest(int target, int param, const REQUEST &request, DWORD_PTR value2, DWORD_PTR *result)
{
    if (result)
        *result = 0;
    QxCParamNode *node = NewParam();
    if (!node)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCMyAvatar: no parameter node for request %d of skill %d\n", param, request.skillID);
        return;
    }
    node->Clear();
    node->nType = QxCParamNode::TYPE_BUFFER;
    node->pBuffer = new char[sizeof(request)];
    std::memcpy(node->pBuffer, &request, sizeof(request));
    // ReadRequest refuses a buffer whose stated size is below that of a request, so the size must
    // go with the data.
    node->dwValue2 = sizeof(request);
    const DWORD_PTR answer = SendMsg(target, MSG_REQUEST, param, node, value2);
    if (result)
        *result = answer;
}

// Decides between waiting, ignoring and sending. A locked avatar keeps the request in the waiting
// slot, a repeat of what already runs is ignored, and anything else ends the running event and
// goes to the event manager. The current slot is filled later, when SkillEventChanged reports the
// start. The result is 0 only for an unknown type.
int RaCMyAvatar::CheckReserve(int type, int value, int targetKind, int target1, int target2, int flag)
{
    if (type == RARESERVE_BASE_ATTACK)
    {
        if (m_CurReserve.type != RARESERVE_NONE)
        {
            if (IsLock())
            {
                Reserve(RARESERVE_BASE_ATTACK, -1, targetKind, target1, target2, flag, 1);
                return 1;
            }
            // The same monster, or the same ground cell, is attacked already.
            if (m_CurReserve.type == RARESERVE_BASE_ATTACK && m_CurReserve.targetKind == targetKind &&
                m_CurReserve.target1 == target1 &&
                (targetKind == TARGET_MONSTER || (targetKind == TARGET_GROUND && m_CurReserve.target2 == target2)))
                return 1;
            EndRunningEvent();
        }
        int index = m_MotionStateMgr.GetNextBaseAttackIndex();
        // A requested finishing blow waits until the chain has come round to index 0 and then
        // takes the place of the first attack. Requested during attack 1, it does not cut off an
        // attack still to come in the chain.
        if (m_Interaction.m_FinishBlow == 1 && index == 0)
        {
            m_MotionStateMgr.PreExecuteFinishBlow();
            index = FINISH_BLOW_INDEX;
            // One finishing blow per request of the player: the chain then starts again.
            m_Interaction.m_FinishBlow = 0;
        }
        if (index == 0)
            m_Interaction.m_FinishBlow = 0;
        const REQUEST request = {
            m_MotionStateMgr.GetBaseAttackSkillID(index), index, targetKind, target1, target2, flag};
        SendRequest(EVENT_MGR, REQUEST_ATTACK, request, 0, nullptr);
        return 1;
    }
    if (type != RARESERVE_SKILL)
        return 0;

    REQUEST request = {value, 0, targetKind, target1, target2, flag};
    if (m_CurReserve.type != RARESERVE_NONE)
    {
        if (IsLock())
        {
            Reserve(RARESERVE_SKILL, value, targetKind, target1, target2, flag, 1);
            return 1;
        }
        // When the same skill is already running, the new target is first converted to the form
        // the skill uses, because the current slot is compared in that form. The conversion writes
        // into request, so the converted target is also what gets sent below.
        if (m_CurReserve.type == RARESERVE_SKILL && m_CurReserve.value == value)
        {
            const RaATK *atk = g_RaCItemDB.FindATK(value);
            if (!atk)
                return 1;
            UpdateSkillMainTargetInfo(atk, request.targetKind, request.target1, request.target2);
            // A kind of 0 means the skill takes no target, so the running one already does what
            // was asked.
            if (request.targetKind == 0)
                return 1;
            if (request.targetKind == TARGET_GROUND)
            {
                if (m_CurReserve.targetKind == TARGET_GROUND && m_CurReserve.target2 == request.target2)
                    return 1;
            }
            else if (request.targetKind == m_CurReserve.targetKind)
                return 1;
        }
        EndRunningEvent();
    }
    SendRequest(EVENT_MGR, REQUEST_SKILL, request, 0, nullptr);
    return 1;
}

// Fits a chosen target to the skill. No targeting flags gives kind 0, a skill aimed at the ground
// turns an object into the cell it stands on, and in other cases the target stays as given.
void RaCMyAvatar::UpdateSkillMainTargetInfo(const RaATK *atk, int &targetKind, int &target1, int &target2)
{
    if (!atk)
        return;
    if (atk->nTargetFlags == 0)
    {
        targetKind = 0;
        return;
    }
    if (!(atk->nTargetFlags & TARGETS_GROUND))
        return;
    switch (targetKind)
    {
    case TARGET_MY_AVATAR:
    case TARGET_AVATAR:
    case TARGET_MONSTER:
    case TARGET_NPC:
    case TARGET_MAP_OBJECT: {
        // target1 is still the object's id here, so the position must be fetched before the cell
        // numbers overwrite it. An object at (104.7, 0, 88.2) becomes ground cell 104, 88.
        const VaVector3 position = GetXform(target1).GetW();
        targetKind = TARGET_GROUND;
        target1 = Cell(position.x);
        target2 = Cell(position.z);
        break;
    }
    default:
        break;
    }
}

// ---- the end of a skill event --------------------------------------------------------------------

void RaCMyAvatar::StopFinishGauge()
{
    SendMsg(MONSTER_INFO_MGR, MSG_FINISH_GAUGE, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// Chooses what follows a finished event: the waiting reservation first, then a repeat if the
// automatic attack is on, otherwise nothing. Follow-ups are sent to the avatar itself, not to the
// event manager, so they pass the checks of RequestAction again.
void RaCMyAvatar::CurrentSkillStoped(int type)
{
    const int notify = GetGameDetail(DETAIL_FINISH_GAUGE) != 0;
    switch (m_NextReserve.type)
    {
    case RARESERVE_BASE_ATTACK: {
        // A copy is needed because CancelAll and the request sent below both change the slots.
        const RARESERVEINFO next = m_NextReserve;
        CancelAll();
        DWORD_PTR taken = 0;
        SendRequest(m_nID, REQUEST_ATTACK, {0, 0, next.targetKind, next.target1, next.target2, next.flag}, 1, &taken);
        // The gauge stops only if the attack was accepted, whereas a waiting skill stops it in
        // either case.
        if (taken && notify)
            StopFinishGauge();
        break;
    }
    case RARESERVE_SKILL: {
        const RARESERVEINFO next = m_NextReserve;
        CancelAll();
        SendRequest(m_nID, REQUEST_SKILL, {next.value, 0, next.targetKind, next.target1, next.target2, next.flag}, 0,
                    nullptr);
        if (notify)
            StopFinishGauge();
        break;
    }
    case RARESERVE_NONE:
        if (!m_AutoAttackMode)
        {
            Cancel(type, 0);
            if (notify)
                StopFinishGauge();
        }
        else
        {
            // The attack repeats on the same target; the gauge goes on.
            const RARESERVEINFO current = m_CurReserve;
            // The current slot must be emptied before the request goes out. Otherwise CheckReserve
            // would find the same monster still under attack and send nothing.
            Cancel(type, 0);
            SendRequest(m_nID, REQUEST_ATTACK,
                        {0, 0, current.targetKind, current.target1, current.target2, current.flag}, 1, nullptr);
        }
        break;
    default:
        break;
    }
}

// ---- motions, the automatic attack, the finishing blow and the cool time ------------------------

void RaCMyAvatar::SaveMotionState(RaMOTIONSTATEDATA *entry)
{
    if (entry && entry->data)
    {
        if (entry->kind == RAMOTIONSTATE_MSG)
        {
            if (static_cast<const RaMOTIONSTATEMSG *>(entry->data)->motion == MOTION_DIE)
                CancelAll();
        }
        else if (entry->kind == RAMOTIONSTATE_ID)
        {
            const int motionType = static_cast<const RaMOTIONSTATEID *>(entry->data)->type;
            if (motionType == MOTION_TYPE_STOP)
                CancelAll();
            else if (motionType == RAMOTION_BASEATTACK && m_CurReserve.type == RARESERVE_BASE_ATTACK &&
                     m_CurReserve.value == 1)
            {
                // A stopped motion (speed 0) shows the gauge for the manager's shortest time.
                const float speed = m_fAttackVelocity * GAUGE_FRAMES_PER_SECOND;
                // The stored frames are divided by the frames played per second: 45 frames at an
                // attack velocity of 1.5 give 45 / 45 = 1 second. A tiny speed can make the
                // quotient infinite, which the next test turns into 0.
                float seconds = speed > 0.0f ? static_cast<float>(m_Interaction.m_FinishGaugeTime) / speed : 0.0f;
                if (!std::isfinite(seconds))
                    seconds = 0.0f;
                SendMsg(MONSTER_INFO_MGR, MSG_FINISH_GAUGE, 1, reinterpret_cast<DWORD_PTR>(&seconds), DWORD_PTR(0));
            }
        }
    }
    RaCAvatar::SaveMotionState(entry);
}

void RaCMyAvatar::SetAutoAttackMode(RAAUTOATK_TYPE mode)
{
    m_AutoAttackMode = mode;
}

RAAUTOATK_TYPE RaCMyAvatar::GetAutoAttackMode() const
{
    return m_AutoAttackMode;
}

// Accepted only during automatic attacks with index 1 or 2, and once until the flag is cleared.
// Nothing is struck here: the repeats bring the chain back to index 0, where CheckReserve uses the
// flag.
void RaCMyAvatar::TryFinishBlow()
{
    if (m_Interaction.m_FinishBlow != 0 || GetGameDetail(DETAIL_FINISH_GAUGE) == 0 ||
        m_CurReserve.type != RARESERVE_BASE_ATTACK || (m_CurReserve.value != 1 && m_CurReserve.value != 2) ||
        m_AutoAttackMode == 0)
        return;
    // A waiting reservation would be served before the automatic repeat and break the chain, so it
    // is dropped. Its own type is passed, so the cancel takes effect whatever is waiting.
    Cancel(m_NextReserve.type, 1);
    m_Interaction.m_FinishBlow = 1;
    SendMsg(MONSTER_INFO_MGR, MSG_FINISH_BLOW, 0, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCMyAvatar::StartSkillCoolTime(float seconds)
{
    // Each point shortens the time by a fixed share, down to 30 percent of it. With 12500 points
    // the factor is 0.9, so 10 seconds become 9; from 87500 points on, the lower limit applies and
    // 10 seconds become 3.
    float factor = 1.0f - COOL_TIME_PER_POINT * static_cast<float>(m_AvatarInfo.cool_time);
    if (factor < MIN_COOL_TIME_FACTOR)
        factor = MIN_COOL_TIME_FACTOR;
    m_Interaction.m_SkillCoolTime = seconds * factor;
    // The UI manager reads the time where it lives, as it counts down.
    SendMsg(UI_MGR, MSG_COOL_TIME, 0, reinterpret_cast<DWORD_PTR>(&m_Interaction.m_SkillCoolTime), DWORD_PTR(0));
}

// A countdown that runs slightly below zero counts as ended too.
int RaCMyAvatar::IsEndSkillCoolTime() const
{
    return m_Interaction.m_SkillCoolTime <= 0.0f ? 1 : 0;
}
