// RaCAlmMsgT1Frame: the alarm page's popup with a title, in the middle of the screen; it hides
// itself at its hide time. The alarm-message manager shows it.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>

class RaCCustomTRLView;

class RaCAlmMsgT1Frame : public RaCCustomFrame
{
  public:
    static MClassRecord s_Class; // "RaCAlmMsgT1Frame", class id 0x2087097, made from page data

    RaCAlmMsgT1Frame();
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    // Both texts; hides itself ms from now; shown in front.
    void Show(const char *title, const char *text, int ms);
    using RaCCustomFrame::Show;

    RaCCustomTRLView *m_pTitle;
    RaCCustomTRLView *m_pMessage;
};
