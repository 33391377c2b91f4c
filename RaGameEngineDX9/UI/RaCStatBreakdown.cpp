/*
 * Splits the player's total stats into three sources by working backwards. The effect and stone
 * columns are summed from the avatar's effect lists, the reward record and the equipped items, and
 * the base column is whatever remains of the total record once both are taken away. RecomputeBase
 * therefore needs the other two columns to be current, which is why Recompute runs it last. Each
 * pass clears its own column first, so repeating a pass does not pile values up, and a pass whose
 * source is absent leaves zeros.
 */
#include "RaCStatBreakdown.h"

#include "RASTATEFFECTINFO.h"
#include "RaCItemDB.h"
#include "RaCItemInventory.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaGameCalls.h"

#include <cstring>
#include <vector>

RaCStatBreakdown *g_pStatBreakdown = nullptr;

namespace
{
// The rows of effect types 4 to 11 (and 132 to 139), which is also the order of a stone record's
// eight bonus values.
const int BONUS_ROWS[8] = {4, 7, 9, 5, 8, 11, 6, 10};

int EffectRow(int32_t type)
{
    // Types 132 to 139 share the rows of 4 to 11: 133 becomes 5, which is entry 1 of the table and
    // so row 7. Other types give -1, which the caller must test before using it as a row.
    if (type >= 132 && type <= 139)
        type -= 128;
    return type >= 4 && type <= 11 ? BONUS_ROWS[type - 4] : -1;
}

const void *SlotRecord(int slot)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetUIObjectSlotValue(slot) : nullptr;
}

int32_t Word(const void *record, int index)
{
    // The index counts 4-byte words, so index 2 reads bytes 8 to 11. Copying the bytes avoids
    // reading an untyped record through a pointer of the wrong type. Neither null nor the record's
    // length is checked here.
    int32_t value = 0;
    std::memcpy(&value, static_cast<const char *>(record) + index * 4, 4);
    return value;
}
} // namespace

RaCStatBreakdown::RaCStatBreakdown() : m_Stats{}
{
    g_pStatBreakdown = this;
}

RaCStatBreakdown::~RaCStatBreakdown()
{
    // An instance made later has replaced the pointer, and its publication must survive the end of
    // an older one.
    if (g_pStatBreakdown == this)
        g_pStatBreakdown = nullptr;
}

void RaCStatBreakdown::Init()
{
    m_SeenItems.Init(9, 1);
}

void RaCStatBreakdown::ClearColumn(int32_t column)
{
    if (column < 0 || column >= COLUMNS)
        return;
    for (int row = 0; row < ROWS; ++row)
    {
        if (row < INT_ROWS)
            m_Stats[row][column].n = 0;
        else
            m_Stats[row][column].f = 0.0f;
    }
}

void RaCStatBreakdown::Recompute()
{
    RecomputeEffects();
    RecomputeStones();
    RecomputeBase();
}

void RaCStatBreakdown::Add(int row, int column, float value)
{
    // In an integer row each value is cut toward zero before it is added, so 1.5 added twice gives
    // 2.
    if (row < INT_ROWS)
        m_Stats[row][column].n += static_cast<int32_t>(value);
    else
        m_Stats[row][column].f += value;
}

void RaCStatBreakdown::RecomputeEffects()
{
    // Cleared before the avatar is looked up, so that without an avatar the column reads 0 and not
    // the values of the last pass.
    ClearColumn(COLUMN_EFFECTS);
    QxCPtr<QxCObject> avatar = GetObject(GetGameDetail(0));
    if (!avatar)
        return;
    QxIObject *object = avatar.Get();
    // The active and the passive lists are summed alike; a missing call or a null list skips that
    // source only.
    for (auto *get : {g_RaGameCalls.pfnGetStatEffectInfo, g_RaGameCalls.pfnGetPassiveStatEffectInfo})
    {
        const std::vector<RASTATEFFECTINFO> *effects = get ? get(object) : nullptr;
        if (!effects)
            continue;
        // Effect values are in hundredths: 250 of type 4 adds 2.5 to row 4.
        for (const RASTATEFFECTINFO &effect : *effects)
            if (const int row = EffectRow(effect.nType); row >= 0)
                Add(row, COLUMN_EFFECTS, effect.nValue * 0.01f);
    }
    const void *reward = SlotRecord(SLOT_SP_REWARD);
    if (!reward || Word(reward, 0) <= 0 || !g_RaGameCalls.pfnGetSpRewardType)
        return;
    // The reward counts only while its first word is positive. Its third word is added in whole
    // units, without the 0.01 scale of the effects.
    const int type = g_RaGameCalls.pfnGetSpRewardType(object);
    if (type == 2)
        Add(4, COLUMN_EFFECTS, static_cast<float>(Word(reward, 2)));
    else if (type == 3)
        Add(7, COLUMN_EFFECTS, static_cast<float>(Word(reward, 2)));
}

void RaCStatBreakdown::RecomputeStones()
{
    ClearColumn(COLUMN_STONES);
    m_SeenItems.Clear();
    auto *inventory = static_cast<RaCItemInventory *>(const_cast<void *>(SlotRecord(SLOT_INVENTORY)));
    if (!inventory)
        return;
    const RaEQUIPITEMINFO *equipped = inventory->GetEquipSlotList();
    for (int slot = 0; slot < RA_EQUIP_SLOT_COUNT; ++slot)
    {
        const RaITEMINFO *item = equipped[slot].pItemInfo;
        // An item record that fills more than one equip slot is counted once. The list is emptied
        // at the start of each pass, or a second pass would skip every item.
        if (!item || m_SeenItems.Find(item) >= 0)
            continue;
        m_SeenItems.Add(item);
        // Only items are checked for repeats, so the same stone id in two sockets of an item
        // counts twice.
        for (int32_t stoneId : item->stoneSlot)
        {
            const RaReinforceStoneInfo *stone = g_RaCItemDB.FindReinforceStone(stoneId);
            if (!stone)
                continue;
            for (int row = 0; row < INT_ROWS; ++row)
                m_Stats[row][COLUMN_STONES].n += stone->nBaseStat[row];
            // Bonus values go through the row table and are whole units: bonus 1 lands in row 7,
            // and a value of 3 adds 3.0.
            for (int i = 0; i < 8; ++i)
                m_Stats[BONUS_ROWS[i]][COLUMN_STONES].f += static_cast<float>(stone->nBonus[i]);
        }
    }
}

void RaCStatBreakdown::RecomputeBase()
{
    ClearColumn(COLUMN_BASE);
    const void *total = SlotRecord(SLOT_TOTAL_STATS);
    if (!total)
        return;
    // The total record holds whole numbers for rows 0 to 3 and hundredths after them. A total of
    // 1250 in row 4 with 3 from stones and 2.5 from effects leaves a base of 7.
    for (int row = 0; row < ROWS; ++row)
    {
        if (row < INT_ROWS)
            m_Stats[row][COLUMN_BASE].n =
                Word(total, row) - m_Stats[row][COLUMN_STONES].n - m_Stats[row][COLUMN_EFFECTS].n;
        else
            m_Stats[row][COLUMN_BASE].f =
                Word(total, row) * 0.01f - m_Stats[row][COLUMN_STONES].f - m_Stats[row][COLUMN_EFFECTS].f;
    }
}

int32_t RaCStatBreakdown::GetInt(int row, int column) const
{
    // The cell is read as an integer whichever row is given; rows from 4 up are for GetFloat.
    return row >= 0 && row < ROWS && column >= 0 && column < COLUMNS ? m_Stats[row][column].n : 0;
}

float RaCStatBreakdown::GetFloat(int row, int column) const
{
    return row >= 0 && row < ROWS && column >= 0 && column < COLUMNS ? m_Stats[row][column].f : 0.0f;
}
