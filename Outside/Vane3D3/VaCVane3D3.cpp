#include "VaCVane3D3.h"
#include "VaRenderMessages.h"

#include "BMPBufferToJPEG.h"
#include "KoLogger3.h"
#include "Platform/Base/WinGdiTypes.h"
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/DxErr.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/WinUser.h"
#include "VaCAnimatedGIFFrames.h"
#include "VaImageFile.h"
#include "VaBoundingVol.h"
#include "VaPicking.h"
#include "VaBoundingVol.h"
#include "VaCharacterWalk.h"
#include "Platform/Base/WinBase.h"

#include <cstdarg>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
enum
{
    TWIN_CAMERA_MANAGER = 30,
    TWIN_MAP = 31,
    RDR_MAP_PICK = 7,
    RDR_MAP_MODEL_BOUNDS = 8,
    RDR_MAP_LOAD = 14,
    RDR_MAP_FORGET = 16,
    RDR_MAP_CANCEL = 17,
    MSG_MAP_LOADED = 78,
    TWIN_CONTROL = 36,
    TWIN_ITEM_DRAG = 40,
    TWIN_CHARACTER_MOVING = 57,
    TWIN_MONSTER_INFO = 64,
    INFO_BAR_WIDTH = 60, // pixels
    INFO_BAR_HEIGHT = 6,
    INFO_NAME_HEIGHT = 14,
    INFO_NAME_WIDTH = 240,
    RDR_VIEW_CHANGED = 71,
    TWIN_FIRST_CHARACTER = 25,
    TWIN_LAST_CHARACTER = 29,
    TWIN_LAST_AVATAR = 27,
    ITEM_BLOCK_MAX = 9, // an avatar wears at most nine items
    SIT_FLOOR = 8,
    MSG_FOOTSTEP = 96,
    MSG_CHANGE_MOTION = 140,
    COMMAND_ARRIVED = 103,
    BONE_HANDS = 2,
    COMMAND_MOTION_END = 126,
    MARKER_STEP = 8,          // cells between two lines of the ground marker
    MARKER_MAX_CELLS = 65536, // a map no larger along a side is marked
};
const D3DCOLOR MARKER_COLOUR = D3DCOLOR_XRGB(255, 220, 0);
const DWORD MARKER_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// The ground effects' fixed colours, drawn with each entry's opacity: the library's ripple model
// and footprint textures are not loaded.
const D3DCOLOR RIPPLE_COLOUR = D3DCOLOR_XRGB(150, 210, 255);
const D3DCOLOR TRACK_COLOUR = D3DCOLOR_XRGB(110, 70, 40);
// The monster-info bars: the whole bar and the part of the hit points left.
const D3DCOLOR INFO_BAR_COLOUR = D3DCOLOR_XRGB(40, 40, 40);
const D3DCOLOR INFO_HP_COLOUR = D3DCOLOR_XRGB(220, 30, 30);

// The engine's parameter node of a vector, as render message 32 carries it: the kind (3), then
// three pointer-sized slots whose first four bytes hold x, y and z.
struct VaPARAMVECTOR
{
    int32_t nType;
    union {
        uintptr_t a;
        float x;
    };
    union {
        uintptr_t b;
        float y;
    };
    union {
        uintptr_t c;
        float z;
    };
};

struct VaBOXVERTEX
{
    float x, y, z;
    D3DCOLOR colour;
};

float Dot3(const VaVector3 &a, const VaVector3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A point of the object's space (x along U, y along V, z along N, from the transform's origin) in
// the world, and back.
VaVector3 ToWorld(const VaMatrix4 &xform, float x, float y, float z)
{
    return VaVector3(x * xform.m[0][0] + y * xform.m[1][0] + z * xform.m[2][0] + xform.m[3][0],
                     x * xform.m[0][1] + y * xform.m[1][1] + z * xform.m[2][1] + xform.m[3][1],
                     x * xform.m[0][2] + y * xform.m[1][2] + z * xform.m[2][2] + xform.m[3][2]);
}

VaVector3 Axis(const VaMatrix4 &xform, int row)
{
    return VaVector3(xform.m[row][0], xform.m[row][1], xform.m[row][2]);
}

// A direction in the object's space: its parts along the axes, each axis' own length taken out.
VaVector3 ToLocal(const VaMatrix4 &xform, const VaVector3 &direction)
{
    float out[3];
    for (int row = 0; row < 3; ++row)
    {
        const VaVector3 axis = Axis(xform, row);
        const float length = Dot3(axis, axis);
        out[row] = length > 0.0f ? Dot3(direction, axis) / length : 0.0f;
    }
    return VaVector3(out[0], out[1], out[2]);
}

// The ray's first entry into the box [-w/2, w/2] x [0, h] x [-d/2, d/2]; 0 when it misses or the
// box lies behind the origin.
float RayBox(const VaVector3 &origin, const VaVector3 &direction, const VaCHARSHAPE &shape)
{
    const float low[3] = {-shape.fWidth * 0.5f, 0.0f, -shape.fDepth * 0.5f};
    const float high[3] = {shape.fWidth * 0.5f, shape.fHeight, shape.fDepth * 0.5f};
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    float enter = -1e30f, leave = 1e30f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(d[axis]) < 1e-12f)
        {
            if (o[axis] < low[axis] || o[axis] > high[axis])
                return 0.0f;
            continue;
        }
        float t0 = (low[axis] - o[axis]) / d[axis], t1 = (high[axis] - o[axis]) / d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (enter > leave || leave <= 0.0f)
        return 0.0f;
    return enter > 0.0f ? enter : 0.0f;
}

// The state a motion plays, by the name the shape list times it with; null for the motions that
// do not end (idle, seated).
const char *MotionName(const VACHARMOTION &motion)
{
    if (motion.nKind == 1)
    {
        switch (motion.nMotion)
        {
        case 3:
        case 4:
        case 5:
            return "attack";
        case 6:
            return "die";
        case 8:
            return nullptr;
        default:
            return "skill";
        }
    }
    switch (motion.nMotion)
    {
    case 104:
    case 113:
    case 114:
        return nullptr;
    case 106:
        return "die";
    case 108:
        return "item";
    case 109:
    case 110:
        return "turn";
    case 111:
        return "talk";
    case 112:
        return "revive";
    case 115:
        return "stand";
    case 122:
        return "take";
    case 123:
        return "put";
    case 124:
        return "push";
    case 125: // stopping a push plays nothing
        return nullptr;
    default:
        return "motion";
    }
}

// The key frames of a take motion, as fractions of its time: taking up and pushing move the step on
// twice, putting down once; none for other motions.
int TakeKeyFrames(const VACHARMOTION &motion, const float *&fractions)
{
    static const float twice[2] = {1.0f / 3.0f, 2.0f / 3.0f};
    static const float once[1] = {0.5f};
    fractions = nullptr;
    if (motion.nKind != 0)
        return 0;
    if (motion.nMotion == 122 || motion.nMotion == 124)
    {
        fractions = twice;
        return 2;
    }
    if (motion.nMotion == 123)
    {
        fractions = once;
        return 1;
    }
    return 0;
}

// The archive of a character twin's shape list: avatars 0, monsters 2, NPCs 3.
int ShapeArchive(int type)
{
    return type == 28 ? 2 : type == 29 ? 3 : 0;
}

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

// Every model of a map stands as one box on the ground: its files are not read here.
const VaBoundingVol MODEL_BOX = {VaVector3(-0.5f, 0.0f, -0.5f), VaVector3(0.5f, 1.0f, 0.5f), 0.8660254f};

// Where a ray (start s, direction r) first meets the model box under a world matrix: t of the
// point s + t r, -1 when it misses. The ray is taken into the box's space, where t is the same.
float PickModelBox(const VaMatrix4 &world, const VaVector3 &s, const VaVector3 &r)
{
    const VaMatrix4 inverse = world.GetInverse();
    const auto &m = inverse.m;
    const float start[3] = {s.x * m[0][0] + s.y * m[1][0] + s.z * m[2][0] + m[3][0],
                            s.x * m[0][1] + s.y * m[1][1] + s.z * m[2][1] + m[3][1],
                            s.x * m[0][2] + s.y * m[1][2] + s.z * m[2][2] + m[3][2]};
    const float dir[3] = {r.x * m[0][0] + r.y * m[1][0] + r.z * m[2][0], r.x * m[0][1] + r.y * m[1][1] + r.z * m[2][1],
                          r.x * m[0][2] + r.y * m[1][2] + r.z * m[2][2]};
    const float low[3] = {MODEL_BOX.vMin.x, MODEL_BOX.vMin.y, MODEL_BOX.vMin.z};
    const float high[3] = {MODEL_BOX.vMax.x, MODEL_BOX.vMax.y, MODEL_BOX.vMax.z};
    float nearT = 0.0f, farT = 3.4e38f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!std::isfinite(start[axis]) || !std::isfinite(dir[axis]))
            return -1.0f; // a matrix without an inverse
        if (dir[axis] == 0.0f)
        {
            if (start[axis] < low[axis] || start[axis] > high[axis])
                return -1.0f;
            continue;
        }
        float t0 = (low[axis] - start[axis]) / dir[axis], t1 = (high[axis] - start[axis]) / dir[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        nearT = std::max(nearT, t0);
        farT = std::min(farT, t1);
        if (nearT > farT)
            return -1.0f;
    }
    return nearT;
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
      m_pCore(core), m_pGameCallbacks(nullptr), m_CameraMatrix(_vaMat4Identity), m_bHasCamera(0), m_WindowDesc(),
      m_bHasWindow(0), m_dwCharacterTick(0), m_bCharacterClock(false)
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
    m_pInfoFont = nullptr;
    m_bInfoFontTried = false;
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
    DrawMapMarkers();
    DrawGroundEffects();
    DrawCharacters();
    DrawMonsterInfos();
    DrawControls();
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

DWORD_PTR VaCVane3D3::SendMsgToRdr(DWORD_PTR twin, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    auto it = m_Twins.find(twin);
    if (it == m_Twins.end())
        return 0;
    if (msg == RDR_VIEW_CHANGED && it->second.type == TWIN_CAMERA_MANAGER)
        TakeCameraView(it->second.object);
    it->second.messages.emplace_back(msg, param);
    it->second.values.push_back(value1);
    if (it->second.type >= TWIN_FIRST_CHARACTER && it->second.type <= TWIN_LAST_CHARACTER)
        return CharacterMsg(it->second, msg, param, value1, value2);
    if (it->second.type == TWIN_MAP)
    {
        // The map's files hold no visual side this library draws: it is loaded at the next update.
        TWIN &map = it->second;
        if (msg == RDR_MAP_MODEL_BOUNDS && value1 && value2)
        {
            *reinterpret_cast<VaBoundingVol *>(value1) = MODEL_BOX;
            *reinterpret_cast<int32_t *>(value2) = 0;
        }
        else if (msg == RDR_MAP_PICK && value1 && value2)
        {
            // The precise pick of a placed object: its box under the world matrix the game gives.
            const auto *ray = reinterpret_cast<const VaVector3 *const *>(value2);
            VaMatrix4 world(_vaMat4Identity);
            float t = -1.0f;
            if (m_pGameCallbacks && m_pGameCallbacks->GetMapObjectXform(map.object, param, world))
                t = PickModelBox(world, *ray[0], *ray[1]);
            *reinterpret_cast<float *>(value1) = t;
        }
        else if (msg == RDR_MAP_LOAD)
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
    TWIN &twin = m_Twins[handle];
    twin.type = type;
    twin.object = object;
    twin.updates = 0;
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
    // The characters' motions run on the tick count, from the first update on.
    const DWORD now = GetTickCount();
    const float seconds = m_bCharacterClock ? static_cast<float>(now - m_dwCharacterTick) * 0.001f : 0.0f;
    m_dwCharacterTick = now;
    m_bCharacterClock = true;
    ReportItems();
    DriveCharacters(seconds);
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
    std::memcpy(&m_CameraMatrix.m[0][0], viewM, sizeof viewM);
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

void VaCVane3D3::TerminateWithError(const char *text)
{
    MessageBoxA(m_bHasWindow ? m_WindowDesc.hWnd : nullptr, text ? text : "", "ERROR", MB_OK);
    g_Log.End();
    std::fflush(nullptr);
    // Nothing of the game runs on: no destructors, no exit handlers.
    std::_Exit(1);
}

void VaCVane3D3::DrawControls()
{
    if (!m_pGameCallbacks || !m_pSprite)
        return;
    for (const auto &entry : m_Twins)
        if (entry.second.type == TWIN_CONTROL)
            m_pGameCallbacks->RenderControl(entry.second.object, m_pSprite.get());
}

void VaCVane3D3::DrawMapMarkers()
{
    if (!m_pGameCallbacks || !m_pDevice)
        return;
    struct LineVertex
    {
        float x, y, z;
        D3DCOLOR colour;
    };
    for (const auto &entry : m_Twins)
    {
        const TWIN &twin = entry.second;
        if (twin.type != TWIN_MAP || !twin.mapLoaded)
            continue;
        float width = 0.0f, height = 0.0f, tile = 1.0f;
        if (!m_pGameCallbacks->GetMapSize(twin.object, width, height))
            continue;
        m_pGameCallbacks->GetMapTileSize(twin.object, tile);
        // The cells between the samples; a size no map has draws nothing.
        const float columns = width - 1.0f, rows = height - 1.0f;
        if (!(columns >= 1.0f && columns <= float(MARKER_MAX_CELLS)) ||
            !(rows >= 1.0f && rows <= float(MARKER_MAX_CELLS)) || !(tile > 0.0f && tile < 1.0e6f))
            continue;
        const float extentX = columns * tile, extentZ = rows * tile;
        std::vector<LineVertex> lines;
        auto add = [&lines](float x0, float z0, float x1, float z1) {
            lines.push_back({x0, 0.0f, z0, MARKER_COLOUR});
            lines.push_back({x1, 0.0f, z1, MARKER_COLOUR});
        };
        for (int column = 0; float(column) < columns; column += MARKER_STEP)
            add(float(column) * tile, 0.0f, float(column) * tile, extentZ);
        add(extentX, 0.0f, extentX, extentZ);
        for (int row = 0; float(row) < rows; row += MARKER_STEP)
            add(0.0f, float(row) * tile, extentX, float(row) * tile);
        add(0.0f, extentZ, extentX, extentZ);

        const UINT bytes = UINT(lines.size() * sizeof(LineVertex));
        IDirect3DVertexBuffer9 *buffer = nullptr;
        void *data = nullptr;
        if (FAILED(m_pDevice->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, MARKER_FVF, D3DPOOL_MANAGED, &buffer,
                                                 nullptr)))
            continue;
        if (SUCCEEDED(buffer->Lock(0, 0, &data, 0)))
        {
            std::memcpy(data, lines.data(), bytes);
            buffer->Unlock();
            DWORD lighting = TRUE, depth = D3DZB_FALSE;
            m_pDevice->GetRenderState(D3DRS_LIGHTING, &lighting);
            m_pDevice->GetRenderState(D3DRS_ZENABLE, &depth);
            m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
            m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
            D3DMATRIX world = {};
            world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1.0f;
            m_pDevice->SetTransform(D3DTS_WORLD, &world);
            m_pDevice->SetTexture(0, nullptr);
            m_pDevice->SetFVF(MARKER_FVF);
            m_pDevice->SetStreamSource(0, buffer, 0, sizeof(LineVertex));
            m_pDevice->DrawPrimitive(D3DPT_LINELIST, 0, UINT(lines.size() / 2));
            m_pDevice->SetStreamSource(0, nullptr, 0, 0);
            m_pDevice->SetRenderState(D3DRS_LIGHTING, lighting);
            m_pDevice->SetRenderState(D3DRS_ZENABLE, depth);
        }
        buffer->Release();
    }
}

void VaCVane3D3::DrawMonsterInfos()
{
    if (!m_pGameCallbacks || !m_pDevice)
        return;
    std::vector<VAMONSTERINFO> infos;
    for (const auto &entry : m_Twins)
    {
        if (entry.second.type != TWIN_MONSTER_INFO)
            continue;
        m_pGameCallbacks->GenerateMonsterInfos(entry.second.object);
        if (!m_pGameCallbacks->GetMonsterInfos(entry.second.object, infos))
            continue;
        for (const VAMONSTERINFO &info : infos)
        {
            // Wide arithmetic: a position far off the screen is only clipped.
            const int64_t x = info.nScreenX, y = info.nScreenY;
            if (info.bShowHP)
            {
                const int64_t left = x - INFO_BAR_WIDTH / 2, top = y - INFO_BAR_HEIGHT / 2;
                const int64_t filled = info.nMaxHP > 0 ? int64_t(INFO_BAR_WIDTH) *
                                                             std::clamp<int64_t>(info.nHP, 0, info.nMaxHP) / info.nMaxHP
                                                       : 0;
                auto clear = [this](int64_t l, int64_t t, int64_t r, int64_t b, D3DCOLOR colour) {
                    const int64_t limit = 1 << 20;
                    const D3DRECT rect = {LONG(std::clamp(l, -limit, limit)), LONG(std::clamp(t, -limit, limit)),
                                          LONG(std::clamp(r, -limit, limit)), LONG(std::clamp(b, -limit, limit))};
                    if (rect.x2 > rect.x1 && rect.y2 > rect.y1)
                        m_pDevice->Clear(1, &rect, D3DCLEAR_TARGET, colour, 1.0f, 0);
                };
                clear(left, top, left + INFO_BAR_WIDTH, top + INFO_BAR_HEIGHT, INFO_BAR_COLOUR);
                clear(left, top, left + filled, top + INFO_BAR_HEIGHT, INFO_HP_COLOUR);
            }
            if (info.bShowName)
            {
                if (!m_pInfoFont && !m_bInfoFontTried)
                {
                    m_bInfoFontTried = true;
                    m_pInfoFont = CreateFont(0, INFO_NAME_HEIGHT, "Arial", 400, 0, 0, 129);
                }
                const int64_t bottom = y - INFO_BAR_HEIGHT / 2 - 1;
                if (m_pInfoFont && x > -(1 << 20) && x < (1 << 20) && bottom > -(1 << 20) && bottom < (1 << 20))
                {
                    char name[VAMONSTERINFO::NAME_SIZE];
                    std::memcpy(name, info.szName, sizeof(name));
                    name[sizeof(name) - 1] = '\0';
                    RECT rect = {LONG(x - INFO_NAME_WIDTH / 2), LONG(bottom - INFO_NAME_HEIGHT - 2),
                                 LONG(x + INFO_NAME_WIDTH / 2), LONG(bottom)};
                    m_pInfoFont->PutText(name, -1, &rect, VAFONT_CENTER | VAFONT_VCENTER, info.dwColor);
                }
            }
        }
    }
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

// ---- characters ----------------------------------------------------------------------------------

const std::vector<VaCHARSHAPE> &VaCVane3D3::GetShapes(int archive)
{
    auto it = m_Shapes.find(archive);
    if (it != m_Shapes.end())
        return it->second;
    std::vector<VaCHARSHAPE> &rows = m_Shapes[archive];
    std::string bytes;
    KoCIRD *ird = m_pGameCallbacks ? m_pGameCallbacks->GetArchive(archive) : nullptr;
    if (ird && vaReadArchiveFile(ird, "Shapes.txt", bytes))
        vaParseCharacterShapes(bytes.data(), bytes.size(), "Shapes.txt", rows);
    return rows;
}

DWORD_PTR VaCVane3D3::CharacterMsg(TWIN &twin, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    VaMatrix4 xform(_vaMat4Identity);
    const bool placed = m_pGameCallbacks && m_pGameCallbacks->GetWorldXform(twin.object, xform);
    switch (msg)
    {
    case RDR_LOAD: {
        int classType = 0, sort = 0;
        if (m_pGameCallbacks && m_pGameCallbacks->GetCharacterKey(twin.object, classType, sort))
            twin.shape = vaFindCharacterShape(GetShapes(ShapeArchive(twin.type)), classType, sort);
        else
            twin.shape = VaCHARSHAPE();
        twin.charLoaded = true;
        break;
    }
    case RDR_RELEASE:
        // The models go with the body; the game forgets their decorations itself.
        twin.charLoaded = false;
        twin.items.clear();
        twin.itemReports.clear();
        break;
    case RDR_ITEM:
        if (twin.type <= TWIN_LAST_AVATAR)
            ItemMsg(twin, param, value1, value2);
        break;
    case RDR_BOUNDS: {
        auto *bounds = reinterpret_cast<VaBoundingVol *>(value1);
        if (!bounds)
            break;
        const VaCHARSHAPE &shape = twin.shape;
        const float w = shape.fWidth * 0.5f, d = shape.fDepth * 0.5f;
        for (int corner = 0; corner < 8; ++corner)
        {
            const VaVector3 p =
                ToWorld(xform, corner & 1 ? w : -w, corner & 2 ? shape.fHeight : 0.0f, corner & 4 ? d : -d);
            if (corner == 0)
                bounds->vMin = bounds->vMax = p;
            bounds->vMin =
                VaVector3(std::min(bounds->vMin.x, p.x), std::min(bounds->vMin.y, p.y), std::min(bounds->vMin.z, p.z));
            bounds->vMax =
                VaVector3(std::max(bounds->vMax.x, p.x), std::max(bounds->vMax.y, p.y), std::max(bounds->vMax.z, p.z));
        }
        bounds->fRadius =
            0.5f * std::sqrt(shape.fWidth * shape.fWidth + shape.fHeight * shape.fHeight + shape.fDepth * shape.fDepth);
        break;
    }
    case RDR_PICK: {
        auto *t = reinterpret_cast<float *>(value1);
        const auto *ray = reinterpret_cast<const VaVector3 *>(value2);
        if (!t || !ray)
            break;
        const VaVector3 w = xform.GetW();
        const VaVector3 origin = ToLocal(xform, VaVector3(ray[0].x - w.x, ray[0].y - w.y, ray[0].z - w.z));
        *t = RayBox(origin, ToLocal(xform, ray[1]), twin.shape);
        break;
    }
    case RDR_BONE: {
        auto *matrix = reinterpret_cast<VaMatrix4 *>(value1);
        if (!matrix)
            break;
        *matrix = xform;
        if (param == BONE_HANDS)
        {
            // The hands go down to the ground and up again while an object is taken up or put down.
            float lift = 1.0f;
            if (twin.motionPlaying && twin.motionLength > 0.0f && (twin.motion == 122 || twin.motion == 123))
            {
                const float done = std::clamp(1.0f - twin.motionLeft / twin.motionLength, 0.0f, 1.0f);
                lift = twin.motion == 122 ? done : 1.0f - done;
            }
            matrix->SetW(ToWorld(xform, 0.0f, twin.shape.fHeight * 0.5f * lift, twin.shape.fDepth * 0.5f));
        }
        break;
    }
    case RDR_FIND_PATH: {
        auto *result = reinterpret_cast<int32_t *>(value1);
        const auto *target = reinterpret_cast<const VaVector3 *>(value2);
        if (!result || !target || !m_pGameCallbacks)
            return 0;
        *result = vaFindCellPath(*m_pGameCallbacks, xform.GetW(), *target, twin.foundPath);
        twin.foundPending = *result != 0;
        return 0;
    }
    case RDR_CAN_SIT: {
        // No chairs here: the floor of a walkable cell.
        auto *result = reinterpret_cast<int32_t *>(value1);
        const auto *point = reinterpret_cast<const VaVector3 *>(value2);
        if (!result)
            return 0;
        const VaVector3 at = point ? *point : xform.GetW();
        *result = param == SIT_FLOOR && m_pGameCallbacks && std::isfinite(at.x) && std::isfinite(at.z) &&
                          std::fabs(at.x) < 2.0e9f && std::fabs(at.z) < 2.0e9f &&
                          m_pGameCallbacks->IsMovableCell(static_cast<int>(std::floor(at.x)),
                                                          static_cast<int>(std::floor(at.z)))
                      ? 1
                      : 0;
        return 0;
    }
    case RDR_CHECK_POINT:
    case RDR_CHECK_POINT_EX: {
        const auto *point = reinterpret_cast<const VaVector3 *>(value1);
        auto *result = reinterpret_cast<int32_t *>(value2);
        if (!point || !result)
            return 0;
        *result = m_pGameCallbacks && std::isfinite(point->x) && std::isfinite(point->z) &&
                          std::fabs(point->x) < 2.0e9f && std::fabs(point->z) < 2.0e9f &&
                          m_pGameCallbacks->IsMovableCell(static_cast<int>(std::floor(point->x)),
                                                          static_cast<int>(std::floor(point->z)))
                      ? 1
                      : 0;
        return 0;
    }
    case RDR_POINT: {
        // Walking: the point aimed at. A path just found and not walked yet already names its
        // first point, so that the move's first step can be checked before the walk starts.
        auto *out = reinterpret_cast<VaVector3 *>(value1);
        auto *index = reinterpret_cast<int32_t *>(value2);
        if (!out)
            return 0;
        if (twin.walking && twin.pathIndex < twin.path.size())
        {
            *out = twin.path[twin.pathIndex];
            if (index)
                *index = static_cast<int32_t>(twin.pathIndex);
            return 1;
        }
        if (!twin.walking && twin.foundPending && twin.foundPath.size() > 1)
        {
            *out = twin.foundPath[1];
            if (index)
                *index = 1;
            return 1;
        }
        return 0;
    }
    case RDR_POINT_V: {
        auto *out = reinterpret_cast<VaVector3 *>(value1);
        auto *more = reinterpret_cast<va_list *>(value2);
        if (!out || !more)
            return 0;
        const int index = va_arg(*more, int);
        if (index < 0 || static_cast<size_t>(index) >= twin.path.size())
            return 0;
        *out = twin.path[static_cast<size_t>(index)];
        return 1;
    }
    case RDR_MOVE_SPEED:
        if (const auto *factor = reinterpret_cast<const float *>(value2); factor && std::isfinite(*factor))
            twin.speedFactor = std::max(0.0f, *factor);
        break;
    case RDR_STOP:
        twin.walking = false;
        twin.foundPending = false;
        break;
    case RDR_PLACE:
        if (const auto *position = reinterpret_cast<const VaVector3 *>(value1); position && placed)
        {
            xform.SetW(*position);
            m_pGameCallbacks->SetWorldXform(twin.object, xform);
        }
        break;
    case RDR_FACE_ANGLE:
    case RDR_TURN: {
        VaVector3 n(0.0f, 0.0f, 0.0f);
        if (msg == RDR_FACE_ANGLE && value1)
        {
            // An angle about the vertical axis: 0 faces +z, a quarter turn +x.
            const float angle = *reinterpret_cast<const float *>(value1);
            n = VaVector3(std::sin(angle), 0.0f, std::cos(angle));
        }
        else if (const auto *node = reinterpret_cast<const VaPARAMVECTOR *>(value1);
                 msg == RDR_TURN && node && node->nType == 3)
            n = VaVector3(node->x, 0.0f, node->z);
        n.y = 0.0f;
        const float length = std::sqrt(Dot3(n, n));
        if (!placed || !(length > 1e-6f) || !std::isfinite(length))
            break;
        // The object turns about the vertical axis to face the direction.
        n = VaVector3(n.x / length, 0.0f, n.z / length);
        const VaVector3 u(n.z, 0.0f, -n.x);
        const VaVector3 position = xform.GetW();
        xform.SetIdentity();
        for (int column = 0; column < 3; ++column)
        {
            xform.m[0][column] = (&u.x)[column];
            xform.m[2][column] = (&n.x)[column];
        }
        xform.SetW(position);
        m_pGameCallbacks->SetWorldXform(twin.object, xform);
        break;
    }
    default:
        break;
    }
    return 0;
}

void VaCVane3D3::DriveCharacters(float seconds)
{
    if (!m_pGameCallbacks)
        return;
    // A motion's end may destroy objects of the game, never twins: the twin map stays as it is.
    for (auto &entry : m_Twins)
    {
        TWIN &twin = entry.second;
        if (twin.type < TWIN_FIRST_CHARACTER || twin.type > TWIN_LAST_CHARACTER)
            continue;
        if (twin.motionPlaying)
        {
            twin.motionLeft -= seconds;
            // The key frames passed by now, in order, before the motion's end.
            const float *fractions = nullptr;
            VACHARMOTION playing = {0, twin.motion, 0, 0};
            const int keyFrames = TakeKeyFrames(playing, fractions);
            const float done = twin.motionLength > 0.0f ? 1.0f - twin.motionLeft / twin.motionLength : 1.0f;
            while (twin.keyFramesDone < keyFrames && done >= fractions[twin.keyFramesDone])
            {
                ++twin.keyFramesDone;
                m_pGameCallbacks->GoNextTakeObjectState(twin.object);
            }
            if (twin.motionLeft > 0.0f)
            {
                if (twin.walking)
                    Walk(twin, seconds);
                continue;
            }
            twin.motionPlaying = false;
            twin.motion = 0;
            if (twin.swordTrace)
                m_pGameCallbacks->FinishSwordTrace(twin.object);
            twin.swordTrace = false;
            m_pGameCallbacks->ChangeMotionState(twin.object, COMMAND_MOTION_END);
        }
        for (int slot = 0; slot < 2; ++slot)
        {
            VACHARMOTION motion = {};
            if (!m_pGameCallbacks->TakeMotion(twin.object, slot, motion))
                break;
            if (motion.nKind == 0 && (motion.nMotion == 101 || motion.nMotion == 102))
            {
                // A walk replaces the one under way: 101 along the path of the last search, 102
                // to its destination, by a path of its own or straight on.
                VAMOVEINFO info{};
                const int hasInfo = motion.nMotion == 102 && m_pGameCallbacks->GetMoveInfo(twin.object, slot, info);
                VaMatrix4 xform(_vaMat4Identity);
                m_pGameCallbacks->GetWorldXform(twin.object, xform);
                std::vector<VaVector3> path = twin.foundPath;
                float rate = 1.0f;
                if (hasInfo)
                {
                    const VaVector3 dest(info.vDest[0], info.vDest[1], info.vDest[2]);
                    if (!info.nPathFind || !vaFindCellPath(*m_pGameCallbacks, xform.GetW(), dest, path))
                        path = {xform.GetW(), dest};
                    if (info.bHasSpeed && std::isfinite(info.fSpeedRate) && info.fSpeedRate > 0.0f)
                        rate = info.fSpeedRate;
                }
                m_pGameCallbacks->ExecuteMotion(twin.object, slot);
                StartWalk(twin, std::move(path), rate);
                break;
            }
            m_pGameCallbacks->ExecuteMotion(twin.object, slot);
            const char *name = MotionName(motion);
            if (name)
            {
                twin.motionPlaying = true;
                twin.motionLeft = twin.motionLength = twin.shape.GetSeconds(name);
                twin.motion = motion.nKind == 0 ? motion.nMotion : 0;
                twin.keyFramesDone = 0;
                if (motion.nKind == 1 && motion.nMotion >= 3 && motion.nMotion <= 5)
                    twin.swordTrace = m_pGameCallbacks->InitSwordTrace(twin.object, 0, 0) != 0;
            }
            break;
        }
        // After the queue, so that a newer walk taken now is the one that moves on.
        if (twin.walking)
            Walk(twin, seconds);
    }
}

void VaCVane3D3::StartWalk(TWIN &twin, std::vector<VaVector3> path, float rate)
{
    twin.path = std::move(path);
    twin.foundPending = false;
    twin.pathIndex = 1;
    twin.walkRate = rate;
    twin.walking = twin.path.size() > 1;
    if (!twin.path.empty())
    {
        twin.cellX = static_cast<int>(std::floor(twin.path[0].x));
        twin.cellZ = static_cast<int>(std::floor(twin.path[0].z));
    }
}

void VaCVane3D3::Walk(TWIN &twin, float seconds)
{
    VaMatrix4 xform(_vaMat4Identity);
    if (!m_pGameCallbacks->GetWorldXform(twin.object, xform))
    {
        twin.walking = false;
        return;
    }
    VaVector3 position = xform.GetW();
    float left = WALK_SPEED * twin.speedFactor * twin.walkRate * seconds;
    VaVector3 heading = xform.GetN();
    while (twin.pathIndex < twin.path.size())
    {
        const VaVector3 &to = twin.path[twin.pathIndex];
        const float dx = to.x - position.x, dz = to.z - position.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > 1e-6f)
            heading = VaVector3(dx / length, 0.0f, dz / length);
        if (length <= left || length <= 1e-6f)
        {
            position = VaVector3(to.x, position.y, to.z);
            left -= length;
            ++twin.pathIndex;
            continue;
        }
        if (left > 0.0f)
            position = VaVector3(position.x + dx / length * left, position.y, position.z + dz / length * left);
        break;
    }
    position.y = m_pGameCallbacks->GetGroundHeight(position.x, position.z);
    // Turned along the way, about the vertical axis.
    const VaVector3 u(heading.z, 0.0f, -heading.x);
    xform.SetIdentity();
    for (int column = 0; column < 3; ++column)
    {
        xform.m[0][column] = (&u.x)[column];
        xform.m[2][column] = (&heading.x)[column];
    }
    xform.SetW(position);
    m_pGameCallbacks->SetWorldXform(twin.object, xform);
    const int cellX = static_cast<int>(std::floor(position.x)), cellZ = static_cast<int>(std::floor(position.z));
    if (cellX != twin.cellX || cellZ != twin.cellZ)
    {
        twin.cellX = cellX;
        twin.cellZ = cellZ;
        // The feet take turns: the step's matrix sits a little to the side it falls on.
        VaMatrix4 foot = xform;
        const float side = twin.foot ? 0.15f : -0.15f;
        foot.SetW(VaVector3(position.x + u.x * side, position.y, position.z + u.z * side));
        twin.foot ^= 1;
        m_pGameCallbacks->SendCharacterMsg(twin.object, MSG_FOOTSTEP, 0, 0, reinterpret_cast<uintptr_t>(&foot));
    }
    if (twin.pathIndex >= twin.path.size())
    {
        twin.walking = false;
        m_pGameCallbacks->SendCharacterMsg(twin.object, MSG_CHANGE_MOTION, COMMAND_ARRIVED, 0, 0);
    }
}

void VaCVane3D3::ItemMsg(TWIN &twin, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (!twin.charLoaded || !value2)
        return;
    auto detach = [&twin](const VAITEMMODEL &model) {
        for (auto it = twin.items.begin(); it != twin.items.end(); ++it)
            if (it->bGlint == model.bGlint && it->nItemType == model.nItemType)
            {
                twin.itemReports.emplace_back(0, *it);
                twin.items.erase(it);
                return;
            }
    };
    if (value1 == 1)
    {
        // A block of the game's own: the game lists the models it takes off.
        VAITEMMODEL models[ITEM_BLOCK_MAX] = {};
        const int count = m_pGameCallbacks
                              ? m_pGameCallbacks->ListItemModels(twin.object, reinterpret_cast<const void *>(value2),
                                                                 models, ITEM_BLOCK_MAX)
                              : 0;
        for (int i = 0; i < std::min(count, static_cast<int>(ITEM_BLOCK_MAX)); ++i)
            detach(models[i]);
        return;
    }
    const VAITEMMODEL model = *reinterpret_cast<const VAITEMMODEL *>(value2);
    if (param & 1)
    {
        twin.items.push_back(model);
        twin.itemReports.emplace_back(1, model);
    }
    else
        detach(model);
}

void VaCVane3D3::ReportItems()
{
    if (!m_pGameCallbacks)
        return;
    // Taken out first: what the game does on a report may send the twins further messages.
    std::vector<std::pair<QxIObject *, std::pair<int, VAITEMMODEL>>> reports;
    for (auto &entry : m_Twins)
    {
        for (const auto &report : entry.second.itemReports)
            reports.emplace_back(entry.second.object, report);
        entry.second.itemReports.clear();
    }
    for (const auto &[object, report] : reports)
        m_pGameCallbacks->LoadedItem(object, report.first, report.second);
}

void VaCVane3D3::DrawCharacters()
{
    if (!m_pGameCallbacks)
        return;
    IDirect3DVertexBuffer9 *buffer = nullptr;
    std::vector<QxIObject *> avatars; // drawn in view: their items' decorations follow
    for (auto &entry : m_Twins)
    {
        TWIN &twin = entry.second;
        VaMatrix4 xform(_vaMat4Identity);
        if (twin.type < TWIN_FIRST_CHARACTER || twin.type > TWIN_LAST_CHARACTER || !twin.charLoaded ||
            m_pGameCallbacks->GetSpaceScope(twin.object) != 1 || !m_pGameCallbacks->GetWorldXform(twin.object, xform))
            continue;
        if (!buffer &&
            FAILED(m_pDevice->CreateVertexBuffer(36 * sizeof(VaBOXVERTEX), D3DUSAGE_WRITEONLY,
                                                 D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &buffer, nullptr)))
            return;
        const VaCHARSHAPE &shape = twin.shape;
        const float w = shape.fWidth * 0.5f, d = shape.fDepth * 0.5f, h = shape.fHeight;
        // Six faces of two triangles each, corner bits: 1 x, 2 y, 4 z.
        static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4},
                                        {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}};
        VaBOXVERTEX vertices[36];
        int n = 0;
        for (const auto &face : faces)
            for (int corner : {face[0], face[1], face[2], face[0], face[2], face[3]})
                vertices[n++] = {corner & 1 ? w : -w, corner & 2 ? h : 0.0f, corner & 4 ? d : -d, shape.dwColour};
        void *data = nullptr;
        if (FAILED(buffer->Lock(0, 0, &data, 0)))
            break;
        std::memcpy(data, vertices, sizeof vertices);
        buffer->Unlock();
        D3DMATRIX world;
        std::memcpy(&world.m[0][0], &xform.m[0][0], sizeof(float) * 16);
        m_pDevice->SetTransform(D3DTS_WORLD, &world);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_pDevice->SetTexture(0, nullptr);
        m_pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        m_pDevice->SetStreamSource(0, buffer, 0, sizeof(VaBOXVERTEX));
        m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 12);
        if (twin.type <= TWIN_LAST_AVATAR)
            avatars.push_back(twin.object);
    }
    if (!buffer)
        return;
    buffer->Release();
    D3DMATRIX identity = {};
    identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = identity.m[3][3] = 1.0f;
    m_pDevice->SetTransform(D3DTS_WORLD, &identity);
    m_pDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    // One camera here: the decorations are drawn with it and it stays.
    for (QxIObject *avatar : avatars)
    {
        VaMatrix4 camera = m_CameraMatrix, restore = m_CameraMatrix;
        m_pGameCallbacks->RenderItemEffect(avatar, m_pDevice, camera, restore);
    }
}

void VaCVane3D3::DrawGroundEffects()
{
    if (!m_pGameCallbacks || !m_pDevice)
        return;
    std::vector<VAGROUNDRIPPLE> ripples;
    std::vector<VAGROUNDTRACK> tracks;
    std::vector<VaBOXVERTEX> vertices;
    auto alphaOf = [](float opacity) {
        // Written so that an opacity that is not a number draws nothing.
        return opacity > 0.0f ? DWORD(std::min(opacity, 1.0f) * 255.0f + 0.5f) : DWORD(0);
    };
    // Corners in a footprint's order (back-left, front-left, back-right, front-right): the
    // triangles (0, 1, 3) and (0, 3, 2) cover the quad.
    auto quad = [&vertices](const float(*corner)[3], D3DCOLOR colour) {
        for (int i : {0, 1, 3, 0, 3, 2})
            vertices.push_back({corner[i][0], corner[i][1], corner[i][2], colour});
    };
    for (const auto &entry : m_Twins)
    {
        if (entry.second.type != TWIN_CHARACTER_MOVING ||
            !m_pGameCallbacks->GetGroundEffects(entry.second.object, ripples, tracks))
            continue;
        for (const VAGROUNDRIPPLE &ripple : ripples)
        {
            const float h = ripple.fSize * 0.5f, x = ripple.vPosition[0], y = ripple.vPosition[1],
                        z = ripple.vPosition[2];
            if (!(h > 0.0f) || !std::isfinite(h))
                continue;
            const float corners[4][3] = {{x - h, y, z - h}, {x - h, y, z + h}, {x + h, y, z - h}, {x + h, y, z + h}};
            quad(corners, (alphaOf(ripple.fOpacity) << 24) | (RIPPLE_COLOUR & 0xFFFFFF));
        }
        for (const VAGROUNDTRACK &track : tracks)
            quad(track.vCorners,
                 (alphaOf(float(std::clamp(track.nOpacity, 0, 255)) / 255.0f) << 24) | (TRACK_COLOUR & 0xFFFFFF));
    }
    if (vertices.empty())
        return;
    const UINT bytes = UINT(vertices.size() * sizeof(VaBOXVERTEX));
    IDirect3DVertexBuffer9 *buffer = nullptr;
    void *data = nullptr;
    if (FAILED(m_pDevice->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, MARKER_FVF, D3DPOOL_MANAGED, &buffer, nullptr)))
        return;
    if (SUCCEEDED(buffer->Lock(0, 0, &data, 0)))
    {
        std::memcpy(data, vertices.data(), bytes);
        buffer->Unlock();
        DWORD lighting = TRUE, depth = D3DZB_FALSE, blend = FALSE, source = D3DBLEND_ONE, dest = D3DBLEND_ZERO,
              cull = D3DCULL_CCW;
        m_pDevice->GetRenderState(D3DRS_LIGHTING, &lighting);
        m_pDevice->GetRenderState(D3DRS_ZENABLE, &depth);
        m_pDevice->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
        m_pDevice->GetRenderState(D3DRS_SRCBLEND, &source);
        m_pDevice->GetRenderState(D3DRS_DESTBLEND, &dest);
        m_pDevice->GetRenderState(D3DRS_CULLMODE, &cull);
        m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        D3DMATRIX world = {};
        world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1.0f;
        m_pDevice->SetTransform(D3DTS_WORLD, &world);
        m_pDevice->SetTexture(0, nullptr);
        m_pDevice->SetFVF(MARKER_FVF);
        m_pDevice->SetStreamSource(0, buffer, 0, sizeof(VaBOXVERTEX));
        m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(vertices.size() / 3));
        m_pDevice->SetStreamSource(0, nullptr, 0, 0);
        m_pDevice->SetRenderState(D3DRS_LIGHTING, lighting);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, depth);
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
        m_pDevice->SetRenderState(D3DRS_SRCBLEND, source);
        m_pDevice->SetRenderState(D3DRS_DESTBLEND, dest);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, cull);
    }
    buffer->Release();
}
