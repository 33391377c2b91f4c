// RaCGameItemDropCateFrame: the counter at the screen's right edge of the items that dropped into
// the player's booty box, one row per category with a count (its picture and the count), flashing
// for a moment at each drop. Hit tests pass through it.
#pragma once

#include "RaCFrameCommon.h"

#include "KoTimer.h"

#include <cstdint>

class RaCGameItemDropCateFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        CATEGORIES = 11, // categories 1 to 11
        BOXES = 32,      // booty boxes 0 to 31
        ID_FIRST_PICTURE = 0x7701,
        ID_FIRST_COUNT = 0x7717,
        LEFT_OF_RIGHT_EDGE = 80,
        TOP = 280,
        NO_COUNT_CATEGORY = 1, // shows its picture only
    };

    static MClassRecord s_Class; // "RaCGameItemDropCateFrame", class id 0x2087700, made from page data

    RaCGameItemDropCateFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // The base's at (screen width - 80, 280), the counts and boxes emptied, never hit.
    void InitFrame() override;
    void OnUpdate() override;
    // Nothing while flashing.
    void Draw(MRenderer *renderer, const POINT *offset) override;

    // A drop of the player's booty box counts (at least 1); any other box or category is ignored.
    void AddCount(int32_t box, int32_t category, int64_t count);
    void StartFlash();
    void ResetCounts();
    void SetBootyBox(int32_t box);
    void Refresh();

    int32_t GetCount(int32_t category) const;
    int32_t GetBootyBox() const;
    bool IsFlashing() const;

  private:
    int32_t m_nCounts[CATEGORIES + 1]; // index 0 is never counted
    int32_t m_nBootyBox;
    KoTimer m_FlashTimer;
    int32_t m_bFlashing;
};
