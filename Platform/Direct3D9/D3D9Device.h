// The Direct3D 9 device on an SDL window's OpenGL context, below IDirect3D9::CreateDevice.
#pragma once

#include "Platform/Direct3D9/D3D9.h"

#include <cstdint>
#include <vector>

struct SDL_Window;

// Sets SDL's OpenGL framebuffer up for a window that may carry a device (colour, 24 depth and 8
// stencil bits: a window's planes are fixed when it is made) and returns the SDL window flag that
// makes it an OpenGL window. The window layer calls it right before it creates an SDL window.
uint32_t PlatformD3D9PrepareWindow();

// Makes an OpenGL 2.1 context on the window (which must have been created for OpenGL) and a
// device drawing into it. The parameters' zero sizes and unknown format are filled in, as
// CreateDevice does. The context stays current on the calling thread.
// Whether OpenGL offers S3TC texture compression, asked once of a hidden window's context (false
// when no context can be made).
bool PlatformD3D9HasTextureCompression();
HRESULT PlatformD3D9CreateDevice(SDL_Window *window, D3DPRESENT_PARAMETERS *parameters, IDirect3DDevice9 **device);

// The device's back buffer as a bottom-up 32-bit bitmap (blue, green, red, unused), as a BMP
// file stores its pixels; the size of the buffer in width and height. D3DERR_INVALIDCALL for a
// device that this layer did not make.
HRESULT PlatformD3D9ReadBackBuffer(IDirect3DDevice9 *device, std::vector<uint8_t> &pixels, UINT &width, UINT &height);

// Draws the quads of the D3DX sprite, font and fills queued on the calling thread: they draw in
// batches when the screen drawing closes, at the device's next call (a present, a read of the back
// buffer, any state). For a test that reads OpenGL's pixels itself.
void PlatformD3D9DrawQueuedQuads();

// Makes the device's OpenGL context current on the calling thread, for the textures and D3DX
// objects that work in it; false for a device this layer did not make.
bool PlatformD3D9MakeCurrent(IDirect3DDevice9 *device);
// Whether the device's OpenGL context is current on the calling thread.
bool PlatformD3D9IsCurrent(IDirect3DDevice9 *device);
// Draws into level 0 of a render-target texture (its framebuffer and size) from now on, or into
// the back buffer again for a null surface.
HRESULT PlatformD3D9SetRenderTarget(IDirect3DDevice9 *device, IDirect3DSurface9 *surface);
// The size of what the device draws into now, whose rows Direct3D counts from the top.
bool PlatformD3D9GetTargetSize(IDirect3DDevice9 *device, UINT &width, UINT &height);
// The source and destination blend states (D3DBLEND) as the device holds them, read without
// closing an open sprite drawing; false for a device this layer did not make.
bool PlatformD3D9GetBlendStates(IDirect3DDevice9 *device, DWORD &source, DWORD &dest);
// OpenGL's blend factor for a D3DBLEND; GL_SRC_ALPHA's value for one OpenGL has not.
uint32_t PlatformD3D9BlendFactor(DWORD blend);
// The last cursor image given to SetCursorProperties: ARGB pixels, rows from the top.
bool PlatformD3D9GetCursorImage(IDirect3DDevice9 *device, std::vector<uint32_t> &pixels, UINT &width, UINT &height,
                                UINT &hotSpotX, UINT &hotSpotY);
