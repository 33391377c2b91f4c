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

class KoCIRD;
class QxIObject;
class VaCAnimatedGIF;
class VaCFont;
class VaCObject;
class VaCSprite;
// The game's callbacks (VaIGameCallbacks.h): only named here, so that a change to them does not
// reach every user of the library's interface.
class VaIGameCallbacks;

#define VAIVANE3D3_NAME "VaIVane3D3"
#define VAIVANE3D3_VERSION 1
#define VANE3D3_CATEGORY "3DDRIVER"

// What the game's engine fills in for Init, from its options.
struct VaINITINFO
{
    HWND hWnd;      // the game window, which the device draws into
    int32_t nWidth; // back buffer size in pixels
    int32_t nHeight;
    int32_t nColorBits;               // 16 or 32
    int32_t nLibraryValue;            // the options' value kept for the library
    int32_t bFullScreen;              // 0 in a window
    int32_t bTextureCompression;      // 0 or 1
    int32_t nTextureDetail;           // 0 or 1
    VaIGameCallbacks *pGameCallbacks; // the game's answers while drawing; null: none
};

// The window the library draws into, as the UI's plug-ins are set up on it. The mode is the
// library's own value (0 in a window).
struct VaWINDOWDESC
{
    HWND hWnd;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nMode;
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
    // Slot 11: an int the game passes on (message 333); slot 12: a setting by index.
    virtual void SetFlag(int value);
    virtual void SetSetting(int index, DWORD value);
    // Slot 15: a message to a render-side twin, returning its result.
    virtual DWORD_PTR SendMsgToRdr(DWORD_PTR twin, int msg, int param, DWORD_PTR value1, DWORD_PTR value2);
    // Slots 16 to 19: the device-dependent resources. Restore and Invalidate bracket a reset.
    virtual int InitDeviceObjects() = 0;
    virtual int RestoreDeviceObjects() = 0;
    virtual int InvalidateDeviceObjects() = 0;
    virtual int DeleteDeviceObjects() = 0;
    // Slot 22: a render-side twin of the type for the engine object; its handle, 0 when refused.
    virtual DWORD_PTR CreateObject(int type, QxIObject *object);
    // Slot 23: destroys the twin of the handle.
    virtual void DestroyObject(DWORD_PTR twin);
    // Slot 34: the current camera (a VaCCamera), null without one.
    virtual VaCObject *GetCurrentCamera();
    // Slot 36: the back buffer saved as a JPEG file at the path (flag 1); non-zero on success.
    virtual int SaveScreenJPEG(const char *path, int flag);
    // Slots 45, 47 and 55: the per-frame updates, which the engine calls in the order 55, 45, 47.
    virtual void UpdateScene();
    virtual void UpdateEffects();
    virtual void BeginFrameUpdate();
    // Slot 56: brings the twin of the handle up to date with its engine object.
    virtual void UpdateObject(DWORD_PTR twin, QxIObject *object);
    // Slot 68: why the last Init failed (1 to 4; 4: the device could not be made), 0 after success.
    virtual int GetLastErrorCode();
    // Slots 86 and 89: the icon and UI texture databases, null while the library keeps none.
    virtual void *GetIconTextureDB();
    virtual void *GetUITextureDB();
    // The UI's share of the library: fonts (width, height, face, weight, italic, underline,
    // character set; null without a device), animated GIFs read from an archive (null when the file
    // is missing or unreadable), and the sprite the UI draws with (null without a device). The
    // library owns what it hands out until the release.
    virtual VaCFont *CreateFont(int width, int height, const char *face, int weight, int italic, int underline,
                                int charSet);
    virtual void ReleaseFont(VaCFont *font);
    virtual VaCAnimatedGIF *LoadAnimatedGIF(KoCIRD *archive, const char *path);
    virtual void ReleaseAnimatedGIF(VaCAnimatedGIF *gif);
    virtual VaCSprite *GetSprite();
    // Slots 60 to 62: one frame: advance the scene, draw it, present it.
    virtual int FrameMove() = 0;
    virtual int Render() = 0;
    virtual int PostRender() = 0;
    // Operations of our own, after the library's slots, for the game's console commands: list the
    // textures the library holds to the log, and set the colour (0xAARRGGBB) of its information
    // text.
    virtual void DumpTextures() = 0;
    virtual void SetInfoColor(DWORD color) = 0;
    // The window description of the last Init; null before Init.
    virtual const VaWINDOWDESC *GetWindowDesc();
    // Ends the game on an error it cannot go on from: the text in a message box captioned "ERROR",
    // the log closed, the process ended with code 1. Does not come back.
    [[noreturn]] virtual void TerminateWithError(const char *text) = 0;

  protected:
    ~VaIVane3D3() = default;
};

// A library without twins, settings or a camera: the defaults answer as one.
inline const VaWINDOWDESC *VaIVane3D3::GetWindowDesc()
{
    return nullptr;
}
inline void VaIVane3D3::SetFlag(int)
{
}
inline void VaIVane3D3::SetSetting(int, DWORD)
{
}
inline DWORD_PTR VaIVane3D3::SendMsgToRdr(DWORD_PTR, int, int, DWORD_PTR, DWORD_PTR)
{
    return 0;
}
inline DWORD_PTR VaIVane3D3::CreateObject(int, QxIObject *)
{
    return 0;
}
inline void VaIVane3D3::DestroyObject(DWORD_PTR)
{
}
inline VaCObject *VaIVane3D3::GetCurrentCamera()
{
    return nullptr;
}
inline int VaIVane3D3::SaveScreenJPEG(const char *, int)
{
    return 0;
}
inline void VaIVane3D3::UpdateScene()
{
}
inline void VaIVane3D3::UpdateEffects()
{
}
inline void VaIVane3D3::BeginFrameUpdate()
{
}
inline void VaIVane3D3::UpdateObject(DWORD_PTR, QxIObject *)
{
}
inline int VaIVane3D3::GetLastErrorCode()
{
    return 0;
}
inline VaCFont *VaIVane3D3::CreateFont(int, int, const char *, int, int, int, int)
{
    return nullptr;
}
inline void VaIVane3D3::ReleaseFont(VaCFont *)
{
}
inline VaCAnimatedGIF *VaIVane3D3::LoadAnimatedGIF(KoCIRD *, const char *)
{
    return nullptr;
}
inline void VaIVane3D3::ReleaseAnimatedGIF(VaCAnimatedGIF *)
{
}
inline VaCSprite *VaIVane3D3::GetSprite()
{
    return nullptr;
}
inline void *VaIVane3D3::GetIconTextureDB()
{
    return nullptr;
}
inline void *VaIVane3D3::GetUITextureDB()
{
    return nullptr;
}
