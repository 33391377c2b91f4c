/*
 * Implements a small part of DirectInput 8, the system mouse, on top of SDL. DirectInput8Create
 * starts SDL's event subsystem and returns an SdlDirectInput, whose CreateDevice makes an
 * SdlMouse. The mouse registers an event watch with SDL and, while acquired, folds motion, wheel
 * and button events into one DIMOUSESTATE that GetDeviceState copies out. A caller must get
 * through SetDataFormat and then Acquire before it can read. A mutex in each mouse guards that
 * state, since the watch and the caller may run on different threads.
 */
#include "Platform/DirectInput/DInput.h"
#include "Platform/DirectInput/DInputTesting.h"

#include "Platform/Base/ComObject.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstring>
#include <mutex>

// The standard formats carry no object list here: a device knows its own layout.
const DIDATAFORMAT c_dfDIMouse = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 2, sizeof(DIMOUSESTATE), 0, nullptr};
// SdlMouse::SetDataFormat refuses this one and the joystick's, as it compares the address with
// that of c_dfDIMouse.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 2, 256, 0, nullptr};
const DIDATAFORMAT c_dfDIJoystick = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 1, sizeof(DIJOYSTATE), 0, nullptr};

namespace
{
// One notch of the wheel, as Windows counts it.
const LONG WHEEL_NOTCH = 120;

std::atomic<PlatformDirectInput8Creator> g_creator{nullptr};

inline constexpr GUID IID_IDirectInputDevice8A = {
    0x54D41080, 0xDC15, 0x4833, {0xA4, 0x1B, 0x74, 0x8F, 0x73, 0xA3, 0x81, 0x79}};

// The system mouse: movement, wheel and buttons gathered from SDL's events while acquired.
class SdlMouse final : public ComObject<IDirectInputDevice8A>
{
  public:
    SdlMouse()
    {
        // The watch stays registered for the object's whole life; OnEvent drops what arrives while
        // the mouse is unacquired.
        SDL_AddEventWatch(&SdlMouse::Watch, this);
    }

    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return Answer(riid, IID_IDirectInputDevice8A, object);
    }

    HRESULT GetCapabilities(LPDIDEVCAPS caps) override
    {
        // The caller must fill in dwSize beforehand. It is checked before the memset, which would
        // otherwise write past a smaller structure.
        if (!caps || caps->dwSize != sizeof(DIDEVCAPS))
            return DIERR_INVALIDPARAM;
        std::memset(caps, 0, sizeof(*caps));
        caps->dwSize = sizeof(DIDEVCAPS);
        caps->dwFlags = DIDC_ATTACHED;
        caps->dwDevType = DI8DEVTYPE_MOUSE;
        caps->dwAxes = 3;
        caps->dwButtons = 3;
        return DI_OK;
    }

    HRESULT SetProperty(REFGUID, LPCDIPROPHEADER) override
    {
        return DIERR_UNSUPPORTED;
    }

    HRESULT Acquire() override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_bFormat)
            return DIERR_INVALIDPARAM;
        // A second Acquire leaves m_State alone, so movement gathered but not yet read survives
        // it.
        if (m_bAcquired)
            return DI_NOEFFECT;
        m_bAcquired = true;
        // Movement made before acquisition is not reported; the buttons start as they are.
        std::memset(&m_State, 0, sizeof(m_State));
        // Without SDL's video subsystem there is no mouse state to ask for, so the buttons start
        // released.
        const Uint32 buttons = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetMouseState(nullptr, nullptr) : 0;
        // The table follows the order of rgbButtons (left, right, middle, fourth), which is not
        // SDL's numbering, where middle comes before right. It must agree with ButtonIndex.
        const int sdlButtons[4] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
        for (int i = 0; i < 4; ++i)
            m_State.rgbButtons[i] = (buttons & SDL_BUTTON(sdlButtons[i])) ? 0x80 : 0;
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_bAcquired)
            return DI_NOEFFECT;
        // The format is kept, so the mouse can be acquired again without another SetDataFormat.
        m_bAcquired = false;
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, LPVOID data) override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!data || size != sizeof(DIMOUSESTATE))
            return DIERR_INVALIDPARAM;
        if (!m_bAcquired)
            return DIERR_NOTACQUIRED;
        std::memcpy(data, &m_State, sizeof(m_State));
        // Axes are relative: each successful read takes the sum and starts it again from zero,
        // while the buttons keep their state. Copy and reset happen under one lock, so no motion
        // event can fall between them and be lost.
        m_State.lX = m_State.lY = m_State.lZ = 0;
        return DI_OK;
    }

    HRESULT SetDataFormat(LPCDIDATAFORMAT format) override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_bAcquired)
            return DIERR_ACQUIRED;
        // Recognised by address and not by content: a copy of c_dfDIMouse is refused.
        if (format != &c_dfDIMouse)
            return DIERR_INVALIDPARAM;
        m_bFormat = true;
        return DI_OK;
    }

    // Checks its arguments and keeps none of them, so the level has no effect on which events are
    // gathered.
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_bAcquired)
            return DIERR_ACQUIRED;
        const DWORD share = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
        const DWORD focus = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
        // Exactly one flag of each pair must be given. With both DISCL_EXCLUSIVE and
        // DISCL_NONEXCLUSIVE set, share equals neither of them and the call is refused, as it is
        // with none.
        if ((share != DISCL_EXCLUSIVE && share != DISCL_NONEXCLUSIVE) ||
            (focus != DISCL_FOREGROUND && focus != DISCL_BACKGROUND))
            return DIERR_INVALIDPARAM;
        if (!window)
            return E_HANDLE;
        return DI_OK;
    }

    HRESULT CreateEffect(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT *created, LPUNKNOWN) override
    {
        if (created)
            *created = nullptr;
        return DIERR_UNSUPPORTED;
    }

    // A mouse has no force-feedback effects to list.
    HRESULT EnumEffects(LPDIENUMEFFECTSCALLBACKA callback, LPVOID, DWORD) override
    {
        return callback ? DI_OK : DIERR_INVALIDPARAM;
    }

    HRESULT SendForceFeedbackCommand(DWORD) override
    {
        return DIERR_UNSUPPORTED;
    }

    HRESULT Poll() override
    {
        return DI_NOEFFECT;
    }

    HRESULT EnumEffectsInFile(LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD) override
    {
        return DIERR_UNSUPPORTED;
    }

  private:
    // Private, so that the object cannot be deleted directly or placed on the stack. SDL finds the
    // watch by function and pointer together, so both must match the constructor's, and it has to
    // go before the members it uses do.
    ~SdlMouse() override
    {
        SDL_DelEventWatch(&SdlMouse::Watch, this);
    }

    static int Watch(void *self, SDL_Event *event)
    {
        static_cast<SdlMouse *>(self)->OnEvent(*event);
        // SDL ignores the result of an event watch; the event reaches the queue either way.
        return 1;
    }

    void OnEvent(const SDL_Event &event)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_bAcquired)
            return;
        switch (event.type)
        {
        case SDL_MOUSEMOTION:
            m_State.lX += event.motion.xrel;
            m_State.lY += event.motion.yrel;
            break;
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports the opposite sign, so it is turned back: y = -1 while
            // flipped counts as one notch, adding 120 to lZ.
            const LONG notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            m_State.lZ += notches * WHEEL_NOTCH;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int index = ButtonIndex(event.button.button);
            if (index >= 0)
                m_State.rgbButtons[index] = event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
            break;
        }
        default:
            break;
        }
    }

    // Gives the place in rgbButtons, or -1 for a button that DIMOUSESTATE has no room for, which
    // OnEvent then skips.
    static int ButtonIndex(Uint8 button)
    {
        switch (button)
        {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        default:
            return -1;
        }
    }

    std::mutex m_Lock; // the event watch runs on whichever thread pumps or pushes events
    // Set by the first accepted SetDataFormat and not cleared afterwards.
    bool m_bFormat = false;
    bool m_bAcquired = false;
    // lX, lY and lZ are sums since the last read or Acquire; a button byte is 0x80 while down and
    // 0 otherwise.
    DIMOUSESTATE m_State = {};
};

class SdlDirectInput final : public ComObject<IDirectInput8A>
{
  public:
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return Answer(riid, IID_IDirectInput8A, object);
    }

    HRESULT CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8A *device, LPUNKNOWN outer) override
    {
        if (!device)
            return E_POINTER;
        *device = nullptr;
        if (outer)
            return DIERR_NOAGGREGATION;
        // The result is already null here, so a refused device leaves no stale pointer with the
        // caller.
        if (instance != GUID_SysMouse)
            return DIERR_DEVICENOTREG;
        *device = new SdlMouse();
        return DI_OK;
    }

    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID context, DWORD flags) override
    {
        if (!callback)
            return DIERR_INVALIDPARAM;
        // The mouse has no force feedback, so this filter leaves nothing to list. An empty listing
        // is still a success.
        if (flags & DIEDFL_FORCEFEEDBACK)
            return DI_OK;
        if (deviceClass != DI8DEVCLASS_ALL && deviceClass != DI8DEVCLASS_POINTER)
            return DI_OK;
        DIDEVICEINSTANCEA mouse = {};
        mouse.dwSize = sizeof(mouse);
        mouse.guidInstance = GUID_SysMouse;
        mouse.guidProduct = GUID_SysMouse;
        mouse.dwDevType = DI8DEVTYPE_MOUSE;
        std::strcpy(mouse.tszInstanceName, "Mouse");
        std::strcpy(mouse.tszProductName, "Mouse");
        // With a single device to report, the callback's wish to continue or stop makes no
        // difference.
        callback(&mouse, context);
        return DI_OK;
    }

  private:
    ~SdlDirectInput() override
    {
        // Balances the SDL_InitSubSystem in DirectInput8Create. SDL counts these calls, so the
        // events subsystem stays up for its other users.
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
};
} // namespace

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID riid, LPVOID *object, LPUNKNOWN outer)
{
    // Loaded once into a local, so that the pointer tested is the pointer called. The creator gets
    // the arguments before any check is made on them.
    if (PlatformDirectInput8Creator creator = g_creator.load())
        return creator(instance, version, riid, object, outer);
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (version < DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION)
        return DIERR_BETADIRECTINPUTVERSION;
    if (riid != IID_IDirectInput8A)
        return DIERR_NOINTERFACE;
    if (outer)
        return DIERR_NOAGGREGATION;
    // Comes after the checks, so a refused call does not raise SDL's count with no object left to
    // lower it.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        return DIERR_GENERIC;
    *object = static_cast<IDirectInput8A *>(new SdlDirectInput());
    return DI_OK;
}

void PlatformSetDirectInput8Creator(PlatformDirectInput8Creator creator)
{
    g_creator.store(creator);
}
