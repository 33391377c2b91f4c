// Test hook of DInput.h, implemented beside DirectInput8Create: a creator that takes its place.
// Only tests include this.
#pragma once

#include "Platform/DirectInput/DInput.h"

// While a creator is set, DirectInput8Create hands its arguments to it instead, so a test can put
// a scripted DirectInput in place or make creation fail. Null restores the real one.
typedef HRESULT (*PlatformDirectInput8Creator)(HINSTANCE instance, DWORD version, REFIID riid, LPVOID *object,
                                               LPUNKNOWN outer);
void PlatformSetDirectInput8Creator(PlatformDirectInput8Creator creator);
