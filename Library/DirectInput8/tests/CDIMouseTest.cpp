/*
 * Checks how CDirectInput8 holds its interface and how CDIMouse turns relative movements and
 * button bytes into a clamped position, clicks and double clicks. The fake device hands out the
 * queued states one per Update, and the getters and click queries then work on what was read last.
 * Click and double-click reports are used up when asked for, so the tests query after each Update.
 * The double-click test also replaces the clock, which makes its pauses exact.
 */
#include "CDIMouse.h"
#include "CDirectInput8.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Window/WinUser.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/FakeDirectInput.h"

#include <gtest/gtest.h>

namespace
{
// Packs one reading into the raw bytes of a DIMOUSESTATE, the form in which the fake device queues
// its states. The fourth button is left up.
std::vector<unsigned char> MouseState(LONG dx, LONG dy, LONG dz, BYTE b0 = 0, BYTE b1 = 0, BYTE b2 = 0)
{
    DIMOUSESTATE state = {dx, dy, dz, {b0, b1, b2, 0}};
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&state);
    return std::vector<unsigned char>(bytes, bytes + sizeof(state));
}

class CDIMouseTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Fake.Add(GUID_SysMouse, &m_Device);
    }

    FakeDirectInput m_Fake;
    FakeDevice m_Device;
    // Declared after the fake it points to, so it is built later and destroyed first.
    FakeDirectInputScope m_Scope{&m_Fake};
};

TEST(CDirectInput8, AFailedCreationIsLoggedAndLeavesNoInterface)
{
    FakeDirectInputScope scope(nullptr, DIERR_GENERIC);
    DebugCapture log;
    CDirectInput8 di(nullptr);
    EXPECT_EQ(nullptr, di.m_pDI);
    EXPECT_NE(std::string::npos, log.Text().find("ERROR: Creating DirectInput failed!\n"));
}

TEST(CDirectInput8, HoldsTheInterfaceUntilDestroyed)
{
    // Lives outside the inner block, so its count can still be read after di is gone.
    FakeDirectInput fake;
    {
        FakeDirectInputScope scope(&fake);
        CDirectInput8 di(nullptr);
        EXPECT_EQ(static_cast<IDirectInput8A *>(&fake), di.m_pDI);
        // One reference for the fake itself and one held by di; destroying di at the end of the
        // block brings the count back to 1.
        EXPECT_EQ(2u, fake.m_nRef);
    }
    EXPECT_EQ(1u, fake.m_nRef);
}

TEST_F(CDIMouseTest, IsMadeSharedInTheForegroundWithTheMouseFormat)
{
    CDirectInput8 di(nullptr);
    CDIMouse mouse(&di, TestWindow());
    EXPECT_EQ(1, mouse.IsCreated());
    EXPECT_EQ(&c_dfDIMouse, m_Device.m_pFormat);
    EXPECT_EQ(TestWindow(), m_Device.m_hWindow);
    // Shared access, where the keyboard asks for exclusive access.
    EXPECT_EQ(DWORD(DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), m_Device.m_dwCooperation);
    EXPECT_EQ(0, m_Device.m_nAcquires); // acquiring is the caller's
}

TEST(CDIMouse, EachFailingStepIsLoggedAndReleasesTheDevice)
{
    struct Case
    {
        HRESULT FakeDevice::*step; // null: no device at all
        const char *message;
    };
    const Case cases[] = {
        {nullptr, "ERROR: Creating mouse object failed!\n"},
        {&FakeDevice::m_hrFormat, "ERROR: Setting mouse data format failed!\n"},
        {&FakeDevice::m_hrCooperation, "ERROR: Setting mouse cooperative level failed!\n"},
    };
    for (const Case &c : cases)
    {
        // A new device and fake for each case, so a planted error or a count cannot reach the next
        // one.
        FakeDevice device;
        FakeDirectInput fake;
        fake.Add(GUID_SysMouse, c.step ? &device : nullptr);
        if (c.step)
            device.*c.step = DIERR_INVALIDPARAM;
        FakeDirectInputScope scope(&fake);
        CDirectInput8 di(nullptr);
        DebugCapture log;
        CDIMouse mouse(&di, TestWindow());
        EXPECT_EQ(0, mouse.IsCreated()) << c.message;
        EXPECT_NE(std::string::npos, log.Text().find(c.message)) << log.Text();
        if (c.step)
        {
            // Checked while the mouse still exists: the failed setup released the device, not the
            // destructor.
            EXPECT_EQ(0u, device.m_nRef) << c.message;
        }
        EXPECT_EQ(DIERR_NOTINITIALIZED, mouse.Update());
    }
}

TEST_F(CDIMouseTest, PositionIsTheSumOfMovementsClampedToTheRange)
{
    CDirectInput8 di(nullptr);
    CDIMouse mouse(&di, TestWindow());
    // The arguments are the low x and y, the high x and y, then the low and high z: x 0 to 800, y
    // 0 to 600, z 0 to 1000.
    mouse.SetRange(0, 0, 800, 600, 0, 1000);
    mouse.SetPos(10, 20);
    // From (10, 20, 0) the first movement gives x 10 - 50 = -40, clamped to 0, y 20 + 30 = 50 and
    // z 120. The second gives x 1000, clamped to 800, y 1050, clamped to 600, and z -380, clamped
    // to 0.
    m_Device.m_States = {MouseState(-50, 30, 120), MouseState(1000, 1000, -500), MouseState(-5, -5, 0)};
    ASSERT_EQ(DI_OK, mouse.Update());
    EXPECT_EQ(0, mouse.GetX());
    EXPECT_EQ(50, mouse.GetY());
    EXPECT_EQ(120, mouse.GetZ());
    // The movement is reported as read, -50, although the position could only go from 10 to 0.
    EXPECT_EQ(-50, mouse.GetDX());
    ASSERT_EQ(DI_OK, mouse.Update());
    EXPECT_EQ(800, mouse.GetX());
    EXPECT_EQ(600, mouse.GetY());
    EXPECT_EQ(0, mouse.GetZ());
    EXPECT_EQ(-500, mouse.GetDZ());
    ASSERT_EQ(DI_OK, mouse.Update());
    // 800 - 5: the sum goes on from the clamped position. An unclamped sum would stand at 955 and
    // still give 800 here.
    EXPECT_EQ(795, mouse.GetX());
    EXPECT_EQ(-5, mouse.GetDY());

    // The rectangle form sets x and y only; SetPos does not clamp.
    RECT rect = {100, 100, 200, 150};
    mouse.SetRange(rect);
    POINT far = {900, 900};
    mouse.SetPos(far);
    EXPECT_EQ(900, mouse.GetX());
    // No x or y movement, yet the update pulls 900 back to 200 and 150, so clamping happens on
    // every successful read. z stops at 1000, the limit left from the first SetRange.
    m_Device.m_States = {MouseState(0, 0, 2000)};
    ASSERT_EQ(DI_OK, mouse.Update());
    EXPECT_EQ(200, mouse.GetX());
    EXPECT_EQ(150, mouse.GetY());
    EXPECT_EQ(1000, mouse.GetZ());
}

TEST_F(CDIMouseTest, AFailedReadReturnsTheErrorAndKeepsTheState)
{
    CDirectInput8 di(nullptr);
    CDIMouse mouse(&di, TestWindow());
    mouse.SetRange(0, 0, 800, 600, 0, 1000);
    m_Device.m_States = {MouseState(7, 8, 0, 0x80)};
    ASSERT_EQ(DI_OK, mouse.Update());
    // One read has been made, as number 0, so read number 1 is the first to fail.
    m_Device.m_nFailReadsFrom = 1;
    EXPECT_EQ(DIERR_INPUTLOST, mouse.Update());
    EXPECT_EQ(7, mouse.GetX());
    // The movement is kept as well as the position, so a caller that ignores the error sees the
    // last movement again.
    EXPECT_EQ(7, mouse.GetDX());
    // The button getter gives the device's byte, 0x80 for down, and not 0 or 1.
    EXPECT_EQ(0x80, mouse.GetButton0());
}

TEST_F(CDIMouseTest, AcquiringFollowsTheCallsWhateverDirectInputAnswers)
{
    CDirectInput8 di(nullptr);
    CDIMouse mouse(&di, TestWindow());
    m_Device.m_hrAcquire = DIERR_OTHERAPPHASPRIO;
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, mouse.Acquire());
    // The flag records that Acquire was called, not that it succeeded; the result is the way to
    // learn of a refusal.
    EXPECT_EQ(1, mouse.IsAcquired());
    EXPECT_EQ(DI_OK, mouse.Unacquire());
    EXPECT_EQ(0, mouse.IsAcquired());
    mouse.Release();
    mouse.Release(); // again: nothing left to release
    EXPECT_EQ(0u, m_Device.m_nRef);
    // A released mouse answers with the error that Update gives on one whose creation failed.
    EXPECT_EQ(DIERR_NOTINITIALIZED, mouse.Acquire());
}

TEST_F(CDIMouseTest, AClickIsReportedOnceAtItsRelease)
{
    CDirectInput8 di(nullptr);
    CDIMouse mouse(&di, TestWindow());
    // Buttons 0 and 2 go down together, then button 0 is let go, then button 2, so each release
    // falls on its own update.
    m_Device.m_States = {MouseState(0, 0, 0, 0x80, 0, 0x80), MouseState(0, 0, 0, 0, 0, 0x80),
                         MouseState(0, 0, 0, 0, 0, 0)};
    ASSERT_EQ(DI_OK, mouse.Update());
    EXPECT_EQ(0x80, mouse.GetButton0());
    EXPECT_EQ(0, mouse.IsClicked0()); // still down
    ASSERT_EQ(DI_OK, mouse.Update());
    EXPECT_EQ(1, mouse.IsClicked0());
    EXPECT_EQ(0, mouse.IsClicked0());
    EXPECT_EQ(0, mouse.IsClicked1()); // never pressed
    // Button 2 is still held in the second state; its click must wait for the third.
    EXPECT_EQ(0, mouse.IsClicked2());
    ASSERT_EQ(DI_OK, mouse.Update());
    EXPECT_EQ(1, mouse.IsClicked2());
}

TEST_F(CDIMouseTest, ADoubleClickIsAPressWithinTheTimeAfterARelease)
{
    // Real time would make a limit of one millisecond impossible to test reliably.
    PlatformUseFakeClock(true);
    SetDoubleClickTime(300);
    CDirectInput8 di(nullptr);
    CDIMouse mouse(&di, TestWindow());
    const auto down = MouseState(0, 0, 0, 0x80), up = MouseState(0, 0, 0, 0);

    const struct
    {
        uint64_t pauseMs;
        // 300 ms is still inside the limit and 301 ms is outside. The 10 ms case follows the
        // missed one to show that a late press does not spoil later double clicks.
        int expected;
    } cases[] = {{300, 1}, {301, 0}, {10, 1}};
    for (const auto &c : cases)
    {
        m_Device.m_States = {down, up};
        ASSERT_EQ(DI_OK, mouse.Update());
        EXPECT_EQ(0, mouse.IsDoubleClicked0()); // the first press
        ASSERT_EQ(DI_OK, mouse.Update());
        EXPECT_EQ(0, mouse.IsDoubleClicked0()); // its release starts the wait
        // The clock counts nanoseconds: 300 ms is 300,000,000.
        PlatformAdvanceFakeClock(c.pauseMs * 1000000ull);
        m_Device.m_States = {down};
        ASSERT_EQ(DI_OK, mouse.Update());
        EXPECT_EQ(c.expected, mouse.IsDoubleClicked0()) << "after " << c.pauseMs << " ms";
        EXPECT_EQ(0, mouse.IsDoubleClicked0()); // reported once
        m_Device.m_States = {up};
        ASSERT_EQ(DI_OK, mouse.Update());
        // The answer does not matter; the query lets the mouse see this release before the next
        // case begins.
        mouse.IsDoubleClicked0(); // the second release
        // A full second is well past the 300 ms limit, so the next case's first press is not
        // paired with this release.
        PlatformAdvanceFakeClock(1000 * 1000000ull);
    }
    // Both settings reach beyond this test: in Windows a time of 0 selects the default, and the
    // real clock is put back for later tests.
    SetDoubleClickTime(0);
    PlatformUseFakeClock(false);
}
} // namespace
