// A 3D library of tests without a device, a display or a window: every operation succeeds and
// does nothing. Tests derive from it and override what they watch.
#pragma once

#include "VaIVane3D3.h"

#include "KoLogger3.h"
#include "Platform/Window/MessageBox.h"

#include <cstdio>
#include <cstdlib>

class SbNullVane3D3 : public VaIVane3D3
{
  public:
    virtual ~SbNullVane3D3() = default;
    void *QueryInterface(const char *, int) override
    {
        return nullptr;
    }
    int AddRef() override
    {
        return 1;
    }
    int Release() override
    {
        return 1;
    }
    int Initialize(ISystemManager *) override
    {
        return 1;
    }
    int Init(VaINITINFO *) override
    {
        return 1;
    }
    int Finish() override
    {
        return 1;
    }
    IDirect3DDevice9 *GetDevice() override
    {
        return nullptr;
    }
    VaIDisplay *GetDisplay() override
    {
        return nullptr;
    }
    void SetActive(int) override
    {
    }
    int InitDeviceObjects() override
    {
        return 1;
    }
    int RestoreDeviceObjects() override
    {
        return 1;
    }
    int InvalidateDeviceObjects() override
    {
        return 1;
    }
    int DeleteDeviceObjects() override
    {
        return 1;
    }
    int FrameMove() override
    {
        return 1;
    }
    int Render() override
    {
        return 1;
    }
    int PostRender() override
    {
        return 1;
    }
    void DumpTextures() override
    {
    }
    void SetInfoColor(DWORD) override
    {
    }
    // Ends the process as the library does: the box (to standard error without a desktop), the
    // log closed, code 1.
    [[noreturn]] void TerminateWithError(const char *text) override
    {
        MessageBoxA(nullptr, text ? text : "", "ERROR", MB_OK);
        g_Log.End();
        std::fflush(nullptr);
        std::_Exit(1);
    }
};
