// MRendererD3D: the renderer object of the plug-in, the kit's MRenderer on one Direct3D 9 device.
// The device is either the engine's, handed in by Init (the engine owns it; the renderer holds one
// reference until Shutdown), or one the renderer makes on a window of its own with Create (with
// its IDirect3D9, released by Destroy). A D3DX sprite and line live on the device exactly while
// one is attached. Create's draw callback is held with one reference. Every interface id of the
// renderer gives the same MRenderer; the null id gives the main table.
#pragma once

#include "MRenderer.h"
#include "MUnknown.h"

#include "Platform/Direct3D9/D3DX9.h"

class MRendererD3D : public MUnknown, public MRenderer
{
  public:
    MRendererD3D();
    ~MRendererD3D() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    // The sprite and the line on the current device, old ones released first; fails when either fails.
    virtual HRESULT CreateDeviceObjects();
    virtual HRESULT ReleaseDeviceObjects();

    bool Create(const MWindowInfo *window, MRenderCallback *callback) override;
    void Destroy() override;
    double Render() override;
    void Clear() override;
    bool SetRenderState(int32_t kind, int32_t value) override;
    bool GetRenderState(int32_t kind, int32_t *out) override;
    int32_t GetFrameTime() override;
    bool BeginSprite() override;
    int32_t EndSprite() override;
    int32_t Present() override;
    void SetScreenRect(const RECT *rect) override;
    int32_t SetClearColor(int32_t r, int32_t g, int32_t b) override;
    int32_t ShowCursor(bool show) override;
    RECT *GetScreenRect(RECT *out) override;
    int32_t SetSpriteTransform(int32_t kind, const D3DXMATRIX *matrix) override;
    int32_t GetSpriteTransform(int32_t kind, D3DXMATRIX *out) override;
    int32_t DrawImage(MIUnknown *image, const POINT *position, const POINT *centre, const RECT *source,
                      uint32_t colour) override;
    int32_t DrawShape(int32_t shape, const POINT *points, int32_t count, uint32_t colour, int32_t style) override;
    void Reserved21(int32_t value) override;
    bool CreateBitmapTexture(void **out) override;
    bool CreateFont(void **out) override;
    bool CreateVideoWindow(void **out) override;
    bool GetCursorPos(POINT *out) override;
    bool RenderToBitmap(int32_t width, int32_t height, int32_t format, MDib **out) override;
    bool BeginScene() override;
    int32_t EndScene() override;
    bool CreateVertexBuffer(int32_t vertices, uint32_t format, MIUnknown *chain, void **out) override;
    bool CreateIndexBuffer(void **out) override;
    bool CreateTexture(void **out) override;
    bool CreateMaterial(void **out) override;
    bool CreateLight(void **out) override;
    bool CreateSkin(void **out) override;
    bool CreateMorph(void **out) override;
    int32_t SetTransform(int32_t kind, const D3DXMATRIX *matrix) override;
    int32_t GetTransform(int32_t kind, D3DXMATRIX *out) override;
    int32_t SetPerspective(float fov, float zNear, float zFar) override;
    void ComposeTransform(const D3DXVECTOR3 *position, const D3DXQUATERNION *rotation, D3DXMATRIX *out) override;
    int32_t SetTexture(int32_t stage, MIUnknown *texture) override;
    bool SetTextureStageState(int32_t stage, int32_t type, int32_t value) override;
    void DrawPrimitive(int32_t kind, MIUnknown *vertices, MIUnknown *indices, int32_t count) override;
    void Reserved43(int32_t value) override;
    int32_t Init(IDirect3DDevice9 *device, HWND window) override;
    int32_t Shutdown() override;
    int32_t SetCursor(HICON icon) override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    IDirect3DDevice9 *GetDevice() override;
    HWND GetWindow() override;
    ID3DXSprite *GetSprite() override;

    // The light indices the lights of this renderer hold (MLightDx), one flag each.
    static constexpr int32_t LIGHT_INDICES = 100;
    bool *GetLightTable()
    {
        return m_bLightUsed;
    }

  private:
    void ReleaseDevice();
    // Rectangle clears of the render target: a filled rectangle, a frame of a thickness (flags
    // bit 0: light top and left, dark bottom and right; bit 1 the other way round).
    int32_t FillRect(const RECT &rect, uint32_t colour);
    int32_t DrawFrame(RECT rect, int32_t thickness, uint32_t flags, uint32_t colour);

    HWND m_hWnd = nullptr;
    int32_t m_bExternal = 0;      // 1: the engine's device (Init); 0: our own (Create)
    IDirect3D9 *m_pD3D = nullptr; // made by Create only
    IDirect3DDevice9 *m_pDevice = nullptr;
    ID3DXSprite *m_pSprite = nullptr;
    ID3DXLine *m_pLine = nullptr;
    RECT m_rcScreen = {0, 0, 0, 0};
    MRenderCallback *m_pCallback = nullptr;
    uint32_t m_clrClear = 0; // 0x00RRGGBB
    float m_fWidth = 0.0f;   // of m_rcScreen, for the projection's aspect
    float m_fHeight = 0.0f;
    D3DPRESENT_PARAMETERS m_pp = {}; // of our own device, for the resize in SetScreenRect
    int32_t m_nFrameMs = 0;          // spent in the last Render
    bool m_bLightUsed[LIGHT_INDICES] = {};
};
