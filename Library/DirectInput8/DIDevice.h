// What the wrapper's devices share: making and configuring a DirectInput device, acquiring and
// releasing it.
#pragma once

#include "Platform/DirectInput/DInput.h"

class CDirectInput8;

// The log texts of the set-up steps of one kind of device.
struct DIDEVICE_TEXTS
{
    const char *create;
    const char *format;
    const char *cooperation;
};

// Makes the device and sets its data format and cooperative level. A failing step is logged with
// the caller's source position and its text, and what was made is released: null.
LPDIRECTINPUTDEVICE8A DICreateDevice(CDirectInput8 *directInput, REFGUID guid, LPCDIDATAFORMAT format, HWND window,
                                     DWORD cooperation, const DIDEVICE_TEXTS &texts, const char *file, int line);

// Acquired follows the call whatever DirectInput answers; without a device nothing is asked.
HRESULT DIAcquire(LPDIRECTINPUTDEVICE8A device, int &acquired);
HRESULT DIUnacquire(LPDIRECTINPUTDEVICE8A device, int &acquired);
// Unacquires and releases the device; nothing without one.
void DIRelease(LPDIRECTINPUTDEVICE8A &device, int &acquired);
