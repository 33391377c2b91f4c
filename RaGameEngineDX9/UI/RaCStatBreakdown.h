// RaCStatBreakdown: how much of each of the player's twelve total stats comes from the base, from
// status effects and from the reinforcement stones of the equipped items, in one 12 x 3 table of
// 32-bit cells that the windows read directly (rows 0 to 3 integers, 4 to 11 floats; columns:
// base, effects, stones). One instance, made and deleted by the in-game screen and reached through
// g_pStatBreakdown; the cells change only when a recomputation is asked for. It reads the UI
// object slots 1 (the inventory), 7 (the total stats record) and 13 (the SP reward record), and
// the avatar's effects through the game calls.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCSeenItemList.h"

#include <cstdint>

// One cell: an integer in rows 0 to 3, a float in rows 4 to 11.
union RaSTATCELL {
    int32_t n;
    float f;
};

class RaCStatBreakdown : public RaCAccessGameDetails
{
  public:
    enum
    {
        ROWS = 12,
        COLUMNS = 3,
        INT_ROWS = 4,
        COLUMN_BASE = 0,
        COLUMN_EFFECTS = 1,
        COLUMN_STONES = 2,
        SLOT_INVENTORY = 1,
        SLOT_TOTAL_STATS = 7,
        SLOT_SP_REWARD = 13
    };

    // Publishes the instance through g_pStatBreakdown; the destructor clears it.
    RaCStatBreakdown();
    ~RaCStatBreakdown() override;
    RaCStatBreakdown(const RaCStatBreakdown &) = delete;
    RaCStatBreakdown &operator=(const RaCStatBreakdown &) = delete;

    // The seen-item list with room for 9, growing by 1.
    void Init();
    // Column 0 to 2 of every row to 0; another column changes nothing.
    void ClearColumn(int32_t column);
    // Effects, stones, then the base (which needs both).
    void Recompute();
    void RecomputeEffects();
    void RecomputeStones();
    void RecomputeBase();

    int32_t GetInt(int row, int column) const;
    float GetFloat(int row, int column) const;

    RaSTATCELL m_Stats[ROWS][COLUMNS];
    RaCSeenItemList m_SeenItems;

  private:
    void Add(int row, int column, float value);
};

extern RaCStatBreakdown *g_pStatBreakdown;
