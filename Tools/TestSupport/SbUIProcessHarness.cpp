/*
 * Keeps Platform's fake clock on while at least one harness lives, by counting them, and hands out
 * the recorded lines in batches.
 */
#include "TestSupport/SbUIProcessHarness.h"

#include "Platform/Base/WinBaseTesting.h"

namespace
{
int s_nClockUsers = 0; // harnesses may nest
} // namespace

SbUIProcessHarness::FakeClock::FakeClock()
{
    if (s_nClockUsers++ == 0)
        PlatformUseFakeClock(true);
}

SbUIProcessHarness::FakeClock::~FakeClock()
{
    if (--s_nClockUsers == 0)
        PlatformUseFakeClock(false);
}

SbUIProcessHarness::SbUIProcessHarness() = default;

SbUIProcessHarness::~SbUIProcessHarness() = default;

std::vector<std::string> SbUIProcessHarness::Take()
{
    // Copied before the clear, as Lines returns a reference to the vector that Clear empties.
    std::vector<std::string> lines = m_Calls.Lines();
    m_Calls.Clear();
    return lines;
}
