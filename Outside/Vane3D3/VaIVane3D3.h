// VaIVane3D3: the 3D scene library as the engine sees it. The host's system manager hands it out
// as the plug-in of the category "3DDRIVER" with the interface "VaIVane3D3", version 1. The library
// owns the Direct3D 9 device, the display and the scene.
//
// The operations keep the order of the library's virtual table (its slot numbers are noted); the
// slots between them hold operations no caller here uses yet.
#pragma once

#include "VaIDisplay.h"
#include "crICore.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Base/WinDef.h"

#include <cstdint>

#define VAIVANE3D3_NAME "VaIVane3D3"
#define VAIVANE3D3_VERSION 1
#define VANE3D3_CATEGORY "3DDRIVER"

// What the game's engine fills in for Init, from its options.
struct VaINITINFO
{
    HWND hWnd;      // the game window, which the device draws into
    int32_t nWidth; // back buffer size in pixels
    int32_t nHeight;
    int32_t nColorBits;          // 16 or 32
    int32_t nLibraryValue;       // the options' value kept for the library
    int32_t bFullScreen;         // 0 in a window
    int32_t bTextureCompression; // 0 or 1
    int32_t nTextureDetail;      // 0 or 1
};

class VaIVane3D3 : public crIPlugIn
{
  public:
    // Slots 0 to 3: QueryInterface, AddRef, Release, Initialize.

    // Slot 5: makes the device on the record's window; non-zero on success.
    virtual int Init(VaINITINFO *info) = 0;
    // Slot 6: releases the scene and the device.
    virtual int Finish() = 0;
    // Slot 8: the device, or null before Init.
    virtual IDirect3DDevice9 *GetDevice() = 0;
    // Slot 9: the display, whose present parameters reset the device.
    virtual VaIDisplay *GetDisplay() = 0;
    // Slot 10: 0 while the window is minimised or being moved: nothing is drawn.
    virtual void SetActive(int active) = 0;
    // Slots 16 to 19: the device-dependent resources. Restore and Invalidate bracket a reset.
    virtual int InitDeviceObjects() = 0;
    virtual int RestoreDeviceObjects() = 0;
    virtual int InvalidateDeviceObjects() = 0;
    virtual int DeleteDeviceObjects() = 0;
    // Slots 60 to 62: one frame: advance the scene, draw it, present it.
    virtual int FrameMove() = 0;
    virtual int Render() = 0;
    virtual int PostRender() = 0;
    // Operations of our own, after the library's slots, for the game's console commands: list the
    // textures the library holds to the log, and set the colour (0xAARRGGBB) of its information
    // text.
    virtual void DumpTextures() = 0;
    virtual void SetInfoColor(DWORD color) = 0;

  protected:
    ~VaIVane3D3() = default;
};
