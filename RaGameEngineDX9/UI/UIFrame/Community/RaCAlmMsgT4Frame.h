// RaCAlmMsgT4Frame: the alarm page's popup with an item's picture; it hides itself at its hide
// time and gives the picture's icon back when it goes. The alarm-message manager shows it.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>

class RaCCustomTRLView;
class RaCRenderStatic;

class RaCAlmMsgT4Frame : public RaCCustomFrame
{
  public:
    enum : int32_t
    {
        ID_PICTURE = 0x1600A,
    };

    static MClassRecord s_Class; // "RaCAlmMsgT4Frame", class id 0x2087101, made from page data

    RaCAlmMsgT4Frame();
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    // The picture's icon is given back first.
    bool Destroy() override;
    // The text and the item's icon (animated when extra is not 0); hides itself ms from now.
    void Show(const char *text, int ms, int iconType, int iconIndex, int iconExtra);
    using RaCCustomFrame::Show;

    RaCCustomTRLView *m_pMessage;
    RaCRenderStatic *m_pPicture;
};
