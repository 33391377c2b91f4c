// The player's avatar's HP between server updates (its recovery record), the charge points, the
// special gauge, the special reward timer and the single state values of the server and the
// triggers.
#include "RaCMyAvatar.h"

#include "RaCItemDB.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaIGameBalanceMgr.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
enum
{
    UI_MGR = -7,
    MSG_UI_SP_REWARD_ON = 325,
    MSG_UI_SP_REWARD_OFF = 326,
    HELP_FIRST_CP = 521,
    DETAIL_CP = 6
};

// The record's floats as whole HP: what is no number counts as 0, and the 32-bit range holds (a
// maximum near the top of it reads back as 2^31).
int WholeHP(float hp)
{
    if (std::isnan(hp))
        return 0;
    if (hp <= -2147483648.0f)
        return INT32_MIN;
    if (hp >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int>(hp);
}
} // namespace

void RaCMyAvatar::SetHPInfo(int current, int maximum)
{
    m_HPRecovery.SetMaxHP(maximum);
    m_HPRecovery.SetHP(current);
    SetHPInfoNoRec(current, maximum);
}

void RaCMyAvatar::SetHPInfoNoRec(int current, int maximum)
{
    RaCCharacter::SetHPInfo(current, maximum);
}

void RaCMyAvatar::ChangeHPInfo(int delta)
{
    if (delta > 0)
        m_HPRecovery.AddHP(delta);
    else
        // The lowest delta has no positive counterpart: it takes everything anyway.
        m_HPRecovery.SubHP(delta == INT32_MIN ? INT32_MAX : -delta);
    SetHPInfoNoRec(WholeHP(m_HPRecovery.GetHP()), m_nMaxHP);
    if (delta < 0)
        if (RaIGameBalanceMgr *balance = GetGameBalanceMgr())
            balance->AddDamage(delta == INT32_MIN ? INT32_MAX : -delta);
}

void RaCMyAvatar::CalcRec(float)
{
    const float hp = m_HPRecovery.GetHP();
    SetHPInfoNoRec(WholeHP(hp), WholeHP(m_HPRecovery.GetMaxHP()));
}

int RaCMyAvatar::GetPotion()
{
    return WholeHP(m_HPRecovery.GetPotion());
}

void RaCMyAvatar::ClearHPRecInfo()
{
    m_HPRecovery.ClearPotion();
}

int RaCMyAvatar::IsEnableUseGeneralPotion()
{
    return m_HPRecovery.IsPotionFree();
}

void RaCMyAvatar::UpdateCP(int cp)
{
    if (m_AvatarInfo.chargePoint == 0 && cp > 0)
        ShowGameHelp(HELP_FIRST_CP);
    if (cp == FULL_CP)
        SetUguu(0, m_AvatarInfo.uguuMax);
    m_AvatarInfo.chargePoint = cp;
    SetGameDetail(DETAIL_CP, cp);
}

void RaCMyAvatar::GetUguu(int &current, int &maximum) const
{
    current = m_AvatarInfo.uguuCurrent;
    maximum = m_AvatarInfo.uguuMax;
}

void RaCMyAvatar::SetUguu(int current, int maximum)
{
    if (m_AvatarInfo.chargePoint == FULL_CP)
        return;
    current = std::max(current, 0);
    m_AvatarInfo.uguuCurrent = std::min(current, maximum);
    m_AvatarInfo.uguuMax = maximum;
}

void RaCMyAvatar::ChangeState(int type, int value, int64_t value64)
{
    switch (type)
    {
    case 2:
        m_Inventory.SetMoney(value64);
        break;
    case 4:
        SetHPInfo(value, m_nMaxHP);
        break;
    case 8:
        SetHPInfo(m_nHP, value);
        break;
    case 9:
        SetUguu(m_AvatarInfo.uguuCurrent, value);
        break;
    case 10:
        SetUguu(value, m_AvatarInfo.uguuMax);
        break;
    case 12:
        UpdateCP(value);
        break;
    case 13:
        m_AvatarInfo.atk = value;
        break;
    case 14:
        m_AvatarInfo.def = value;
        break;
    case 15:
        m_AvatarInfo.hit = value;
        break;
    case 16:
        m_AvatarInfo.evasion = value;
        break;
    case 19:
        m_AvatarInfo.luck = value;
        break;
    case 27:
        if (value == 0)
            m_CanAttack = 0;
        else if (value > 0)
            m_CanAttack = 1;
        break;
    case 28:
        if (value == 0)
        {
            m_CanMove = 0;
            ClearActionInfo(1, 0);
        }
        else if (value > 0)
            m_CanMove = 1;
        break;
    case 30:
        DispInfo().nGrade = value;
        break;
    default:
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Avatar TYPE : %d, VALUE : %d\n", type, value);
        g_Log.PrintErrTag(__FILE__, __LINE__);
        // "캐릭터에게 필요없는 속성을 설정하려고 합니다."
        g_Log.Print(
            "\xC4\xB3\xB8\xAF\xC5\xCD\xBF\xA1\xB0\xD4 \xC7\xCA\xBF\xE4\xBE\xF8\xB4\xC2 \xBC\xD3\xBC\xBA\xC0\xBB "
            "\xBC\xB3\xC1\xA4\xC7\xCF\xB7\xC1\xB0\xED \xC7\xD5\xB4\xCF\xB4\xD9.");
        g_Log.LineSkip(1);
        return;
    }
    if (RaGameCallFilled(g_RaGameCalls.pfnCheckStatConditions, "pfnCheckStatConditions"))
        g_RaGameCalls.pfnCheckStatConditions();
}

void RaCMyAvatar::CalcSpReward(float elapsedSeconds)
{
    // The reward's time runs only while it is used: in battle zones.
    if (GetSpRewardType() == 0 || !IsBattleZoneType())
        return;
    m_AvatarInfo.spRewardRemain = std::max(0.0f, m_AvatarInfo.spRewardRemain - elapsedSeconds);
}

void RaCMyAvatar::SetSpRewardInfo(int id, float seconds, int value)
{
    if (id != m_AvatarInfo.spRewardId || seconds != m_AvatarInfo.spRewardRemain)
        PostMsg(UI_MGR, id >= 1 ? MSG_UI_SP_REWARD_ON : MSG_UI_SP_REWARD_OFF, 0, DWORD_PTR(0), DWORD_PTR(0));
    m_AvatarInfo.spRewardId = id;
    m_AvatarInfo.spRewardRemain = seconds;
    m_AvatarInfo.spRewardValue = value;
}

void RaCMyAvatar::StartGeneralEffect()
{
    if (m_AvatarInfo.spRewardId > 0)
        if (const RaSpecialReward *reward = g_RaCItemDB.FindSpecialReward(m_AvatarInfo.spRewardId))
            SetSpRewardType(reward->nType);
    if (m_nCharacterEffect > 0)
        SetCharacterEffect(static_cast<unsigned long>(m_nCharacterEffect));
}

// Message 159: the server's regeneration, HP and potion notices.
void RaCMyAvatar::HandleGauge(const RaCSvrEventBase *message)
{
    if (const auto *start = BodyOf<RaCSvrEvent_MSG_GAME_START_REGAIN_NTF>(message))
    {
        // A rate that is no finite number would make the HP no number.
        if (!std::isfinite(start->basicRegain))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCMyAvatar: regeneration rate %f refused\n", static_cast<double>(start->basicRegain));
            return;
        }
        m_HPRecovery.SetRegenRate(start->basicRegain);
        m_HPRecovery.EnableRegen(1);
    }
    else if (BodyOf<RaCSvrEvent_MSG_GAME_STOP_REGAIN_NTF>(message))
        m_HPRecovery.EnableRegen(0);
    else if (const auto *set = BodyOf<RaCSvrEvent_MSG_GAME_SET_HP_NTF>(message))
        SetHPInfo(static_cast<int>(set->hp), m_nMaxHP);
    else if (const auto *potion = BodyOf<RaCSvrEvent_MSG_GAME_GENERAL_POTION_NTF>(message))
        // Refused while a potion works, and for a rate of 0 or below, which gives no duration.
        m_HPRecovery.StartPotion(static_cast<int>(potion->potionRegain), potion->potionRegainSpd);
}

// Message 112: the revival answer.
void RaCMyAvatar::HandleRevival(const RaCSvrEventBase *message)
{
    const auto *revival = BodyOf<RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_119_ANS>(message);
    if (!revival || revival->result != SBMSG::RC_SUCCEED)
        return;
    SetHPInfo(revival->hpCur, m_nMaxHP);
    m_Inventory.SetMoney(revival->moneyCur);
}
