// Module resources, kept as data files beside the module.
//
// A resource of a module is the file named after the resource in the folder
// "<module file name>.res/<type>/" (a name or type given as text in capitals, so that any case
// finds it) (the running program's file for the null module); a numeric
// name or type (MAKEINTRESOURCEA) is spelt "#<number>". Names and types that hold a path separator
// or ".." are refused, so a name read from a file never reaches outside that folder. A resource
// found is read once and stays in memory until the process ends, as a module's resources do.
#pragma once

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinDef.h"

typedef struct PlatformResource *HRSRC;
typedef void *HGLOBAL;

#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(r) ((reinterpret_cast<uintptr_t>(r) >> 16) == 0)
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

// The resource, or null with ERROR_RESOURCE_NAME_NOT_FOUND (also for a refused name or type) or
// ERROR_INVALID_HANDLE for a handle that is no module's.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The resource's bytes (null for an empty resource or a null handle).
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
