// Test hooks of ObjBase.h, implemented beside its calls. Only tests include this.
#pragma once

#include "Platform/Base/ObjBase.h"

// How many CoInitialize calls of the calling thread are not yet undone.
int PlatformComInitCount();
// Registers an in-process server for a class: its library's file name (found beside the platform
// library, then by the loader's search) and the exported entry DllGetClassObject. A later call for
// the same class replaces the entry.
void PlatformRegisterInprocServer(REFCLSID clsid, const char *library);
