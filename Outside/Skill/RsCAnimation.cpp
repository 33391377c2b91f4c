/*
 * Controls one instance of a skill that a player runs: whether it is active, its speed, its base
 * matrix and the effect instances bound to it, and reads frame data from its skill file. Changes
 * after construction are made under the player's m_Lock, which the getters take too. The player is
 * held by plain pointer and must outlive these calls.
 */
#include "RsCAnimation.h"

#include "RsCBridge.h"
#include "RsCDiskPlayer.h"
#include "RsCSkillFile.h"
#include "RsIBridgeImp.h"
#include "RsRole.h"

RsCAnimation::RsCAnimation(RsCDiskPlayer *player, std::shared_ptr<RsCSkillFile> skill, int32_t id, uint8_t slot,
                           bool effect)
    : m_pPlayer(player), m_pSkill(std::move(skill)), m_nSkillID(id), m_nSlot(slot), m_bEffect(effect)
{
    m_PathBase.SetIdentity();
    m_ActorMatrix.SetIdentity();
}

void RsCAnimation::Activate(bool activate)
{
    std::lock_guard<std::mutex> hold(m_pPlayer->m_Lock);
    m_bActive = activate;
}

void RsCAnimation::SetAnimationSpeed(float speed)
{
    std::lock_guard<std::mutex> hold(m_pPlayer->m_Lock);
    m_fSpeed = speed;
}

void RsCAnimation::UpdatePathBaseMatrix()
{
    RsIBridgeImp *bridge = g_Bridge.GetBridgeImp();
    if (!bridge || m_bEffect)
        return;
    // Stays false unless the bridge has a matrix, and the last one is then kept. The bridge is
    // asked before the lock is taken: std::mutex is not recursive, so a call back into a locking
    // method would hang.
    bool ok = false;
    const VaMatrix4 matrix =
        bridge->GetCharacterMatrix(ok, m_nSkillID, static_cast<int8_t>(m_nSlot), RSROLE_ACTOR, 0, 0);
    std::lock_guard<std::mutex> hold(m_pPlayer->m_Lock);
    if (ok)
        m_PathBase = matrix;
}

void RsCAnimation::SetEffectAnimations(RsCAnimation *a, RsCAnimation *b)
{
    std::lock_guard<std::mutex> hold(m_pPlayer->m_Lock);
    RsCAnimation *const given[2] = {a, b};
    for (int i = 0; i < 2; ++i)
    {
        // Cleared first, so null, this instance itself or an unknown one leaves the place empty.
        m_Effects[i].reset();
        if (!given[i] || given[i] == this)
            continue;
        // Only an instance of this player that is still in its table can be bound.
        auto found = m_pPlayer->m_Instances.find({given[i]->m_nSkillID, given[i]->m_nSlot});
        if (found != m_pPlayer->m_Instances.end() && found->second.get() == given[i])
            m_Effects[i] = found->second;
    }
}

float RsCAnimation::GetAnimationFPS()
{
    std::lock_guard<std::mutex> hold(m_pPlayer->m_Lock);
    return m_pSkill->m_fFPS;
}

int32_t RsCAnimation::GetActivatingFrame()
{
    std::lock_guard<std::mutex> hold(m_pPlayer->m_Lock);
    return m_pSkill->m_nActivatingFrame;
}

int32_t RsCAnimation::GetAttackFrame()
{
    std::lock_guard<std::mutex> hold(m_pPlayer->m_Lock);
    return m_pSkill->m_nAttackFrame;
}

int32_t RsCAnimation::GetNotifyingFrame()
{
    std::lock_guard<std::mutex> hold(m_pPlayer->m_Lock);
    return m_pSkill->m_nNotifyingFrame;
}
