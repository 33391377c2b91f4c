// Rows of the item tables that dress avatars in the tests: belongings and premium items with the
// parts they cover and their weapon values, written with the table writer and loaded into the item
// table from its own file names. Also the title tables of the avatar-info manager.
#pragma once

#include "RaCAvatarInfoMgr.h"
#include "RaCItemInventory.h"
#include "RaCItemDB.h"

#include "DecryptManager.h"
#include "SbTableWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// "BEITEM_TYPE.clt": the code name, the parts, the weapon category and the weapon type.
inline void RaAddBelongingRow(std::map<int, SbTableWriter> &tables, int id, const char *code, int partMask,
                              int category = 0, int weaponType = 0)
{
    SbTableWriter &w = tables[RaCItemDB::TABLE_BELONGINGS];
    w.AddInt(id).AddCharString(code).AddWordString(u"belonging").AddWordString(u"");
    for (int value : {0, 0, partMask, 7, category, 0, 0, 0, weaponType, 0, 0, 5, 0})
        w.AddInt(value);
    w.EndRow();
}

// A premium item and its wearable parameter ("ITEM_GLINT_BETYPE.clt" gives the weapon type before
// the category).
inline void RaAddGlintRows(std::map<int, SbTableWriter> &tables, int id, int param, const char *code, int partMask,
                           int category = 0, int weaponType = 0)
{
    SbTableWriter &g = tables[RaCItemDB::TABLE_GLINT_ITEMS];
    g.AddInt(id).AddCharString(code).AddWordString(u"premium").AddWordString(u"");
    for (int value : {0, 0, 0, 0, param, 0, 0, 0, 10001, 0, 0})
        g.AddInt(value);
    g.EndRow();
    SbTableWriter &w = tables[RaCItemDB::TABLE_GLINT_PARAM_BE_ITEM];
    w.AddInt(param).AddCharString(code);
    for (int value : {partMask, 7, weaponType, category, 0, 0, 0})
        w.AddInt(value);
    w.EndRow();
}

// The item table emptied, then every written table loaded into it.
inline void RaLoadItemRows(std::map<int, SbTableWriter> &tables)
{
    g_RaCItemDB.Reload();
    for (auto &[table, writer] : tables)
    {
        const std::string plain = writer.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
    }
}

// A table of the avatar-info manager from its written rows.
inline void RaLoadInfoRows(RaCAvatarInfoMgr &info, int table, SbTableWriter &writer)
{
    const std::string plain = writer.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, info.LoadRows(table, bytes, RaCAvatarInfoMgr::GetFileName(table)));
}

// The item types of the nine equipment slots (0 for an empty one).
inline std::vector<int> RaWornTypes(RaCItemInventory &inventory)
{
    std::vector<int> types;
    const RaEQUIPITEMINFO *slots = inventory.GetEquipSlotList();
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
        types.push_back(slots[i].pItemInfo ? slots[i].pItemInfo->itemType : 0);
    return types;
}
