// A world for the own avatar's reservation and effect tests: an engine that delivers messages to its
// objects and records, as the managers would receive them, what goes to the event manager (-4, the
// 134 requests with their six values and 256), the UI manager (-7), the help manager (-17, posted)
// and the monster-info manager (-19, the gauge time read where it lies); an icon texture table that
// keeps a ledger of references; the avatar with a sword equipped and the real motion state manager
// on a basic-attack row of four skills.
#pragma once

#include "RaCMyAvatar.h"
#include "RaCItemDB.h"
#include "RaEventClasses.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaIIconTextureDB.h"
#include "RaSvrEventClasses.h"

#include "DecryptManager.h"
#include "SbTableWriter.h"
#include "TestSupport/RaTestGameEngine.h"

#include "KoFSMachine.h"
#include "QxMESSAGE.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

struct RaSentToMgr
{
    int receiver;
    int msg;
    int param;
    intptr_t value1;
    intptr_t value2;
    std::vector<int32_t> request; // a 134 request's six values
    float seconds = 0.0f;         // 360 with parameter 1: the gauge time
};

class RaMyAvatarWorldEngine : public RaTestGameEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (receiver >= 0)
            return RaTestGameEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        RaSentToMgr sent{receiver, msg, param, static_cast<intptr_t>(value1), static_cast<intptr_t>(value2), {}};
        if (msg == 360 && param == 1 && value1)
            sent.seconds = *reinterpret_cast<const float *>(value1);
        m_Sent.push_back(sent);
        return 0;
    }
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override
    {
        if (receiver >= 0)
            return RaTestGameEngine::SendMsg(sender, receiver, msg, param, node, value2);
        RaSentToMgr sent{receiver, msg, param, 0, static_cast<intptr_t>(value2), {}};
        if (node && node->nType == QxCParamNode::TYPE_BUFFER && node->pBuffer)
        {
            sent.request.resize(static_cast<size_t>(node->dwValue2) / sizeof(int32_t));
            std::memcpy(sent.request.data(), node->pBuffer, sent.request.size() * sizeof(int32_t));
        }
        DeleteParam(node);
        m_Sent.push_back(sent);
        return m_RequestAnswer;
    }
    void PostMsg(int, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        m_Sent.push_back({receiver, msg, param, static_cast<intptr_t>(value1), static_cast<intptr_t>(value2), {}});
    }
    std::vector<RaSentToMgr> Take()
    {
        std::vector<RaSentToMgr> sent;
        sent.swap(m_Sent);
        return sent;
    }

    std::vector<RaSentToMgr> m_Sent;
    DWORD_PTR m_RequestAnswer = 1;
};

// References per (icon kind, index); a release of a key never taken is counted as a fault.
class RaIconLedger : public RaIIconTextureDB
{
  public:
    VaCTexture *CreateIconTexture(int kind, int index, int, int) override
    {
        ++m_Refs[{kind, index}];
        return nullptr;
    }
    void ReleaseIconTexture(int kind, int index, int, int) override
    {
        int &refs = m_Refs[{kind, index}];
        if (refs <= 0)
            ++m_nBadReleases;
        else
            --refs;
    }
    int Refs(int kind, int index) const
    {
        auto it = m_Refs.find({kind, index});
        return it == m_Refs.end() ? 0 : it->second;
    }
    int Total() const
    {
        int total = 0;
        for (const auto &entry : m_Refs)
            total += entry.second;
        return total;
    }
    std::map<std::pair<int, int>, int> m_Refs;
    int m_nBadReleases = 0;
};

class RaWorldAvatar : public RaCMyAvatar
{
  public:
    using RaCMyAvatar::m_bEnableAction;
    using RaCMyAvatar::m_CanAttack;
    using RaCMyAvatar::m_fAttackVelocity;
    using RaCMyAvatar::m_HPRecovery;
    using RaCMyAvatar::m_Inventory;
    using RaCMyAvatar::m_nEventHandle;
    using RaCMyAvatar::m_NextReserve;
    using RaCMyAvatar::m_PassiveStatEffects;
    using RaCMyAvatar::m_StripWeaponType;
    void SetState(int state)
    {
        m_pStateMachine->SetCurrentState(state);
    }
    RaMYAVATARINFO &Info()
    {
        return m_AvatarInfo;
    }
    RaMYINTERACTION &Interaction()
    {
        return m_Interaction;
    }
    int HP() const
    {
        return m_nHP;
    }
    int MaxHP() const
    {
        return m_nMaxHP;
    }
};

class RaMyAvatarWorld : public ::testing::Test
{
  protected:
    enum
    {
        SWORD = 110,
        SWORD_WEAPON_TYPE = 21
    };
    void SetUp() override
    {
        g_RaGameCalls = RaGAMECALLS{};
        g_RaCItemDB.Reload();
        SbTableWriter belongings, atks;
        belongings.AddInt(SWORD).AddCharString("sword").AddWordString(u"sword").AddWordString(u"");
        for (int value : {0, 0, 0x4, 7, 2, 0, 0, 0, int{SWORD_WEAPON_TYPE}, 0, 0, 5, 0})
            belongings.AddInt(value);
        belongings.EndRow();
        // Skill 900 aims at objects, 901 at the ground, 902 at nothing.
        for (auto [skill, flags] : {std::pair{900, 0x1}, {901, 0x21}, {902, 0}})
            atks.AddInt(skill).AddInt(3).AddInt(0).AddInt(0).AddInt(flags).AddInt(1).EndRow();
        LoadTable(RaCItemDB::TABLE_BELONGINGS, belongings);
        LoadTable(RaCItemDB::TABLE_ATKS, atks);

        m_Engine.SetIIconTexDB(&m_Icons);
        m_pAvatar = new RaWorldAvatar;
        m_nAvatar = m_Engine.Add(m_pAvatar);
        SetGameDetail(0, m_nAvatar);
        m_pAvatar->Init();
        m_pAvatar->SetState(1);
        m_pAvatar->SetHPInfo(80, 100);
        m_pAvatar->m_Inventory.AppendBelonging(SWORD, 2, 1, nullptr);
        m_pAvatar->m_Inventory.EquipItem(0, 2, 1);
        m_pAvatar->GetMotionStateMgr()->SetBaseAttackInfo(&m_Row);
        m_Engine.Take();
    }
    void TearDown() override
    {
        g_RaGameCalls = RaGAMECALLS{};
        g_RaCItemDB.Reload();
        for (int detail : {0, 18})
            SetGameDetail(detail, 0);
    }
    static void LoadTable(int table, SbTableWriter &w)
    {
        const std::string plain = w.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
    }

    DWORD_PTR Msg(int msg, int param, DWORD_PTR value1 = 0, DWORD_PTR value2 = 0)
    {
        return m_pAvatar->MessageProc(-4, msg, param, value1, value2);
    }
    template <class T> DWORD_PTR Server(int msg, const T &message)
    {
        return Msg(msg, 0, reinterpret_cast<DWORD_PTR>(static_cast<const RaCSvrEventBase *>(&message)), 0);
    }
    // Message 134 as picking or the UI sends it: 16 attack, 32 skill.
    DWORD_PTR Request(int param, std::vector<int32_t> values, DWORD_PTR repeat = 0)
    {
        values.resize(6);
        QxCParamNode *node = NewParam();
        node->Clear();
        node->nType = QxCParamNode::TYPE_BUFFER;
        node->pBuffer = new char[24];
        std::memcpy(node->pBuffer, values.data(), 24);
        node->dwValue2 = 24;
        const DWORD_PTR result = Msg(134, param, reinterpret_cast<DWORD_PTR>(node), repeat);
        DeleteParam(node);
        return result;
    }
    // Message 258 of the own skill process: its start (serial) or end (0), with the copy of the
    // request message that made it.
    void SkillEvent(int serial, int param, std::vector<int32_t> values)
    {
        values.resize(6);
        QxCParamNode node{};
        node.nType = QxCParamNode::TYPE_BUFFER;
        node.pBuffer = reinterpret_cast<char *>(values.data());
        node.dwValue2 = 24;
        QxMESSAGE copy{};
        copy.nType = 134;
        copy.nParam = param;
        copy.dwValue1 = reinterpret_cast<DWORD_PTR>(&node);
        copy.bParamNode = 1;
        Msg(258, serial, static_cast<DWORD_PTR>(RaEventTypeID("RaCMySkillProcess")),
            reinterpret_cast<DWORD_PTR>(&copy));
    }
    // What the managers got, as "receiver:msg/param" with a request's six values or a value.
    std::vector<std::string> Trace()
    {
        std::vector<std::string> out;
        for (const RaSentToMgr &s : m_Engine.Take())
        {
            std::string line = std::to_string(s.receiver) + ":" + std::to_string(s.msg) + "/" + std::to_string(s.param);
            if (!s.request.empty())
            {
                line += " {";
                for (size_t i = 0; i < s.request.size(); ++i)
                    line += (i ? "," : "") + std::to_string(s.request[i]);
                line += "}";
            }
            else if (s.msg == 256)
                line += " " + std::to_string(s.value1) + "," + std::to_string(s.value2);
            out.push_back(line + (s.msg == 134 ? " r" + std::to_string(s.value2) : ""));
        }
        return out;
    }

    RaIconLedger m_Icons; // outlives the engine, which deletes the avatar
    RaMyAvatarWorldEngine m_Engine;
    RaWorldAvatar *m_pAvatar = nullptr;
    int m_nAvatar = 0;
    RaBasicSkillIDInfo m_Row = {SWORD_WEAPON_TYPE, 4, {1001, 1002, 1003, 1004, 0, 0}};
};
