// RsCAnimation: one playing instance of a loaded skill, or, at slot 0, the loaded skill itself,
// which answers its timing and never plays. The player owns every instance: the game holds the
// pointer GetAnimation gave it until it removes the instance. Every operation takes the player's
// lock; UpdatePathBaseMatrix calls the bridge outside it.
#pragma once

#include "VaMatrix4.h"

#include <cstdint>
#include <memory>
#include <vector>

class QxISound;
class RsCDiskPlayer;
class RsCSkillFile;

class RsCAnimation
{
  public:
    RsCAnimation(RsCDiskPlayer *player, std::shared_ptr<RsCSkillFile> skill, int32_t id, uint8_t slot, bool effect);
    RsCAnimation(const RsCAnimation &) = delete;
    RsCAnimation &operator=(const RsCAnimation &) = delete;

    // true starts a prepared instance from its first frame (a playing one plays on); false holds it.
    void Activate(bool activate);
    void SetAnimationSpeed(float speed);
    // Takes the actor's matrix from the bridge as the base the skill's path starts from.
    void UpdatePathBaseMatrix();
    // Binds two effect instances (either may be null) that advance with this one and go with it.
    void SetEffectAnimations(RsCAnimation *a, RsCAnimation *b);
    float GetAnimationFPS();
    int32_t GetActivatingFrame();
    int32_t GetAttackFrame();
    int32_t GetNotifyingFrame();

  private:
    friend class RsCDiskPlayer;

    RsCDiskPlayer *m_pPlayer;
    std::shared_ptr<RsCSkillFile> m_pSkill; // replaced on a reload for slot 0 only
    int32_t m_nSkillID;
    uint8_t m_nSlot;
    bool m_bEffect; // an effect instance: no bridge calls of its own
    bool m_bActive = false;
    bool m_bRemoved = false;
    float m_fSpeed = 1.0f;
    double m_dPosition = 0.0; // in frames
    int32_t m_nNextFrame = 0; // the first frame whose entries are still to come
    VaMatrix4 m_PathBase;
    VaMatrix4 m_ActorMatrix;
    std::weak_ptr<RsCAnimation> m_Effects[2];
    std::vector<QxISound *> m_Sounds; // played, released when the instance ends
};
