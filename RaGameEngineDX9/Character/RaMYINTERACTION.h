// The records of the player's own avatar beside the stat and title records of RaAVATARINFO.h (slots
// 7 and 8, which the user interface reads from the core's header): the interaction record
// RaMYINTERACTION (slot 14) with its travel route, and the transient base record the builders fill
// for the avatar's set-up. The free functions build the records from the server's character
// records and apply the server's stat, level, dexterity and skill messages to them; none of them
// keeps state.
#pragma once

#include "RAUSINGBIEFFECTINFO.h"
#include "RaAVATARINFO.h"
#include "RaCEnvDB.h"
#include "RaITEMINFO.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class RaCSvrEventBase;
struct RAGLINTITEMEFFECTINFO;
namespace SBMSG
{
struct CHAR_PLAY_INFO;
struct CHAR_DISP_INFO;
struct _CHAR_GLINTITEM_EFFECT_INFO;
} // namespace SBMSG

// A 64-bit item serial as the wire's two halves.
struct _ID_64
{
    int32_t low;
    int32_t high;
    bool operator==(const _ID_64 &other) const = default;
};

// The wire's 64-bit serial as its two halves.
inline _ID_64 SerialOf(int64_t serial)
{
    const uint64_t bits = static_cast<uint64_t>(serial);
    return {static_cast<int32_t>(static_cast<uint32_t>(bits & 0xFFFFFFFFu)), static_cast<int32_t>(bits >> 32)};
}

// The five reinforce-stone slots of a wire record, which carries them as 20 bytes.
inline void Stones(const uint8_t (&wire)[20], int (&stones)[5])
{
    static_assert(sizeof(wire) == sizeof(stones));
    std::memcpy(stones, wire, sizeof(stones));
}

// The base record the builders hand to the avatar's set-up.
struct RaAVATARBASEINFO
{
    enum
    {
        NAME_SIZE = 16
    };
    int32_t gender;
    int32_t hpCur;
    int32_t hpMax;
    int64_t moneyHand;
    char16_t name[NAME_SIZE];
};

// One premium part item in use, with the time it has left (the effects' record is the core's).
struct RAUSINGBIPARTINFO
{
    _ID_64 serial;
    float remainTime; // seconds
};

// The automatic travel route, written and read by the movement and warp events, picking and the
// user interface; the avatar only resets it.
struct RaSAutoRoute
{
    void Reset();

    int32_t goActive = 0; // 0 no route
    int32_t goId = -1;
    int32_t goStep = -1;
    std::vector<RaGoField> goFields;
    int32_t goAlarmId = -1;
    int32_t *goDetails = nullptr;
};

struct RaMYINTERACTION
{
    RaSAutoRoute route;
    int32_t m_FinishBlow = 0;
    int32_t m_FinishGaugeTime = 0;
    int32_t m_EventCoupon = 0;
    float m_SkillCoolTime = 0.0f; // seconds
};

// Sets (on 1) or clears (on 0) a title's bit; ids outside the 256 bits change nothing.
void SetTitleBit(uint32_t (&bits)[RaMYTITLEINFO::WORDS], int titleId, int on);
int IsTitleBitSet(const uint32_t (&bits)[RaMYTITLEINFO::WORDS], int titleId);

void BuildMyAvatarInfo(const SBMSG::CHAR_PLAY_INFO &play, RaMYAVATARINFO &info, RaAVATARBASEINFO &base,
                       RaAVATARINFO &disp, RaMYTITLEINFO &titles);
void BuildMyAvatarInfoFromDisp(const SBMSG::CHAR_DISP_INFO &character, RaMYAVATARINFO &info, RaAVATARBASEINFO &base,
                               RaAVATARINFO &disp);
void BuildAvatarInfo(const SBMSG::CHAR_DISP_INFO &character, RaAVATARINFO &disp);
// One server message applied to the records; other ids change nothing.
void ApplyAvatarInfoMessage(const RaCSvrEventBase *message, RaMYAVATARINFO &info, RaAVATARINFO &disp);
void ApplySpecialRewardStat(int rewardType, int value, int add, RaMYAVATARINFO &info);
void ApplyStat(int statusType, int value, int add, RaMYAVATARINFO &info);
void CopyGlintItemEffectInfo(const SBMSG::_CHAR_GLINTITEM_EFFECT_INFO &wire, RAGLINTITEMEFFECTINFO &glint);
void AddLearnedSkills(RaMYAVATARINFO &info, const std::vector<int32_t> &skillIds);
RaITEMINFO *FindLearnedSkill(RaMYAVATARINFO &info, int skillId);
