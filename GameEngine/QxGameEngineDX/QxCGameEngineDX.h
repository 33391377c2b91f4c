// QxCGameEngineDX: the engine layer for Windows. It adds the main window's handles, the message
// loop that runs the frame step whenever no window message waits, and the window procedure that
// routes the main window's messages to the engine. It creates no window: the game's engine makes
// the main window in InitWindow and puts the engine (its QxCGameEngineDX*) into the window's user
// data (GWLP_USERDATA), which WndProc reads.
#pragma once

#include "QxCGameEngine.h"

#include "Platform/Base/WinDef.h"

class QxCGameEngineDX : public QxCGameEngine
{
  public:
    static const KoCRTClass rtClass;

    // The engine's one reference count and core are the base's: a layer of its own would hold
    // the core a second time and never give that reference back.
    explicit QxCGameEngineDX(crICore *core);
    ~QxCGameEngineDX() override;

    // Logs the step "Initialize GameEngine...", takes the library's module handle, seeds the C
    // run-time random generator with the tick count and runs the base's Init.
    int Init() override;
    int Finish() override;

    virtual int InitWindow();
    virtual int FinishWindow();
    virtual int InitInputDevice();
    virtual int FinishInputDevice();
    virtual int InitDeviceObjects();
    virtual int RestoreDeviceObjects();
    virtual int InvalidateDeviceObjects();
    virtual int DeleteDeviceObjects();
    virtual int FrameMove();
    virtual int Rendering();
    virtual int PostRendering();

    // The window procedure of the main window's class: the engine in the window's user data
    // handles the message, else the default window procedure.
    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND GetHWnd() const
    {
        return m_hWnd;
    }
    HINSTANCE GetInstance() const
    {
        return m_hInstance;
    }
    int GetClassType() override;
    const KoCRTClass *GetRTClass() const override;

    // The library's module handle, kept by its entry point when the library is loaded.
    static HINSTANCE ms_hDllInstance;

  protected:
    void Clear() override;
    // Runs until the window's quit message or until the frame step ends the engine; returns 1.
    int MainLoop() override;
    int MainProcess() override;
    virtual LRESULT OnWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    HINSTANCE m_hInstance;
    int32_t m_bWindowed; // 1 for a window, 0 for full screen
    int32_t m_bActive;   // set from the application's activation by the Direct3D 9 layer
};
