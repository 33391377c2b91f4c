// RsIBridgeImp: what the skill library asks of the game while it plays. The game derives its bridge
// from it and registers one object with g_Bridge; the player calls it synchronously inside its
// Action (never while holding its own lock, since the bridge calls back). The operations keep the
// order of the library's virtual table; skill id and slot name the instance being played.
#pragma once

#include "VaMatrix4.h"

#include <cstdint>

class KoCIRD;
class QxISound;
class VaCMaterial;

class RsIBridgeImp
{
  public:
    RsIBridgeImp();
    virtual ~RsIBridgeImp();

    // The matrix of a role's character (or bone); ok false when there is none.
    virtual VaMatrix4 GetCharacterMatrix(bool &ok, int32_t id, int8_t slot, uint16_t role, int32_t bone,
                                         int32_t index) = 0;
    virtual int32_t GetOtherCharacterNumber(int32_t id, int8_t slot) = 0;
    virtual void SetMotion(int32_t id, int8_t slot, uint16_t role, int32_t motion, int32_t value) = 0;
    virtual void StopMotion(int32_t id, int8_t slot, uint16_t role) = 0;
    // The instance's last call; the game removes the instance here.
    virtual void EndAnimation(int32_t id, int8_t slot) = 0;
    virtual QxISound *CreateSound(const char *name) = 0;
    virtual void ReleaseSound(QxISound *sound) = 0;
    virtual KoCIRD *GetSkillIRD() = 0;
    virtual void SetCharacterGeneralMaterial(int32_t id, int8_t slot, uint16_t role, VaCMaterial *material) = 0;
    virtual void NotifyEndAnimation(int32_t id, int8_t slot) = 0;
    virtual void SetCameraOffset(int32_t id, int32_t value, float factor) = 0;
    virtual bool IsCriticalSkill(int32_t id, int8_t slot, int8_t kind) = 0;
    virtual void SetSwordTraceFactor(int32_t id, int8_t slot, float factor) = 0;
    virtual void SwordTraceBegin(int32_t id, int8_t slot) = 0;
    virtual void SwordTraceEnd(int32_t id, int8_t slot) = 0;
};
