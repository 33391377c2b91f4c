// RaCSkillBridgeImp: the game's answer to the skill library's callbacks. The library knows nothing
// of characters; whenever an animation needs a character's matrix, plays or stops a motion, reaches
// its notifying frame or its end, plays a sound or needs its archive, it calls this object, which
// forwards to the skill manager (looking the request up by skill id and slot) or to the engine's
// sound manager. One instance, made and registered by RaCSkillMgr::InitDiskPlayer and owned by the
// manager; every call arrives on the main thread inside g_DiskPlayer.Action.
#pragma once

#include "RsIBridgeImp.h"

#include <cstdint>

class QxISoundMgr;

class RaCSkillBridgeImp : public RsIBridgeImp
{
  public:
    explicit RaCSkillBridgeImp(QxISoundMgr *soundMgr);
    ~RaCSkillBridgeImp() override;
    RaCSkillBridgeImp(const RaCSkillBridgeImp &) = delete;
    RaCSkillBridgeImp &operator=(const RaCSkillBridgeImp &) = delete;

    VaMatrix4 GetCharacterMatrix(bool &ok, int32_t id, int8_t slot, uint16_t role, int32_t bone,
                                 int32_t index) override;
    int32_t GetOtherCharacterNumber(int32_t id, int8_t slot) override;
    // The motion for the actor or main target, or for every extra target; a hit target shows its
    // head-up information (268 to -19).
    void SetMotion(int32_t id, int8_t slot, uint16_t role, int32_t motion, int32_t unused) override;
    void StopMotion(int32_t id, int8_t slot, uint16_t role) override;
    // Removes the instance from the player, then the manager forgets it.
    void EndAnimation(int32_t id, int8_t slot) override;
    // Null without a sound manager.
    QxISound *CreateSound(const char *name) override;
    void ReleaseSound(QxISound *sound) override;
    KoCIRD *GetSkillIRD() override;
    void SetCharacterGeneralMaterial(int32_t id, int8_t slot, uint16_t role, VaCMaterial *material) override;
    void NotifyEndAnimation(int32_t id, int8_t slot) override;
    void SetCameraOffset(int32_t id, int32_t value, float factor) override;
    // Only kind 6 asks the request; any other kind is false.
    bool IsCriticalSkill(int32_t id, int8_t slot, int8_t kind) override;
    void SetSwordTraceFactor(int32_t id, int8_t slot, float factor) override;
    void SwordTraceBegin(int32_t id, int8_t slot) override;
    void SwordTraceEnd(int32_t id, int8_t slot) override;

    // The object id of the role's target (-1 none); writes the tag and the target's flags into role.
    int32_t GetCharacterID(int32_t id, int8_t slot, uint16_t &role, int32_t index);

  private:
    QxISoundMgr *m_pSoundMgr; // the engine's at registration; the sound calls ask the engine again
};
