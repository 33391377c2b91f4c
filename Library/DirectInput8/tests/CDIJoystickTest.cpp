/*
 * Checks the joystick wrapper against a fake DirectInput: choice and set-up of the controller,
 * reading, constant forces, and effects loaded from a file. The fixture offers three controllers,
 * the first with no device behind it. The tests script the fake's states, effects or result codes,
 * call the joystick, then compare its answers with what the fake recorded. The fakes belong to the
 * tests, so releasing is checked through counters.
 */
#include "CDIEffect.h"
#include "CDirectInput8.h"
#include "CDIJoystick.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/FakeDirectInput.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{
const GUID BROKEN_PAD = {0x11111111, 0, 0, {1}};
const GUID GOOD_PAD = {0x22222222, 0, 0, {2}};
const GUID SECOND_PAD = {0x33333333, 0, 0, {3}};
// A second effect type besides the constant force, so that the tests can see which type is passed
// on and in what order.
const GUID RAMP_FORCE = {0x13541C21, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};

// Builds one device reading as raw bytes. Each entry of buttons is an index below 32, the size of
// rgbButtons; buttons not listed stay 0.
std::vector<unsigned char> JoyState(LONG x, LONG y, LONG z, std::vector<int> buttons)
{
    DIJOYSTATE state = {};
    state.lX = x;
    state.lY = y;
    state.lZ = z;
    for (int b : buttons)
        state.rgbButtons[b] = 0x80;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&state);
    return std::vector<unsigned char>(bytes, bytes + sizeof(state));
}

class CDIJoystickTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The null device stands for a controller that cannot be made, so Init has to go on to the
        // next one.
        m_Fake.Add(BROKEN_PAD, nullptr);
        m_Fake.Add(GOOD_PAD, &m_Device);
        m_Fake.Add(SECOND_PAD, &m_Other);
    }

    int Init(CDIJoystick &joystick)
    {
        return joystick.Init(&m_DI, TestWindow());
    }

    FakeDirectInput m_Fake;
    FakeDevice m_Device;
    FakeDevice m_Other;
    // Members are built in this order: the fake and its scope have to exist before m_DI, whose
    // constructor calls DirectInput8Create.
    FakeDirectInputScope m_Scope{&m_Fake};
    CDirectInput8 m_DI{nullptr};
};

TEST_F(CDIJoystickTest, TakesTheFirstControllerThatCanBeMadeAndSetsItUp)
{
    m_Device.m_bForceFeedback = true;
    CDIJoystick joystick;
    EXPECT_EQ(0, joystick.IsCreated());
    ASSERT_EQ(1, Init(joystick));
    EXPECT_EQ(1, joystick.IsCreated());
    EXPECT_EQ(DWORD(DI8DEVCLASS_GAMECTRL), m_Fake.m_dwEnumClass);
    EXPECT_EQ(DWORD(DIEDFL_ATTACHEDONLY), m_Fake.m_dwEnumFlags);
    EXPECT_EQ(&c_dfDIJoystick, m_Device.m_pFormat);
    EXPECT_EQ(DWORD(DISCL_EXCLUSIVE | DISCL_FOREGROUND), m_Device.m_dwCooperation);
    // No format was set on the other usable pad, so the search ended at the first success.
    EXPECT_EQ(nullptr, m_Other.m_pFormat);

    // Range and dead zone on x and y, then no auto-centre for the force-feedback device.
    const struct
    {
        DWORD id, object, how;
        LONG first, second;
    } expected[] = {
        {4, DIJOFS_X, DIPH_BYOFFSET, -1000, 1000},    {5, DIJOFS_X, DIPH_BYOFFSET, 2500, 0},
        {4, DIJOFS_Y, DIPH_BYOFFSET, -1000, 1000},    {5, DIJOFS_Y, DIPH_BYOFFSET, 2500, 0},
        {9, 0, DIPH_DEVICE, DIPROPAUTOCENTER_OFF, 0},
    };
    // Asserted first, so that the loop cannot index beyond the recorded properties. The dead zone
    // of 2500 is in ten-thousandths, a quarter of the axis travel.
    ASSERT_EQ(std::size(expected), m_Device.m_Properties.size());
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const FakeDevice::Property &p = m_Device.m_Properties[i];
        EXPECT_EQ(expected[i].id, p.id) << i;
        EXPECT_EQ(expected[i].object, p.object) << i;
        EXPECT_EQ(expected[i].how, p.how) << i;
        EXPECT_EQ(expected[i].first, p.values[0]) << i;
        EXPECT_EQ(expected[i].second, p.values[1]) << i;
    }
}

TEST_F(CDIJoystickTest, FailingStepsLeaveItUncreated)
{
    struct Case
    {
        // Points to the result member that the pass turns into a failure, so one loop covers all
        // four steps.
        HRESULT FakeDevice::*step;
        const char *message; // null: nothing is logged
    };
    const Case cases[] = {
        {&FakeDevice::m_hrFormat, "ERROR: Setting joystick data format failed!\n"},
        {&FakeDevice::m_hrCaps, nullptr},
        {&FakeDevice::m_hrCooperation, "ERROR: Setting joystick cooperative level failed!\n"},
        {&FakeDevice::m_hrProperty, nullptr},
    };
    for (const Case &c : cases)
    {
        // Fresh fakes keep one pass from affecting the next; declared before joystick, they
        // outlive it.
        FakeDevice device;
        device.*c.step = DIERR_INVALIDPARAM;
        FakeDirectInput fake;
        fake.Add(GOOD_PAD, &device);
        m_DI.m_pDI = &fake;
        DebugCapture log;
        CDIJoystick joystick;
        EXPECT_EQ(0, Init(joystick));
        EXPECT_EQ(0, joystick.IsCreated());
        if (c.message)
        {
            EXPECT_NE(std::string::npos, log.Text().find(c.message)) << log.Text();
        }
        else
        {
            EXPECT_EQ(std::string::npos, log.Text().find("ERROR")) << log.Text();
        }
        // Even when set-up stopped part way, no reference to the device may remain after this.
        joystick.Release();
        EXPECT_EQ(0u, device.m_nRef);
        // Put back because m_DI's destructor releases what m_pDI points to, and fake ends with
        // this pass.
        m_DI.m_pDI = &m_Fake;
    }
}

TEST_F(CDIJoystickTest, NoControllerIsLogged)
{
    FakeDirectInput empty;
    m_DI.m_pDI = &empty;
    DebugCapture log;
    CDIJoystick joystick;
    EXPECT_EQ(0, Init(joystick));
    EXPECT_NE(std::string::npos, log.Text().find("ERROR: Joystick not found.!\n"));
    EXPECT_EQ(E_FAIL, joystick.Update());
    m_DI.m_pDI = &m_Fake;
}

TEST_F(CDIJoystickTest, ButtonsFollowTheLastReadAndAxesAreCopied)
{
    CDIJoystick joystick;
    ASSERT_EQ(1, Init(joystick));
    // Each successful Update uses up one state. Button 20 is down in the first and up in the
    // second, so its 1 has to be reset and not left standing.
    m_Device.m_States = {JoyState(-1000, 250, 7, {0, 20, 31}), JoyState(3, 4, 5, {0})};
    ASSERT_EQ(DI_OK, joystick.Update());
    EXPECT_EQ(-1000, joystick.GetX());
    EXPECT_EQ(250, joystick.GetY());
    EXPECT_EQ(7, joystick.GetZ());
    EXPECT_EQ(1, joystick.GetButtons()[20]);
    EXPECT_EQ(1, joystick.GetButtons()[31]);
    EXPECT_EQ(0, joystick.GetButtons()[1]);
    ASSERT_EQ(DI_OK, joystick.Update());
    EXPECT_EQ(1, joystick.GetButtons()[0]);
    EXPECT_EQ(0, joystick.GetButtons()[20]);
    EXPECT_EQ(3, joystick.GetX());

    // Polling and reading are made to fail in turn: either error is returned, and the values of
    // the last good read are kept.
    m_Device.m_hrPoll = DIERR_INPUTLOST;
    EXPECT_EQ(DIERR_INPUTLOST, joystick.Update());
    EXPECT_EQ(1, joystick.GetButtons()[0]);
    m_Device.m_hrPoll = DI_OK;
    m_Device.m_nFailReadsFrom = m_Device.m_nReads;
    EXPECT_EQ(DIERR_INPUTLOST, joystick.Update());
    EXPECT_EQ(3, joystick.GetX());
}

TEST_F(CDIJoystickTest, AConstantForceIsDescribedAndMadeFromTheFirstListedType)
{
    CDIJoystick joystick;
    ASSERT_EQ(1, Init(joystick));
    int released = 0;
    FakeEffect made;
    made.m_pReleased = &released;
    m_Device.m_EffectTypes = {GUID_ConstantForce, RAMP_FORCE};
    m_Device.m_Effects = {&made};

    CDIEffect *effect = joystick.NewEffect();
    // Defaults of a new effect: a gain of 7500 out of 10000 is 75 percent, and an envelope of 20
    // bytes is five DWORDs.
    EXPECT_EQ(DWORD(sizeof(DIEFFECT)), effect->m_Effect.dwSize);
    EXPECT_EQ(7500u, effect->m_Effect.dwGain);
    EXPECT_EQ(20u, effect->m_Envelope.dwSize);
    ASSERT_EQ(1, joystick.SetupConstantForce(effect, 1));
    EXPECT_EQ(DWORD(DIEFT_CONSTANTFORCE), m_Device.m_dwEnumEffectType);
    ASSERT_EQ(1u, m_Device.m_CreatedTypes.size());
    EXPECT_EQ(GUID_ConstantForce, m_Device.m_CreatedTypes[0]);
    // Compared by address: DirectInput is given the effect's own description, not a copy.
    EXPECT_EQ(&effect->m_Effect, m_Device.m_CreatedDescriptions[0]);
    EXPECT_EQ(&made, effect->m_pEffect);
    EXPECT_EQ(1, effect->m_bPrepared);

    // A reference, so the checks after the second set-up see the new values. Durations are in
    // microseconds: 200000 is 0.2 seconds, the later 20000 is 0.02.
    const DIEFFECT &d = effect->m_Effect;
    EXPECT_EQ(0x12u, d.dwFlags);
    EXPECT_EQ(200000u, d.dwDuration);
    EXPECT_EQ(DIEB_NOTRIGGER, d.dwTriggerButton);
    ASSERT_EQ(2u, d.cAxes);
    EXPECT_EQ(DWORD(DIJOFS_X), d.rgdwAxes[0]);
    EXPECT_EQ(DWORD(DIJOFS_Y), d.rgdwAxes[1]);
    EXPECT_EQ(0, d.rglDirection[0]);
    EXPECT_EQ(nullptr, d.lpEnvelope);
    EXPECT_EQ(10000, static_cast<const DICONSTANTFORCE *>(d.lpvTypeSpecificParams)->lMagnitude);

    // One axis: y alone, pushed one way, for a tenth of the time. Making it again drops the
    // effect made before.
    ASSERT_EQ(1, joystick.SetupConstantForce(effect, 0));
    EXPECT_EQ(1, released);
    EXPECT_EQ(nullptr, effect->m_pEffect); // no effect left to hand out
    EXPECT_EQ(20000u, d.dwDuration);
    ASSERT_EQ(1u, d.cAxes);
    EXPECT_EQ(DWORD(DIJOFS_Y), d.rgdwAxes[0]);
    EXPECT_EQ(1, d.rglDirection[0]);
    delete effect;
}

TEST_F(CDIJoystickTest, WithoutAConstantForceTypeNoEffectIsMade)
{
    CDIJoystick joystick;
    ASSERT_EQ(1, Init(joystick));
    CDIEffect *effect = joystick.NewEffect();
    // The answer 1 does not mean that an effect exists; m_pEffect tells that.
    EXPECT_EQ(1, joystick.CreateConstantForce(effect));
    EXPECT_TRUE(m_Device.m_CreatedTypes.empty());
    EXPECT_EQ(nullptr, effect->m_pEffect);
    EXPECT_EQ(0, joystick.StartEffect(effect)); // nothing to start
    EXPECT_EQ(0, joystick.SetForce(effect, 5000, 1, -1));
    delete effect;
}

TEST_F(CDIJoystickTest, StartAndForceGoToTheEffect)
{
    CDIJoystick joystick;
    ASSERT_EQ(1, Init(joystick));
    FakeEffect made;
    std::vector<int> starts;
    made.m_pStarts = &starts;
    m_Device.m_EffectTypes = {GUID_ConstantForce};
    m_Device.m_Effects = {&made};
    CDIEffect *effect = joystick.NewEffect();
    ASSERT_EQ(1, joystick.SetupConstantForce(effect, 1));

    EXPECT_EQ(0, joystick.StartEffect(effect));
    made.m_hrStart = DIERR_INPUTLOST;
    EXPECT_EQ(1, joystick.StartEffect(effect)); // 1 means it failed
    EXPECT_EQ(2u, starts.size());

    // m_hrStart still fails here, yet the answer is 0: the new force and the restart go out
    // together as parameters, the restart through DIEP_START.
    EXPECT_EQ(0, joystick.SetForce(effect, 4000, -3, 9));
    EXPECT_EQ(DWORD(DIEP_DIRECTION | DIEP_TYPESPECIFICPARAMS | DIEP_START), made.m_dwSetFlags);
    EXPECT_EQ(4000, made.m_nSetMagnitude);
    EXPECT_EQ(-3, made.m_lSetDirection[0]);
    EXPECT_EQ(9, made.m_lSetDirection[1]);
    // NewEffect's result is deleted by the test, and before made goes out of scope, because the
    // effect still points to it.
    delete effect;
}

TEST_F(CDIJoystickTest, EffectsFromAFileArePlayedInOrderAndGoWithTheJoystick)
{
    int released = 0;
    std::vector<int> starts;
    FakeEffect first, second;
    for (FakeEffect *e : {&first, &second})
    {
        e->m_pReleased = &released;
        e->m_pStarts = &starts;
    }
    first.m_nId = 1;
    second.m_nId = 2;
    {
        // The inner scope ends the joystick, so that the reference count checked after it shows
        // the destructor's work.
        CDIJoystick joystick;
        EXPECT_EQ(0, joystick.LoadEffects("rumble.ffe")); // no device yet
        ASSERT_EQ(1, Init(joystick));
        // Three entries in the file; the last cannot be made and is left out.
        m_Device.m_FileEffects = {GUID_ConstantForce, RAMP_FORCE, GUID_ConstantForce};
        // Two effects for three entries: m_CreatedTypes records requests and reaches 3, while
        // PlayEffects starts only 1 and 2.
        m_Device.m_Effects = {&first, &second};
        ASSERT_EQ(1, joystick.LoadEffects("rumble.ffe"));
        EXPECT_EQ("rumble.ffe", m_Device.m_sEffectFile);
        ASSERT_EQ(3u, m_Device.m_CreatedTypes.size());
        EXPECT_EQ(RAMP_FORCE, m_Device.m_CreatedTypes[1]);

        ASSERT_EQ(1, joystick.PlayEffects());
        EXPECT_EQ((std::vector<DWORD>{DISFFC_STOPALL}), m_Device.m_Commands);
        EXPECT_EQ((std::vector<int>{1, 2}), starts);

        second.m_hrStart = DIERR_INPUTLOST;
        EXPECT_EQ(0, joystick.PlayEffects());
        m_Device.m_hrCommand = DIERR_INPUTLOST;
        // A failing start still let both effects be tried, but a failing stop command ends the
        // call before any start, so the list stays at four entries.
        EXPECT_EQ(0, joystick.PlayEffects());
        EXPECT_EQ((std::vector<int>{1, 2, 1, 2}), starts);
        EXPECT_EQ(DIERR_INPUTLOST, joystick.PauseEffects());
        m_Device.m_hrCommand = DI_OK;
        EXPECT_EQ(DI_OK, joystick.ContinueEffects());
        EXPECT_EQ(DI_OK, joystick.StopAllEffects());
        EXPECT_EQ(DWORD(DISFFC_CONTINUE), m_Device.m_Commands.end()[-2]);
        EXPECT_EQ(0, released);

        // Loading again drops the effects loaded before.
        m_Device.m_hrFile = DIERR_NOTFOUND;
        EXPECT_EQ(0, joystick.LoadEffects("missing.ffe"));
        // The old effects are gone although the new file could not be read.
        EXPECT_EQ(2, released);
    }
    EXPECT_EQ(0u, m_Device.m_nRef);
}

TEST_F(CDIJoystickTest, ReleaseDeletesTheEffectsAndMayBeRepeated)
{
    int released = 0;
    FakeEffect made;
    made.m_pReleased = &released;
    CDIJoystick joystick;
    ASSERT_EQ(1, Init(joystick));
    m_Device.m_FileEffects = {GUID_ConstantForce};
    m_Device.m_Effects = {&made};
    ASSERT_EQ(1, joystick.LoadEffects("one.ffe"));
    joystick.Release();
    EXPECT_EQ(1, released);
    EXPECT_EQ(0u, m_Device.m_nRef);
    EXPECT_GE(m_Device.m_nUnacquires, 1);
    // The second call finds nothing left to delete; a count of 2 would mean that the effect was
    // released twice.
    joystick.Release();
    EXPECT_EQ(1, released);
    EXPECT_EQ(0, joystick.PlayEffects());
    EXPECT_EQ(DIERR_NOTINITIALIZED, joystick.StopAllEffects());
}
} // namespace
