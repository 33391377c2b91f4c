/*
 * Draws 2D and 3D content through one Direct3D 9 device and makes the kit objects used with it.
 * The device is either created by Create or handed in through Init, and m_bExternal tells the two
 * apart and decides whether SetScreenRect may reset it. Render opens a scene, lets the callback
 * draw through the other methods, and presents the result. The sprite and line helpers belong to
 * the device, so they are rebuilt when it is replaced and notified on both sides of a reset.
 */
#include "MRendererD3D.h"

#include "MBufferedStream.h"
#include "MDib.h"
#include "MFontDx.h"
#include "MIImageTexture.h"
#include "MImageTextureDx.h"
#include "MIndexBufferDx.h"
#include "MIVertexStage.h"
#include "MLightDx.h"
#include "MMaterialDx.h"
#include "MMorphDx.h"
#include "MSkinDx.h"
#include "MVertexBufferDx.h"
#include "MTextureDx.h"
#include "MMemoryReadStream.h"
#include "MRenderCallback.h"
#include "MVideoWindowDx.h"
#include "MWindowInfo.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Window/WinGdi.h"
#include "Platform/Window/WinUser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace
{
// Create's device: the SDK version the renderer was built against.
const UINT RENDERER_SDK_VERSION = 31;

// The kit's render-state kinds, in their order.
const D3DRENDERSTATETYPE KIT_RENDER_STATES[] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND,
                                                D3DRS_FILLMODE,         D3DRS_LIGHTING, D3DRS_ZENABLE,
                                                D3DRS_TEXTUREFACTOR};
// The one kind whose values are shifted: the kit counts from 0 while D3DFILL_POINT is 1, so the
// kit's 2 becomes D3DFILL_SOLID, which is 3.
const int32_t KIT_FILL_MODE = 3;

// Each of red, green and blue halfway to white (light) or to black (dark), alpha 0.
uint32_t LightColour(uint32_t colour)
{
    uint32_t out = 0;
    // Shifts 0, 8 and 16 visit blue, green and red and stop short of alpha. 0x804020 becomes
    // 0xBF9F8F: the red 128 gives (128 + 255) / 2 = 191, or 0xBF.
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((((colour >> shift) & 0xFF) + 255) / 2) & 0xFF) << shift;
    return out;
}

uint32_t DarkColour(uint32_t colour)
{
    uint32_t out = 0;
    // Halving rounds down, so 0x804020 becomes 0x402010 and a channel of 1 becomes 0.
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((colour >> shift) & 0xFF) / 2) & 0xFF) << shift;
    return out;
}
} // namespace

MRendererD3D::MRendererD3D() = default;

MRendererD3D::~MRendererD3D()
{
    // Destroy nulls each pointer it releases, so an explicit Destroy beforehand leaves nothing to
    // be released twice.
    Destroy();
}

int32_t MRendererD3D::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MRendererD3D::Release()
{
    return MUnknown::Release();
}

bool MRendererD3D::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    // All four ids are answered with the same MRenderer pointer, so a caller must use the result
    // as that type whichever id it asked for.
    if (id && (*id == MIID_RENDERER || *id == MIID_RENDERER_2D || *id == MIID_RENDERER_3D || *id == MIID_RENDERER_EX))
        return Answer(static_cast<MRenderer *>(this), out);
    return false;
}

// Replaces both helpers, releasing the old pair first so a repeated call does not leak them. The
// line is tried even when the sprite fails, and whichever one succeeds is kept.
HRESULT MRendererD3D::CreateDeviceObjects()
{
    ReleaseDeviceObjects();
    const HRESULT sprite = D3DXCreateSprite(m_pDevice, &m_pSprite);
    const HRESULT line = D3DXCreateLine(m_pDevice, &m_pLine);
    // A renderer without its sprite cannot draw images: that is a failure too, not only the line's.
    return FAILED(sprite) ? sprite : line;
}

// The pointers are nulled as well as released because the drawing methods test them to decide
// whether they can draw.
HRESULT MRendererD3D::ReleaseDeviceObjects()
{
    if (m_pSprite)
    {
        m_pSprite->Release();
        m_pSprite = nullptr;
    }
    if (m_pLine)
    {
        m_pLine->Release();
        m_pLine = nullptr;
    }
    return 0;
}

void MRendererD3D::ReleaseDevice()
{
    if (m_pDevice)
    {
        m_pDevice->Release();
        m_pDevice = nullptr;
    }
}

// The callback is exchanged before the window is checked, so a call that fails on its window has
// still replaced it. Only mode 0 with a window handle is accepted.
bool MRendererD3D::Create(const MWindowInfo *window, MRenderCallback *callback)
{
    if (m_pCallback)
        m_pCallback->Release();
    m_pCallback = callback;
    if (m_pCallback)
        m_pCallback->AddRef();
    if (!window || window->mode != 0 || !window->hWnd)
        return false;

    m_hWnd = window->hWnd;
    // Helpers go before the device and the device before the Direct3D object, the reverse of the
    // order they are made in, so a second Create starts from nothing.
    ReleaseDeviceObjects();
    ReleaseDevice();
    if (m_pD3D)
        m_pD3D->Release();
    m_pD3D = Direct3DCreate9(RENDERER_SDK_VERSION);
    if (!m_pD3D)
        return false;

    // Kept in a member because SetScreenRect changes the size in it and passes the same block to
    // Reset. The zero back buffer size left here makes a windowed device take the size of the
    // window's client area.
    m_pp = {};
    m_pp.BackBufferFormat = D3DFMT_UNKNOWN;
    m_pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_pp.Windowed = TRUE;
    m_pp.EnableAutoDepthStencil = TRUE;
    m_pp.AutoDepthStencilFormat = D3DFMT_D16;
    m_pp.hDeviceWindow = m_hWnd;
    // The reference rasterizer is tried only when the hardware device fails; both process vertices
    // in software.
    if (FAILED(m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                    &m_pp, &m_pDevice)) &&
        FAILED(m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, m_hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                    &m_pp, &m_pDevice)))
        return false;

    D3DCAPS9 caps;
    m_pDevice->GetDeviceCaps(&caps);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_rcScreen = {0, 0, window->width, window->height};
    // Marks the device as the renderer's own: SetScreenRect may then reset it, and Shutdown leaves
    // it alone.
    m_bExternal = 0;
    return SUCCEEDED(CreateDeviceObjects());
}

void MRendererD3D::Destroy()
{
    if (m_pCallback)
    {
        m_pCallback->Release();
        m_pCallback = nullptr;
    }
    ReleaseDeviceObjects();
    ReleaseDevice();
    if (m_pD3D)
    {
        m_pD3D->Release();
        m_pD3D = nullptr;
    }
}

// Draws and presents one frame and returns how long that took in milliseconds. Nothing is cleared
// here: the callback has to call Clear itself, since the discard swap effect chosen in Create
// leaves the back buffer undefined after a Present.
double MRendererD3D::Render()
{
    LARGE_INTEGER start, end, frequency;
    QueryPerformanceCounter(&start);
    // A lost device fails this test, so the frame is skipped, but its time is still measured and
    // stored.
    if (m_pDevice && SUCCEEDED(m_pDevice->TestCooperativeLevel()))
    {
        if (SUCCEEDED(m_pDevice->BeginScene()))
        {
            if (m_pCallback)
                m_pCallback->Draw();
            m_pDevice->EndScene();
        }
        m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
    }
    QueryPerformanceCounter(&end);
    QueryPerformanceFrequency(&frequency);
    // 50000 ticks at a frequency of 10000000 give 5.0 ms. The caller gets the fraction, while
    // m_nFrameMs drops it, so 16.7 is kept as 16.
    const double milliseconds =
        frequency.QuadPart ? double(end.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart) : 0.0;
    m_nFrameMs = static_cast<int32_t>(milliseconds);
    return milliseconds;
}

void MRendererD3D::Clear()
{
    // Depth goes back to 1.0, the far end of its range, so that the next geometry passes the depth
    // test against an empty buffer.
    if (m_pDevice)
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, m_clrClear, 1.0f, 0);
}

bool MRendererD3D::SetRenderState(int32_t kind, int32_t value)
{
    // Unknown kinds are ignored and reported as success. The check also keeps the index inside the
    // table of seven states.
    if (kind < 0 || kind > 6)
        return true;
    if (!m_pDevice)
        return false;
    const DWORD device = kind == KIT_FILL_MODE ? DWORD(value + 1) : DWORD(value);
    return SUCCEEDED(m_pDevice->SetRenderState(KIT_RENDER_STATES[kind], device));
}

// Kinds outside 1 to 6 report success without writing to out, so a caller should put a default
// there first.
bool MRendererD3D::GetRenderState(int32_t kind, int32_t *out)
{
    // The alpha-blend switch is only ever set.
    if (kind < 1 || kind > 6)
        return true;
    DWORD value = 0;
    if (!m_pDevice || !out || FAILED(m_pDevice->GetRenderState(KIT_RENDER_STATES[kind], &value)))
        return false;
    *out = kind == KIT_FILL_MODE ? int32_t(value) - 1 : int32_t(value);
    return true;
}

int32_t MRendererD3D::GetFrameTime()
{
    return m_nFrameMs;
}

// Sprite batches do not nest, and DrawImage opens one of its own, so DrawImage must not be called
// between BeginSprite and EndSprite.
bool MRendererD3D::BeginSprite()
{
    return m_pSprite && m_pSprite->Begin(D3DXSPRITE_ALPHABLEND) == 0;
}

int32_t MRendererD3D::EndSprite()
{
    return m_pSprite ? m_pSprite->End() : D3DERR_INVALIDCALL;
}

int32_t MRendererD3D::Present()
{
    return m_pDevice ? m_pDevice->Present(nullptr, nullptr, nullptr, nullptr) : D3DERR_INVALIDCALL;
}

// The size is recorded even when no reset follows, because SetPerspective takes its aspect from
// it. The device is reset only when Create made it; an external one is left for its owner to
// reset.
void MRendererD3D::SetScreenRect(const RECT *rect)
{
    if (!rect)
        return;
    m_fWidth = static_cast<float>(rect->right - rect->left);
    m_fHeight = static_cast<float>(rect->bottom - rect->top);
    m_rcScreen = *rect;
    if (!m_pDevice || m_bExternal)
        return;
    // Direct3D refuses a Reset while default-pool resources are still alive, so the helpers and
    // the callback must let go of theirs before it and can take them up again only after it.
    OnLostDevice();
    // A back buffer cannot be turned inside out: an upside-down rectangle takes the window's size.
    const LONG width = rect->right - rect->left, height = rect->bottom - rect->top;
    m_pp.BackBufferWidth = width > 0 ? static_cast<UINT>(width) : 0;
    m_pp.BackBufferHeight = height > 0 ? static_cast<UINT>(height) : 0;
    m_pDevice->Reset(&m_pp);
    OnResetDevice();
}

int32_t MRendererD3D::SetClearColor(int32_t r, int32_t g, int32_t b)
{
    // Each channel is cut to eight bits, so 256 wraps to 0. The inputs 255, 128, 0 give
    // 0x00FF8000, with alpha 0.
    m_clrClear = ((uint32_t(r) & 0xFF) << 16) | ((uint32_t(g) & 0xFF) << 8) | (uint32_t(b) & 0xFF);
    return static_cast<int32_t>(m_clrClear);
}

int32_t MRendererD3D::ShowCursor(bool show)
{
    return m_pDevice ? m_pDevice->ShowCursor(show ? TRUE : FALSE) : FALSE;
}

RECT *MRendererD3D::GetScreenRect(RECT *out)
{
    if (out)
        *out = m_rcScreen;
    return out;
}

// Kind 1 sets the view with no world matrix, kind 2 the sprite's own transform. Other kinds return
// the kind minus 2 and change nothing: 0 gives -2 and 5 gives 3, so a non-negative result alone
// does not show that the matrix was set.
int32_t MRendererD3D::SetSpriteTransform(int32_t kind, const D3DXMATRIX *matrix)
{
    if (kind != 1 && kind != 2)
        return kind - 2;
    if (!m_pSprite)
        return D3DERR_INVALIDCALL;
    return kind == 1 ? m_pSprite->SetWorldViewRH(nullptr, matrix) : m_pSprite->SetTransform(matrix);
}

// Only the sprite's own transform can be read back; kind 1 returns -1 and leaves out unwritten.
int32_t MRendererD3D::GetSpriteTransform(int32_t kind, D3DXMATRIX *out)
{
    if (kind != 2)
        return kind - 2;
    return m_pSprite ? m_pSprite->GetTransform(out) : D3DERR_INVALIDCALL;
}

// Draws one image at a position in the sprite's space. Without a centre the position marks the
// top-left corner, and without a source rectangle the whole image is used. The query adds a
// reference to the texture, which is given back at the end whether or not the batch could be
// opened.
int32_t MRendererD3D::DrawImage(MIUnknown *image, const POINT *position, const POINT *centre, const RECT *source,
                                uint32_t colour)
{
    MIImageTexture *texture = nullptr;
    if (!image || !position || !image->QueryInterface(&MIID_IMAGE_TEXTURE, reinterpret_cast<void **>(&texture)))
        return D3DERR_INVALIDCALL;
    const D3DXVECTOR3 middle = {centre ? float(centre->x) : 0.0f, centre ? float(centre->y) : 0.0f, 0.0f};
    const RECT whole = {0, 0, texture->GetWidth(), texture->GetHeight()};
    const D3DXVECTOR3 place = {float(position->x), float(position->y), 0.0f};
    HRESULT hr = m_pSprite ? m_pSprite->Begin(D3DXSPRITE_ALPHABLEND) : D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr))
    {
        // Every image is a sprite batch of its own.
        m_pSprite->Draw(texture->GetTexture(), source ? source : &whole, centre ? &middle : nullptr, &place, colour);
        hr = m_pSprite->End();
    }
    texture->Release();
    return hr;
}

// A rectangle needs exactly two corner points and a polyline at least two. Too few points return
// 0, the same value as a successful draw. An unknown shape or style returns its code minus 2.
int32_t MRendererD3D::DrawShape(int32_t shape, const POINT *points, int32_t count, uint32_t colour, int32_t style)
{
    if (shape == SHAPE_RECT)
    {
        if (count != 2 || !points)
            return 0;
        const RECT rect = {points[0].x, points[0].y, points[1].x, points[1].y};
        if (style == STYLE_FRAME)
            return DrawFrame(rect, 1, 0, colour);
        if (style == STYLE_FILL)
            return FillRect(rect, colour);
        return style - 2;
    }
    if (shape != SHAPE_POLYLINE)
        return shape - 2;
    if (!m_pLine || count < 2 || !points)
        return 0;
    // The line helper takes float points, so the integer ones are converted into a temporary
    // array. The polyline stays open unless the caller repeats the first point at the end.
    std::vector<D3DXVECTOR2> line(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        line[size_t(i)] = {float(points[i].x), float(points[i].y)};
    m_pLine->Begin();
    m_pLine->Draw(line.data(), DWORD(count), colour);
    return m_pLine->End();
}

int32_t MRendererD3D::FillRect(const RECT &rect, uint32_t colour)
{
    // A clear of the target: the pixels are replaced, alpha included, whatever the blending.
    if (!m_pDevice || std::abs(int64_t(rect.right) - rect.left) < 1 || std::abs(int64_t(rect.bottom) - rect.top) < 1)
        return 0;
    // Both structures hold two corners in the same order, so the edges carry over unchanged. The
    // differences above are taken in 64 bits so that extreme coordinates cannot overflow.
    const D3DRECT clear = {rect.left, rect.top, rect.right, rect.bottom};
    return m_pDevice->Clear(1, &clear, D3DCLEAR_TARGET, colour, 1.0f, 0);
}

// Draws four filled edges. Bit 1 of flags lights the top and left and darkens the bottom and
// right, which looks raised; bit 2 does the reverse. Bit 1 wins when both are set, and with
// neither all edges share one colour.
int32_t MRendererD3D::DrawFrame(RECT rect, int32_t thickness, uint32_t flags, uint32_t colour)
{
    // The corners are sorted first so that growing the rectangle moves every edge outward.
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    if (!m_pDevice || int64_t(rect.right) - rect.left < 1 || int64_t(rect.bottom) - rect.top < 1 || thickness == 0)
        return 0;
    // A positive thickness lies outside the rectangle, a negative one inside; the edges are kept
    // within 32 bits (far off any target), so a rectangle from a page cannot overflow them.
    const int64_t t = std::min<int64_t>(std::abs(int64_t(thickness)), 1 << 20);
    // With edges limited to 2^30 and the thickness to 2^20, their sums stay well below 2^31.
    auto edge = [](int64_t value) { return static_cast<LONG>(std::clamp<int64_t>(value, -(1 << 30), 1 << 30)); };
    rect = {edge(rect.left), edge(rect.top), edge(rect.right), edge(rect.bottom)};
    // With thickness 1, a rectangle from 10 to 20 grows to 9 to 21, so the top edge covers row 9
    // and the bottom edge row 20. With thickness -2 it stays 10 to 20 and the top edge covers rows
    // 10 and 11.
    if (thickness > 0)
        rect = {LONG(rect.left - t), LONG(rect.top - t), LONG(rect.right + t), LONG(rect.bottom + t)};
    uint32_t topLeft = colour, bottomRight = colour;
    if (flags & 1)
        topLeft = LightColour(colour), bottomRight = DarkColour(colour);
    else if (flags & 2)
        topLeft = DarkColour(colour), bottomRight = LightColour(colour);
    // The order matters: the first two are the top and left, the last two the bottom and right,
    // and the two-colour path clears them as pairs. The second pair is drawn later, so it owns the
    // corners where the pairs overlap.
    const D3DRECT edges[] = {{rect.left, rect.top, rect.right, LONG(rect.top + t)},
                             {rect.left, rect.top, LONG(rect.left + t), rect.bottom},
                             {rect.left, LONG(rect.bottom - t), rect.right, rect.bottom},
                             {LONG(rect.right - t), rect.top, rect.right, rect.bottom}};
    // One clear for the edges of a colour: the UI draws hundreds of frames each frame, and every
    // clear of rectangles is a drawing of its own on the device.
    if (topLeft == bottomRight)
        return m_pDevice->Clear(4, edges, D3DCLEAR_TARGET, topLeft, 1.0f, 0);
    const HRESULT hr = m_pDevice->Clear(2, edges, D3DCLEAR_TARGET, topLeft, 1.0f, 0);
    return FAILED(hr) ? hr : m_pDevice->Clear(2, edges + 2, D3DCLEAR_TARGET, bottomRight, 1.0f, 0);
}

void MRendererD3D::Reserved21(int32_t)
{
}

// Hands the caller a new texture object. The cast to the interface comes before the pointer turns
// into void, because a class with several bases may keep that interface at a different address
// from the object itself.
bool MRendererD3D::CreateBitmapTexture(void **out)
{
    if (!out)
        return false;
    MImageTextureDx *texture = new (std::nothrow) MImageTextureDx;
    *out = texture ? static_cast<MIImageTexture *>(texture) : nullptr;
    return texture != nullptr;
}

bool MRendererD3D::CreateFont(void **out)
{
    if (!out)
        return false;
    MFontDx *font = new (std::nothrow) MFontDx;
    *out = font ? static_cast<MIFont *>(font) : nullptr;
    return font != nullptr;
}

bool MRendererD3D::CreateVideoWindow(void **out)
{
    if (!out)
        return false;
    MVideoWindowDx *window = new (std::nothrow) MVideoWindowDx;
    *out = window ? static_cast<MIVideoWindow *>(window) : nullptr;
    return window != nullptr;
}

// The result is relative to the client area of the renderer's window, so it is negative when the
// cursor is left of it or above it.
bool MRendererD3D::GetCursorPos(POINT *out)
{
    if (!out)
        return false;
    ::GetCursorPos(out);
    ::ScreenToClient(m_hWnd, out);
    return true;
}

namespace
{
// The bitmap format codes and their Direct3D formats.
D3DFORMAT DibFormat(int32_t code)
{
    // Code 2 and any other code not listed end up as D3DFMT_UNKNOWN.
    switch (code)
    {
    case 1:
        return D3DFMT_P8;
    case 3:
        return D3DFMT_X1R5G5B5;
    case 4:
        return D3DFMT_R5G6B5;
    case 5:
        return D3DFMT_R8G8B8;
    case 6:
        return D3DFMT_A8R8G8B8;
    default:
        return D3DFMT_UNKNOWN;
    }
}
} // namespace

// Has the callback draw once more into an off-screen texture and returns the picture as a new
// bitmap that the caller owns. It opens a scene of its own, so it must not be called while another
// is open on the device. On failure out is not written.
bool MRendererD3D::RenderToBitmap(int32_t width, int32_t height, int32_t format, MDib **out)
{
    IDirect3DTexture9 *texture = nullptr;
    if (!m_pDevice || !out || width <= 0 || height <= 0 ||
        FAILED(m_pDevice->CreateTexture(UINT(width), UINT(height), 1, D3DUSAGE_RENDERTARGET, DibFormat(format),
                                        D3DPOOL_DEFAULT, &texture, nullptr)))
        return false;
    IDirect3DSurface9 *surface = nullptr;
    D3DSURFACE_DESC desc = {};
    // The description supplies the size and format for the helper below, so that it matches the
    // surface it draws to.
    if (FAILED(texture->GetSurfaceLevel(0, &surface)) || FAILED(surface->GetDesc(&desc)))
    {
        if (surface)
            surface->Release();
        texture->Release();
        return false;
    }
    ID3DXRenderToSurface *target = nullptr;
    if (SUCCEEDED(
            D3DXCreateRenderToSurface(m_pDevice, desc.Width, desc.Height, desc.Format, TRUE, D3DFMT_D16, &target)))
    {
        if (SUCCEEDED(target->BeginScene(surface, nullptr)))
        {
            if (m_pCallback)
                m_pCallback->Draw();
            target->EndScene(D3DX_FILTER_NONE);
        }
        target->Release();
    }
    ID3DXBuffer *buffer = nullptr;
    const bool saved = SUCCEEDED(D3DXSaveSurfaceToFileInMemory(&buffer, D3DXIFF_BMP, surface, nullptr, nullptr));
    // D3DX writes a complete BMP file into memory, and the bitmap loads it through a buffered
    // stream. The buffer is released only after the load, since the stream reads from its memory.
    if (saved)
    {
        MDib *dib = new MDib;
        MMemoryReadStream source(buffer->GetBufferPointer(), int32_t(buffer->GetBufferSize()));
        MBufferedStream stream(&source, 4096);
        dib->LoadBMP(&stream);
        *out = dib;
        buffer->Release();
    }
    surface->Release();
    texture->Release();
    return saved;
}

bool MRendererD3D::BeginScene()
{
    return m_pDevice && SUCCEEDED(m_pDevice->BeginScene());
}

int32_t MRendererD3D::EndScene()
{
    return m_pDevice ? m_pDevice->EndScene() : D3DERR_INVALIDCALL;
}

namespace
{
// A new kit object handed out through its interface, with the creator's reference.
template <class Object, class Interface> bool HandOut(Object *object, void **out)
{
    // Without an out pointer nobody could ever release the object, so it is released here and the
    // call fails.
    if (!out)
    {
        if (object)
            object->Release();
        return false;
    }
    *out = object ? static_cast<Interface *>(object) : nullptr;
    return object != nullptr;
}
} // namespace

// Makes the buffer a caller fills and, when a chain of vertex stages is given, provides the stages
// with buffers too. The chain is cast without a query, so it must really be an MIVertexStage. For
// three stages that reuse nothing, the first two share one memory array, the last gets a device
// buffer, and the caller receives a separate memory array.
bool MRendererD3D::CreateVertexBuffer(int32_t vertices, uint32_t format, MIUnknown *chain, void **out)
{
    if (!out)
        return false;
    // Without a device the vertices can only live in memory.
    auto deviceBuffer = [&]() -> MVertexArrayDx * {
        // A failed allocation of the device buffer falls back to a memory array as well.
        MVertexArrayDx *made = m_pDevice ? new (std::nothrow) MVertexBufferDx(m_pDevice, vertices, format) : nullptr;
        return made ? made : new (std::nothrow) MVertexArrayDx(vertices, format);
    };
    if (!chain)
        return HandOut<MVertexArrayDx, MIVertexBuffer>(deviceBuffer(), out);

    MIVertexStage *head = static_cast<MIVertexStage *>(chain);
    MVertexArrayDx *shared = nullptr; // one memory array for every stage in the middle
    void *result = nullptr;
    for (MIVertexStage *stage = head; stage; stage = stage->GetNext())
    {
        MIVertexStage *next = stage->GetNext();
        void *reused = nullptr;
        if (next)
        {
            // Only the last stage is asked to offer a buffer, which then goes to the stage before
            // it. The reference that came with the offer is dropped after the handover, so the
            // stage has to hold its own.
            if (!next->GetNext() && next->TryReuse(vertices, format, &reused) && reused)
            {
                stage->SetBuffer(static_cast<MIUnknown *>(reused));
                static_cast<MIUnknown *>(reused)->Release();
                continue;
            }
            if (!shared)
                shared = new (std::nothrow) MVertexArrayDx(vertices, format);
            if (shared)
                stage->SetBuffer(static_cast<MIVertexBuffer *>(shared));
            continue;
        }
        // A lone stage may supply the caller's buffer directly. Its reference passes to the caller
        // through result, and no device buffer is made for it.
        if (stage == head && stage->TryReuse(vertices, format, &reused) && reused)
        {
            result = reused;
            continue;
        }
        if (MVertexArrayDx *made = deviceBuffer())
        {
            stage->SetBuffer(static_cast<MIVertexBuffer *>(made));
            made->Release();
        }
    }
    // Drops the creator's reference; from here on the array lives through the stages it was given
    // to.
    if (shared)
        shared->Release();
    if (result)
    {
        *out = result;
        return true;
    }
    return HandOut<MVertexArrayDx, MIVertexBuffer>(new (std::nothrow) MVertexArrayDx(vertices, format), out);
}

bool MRendererD3D::CreateIndexBuffer(void **out)
{
    return HandOut<MIndexBufferDx, MIIndexBuffer>(new (std::nothrow) MIndexBufferDx, out);
}

bool MRendererD3D::CreateTexture(void **out)
{
    if (!out)
        return false;
    MTextureDx *texture = new (std::nothrow) MTextureDx;
    *out = texture ? static_cast<MITextureDx *>(texture) : nullptr;
    return texture != nullptr;
}

bool MRendererD3D::CreateMaterial(void **out)
{
    return HandOut<MMaterialDx, MIMaterial>(new (std::nothrow) MMaterialDx, out);
}

bool MRendererD3D::CreateLight(void **out)
{
    return HandOut<MLightDx, MILight>(new (std::nothrow) MLightDx, out);
}

bool MRendererD3D::CreateSkin(void **out)
{
    return HandOut<MSkinDx, MISkin>(new (std::nothrow) MSkinDx, out);
}

bool MRendererD3D::CreateMorph(void **out)
{
    return HandOut<MMorphDx, MIMorph>(new (std::nothrow) MMorphDx, out);
}

namespace
{
// The kit's transform kinds 0 to 2.
const D3DTRANSFORMSTATETYPE KIT_TRANSFORMS[] = {D3DTS_PROJECTION, D3DTS_VIEW, D3DTS_WORLD};
} // namespace

// Kinds outside 0 to 2 return the kind minus 2 and set nothing, so 3 gives 1, which is not a
// failure code.
int32_t MRendererD3D::SetTransform(int32_t kind, const D3DXMATRIX *matrix)
{
    if (kind < 0 || kind > 2)
        return kind - 2;
    return m_pDevice ? m_pDevice->SetTransform(KIT_TRANSFORMS[kind], matrix) : D3DERR_INVALIDCALL;
}

int32_t MRendererD3D::GetTransform(int32_t kind, D3DXMATRIX *out)
{
    if (kind < 0 || kind > 2)
        return kind - 2;
    return m_pDevice ? m_pDevice->GetTransform(KIT_TRANSFORMS[kind], out) : D3DERR_INVALIDCALL;
}

int32_t MRendererD3D::SetPerspective(float fov, float zNear, float zFar)
{
    if (!m_pDevice)
        return D3DERR_INVALIDCALL;
    // The field of view is scaled as the callers expect it (times 180 over pi). A screen without a
    // height yet takes a square aspect rather than an infinite one.
    const float fieldOfView = fov * 180.0f / float(M_PI);
    const float aspect = m_fHeight != 0.0f ? m_fWidth / m_fHeight : 1.0f;
    D3DXMATRIX projection;
    // A near plane at zero or behind the viewer would break the depth mapping, so it is replaced
    // by 1.
    D3DXMatrixPerspectiveFovRH(&projection, fieldOfView, aspect, zNear > 0.0f ? zNear : 1.0f, zFar);
    return m_pDevice->SetTransform(D3DTS_PROJECTION, &projection);
}

// Builds a matrix that rotates first and then moves, which is the order for an object placed in
// the world.
void MRendererD3D::ComposeTransform(const D3DXVECTOR3 *position, const D3DXQUATERNION *rotation, D3DXMATRIX *out)
{
    if (!position || !rotation || !out)
        return;
    // This call fills the whole matrix with a zero translation row, so the additions below amount
    // to setting the position.
    D3DXMatrixRotationQuaternion(out, rotation);
    out->m[3][0] += position->x;
    out->m[3][1] += position->y;
    out->m[3][2] += position->z;
}

int32_t MRendererD3D::SetTexture(int32_t stage, MIUnknown *texture)
{
    // A texture object of this library applies itself to the stage.
    if (texture)
    {
        // The kit's own textures are recognised by their C++ type. Any other object is refused and
        // the stage keeps what it had.
        MStageTexture *own = dynamic_cast<MStageTexture *>(texture);
        return own ? own->Apply(stage) : D3DERR_INVALIDCALL;
    }
    return m_pDevice ? m_pDevice->SetTexture(DWORD(stage), nullptr) : D3DERR_INVALIDCALL;
}

bool MRendererD3D::SetTextureStageState(int32_t stage, int32_t type, int32_t value)
{
    return m_pDevice &&
           SUCCEEDED(m_pDevice->SetTextureStageState(DWORD(stage), D3DTEXTURESTAGESTATETYPE(type), DWORD(value)));
}

namespace
{
// The kit's primitive kinds 0 to 5; kind 1 has no Direct3D type, and the device refuses the draw.
D3DPRIMITIVETYPE PrimitiveType(int32_t kind)
{
    switch (kind)
    {
    case 0:
        return D3DPT_POINTLIST;
    case 2:
        return D3DPT_LINESTRIP;
    case 3:
        return D3DPT_TRIANGLELIST;
    case 4:
        return D3DPT_TRIANGLESTRIP;
    case 5:
        return D3DPT_TRIANGLEFAN;
    default:
        return D3DPRIMITIVETYPE(0);
    }
}
} // namespace

// Draws count primitives, not count vertices: two separate triangles are a count of 2. Vertices
// come from the given buffer, and indices are optional.
void MRendererD3D::DrawPrimitive(int32_t kind, MIUnknown *vertices, MIUnknown *indices, int32_t count)
{
    void *found = nullptr;
    if (!m_pDevice || !vertices || !vertices->QueryInterface(&MIID_VERTEX_BUFFER, &found))
        return;
    MIVertexBuffer *source = static_cast<MIVertexBuffer *>(found);
    source->Apply();
    const bool points = kind == 0;
    // Points are drawn as textured sprites scaled by distance. These three states are switched off
    // again afterwards rather than restored, so a caller that had any of them on must set it
    // again.
    if (points)
    {
        m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        m_pDevice->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        m_pDevice->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    }
    const D3DPRIMITIVETYPE type = PrimitiveType(kind);
    MIndexBufferDx *own = nullptr;
    if (indices && indices->QueryInterface(&MIID_INDEX_BUFFER, &found))
    {
        MIIndexBuffer *itf = static_cast<MIIndexBuffer *>(found);
        // Drawing needs the device buffer, which is reached through the concrete class. An index
        // buffer of another class is released at once and nothing is drawn.
        own = dynamic_cast<MIndexBufferDx *>(itf);
        if (!own)
            itf->Release();
    }
    // Indices that were given but cannot be used draw nothing: falling back to an unindexed draw
    // would join the vertices in the wrong order.
    if (own)
    {
        m_pDevice->SetIndices(own->GetDeviceBuffer());
        m_pDevice->DrawIndexedPrimitive(type, 0, 0, UINT(source->GetCount()), 0, UINT(count));
        own->Release();
    }
    else if (!indices)
        m_pDevice->DrawPrimitive(type, 0, UINT(count));
    if (points)
    {
        m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        m_pDevice->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
        m_pDevice->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE);
    }
    source->Release();
}

void MRendererD3D::Reserved43(int32_t)
{
}

// Takes over a device made elsewhere and holds a reference to it. The flag set here keeps
// SetScreenRect from resetting it, so its owner has to call OnLostDevice and OnResetDevice around
// a reset.
int32_t MRendererD3D::Init(IDirect3DDevice9 *device, HWND window)
{
    // The new reference first: the device may be the one held already.
    if (device)
        device->AddRef();
    ReleaseDevice();
    m_pDevice = device;
    m_hWnd = window;
    m_bExternal = 1;
    return CreateDeviceObjects();
}

int32_t MRendererD3D::Shutdown()
{
    // A device made by Create is not touched and the result is 1; Destroy is what lets go of that
    // one.
    if (!m_bExternal)
        return 1;
    ReleaseDevice();
    ReleaseDeviceObjects();
    return 0;
}

namespace
{
// The mark in the cursor's top-left 12 by 5 pixels, each row read from its highest bit down.
const uint16_t CURSOR_MARK[5] = {0xCCC0, 0xA2A0, 0xA4A0, 0xA2A0, 0xCCC0};

// A bitmap's pixels as 32-bit rows from the top.
bool ReadRows(HDC dc, HBITMAP bitmap, int width, int height, std::vector<uint32_t> &rows)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top down, so index 0 is the top-left pixel. A
    // positive one would return them bottom first.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    rows.assign(size_t(width) * size_t(height), 0);
    // GetDIBits returns the number of rows it copied, so anything short of the full height counts
    // as failure.
    return GetDIBits(dc, bitmap, 0, UINT(height), rows.data(), &info, DIB_RGB_COLORS) == height;
}
} // namespace

// Turns an icon into a 32-bit surface and makes it the device's cursor. GetIconInfo hands over
// copies of the icon's bitmaps, which must be deleted here on every path once it has succeeded.
// Any success code is returned as 0.
int32_t MRendererD3D::SetCursor(HICON icon)
{
    ICONINFO info = {};
    if (!m_pDevice || !GetIconInfo(icon, &info))
        return E_FAIL;
    HRESULT hr = E_FAIL;
    IDirect3DSurface9 *surface = nullptr;
    HDC dc = nullptr;
    BITMAP mask = {};
    if (GetObjectA(info.hbmMask, sizeof(mask), &mask) && mask.bmWidth > 0 && mask.bmHeight > 0 &&
        (dc = CreateCompatibleDC(nullptr)) != nullptr)
    {
        // A monochrome icon's mask holds the AND half over the XOR half.
        const int width = mask.bmWidth;
        // A 32 by 64 monochrome mask describes a 32 by 32 cursor: its colours start at row 32,
        // index 1024, which is the offset added in the loop.
        const int height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
        std::vector<uint32_t> maskRows, colourRows;
        const bool read = height > 0 && ReadRows(dc, info.hbmMask, width, mask.bmHeight, maskRows) &&
                          (!info.hbmColor || ReadRows(dc, info.hbmColor, width, height, colourRows));
        if (read)
            hr = m_pDevice->CreateOffscreenPlainSurface(UINT(width), UINT(height), D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH,
                                                        &surface, nullptr);
        D3DLOCKED_RECT locked = {};
        if (read && SUCCEEDED(hr) && SUCCEEDED(hr = surface->LockRect(&locked, nullptr, 0)))
        {
            for (int y = 0; y < height; ++y)
            {
                // Rows are stepped by the pitch in bytes, because the surface may pad them beyond
                // four bytes per pixel.
                auto *row = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(locked.pBits) + y * locked.Pitch);
                for (int x = 0; x < width; ++x)
                {
                    const size_t at = size_t(y) * size_t(width) + size_t(x);
                    const uint32_t colour = info.hbmColor ? colourRows[at] : maskRows[at + size_t(height) * width];
                    // A set mask pixel becomes fully transparent. Otherwise the colour is kept and
                    // alpha forced to opaque, so 0x00FF0000 becomes 0xFFFF0000.
                    row[x] = (maskRows[at] & 0x00FFFFFF) ? 0 : (colour & 0x00FFFFFF) | 0xFF000000;
                    // Column 0 tests bit 0x8000 and column 11 bit 0x0010. The OR makes a marked
                    // pixel opaque and at least mid-grey, even where the icon is transparent.
                    if (y < 5 && x < 12 && (CURSOR_MARK[y] & (0x8000 >> x)))
                        row[x] |= 0xFF808080;
                }
            }
            surface->UnlockRect();
            hr = m_pDevice->SetCursorProperties(info.xHotspot, info.yHotspot, surface);
        }
    }
    if (surface)
        surface->Release();
    if (dc)
        DeleteDC(dc);
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return SUCCEEDED(hr) ? 0 : hr;
}

// Must run before the device is reset, so that the sprite, the line and the callback free what a
// reset does not allow to exist.
void MRendererD3D::OnLostDevice()
{
    if (m_pSprite)
        m_pSprite->OnLostDevice();
    if (m_pLine)
        m_pLine->OnLostDevice();
    if (m_pCallback)
        m_pCallback->OnDeviceLost();
}

// The counterpart of OnLostDevice, to be called once the reset is done. The helpers are ready
// again before the callback is told, so it can already use them.
void MRendererD3D::OnResetDevice()
{
    if (m_pSprite)
        m_pSprite->OnResetDevice();
    if (m_pLine)
        m_pLine->OnResetDevice();
    if (m_pCallback)
        m_pCallback->OnDeviceReset();
}

// Returns the pointer without adding a reference, so it is good only while the renderer keeps this
// device.
IDirect3DDevice9 *MRendererD3D::GetDevice()
{
    return m_pDevice;
}

HWND MRendererD3D::GetWindow()
{
    return m_hWnd;
}

// Also borrowed: CreateDeviceObjects replaces the sprite, so a caller should ask again after
// Create or Init rather than keep it.
ID3DXSprite *MRendererD3D::GetSprite()
{
    return m_pSprite;
}
