// The headless game of the skill-process tests: the effect events' world with the two skill
// processes as its event classes, monsters that note their messages and can hold their facing, and
// the server's attack and skill messages built from their fields.
#pragma once

#include "RaCMySkillProcess.h"
#include "RaCOtherSkillProcess.h"
#include "RaEffectEventsWorld.h"
#include "RaSkillTestUtil.h"

#include "RsRole.h"

#include <cstring>
#include <initializer_list>

class RaSkillTestMonster : public RaCMonster
{
  public:
    DWORD_PTR MessageProc(int, int msg, int param, DWORD_PTR, DWORD_PTR) override
    {
        m_Messages.push_back({msg, param});
        return 0;
    }
    void Set(int inAOL, int fixedDirection)
    {
        m_nSpaceScope = inAOL ? RASPACESCOPE_IN : 0;
        m_bFixedDirection = fixedDirection;
    }
    std::vector<std::pair<int, int>> m_Messages;
};

// A death of the object: its kind is the one the skill processes let wait.
class RaSkillTestDie : public RaCPooledEvent<RaSkillTestDie, RaEventTypeID("RaCDie")>
{
  public:
    int Update() override
    {
        return EVENT_DONE;
    }
    int GetTargetID() override
    {
        return m_nTarget;
    }
    int32_t m_nTarget = 0;
};

inline const RaEVENTCLASS RA_SKILL_PROCESS_CLASSES[] = {
    RaCMySkillProcess::Row(),
    RaCOtherSkillProcess::Row(),
    {-1, nullptr, nullptr, nullptr},
};

class RaSkillProcessWorld : public RaEffectEventsWorld
{
  public:
    RaSkillProcessWorld() : RaEffectEventsWorld(RA_SKILL_PROCESS_CLASSES)
    {
    }

    RaTestCharacter *AddAvatar(int hp = 100)
    {
        auto *character = new RaTestCharacter;
        m_Engine.Add(character);
        character->SetInAOL(1);
        character->SetHPInfo(hp, 1000);
        return character;
    }
    RaSkillTestMonster *AddMonster(int hp = 100, int inAOL = 1, int fixed = 0)
    {
        auto *monster = new RaSkillTestMonster;
        m_Engine.Add(monster);
        monster->Set(inAOL, fixed);
        monster->SetHPInfo(hp, 1000);
        return monster;
    }
    static int HP(RaCCharacter *character)
    {
        int hp = 0, maxHP = 0;
        character->GetHPInfo(hp, maxHP);
        return hp;
    }
    static SBMSG::ATTACK_TARGET Target(int type, int id, int x = 0, int y = 0)
    {
        return SBMSG::ATTACK_TARGET{type, id, x, y};
    }
    template <class T> static void SetTargets(T *msg, std::initializer_list<SBMSG::ATTACK_TARGET> targets)
    {
        msg->targets.assign(targets.begin(), targets.end());
        msg->cntTarget = static_cast<uint8_t>(targets.size());
    }

    // Another player's (or my own) attack answer on the targets.
    RaCSvrEvent_MSG_GAME_ATTACK_ANS *AttackAns(int actor, int skill,
                                               std::initializer_list<SBMSG::ATTACK_TARGET> targets,
                                               std::initializer_list<int32_t> damages,
                                               std::initializer_list<uint8_t> hits)
    {
        auto *msg = New<RaCSvrEvent_MSG_GAME_ATTACK_ANS>();
        msg->idChar = actor;
        msg->result = static_cast<decltype(msg->result)>(1);
        msg->idSkill = skill;
        if (targets.size())
            msg->targetMain = *targets.begin();
        SetTargets(msg, targets);
        msg->damages.assign(damages.begin(), damages.end());
        msg->typeHits.assign(hits.begin(), hits.end());
        return msg;
    }
    RaCSvrEvent_MSG_GAME_MON_ATTACK_NTF *MonAttack(int monster, int target, int damage, int motion = 3,
                                                   int speedRate = 100)
    {
        auto *msg = New<RaCSvrEvent_MSG_GAME_MON_ATTACK_NTF>();
        msg->idMonster = monster;
        msg->idTargetChar = target;
        msg->damage = damage;
        msg->typeMotion = motion;
        msg->speedRate = static_cast<uint8_t>(speedRate);
        return msg;
    }

    // Code 256 with the skill manager's motion node for the event's owner.
    void Motion(uint32_t id, int role, int character, int motion = 12)
    {
        RaSendTestMotion(m_Engine, id, role, character, motion);
    }
    // Code 256 with a value, as the skill manager's 136 and 137 come.
    void CodeValue(uint32_t id, int code, DWORD_PTR value)
    {
        m_Engine.RaTestGameEngine::SendMsg(-1, -4, 256, static_cast<int>(id), static_cast<DWORD_PTR>(code), value);
    }
    // The server's answer to the event, as the server-event handler delivers it.
    void Answer(uint32_t id, RaCSvrEventBase *msg)
    {
        m_Engine.RaTestGameEngine::SendMsg(-8, -4, 256, static_cast<int>(id), 152, reinterpret_cast<DWORD_PTR>(msg));
    }
    // The messages of the number to the target, in order.
    std::vector<RaSentMsg> SentTo(int target, int msg)
    {
        std::vector<RaSentMsg> out;
        for (const RaSentMsg &sent : m_Engine.m_Sent)
            if (sent.target == target && sent.msg == msg)
                out.push_back(sent);
        return out;
    }
};
