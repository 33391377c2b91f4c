// SbUIProcessHarness: what a test of a UI event process or a screen starts from: Platform's fake
// clock, the recording engine (RaTestEngine), the recorder of the screen calls with the UI sounds,
// the alarm-manager double and a frame root with its screen holder, made in that order and gone in
// the reverse one. A process test is a table: the state (frames added, texts, quest rows) and the
// message in, the recorded lines out (Take). Library for test programs that link the UI core.
#pragma once

#include "TestSupport/RaTestEngine.h"
#include "TestSupport/SbAlmMsgDouble.h"
#include "TestSupport/SbTestFrameRoot.h"
#include "TestSupport/SbUICallRecorder.h"

#include <string>
#include <vector>

class SbUIProcessHarness
{
  public:
    SbUIProcessHarness();
    ~SbUIProcessHarness();
    SbUIProcessHarness(const SbUIProcessHarness &) = delete;
    SbUIProcessHarness &operator=(const SbUIProcessHarness &) = delete;

    // The lines recorded since the last Take.
    std::vector<std::string> Take();

  private:
    struct FakeClock
    {
        FakeClock();
        ~FakeClock();
    } m_Clock;

  public:
    RaTestEngine m_Engine;
    SbUICallRecorder m_Calls;
    SbAlmMsgDouble m_Alarms;
    SbTestFrameRoot m_Page;
};
