// RaCMPD_chat_radio_body: the five log tabs and the three session buttons (chat buttons 0 to 2),
// above the input line. Its tabs' pictures run three times as fast as the clock.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCChatControls;

class RaCMPD_chat_radio_body : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ORDER = 90,
        ANIMATION_SPEED = 3,
    };
    static MClassRecord s_Class; // "RaCMPD_chat_radio_body", class id 0x2087024

    RaCMPD_chat_radio_body();
    ~RaCMPD_chat_radio_body() override;
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    // After the frame, its controls' animations advance by three times the time since the last
    // drawing.
    void Draw(MRenderer *renderer, const POINT *offset) override;

    void SetControls(RaCChatControls *controls);

  private:
    RaCChatControls *m_pControls; // the controller's; null until bound
    uint32_t m_dwLastDraw;
};
