// A Direct3D 9 device of tests without a window or OpenGL: the operations every device must have
// succeed and do nothing, the others answer as the interface's defaults. Tests derive from it and
// override what they watch or answer. Header only: for test programs that link the window layer.
#pragma once

#include "Platform/Direct3D9/D3D9.h"

class SbNullD3DDevice : public IDirect3DDevice9
{
  public:
    HRESULT QueryInterface(REFIID, void **) override
    {
        return E_NOINTERFACE;
    }
    ULONG AddRef() override
    {
        return 1;
    }
    ULONG Release() override
    {
        return 1;
    }
    HRESULT TestCooperativeLevel() override
    {
        return D3D_OK;
    }
    HRESULT GetDeviceCaps(D3DCAPS9 *) override
    {
        return D3D_OK;
    }
    void SetCursorPosition(int, int, DWORD) override
    {
    }
    BOOL ShowCursor(BOOL) override
    {
        return TRUE;
    }
    HRESULT Reset(D3DPRESENT_PARAMETERS *) override
    {
        return D3D_OK;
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
};
