// RaCAlmMsgBtnFrame: the alarm page's button near the chat that opens and closes the list; it
// lights while notices need attention and blinks when one comes (its end compared by signed
// difference, across the clock's wrap), and its tooltip counts the notices.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>

class MButton;

class RaCAlmMsgBtnFrame : public RaCCustomFrame
{
  public:
    enum : int32_t
    {
        BLINK_PHASE_MS = 300,
        TOOLTIP_PLACEMENT = 0xA0,
        TEXT_COUNTS = 2003,
        TEXT_EMPTY = 2004,
    };

    static MClassRecord s_Class; // "RaCAlmMsgBtnFrame", class id 0x2087100, made from page data

    RaCAlmMsgBtnFrame();
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    // The lit button follows the blink's phase while the blink lasts, then the light again.
    void Draw(MRenderer *renderer, const POINT *offset) override;

    void SetLight(bool on);
    void BlinkFor(int ms);
    void StopBlink();

    bool m_bLight;
    uint32_t m_BlinkEnd; // 0 none
    int m_nPhase;
    MButton *m_pOff;
    MButton *m_pOn;
};
