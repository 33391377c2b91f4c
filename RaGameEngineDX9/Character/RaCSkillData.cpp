/*
 * Fills and tests the records that make up a skill request. Each setter of a target writes wFlags
 * together with the fields that go with that kind, and the Is and Has tests read only wFlags. Code
 * that uses a target therefore has to ask the flags first: fields of an earlier kind stay in place
 * and may be stale.
 */
#include "RaCSkillData.h"

#include <algorithm>
#include <cmath>

RaSSkillTarget::RaSSkillTarget() : wFlags(NONE), nObjectID(-1), vPosition(0.0f, 0.0f, 0.0f)
{
    mMatrix.SetIdentity();
}

void RaSSkillTarget::SetObject(int32_t id)
{
    wFlags = OBJECT;
    nObjectID = id;
}

void RaSSkillTarget::SetObjectPosition(int32_t id, const VaVector3 &position)
{
    wFlags = OBJECT_POSITION;
    nObjectID = id;
    vPosition = position;
}

void RaSSkillTarget::SetPosition(const VaVector3 &position)
{
    // Both the matrix and the vector are filled, so a reader may use either; the matrix holds no
    // rotation.
    wFlags = POSITION;
    mMatrix.SetIdentity();
    mMatrix.SetW(position);
    vPosition = position;
}

void RaSSkillTarget::SetMatrix(const VaMatrix4 &matrix)
{
    wFlags = POSITION;
    mMatrix = matrix;
    vPosition = matrix.GetW();
}

bool RaSSkillTarget::IsObject() const
{
    // OBJECT_POSITION is 16, outside this mask, so such a target is no plain object: 16 & 15 is 0.
    return (wFlags & 0x0F) != 0;
}

bool RaSSkillTarget::IsObjectPosition() const
{
    return (wFlags & OBJECT_POSITION) != 0;
}

bool RaSSkillTarget::IsPosition() const
{
    return (wFlags & POSITION) != 0;
}

bool RaSSkillTarget::HasPosition() const
{
    return (wFlags & (OBJECT_POSITION | POSITION)) != 0;
}

RaCSkillData::RaCSkillData() : nKind(0), nOwner(0), nSkillID(0), nExtraTargetCount(0), bCritical(0), fSpeed(1.0f)
{
}

RaCSkillData::~RaCSkillData() = default;

void RaCSkillData::Clear()
{
    nKind = 0;
    nOwner = 0;
    nSkillID = 0;
    nExtraTargetCount = 0;
    bCritical = 0;
    fSpeed = 1.0f;
}

// bCritical is not touched, so a reused request keeps its old value until Clear.
void RaCSkillData::Set(int32_t kind, int32_t owner, int32_t skillID, const RaSSkillTarget &actorTarget,
                       const RaSSkillTarget &target, int32_t count, const RaSSkillTarget *extra, float speed)
{
    nKind = kind;
    nOwner = owner;
    nSkillID = skillID;
    actor = actorTarget;
    mainTarget = target;
    // The count comes from a server's target list: only 16 targets fit.
    nExtraTargetCount = std::clamp<int32_t>(count, 0, MAX_EXTRA_TARGETS);
    if (nExtraTargetCount && extra)
        std::copy(extra, extra + nExtraTargetCount, extraTargets);
    // A speed of -1.5 is kept as 1.5.
    fSpeed = std::fabs(speed);
}

void RaCSkillData::SetSkillID(int32_t id)
{
    nSkillID = id;
}

void RaCSkillData::SetActor(const RaSSkillTarget &target)
{
    actor = target;
}

bool RaCSkillData::IsValid() const
{
    return nSkillID != 0 && actor.nObjectID > 0;
}
