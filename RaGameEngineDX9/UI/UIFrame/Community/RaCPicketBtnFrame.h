// RaCPicketBtnFrame: the common page's button near the chat that opens the picket editor while the
// own character has the picket effect. It shows only while it is asked to, the effect is available
// and the chat shows, so it comes and goes with the chat.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>

class RaCPicketBtnFrame : public RaCCustomFrame
{
  public:
    enum : int32_t
    {
        TEXT_TOOLTIP = 2801,
        POS_X = 435,
        POS_Y = 691,
        SHOP_MARK = 0,
        REQUEST_MARK = 1,
    };

    static MClassRecord s_Class; // "RaCPicketBtnFrame", class id 0x2081270, made from page data

    RaCPicketBtnFrame();
    ~RaCPicketBtnFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, only the button takes clicks, its tooltip text 2801, placed at (435, 691).
    void InitFrame() override;
    // Remembers whether it is asked to show; shown only while available and the chat shows.
    void Show(bool show) override;
    // A click on the button while the premium shop is idle and the effect is available loads the
    // picket page and opens the editor.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The own character gained (true) or lost the picket effect: kept, and the button shown or
    // hidden by it.
    void SetAvailable(bool on);
    bool IsAvailable() const;
    // The chat was shown or hidden: the button follows while it is asked to show.
    void FollowChat(bool chatShown);

  private:
    void Apply(bool chatShown);

    bool m_bAvailable;
    bool m_bAsked; // the last Show asked to show
};
