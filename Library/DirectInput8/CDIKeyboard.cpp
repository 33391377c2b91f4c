/*
 * Polls the keyboard into a 256-byte snapshot and answers the key queries from that copy, so key
 * states stay fixed between two calls of Update. The device has to be acquired before Update can
 * read it. Release detection adds a latch per key, set by IsKeyDown and IsKeyReleased but not by
 * Update, so a press counts only if one of them looked at the key while it was down.
 */
#include "CDIKeyboard.h"

#include "DIDevice.h"

#include <cstring>

namespace
{
bool ValidKey(int key)
{
    return key >= 0 && key < CDIKeyboard::KEY_COUNT;
}
} // namespace

CDIKeyboard::CDIKeyboard(CDirectInput8 *directInput, HWND window) : m_bCreated(0), m_bAcquired(0), m_pDevice(nullptr)
{
    std::memset(m_KeyState, 0, sizeof(m_KeyState));
    std::memset(m_KeyLatch, 0, sizeof(m_KeyLatch));
    static const DIDEVICE_TEXTS texts = {"ERROR: Creating keyboard object failed!\n",
                                         "ERROR: Setting keyboard data format failed!\n",
                                         "ERROR: Setting keyboard cooperative level failed!\n"};
    m_pDevice = DICreateDevice(directInput, GUID_SysKeyboard, &c_dfDIKeyboard, window,
                               DISCL_EXCLUSIVE | DISCL_FOREGROUND, texts, __FILE__, __LINE__);
    if (!m_pDevice)
        return;
    m_bCreated = 1;
}

CDIKeyboard::~CDIKeyboard()
{
    Release();
}

void CDIKeyboard::Release()
{
    DIRelease(m_pDevice, m_bAcquired);
}

HRESULT CDIKeyboard::Acquire()
{
    return DIAcquire(m_pDevice, m_bAcquired);
}

HRESULT CDIKeyboard::Unacquire()
{
    return DIUnacquire(m_pDevice, m_bAcquired);
}

HRESULT CDIKeyboard::Update()
{
    if (!m_pDevice)
        return DIERR_NOTINITIALIZED;
    return m_pDevice->GetDeviceState(sizeof(m_KeyState), m_KeyState);
}

int CDIKeyboard::IsAcquired()
{
    return m_bAcquired;
}

int CDIKeyboard::IsCreated()
{
    return m_bCreated;
}

int CDIKeyboard::IsKeyDown(int key)
{
    // The range test comes first, so that a key outside 0 to 255 does not index the array.
    if (!ValidKey(key) || !(m_KeyState[key] & 0x80))
        return 0;
    m_KeyLatch[key] = 1;
    return 1;
}

// With key 30 down the call returns 0 and sets the latch; once an Update finds it up, the next
// call returns 1 and clears the latch, and the one after returns 0.
int CDIKeyboard::IsKeyReleased(int key)
{
    if (!ValidKey(key))
        return 0;
    if (m_KeyState[key] & 0x80)
    {
        m_KeyLatch[key] = 1;
        return 0;
    }
    if (m_KeyLatch[key])
    {
        m_KeyLatch[key] = 0;
        return 1;
    }
    return 0;
}

int CDIKeyboard::WaitKeyUp(int key)
{
    if (!ValidKey(key) || !(m_KeyState[key] & 0x80))
        return 0;
    // The snapshot changes only through Update, so the loop has to read again on each pass.
    while (m_KeyState[key] & 0x80)
    {
        if (FAILED(Update()))
            return 0;
    }
    return 1;
}

int CDIKeyboard::IsAnyKeyDown()
{
    for (int key = 0; key < KEY_COUNT; ++key)
    {
        if (m_KeyState[key] & 0x80)
            return 1;
    }
    return 0;
}

// Stops at the first release found, so one call reports and clears one key; keys further on keep
// their latches for later calls.
int CDIKeyboard::IsAnyKeyReleased()
{
    for (int key = 0; key < KEY_COUNT; ++key)
    {
        if (IsKeyReleased(key))
            return 1;
    }
    return 0;
}
