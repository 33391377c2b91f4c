// MWindowInfo: the window record the UI hands its plug-in objects when they start on a window of
// their own (the renderer's Create, the sound device, the IME object). The window handle is
// pointer-sized, so the layout is this build's; the size word holds sizeof(MWindowInfo) and no
// plug-in checks it.
#pragma once

#include "Platform/Base/WinDef.h"

#include <cstdint>

struct MWindowInfo
{
    uint32_t size; // sizeof(MWindowInfo)
    int32_t mode;  // 0: the only mode the plug-ins know
    int32_t reserved;
    HWND hWnd;
    int32_t width;
    int32_t height;
    int32_t flag; // windowed or not; the renderer always draws windowed
};
