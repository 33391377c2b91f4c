// Item tables of the item description tests, written with the table writer and loaded into the
// item database under their own file names: belongings, consumables, quest, enchant and premium
// items, premium parameters and effects, special rewards and reinforcement stones.
#pragma once

#include "RaCItemDB.h"

#include "DecryptManager.h"
#include "SbTableWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

class RaItemDescTables
{
  public:
    // The requirement and stone columns of a belonging: weapon group, grade, gender, school, rage
    // skill, level, stone slot count.
    struct BELONGING
    {
        int weapon, grade, gender, school, rage, level, slots;
    };
    // A premium item's columns: parameter id, grade, gender, school, effect id, overlay icon, level.
    struct PREMIUM
    {
        int param, grade, gender, school, effect, overlay, level;
    };
    // A premium parameter's weapon group, rage skill and stone slot count.
    struct PARAM
    {
        int weapon, rage, slots;
    };
    // A stone: school, gender, grade, level, four stat requirements, four primary bonuses and
    // the eight secondary bonuses of columns 15 to 22.
    struct STONE
    {
        int school, gender, grade, level;
        std::array<int, 4> dex, base;
        std::array<int, 8> bonus;
    };

    RaItemDescTables &Belonging(int id, const std::u16string &name, const std::u16string &desc, BELONGING b)
    {
        SbTableWriter &w = Table(RaCItemDB::TABLE_BELONGINGS);
        w.AddInt(id).AddCharString("code").AddWordString(name).AddWordString(desc);
        for (int v : {0, 0, 1, 0, b.weapon, b.grade, b.gender, b.school, 0, b.rage, b.level, b.slots, 0})
            w.AddInt(v);
        w.EndRow();
        return *this;
    }
    RaItemDescTables &Consumable(int id, const std::u16string &name, const std::u16string &desc,
                                 const std::u16string &effect, int value, int useKind)
    {
        SbTableWriter &w = Table(RaCItemDB::TABLE_CONSUMABLES);
        w.AddInt(id).AddCharString("code").AddWordString(name).AddWordString(desc).AddWordString(effect);
        w.AddInt(value).AddInt(0).AddInt(useKind).AddInt(0).EndRow();
        return *this;
    }
    RaItemDescTables &Quest(int id, const std::u16string &name, const std::u16string &desc)
    {
        Table(RaCItemDB::TABLE_QUEST_ITEMS)
            .AddInt(id)
            .AddCharString("code")
            .AddWordString(name)
            .AddWordString(desc)
            .EndRow();
        return *this;
    }
    RaItemDescTables &Enchant(int id, const std::u16string &name, const std::u16string &desc,
                              const std::u16string &effect, int kind, int step)
    {
        SbTableWriter &w = Table(RaCItemDB::TABLE_ENCHANT_ITEMS);
        w.AddInt(id).AddCharString("code").AddWordString(name).AddWordString(desc).AddWordString(effect);
        w.AddInt(kind).AddInt(step).AddInt(0).EndRow();
        return *this;
    }
    RaItemDescTables &Reward(int id, int type, int minutes, const std::u16string &desc)
    {
        Table(RaCItemDB::TABLE_SPECIAL_REWARDS)
            .AddInt(id)
            .AddInt(type)
            .AddInt(0)
            .AddInt(minutes)
            .AddWordString(desc)
            .EndRow();
        return *this;
    }
    RaItemDescTables &Premium(int id, const std::u16string &name, const std::u16string &desc, PREMIUM p)
    {
        SbTableWriter &w = Table(RaCItemDB::TABLE_GLINT_ITEMS);
        w.AddInt(id).AddCharString("code").AddWordString(name).AddWordString(desc);
        for (int v : {0, 0, 0, 0, p.param, p.grade, p.gender, p.school, p.effect, p.overlay, p.level})
            w.AddInt(v);
        w.EndRow();
        return *this;
    }
    // The file gives the attack set before the weapon group.
    RaItemDescTables &Param(int id, PARAM p)
    {
        SbTableWriter &w = Table(RaCItemDB::TABLE_GLINT_PARAM_BE_ITEM);
        w.AddInt(id).AddCharString("code");
        for (int v : {1, 0, 0, p.weapon, p.rage, p.slots, 0})
            w.AddInt(v);
        w.EndRow();
        return *this;
    }
    RaItemDescTables &Effect(int id, const std::u16string &name)
    {
        Table(RaCItemDB::TABLE_GLINT_EFFECT).AddInt(id).AddWordString(name).EndRow();
        return *this;
    }
    RaItemDescTables &Stone(int id, const STONE &s)
    {
        int values[33] = {id, s.school, s.gender, s.grade, s.level};
        for (int k = 0; k < 4; ++k)
        {
            values[5 + k] = s.dex[k];
            values[9 + k] = s.base[k];
        }
        for (int k = 0; k < 8; ++k)
            values[15 + k] = s.bonus[k];
        SbTableWriter &w = Table(RaCItemDB::TABLE_REINFORCE_STONE);
        for (int v : values)
            w.AddInt(v);
        w.EndRow();
        return *this;
    }
    // The item database emptied, then every written table loaded into it.
    void Load()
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

  private:
    SbTableWriter &Table(int table)
    {
        return m_Tables[table];
    }
    std::map<int, SbTableWriter> m_Tables;
};
