#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3D9PresentPace.h"
#include "Platform/Base/WinBaseTesting.h"

#include "TestSupport/OffscreenGL.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>

namespace
{
const int64_t PERIOD = 16'666'666;

TEST(D3D9PresentPace, PresentsComeAtLeastOnePeriodApartAndLateOnesAtOnce)
{
    struct Step
    {
        int64_t now;
        int64_t wait;
    };
    // Moments of presents asked for, and the wait each is given.
    const Step steps[] = {
        {1'000'000'000, 0},                                         // the first present is made at once
        {1'000'000'000 + 4'000'000, PERIOD - 4'000'000},            // early: held to the period
        {1'000'000'000 + PERIOD + 10'000'000, PERIOD - 10'000'000}, // counted from the last one made
        {1'000'000'000 + 10 * PERIOD, 0},                           // late: at once, the count starts again
        {1'000'000'000 + 11 * PERIOD, 0},                           // exactly a period after
        {1'000'000'000 + 11 * PERIOD, PERIOD},                      // a clock that stands still waits one period
        {1'000'000'000 + 11 * PERIOD, PERIOD},                      // and never more, however often it is asked
        {1'000'000'000, PERIOD},                                    // a clock that went back likewise
    };
    D3D9PresentPace pace;
    pace.SetPeriod(PERIOD);
    for (const Step &step : steps)
        EXPECT_EQ(step.wait, pace.WaitBefore(step.now)) << "at " << step.now;
}

TEST(D3D9PresentPace, WithoutAPeriodNothingWaitsAndANewPeriodStartsAfresh)
{
    D3D9PresentPace pace;
    EXPECT_EQ(0, pace.WaitBefore(5));
    EXPECT_EQ(0, pace.WaitBefore(5));
    pace.SetPeriod(PERIOD);
    EXPECT_EQ(0, pace.WaitBefore(10));
    EXPECT_EQ(PERIOD - 10, pace.WaitBefore(20));
    pace.SetPeriod(2 * PERIOD);
    EXPECT_EQ(0, pace.WaitBefore(30));
    EXPECT_EQ(2 * PERIOD, pace.WaitBefore(30));
    pace.SetPeriod(0);
    EXPECT_EQ(0, pace.WaitBefore(30));
    EXPECT_EQ(0, pace.WaitBefore(30));
}

TEST(D3D9PresentPace, ARefreshRateTheDisplayDoesNotGiveIsSixtyASecond)
{
    EXPECT_EQ(PERIOD, D3D9RefreshPeriod(0));
    EXPECT_EQ(PERIOD, D3D9RefreshPeriod(-3));
    EXPECT_EQ(PERIOD, D3D9RefreshPeriod(60));
    EXPECT_EQ(13'333'333, D3D9RefreshPeriod(75));
}

class D3D9PresentRateTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        UseOffscreenVideo();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        m_pWindow =
            SDL_CreateWindow("D3D9PresentRateTest", 0, 0, 32, 32, PlatformD3D9PrepareWindow() | SDL_WINDOW_HIDDEN);
        ASSERT_NE(nullptr, m_pWindow) << SDL_GetError();
    }

    void TearDown() override
    {
        PlatformUseFakeClock(false);
        if (m_pDevice)
            m_pDevice->Release();
        if (m_pWindow)
            SDL_DestroyWindow(m_pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Seconds of the real clock that `count` presents of empty frames take.
    double SecondsOfPresents(int count, uint64_t fakeStep)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
        {
            if (fakeStep)
                PlatformAdvanceFakeClock(fakeStep);
            EXPECT_EQ(D3D_OK, m_pDevice->BeginScene());
            EXPECT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0));
            EXPECT_EQ(D3D_OK, m_pDevice->EndScene());
            EXPECT_EQ(D3D_OK, m_pDevice->Present(nullptr, nullptr, nullptr, nullptr));
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    SDL_Window *m_pWindow = nullptr;
    IDirect3DDevice9 *m_pDevice = nullptr;
};

// SDL's offscreen driver gives no refresh of its own: the device holds the frames to 60 a second.
TEST_F(D3D9PresentRateTest, TheDefaultIntervalHoldsAnOffscreenWindowToSixtyFramesASecond)
{
    for (UINT interval : {UINT(D3DPRESENT_INTERVAL_DEFAULT), UINT(D3DPRESENT_INTERVAL_ONE)})
    {
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.Windowed = TRUE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.PresentationInterval = interval;
        ASSERT_EQ(D3D_OK, PlatformD3D9CreateDevice(m_pWindow, &parameters, &m_pDevice));
        // The first present is made at once; the 12 after it a period apart at the least.
        EXPECT_GE(SecondsOfPresents(13, 0), 12 * 0.0166) << "interval " << interval;
        m_pDevice->Release();
        m_pDevice = nullptr;
    }
}

// A reset to the immediate interval presents at once again; on a clock a test moves by a frame's
// time the presents are never held either (the frames are late by that clock).
TEST_F(D3D9PresentRateTest, TheImmediateIntervalAndAClockMovedByHandAreNotHeld)
{
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    ASSERT_EQ(D3D_OK, PlatformD3D9CreateDevice(m_pWindow, &parameters, &m_pDevice));
    PlatformUseFakeClock(true);
    // Held, the 60 presents would take a second; under any load they take far less unheld.
    EXPECT_LT(SecondsOfPresents(60, 20'000'000), 0.9);
    PlatformUseFakeClock(false);
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(D3D_OK, m_pDevice->Reset(&parameters));
    EXPECT_LT(SecondsOfPresents(60, 0), 0.9);
}
} // namespace
