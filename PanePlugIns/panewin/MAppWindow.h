// MAppWindow: the application window object (MIAppWindow) of the window plug-in: the window it
// opens, its accelerator table, and the borrowed input target, callback and IME object. The
// window is bound to the object through its user data once it is made; the object's WindowProc
// (a slot of its main table) handles its messages, the IME object first.
#pragma once

#include "MIAppWindow.h"

class MAppWindow : public MUnknown, public MIAppWindow
{
  public:
    MAppWindow();
    // Unbinds the window (which lives on) from the object.
    ~MAppWindow() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    int32_t RunMessageLoop() override;
    void Quit() override;
    void Reserved5() override;
    HWND OpenWindow(HINSTANCE instance, const char *title, int32_t width, int32_t height, uint32_t style,
                    uint16_t iconId, uint16_t cursorId, uint32_t acceleratorId, MIAppCallback *callback,
                    MIInput *input) override;
    void SetIme(MIIme *ime) override;

    // The window class's procedure: the bound object's WindowProc, else the default procedure.
    static LRESULT CALLBACK ModuleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    HWND m_hWnd;
    HACCEL m_hAccel;
    MIInput *m_pInput;
    MIAppCallback *m_pCallback;
    MIIme *m_pIme;
};
