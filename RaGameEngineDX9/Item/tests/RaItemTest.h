// The item containers' tests: an engine whose icon texture table is a ledger of references per
// (kind, item type), item tables filled from rows the tests write, and recording stand-ins for
// the hot keys' and the skill manager's calls. The tables and the calls are emptied after each
// test.
#pragma once

#include "RaCGameEngine.h"
#include "RaCItemDB.h"
#include "RaGameCalls.h"
#include "RaGameText.h"
#include "RaIIconTextureDB.h"
#include "SbTableWriter.h"

#include "DecryptManager.h"

#include "Platform/Base/CodePage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Counts the references the containers hold, per (kind, item type).
class RaTestIconDB : public RaIIconTextureDB
{
  public:
    VaCTexture *CreateIconTexture(int kind, int index, int variant, int reserved) override
    {
        EXPECT_EQ(0, variant);
        EXPECT_EQ(0, reserved);
        ++m_Refs[{kind, index}];
        ++m_nCreated;
        return nullptr;
    }
    void ReleaseIconTexture(int kind, int index, int variant, int reserved) override
    {
        EXPECT_EQ(0, variant);
        EXPECT_EQ(0, reserved);
        --m_Refs[{kind, index}];
        ++m_nReleased;
    }
    int Refs(int kind, int index) const
    {
        auto it = m_Refs.find({kind, index});
        return it == m_Refs.end() ? 0 : it->second;
    }
    // Every reference given back, and none given back twice.
    bool AllReturned() const
    {
        for (const auto &[key, refs] : m_Refs)
            if (refs != 0)
                return false;
        return true;
    }

    std::map<std::pair<int, int>, int> m_Refs;
    int m_nCreated = 0;
    int m_nReleased = 0;
};

class RaItemTest : public ::testing::Test
{
  protected:
    RaItemTest() : m_Engine(nullptr)
    {
        m_Engine.SetIIconTexDB(&m_Icons);
        s_pThis = this;
        g_RaGameCalls.pfnSetWeaponBlowSkill = [](int weaponType, int skill) {
            s_pThis->m_HotKeyCalls.push_back({weaponType, skill});
        };
        g_RaGameCalls.pfnLoadBattleSkill = [](int skill) { s_pThis->m_BattleSkills.push_back(skill); };
    }
    ~RaItemTest() override
    {
        g_RaGameCalls.pfnSetWeaponBlowSkill = nullptr;
        g_RaGameCalls.pfnLoadBattleSkill = nullptr;
        SetZoneType(0);
        g_RaCItemDB.Reload(); // no archive: only empties
        s_pThis = nullptr;
    }

    // Loads the rows written so far into the item database.
    void LoadTables()
    {
        g_RaCItemDB.Reload();
        for (auto &[table, writer] : m_Tables)
        {
            const std::string plain = writer.GetPlain();
            DecryptManager bytes;
            ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
            ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
        }
    }

    // "BEITEM_TYPE.clt": the restriction, the parts, the weapon type and its skill.
    void Belonging(int id, int partMask, int weaponType = 0, int weaponSkill = 0, int restrict = 0)
    {
        SbTableWriter &w = m_Tables[RaCItemDB::TABLE_BELONGINGS];
        w.AddInt(id).AddCharString("be").AddWordString(u"belonging").AddWordString(u"");
        for (int value : {0, restrict, partMask, 0, weaponType, 0, 0, 0, 0, weaponSkill, 0, 5, 0})
            w.AddInt(value);
        w.EndRow();
    }
    void Consumable(int id, int restrict = 0)
    {
        m_Tables[RaCItemDB::TABLE_CONSUMABLES]
            .AddInt(id)
            .AddCharString("co")
            .AddWordString(u"consumable")
            .AddWordString(u"")
            .AddWordString(u"")
            .AddInt(0)
            .AddInt(restrict)
            .AddInt(0)
            .AddInt(0)
            .EndRow();
    }
    void QuestItem(int id)
    {
        m_Tables[RaCItemDB::TABLE_QUEST_ITEMS].AddInt(id).AddCharString("q").AddWordString(u"q").AddWordString(u"");
        m_Tables[RaCItemDB::TABLE_QUEST_ITEMS].EndRow();
    }
    void EnchantItem(int id)
    {
        m_Tables[RaCItemDB::TABLE_ENCHANT_ITEMS]
            .AddInt(id)
            .AddCharString("en")
            .AddWordString(u"enchant")
            .AddWordString(u"")
            .AddWordString(u"")
            .AddInt(1)
            .AddInt(2)
            .AddInt(3)
            .EndRow();
    }
    // "ITEM_GLINT_TYPE.clt": the period values and the wearable parameter id.
    void GlintItem(int id, int paramBeItem, int periodUnit = 0, int period1 = 0, int period2 = 0)
    {
        SbTableWriter &w = m_Tables[RaCItemDB::TABLE_GLINT_ITEMS];
        w.AddInt(id).AddCharString("gl").AddWordString(u"premium").AddWordString(u"");
        for (int value : {0, periodUnit, period1, period2, paramBeItem, 0, 0, 0, 10001, 0, 0})
            w.AddInt(value);
        w.EndRow();
    }
    // "ITEM_GLINT_BETYPE.clt": the file gives the attack set before the weapon type.
    void GlintParam(int id, int partMask, int weaponType = 0, int weaponSkill = 0)
    {
        SbTableWriter &w = m_Tables[RaCItemDB::TABLE_GLINT_PARAM_BE_ITEM];
        w.AddInt(id).AddCharString("gp");
        for (int value : {partMask, 0, 0, weaponType, weaponSkill, 0, 0})
            w.AddInt(value);
        w.EndRow();
    }
    // "REINFORCE_STONE.clt": 33 values, the effect id last; "MATCHING_RS_EFFECT.clt".
    void Stone(int id, int effect)
    {
        SbTableWriter &w = m_Tables[RaCItemDB::TABLE_REINFORCE_STONE];
        w.AddInt(id);
        for (int i = 1; i < 32; ++i)
            w.AddInt(0);
        w.AddInt(effect).EndRow();
    }
    void RSEffect(int id, int rank)
    {
        m_Tables[RaCItemDB::TABLE_RS_EFFECT].AddInt(id).AddInt(rank).AddInt(0).AddInt(0).EndRow();
    }

    // A text of the source in the system code page, as the log writes it.
    static std::string Cp949(const std::u16string &text)
    {
        std::string out(text.size() * 2 + 1, '\0');
        const int n = WideCharToMultiByte(949, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                                          static_cast<int>(out.size()), nullptr, nullptr);
        out.resize(n > 0 ? n : 0);
        return out;
    }

    static inline RaItemTest *s_pThis = nullptr;
    RaTestIconDB m_Icons;
    RaCGameEngine m_Engine;
    std::map<int, SbTableWriter> m_Tables;
    std::vector<std::pair<int, int>> m_HotKeyCalls;
    std::vector<int> m_BattleSkills;
};
