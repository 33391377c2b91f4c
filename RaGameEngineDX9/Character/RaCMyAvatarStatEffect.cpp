// The player's avatar's status effects, passive effects and abnormal states: what each does to the
// stat record, HP, gauge, reservations and HP recovery, and the lists the user interface shows.
#include "RaCMyAvatar.h"

#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include <algorithm>
#include <cstdint>

namespace
{
enum
{
    UI_MGR = -7,
    MONSTER_INFO_MGR = -19,
    MSG_UI_PASSIVE_CHANGED = 227,
    MSG_HP_POPUP = 363,
    ITEM_NOTICE_PASSIVE = 2,
    ABNORMAL_KINDS = 12, // bits 0 to 11; the higher bits have no entry
    // Bits 1 and 2, matching kinds 1 and 2, the two cases of StartAbnormalState that start a
    // drain.
    DRAINING_STATES = 0x6
};

// val x 0.01 in single precision, truncated toward zero.
int Hundredths(int32_t value)
{
    // Values travel as hundredths: 1250 gives 12.5 and returns 12, and -1250 returns -12, so
    // anything smaller than one whole point is lost.
    return static_cast<int>(static_cast<float>(value) * 0.01f);
}

// Callers add in 64 bits and narrow here, so a sum outside the 32-bit range stops at a bound
// instead of wrapping. Both bounds must fit 32 bits, and low must not exceed high, which
// std::clamp requires.
int32_t Clamp(int64_t value, int64_t low, int64_t high)
{
    return static_cast<int32_t>(std::clamp(value, low, high));
}
} // namespace

// ---- abnormal states -----------------------------------------------------------------------------

void RaCMyAvatar::StartAbnormalState(int type, int hpRecovery, unsigned char moveSpeed, unsigned char attackSpeed,
                                     float seconds)
{
    ShowGameHelp(HELP_ABNORMAL_STATE);
    const RARESERVEINFO &next = m_NextReserve;
    // Worked out before the cases below call ClearActionInfo or Cancel. next is a reference, so it
    // keeps showing the live reservation, while this flag stays as it was on entry.
    const bool flaggedSkill = next.type == RARESERVE_SKILL && next.flag != 0;
    switch (type)
    {
    case 0:
        // Kind 0 drops a reserved skill whether flagged or not; any other reservation stays.
        if (next.type == RARESERVE_SKILL)
            Cancel(RARESERVE_SKILL, 1);
        break;
    case 1:
    case 2:
        // The drain takes whole seconds: 4.9 is passed as 4. The list entry made at the end keeps
        // the fraction.
        m_HPRecovery.StartDrain(static_cast<int>(seconds), hpRecovery);
        m_HPRecovery.SuppressRegen();
        break;
    case 3:
        ClearActionInfo(1, 0);
        m_AutoAttackMode = 0;
        // Kind 3 drops a reserved base attack or a flagged skill and leaves other reservations
        // standing, whereas kinds 4, 5 and 7 cancel whatever is reserved.
        if (next.type == RARESERVE_BASE_ATTACK || flaggedSkill)
            Cancel(next.type, 1);
        m_HPRecovery.SuppressRegen();
        break;
    case 4:
    case 5:
    case 7:
        ClearActionInfo(1, 0);
        m_AutoAttackMode = 0;
        Cancel(next.type, 1);
        break;
    case 10:
        if (flaggedSkill)
            Cancel(RARESERVE_SKILL, 1);
        // Stays in force until StopAbnormalState finds no regeneration-suppressing state left.
        m_HPRecovery.SuppressRegen();
        break;
    case 11:
        if (flaggedSkill)
            Cancel(RARESERVE_SKILL, 1);
        break;
    default:
        break;
    }
    RaCAvatar::StartAbnormalState(type, hpRecovery, moveSpeed, attackSpeed, seconds);
    // Only the kinds a stop can name get an entry, so that none outlives its state. A state started
    // again keeps its one entry with the new time: a stop removes one entry, and a second would stay
    // listed, counting below zero.
    if (type < 0 || type >= ABNORMAL_KINDS)
        return;
    auto entry = std::find_if(m_StatEffects.begin(), m_StatEffects.end(), [type](const RASTATEFFECTINFO &effect) {
        return effect.nType == ABNORMAL_TYPE_BASE + type;
    });
    if (entry != m_StatEffects.end())
        entry->fRemainTime = seconds;
    else
        AddStatEffect(ABNORMAL_TYPE_BASE + type, 0, seconds);
}

void RaCMyAvatar::StopAbnormalState(unsigned short bits)
{
    if (bits & DRAINING_STATES)
        m_HPRecovery.StopDrain();
    RaCAvatar::StopAbnormalState(bits);
    // Tested after the base call, so that GetAbnormalState is read once the stop has gone through.
    // Regeneration resumes only if this stop named a suppressing state and no other one is still
    // on; with two running, ending the first changes nothing here.
    if ((bits & REGEN_SUPPRESSING_STATES) && !(GetAbnormalState() & REGEN_SUPPRESSING_STATES))
        m_HPRecovery.ResumeRegen();
    for (int kind = 0; kind < ABNORMAL_KINDS; ++kind)
    {
        if (!(bits & (1u << kind)))
            continue;
        // One message may stop several kinds, so each set bit looks up its own entry. A kind that
        // is not listed is skipped.
        auto entry = std::find_if(m_StatEffects.begin(), m_StatEffects.end(), [kind](const RASTATEFFECTINFO &effect) {
            return effect.nType == ABNORMAL_TYPE_BASE + kind;
        });
        if (entry != m_StatEffects.end())
            RemoveStatEffect(entry);
    }
}

// ---- status and passive effects ------------------------------------------------------------------

void RaCMyAvatar::ChangeWeaponType()
{
    RaCAvatar::ChangeWeaponType();
    // Remembered before the clear: a weapon change that removes no passive effect sends neither
    // the notice nor the interface message.
    const bool had = !m_PassiveStatEffects.empty();
    m_PassiveStatEffects.clear();
    if (!had)
        return;
    if (RaGameCallFilled(g_RaGameCalls.pfnNotifyItemNotice, "pfnNotifyItemNotice"))
        g_RaGameCalls.pfnNotifyItemNotice(ITEM_NOTICE_PASSIVE);
    SendMsg(UI_MGR, MSG_UI_PASSIVE_CHANGED, 0, DWORD_PTR(0), DWORD_PTR(0));
}

int RaCMyAvatar::CharacterEffectEvent(const RaCSvrEventBase *message)
{
    if (const auto *passive = BodyOf<RaCSvrEvent_MSG_GAME_PASSIVE_EFFECT_START_NTF>(message))
    {
        // The message replaces the whole passive list, so one with no effects just empties it.
        m_PassiveStatEffects.clear();
        for (const SBMSG::PASSIVE_EFFECT &effect : passive->vecPassiveEffect)
        {
            switch (effect.idStatus)
            {
            case 2:
            case 130:
                ChangeHPByEffect(Hundredths(effect.val));
                break;
            // Type 3 is neither applied nor listed.
            case 3:
                break;
            case 12:
            case 140: {
                int current = 0, maximum = 0;
                GetUguu(current, maximum);
                SetUguu(Clamp(int64_t{current} + Hundredths(effect.val), INT32_MIN, INT32_MAX), maximum);
                break;
            }
            default:
                // Passive entries carry no running time: CalcStatEffect counts down m_StatEffects
                // only, so the -1 stays as written.
                m_PassiveStatEffects.push_back({effect.idStatus, effect.val, -1.0f});
                break;
            }
        }
        return 1;
    }
    if (const auto *start = BodyOf<RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_START_NTF>(message))
    {
        for (const SBMSG::STATUS_CHANGE_EFFECT &effect : start->vecStatusChangeEffect)
            StartStatusEffect(effect.idStatus, static_cast<uint32_t>(effect.dur), effect.val);
        return 1;
    }
    if (const auto *stop = BodyOf<RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_STOP_NTF>(message))
    {
        for (uint8_t type : stop->vecStatusChangeEffect)
            StopStatEffect(type);
        return 1;
    }
    // 1 means the message was one of the three handled here, 0 that it was none of them.
    return 0;
}

void RaCMyAvatar::StartStatusEffect(int type, uint32_t milliseconds, int value)
{
    // A repeated effect replaces the earlier one. Stopping it first takes its change back, so the
    // same type is not counted twice in the stats or listed twice.
    StopStatEffect(type);
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    switch (type)
    {
    case 1:
    case 129: {
        // A value of 5000 gives a change of 50: maximum HP 300 becomes 350 and current HP stays,
        // cut only if it exceeds the new maximum. The entry keeps the 50, not the raw 5000,
        // because StopStatEffect subtracts the listed value as it stands.
        const int change = Hundredths(value);
        const int32_t maximum = Clamp(int64_t{m_nMaxHP} + change, 0, INT32_MAX);
        SetHPInfo(std::min(m_nHP, maximum), maximum);
        AddStatEffect(type, change, seconds);
        break;
    }
    case 2:
    case 130: {
        int change = Hundredths(value);
        // Under this state healing hurts.
        if ((GetAbnormalState() & HEAL_REVERSING_STATE) && change > 0)
            change = -change;
        ChangeHPByEffect(change);
        break;
    }
    case 12:
    case 140: {
        int current = 0, maximum = 0;
        GetUguu(current, maximum);
        SetUguu(Clamp(int64_t{current} + Hundredths(value), INT32_MIN, INT32_MAX), maximum);
        break;
    }
    default:
        // Types without a stat of their own are listed and change nothing.
        ApplyStat(type, value, 1, m_AvatarInfo);
        // Listed with the raw value, since StopStatEffect hands the same number back to ApplyStat.
        AddStatEffect(type, value, seconds);
        break;
    }
}

void RaCMyAvatar::ChangeHPByEffect(int change)
{
    // The inner max keeps the upper bound from falling below the lower one if the maximum HP is
    // negative. The popup gets the negated change before clamping: at 90 of 100 HP, a change of 30
    // sets HP to 100 and sends -30.
    SetHPInfo(Clamp(int64_t{m_nHP} + change, 0, std::max(m_nMaxHP, 0)), m_nMaxHP);
    SendMsg(MONSTER_INFO_MGR, MSG_HP_POPUP, m_nID, static_cast<DWORD_PTR>(-static_cast<intptr_t>(change)),
            DWORD_PTR(0));
}

// Takes back what StartStatusEffect did and drops the entry with its icon. A type that is not
// listed is ignored, which lets StartStatusEffect call this unconditionally.
void RaCMyAvatar::StopStatEffect(int type)
{
    auto entry = std::find_if(m_StatEffects.begin(), m_StatEffects.end(),
                              [type](const RASTATEFFECTINFO &effect) { return effect.nType == type; });
    if (entry == m_StatEffects.end())
        return;
    switch (type)
    {
    case 1:
    case 129: {
        // Reverses the listed change: 350 less 50 gives 300, and current HP of 320 is cut to 300.
        // A result below 1 becomes 0.
        int32_t maximum = Clamp(int64_t{m_nMaxHP} - entry->nValue, INT32_MIN, INT32_MAX);
        if (maximum < 1)
            maximum = 0;
        SetHPInfo(std::min(m_nHP, maximum), maximum);
        break;
    }
    case 2:
    case 12:
    case 130:
    case 140:
        // These types act once on HP or gauge when they start, so there is nothing to take back.
        return;
    default:
        ApplyStat(type, entry->nValue, 0, m_AvatarInfo);
        break;
    }
    // Comes last because the cases above read the entry's value, and erasing invalidates the
    // iterator.
    RemoveStatEffect(entry);
}

void RaCMyAvatar::CalcStatEffect(float seconds)
{
    // A run-out effect stays listed, below zero, until the server stops it.
    for (RASTATEFFECTINFO &effect : m_StatEffects)
        effect.fRemainTime -= seconds;
}

// Empties the list silently, without the notice and interface message that ChangeWeaponType sends.
void RaCMyAvatar::ClearAllPassivestatEffect()
{
    m_PassiveStatEffects.clear();
}

// Hands out the live list, still owned by the avatar. Adding or removing an effect can invalidate
// pointers and iterators into it.
const std::vector<RASTATEFFECTINFO> *RaCMyAvatar::GetStatEffectInfo() const
{
    return &m_StatEffects;
}

const std::vector<RASTATEFFECTINFO> *RaCMyAvatar::GetPassiveStatEffectInfo() const
{
    return &m_PassiveStatEffects;
}

void RaCMyAvatar::AddStatEffect(int type, int value, float seconds)
{
    m_StatEffects.push_back({type, value, seconds});
    m_Icons.Create(STAT_EFFECT_ICON_KIND, type);
}

void RaCMyAvatar::RemoveStatEffect(std::vector<RASTATEFFECTINFO>::iterator entry)
{
    // The icon is released by the entry's type, so this must precede the erase.
    m_Icons.Release(STAT_EFFECT_ICON_KIND, entry->nType);
    m_StatEffects.erase(entry);
}
