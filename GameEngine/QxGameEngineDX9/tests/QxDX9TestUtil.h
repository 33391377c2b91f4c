// Helpers of the Direct3D 9 layer's tests: a recording 3D library with a device whose cooperative
// level fails on demand, a system manager that hands the library out, and an engine whose window
// procedure and frame step a test drives and whose dispatched messages it can read.
#pragma once

#include "QxCGameEngineDX9.h"

#include "ISystemManager.h"
#include "QxCConsole.h"
#include "QxMESSAGE.h"
#include "VaCDisplay.h"
#include "VaIVane3D3.h"

#include "Platform/Window/WinUser.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Answers from the public result fields and logs cursor moves, cursor visibility and resets.
// AddRef and Release return constants, so the test that creates the device owns its lifetime and
// no count is kept.
class FakeD3DDevice : public IDirect3DDevice9
{
  public:
    HRESULT QueryInterface(REFIID, void **) override
    {
        return E_NOINTERFACE;
    }
    ULONG AddRef() override
    {
        return 2;
    }
    ULONG Release() override
    {
        return 1;
    }
    HRESULT TestCooperativeLevel() override
    {
        return m_hrCooperative;
    }
    HRESULT GetDeviceCaps(D3DCAPS9 *caps) override
    {
        // Everything except CursorCaps reads as zero. The structure is filled even when m_hrCaps
        // is a failure code, so a caller has to check the result.
        std::memset(caps, 0, sizeof(*caps));
        caps->CursorCaps = m_dwCursorCaps;
        return m_hrCaps;
    }
    void SetCursorPosition(int x, int y, DWORD flags) override
    {
        m_CursorMoves.push_back({x, y, static_cast<LONG>(flags)});
    }
    BOOL ShowCursor(BOOL show) override
    {
        m_Shows.push_back(show);
        return FALSE;
    }
    HRESULT Reset(D3DPRESENT_PARAMETERS *parameters) override
    {
        // Only the pointer is kept, so an entry may be dereferenced only while the caller's
        // structure is alive.
        m_Resets.push_back(parameters);
        // A successful reset also brings the cooperative level back. With m_hrCooperative at
        // D3DERR_DEVICENOTRESET, TestCooperativeLevel keeps failing until Reset succeeds; a
        // failing m_hrReset leaves the device lost.
        if (SUCCEEDED(m_hrReset))
            m_hrCooperative = D3D_OK;
        return m_hrReset;
    }
    HRESULT Present(const RECT *, const RECT *, HWND, const RGNDATA *) override
    {
        return D3D_OK;
    }
    HRESULT BeginScene() override
    {
        return D3D_OK;
    }
    HRESULT EndScene() override
    {
        return D3D_OK;
    }
    HRESULT Clear(DWORD, const D3DRECT *, DWORD, D3DCOLOR, float, DWORD) override
    {
        return D3D_OK;
    }

    struct Move
    {
        LONG x, y, flags;
        bool operator==(const Move &) const = default;
    };
    HRESULT m_hrCooperative = D3D_OK;
    HRESULT m_hrCaps = D3D_OK;
    HRESULT m_hrReset = D3D_OK;
    DWORD m_dwCursorCaps = 0;
    std::vector<Move> m_CursorMoves;
    std::vector<BOOL> m_Shows;
    std::vector<D3DPRESENT_PARAMETERS *> m_Resets;
};

// Records the calls the engine makes, by name ("SetActive(0)"...), in order.
class RecordingVane3D3 : public VaIVane3D3
{
  public:
    // The name is tested for null before strcmp reads it. Success adds a reference that the caller
    // must release, and the cast to VaIVane3D3 comes before the conversion to void so that the
    // caller can cast straight back.
    void *QueryInterface(const char *name, int version) override
    {
        if (name && std::strcmp(name, VAIVANE3D3_NAME) == 0 && crCheckVersion(version, VAIVANE3D3_VERSION))
        {
            AddRef();
            return static_cast<VaIVane3D3 *>(this);
        }
        return nullptr;
    }
    int AddRef() override
    {
        return ++m_nRef;
    }
    // The count starts at 1 and nothing is deleted at zero, so a test can still read the log and
    // m_nRef after the engine has let go.
    int Release() override
    {
        m_Calls.push_back("Release");
        return --m_nRef;
    }
    int Initialize(ISystemManager *) override
    {
        return 1;
    }
    int Init(VaINITINFO *info) override
    {
        // The caller's structure is remembered by address, not copied. The call is logged before
        // the result is returned, so a failing Init shows up in the log too.
        m_pInfo = info;
        m_Calls.push_back("Init");
        return m_nInitResult;
    }
    int Finish() override
    {
        m_Calls.push_back("Finish");
        return 1;
    }
    IDirect3DDevice9 *GetDevice() override
    {
        return m_pDevice;
    }
    VaCDisplay *GetDisplay() override
    {
        return &m_Display;
    }
    [[noreturn]] void TerminateWithError(const char *) override
    {
        // _Exit ends the whole test process with status 1, running no destructors or atexit
        // handlers.
        std::_Exit(1);
    }
    void SetActive(int active) override
    {
        m_Calls.push_back("SetActive(" + std::to_string(active) + ")");
    }
    void DumpTextures() override
    {
        m_Calls.push_back("DumpTextures");
    }
    void SetInfoColor(DWORD) override
    {
        m_Calls.push_back("SetInfoColor");
    }
    int InitDeviceObjects() override
    {
        m_Calls.push_back("InitDeviceObjects");
        return m_nInitObjectsResult;
    }
    int RestoreDeviceObjects() override
    {
        m_Calls.push_back("RestoreDeviceObjects");
        return 1;
    }
    int InvalidateDeviceObjects() override
    {
        m_Calls.push_back("InvalidateDeviceObjects");
        return 1;
    }
    int DeleteDeviceObjects() override
    {
        m_Calls.push_back("DeleteDeviceObjects");
        return 1;
    }
    int FrameMove() override
    {
        m_Calls.push_back("FrameMove");
        return 1;
    }
    int Render() override
    {
        m_Calls.push_back("Render");
        return 1;
    }
    int PostRender() override
    {
        m_Calls.push_back("PostRender");
        return 1;
    }

    // The calls since the last look, and forget them.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        // The swap leaves m_Calls empty, so the next look holds only what happened after this one.
        calls.swap(m_Calls);
        return calls;
    }

    int m_nRef = 1;
    int m_nInitResult = 1;
    int m_nInitObjectsResult = 1;
    VaINITINFO *m_pInfo = nullptr;
    IDirect3DDevice9 *m_pDevice = nullptr;
    VaCDisplay m_Display;
    std::vector<std::string> m_Calls;
};

// Hands out one plug-in for "3DDRIVER", or nothing.
class FakeSystemManager : public ISystemManager
{
  public:
    // Both strings must be non-null, since they are joined into the log entry. A request for
    // version 1 of VaIVane3D3 under 3DDRIVER is logged as "3DDRIVER/VaIVane3D3/1", and it is
    // logged before the answer is chosen, so refused requests appear as well.
    void *QueryPlugIn(const char *category, const char *interfaceName, int version) override
    {
        m_Asked.push_back(std::string(category) + "/" + interfaceName + "/" + std::to_string(version));
        if (!m_pPlugIn || std::strcmp(category, VANE3D3_CATEGORY) != 0)
            return nullptr;
        return m_pPlugIn->QueryInterface(interfaceName, version);
    }
    // Not owned. While it is null, every query is refused, which is how a host without a 3D
    // library is imitated.
    crIPlugIn *m_pPlugIn = nullptr;
    std::vector<std::string> m_Asked;
};

// One message as DispatchMsg received it.
struct QxDispatched
{
    int receiver;
    int msg;
    int param;
    DWORD_PTR value1;
    DWORD_PTR value2;
    bool operator==(const QxDispatched &) const = default;
};

// Opens the engine's protected parts to a test. Window feeds the window procedure, Deliver pumps
// the messages that were posted, and the DispatchMsg override notes each one before the real
// engine handles it.
class QxTestEngineDX9 : public QxCGameEngineDX9
{
  public:
    QxTestEngineDX9() : QxCGameEngineDX9(nullptr)
    {
        // Each test starts as a process does: no mouse move posted yet.
        ms_nPrevMouseX = -1;
        ms_nPrevMouseY = -1;
    }

    LRESULT Window(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Calls the handler directly with the engine's current m_hWnd, without going through a
        // message queue.
        return OnWndProc(m_hWnd, message, wParam, lParam);
    }
    // Delivers the posted messages and gives what was dispatched.
    std::vector<QxDispatched> Deliver()
    {
        // Clearing first keeps messages dispatched outside this call out of the result.
        m_Dispatched.clear();
        MsgProcess();
        return m_Dispatched;
    }

    using QxCGameEngineDX9::GetVane3D3;
    using QxCGameEngineDX9::m_bActive;
    using QxCGameEngineDX9::m_bRender;
    using QxCGameEngineDX9::m_hWnd;
    using QxCGameEngineDX9::m_pConsole;
    using QxCGameEngineDX9::m_pMouse;
    using QxCGameEngineDX9::MainProcess;
    using QxCGameEngineDX9::Resize3DDeviceObjects;

    int m_nProcessInput = 0;

  protected:
    DWORD_PTR DispatchMsg(QxMESSAGE *msg) override
    {
        // The fields are copied before the base class runs, so a message dispatched from inside a
        // handler is listed after the one that caused it.
        m_Dispatched.push_back({msg->nReceiver, msg->nType, msg->nParam, msg->dwValue1, msg->dwValue2});
        return QxCGameEngineDX9::DispatchMsg(msg);
    }
    int ProcessInput() override
    {
        // Counts the calls while the real input step still runs.
        ++m_nProcessInput;
        return QxCGameEngineDX9::ProcessInput();
    }

  private:
    std::vector<QxDispatched> m_Dispatched;
};

// lParam of a key message: scan code, the extended-key bit, the previous-state bit.
inline LPARAM KeyData(int scanCode, bool extended, bool wasDown, bool up)
{
    // The low 1 is the repeat count. The scan code must lie in 0 to 255, because a larger one
    // would spill into bit 24, the extended-key bit. Releasing scan code 0x1E with wasDown and up
    // set gives 0x1E0000 + 0x40000000 + 0x80000000 + 1 = 0xC01E0001.
    LPARAM data = 1 | (LPARAM(scanCode) << 16);
    if (extended)
        data |= LPARAM(1) << 24;
    if (wasDown)
        data |= LPARAM(1) << 30;
    if (up)
        data |= LPARAM(1) << 31;
    return data;
}

// A value a message carries for an int.
inline DWORD_PTR IntValue(int value)
{
    // Widening through the signed type keeps the sign: -1 becomes a value with all bits set, not
    // 0xFFFFFFFF in a 64-bit word.
    return static_cast<DWORD_PTR>(static_cast<LONG_PTR>(value));
}
