// The plug-in's one export, as the kit's module manager finds it by name: the window plug-in's
// objects by interface id. The library has no class records.
#include "MAppWindow.h"
#include "MIme.h"
#include "MKeyState.h"

#include <new>

#define PANE_EXPORT extern "C" __attribute__((visibility("default")))

// The application window for MIID_APP_WINDOW, the IME object for MIID_IME and the key-state
// object for MIID_KEYBOARD, each as that interface with one reference. Any other id (the IME
// object's MIID_TEXT_INPUT too) is refused and *out left alone.
PANE_EXPORT bool MCreateObject(const MInterfaceID *id, void **out)
{
    if (!id || !out)
        return false;
    if (*id == MIID_APP_WINDOW)
    {
        MAppWindow *window = new (std::nothrow) MAppWindow;
        if (!window)
            return false;
        *out = static_cast<MIAppWindow *>(window);
        return true;
    }
    if (*id == MIID_IME)
    {
        MIme *ime = new (std::nothrow) MIme;
        if (!ime)
            return false;
        *out = static_cast<MIIme *>(ime);
        return true;
    }
    if (*id == MIID_KEYBOARD)
    {
        MKeyState *keys = new (std::nothrow) MKeyState;
        if (!keys)
            return false;
        *out = static_cast<MIKeyState *>(keys);
        return true;
    }
    return false;
}
