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
        int weapon = 0, grade = 0, gender = 0, school = 0, rage = 0, level = 0, slots = 0;
        int slotType = 0;
    };
    // A premium item's columns: parameter id, grade, gender, school, effect id, overlay icon, level.
    struct PREMIUM
    {
        int param = 0, grade = 0, gender = 0, school = 0, effect = 0, overlay = 0, level = 0;
    };
    // A premium parameter's weapon group, rage skill and stone slot count.
    struct PARAM
    {
        int weapon = 0, rage = 0, slots = 0;
        int slotType = 0;
    };
    // A stone: school, gender, grade, level, four stat requirements, four primary bonuses and
    // the eight secondary bonuses of columns 15 to 22; the slot position, kind, part group and
    // part mask of columns 28 to 31.
    struct STONE
    {
        int school = 0, gender = 0, grade = 0, level = 0;
        std::array<int, 4> dex{}, base{};
        std::array<int, 8> bonus{};
        int position = 0, kind = 0, group = 0, mask = 0;
    };

    RaItemDescTables &Belonging(int id, const std::u16string &name, const std::u16string &desc, BELONGING b)
    {
        SbTableWriter &w = Table(RaCItemDB::TABLE_BELONGINGS);
        w.AddInt(id).AddCharString("code").AddWordString(name).AddWordString(desc);
        for (int v : {0, 0, 1, 0, b.weapon, b.grade, b.gender, b.school, 0, b.rage, b.level, b.slots, b.slotType})
            w.AddInt(v);
        w.EndRow();
        return *this;
    }
    RaItemDescTables &Consumable(int id, const std::u16string &name, const std::u16string &desc,
                                 const std::u16string &effect, int value, int useKind, int flags = 0)
    {
        SbTableWriter &w = Table(RaCItemDB::TABLE_CONSUMABLES);
        w.AddInt(id).AddCharString("code").AddWordString(name).AddWordString(desc).AddWordString(effect);
        w.AddInt(value).AddInt(flags).AddInt(useKind).AddInt(0).EndRow();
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
                              const std::u16string &effect, int kind, int step, int level = 0)
    {
        SbTableWriter &w = Table(RaCItemDB::TABLE_ENCHANT_ITEMS);
        w.AddInt(id).AddCharString("code").AddWordString(name).AddWordString(desc).AddWordString(effect);
        w.AddInt(kind).AddInt(step).AddInt(level).EndRow();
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
        for (int v : {1, 0, 0, p.weapon, p.rage, p.slots, p.slotType})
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
        values[28] = s.position;
        values[29] = s.kind;
        values[30] = s.group;
        values[31] = s.mask;
        SbTableWriter &w = Table(RaCItemDB::TABLE_REINFORCE_STONE);
        for (int v : values)
            w.AddInt(v);
        w.EndRow();
        return *this;
    }
    // A stone slot type: the five slot positions and the five slot kinds.
    RaItemDescTables &SlotType(int id, const std::array<int, 5> &positions, const std::array<int, 5> &kinds)
    {
        SbTableWriter &w = Table(RaCItemDB::TABLE_REINFORCE_STONE_SLOT_TYPE);
        w.AddInt(id);
        for (int v : positions)
            w.AddInt(v);
        for (int v : kinds)
            w.AddInt(v);
        w.AddInt(0).EndRow();
        return *this;
    }
    RaItemDescTables &Skill(int id, const std::u16string &name)
    {
        Table(RaCItemDB::TABLE_SKL_COMMONS)
            .AddInt(id)
            .AddCharString("code")
            .AddWordString(name)
            .AddWordString(u"")
            .AddInt(0)
            .AddInt(1)
            .EndRow();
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
