// A renderer of the UI kit's tests and fuzz targets: every drawing call is written to a log with
// its arguments and counted, the cursor position and the screen rectangle are what the test sets,
// factories make nothing and device operations succeed without a device. Every rectangle, line
// and image position it is given is checked against the screen: the kit draws only what meets
// the screen and keeps every corner within SLACK pixels of it, so a call that does not is written
// to m_Faults. Each image drawn is also kept as a record (m_ImageDraws). Used by the programs that
// link the kit (RaUIKitRecording).
#pragma once

#include "MRenderer.h"
#include "MUnknown.h"

#include <string>
#include <vector>

class IDirect3DTexture9;

class MRecordingRenderer : public MUnknown, public MRenderer
{
  public:
    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;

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

    static constexpr int64_t SLACK = int64_t(1) << 20;

    // For the fonts of tests and fuzz targets, which draw their text themselves: logs
    // "DrawText(text,(l,t)-(r,b))" and checks the rectangle as a filled one.
    void RecordText(const RECT *rect, const char *text, int32_t count);

    // Each call as "Name(arguments)"; DrawShape as "DrawShape(shape,(x,y)-(x,y)...,colour,style)"
    // with the colour in hex. With m_bLog false only the counts and faults are kept.
    std::vector<std::string> m_Calls;
    bool m_bLog = true;
    // DrawImage and DrawShape calls.
    int64_t m_nDraws = 0;
    // An image as it reached DrawImage: its texture, point, size and colour (kept also with m_bLog
    // false; an image without the image-texture interface has a null texture and size 0 x 0).
    struct IMAGEDRAW
    {
        IDirect3DTexture9 *texture;
        POINT at;
        int32_t width;
        int32_t height;
        uint32_t colour;
    };
    std::vector<IMAGEDRAW> m_ImageDraws;
    // The drawing calls that broke the rule above, each as logged.
    std::vector<std::string> m_Faults;
    POINT m_Cursor = {0, 0};
    RECT m_Screen = {0, 0, 800, 600};

  private:
    void Log(const char *format, ...) __attribute__((format(printf, 2, 3)));
    bool Near(const POINT &point) const;
    // Whether the box, its corners in any order, holds screen pixels or, empty along an axis, lies
    // on screen pixels there.
    bool Meets(int64_t l, int64_t t, int64_t r, int64_t b) const;
    void Check(bool good, const std::string &call);
};
