/*
 * Drives CDIKeyboard against a scripted fake DirectInput to check how the device is set up, how
 * failed steps are reported and how key presses turn into one-time release reports. In the fixture
 * tests one fake device answers for the system keyboard, and the states queued in m_States are
 * what successive Update calls read. Key queries look at the state last read, and a release report
 * is used up by the query that returns it, so the order of updates and queries in each test is
 * part of what it checks.
 */
#include "CDIKeyboard.h"
#include "CDirectInput8.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/FakeDirectInput.h"

#include <gtest/gtest.h>

namespace
{
const int KEY_A = 0x1E;
const int KEY_B = 0x30;
const int KEY_ESCAPE = 0x01;

class CDIKeyboardTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Registered before the test body runs, since the keyboard looks for its device as soon as
        // it is constructed.
        m_Fake.Add(GUID_SysKeyboard, &m_Device);
    }

    std::vector<unsigned char> Keys(std::map<size_t, unsigned char> down)
    {
        return StateBytes(CDIKeyboard::KEY_COUNT, down);
    }

    FakeDirectInput m_Fake;
    FakeDevice m_Device;
    // Declared after the fake it points to, so it is built later and destroyed first.
    FakeDirectInputScope m_Scope{&m_Fake};
};

TEST_F(CDIKeyboardTest, IsMadeExclusiveInTheForegroundWithTheKeyboardFormat)
{
    CDirectInput8 di(nullptr);
    CDIKeyboard keyboard(&di, TestWindow());
    EXPECT_EQ(1, keyboard.IsCreated());
    EXPECT_EQ(&c_dfDIKeyboard, m_Device.m_pFormat);
    EXPECT_EQ(DWORD(DISCL_EXCLUSIVE | DISCL_FOREGROUND), m_Device.m_dwCooperation);
}

TEST(CDIKeyboard, EachFailingStepIsLoggedAndReleasesTheDevice)
{
    struct Case
    {
        // The fake's result that this case turns into an error; null means that no device is
        // registered.
        HRESULT FakeDevice::*step;
        const char *message;
    };
    const Case cases[] = {
        {nullptr, "ERROR: Creating keyboard object failed!\n"},
        {&FakeDevice::m_hrFormat, "ERROR: Setting keyboard data format failed!\n"},
        {&FakeDevice::m_hrCooperation, "ERROR: Setting keyboard cooperative level failed!\n"},
    };
    for (const Case &c : cases)
    {
        // A new device and fake for each case, so no error or reference count carries over from
        // the case before.
        FakeDevice device;
        FakeDirectInput fake;
        fake.Add(GUID_SysKeyboard, c.step ? &device : nullptr);
        if (c.step)
            device.*c.step = DIERR_INVALIDPARAM;
        FakeDirectInputScope scope(&fake);
        CDirectInput8 di(nullptr);
        DebugCapture log;
        CDIKeyboard keyboard(&di, TestWindow());
        EXPECT_EQ(0, keyboard.IsCreated()) << c.message;
        EXPECT_NE(std::string::npos, log.Text().find(c.message)) << log.Text();
        if (c.step)
        {
            // The keyboard is still alive here, so a count of 0 shows that the failed setup itself
            // let the device go and did not leave it to the destructor.
            EXPECT_EQ(0u, device.m_nRef) << c.message;
        }
        EXPECT_EQ(DIERR_NOTINITIALIZED, keyboard.Update());
    }
}

TEST(CDIKeyboard, WithoutDirectInputItIsNotCreated)
{
    // With no interface to ask, the keyboard must log the same message as for a missing device.
    FakeDirectInputScope scope(nullptr, DIERR_GENERIC);
    CDirectInput8 di(nullptr);
    DebugCapture log;
    CDIKeyboard keyboard(&di, TestWindow());
    EXPECT_EQ(0, keyboard.IsCreated());
    EXPECT_NE(std::string::npos, log.Text().find("ERROR: Creating keyboard object failed!\n"));
}

TEST_F(CDIKeyboardTest, AHeldKeyIsReleasedOnceAfterItGoesUp)
{
    CDirectInput8 di(nullptr);
    CDIKeyboard keyboard(&di, TestWindow());
    // The first three updates read A as held and the fourth reads it as up.
    m_Device.m_States = {Keys({{KEY_A, 0x80}}), Keys({{KEY_A, 0x80}}), Keys({{KEY_A, 0x80}}), Keys({})};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(DI_OK, keyboard.Update());
        EXPECT_EQ(1, keyboard.IsKeyDown(KEY_A));
        EXPECT_EQ(0, keyboard.IsKeyReleased(KEY_A));
    }
    ASSERT_EQ(DI_OK, keyboard.Update());
    EXPECT_EQ(0, keyboard.IsKeyDown(KEY_A));
    EXPECT_EQ(1, keyboard.IsKeyReleased(KEY_A));
    EXPECT_EQ(0, keyboard.IsKeyReleased(KEY_A));
    EXPECT_EQ(0, keyboard.IsKeyReleased(KEY_B)); // never down
    // Codes outside the table are keys that are never down.
    EXPECT_EQ(0, keyboard.IsKeyDown(-1));
    EXPECT_EQ(0, keyboard.IsKeyReleased(CDIKeyboard::KEY_COUNT));
    EXPECT_EQ(0, keyboard.WaitKeyUp(1000));
}

TEST_F(CDIKeyboardTest, AnyKeyReleasedReportsTheLowestAndLeavesTheRest)
{
    CDirectInput8 di(nullptr);
    CDIKeyboard keyboard(&di, TestWindow());
    // By code the order is Escape (0x01), A (0x1E), B (0x30), which is the order in which the
    // releases are handed out.
    m_Device.m_States = {Keys({{KEY_ESCAPE, 0x80}, {KEY_A, 0x80}, {KEY_B, 0x80}}), Keys({})};
    ASSERT_EQ(DI_OK, keyboard.Update());
    EXPECT_EQ(1, keyboard.IsAnyKeyDown());
    EXPECT_EQ(0, keyboard.IsAnyKeyReleased()); // latches the three
    ASSERT_EQ(DI_OK, keyboard.Update());
    EXPECT_EQ(0, keyboard.IsAnyKeyDown());
    EXPECT_EQ(1, keyboard.IsAnyKeyReleased());   // Escape
    // Asking for B by name takes it out of the waiting releases, so the next general query finds A
    // and the one after it finds nothing.
    EXPECT_EQ(1, keyboard.IsKeyReleased(KEY_B)); // still waiting
    EXPECT_EQ(1, keyboard.IsAnyKeyReleased());   // A
    EXPECT_EQ(0, keyboard.IsAnyKeyReleased());
}

TEST_F(CDIKeyboardTest, WaitKeyUpReadsUntilTheKeyIsUpOrTheDeviceFails)
{
    CDirectInput8 di(nullptr);
    CDIKeyboard keyboard(&di, TestWindow());
    EXPECT_EQ(0, keyboard.WaitKeyUp(KEY_A)); // up already: nothing read
    EXPECT_EQ(0, m_Device.m_nReads);

    m_Device.m_States = {Keys({{KEY_A, 0x80}}), Keys({{KEY_A, 0x80}}), Keys({{KEY_A, 0x80}}), Keys({})};
    ASSERT_EQ(DI_OK, keyboard.Update());
    EXPECT_EQ(1, keyboard.WaitKeyUp(KEY_A));
    // One read by Update, then three by the wait: down, down, up.
    EXPECT_EQ(4, m_Device.m_nReads);

    m_Device.m_States = {Keys({{KEY_A, 0x80}})};
    ASSERT_EQ(DI_OK, keyboard.Update());
    // Reads are numbered from 0, so the count so far is the number of the next read, and that one
    // fails.
    m_Device.m_nFailReadsFrom = m_Device.m_nReads;
    EXPECT_EQ(0, keyboard.WaitKeyUp(KEY_A));
    EXPECT_EQ(1, keyboard.IsKeyDown(KEY_A)); // the failed read left the state alone
}
} // namespace
