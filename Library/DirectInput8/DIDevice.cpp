/*
 * Carries out the steps the device wrappers share: creation and configuration, acquiring, and
 * release. No state is held here: the wrapper keeps the device pointer and the acquired flag, and
 * passes them in to be used or changed.
 */
#include "DIDevice.h"

#include "CDirectInput8.h"
#include "KoLogger3.h"

namespace
{
void LogFailure(const char *file, int line, const char *text)
{
    g_Log.PrintErrTag(file, line);
    // Printed through %s, so that a percent sign in the text is not taken as a format.
    g_Log.Print("%s", text);
}
} // namespace

LPDIRECTINPUTDEVICE8A DICreateDevice(CDirectInput8 *directInput, REFGUID guid, LPCDIDATAFORMAT format, HWND window,
                                     DWORD cooperation, const DIDEVICE_TEXTS &texts, const char *file, int line)
{
    LPDIRECTINPUTDEVICE8A device = nullptr;
    if (!directInput || !directInput->m_pDI || FAILED(directInput->m_pDI->CreateDevice(guid, &device, nullptr)) ||
        !device)
    {
        LogFailure(file, line, texts.create);
        return nullptr;
    }
    const char *failure = nullptr;
    // The cooperative level is tried only once the format was accepted, so one failure gives one
    // text.
    if (FAILED(device->SetDataFormat(format)))
        failure = texts.format;
    else if (FAILED(device->SetCooperativeLevel(window, cooperation)))
        failure = texts.cooperation;
    if (failure)
    {
        LogFailure(file, line, failure);
        device->Release();
        return nullptr;
    }
    return device;
}

HRESULT DIAcquire(LPDIRECTINPUTDEVICE8A device, int &acquired)
{
    if (!device)
        return DIERR_NOTINITIALIZED;
    acquired = 1;
    return device->Acquire();
}

HRESULT DIUnacquire(LPDIRECTINPUTDEVICE8A device, int &acquired)
{
    if (!device)
        return DIERR_NOTINITIALIZED;
    acquired = 0;
    return device->Unacquire();
}

void DIRelease(LPDIRECTINPUTDEVICE8A &device, int &acquired)
{
    if (!device)
        return;
    // Unacquired while the pointer is still valid. Setting it to null afterwards makes a second
    // call do nothing, as when a destructor follows an explicit Release.
    device->Unacquire();
    acquired = 0;
    device->Release();
    device = nullptr;
}
