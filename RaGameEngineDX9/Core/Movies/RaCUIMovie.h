// RaCUIMovie: a short animation of the UI, prepared by number (307) and played on request (308);
// one plays at a time, and the UI manager is told with 309 when a request is refused and when a
// movie ends. The scene object of factory kind 54; the engine owns it.
#pragma once

#include "RaCRealTimeMovie.h"

class RaCUIMovie : public RaCRealTimeMovie
{
  public:
    static const KoCRTClass rtClass;

    RaCUIMovie();

    const KoCRTClass *GetRTClass() const override;
    // A playing movie ends first.
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Action(float elapsedSeconds) override;
    // Idle, with no current number.
    void Clear() override;

    int GetCurrentNumber() const;

  protected:
    // The UI manager learns that the current movie ended.
    void End();

    int32_t m_nCurrentNumber; // -1 none
};
