/*
 * Passes the skill animation library's requests on to the game: characters, camera and sword
 * traces to the skill manager, sounds to the sound manager. Each call fetches the skill manager
 * afresh, and without one it does nothing or returns a neutral value. SetMotion and StopMotion
 * first turn a role into character ids through GetCharacterID, which may rewrite the role, and
 * then hand the manager the rewritten one.
 */
#include "RaCSkillBridgeImp.h"

#include "RaCGameEngine.h"
#include "RaCSkillMgr.h"
#include "RaGameAPI.h"

#include "QxISoundMgr.h"
#include "RsCDiskPlayer.h"
#include "RsRole.h"

namespace
{
enum
{
    SELF = -10,
    TARGET_MONSTER_INFO = -19,
    MSG_SHOW_MONSTER_INFO = 268,
    CRITICAL_KIND = 6
};

// May be null, so each caller tests the result before using it.
RaCSkillMgr *Manager()
{
    return RaCSkillMgr::GetSingletonPtr();
}

// The hit character's head-up information.
// active: the library's active-object flag of the role, read before the lookup writes the game's tag
// and the target's flags over the role.
void ShowMonsterInfo(int32_t id, bool active)
{
    PostMsg(SELF, TARGET_MONSTER_INFO, MSG_SHOW_MONSTER_INFO, id, DWORD_PTR{1}, DWORD_PTR{active ? 1u : 0u});
}
} // namespace

RaCSkillBridgeImp::RaCSkillBridgeImp(QxISoundMgr *soundMgr) : m_pSoundMgr(soundMgr)
{
}

RaCSkillBridgeImp::~RaCSkillBridgeImp() = default;

VaMatrix4 RaCSkillBridgeImp::GetCharacterMatrix(bool &ok, int32_t id, int8_t slot, uint16_t role, int32_t bone,
                                                int32_t index)
{
    if (RaCSkillMgr *manager = Manager())
        return manager->GetCharacterMatrix(ok, id, slot, role, bone, index);
    // Without a manager the caller gets ok as false together with an identity matrix, so the
    // returned value is still defined.
    ok = false;
    VaMatrix4 matrix;
    matrix.SetIdentity();
    return matrix;
}

int32_t RaCSkillBridgeImp::GetOtherCharacterNumber(int32_t id, int8_t slot)
{
    RaCSkillMgr *manager = Manager();
    // A count of 0 makes the loops in SetMotion and StopMotion run no rounds.
    return manager ? manager->GetOtherCharacterNumber(id, slot) : 0;
}

int32_t RaCSkillBridgeImp::GetCharacterID(int32_t id, int8_t slot, uint16_t &role, int32_t index)
{
    RaCSkillMgr *manager = Manager();
    // On -1 for want of a manager, the role is left as it was passed in.
    return manager ? manager->GetCharacterID(id, slot, role, index) : -1;
}

void RaCSkillBridgeImp::SetMotion(int32_t id, int8_t slot, uint16_t role, int32_t motion, int32_t)
{
    RaCSkillMgr *manager = Manager();
    if (!manager)
        return;
    const bool active = IsActiveObject(role);
    // An actor or target role stands for one character, looked up at index 0. Any other role may
    // cover several, which the loop below goes through.
    if (IsActor(role) || IsTarget(role))
    {
        uint16_t r = role;
        const int32_t character = GetCharacterID(id, slot, r, 0);
        manager->SetMotion(id, slot, character, motion, r);
        // Tests the role as the lookup left it, not the one passed in. A role that is not a target
        // here shows no head-up information.
        if (IsTarget(r))
            ShowMonsterInfo(character, active);
        return;
    }
    const int32_t count = GetOtherCharacterNumber(id, slot);
    for (int32_t i = 0; i < count; ++i)
    {
        // A new copy for each index, so every lookup starts from the caller's role and not from
        // what the previous one wrote.
        uint16_t r = role;
        const int32_t character = GetCharacterID(id, slot, r, i);
        manager->SetMotion(id, slot, character, motion, r);
        ShowMonsterInfo(character, active);
    }
}

void RaCSkillBridgeImp::StopMotion(int32_t id, int8_t slot, uint16_t role)
{
    RaCSkillMgr *manager = Manager();
    if (!manager)
        return;
    if (IsActor(role) || IsTarget(role))
    {
        // The lookup works on the parameter itself, so the manager receives the role as rewritten.
        const int32_t character = GetCharacterID(id, slot, role, 0);
        manager->StopMotion(id, slot, character, role);
        return;
    }
    // One role for every index: each lookup starts from what the one before it wrote.
    const int32_t count = GetOtherCharacterNumber(id, slot);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t character = GetCharacterID(id, slot, role, i);
        manager->StopMotion(id, slot, character, role);
    }
}

void RaCSkillBridgeImp::EndAnimation(int32_t id, int8_t slot)
{
    // The library's animation is removed even when there is no skill manager; the manager, if
    // present, is told afterwards.
    g_DiskPlayer.RemoveAnimation(id, slot, false);
    if (RaCSkillMgr *manager = Manager())
        manager->EndAnimation(id, slot);
}

QxISound *RaCSkillBridgeImp::CreateSound(const char *name)
{
    QxISoundMgr *sounds = GetSoundMgr();
    // Null without a sound manager, so callers must be ready for no sound.
    return sounds ? sounds->CreateSound(name) : nullptr;
}

void RaCSkillBridgeImp::ReleaseSound(QxISound *sound)
{
    if (QxISoundMgr *sounds = GetSoundMgr())
        sounds->ReleaseSound(sound);
}

KoCIRD *RaCSkillBridgeImp::GetSkillIRD()
{
    return GetIRD(RAIRD_SKILL);
}

void RaCSkillBridgeImp::SetCharacterGeneralMaterial(int32_t id, int8_t slot, uint16_t role, VaCMaterial *material)
{
    if (RaCSkillMgr *manager = Manager())
        manager->SetCharacterGeneralMaterial(id, slot, role, material);
}

// Only tells the manager; unlike EndAnimation, it does not remove the animation from the disk
// player.
void RaCSkillBridgeImp::NotifyEndAnimation(int32_t id, int8_t slot)
{
    if (RaCSkillMgr *manager = Manager())
        manager->NotifyEndAnimation(id, slot);
}

void RaCSkillBridgeImp::SetCameraOffset(int32_t id, int32_t value, float factor)
{
    if (RaCSkillMgr *manager = Manager())
        manager->SetCameraOffset(id, value, factor);
}

bool RaCSkillBridgeImp::IsCriticalSkill(int32_t id, int8_t slot, int8_t kind)
{
    // Any other kind is answered with false without asking the manager.
    if (kind != CRITICAL_KIND)
        return false;
    RaCSkillMgr *manager = Manager();
    return manager && manager->IsCriticalSkill(id, slot);
}

void RaCSkillBridgeImp::SetSwordTraceFactor(int32_t id, int8_t slot, float factor)
{
    if (RaCSkillMgr *manager = Manager())
        manager->SetSwordTraceFactor(id, slot, factor);
}

// Begin and end are passed on by id and slot, and nothing is remembered here, so pairing them is
// up to the caller.
void RaCSkillBridgeImp::SwordTraceBegin(int32_t id, int8_t slot)
{
    if (RaCSkillMgr *manager = Manager())
        manager->SwordTraceBegin(id, slot);
}

void RaCSkillBridgeImp::SwordTraceEnd(int32_t id, int8_t slot)
{
    if (RaCSkillMgr *manager = Manager())
        manager->SwordTraceEnd(id, slot);
}
