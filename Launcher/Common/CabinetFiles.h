// The file and memory callbacks the launcher tools give the cabinet decompression interface: memory
// from the C heap, files through the thin wrappers of PatchFile.h, handles passed as INT_PTR.
#pragma once

#include "Platform/Cabinet/Fdi.h"

void *CabinetAlloc(ULONG cb);
void CabinetFree(void *pv);
// Opens an existing file for reading, shared for reading; -1 when it cannot be opened.
INT_PTR CabinetOpenRead(char *name, int oflag, int pmode);
UINT CabinetRead(INT_PTR hf, void *pv, UINT cb);
UINT CabinetWrite(INT_PTR hf, void *pv, UINT cb);
int CabinetClose(INT_PTR hf);
LONG CabinetSeek(INT_PTR hf, LONG dist, int seektype);
