// The names of DirectX result codes, as the DirectX error library gives them for log lines.
#pragma once

#include "Platform/Base/ComBase.h"

// The code's symbolic name ("D3DERR_DEVICELOST"), or "Unknown" for a code without one.
const char *DXGetErrorString9A(HRESULT hr);
