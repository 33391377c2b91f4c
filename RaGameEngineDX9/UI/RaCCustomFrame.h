// RaCCustomFrame and RaCCustomToolTip: the frames between the frame base and the game's custom
// windows and tooltips. A custom frame carries a hide time and a hold flag (the tooltip manager
// writes both into the tooltip it shows); a tooltip frame answers which frame shows a given text,
// itself unless a tooltip class hands the text on to another.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCCustomFrame : public RaCFrameCommon
{
  public:
    static MClassRecord s_Class; // "RaCCustomFrame", class id 0x2080900, made from page data

    RaCCustomFrame();

    const MClassRecord *GetRuntimeClass() const override;

    uint32_t m_HideTime; // timeGetTime milliseconds after which the frame hides; 0 none
    uint32_t m_Hold;     // while non-zero the hide time is ignored
};

class RaCCustomToolTip : public RaCCustomFrame
{
  public:
    static MClassRecord s_Class; // "RaCCustomToolTip", no class id and no factory

    ~RaCCustomToolTip() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The tooltip manager forgets a tooltip that goes.
    bool Destroy() override;
    // The frame that shows the text: this one.
    virtual RaCCustomToolTip *SetToolTipText(const char *text);
};
