/*
 * Tests the DirectInput mouse by pushing made-up SDL events and reading the device state back. SDL
 * runs event watches inside SDL_PushEvent, so the mouse has taken in an event by the time a Push
 * helper returns, with no need to pump the queue. The plain tests cover creation and enumeration;
 * those on the fixture get a fresh, unacquired mouse each. The creator hook is global, so the test
 * that sets it has to put it back.
 */
#include "Platform/DirectInput/DInput.h"
#include "Platform/DirectInput/DInputTesting.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
// Any window will do for the cooperative level: the stand-in only needs one to be named.
HWND SomeWindow()
{
    static int window;
    return reinterpret_cast<HWND>(&window);
}

// Uses EXPECT_EQ because gtest's fatal assertions need a function returning void. On failure the
// result may be null, so callers check it before use.
IDirectInput8A *CreateDirectInput()
{
    LPVOID object = nullptr;
    EXPECT_EQ(DI_OK, DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr));
    return static_cast<IDirectInput8A *>(object);
}

void PushMotion(int dx, int dy)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    SDL_PushEvent(&event);
}

void PushWheel(int notches)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

// SdlMouse decides between down and up by the event's type; state is filled in to keep the event
// consistent.
void PushButton(Uint8 button, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

// Owns one DirectInput object and one mouse for the length of a test. Acquire takes the mouse
// through the calls needed before Read can succeed.
class DirectInputMouseTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_pDI = CreateDirectInput();
        ASSERT_NE(nullptr, m_pDI);
        ASSERT_EQ(DI_OK, m_pDI->CreateDevice(GUID_SysMouse, &m_pMouse, nullptr));
        ASSERT_NE(nullptr, m_pMouse);
    }

    void TearDown() override
    {
        // gtest runs TearDown even when SetUp stopped at a fatal assertion, hence the null checks.
        // The mouse goes first, so its watch is removed while the events subsystem is still up.
        if (m_pMouse)
            m_pMouse->Release();
        // Drops the events the test pushed, which nothing here polls, so that they do not stay
        // queued for later tests.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (m_pDI)
            m_pDI->Release();
    }

    void Acquire()
    {
        // The format must come first, or Acquire answers DIERR_INVALIDPARAM; once the mouse is
        // acquired, neither setting can be changed.
        ASSERT_EQ(DI_OK, m_pMouse->SetDataFormat(&c_dfDIMouse));
        ASSERT_EQ(DI_OK, m_pMouse->SetCooperativeLevel(SomeWindow(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
        ASSERT_EQ(DI_OK, m_pMouse->Acquire());
    }

    DIMOUSESTATE Read()
    {
        DIMOUSESTATE state = {};
        EXPECT_EQ(DI_OK, m_pMouse->GetDeviceState(sizeof(state), &state));
        return state;
    }

    IDirectInput8A *m_pDI = nullptr;
    IDirectInputDevice8A *m_pMouse = nullptr;
};

// Each row breaks one condition and keeps the others good, so the expected code can come from that
// check alone.
TEST(DirectInput, CreationChecksVersionInterfaceAndResultPointer)
{
    const struct
    {
        DWORD version;
        const IID *iid;
        bool withResult;
        HRESULT expected;
    } cases[] = {
        {0x0700, &IID_IDirectInput8A, true, DIERR_OLDDIRECTINPUTVERSION},
        {0x0900, &IID_IDirectInput8A, true, DIERR_BETADIRECTINPUTVERSION},
        {DIRECTINPUT_VERSION, &GUID_SysMouse, true, DIERR_NOINTERFACE},
        {DIRECTINPUT_VERSION, &IID_IDirectInput8A, false, E_POINTER},
    };
    for (const auto &c : cases)
    {
        // Starts as its own address, a value other than null, so the check below shows that a
        // refused call clears the result.
        LPVOID object = &object;
        EXPECT_EQ(c.expected,
                  DirectInput8Create(nullptr, c.version, *c.iid, c.withResult ? &object : nullptr, nullptr));
        if (c.withResult)
        {
            EXPECT_EQ(nullptr, object);
        }
    }
}

// Writes the result without checking the pointer, so it must be called with a valid one.
HRESULT FailingCreator(HINSTANCE, DWORD, REFIID, LPVOID *object, LPUNKNOWN)
{
    *object = nullptr;
    return DIERR_GENERIC;
}

TEST(DirectInput, ATestCreatorTakesCreationOverUntilRemoved)
{
    PlatformSetDirectInput8Creator(&FailingCreator);
    LPVOID object = nullptr;
    EXPECT_EQ(DIERR_GENERIC, DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr));
    // Must happen before CreateDirectInput, which would otherwise get the failing creator too, as
    // would the tests that follow.
    PlatformSetDirectInput8Creator(nullptr);
    IDirectInput8A *di = CreateDirectInput();
    ASSERT_NE(nullptr, di);
    di->Release();
}

// The context must point to a vector of GUID, which gathers the devices in the order reported.
BOOL CollectDevice(LPCDIDEVICEINSTANCEA instance, LPVOID context)
{
    static_cast<std::vector<GUID> *>(context)->push_back(instance->guidInstance);
    return DIENUM_CONTINUE;
}

TEST(DirectInput, OnlyTheSystemMouseIsOffered)
{
    IDirectInput8A *di = CreateDirectInput();
    ASSERT_NE(nullptr, di);
    IDirectInputDevice8A *device = reinterpret_cast<IDirectInputDevice8A *>(di); // must be cleared
    EXPECT_EQ(DIERR_DEVICENOTREG, di->CreateDevice(GUID_SysKeyboard, &device, nullptr));
    EXPECT_EQ(nullptr, device);

    std::vector<GUID> all, controllers, pointers;
    EXPECT_EQ(DI_OK, di->EnumDevices(DI8DEVCLASS_ALL, &CollectDevice, &all, DIEDFL_ATTACHEDONLY));
    // A class with no devices is a success with no callback, so the vector stays empty.
    EXPECT_EQ(DI_OK, di->EnumDevices(DI8DEVCLASS_GAMECTRL, &CollectDevice, &controllers, DIEDFL_ATTACHEDONLY));
    EXPECT_EQ(DI_OK, di->EnumDevices(DI8DEVCLASS_POINTER, &CollectDevice, &pointers, DIEDFL_ATTACHEDONLY));
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(GUID_SysMouse, all[0]);
    EXPECT_TRUE(controllers.empty());
    EXPECT_EQ(all, pointers);
    di->Release();
}

TEST_F(DirectInputMouseTest, ReadingNeedsAFormatAndAcquisition)
{
    // May stay uninitialised: the reads in this test are all refused, and a refused read does not
    // touch the buffer.
    DIMOUSESTATE state;
    EXPECT_EQ(DIERR_INVALIDPARAM, m_pMouse->Acquire());
    EXPECT_EQ(DIERR_INVALIDPARAM, m_pMouse->SetDataFormat(&c_dfDIKeyboard));
    // Both sharing flags at once are a contradiction. The flags are checked before the window, so
    // the next call needs good flags to reach E_HANDLE.
    EXPECT_EQ(DIERR_INVALIDPARAM,
              m_pMouse->SetCooperativeLevel(SomeWindow(), DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_EQ(E_HANDLE, m_pMouse->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
    ASSERT_EQ(DI_OK, m_pMouse->SetDataFormat(&c_dfDIMouse));
    EXPECT_EQ(DIERR_NOTACQUIRED, m_pMouse->GetDeviceState(sizeof(state), &state));
    ASSERT_EQ(DI_OK, m_pMouse->Acquire());
    EXPECT_EQ(DI_NOEFFECT, m_pMouse->Acquire());
    EXPECT_EQ(DIERR_ACQUIRED, m_pMouse->SetDataFormat(&c_dfDIMouse));
    // The size is compared before anything is copied, so naming a larger structure than the buffer
    // does no harm.
    EXPECT_EQ(DIERR_INVALIDPARAM, m_pMouse->GetDeviceState(sizeof(DIJOYSTATE), &state));
    EXPECT_EQ(DI_OK, m_pMouse->Unacquire());
    EXPECT_EQ(DI_NOEFFECT, m_pMouse->Unacquire());
}

// Two motions add up: 5 + 2 = 7 across and -3 + 1 = -2 down. One wheel notch gives 120.
TEST_F(DirectInputMouseTest, MovementWheelAndButtonsComeFromTheEvents)
{
    Acquire();
    PushMotion(5, -3);
    PushMotion(2, 1);
    PushWheel(1);
    PushButton(SDL_BUTTON_LEFT, true);
    PushButton(SDL_BUTTON_MIDDLE, true);
    DIMOUSESTATE state = Read();
    EXPECT_EQ(7, state.lX);
    EXPECT_EQ(-2, state.lY);
    EXPECT_EQ(120, state.lZ);
    EXPECT_EQ(0x80, state.rgbButtons[0]);
    EXPECT_EQ(0, state.rgbButtons[1]);
    EXPECT_EQ(0x80, state.rgbButtons[2]);

    // Movement is what happened since the last read; buttons stay down until released.
    PushButton(SDL_BUTTON_LEFT, false);
    state = Read();
    EXPECT_EQ(0, state.lX);
    EXPECT_EQ(0, state.lY);
    EXPECT_EQ(0, state.lZ);
    EXPECT_EQ(0, state.rgbButtons[0]);
    EXPECT_EQ(0x80, state.rgbButtons[2]);
}

// The push of 40, 40 arrives between Unacquire and Acquire, so only the later 1, 2 may show.
TEST_F(DirectInputMouseTest, MovementWhileUnacquiredIsLost)
{
    Acquire();
    ASSERT_EQ(DI_OK, m_pMouse->Unacquire());
    PushMotion(40, 40);
    ASSERT_EQ(DI_OK, m_pMouse->Acquire());
    PushMotion(1, 2);
    const DIMOUSESTATE state = Read();
    EXPECT_EQ(1, state.lX);
    EXPECT_EQ(2, state.lY);
}

TEST_F(DirectInputMouseTest, HasNoForceFeedback)
{
    LPDIRECTINPUTEFFECT effect = reinterpret_cast<LPDIRECTINPUTEFFECT>(m_pMouse); // must be cleared
    DIEFFECT description = {};
    description.dwSize = sizeof(description);
    EXPECT_EQ(DIERR_UNSUPPORTED, m_pMouse->CreateEffect(GUID_ConstantForce, &description, &effect, nullptr));
    EXPECT_EQ(nullptr, effect);
    EXPECT_EQ(DIERR_UNSUPPORTED, m_pMouse->SendForceFeedbackCommand(DISFFC_STOPALL));
    DIDEVCAPS caps = {};
    // GetCapabilities refuses a structure whose size is not filled in.
    caps.dwSize = sizeof(caps);
    ASSERT_EQ(DI_OK, m_pMouse->GetCapabilities(&caps));
    EXPECT_FALSE(caps.dwFlags & DIDC_FORCEFEEDBACK);
    EXPECT_EQ(DWORD(DI8DEVTYPE_MOUSE), caps.dwDevType);
}
} // namespace
