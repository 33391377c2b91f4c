// MScrollBar: selects one of count positions with a thumb that can be dragged, two step buttons
// and clicks on the track; built from three button children ("Start", "End", "Move", made by the
// constructor and replaced by a page's own). Every change is told to the parents with 0x10000.
#pragma once

#include "MControl.h"
#include "MIScrollBar.h"

// The interface's GetCount (positions) would otherwise take the place of the child list's.
class MScrollBarPositions : public MIScrollBar
{
  public:
    int32_t GetCount() final;
    virtual int32_t GetPositionCount() = 0;

  protected:
    ~MScrollBarPositions() = default;
};

class MScrollBar : public MControl, public MScrollBarPositions
{
  public:
    enum : uint32_t
    {
        STYLE_VERTICAL = 0x10000,
        STYLE_SNAP_BACK = 0x40000, // a drag leaving the tolerance area puts the thumb back
        STYLE_EMPTY_DRAW = 0x300000,
    };
    static constexpr int32_t DRAG_TOLERANCE = 50;

    static MClassRecord s_Class;

    MScrollBar();

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    // The page's children take the place of the constructor's.
    int32_t Read(MStream *stream, int32_t size) override;
    // The thumb passes its mouse messages on to the bar.
    void OnLoaded() override;
    using MControl::OnLoaded;

    void EraseChild(MPOSITION *next, MPOSITION position) override;
    bool IsEnabled() override;
    void Draw(MRenderer *renderer, const POINT *offset) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    bool OnMouseMove(const POINT *pt, int32_t buttons) override;
    bool OnMouseWheel(const POINT *pt, int32_t value) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    int32_t GetPos() override;
    void SetPos(int32_t position) override;
    int32_t GetPositionCount() override;
    void SetCount(int32_t count) override;

  private:
    MIBase2D *ChildAt(int32_t index);
    MIBase2D *Thumb();
    bool ThumbHasCapture();
    // Along the axis: the bar's start, the thumb's length and the track's length.
    int32_t Axis(const POINT &pt);
    int32_t Axis(const RECT &rect, bool end);
    int32_t ThumbLength();
    int32_t Track();
    void PlaceThumb(int32_t offset);

    POINT m_ptThumbOrigin;
    int32_t m_nPositions;
    int32_t m_nPos;
    int32_t m_nPageStep;
    POINT m_ptDragStart;
};
