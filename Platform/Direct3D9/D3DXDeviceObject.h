// D3DXDeviceObject<Interface>: what the D3DX objects of this layer share: the device they hold a
// reference to and their lost state between OnLostDevice and OnResetDevice.
#pragma once

#include "Platform/Base/ComObject.h"
#include "Platform/Direct3D9/D3DX9.h"

#include <cstdint>

// OpenGL's factors of the usual blending (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), named here so
// that this header stays free of OpenGL's.
const uint32_t D3DX_GL_SRC_ALPHA = 0x0302;
const uint32_t D3DX_GL_INV_SRC_ALPHA = 0x0303;

// Every D3DX object of the layer is listed while it lives, so tests can ask a device's objects.
class D3DXLostState
{
  public:
    explicit D3DXLostState(IDirect3DDevice9 *device);
    virtual ~D3DXLostState();
    bool IsLost() const
    {
        return m_bLost;
    }
    IDirect3DDevice9 *Device() const
    {
        return m_pOwner;
    }

  protected:
    bool m_bLost = false;

  private:
    IDirect3DDevice9 *m_pOwner;
};

template <class Interface> class D3DXDeviceObject : public ComObject<Interface>, public D3DXLostState
{
  public:
    explicit D3DXDeviceObject(IDirect3DDevice9 *device) : D3DXLostState(device), m_pDevice(device)
    {
        m_pDevice->AddRef();
    }
    D3DXDeviceObject(const D3DXDeviceObject &) = delete;
    D3DXDeviceObject &operator=(const D3DXDeviceObject &) = delete;

    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return this->Answer(riid, IID_IUnknown, object);
    }
    HRESULT OnLostDevice() override
    {
        m_bLost = true;
        return D3D_OK;
    }
    HRESULT OnResetDevice() override
    {
        m_bLost = false;
        return D3D_OK;
    }

  protected:
    ~D3DXDeviceObject() override
    {
        m_pDevice->Release();
    }

    IDirect3DDevice9 *m_pDevice;
};

// Screen drawing of the sprite and the line: saves OpenGL's state and matrices, then draws in
// pixels of the current target from its top-left corner, clipped to the device's viewport, without
// depth, light, fog or culling, texturing on the first unit only when asked, blending when asked
// with the OpenGL factors given (source alpha over the rest unless told). The device's own states
// are untouched, so End finds them as they were. False for a device of another layer.
bool D3DXBeginScreenDrawing(IDirect3DDevice9 *device, bool alphaBlend, bool textured,
                            uint32_t sourceFactor = D3DX_GL_SRC_ALPHA, uint32_t destFactor = D3DX_GL_INV_SRC_ALPHA);
void D3DXEndScreenDrawing();

// The sprite's screen drawing, textured: saving and restoring OpenGL's state around every sprite
// costs more than the sprite's quad, so the state stays saved after the sprite's end and the next
// sprite of the same device draws in it, its blending switched in place when it blends otherwise.
// The font's text and the rectangles of the device's colour clears draw in the same open drawing,
// so a frame of interleaved pictures, fills and text saves OpenGL's state once. Every other call of
// the device (and so of its textures and the other D3DX objects, which make its context current)
// first closes it, restoring OpenGL's state as the drawing found it, so nothing else ever sees the
// drawing's state. One open drawing per thread, as an OpenGL context is current on one thread.
bool D3DXOpenSpriteDrawing(IDirect3DDevice9 *device, bool alphaBlend, uint32_t sourceFactor = D3DX_GL_SRC_ALPHA,
                           uint32_t destFactor = D3DX_GL_INV_SRC_ALPHA);
void D3DXCloseSpriteDrawing();

// A quad of the open screen drawing: a picture, a glyph or a fill (texture 0: drawn untextured,
// written as it is; the device never turns the stencil test or a colour logic operation on).
struct D3DXScreenQuad
{
    float xy[8];      // the corners in pixels of the target, in drawing order
    float uv[8];      // stage 0's coordinates of the corners; a fill's are not read
    uint32_t colour;  // a D3DCOLOR, which modulates a texture
    uint32_t texture; // OpenGL's name in the device's context
    bool alphaBlend;  // with the OpenGL factors below
    uint32_t sourceFactor;
    uint32_t destFactor;
    bool captured; // recorded while a frame capture runs
};
// Queues the quad in the device's open screen drawing (opened if need be): a frame's pictures,
// text and fills draw when the drawing closes, in batches of one texture and blending, each one
// OpenGL draw. A quad joins the latest batch of its texture and blending unless it overlaps a quad
// of a batch queued after that one, so every pixel still sees its quads in their order. A fill
// queued while the device's viewport is not its whole target would be clipped to the viewport the
// drawing opened with. False for a device of another layer.
bool D3DXQueueScreenQuad(IDirect3DDevice9 *device, const D3DXScreenQuad &quad);
// Draws what the open drawing has queued, for a caller that is about to change what the queued
// quads read (the font's glyph atlas when it starts again).
void D3DXFlushScreenQuads();
