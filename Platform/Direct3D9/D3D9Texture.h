// The layer's textures and surfaces, below the device's CreateTexture and
// CreateOffscreenPlainSurface, and what the device and the D3DX objects need of them: the OpenGL
// texture that draws, the framebuffer a render target is drawn into, and the pixels read back.
//
// A texture keeps each level's bytes in its Direct3D format (what LockRect hands out, rows from
// the top) and an OpenGL texture that UnlockRect refreshes. A render target has no bytes of its
// own: it is drawn into through a framebuffer object and read back from OpenGL, and its OpenGL rows
// run from the bottom, as the framebuffer's do. Every texture holds a reference to its device.
#pragma once

#include "Platform/Direct3D9/D3D9.h"

#include <cstdint>
#include <vector>

// Bytes per pixel of a format the layer's textures take, 0 for any other.
UINT D3D9BytesPerPixel(D3DFORMAT format);
// Pixels of the format to 32-bit BGRA (blue, green, red, alpha bytes); formats without alpha give 0xFF.
void D3D9ToBgra(D3DFORMAT format, const uint8_t *source, UINT count, uint8_t *bgra);

HRESULT D3D9CreateTexture(IDirect3DDevice9 *device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9 **texture);
HRESULT D3D9CreatePlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9 **surface);

// What drawing needs of a texture this layer made; false for any other.
struct D3D9TextureInfo
{
    unsigned int name; // the OpenGL texture
    UINT width;        // of level 0
    UINT height;
    bool bottomUp; // a render target: its OpenGL rows run from the bottom
    bool hasAlpha;
    bool transparent; // every texel of level 0 has alpha 0 (never a render target)
};
bool D3D9GetTextureInfo(IDirect3DBaseTexture9 *texture, D3D9TextureInfo &info);

// A render target's framebuffer (with a 16-bit depth buffer), made on first use; 0 for a surface
// that is not level 0 of a render target of this layer, or without framebuffer objects.
unsigned int D3D9RenderTargetFramebuffer(IDirect3DSurface9 *surface, UINT &width, UINT &height);
// The surface's pixels as 32-bit BGRA rows from the top.
HRESULT D3D9ReadSurface(IDirect3DSurface9 *surface, std::vector<uint8_t> &bgra, UINT &width, UINT &height);
// Nearest or linear sampling of the texture.
void D3D9SetTextureFilter(IDirect3DBaseTexture9 *texture, bool linear);
