// RaCGamePlayMgr: the game's place for play-state bookkeeping, which the game events notify when
// a play event is handled and when play is left. It keeps three values cleared at start-up and
// answers both notifications, and the frame step, with nothing. A manager engine object of
// factory kind 67 reached through its singleton; the engine owns it.
#pragma once

#include "RaCBaseMgr.h"

#include <cstdint>

class RaCGamePlayMgr : public RaCBaseMgr<RaCGamePlayMgr>
{
  public:
    static const KoCRTClass rtClass;

    RaCGamePlayMgr();

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // The three values 0. Always 1.
    int Init() override;
    void Finish() override;
    void Action(float elapsedSeconds) override;

    // Callable at any time after start-up.
    void OnPlayEvent();
    void OnLeavePlay();
    int GetPlayValue(int index) const;

  protected:
    int32_t m_nPlayValue1;
    int32_t m_nPlayValue2;
    int32_t m_nPlayValue3;
};
