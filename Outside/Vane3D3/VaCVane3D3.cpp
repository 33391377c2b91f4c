#include "VaCVane3D3.h"

#include "BMPBufferToJPEG.h"
#include "KoLogger3.h"
#include "Platform/Base/WinGdiTypes.h"
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/DxErr.h"
#include "Platform/Window/WinUser.h"
#include "VaCAnimatedGIFFrames.h"
#include "VaImageFile.h"
#include "VaPicking.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
enum
{
    TWIN_CAMERA_MANAGER = 30,
    TWIN_MAP = 31,
    RDR_MAP_LOAD = 14,
    RDR_MAP_FORGET = 16,
    RDR_MAP_CANCEL = 17,
    MSG_MAP_LOADED = 78,
    TWIN_ITEM_DRAG = 40,
    RDR_VIEW_CHANGED = 71
};

// The view matrix of a camera: world to the eye's axes (rows U, V, N read as columns), left-handed.
void ViewMatrix(const VACAMERAVIEW &view, float m[4][4])
{
    const float *axes[3] = {view.vU, view.vV, view.vN};
    for (int column = 0; column < 3; ++column)
    {
        const float *a = axes[column];
        m[0][column] = a[0];
        m[1][column] = a[1];
        m[2][column] = a[2];
        m[3][column] = -(view.vEye[0] * a[0] + view.vEye[1] * a[1] + view.vEye[2] * a[2]);
    }
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
    m[3][3] = 1.0f;
}

// The left-handed perspective projection of a vertical field of view, depth 0 at near, 1 at far.
void ProjectionMatrix(float fovDegrees, float aspect, float nearPlane, float farPlane, float m[4][4])
{
    std::memset(m, 0, sizeof(float) * 16);
    const float yScale = 1.0f / std::tan(fovDegrees * 0.5f * 3.14159265f / 180.0f);
    m[0][0] = yScale / aspect;
    m[1][1] = yScale;
    m[2][2] = farPlane / (farPlane - nearPlane);
    m[2][3] = 1.0f;
    m[3][2] = -nearPlane * farPlane / (farPlane - nearPlane);
}

bool Finite(const float v[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

VaVector3 Vector(const float v[3])
{
    return VaVector3(v[0], v[1], v[2]);
}
} // namespace

VaCVane3D3::VaCVane3D3(crICore *core)
    : m_pD3D(nullptr), m_pDevice(nullptr), m_pSystemMgr(nullptr), m_bActive(1), m_nObjects(OBJECTS_NONE), m_nFrames(0),
      m_dwInfoColor(0xFFFFFFFF), m_nNextTwin(1), m_nFlag(0), m_nUpdates(0), m_nLastError(0), m_nRefCount(1),
      m_pCore(core), m_pGameCallbacks(nullptr), m_bHasCamera(0), m_WindowDesc(), m_bHasWindow(0)
{
    if (m_pCore)
        m_pCore->AddRef();
}

VaCVane3D3::~VaCVane3D3()
{
    Finish();
}

void *VaCVane3D3::QueryInterface(const char *name, int version)
{
    if (name && crCheckVersion(version, VAIVANE3D3_VERSION) &&
        (std::strcmp(name, VAIVANE3D3_NAME) == 0 || std::strcmp(name, "crIPlugIn") == 0))
    {
        AddRef();
        return static_cast<VaIVane3D3 *>(this);
    }
    return m_pCore ? m_pCore->QueryInterface(name, version) : nullptr;
}

int VaCVane3D3::AddRef()
{
    if (m_pCore)
        m_pCore->AddRef();
    return ++m_nRefCount;
}

int VaCVane3D3::Release()
{
    const int count = --m_nRefCount;
    if (m_pCore)
        m_pCore->Release();
    if (count >= 1)
        return count;
    delete this;
    return 0;
}

int VaCVane3D3::Initialize(ISystemManager *systemManager)
{
    m_pSystemMgr = systemManager;
    return 1;
}

int VaCVane3D3::Init(VaINITINFO *info)
{
    if (m_pDevice)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Vane3D3: Init while a device exists; Finish comes first\n");
        return 0;
    }
    if (!info || !IsWindow(info->hWnd))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Vane3D3: Init needs the game window\n");
        return 0;
    }
    m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!m_pD3D)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Vane3D3: Direct3D 9 is not available\n");
        return 0;
    }
    m_Display.SetUp(*info);
    m_WindowDesc = {info->hWnd, info->nWidth, info->nHeight, 0};
    m_bHasWindow = 1;
    const HRESULT hr =
        m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, info->hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                             m_Display.GetPresentParameters(), &m_pDevice);
    if (FAILED(hr))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Vane3D3: Cannot Create Device! (%s)\n", DXGetErrorString9A(hr));
        m_nLastError = 4;
        m_pD3D->Release();
        m_pD3D = nullptr;
        return 0;
    }
    m_nFrames = 0;
    m_nUpdates = 0;
    m_nLastError = 0;
    m_pGameCallbacks = info->pGameCallbacks;
    m_bHasCamera = 0;
    ID3DXSprite *sprite = nullptr;
    if (SUCCEEDED(D3DXCreateSprite(m_pDevice, &sprite)))
        m_pSprite.reset(new VaCSpriteD3DX(sprite));
    else
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Vane3D3: the UI's sprite cannot be made\n");
    }
    m_pIconDB.reset(new VaCIconTextureDB(m_pDevice));
    m_pUIDB.reset(new VaCUITextureDB(m_pDevice, m_pGameCallbacks));
    return 1;
}

void VaCVane3D3::ReleaseUIObjects()
{
    m_pUIDB.reset();
    m_pIconDB.reset();
    for (VaCAnimatedGIF *gif : m_GIFs)
        delete gif;
    m_GIFs.clear();
    for (VaCFontD3DX *font : m_Fonts)
        delete font;
    m_Fonts.clear();
    m_pSprite.reset();
}

int VaCVane3D3::Finish()
{
    DeleteDeviceObjects();
    m_bHasCamera = 0;
    ReleaseUIObjects();
    if (m_pDevice)
    {
        m_pDevice->Release();
        m_pDevice = nullptr;
    }
    if (m_pD3D)
    {
        m_pD3D->Release();
        m_pD3D = nullptr;
    }
    return 1;
}

IDirect3DDevice9 *VaCVane3D3::GetDevice()
{
    return m_pDevice;
}

VaCDisplay *VaCVane3D3::GetDisplay()
{
    return &m_Display;
}

void VaCVane3D3::SetActive(int active)
{
    m_bActive = active ? 1 : 0;
}

const VaWINDOWDESC *VaCVane3D3::GetWindowDesc()
{
    return m_bHasWindow ? &m_WindowDesc : nullptr;
}

int VaCVane3D3::InitDeviceObjects()
{
    if (!m_pDevice)
        return 0;
    m_nObjects = OBJECTS_READY;
    return 1;
}

int VaCVane3D3::RestoreDeviceObjects()
{
    if (!m_pDevice || m_nObjects == OBJECTS_NONE)
        return 0;
    if (m_nObjects == OBJECTS_INVALID)
    {
        if (m_pSprite)
            m_pSprite->OnResetDevice();
        for (VaCFontD3DX *font : m_Fonts)
            font->OnResetDevice();
    }
    m_nObjects = OBJECTS_READY;
    return 1;
}

int VaCVane3D3::InvalidateDeviceObjects()
{
    if (m_nObjects == OBJECTS_READY)
    {
        // What lives in the device's default pool goes before a reset.
        if (m_pSprite)
            m_pSprite->OnLostDevice();
        for (VaCFontD3DX *font : m_Fonts)
            font->OnLostDevice();
        if (m_pIconDB)
            m_pIconDB->InvalidateDeviceObjects();
        if (m_pUIDB)
            m_pUIDB->InvalidateDeviceObjects();
        m_nObjects = OBJECTS_INVALID;
    }
    return 1;
}

int VaCVane3D3::DeleteDeviceObjects()
{
    m_nObjects = OBJECTS_NONE;
    return 1;
}

int VaCVane3D3::FrameMove()
{
    ++m_nFrames;
    return 1;
}

bool VaCVane3D3::CanDraw() const
{
    return m_pDevice && m_bActive && m_nObjects == OBJECTS_READY;
}

int VaCVane3D3::Render()
{
    if (!CanDraw())
        return 1;
    if (FAILED(m_pDevice->BeginScene()))
        return 0;
    const HRESULT hr =
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, m_Display.GetBackgroundColor(), 1.0f, 0);
    DrawDragIcons();
    m_pDevice->EndScene();
    return SUCCEEDED(hr) ? 1 : 0;
}

int VaCVane3D3::PostRender()
{
    // The debug lines belong to the frame that ends here.
    m_Display.TakeDebugLines();
    if (!CanDraw())
        return 1;
    // A lost device is the engine's to reset; the frame is simply not shown.
    const HRESULT hr = m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
    return SUCCEEDED(hr) || hr == D3DERR_DEVICELOST ? 1 : 0;
}

void VaCVane3D3::DumpTextures()
{
    const size_t count = (m_pUIDB ? m_pUIDB->GetTextureCount() : 0) + (m_pIconDB ? m_pIconDB->GetLiveCount() : 0);
    g_Log.Print("VaCVane3D3::DumpTextures: %d textures\n", int(count));
}

void VaCVane3D3::SetInfoColor(DWORD color)
{
    m_dwInfoColor = color;
}

void VaCVane3D3::SetFlag(int value)
{
    m_nFlag = value;
}

void VaCVane3D3::SetSetting(int index, DWORD value)
{
    m_Settings[index] = value;
}

DWORD_PTR VaCVane3D3::SendMsgToRdr(DWORD_PTR twin, int msg, int param, DWORD_PTR value1, DWORD_PTR)
{
    auto it = m_Twins.find(twin);
    if (it == m_Twins.end())
        return 0;
    if (msg == RDR_VIEW_CHANGED && it->second.type == TWIN_CAMERA_MANAGER)
        TakeCameraView(it->second.object);
    it->second.messages.emplace_back(msg, param);
    it->second.values.push_back(value1);
    if (it->second.type == TWIN_MAP)
    {
        // The map's files hold no visual side this library draws: it is loaded at the next update.
        TWIN &map = it->second;
        if (msg == RDR_MAP_LOAD)
        {
            map.mapPending = true;
            map.mapLoaded = false;
            map.mapStart = m_nUpdates;
        }
        else if (msg == RDR_MAP_CANCEL)
            map.mapPending = false;
        else if (msg == RDR_MAP_FORGET)
            map.mapPending = map.mapLoaded = false;
        return 0; // no shadow (9) and nothing else to answer
    }
    if (msg == VARDR_MOVIE_END_SINK)
        it->second.movieEnd = reinterpret_cast<VaIMovieEnd *>(value1);
    // The movie starts: play, the my-continue scene, its resumption and a UI movie.
    if ((msg == 14 || msg == 80 || msg == 81 || msg == 83) && it->second.movieEnd)
    {
        it->second.moviePlaying = true;
        it->second.movieStart = m_nUpdates;
    }
    return 0;
}

DWORD_PTR VaCVane3D3::CreateObject(int type, QxIObject *object)
{
    if (type <= 0 || !object)
        return 0;
    const DWORD_PTR handle = m_nNextTwin++;
    m_Twins[handle] = TWIN{type, object, 0, {}, {}};
    return handle;
}

void VaCVane3D3::DestroyObject(DWORD_PTR twin)
{
    m_Twins.erase(twin);
}

void VaCVane3D3::UpdateScene()
{
}

void VaCVane3D3::UpdateEffects()
{
}

void VaCVane3D3::BeginFrameUpdate()
{
    ++m_nUpdates;
    // No movie has frames here: each ends at the first update after it started.
    for (auto &entry : m_Twins)
    {
        TWIN &twin = entry.second;
        if (twin.moviePlaying && twin.movieStart < m_nUpdates)
        {
            twin.moviePlaying = false;
            twin.movieEnd->OnMovieEnd();
        }
        if (twin.mapPending && twin.mapStart < m_nUpdates)
        {
            twin.mapPending = false;
            twin.mapLoaded = true;
            if (m_pGameCallbacks)
                m_pGameCallbacks->PostObjectMsg(twin.object, MSG_MAP_LOADED, 0);
        }
    }
}

void VaCVane3D3::UpdateObject(DWORD_PTR twin, QxIObject *object)
{
    auto it = m_Twins.find(twin);
    if (it != m_Twins.end() && it->second.object == object)
        ++it->second.updates;
}

int VaCVane3D3::GetLastErrorCode()
{
    return m_nLastError;
}

const VaCVane3D3::TWIN *VaCVane3D3::FindTwin(DWORD_PTR handle) const
{
    auto it = m_Twins.find(handle);
    return it == m_Twins.end() ? nullptr : &it->second;
}

size_t VaCVane3D3::GetTwinCount() const
{
    return m_Twins.size();
}

DWORD VaCVane3D3::GetSetting(int index) const
{
    auto it = m_Settings.find(index);
    return it == m_Settings.end() ? 0 : it->second;
}

int VaCVane3D3::GetFlag() const
{
    return m_nFlag;
}

unsigned VaCVane3D3::GetUpdateCount() const
{
    return m_nUpdates;
}

int VaCVane3D3::SaveScreenJPEG(const char *path, int)
{
    if (!m_pDevice || !path)
        return 0;
    std::vector<uint8_t> pixels;
    UINT width = 0, height = 0;
    if (FAILED(PlatformD3D9ReadBackBuffer(m_pDevice, pixels, width, height)) || pixels.empty())
        return 0;
    // The JPEG writer takes a whole BMP file in memory.
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    info.biSize = sizeof(info);
    info.biWidth = static_cast<LONG>(width);
    info.biHeight = static_cast<LONG>(height);
    info.biPlanes = 1;
    info.biBitCount = 32;
    std::vector<uint8_t> bitmap(file.bfOffBits + pixels.size());
    std::memcpy(bitmap.data(), &file, sizeof(file));
    std::memcpy(bitmap.data() + sizeof(file), &info, sizeof(info));
    std::memcpy(bitmap.data() + file.bfOffBits, pixels.data(), pixels.size());
    return BMPBufferToJPEG(path, bitmap.data(), 90);
}

VaCCamera *VaCVane3D3::GetCurrentCamera()
{
    return m_bHasCamera ? &m_Camera : nullptr;
}

void VaCVane3D3::TakeCameraView(QxIObject *cameraManager)
{
    VACAMERAVIEW view = {};
    if (!m_pGameCallbacks || !m_pGameCallbacks->GetCameraView(cameraManager, view))
        return;
    const D3DPRESENT_PARAMETERS *parameters = m_Display.GetPresentParameters();
    const UINT width = parameters->BackBufferWidth, height = parameters->BackBufferHeight;
    // The game's values come from tuning files and maps: a frustum that cannot be projected keeps
    // the last view.
    if (!(view.fFov > 0.0f && view.fFov < 180.0f) || !(view.fNear > 0.0f) || !(view.fFar > view.fNear) ||
        !std::isfinite(view.fFar) || !Finite(view.vEye) || !Finite(view.vU) || !Finite(view.vV) || !Finite(view.vN) ||
        width == 0 || height == 0)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Vane3D3: the camera's frustum (fov %f, near %f, far %f) cannot be projected\n",
                    static_cast<double>(view.fFov), static_cast<double>(view.fNear), static_cast<double>(view.fFar));
        return;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    float viewM[4][4], projection[4][4];
    ViewMatrix(view, viewM);
    ProjectionMatrix(view.fFov, aspect, view.fNear, view.fFar, projection);

    if (m_pDevice)
    {
        D3DMATRIX matrix;
        std::memcpy(&matrix.m[0][0], viewM, sizeof viewM);
        m_pDevice->SetTransform(D3DTS_VIEW, &matrix);
        std::memcpy(&matrix.m[0][0], projection, sizeof projection);
        m_pDevice->SetTransform(D3DTS_PROJECTION, &matrix);
        const D3DVIEWPORT9 viewport = {0, 0, width, height, 0.0f, 1.0f};
        m_pDevice->SetViewport(&viewport);
    }

    VaMatrix4 pick(_vaMat4Identity);
    pick.SetZero();
    pick.m[0][0] = static_cast<float>(width) * 0.5f;
    pick.m[1][1] = -static_cast<float>(height) * 0.5f;
    pick.m[3][0] = static_cast<float>(width) * 0.5f;
    pick.m[3][1] = static_cast<float>(height) * 0.5f;
    pick.m[2][2] = pick.m[3][3] = 1.0f;
    vaSetPickingMatrix(PUMAT_VIEWPORT, pick);
    vaSetPickingMatrix(PUMAT_VIEW, VaMatrix4(viewM));
    vaSetPickingMatrix(PUMAT_PERSPECTIVE, VaMatrix4(projection));

    m_Camera.SetView(Vector(view.vEye), Vector(view.vU), Vector(view.vV), Vector(view.vN));
    m_Camera.SetFrustum(view.fFov, aspect, view.fNear, view.fFar);
    m_Camera.SetActiveFlag(1);
    m_bHasCamera = 1;
}

VaCFont *VaCVane3D3::CreateFont(int width, int height, const char *face, int weight, int italic, int, int charSet)
{
    if (!m_pDevice)
        return nullptr;
    D3DXFONT_DESCA desc = {};
    desc.Height = height;
    desc.Width = UINT(width > 0 ? width : 0);
    desc.Weight = UINT(weight > 0 ? weight : 0);
    desc.MipLevels = 1;
    desc.Italic = italic ? TRUE : FALSE;
    desc.CharSet = BYTE(charSet);
    std::snprintf(desc.FaceName, sizeof desc.FaceName, "%s", face ? face : "");
    ID3DXFont *font = nullptr;
    if (FAILED(D3DXCreateFontIndirectA(m_pDevice, &desc, &font)))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Vane3D3: cannot make the font \"%s\" of height %d\n", desc.FaceName, height);
        return nullptr;
    }
    VaCFontD3DX *made = new VaCFontD3DX(font);
    m_Fonts.insert(made);
    return made;
}

void VaCVane3D3::ReleaseFont(VaCFont *font)
{
    auto it = m_Fonts.find(static_cast<VaCFontD3DX *>(font));
    if (it == m_Fonts.end())
        return;
    delete *it;
    m_Fonts.erase(it);
}

VaCAnimatedGIF *VaCVane3D3::LoadAnimatedGIF(KoCIRD *archive, const char *path)
{
    if (!m_pDevice)
        return nullptr;
    std::string bytes;
    std::vector<VaGIFFRAME> frames;
    if (!vaReadArchiveFile(archive, path, bytes) || !vaDecodeGIF(bytes.data(), bytes.size(), frames))
        return nullptr;
    VaCAnimatedGIF *gif = VaCAnimatedGIFFrames::Create(m_pDevice, frames);
    if (gif)
        m_GIFs.insert(gif);
    return gif;
}

void VaCVane3D3::ReleaseAnimatedGIF(VaCAnimatedGIF *gif)
{
    if (m_GIFs.erase(gif))
        delete gif;
}

VaCSprite *VaCVane3D3::GetSprite()
{
    return m_pSprite.get();
}

void *VaCVane3D3::GetIconTextureDB()
{
    return static_cast<RaIIconTextureDB *>(m_pIconDB.get());
}

void *VaCVane3D3::GetUITextureDB()
{
    return static_cast<RaIUITextureDB *>(m_pUIDB.get());
}

void VaCVane3D3::DrawDragIcons()
{
    if (!m_pGameCallbacks || !m_pSprite)
        return;
    for (const auto &entry : m_Twins)
    {
        if (entry.second.type != TWIN_ITEM_DRAG)
            continue;
        VaCTexture *icon = m_pGameCallbacks->GetDragTexture(entry.second.object);
        int x = 0, y = 0;
        if (icon && m_pGameCallbacks->GetDragMousePos(entry.second.object, x, y))
            m_pSprite->DrawAt(icon, nullptr, x, y);
    }
}
