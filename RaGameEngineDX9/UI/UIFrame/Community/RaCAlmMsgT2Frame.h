// RaCAlmMsgT2Frame: the alarm page's plain popup, in the middle of the screen; it hides itself at
// its hide time. The alarm-message manager shows it.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>

class RaCCustomTRLView;

class RaCAlmMsgT2Frame : public RaCCustomFrame
{
  public:
    static MClassRecord s_Class; // "RaCAlmMsgT2Frame", class id 0x2087098, made from page data

    RaCAlmMsgT2Frame();
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    void Show(const char *text, int ms);
    using RaCCustomFrame::Show;

    RaCCustomTRLView *m_pMessage;
};
