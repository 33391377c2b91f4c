/*
 * Stands in for a real renderer by turning calls into text and judging drawing calls against
 * m_Screen. Plain calls go through Log and return a fixed result. DrawImage, DrawShape and
 * RecordText build their own text, test their coordinates with Near and Meets, and hand both to
 * Check, which counts the call and files it as a fault if the test failed. The screen rectangle
 * has to be set before drawing, since each call is judged once, against the rectangle of that
 * moment.
 */
#include "TestSupport/MRecordingRenderer.h"

#include "MIImageTexture.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Takes printf arguments and keeps at most 511 characters of the result, since vsnprintf cuts the
// text to the buffer and ends it with a zero.
void MRecordingRenderer::Log(const char *format, ...)
{
    if (!m_bLog)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    m_Calls.push_back(text);
}

// Both ends are inclusive: on a screen from 0 to 800, x may run from -1048576 to 1049376. SLACK is
// 64-bit, so the sums can't overflow even for a screen edge near the 32-bit limits.
bool MRecordingRenderer::Near(const POINT &point) const
{
    return point.x >= m_Screen.left - SLACK && point.x <= m_Screen.right + SLACK && point.y >= m_Screen.top - SLACK &&
           point.y <= m_Screen.bottom + SLACK;
}

bool MRecordingRenderer::Meets(int64_t l, int64_t t, int64_t r, int64_t b) const
{
    auto along = [](int64_t from, int64_t to, int64_t low, int64_t high) {
        if (from > to)
            std::swap(from, to);
        // Ranges are half-open. Against 0 to 800, the range 790 to 810 meets the screen and 800 to
        // 810 does not. An empty range counts as a single pixel position, so 0 to 0 passes and 800
        // to 800 fails.
        return from < to ? from < high && to > low : from >= low && from < high;
    };
    return along(l, r, m_Screen.left, m_Screen.right) && along(t, b, m_Screen.top, m_Screen.bottom);
}

// Every judged call ends here, RecordText's included, so m_nDraws counts text as well. A fault is
// kept even when m_bLog is false, which is why callers always build the text.
void MRecordingRenderer::Check(bool good, const std::string &call)
{
    ++m_nDraws;
    if (m_bLog)
        m_Calls.push_back(call);
    if (!good)
        m_Faults.push_back(call);
}

// MUnknown holds the one reference count, and this override sends calls made through either base
// class to it.
int32_t MRecordingRenderer::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MRecordingRenderer::Release()
{
    return MUnknown::Release();
}

bool MRecordingRenderer::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    // The three renderer interfaces share one answer. The cast matters because the object has two
    // bases: out has to receive the address of the MRenderer part.
    if (id && (*id == MIID_RENDERER || *id == MIID_RENDERER_2D || *id == MIID_RENDERER_3D))
        return Answer(static_cast<MRenderer *>(this), out);
    return false;
}

bool MRecordingRenderer::Create(const MWindowInfo *, MRenderCallback *)
{
    Log("Create()");
    return true;
}

void MRecordingRenderer::Destroy()
{
    Log("Destroy()");
}

double MRecordingRenderer::Render()
{
    Log("Render()");
    return 0;
}

void MRecordingRenderer::Clear()
{
    Log("Clear()");
}

bool MRecordingRenderer::SetRenderState(int32_t kind, int32_t value)
{
    Log("SetRenderState(%d,%d)", kind, value);
    return true;
}

// Values given to SetRenderState are not stored, so every state reads back as 0.
bool MRecordingRenderer::GetRenderState(int32_t kind, int32_t *out)
{
    Log("GetRenderState(%d)", kind);
    *out = 0;
    return true;
}

int32_t MRecordingRenderer::GetFrameTime()
{
    return 0;
}

bool MRecordingRenderer::BeginSprite()
{
    Log("BeginSprite()");
    return true;
}

int32_t MRecordingRenderer::EndSprite()
{
    Log("EndSprite()");
    return 0;
}

int32_t MRecordingRenderer::Present()
{
    Log("Present()");
    return 0;
}

// Takes effect for later drawing calls only and leaves no entry in the log.
void MRecordingRenderer::SetScreenRect(const RECT *rect)
{
    m_Screen = *rect;
}

int32_t MRecordingRenderer::SetClearColor(int32_t r, int32_t g, int32_t b)
{
    Log("SetClearColor(%d,%d,%d)", r, g, b);
    // Packs the low eight bits of each channel as 0xRRGGBB: (255,128,0) gives 0xff8000, and a
    // channel of 256 wraps to 0.
    return ((r & 0xff) << 16) | ((g & 0xff) << 8) | (b & 0xff);
}

int32_t MRecordingRenderer::ShowCursor(bool show)
{
    Log("ShowCursor(%d)", show);
    return 1;
}

RECT *MRecordingRenderer::GetScreenRect(RECT *out)
{
    *out = m_Screen;
    return out;
}

int32_t MRecordingRenderer::SetSpriteTransform(int32_t kind, const D3DXMATRIX *)
{
    Log("SetSpriteTransform(%d)", kind);
    return 0;
}

int32_t MRecordingRenderer::GetSpriteTransform(int32_t kind, D3DXMATRIX *)
{
    Log("GetSpriteTransform(%d)", kind);
    return 0;
}

int32_t MRecordingRenderer::DrawImage(MIUnknown *image, const POINT *position, const POINT *centre, const RECT *source,
                                      uint32_t colour)
{
    // A null position is recorded as (0,0) here, but still counts as a fault below.
    IMAGEDRAW drawn = {nullptr, position ? *position : POINT{0, 0}, 0, 0, colour};
    MIImageTexture *texture = nullptr;
    if (image && image->QueryInterface(&MIID_IMAGE_TEXTURE, reinterpret_cast<void **>(&texture)))
    {
        drawn.texture = texture->GetTexture();
        drawn.width = texture->GetWidth();
        drawn.height = texture->GetHeight();
        // Gives back the reference obtained from QueryInterface once the texture's data has been
        // read.
        texture->Release();
    }
    // Recorded before the position is judged, so m_ImageDraws also holds the draws that end up in
    // m_Faults.
    m_ImageDraws.push_back(drawn);
    char extra[128] = "";
    if (centre)
        snprintf(extra, sizeof(extra), ",centre(%d,%d)", centre->x, centre->y);
    // Appending at strlen(extra) works whether or not a centre was written before it.
    if (source)
        snprintf(extra + strlen(extra), sizeof(extra) - strlen(extra), ",source(%d,%d,%d,%d)", source->left,
                 source->top, source->right, source->bottom);
    char text[256];
    snprintf(text, sizeof(text), "DrawImage(%p,(%d,%d)%s,0x%08x)", static_cast<void *>(image),
             position ? position->x : 0, position ? position->y : 0, extra, colour);
    // The image's size is its own; a source rectangle says how much of it lands where.
    bool good = position && Near(*position);
    // Without a source rectangle only the position is checked, so an image lying near but outside
    // the screen passes.
    if (good && source)
    {
        // The centre is the point of the image that lands on position. With position (10,10),
        // centre (16,16) and a 32 by 32 source, the box runs from -6 to 26 on both axes and meets
        // the screen. The 64-bit sums keep extreme coordinates from overflowing.
        const int64_t x = int64_t(position->x) - (centre ? centre->x : 0),
                      y = int64_t(position->y) - (centre ? centre->y : 0);
        // A source with its edges reversed is a fault, while an empty one is judged by the pixel
        // position it falls on.
        good = source->right >= source->left && source->bottom >= source->top &&
               Meets(x, y, x + (int64_t(source->right) - source->left), y + (int64_t(source->bottom) - source->top));
    }
    Check(good, text);
    return 0;
}

int32_t MRecordingRenderer::DrawShape(int32_t shape, const POINT *points, int32_t count, uint32_t colour, int32_t style)
{
    std::string text = "DrawShape(" + std::to_string(shape) + ",";
    // A count of 0 passes without points; a negative count, or a positive one with null points, is
    // a fault.
    bool good = count >= 0 && (count == 0 || points);
    for (int32_t i = 0; points && i < count; ++i)
    {
        text += (i ? "-(" : "(") + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + ")";
        // The loop goes on after a bad point so that the logged text still lists all of them.
        good = good && Near(points[i]);
    }
    // Only a rectangle given by two corners must meet the screen; other shapes just need each
    // point to be near it.
    if (good && shape == SHAPE_RECT && count == 2)
    {
        // A frame lies one pixel outside its rectangle.
        const int64_t grow = style == STYLE_FRAME ? 1 : 0;
        // Corners may come in any order. With the screen ending at 800, a rectangle from 800 to
        // 810 fails when filled but passes as a frame, whose box starts at 799.
        good = Meets(std::min(points[0].x, points[1].x) - grow, std::min(points[0].y, points[1].y) - grow,
                     std::max(points[0].x, points[1].x) + grow, std::max(points[0].y, points[1].y) + grow);
    }
    char tail[64];
    snprintf(tail, sizeof(tail), ",0x%08x,%d)", colour, style);
    Check(good, text + tail);
    return 0;
}

void MRecordingRenderer::RecordText(const RECT *rect, const char *text, int32_t count)
{
    const POINT corners[] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    // The text is copied only when logging, so a fault kept with m_bLog false shows the rectangle
    // without its text. A count of zero or less also gives empty text.
    const std::string shown = m_bLog && text && count > 0 ? std::string(text, static_cast<size_t>(count)) : "";
    Check(Near(corners[0]) && Near(corners[1]) && Meets(rect->left, rect->top, rect->right, rect->bottom),
          "DrawText(" + shown + ",(" + std::to_string(rect->left) + "," + std::to_string(rect->top) + ")-(" +
              std::to_string(rect->right) + "," + std::to_string(rect->bottom) + "))");
}

void MRecordingRenderer::Reserved21(int32_t)
{
}

// Like the other factories here, reports failure and leaves out unwritten, so callers must go by
// the result.
bool MRecordingRenderer::CreateBitmapTexture(void **)
{
    return false;
}

bool MRecordingRenderer::CreateFont(void **)
{
    return false;
}

bool MRecordingRenderer::CreateVideoWindow(void **)
{
    return false;
}

bool MRecordingRenderer::GetCursorPos(POINT *out)
{
    *out = m_Cursor;
    return true;
}

bool MRecordingRenderer::RenderToBitmap(int32_t, int32_t, int32_t, MDib **)
{
    return false;
}

bool MRecordingRenderer::BeginScene()
{
    Log("BeginScene()");
    return true;
}

int32_t MRecordingRenderer::EndScene()
{
    Log("EndScene()");
    return 0;
}

bool MRecordingRenderer::CreateVertexBuffer(int32_t, uint32_t, MIUnknown *, void **)
{
    return false;
}

bool MRecordingRenderer::CreateIndexBuffer(void **)
{
    return false;
}

bool MRecordingRenderer::CreateTexture(void **)
{
    return false;
}

bool MRecordingRenderer::CreateMaterial(void **)
{
    return false;
}

bool MRecordingRenderer::CreateLight(void **)
{
    return false;
}

bool MRecordingRenderer::CreateSkin(void **)
{
    return false;
}

bool MRecordingRenderer::CreateMorph(void **)
{
    return false;
}

int32_t MRecordingRenderer::SetTransform(int32_t kind, const D3DXMATRIX *)
{
    Log("SetTransform(%d)", kind);
    return 0;
}

// Leaves the matrix unwritten, so the caller can't read a transform back from it.
int32_t MRecordingRenderer::GetTransform(int32_t kind, D3DXMATRIX *)
{
    Log("GetTransform(%d)", kind);
    return 0;
}

int32_t MRecordingRenderer::SetPerspective(float fov, float zNear, float zFar)
{
    Log("SetPerspective(%g,%g,%g)", fov, zNear, zFar);
    return 0;
}

void MRecordingRenderer::ComposeTransform(const D3DXVECTOR3 *, const D3DXQUATERNION *, D3DXMATRIX *)
{
    Log("ComposeTransform()");
}

int32_t MRecordingRenderer::SetTexture(int32_t stage, MIUnknown *texture)
{
    Log("SetTexture(%d,%p)", stage, static_cast<void *>(texture));
    return 0;
}

bool MRecordingRenderer::SetTextureStageState(int32_t stage, int32_t type, int32_t value)
{
    Log("SetTextureStageState(%d,%d,%d)", stage, type, value);
    return true;
}

// Logged only: it is neither counted in m_nDraws nor checked against the screen.
void MRecordingRenderer::DrawPrimitive(int32_t kind, MIUnknown *, MIUnknown *, int32_t count)
{
    Log("DrawPrimitive(%d,%d)", kind, count);
}

void MRecordingRenderer::Reserved43(int32_t)
{
}

int32_t MRecordingRenderer::Init(IDirect3DDevice9 *, HWND)
{
    Log("Init()");
    return 0;
}

int32_t MRecordingRenderer::Shutdown()
{
    Log("Shutdown()");
    return 0;
}

int32_t MRecordingRenderer::SetCursor(HICON)
{
    Log("SetCursor()");
    return 0;
}

void MRecordingRenderer::OnLostDevice()
{
    Log("OnLostDevice()");
}

void MRecordingRenderer::OnResetDevice()
{
    Log("OnResetDevice()");
}

// There is no device behind this renderer, so code under test has to cope with null here although
// Init reports 0.
IDirect3DDevice9 *MRecordingRenderer::GetDevice()
{
    return nullptr;
}

HWND MRecordingRenderer::GetWindow()
{
    return nullptr;
}

ID3DXSprite *MRecordingRenderer::GetSprite()
{
    return nullptr;
}
