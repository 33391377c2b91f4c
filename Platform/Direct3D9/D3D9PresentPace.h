// The pace of a device's presents. Direct3D's presentation intervals other than immediate show a
// frame at a refresh of the display, so a game draws no more frames than the display shows. Where
// the display gives no pace of its own (SDL's offscreen driver, a virtual X display, a driver that
// ignores the swap interval), the device holds the rate itself: each present comes at least one
// refresh period after the one before. Times are the system's clock (the performance counter), so
// a clock that a test moves by hand moves the pace with it.
#pragma once

#include <cstdint>

class D3D9PresentPace
{
  public:
    // Nanoseconds between presents; 0 presents at once.
    void SetPeriod(int64_t period);
    int64_t GetPeriod() const;
    // How long a present asked for at `now` waits; the present counts as made when the wait ends.
    int64_t WaitBefore(int64_t now);

  private:
    int64_t m_nPeriod = 0;
    int64_t m_nNext = 0; // the earliest moment of the next present
    bool m_bStarted = false;
};

// The period of a refresh rate in hertz; a rate the display does not give (0 or less) is taken as
// 60 a second.
int64_t D3D9RefreshPeriod(int hertz);
