/*
 * Turns the mouse's relative movement into a position kept inside a settable range, and its button
 * bytes into clicks and double clicks. Update takes one reading and refreshes position, movement
 * and latches; the getters and click tests work from these stored values. The device has to be
 * acquired before Update can read it, and SetRange has to come before Update can move the position
 * off 0, as all limits start at 0. The click tests change the latches, so asking twice can give
 * different answers.
 */
#include "CDIMouse.h"

#include "DIDevice.h"

#include "Platform/Base/MMSystem.h"
#include "Platform/Window/WinUser.h"

#include <cstring>

namespace
{
int Clamp(int value, int minimum, int maximum)
{
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}
} // namespace

CDIMouse::CDIMouse(CDirectInput8 *directInput, HWND window)
    : m_bCreated(0), m_bAcquired(0), m_dwDblClkTime(0), m_nX(0), m_nY(0), m_nZ(0), m_nDX(0), m_nDY(0), m_nDZ(0),
      m_nMinX(0), m_nMaxX(0), m_nMinY(0), m_nMaxY(0), m_nMinZ(0), m_nMaxZ(0), m_pDevice(nullptr)
{
    std::memset(m_nButton, 0, sizeof(m_nButton));
    std::memset(m_bLatch, 0, sizeof(m_bLatch));
    std::memset(m_bPending, 0, sizeof(m_bPending));
    std::memset(m_dwReleaseTime, 0, sizeof(m_dwReleaseTime));
    std::memset(&m_State, 0, sizeof(m_State));
    static const DIDEVICE_TEXTS texts = {"ERROR: Creating mouse object failed!\n",
                                         "ERROR: Setting mouse data format failed!\n",
                                         "ERROR: Setting mouse cooperative level failed!\n"};
    m_pDevice = DICreateDevice(directInput, GUID_SysMouse, &c_dfDIMouse, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND,
                               texts, __FILE__, __LINE__);
    if (!m_pDevice)
        return;
    // Read once here, so a later change of the system setting is not picked up.
    m_dwDblClkTime = GetDoubleClickTime();
    m_bCreated = 1;
}

CDIMouse::~CDIMouse()
{
    Release();
}

HRESULT CDIMouse::Update()
{
    // m_bCreated stays 1 after Release, so the pointer has to be tested as well.
    if (!m_bCreated || !m_pDevice)
        return DIERR_NOTINITIALIZED;
    // Read into a local first, so that a failing read leaves position, movement and buttons as
    // they were.
    DIMOUSESTATE state;
    const HRESULT hr = m_pDevice->GetDeviceState(sizeof(state), &state);
    if (FAILED(hr))
        return hr;
    m_State = state;
    m_nDX = m_State.lX;
    m_nDY = m_State.lY;
    m_nDZ = m_State.lZ;
    // With a range of 0 to 639, 630 plus a movement of 20 gives 639, and a following -5 gives 634:
    // the excess is dropped, not remembered.
    m_nX = Clamp(m_nX + m_nDX, m_nMinX, m_nMaxX);
    m_nY = Clamp(m_nY + m_nDY, m_nMinY, m_nMaxY);
    m_nZ = Clamp(m_nZ + m_nDZ, m_nMinZ, m_nMaxZ);
    for (int i = 0; i < BUTTON_COUNT; ++i)
    {
        m_nButton[i] = m_State.rgbButtons[i];
        // Only set here, not cleared, so a press is still known after a later reading finds the
        // button up.
        if (m_nButton[i] & 0x80)
            m_bLatch[i] = 1;
    }
    return DI_OK;
}

void CDIMouse::Release()
{
    DIRelease(m_pDevice, m_bAcquired);
}

HRESULT CDIMouse::Acquire()
{
    return DIAcquire(m_pDevice, m_bAcquired);
}

HRESULT CDIMouse::Unacquire()
{
    return DIUnacquire(m_pDevice, m_bAcquired);
}

int CDIMouse::IsAcquired()
{
    return m_bAcquired;
}

int CDIMouse::IsCreated()
{
    return m_bCreated;
}

int CDIMouse::GetX()
{
    return m_nX;
}

int CDIMouse::GetY()
{
    return m_nY;
}

int CDIMouse::GetZ()
{
    return m_nZ;
}

int CDIMouse::GetDX()
{
    return m_nDX;
}

int CDIMouse::GetDY()
{
    return m_nDY;
}

int CDIMouse::GetDZ()
{
    return m_nDZ;
}

// The position is not clamped here; the next successful Update does that.
void CDIMouse::SetPos(int x, int y)
{
    m_nX = x;
    m_nY = y;
}

void CDIMouse::SetPos(POINT point)
{
    SetPos(point.x, point.y);
}

void CDIMouse::SetRange(int minX, int minY, int maxX, int maxY, int minZ, int maxZ)
{
    m_nMinX = minX;
    m_nMinY = minY;
    m_nMaxX = maxX;
    m_nMaxY = maxY;
    m_nMinZ = minZ;
    m_nMaxZ = maxZ;
}

void CDIMouse::SetRange(RECT rect)
{
    m_nMinX = rect.left;
    m_nMinY = rect.top;
    m_nMaxX = rect.right;
    m_nMaxY = rect.bottom;
}

int CDIMouse::GetButton0()
{
    return m_nButton[0];
}

int CDIMouse::GetButton1()
{
    return m_nButton[1];
}

int CDIMouse::GetButton2()
{
    return m_nButton[2];
}

int CDIMouse::IsClicked(int button)
{
    // The latch tells that the button was down, the raw byte that it is up again; both together
    // make a finished press.
    if (!m_bLatch[button] || (m_nButton[button] & 0x80))
        return 0;
    m_bPending[button] = 1;
    m_bLatch[button] = 0;
    m_dwReleaseTime[button] = timeGetTime();
    return 1;
}

// A release seen at 1000 ms sets the pending flag; with a limit of 500 ms, a press seen at 1300
// returns 1 and one at 1700 returns 0. Either press clears the flag, but Update has latched it, so
// its own release sets the flag again.
int CDIMouse::IsDoubleClicked(int button)
{
    const bool down = (m_nButton[button] & 0x80) != 0;
    if (!down && m_bLatch[button])
    {
        m_bLatch[button] = 0;
        m_bPending[button] = 1;
        m_dwReleaseTime[button] = timeGetTime();
        return 0;
    }
    if (m_bPending[button] && down)
    {
        m_bPending[button] = 0;
        // Unsigned difference, so a timer that wrapped in between still measures right.
        return (timeGetTime() - m_dwReleaseTime[button]) <= m_dwDblClkTime ? 1 : 0;
    }
    return 0;
}

int CDIMouse::IsClicked0()
{
    return IsClicked(0);
}

int CDIMouse::IsClicked1()
{
    return IsClicked(1);
}

int CDIMouse::IsClicked2()
{
    return IsClicked(2);
}

int CDIMouse::IsDoubleClicked0()
{
    return IsDoubleClicked(0);
}

int CDIMouse::IsDoubleClicked1()
{
    return IsDoubleClicked(1);
}
