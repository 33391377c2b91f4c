// The item database of the network client's tests: rows written with the table writer and loaded
// into the real database, which is emptied again when the tables go; and game texts likewise.
// Header only, for the tests of this folder.
#pragma once

#include "DecryptManager.h"
#include "RaCItemDB.h"
#include "RaCLocaleString.h"
#include "SbTableWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class RaServerTestItems
{
  public:
    ~RaServerTestItems()
    {
        g_RaCItemDB.Reload(); // no archive: only empties
    }
    // "BEITEM_TYPE.clt": reserved, restrict, parts, part option, weapon, grade, gender, school,
    // attack set, weapon skill, level, slots, slot type.
    void Belonging(int id, int parts, int weapon = 0, int grade = 0, int gender = 0, int school = 0)
    {
        Row(RaCItemDB::TABLE_BELONGINGS, {id, 0, 0, parts, 0, weapon, grade, gender, school, 0, 0, 0, 5, 0}, {0, 1, 1});
    }
    // "COITEM_TYPE.clt": effect value, restrict, use kind, potion class.
    void Consumable(int id, int useKind, int potionClass)
    {
        Row(RaCItemDB::TABLE_CONSUMABLES, {id, 0, 0, useKind, potionClass}, {0, 1, 1, 1});
    }
    // "ITEM_GLINT_TYPE.clt": restrict, period unit, periods, parameter, grade, gender, school,
    // effect, overlay icon, level.
    void Glint(int id, int effect, int param, int grade = 0, int gender = 0, int school = 0)
    {
        Row(RaCItemDB::TABLE_GLINT_ITEMS, {id, 0, 0, 0, 0, param, grade, gender, school, effect, 0, 0}, {0, 1, 1});
    }
    // "ITEM_GLINT_BETYPE.clt": parts, part option, attack set, weapon, weapon skill, slots, slot type.
    void GlintParam(int id, int weapon)
    {
        Row(RaCItemDB::TABLE_GLINT_PARAM_BE_ITEM, {id, 1, 0, 0, weapon, 0, 0, 0}, {0});
    }
    // "REINFORCE_STONE.clt": 33 values; grade and level minimums, then four dexterity minimums.
    void Stone(int id, int grade, int level, const std::vector<int32_t> &dex)
    {
        std::vector<int32_t> values(33, 0);
        values[0] = id;
        values[3] = grade;
        values[4] = level;
        for (size_t i = 0; i < 4 && i < dex.size(); ++i)
            values[5 + i] = dex[i];
        Row(RaCItemDB::TABLE_REINFORCE_STONE, values);
    }
    // The rows written so far, in place of whatever the database held.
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

    // Game texts "text <id>" of the ids, into a table that makes itself the current one.
    static void LoadTexts(RaCLocaleString &texts, const std::vector<int> &ids)
    {
        SbTableWriter writer;
        for (int id : ids)
        {
            const std::string text = "text " + std::to_string(id);
            writer.AddInt(id).AddWordString(u"t").AddWordString(std::u16string(text.begin(), text.end()));
            writer.AddWordString(u"").EndRow();
        }
        const std::string plain = writer.GetPlain();
        DecryptManager data;
        ASSERT_EQ(1, data.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, texts.LoadTable(data, 0, "_L.clt"));
    }

  private:
    // The id, the texts behind it (0 narrow, 1 wide), then the other values.
    void Row(int table, const std::vector<int32_t> &ints, const std::vector<int> &texts = {})
    {
        SbTableWriter &w = m_Tables[table];
        w.AddInt(ints[0]);
        for (int kind : texts)
        {
            if (kind == 0)
                w.AddCharString("code");
            else
                w.AddWordString(u"name");
        }
        for (size_t i = 1; i < ints.size(); ++i)
            w.AddInt(ints[i]);
        w.EndRow();
    }

    std::map<int, SbTableWriter> m_Tables;
};
