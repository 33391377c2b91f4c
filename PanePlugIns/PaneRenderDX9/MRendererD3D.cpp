#include "MRendererD3D.h"

#include "MRenderCallback.h"
#include "MWindowInfo.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Window/WinUser.h"

namespace
{
// Create's device: the SDK version the renderer was built against.
const UINT RENDERER_SDK_VERSION = 31;
} // namespace

MRendererD3D::MRendererD3D() = default;

MRendererD3D::~MRendererD3D()
{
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
    if (id && (*id == MIID_RENDERER || *id == MIID_RENDERER_2D || *id == MIID_RENDERER_3D || *id == MIID_RENDERER_EX))
        return Answer(static_cast<MRenderer *>(this), out);
    return false;
}

HRESULT MRendererD3D::CreateDeviceObjects()
{
    ReleaseDeviceObjects();
    const HRESULT sprite = D3DXCreateSprite(m_pDevice, &m_pSprite);
    const HRESULT line = D3DXCreateLine(m_pDevice, &m_pLine);
    // A renderer without its sprite cannot draw images: that is a failure too, not only the line's.
    return FAILED(sprite) ? sprite : line;
}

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
    ReleaseDeviceObjects();
    ReleaseDevice();
    if (m_pD3D)
        m_pD3D->Release();
    m_pD3D = Direct3DCreate9(RENDERER_SDK_VERSION);
    if (!m_pD3D)
        return false;

    m_pp = {};
    m_pp.BackBufferFormat = D3DFMT_UNKNOWN;
    m_pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_pp.Windowed = TRUE;
    m_pp.EnableAutoDepthStencil = TRUE;
    m_pp.AutoDepthStencilFormat = D3DFMT_D16;
    m_pp.hDeviceWindow = m_hWnd;
    if (FAILED(m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                    &m_pp, &m_pDevice)) &&
        FAILED(m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, m_hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                    &m_pp, &m_pDevice)))
        return false;

    D3DCAPS9 caps;
    m_pDevice->GetDeviceCaps(&caps);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_rcScreen = {0, 0, window->width, window->height};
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

double MRendererD3D::Render()
{
    LARGE_INTEGER start, end, frequency;
    QueryPerformanceCounter(&start);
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
    const double milliseconds =
        frequency.QuadPart ? double(end.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart) : 0.0;
    m_nFrameMs = static_cast<int32_t>(milliseconds);
    return milliseconds;
}

void MRendererD3D::Clear()
{
    if (m_pDevice)
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, m_clrClear, 1.0f, 0);
}

bool MRendererD3D::SetRenderState(int32_t, int32_t)
{
    return false;
}

bool MRendererD3D::GetRenderState(int32_t, int32_t *)
{
    return false;
}

int32_t MRendererD3D::GetFrameTime()
{
    return m_nFrameMs;
}

bool MRendererD3D::BeginSprite()
{
    return false;
}

int32_t MRendererD3D::EndSprite()
{
    return E_NOTIMPL;
}

int32_t MRendererD3D::Present()
{
    return m_pDevice ? m_pDevice->Present(nullptr, nullptr, nullptr, nullptr) : D3DERR_INVALIDCALL;
}

void MRendererD3D::SetScreenRect(const RECT *rect)
{
    if (!rect)
        return;
    m_fWidth = static_cast<float>(rect->right - rect->left);
    m_fHeight = static_cast<float>(rect->bottom - rect->top);
    m_rcScreen = *rect;
    if (!m_pDevice || m_bExternal)
        return;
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

int32_t MRendererD3D::SetSpriteTransform(int32_t, const D3DXMATRIX *)
{
    return E_NOTIMPL;
}

int32_t MRendererD3D::GetSpriteTransform(int32_t, D3DXMATRIX *)
{
    return E_NOTIMPL;
}

int32_t MRendererD3D::DrawImage(MIUnknown *, const POINT *, const POINT *, const RECT *, uint32_t)
{
    return E_NOTIMPL;
}

int32_t MRendererD3D::DrawShape(int32_t, const POINT *, int32_t, uint32_t, int32_t)
{
    return E_NOTIMPL;
}

void MRendererD3D::Reserved21(int32_t)
{
}

bool MRendererD3D::CreateBitmapTexture(void **)
{
    return false;
}

bool MRendererD3D::CreateFont(void **)
{
    return false;
}

bool MRendererD3D::CreateVideoWindow(void **)
{
    return false;
}

bool MRendererD3D::GetCursorPos(POINT *out)
{
    if (!out)
        return false;
    ::GetCursorPos(out);
    ::ScreenToClient(m_hWnd, out);
    return true;
}

bool MRendererD3D::RenderToBitmap(int32_t, int32_t, int32_t, MDib **)
{
    return false;
}

bool MRendererD3D::BeginScene()
{
    return m_pDevice && SUCCEEDED(m_pDevice->BeginScene());
}

int32_t MRendererD3D::EndScene()
{
    return m_pDevice ? m_pDevice->EndScene() : D3DERR_INVALIDCALL;
}

bool MRendererD3D::CreateVertexBuffer(int32_t, uint32_t, MIUnknown *, void **)
{
    return false;
}

bool MRendererD3D::CreateIndexBuffer(void **)
{
    return false;
}

bool MRendererD3D::CreateTexture(void **)
{
    return false;
}

bool MRendererD3D::CreateMaterial(void **)
{
    return false;
}

bool MRendererD3D::CreateLight(void **)
{
    return false;
}

bool MRendererD3D::CreateSkin(void **)
{
    return false;
}

bool MRendererD3D::CreateMorph(void **)
{
    return false;
}

int32_t MRendererD3D::SetTransform(int32_t, const D3DXMATRIX *)
{
    return E_NOTIMPL;
}

int32_t MRendererD3D::GetTransform(int32_t, D3DXMATRIX *)
{
    return E_NOTIMPL;
}

int32_t MRendererD3D::SetPerspective(float, float, float)
{
    return E_NOTIMPL;
}

void MRendererD3D::ComposeTransform(const D3DXVECTOR3 *, const D3DXQUATERNION *, D3DXMATRIX *)
{
}

int32_t MRendererD3D::SetTexture(int32_t, MIUnknown *)
{
    return E_NOTIMPL;
}

bool MRendererD3D::SetTextureStageState(int32_t, int32_t, int32_t)
{
    return false;
}

void MRendererD3D::DrawPrimitive(int32_t, MIUnknown *, MIUnknown *, int32_t)
{
}

void MRendererD3D::Reserved43(int32_t)
{
}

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
    if (!m_bExternal)
        return 1;
    ReleaseDevice();
    ReleaseDeviceObjects();
    return 0;
}

int32_t MRendererD3D::SetCursor(HICON)
{
    return E_NOTIMPL;
}

void MRendererD3D::OnLostDevice()
{
    if (m_pSprite)
        m_pSprite->OnLostDevice();
    if (m_pLine)
        m_pLine->OnLostDevice();
    if (m_pCallback)
        m_pCallback->OnDeviceLost();
}

void MRendererD3D::OnResetDevice()
{
    if (m_pSprite)
        m_pSprite->OnResetDevice();
    if (m_pLine)
        m_pLine->OnResetDevice();
    if (m_pCallback)
        m_pCallback->OnDeviceReset();
}

IDirect3DDevice9 *MRendererD3D::GetDevice()
{
    return m_pDevice;
}

HWND MRendererD3D::GetWindow()
{
    return m_hWnd;
}

ID3DXSprite *MRendererD3D::GetSprite()
{
    return m_pSprite;
}
