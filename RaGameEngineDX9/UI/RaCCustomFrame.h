// RaCCustomFrame and RaCCustomToolTip: the frames between the frame base and the game's custom
// windows and tooltips. A custom frame clicks like a control (a release inside it notifies itself
// and its parent), leaves tooltips and list or image clicks of its children to its parent, paints
// only its page picture and children, and hides itself once its hide time has passed (the tooltip
// manager writes the hide time and the hold flag of the tooltip it shows). A tooltip frame answers
// which frame shows a given text, itself unless a tooltip class hands the text on to another.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCCustomFrame : public RaCFrameCommon
{
  public:
    enum : uint32_t
    {
        NOTIFY_MOUSE_LEAVE = 0x87301, // the pointer left the sender
    };

    static MClassRecord s_Class; // "RaCCustomFrame", class id 0x2080900, made from page data

    RaCCustomFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // The kit frame's release, then a click (0x10000) to itself and its parent when the frame is
    // enabled and pt (own coordinates) lies inside its rectangle.
    bool OnLButtonUp(const POINT *pt) override;
    // A texture image's or custom list's notification, and the pointer entering or leaving a
    // control, go to the parent as well; then the frame base's handling.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Hides the frame once the hide time passed (unless held); else the page picture and the
    // children, or only the visible children when the frame has no picture.
    void Draw(MRenderer *renderer, const POINT *offset) override;

    // The wrap of the millisecond clock is taken into account: now is past the hide time when the
    // signed difference is above zero.
    static bool IsTimePassed(uint32_t now, uint32_t hideTime);

    uint32_t m_HideTime; // timeGetTime milliseconds after which the frame hides; 0 none
    uint32_t m_Hold;     // while non-zero the hide time is ignored

  protected:
    // (sender, code) to the parent's notification sink when the parent is a kit control.
    void PassToParent(MIBase2D *sender, uint32_t code);
};

class RaCCustomToolTip : public RaCCustomFrame
{
  public:
    enum : int32_t
    {
        TOOLTIP_ORDER = 170,
    };

    static MClassRecord s_Class; // "RaCCustomToolTip", no class id and no factory

    ~RaCCustomToolTip() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The frame base's set-up; only the frame itself catches the pointer, in front of the windows.
    void InitFrame() override;
    // Shown: to the front; hidden: the tooltip manager's restart of the delay.
    void Show(bool show) override;
    // The tooltip manager forgets a tooltip that goes.
    bool Destroy() override;
    // The frame that shows the text: this one.
    virtual RaCCustomToolTip *SetToolTipText(const char *text);
};
