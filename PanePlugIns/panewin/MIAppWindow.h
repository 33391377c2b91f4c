// MIAppWindow: the window plug-in's stand-alone top-level window (MIID_APP_WINDOW), with its own
// window procedure and message loop, for a host that has no window of its own. Key and mouse
// messages go to the input target, every message to the IME object first. The callback, the
// input target and the IME object are borrowed: the caller keeps them alive while the window
// exists. Releasing the object leaves the window to its owner.
#pragma once

#include "MIAppCallback.h"
#include "MUnknown.h"
#include "Platform/Base/WinDef.h"

#include <cstdint>

class MIIme;
class MIInput;

class MIAppWindow : public MIUnknown
{
  public:
    // Until WM_QUIT; its wParam.
    virtual int32_t RunMessageLoop() = 0;
    // Posts the quit that ends the loop.
    virtual void Quit() = 0;
    virtual void Reserved5() = 0;
    // A window of client size width x height (style 0: a visible, sizeable window with a caption
    // and a minimise box), its icon and cursor loaded from instance by id, the accelerator table
    // of that id; null when it cannot be made.
    virtual HWND OpenWindow(HINSTANCE instance, const char *title, int32_t width, int32_t height, uint32_t style,
                            uint16_t iconId, uint16_t cursorId, uint32_t acceleratorId, MIAppCallback *callback,
                            MIInput *input) = 0;
    virtual void SetIme(MIIme *ime) = 0;

  protected:
    ~MIAppWindow() = default;
};
