// MRenderer: what the kit draws through. The renderer plug-in implements it on a Direct3D 9
// device; pages hand it to their controls, which draw rectangles, images and text with it and ask
// it for the cursor. Results are device results (negative on failure) or bools. The Direct3D and
// D3DX types are only passed by pointer, so the kit needs none of their headers.
#pragma once

#include "MUnknown.h"
#include "Platform/Base/WinDef.h"

#include <cstdint>

class IDirect3DDevice9;
class ID3DXSprite;
struct D3DXMATRIX;
struct D3DXVECTOR3;
struct D3DXQUATERNION;
struct MWindowInfo;
class MRenderCallback;
class MDib;

class MRenderer : public MIUnknown
{
  public:
    // DrawShape's shapes and styles.
    enum
    {
        SHAPE_RECT = 1,     // two points: left-top and right-bottom
        SHAPE_POLYLINE = 2, // count points
        STYLE_FRAME = 1,    // a one-pixel frame around the rectangle
        STYLE_FILL = 2,
    };

    virtual bool Create(const MWindowInfo *window, MRenderCallback *callback) = 0;
    virtual void Destroy() = 0;
    virtual double Render() = 0;
    virtual void Clear() = 0;
    virtual bool SetRenderState(int32_t kind, int32_t value) = 0;
    virtual bool GetRenderState(int32_t kind, int32_t *out) = 0;
    virtual int32_t GetFrameTime() = 0;
    virtual bool BeginSprite() = 0;
    virtual int32_t EndSprite() = 0;
    virtual int32_t Present() = 0;
    virtual void SetScreenRect(const RECT *rect) = 0;
    virtual int32_t SetClearColor(int32_t r, int32_t g, int32_t b) = 0;
    virtual int32_t ShowCursor(bool show) = 0;
    virtual RECT *GetScreenRect(RECT *out) = 0;
    virtual int32_t SetSpriteTransform(int32_t kind, const D3DXMATRIX *matrix) = 0;
    virtual int32_t GetSpriteTransform(int32_t kind, D3DXMATRIX *out) = 0;
    virtual int32_t DrawImage(MIUnknown *image, const POINT *position, const POINT *centre, const RECT *source,
                              uint32_t colour) = 0;
    virtual int32_t DrawShape(int32_t shape, const POINT *points, int32_t count, uint32_t colour, int32_t style) = 0;
    virtual void Reserved21(int32_t value) = 0;
    virtual bool CreateBitmapTexture(void **out) = 0;
    virtual bool CreateFont(void **out) = 0;
    virtual bool CreateVideoWindow(void **out) = 0;
    // Client coordinates of the renderer's window.
    virtual bool GetCursorPos(POINT *out) = 0;
    virtual bool RenderToBitmap(int32_t width, int32_t height, int32_t format, MDib **out) = 0;
    virtual bool BeginScene() = 0;
    virtual int32_t EndScene() = 0;
    virtual bool CreateVertexBuffer(int32_t vertices, uint32_t format, MIUnknown *chain, void **out) = 0;
    virtual bool CreateIndexBuffer(void **out) = 0;
    virtual bool CreateTexture(void **out) = 0;
    virtual bool CreateMaterial(void **out) = 0;
    virtual bool CreateLight(void **out) = 0;
    virtual bool CreateSkin(void **out) = 0;
    virtual bool CreateMorph(void **out) = 0;
    virtual int32_t SetTransform(int32_t kind, const D3DXMATRIX *matrix) = 0;
    virtual int32_t GetTransform(int32_t kind, D3DXMATRIX *out) = 0;
    virtual int32_t SetPerspective(float fov, float zNear, float zFar) = 0;
    virtual void ComposeTransform(const D3DXVECTOR3 *position, const D3DXQUATERNION *rotation, D3DXMATRIX *out) = 0;
    virtual int32_t SetTexture(int32_t stage, MIUnknown *texture) = 0;
    virtual bool SetTextureStageState(int32_t stage, int32_t type, int32_t value) = 0;
    virtual void DrawPrimitive(int32_t kind, MIUnknown *vertices, MIUnknown *indices, int32_t count) = 0;
    virtual void Reserved43(int32_t value) = 0;
    virtual int32_t Init(IDirect3DDevice9 *device, HWND window) = 0;
    virtual int32_t Shutdown() = 0;
    virtual int32_t SetCursor(HICON icon) = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
    // Borrowed: no reference is added.
    virtual IDirect3DDevice9 *GetDevice() = 0;
    virtual HWND GetWindow() = 0;
    virtual ID3DXSprite *GetSprite() = 0;

  protected:
    ~MRenderer() = default;
};
