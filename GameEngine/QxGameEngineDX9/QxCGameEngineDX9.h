// QxCGameEngineDX9: the engine layer that binds the engine to the 3D scene library, to DirectInput
// and to the sound manager. It asks the host's system manager for the 3D library, forwards the
// device-object events and the three render phases to it, owns the DirectInput mouse and the sound
// manager, and turns window messages into the engine's input messages 2 to 15.
#pragma once

#include "QxCGameEngineDX.h"

class CDirectInput8;
class CDIMouse;
class KoCIRD;
class VaIVane3D3;
struct VaINITINFO;

class QxCGameEngineDX9 : public QxCGameEngineDX
{
  public:
    static const KoCRTClass rtClass;

    // The engine's reference count and core are the base's, for every layer.
    explicit QxCGameEngineDX9(crICore *core);
    ~QxCGameEngineDX9() override;

    // Obtains the 3D library from the system manager and brings it up with the settings.
    virtual int InitRdrEngine(VaINITINFO *settings);
    virtual int FinishRdrEngine();
    // Makes the sound manager on the sound archive; a failing sound device is logged only.
    virtual int InitSoundDevice(KoCIRD *archive);
    virtual int FinishSoundDevice();
    // Nothing: input comes as window messages.
    virtual int ProcessInput();

    // The DirectInput object and the mouse, with the mouse's range.
    int InitInputDevice() override;
    int FinishInputDevice() override;
    int InitDeviceObjects() override;
    int RestoreDeviceObjects() override;
    int InvalidateDeviceObjects() override;
    int DeleteDeviceObjects() override;
    int FrameMove() override;
    int Rendering() override;
    int PostRendering() override;

    int GetClassType() override;
    const KoCRTClass *GetRTClass() const override;

  protected:
    void Clear() override;
    int MainProcess() override;
    LRESULT OnWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    VaIVane3D3 *GetVane3D3();
    // Resets a lost device with the display's parameters; 0 when that fails.
    int Resize3DDeviceObjects();

    VaIVane3D3 *m_pVane3D3; // held reference, from InitRdrEngine to FinishRdrEngine
    CDirectInput8 *m_pDirectInput;
    CDIMouse *m_pMouse;
    int32_t m_nModifier;      // 1 Control, 2 Alt, 4 Shift, 8 a key of the main block
    int32_t m_bRender;        // while 0, the render phases do nothing
    int32_t m_bHWColorCursor; // the device shows a colour cursor itself
    int32_t m_nLastMouseX;    // of the last mouse message
    int32_t m_nLastMouseY;
    int32_t m_bSizeMove; // between entering a size or move and its end

    // The position of the last posted mouse move, shared by every engine of the process.
    static int32_t ms_nPrevMouseX;
    static int32_t ms_nPrevMouseY;

  private:
    // Engine id that key messages go to: the console handler's object while the console is
    // open with one, else every object.
    int KeyReceiver();
    void PostButton(int msg, LPARAM lParam);
    void EnterModalLoop();
    void LeaveModalLoop();
};
