// The records of a skill request: RaSSkillTarget (who or where an actor or target is), RaCSkillData
// (the request the skill manager prepares, activates and stops), the manager's table entries
// RaSActiveSkill and RaSSubSkillLink, the timing of a loaded skill RaSSkillInfo and the 20-byte
// RaSSkillMotionMsg that a motion message to an event carries. All are copied by value; fields
// keep their order.
#pragma once

#include "RsSRegion.h"
#include "VaMatrix4.h"
#include "VaVector3.h"

#include <cstdint>
#include <vector>

struct RaSSkillTarget
{
    enum : uint16_t
    {
        NONE = 0,
        OBJECT = 15,          // any of the low four bits counts as an object
        OBJECT_POSITION = 16, // an object with a position
        POSITION = 32         // a position, or a full matrix
    };

    uint16_t wFlags;
    int32_t nObjectID; // -1 none
    VaVector3 vPosition;
    VaMatrix4 mMatrix;

    RaSSkillTarget();
    void SetObject(int32_t id);
    void SetObjectPosition(int32_t id, const VaVector3 &position);
    void SetPosition(const VaVector3 &position);
    void SetMatrix(const VaMatrix4 &matrix);
    bool IsObject() const;
    bool IsObjectPosition() const;
    bool IsPosition() const;
    bool HasPosition() const;
};

class RaCSkillData
{
  public:
    enum
    {
        MAX_EXTRA_TARGETS = 16
    };
    // The kinds of request.
    enum
    {
        KIND_EVENT = 0,       // owned by a game event (owner: its serial id)
        KIND_WORLD = 1,       // a world effect (owner: the caller's id)
        KIND_CHARACTER = 2,   // a character effect (owner: the character's object id)
        KIND_EFFECT_EVENT = 3 // a character effect of the character-effect event
    };

    int32_t nKind;
    int32_t nOwner;
    int32_t nSkillID;
    RaSSkillTarget actor;
    RaSSkillTarget mainTarget;
    int32_t nExtraTargetCount; // 0 to 16
    RaSSkillTarget extraTargets[MAX_EXTRA_TARGETS];
    int32_t bCritical;
    float fSpeed;

    RaCSkillData();
    ~RaCSkillData();
    // Kind, owner, skill id, extra count and critical to 0, speed 1; the targets stay.
    void Clear();
    // Copies both targets and, when a count and an array are given, that many extra targets (at
    // most 16: a larger or negative count is held to the range). The speed is kept as its absolute
    // value.
    void Set(int32_t kind, int32_t owner, int32_t skillID, const RaSSkillTarget &actorTarget,
             const RaSSkillTarget &target, int32_t count, const RaSSkillTarget *extra, float speed);
    void SetSkillID(int32_t id);
    void SetActor(const RaSSkillTarget &target);
    // A skill id and an actor object id above 0.
    bool IsValid() const;
};

struct RaSActiveSkill
{
    uint8_t bSubSkill; // 1: an effect sub-skill of an ex-battle skill
    int8_t nSlot;      // the player's slot of the instance
    RaCSkillData data;
};

struct RaSSubSkillLink
{
    int8_t nMainSlot;
    int32_t nSubSkillA;
    int8_t nSlotA;
    int32_t nSubSkillB;
    int8_t nSlotB;
};

struct RaSSkillInfo
{
    int32_t bValid; // 1 when the skill is loaded in the player
    std::vector<RsSRegion> regions;
    float fActivatingTime; // seconds
    float fAttackTime;     // seconds
    int32_t nNotifyingFrame;
};

// The data of a motion message to the owning event (message 256 to -4 with a node).
struct RaSSkillMotionMsg
{
    int32_t nOwner;
    int32_t nCode; // 138 play, 139 stop
    int32_t nRole; // the 16-bit role, widened
    int32_t nCharacterID;
    int32_t nMotion; // -1 for a stop
};
static_assert(sizeof(RaSSkillMotionMsg) == 20, "a motion message carries five 32-bit values");
