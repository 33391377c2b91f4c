/*
 * Turns an HRESULT into its symbolic name by a linear search through a fixed table, for use in log
 * text.
 */
#include "Platform/Direct3D9/DxErr.h"

#include "Platform/Direct3D9/D3D9.h"

namespace
{
struct ErrorName
{
    HRESULT code;
    const char *name;
};

// The # operator quotes the argument as it is written, while the first use expands to its value,
// so SB_ERROR_NAME(S_OK) becomes {0, "S_OK"} and code and name cannot drift apart.
#define SB_ERROR_NAME(code)                                                                                            \
    {                                                                                                                  \
        code, #code                                                                                                    \
    }
const ErrorName g_errorNames[] = {
    SB_ERROR_NAME(S_OK),
    SB_ERROR_NAME(S_FALSE),
    SB_ERROR_NAME(E_NOTIMPL),
    SB_ERROR_NAME(E_NOINTERFACE),
    SB_ERROR_NAME(E_POINTER),
    SB_ERROR_NAME(E_FAIL),
    SB_ERROR_NAME(E_OUTOFMEMORY),
    SB_ERROR_NAME(E_INVALIDARG),
    SB_ERROR_NAME(E_HANDLE),
    SB_ERROR_NAME(E_PENDING),
    SB_ERROR_NAME(D3DERR_WRONGTEXTUREFORMAT),
    SB_ERROR_NAME(D3DERR_DRIVERINTERNALERROR),
    SB_ERROR_NAME(D3DERR_NOTFOUND),
    SB_ERROR_NAME(D3DERR_MOREDATA),
    SB_ERROR_NAME(D3DERR_DEVICELOST),
    SB_ERROR_NAME(D3DERR_DEVICENOTRESET),
    SB_ERROR_NAME(D3DERR_NOTAVAILABLE),
    SB_ERROR_NAME(D3DERR_OUTOFVIDEOMEMORY),
    SB_ERROR_NAME(D3DERR_INVALIDDEVICE),
    SB_ERROR_NAME(D3DERR_INVALIDCALL),
    SB_ERROR_NAME(D3DERR_DRIVERINVALIDCALL),
    SB_ERROR_NAME(D3DERR_WASSTILLDRAWING),
};
#undef SB_ERROR_NAME
} // namespace

const char *DXGetErrorString9A(HRESULT hr)
{
    // The first entry with the code wins. Names are string literals, so the caller may keep the
    // pointer and must not free it.
    for (const ErrorName &entry : g_errorNames)
    {
        if (entry.code == hr)
            return entry.name;
    }
    return "Unknown";
}
