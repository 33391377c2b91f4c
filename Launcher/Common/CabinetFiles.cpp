/*
 * Adapts the C heap and the PatchFile.h file wrappers to the callback signatures of the cabinet
 * interface, casting each HANDLE to INT_PTR on open and back on later calls.
 */
#include "CabinetFiles.h"

#include "PatchFile.h"

#include <cstdlib>

void *CabinetAlloc(ULONG cb)
{
    return std::malloc(cb);
}

void CabinetFree(void *pv)
{
    std::free(pv);
}

INT_PTR CabinetOpenRead(char *name, int, int)
{
    HANDLE file = FileOpenRead(name);
    // -1 is the failed-open value in the interface's convention, so the Win32 marker is translated
    // here.
    return file == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<INT_PTR>(file);
}

UINT CabinetRead(INT_PTR hf, void *pv, UINT cb)
{
    return FileRead(reinterpret_cast<HANDLE>(hf), pv, cb);
}

UINT CabinetWrite(INT_PTR hf, void *pv, UINT cb)
{
    return FileWrite(reinterpret_cast<HANDLE>(hf), pv, cb);
}

int CabinetClose(INT_PTR hf)
{
    FileClose(reinterpret_cast<HANDLE>(hf));
    return 0;
}

LONG CabinetSeek(INT_PTR hf, LONG dist, int seektype)
{
    return static_cast<LONG>(FileSeek(reinterpret_cast<HANDLE>(hf), dist, static_cast<DWORD>(seektype)));
}
