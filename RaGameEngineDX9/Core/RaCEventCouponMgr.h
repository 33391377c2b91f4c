// RaCEventCouponMgr: times the play-time reward. Once started it counts the frame time and, when
// the limit is reached, posts message 354 (wparam 1) to the UI manager once, then stops until it is
// started again. A manager engine object of factory kind 68 reached through its singleton; the
// engine owns it.
#pragma once

#include "RaCBaseMgr.h"

#include <cstdint>

class RaCEventCouponMgr : public RaCBaseMgr<RaCEventCouponMgr>
{
  public:
    static const KoCRTClass rtClass;

    RaCEventCouponMgr();

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Stopped. Always 1.
    int Init() override;
    void Finish() override;
    void Action(float elapsedSeconds) override;

    // A new countdown from 0 with no limit yet: the caller sets the limit before the next frame.
    void ResetEventCoupon();
    void SetLimit(float seconds);
    float GetLimit() const;
    float GetElapsed() const;
    int IsRunning() const;

  protected:
    float m_fElapsed; // seconds since the start
    float m_fLimit;
    int32_t m_bRunning;
};
