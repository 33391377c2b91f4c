/*
 * Owns the Direct3D 9 device and keeps a twin, a small record under an integer handle, for objects
 * of the game. Messages change a twin's record; BeginFrameUpdate later reports finished map loads,
 * movies and creation stops to the game, and Render asks the game's callbacks what to draw for
 * each kind of twin. Drawing needs Init, then InitDeviceObjects, and an active window. Around a
 * device reset, InvalidateDeviceObjects comes first and RestoreDeviceObjects after it. The
 * camera's view is taken when its message arrives and stays until the next valid one.
 */
#include "VaCVane3D3.h"
#include "VaRenderMessages.h"

#include "BMPBufferToJPEG.h"
#include "KoLogger3.h"
#include "Platform/Base/WinGdiTypes.h"
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/DxErr.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/WinUser.h"
#include "VaBoundingVol.h"
#include "VaPicking.h"
#include "Platform/Base/WinBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// TWIN_ values are compared with the type given to CreateObject, RDR_ values with the messages a
// twin receives, and MSG_ values are posted to the game. They have to agree with the numbers the
// game uses.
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
    TWIN_CREATE_AVATAR_MOVIE = 46,
    MSG_CREATION_STOP = 282,
    MSG_CREATION_PLACEMENT = 288,
    CREATION_STOPS = 4, // the name, birthday and phone steps' stops, then the appearance step's placement
    TWIN_CONTROL = 36,
    TWIN_ITEM_DRAG = 40,
    TWIN_MONSTER_INFO = 64,
    TWIN_CONSOLE = 37,
    TWIN_UI_AVATAR = 58,
    RDR_UI_AVATAR_SHOW = 68,
    RDR_UI_AVATAR_HIDE = 69,
    CONSOLE_MARGIN = 4,      // pixels between the panel's left edge and its text
    CONSOLE_MAX_SIZE = 4096, // a panel, font or line pitch beyond is held to it
    INFO_BAR_WIDTH = 60,     // pixels
    INFO_BAR_HEIGHT = 6,
    INFO_NAME_HEIGHT = 14,
    INFO_NAME_WIDTH = 240,
    RDR_VIEW_CHANGED = 71,
    MARKER_STEP = 8,          // cells between two lines of the ground marker
    MARKER_MAX_CELLS = 65536, // a map no larger along a side is marked
};
const D3DCOLOR MARKER_COLOUR = D3DCOLOR_XRGB(255, 220, 0);
// A frame of a 60 Hz display, in milliseconds: how long a frame that is not shown rests.
const DWORD INACTIVE_FRAME_MS = 16;
// The monster-info bars: the whole bar and the part of the hit points left.
const D3DCOLOR INFO_BAR_COLOUR = D3DCOLOR_XRGB(40, 40, 40);
const D3DCOLOR INFO_HP_COLOUR = D3DCOLOR_XRGB(220, 30, 30);
// The console's panel and its text.
const D3DCOLOR CONSOLE_COLOUR = D3DCOLOR_XRGB(16, 24, 48);
const D3DCOLOR CONSOLE_TEXT_COLOUR = D3DCOLOR_XRGB(230, 230, 230);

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
        // Minus the eye's dot product with the axis, so that the eye lands on the origin: with the
        // eye at (0, 0, -10) and unit axes, m[3][2] is 10 and the world's origin lies at depth 10.
        m[3][column] = -(view.vEye[0] * a[0] + view.vEye[1] * a[1] + view.vEye[2] * a[2]);
    }
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
    m[3][3] = 1.0f;
}

// The left-handed perspective projection of a vertical field of view, depth 0 at near, 1 at far.
void ProjectionMatrix(float fovDegrees, float aspect, float nearPlane, float farPlane, float m[4][4])
{
    std::memset(m, 0, sizeof(float) * 16);
    // Half the angle, in radians: 90 degrees gives a scale of 1, and an aspect of 4:3 then makes
    // m[0][0] 0.75.
    const float yScale = 1.0f / std::tan(fovDegrees * 0.5f * 3.14159265f / 180.0f);
    m[0][0] = yScale / aspect;
    m[1][1] = yScale;
    // The depth is (z * m[2][2] + m[3][2]) / z. With near 1 and far 101 the two terms are 1.01 and
    // -1.01, so z = 1 gives 0 and z = 101 gives 1.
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
    // The start is a point and takes the matrix's move in row 3; the direction below leaves it
    // out. The direction is not normalised either, since that would change t.
    const float start[3] = {s.x * m[0][0] + s.y * m[1][0] + s.z * m[2][0] + m[3][0],
                            s.x * m[0][1] + s.y * m[1][1] + s.z * m[2][1] + m[3][1],
                            s.x * m[0][2] + s.y * m[1][2] + s.z * m[2][2] + m[3][2]};
    const float dir[3] = {r.x * m[0][0] + r.y * m[1][0] + r.z * m[2][0], r.x * m[0][1] + r.y * m[1][1] + r.z * m[2][1],
                          r.x * m[0][2] + r.y * m[1][2] + r.z * m[2][2]};
    const float low[3] = {MODEL_BOX.vMin.x, MODEL_BOX.vMin.y, MODEL_BOX.vMin.z};
    const float high[3] = {MODEL_BOX.vMax.x, MODEL_BOX.vMax.y, MODEL_BOX.vMax.z};
    // Narrows the range of t axis by axis to the part of the ray between the box's two planes.
    // Starting at 0 leaves out a box behind the start, and a start inside the box gives 0.
    float nearT = 0.0f, farT = 3.4e38f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!std::isfinite(start[axis]) || !std::isfinite(dir[axis]))
            return -1.0f; // a matrix without an inverse
        // Parallel to this pair of planes: dividing would fail, and the ray misses unless it
        // already runs between them.
        if (dir[axis] == 0.0f)
        {
            if (start[axis] < low[axis] || start[axis] > high[axis])
                return -1.0f;
            continue;
        }
        float t0 = (low[axis] - start[axis]) / dir[axis], t1 = (high[axis] - start[axis]) / dir[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        // For a start of (0, 0.5, -5) and a direction of (0, 0, 1), x and y are parallel and
        // inside, and z gives 4.5 and 5.5, so the result is 4.5.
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
      m_pCore(core), m_pGameCallbacks(nullptr), m_CameraMatrix(_vaMat4Identity), m_ProjectionMatrix(_vaMat4Identity),
      m_bHasCamera(0), m_WindowDesc(), m_bHasWindow(0), m_dwCharacterTick(0), m_bCharacterClock(false)
{
    // This reference on the core pairs with the initial count of 1; AddRef and Release move both
    // counts together.
    if (m_pCore)
        m_pCore->AddRef();
}

VaCVane3D3::~VaCVane3D3()
{
    Finish();
}

void *VaCVane3D3::QueryInterface(const char *name, int version)
{
    // Answers for its own interface under either name; other requests go on to the core.
    if (name && crCheckVersion(version, VAIVANE3D3_VERSION) &&
        (std::strcmp(name, VAIVANE3D3_NAME) == 0 || std::strcmp(name, "crIPlugIn") == 0))
    {
        AddRef();
        // The cast picks the base the caller will use, because a void pointer carries no type to
        // adjust it later.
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
    // The core's reference is dropped before the object is deleted, so code run from the
    // destructor must not count on m_pCore still being alive.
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
    // The display has to be set up before CreateDevice, which takes its present parameters from
    // it.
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
        // With the Direct3D object released and cleared, a later Init can start again. The window
        // description stays set, so TerminateWithError still has an owner for its message box.
        m_pD3D->Release();
        m_pD3D = nullptr;
        return 0;
    }
    m_nFrames = 0;
    m_nUpdates = 0;
    m_nLastError = 0;
    // Stored before the UI's texture table is built below, because the table is handed this
    // pointer.
    m_pGameCallbacks = info->pGameCallbacks;
    m_bHasCamera = 0;
    // A missing sprite does not fail Init: DrawControls and DrawDragIcons check for it and draw
    // nothing.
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

int VaCVane3D3::Finish()
{
    // What was made from the device is let go first, then the device, then the Direct3D object.
    // Clearing the two pointers lets the destructor run this again after an explicit call.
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
    // The state goes from NONE to READY here, to INVALID before a reset, back to READY in
    // RestoreDeviceObjects, and to NONE in DeleteDeviceObjects. Only READY allows drawing.
    m_nObjects = OBJECTS_READY;
    return 1;
}

int VaCVane3D3::RestoreDeviceObjects()
{
    if (!m_pDevice || m_nObjects == OBJECTS_NONE)
        return 0;
    // The reset calls are made only after the matching lost calls. Render textures are not remade
    // here; they return when the game prepares them again.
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
    // Only the first call after READY does the work, so the lost calls are not repeated before a
    // restore.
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
    // Only the state changes, which stops drawing; the sprite, fonts and tables stay until Finish.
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
    // Direct3D 9 scenes cannot nest, so the avatar's must be over before this frame's begins.
    DrawUIAvatar(); // a scene of its own, into its texture
    if (FAILED(m_pDevice->BeginScene()))
        return 0;
    const HRESULT hr =
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, m_Display.GetBackgroundColor(), 1.0f, 0);
    // The order is the layering: later calls paint over earlier ones, so the map's markers lie
    // lowest and the consoles end on top.
    DrawMapMarkers();
    DrawGroundEffects();
    DrawCharacters();
    DrawPickets();
    DrawMonsterInfos();
    DrawControls();
    DrawDragIcons();
    DrawConsoles();
    m_pDevice->EndScene();
    return SUCCEEDED(hr) ? 1 : 0;
}

int VaCVane3D3::PostRender()
{
    // The debug lines belong to the frame that ends here.
    m_Display.TakeDebugLines();
    if (!CanDraw())
    {
        // A minimised window shows nothing: the frame rests as long as a shown one would, so that
        // the game's loop does not spin while nobody sees it.
        if (m_pDevice && !m_bActive)
            Sleep(INACTIVE_FRAME_MS);
        return 1;
    }
    // A lost device is the engine's to reset; the frame is simply not shown.
    const HRESULT hr = m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
    return SUCCEEDED(hr) || hr == D3DERR_DEVICELOST ? 1 : 0;
}

void VaCVane3D3::DumpTextures()
{
    // Either table is missing before a successful Init and then counts as 0.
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

void VaCVane3D3::KeepMessage(TWIN &twin, int msg, int param, DWORD_PTR value1)
{
    // A character tells its twin its place every frame: the oldest half goes once the twin has
    // twice the kept messages, so that a long session's twins stay the same size.
    if (twin.messages.size() >= 2 * TWIN_KEPT_MESSAGES)
    {
        // Dropping many at once keeps the cost low: with a limit of N kept messages, the lists
        // grow to 2N, are cut to N, and need no cut again for N messages.
        const auto drop = static_cast<std::ptrdiff_t>(twin.messages.size() - TWIN_KEPT_MESSAGES);
        twin.messages.erase(twin.messages.begin(), twin.messages.begin() + drop);
        twin.values.erase(twin.values.begin(), twin.values.begin() + drop);
    }
    // The two lists run in parallel, entry i of one belonging to entry i of the other, so they
    // must be appended to and trimmed together.
    twin.messages.emplace_back(msg, param);
    twin.values.push_back(value1);
}

DWORD_PTR VaCVane3D3::SendMsgToRdr(DWORD_PTR twin, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    // A handle that is unknown or already destroyed is answered with 0, and its message is not
    // kept.
    auto it = m_Twins.find(twin);
    if (it == m_Twins.end())
        return 0;
    // The view is read at once, not at the next Render, so that picks made after this message
    // already use the new matrices.
    if (msg == RDR_VIEW_CHANGED && it->second.type == TWIN_CAMERA_MANAGER)
        TakeCameraView(it->second.object);
    // Kept before the branches below return, so the record also holds the messages of characters
    // and maps.
    KeepMessage(it->second, msg, param, value1);
    if (it->second.type >= TWIN_FIRST_CHARACTER && it->second.type <= TWIN_LAST_CHARACTER)
        return CharacterMsg(it->second, msg, param, value1, value2);
    if (it->second.type == TWIN_MAP)
    {
        // The map's files hold no visual side this library draws: it is loaded at the next update.
        TWIN &map = it->second;
        // Both values are addresses of the caller's variables, one for the bounds and one for a
        // 32-bit integer.
        if (msg == RDR_MAP_MODEL_BOUNDS && value1 && value2)
        {
            *reinterpret_cast<VaBoundingVol *>(value1) = MODEL_BOX;
            *reinterpret_cast<int32_t *>(value2) = 0;
        }
        else if (msg == RDR_MAP_PICK && value1 && value2)
        {
            // The precise pick of a placed object: its box under the world matrix the game gives.
            const auto *ray = reinterpret_cast<const VaVector3 *const *>(value2);
            // Here value1 is the address of the resulting float, value2 points to two pointers,
            // the ray's start and direction, and param tells which object of the map is meant.
            // Without a matrix from the game, t stays -1, a miss.
            VaMatrix4 world(_vaMat4Identity);
            float t = -1.0f;
            if (m_pGameCallbacks && m_pGameCallbacks->GetMapObjectXform(map.object, param, world))
                t = PickModelBox(world, *ray[0], *ray[1]);
            *reinterpret_cast<float *>(value1) = t;
        }
        else if (msg == RDR_MAP_LOAD)
        {
            // Keeps the current update number; BeginFrameUpdate reports the load once its counter
            // is higher. A request made after update 5 is answered in update 6, unless a cancel or
            // forget clears it first.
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
    if (it->second.type == TWIN_UI_AVATAR && (msg == RDR_UI_AVATAR_SHOW || msg == RDR_UI_AVATAR_HIDE))
        it->second.uiAvatarShown = msg == RDR_UI_AVATAR_SHOW;
    if (msg == VARDR_MOVIE_END_SINK)
        it->second.movieEnd = reinterpret_cast<VaIMovieEnd *>(value1);
    // The creation scene: it plays from its start on 14 and goes on to its next stop on 81.
    if (it->second.type == TWIN_CREATE_AVATAR_MOVIE && (msg == 14 || msg == 81))
    {
        if (msg == 14)
            it->second.creationStops = 0;
        // Once the four stops have been reported, a further 81 leaves nothing pending until 14
        // sets the count back to 0.
        it->second.creationStopPending = it->second.creationStops < CREATION_STOPS;
        it->second.creationStopStart = m_nUpdates;
    }
    // The movie starts: play, the my-continue scene, its resumption and a UI movie.
    if ((msg == 14 || msg == 80 || msg == 81 || msg == 83) && it->second.movieEnd)
    {
        // The movie counts as playing only when a sink has been registered, since the sink is what
        // gets told of its end.
        it->second.moviePlaying = true;
        it->second.movieStart = m_nUpdates;
    }
    return 0;
}

DWORD_PTR VaCVane3D3::CreateObject(int type, QxIObject *object)
{
    // Handles start at 1, so 0 can stand for a refused request.
    if (type <= 0 || !object)
        return 0;
    // The counter only moves up and a destroyed twin's number is not put back into use, so an old
    // handle does not reach a newer twin.
    const DWORD_PTR handle = m_nNextTwin++;
    TWIN &twin = m_Twins[handle];
    twin.type = type;
    twin.object = object;
    twin.updates = 0;
    return handle;
}

void VaCVane3D3::DestroyObject(DWORD_PTR twin)
{
    // The kept messages and any pending load, stop or movie go with the record, so nothing more is
    // reported for it.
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
    // Raised before the comparisons below, so whatever was requested since the last update is due
    // in this one, while a request made from a callback waits for the next.
    ++m_nUpdates;
    // The characters' motions run on the tick count, from the first update on.
    const DWORD now = GetTickCount();
    // The first update has no earlier tick and passes 0 seconds. The unsigned difference stays
    // right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms, or 0.032 seconds.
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
            // Cleared before the call, so that a movie started from inside OnMovieEnd keeps its
            // own flag.
            twin.moviePlaying = false;
            twin.movieEnd->OnMovieEnd();
        }
        if (twin.creationStopPending && twin.creationStopStart < m_nUpdates)
            ReportCreationStop(twin);
        if (twin.mapPending && twin.mapStart < m_nUpdates)
        {
            // The record is brought up to date before the game hears of it; mapLoaded is also what
            // lets DrawMapMarkers draw this map.
            twin.mapPending = false;
            twin.mapLoaded = true;
            if (m_pGameCallbacks)
                m_pGameCallbacks->PostObjectMsg(twin.object, MSG_MAP_LOADED, 0);
        }
    }
}

void VaCVane3D3::ReportCreationStop(TWIN &twin)
{
    twin.creationStopPending = false;
    // The count moves on even when there are no callbacks. Counts 0, 1 and 2 post the values 1, 3
    // and 5, and count 3 posts the placement.
    const int stop = twin.creationStops++;
    if (!m_pGameCallbacks)
        return;
    // The scene stops where the name (1), birthday (3) and phone (5) steps open, then where the
    // appearance step opens, handing the place the avatar stands at (here the scene's origin).
    if (stop < CREATION_STOPS - 1)
        m_pGameCallbacks->PostObjectMsg(twin.object, MSG_CREATION_STOP, stop * 2 + 1);
    else
        m_pGameCallbacks->PostObjectXform(twin.object, MSG_CREATION_PLACEMENT, VaMatrix4(_vaMat4Identity));
}

void VaCVane3D3::UpdateObject(DWORD_PTR twin, QxIObject *object)
{
    auto it = m_Twins.find(twin);
    // The object must match as well, so a handle passed with some other object is not counted.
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
    // Looked up with find, so asking for a setting that was never made adds no entry and gives 0.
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
    // The letters "BM" as a little-endian number.
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly, at 14 + 40 = 54 bytes.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    info.biSize = sizeof(info);
    info.biWidth = static_cast<LONG>(width);
    info.biHeight = static_cast<LONG>(height);
    info.biPlanes = 1;
    // At 4 bytes a pixel a row is already a multiple of four bytes, as BMP demands, so the pixels
    // can be copied in one block without padding.
    info.biBitCount = 32;
    std::vector<uint8_t> bitmap(file.bfOffBits + pixels.size());
    std::memcpy(bitmap.data(), &file, sizeof(file));
    std::memcpy(bitmap.data() + sizeof(file), &info, sizeof(info));
    std::memcpy(bitmap.data() + file.bfOffBits, pixels.data(), pixels.size());
    return BMPBufferToJPEG(path, bitmap.data(), 90);
}

VaCCamera *VaCVane3D3::GetCurrentCamera()
{
    // Null until a first usable view has arrived.
    return m_bHasCamera ? &m_Camera : nullptr;
}

void VaCVane3D3::TakeCameraView(QxIObject *cameraManager)
{
    VACAMERAVIEW view = {};
    if (!m_pGameCallbacks || !m_pGameCallbacks->GetCameraView(cameraManager, view))
        return;
    // The back buffer's size sets the aspect, the viewport and the picking matrix. The range
    // checks below are negated comparisons so that a NaN, which fails any such comparison, is
    // refused too.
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
    std::memcpy(&m_ProjectionMatrix.m[0][0], projection, sizeof projection);

    // Without a device only this block is skipped: the stored matrices, the picking matrices and
    // the camera are still brought up to date.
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
    // Maps projected coordinates from -1..1 to pixels, with y turned over because screen rows grow
    // downwards. At 800 by 600, x = -1 gives 0 and x = 1 gives 800, while y = 1 gives 0, the top
    // row.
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
    // Set last, after the camera is filled. A view refused later returns before this part, so the
    // camera given out keeps its last good values.
    m_bHasCamera = 1;
}

void VaCVane3D3::TerminateWithError(const char *text)
{
    MessageBoxA(m_bHasWindow ? m_WindowDesc.hWnd : nullptr, text ? text : "", "ERROR", MB_OK);
    g_Log.End();
    // _Exit need not write out buffered streams, so they are flushed here first.
    std::fflush(nullptr);
    // Nothing of the game runs on: no destructors, no exit handlers.
    std::_Exit(1);
}

void VaCVane3D3::DrawControls()
{
    if (!m_pGameCallbacks || !m_pSprite)
        return;
    // The game does the drawing with the sprite it is handed. No batch is opened here, so a
    // control either begins one or relies on single draws opening their own.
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
        // The size is in height samples, one more than the cells along a side. The tile size stays
        // 1 if the game does not set it.
        float width = 0.0f, height = 0.0f, tile = 1.0f;
        if (!m_pGameCallbacks->GetMapSize(twin.object, width, height))
            continue;
        m_pGameCallbacks->GetMapTileSize(twin.object, tile);
        // The cells between the samples; a size no map has draws nothing.
        const float columns = width - 1.0f, rows = height - 1.0f;
        // Written as negated ranges so that a NaN is refused too. The upper limit also bounds the
        // loops below to 65536 / 8 = 8192 lines a direction, besides the closing edge.
        if (!(columns >= 1.0f && columns <= float(MARKER_MAX_CELLS)) ||
            !(rows >= 1.0f && rows <= float(MARKER_MAX_CELLS)) || !(tile > 0.0f && tile < 1.0e6f))
            continue;
        const float extentX = columns * tile, extentZ = rows * tile;
        std::vector<LineVertex> lines;
        auto add = [&lines](float x0, float z0, float x1, float z1) {
            lines.push_back({x0, 0.0f, z0, MARKER_COLOUR});
            lines.push_back({x1, 0.0f, z1, MARKER_COLOUR});
        };
        // The loop stops short of the far edge, which is added on its own so that it shows for
        // sizes that are no multiple of the step. A width of 257 samples with tiles of 2 gives
        // lines at 0, 16 and so on to 496, then the edge at 512.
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
            // The old lighting and depth settings are put back after the draw, because later draws
            // share the device. The starting values serve if reading them fails.
            DWORD lighting = TRUE, depth = D3DZB_FALSE;
            m_pDevice->GetRenderState(D3DRS_LIGHTING, &lighting);
            m_pDevice->GetRenderState(D3DRS_ZENABLE, &depth);
            m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
            m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
            D3DMATRIX world = {};
            world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1.0f;
            m_pDevice->SetTransform(D3DTS_WORLD, &world);
            // Without a texture or lighting, the colour in the vertices reaches the screen
            // unchanged.
            m_pDevice->SetTexture(0, nullptr);
            m_pDevice->SetFVF(MARKER_FVF);
            m_pDevice->SetStreamSource(0, buffer, 0, sizeof(LineVertex));
            m_pDevice->DrawPrimitive(D3DPT_LINELIST, 0, UINT(lines.size() / 2));
            // The device holds its own reference to a bound buffer; unbinding lets the Release
            // below be the last.
            m_pDevice->SetStreamSource(0, nullptr, 0, 0);
            m_pDevice->SetRenderState(D3DRS_LIGHTING, lighting);
            m_pDevice->SetRenderState(D3DRS_ZENABLE, depth);
        }
        // Reached whether or not the lock succeeded, so a buffer is not left behind each frame.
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
        // The game is first asked to build its list for this frame, and only then is the list
        // fetched.
        m_pGameCallbacks->GenerateMonsterInfos(entry.second.object);
        if (!m_pGameCallbacks->GetMonsterInfos(entry.second.object, infos))
            continue;
        for (const VAMONSTERINFO &info : infos)
        {
            // Wide arithmetic: a position far off the screen is only clipped.
            const int64_t x = info.nScreenX, y = info.nScreenY;
            if (info.bShowHP)
            {
                // The bar is centred on the point: for (400, 300) it spans 370 to 430 across and
                // 297 to 303 down.
                const int64_t left = x - INFO_BAR_WIDTH / 2, top = y - INFO_BAR_HEIGHT / 2;
                // Hit points are held between 0 and the maximum, so 25 of 100 fill 15 of the 60
                // pixels. A maximum of 0 or less gives an empty bar and keeps the division from
                // running.
                const int64_t filled = info.nMaxHP > 0 ? int64_t(INFO_BAR_WIDTH) *
                                                             std::clamp<int64_t>(info.nHP, 0, info.nMaxHP) / info.nMaxHP
                                                       : 0;
                FillRect(left, top, left + INFO_BAR_WIDTH, top + INFO_BAR_HEIGHT, INFO_BAR_COLOUR);
                FillRect(left, top, left + filled, top + INFO_BAR_HEIGHT, INFO_HP_COLOUR);
            }
            if (info.bShowName)
            {
                InfoFont();
                // The name ends one pixel above the bar: with y at 300 its rectangle runs from 280
                // to 296.
                const int64_t bottom = y - INFO_BAR_HEIGHT / 2 - 1;
                // The range check keeps the casts to LONG below from cutting off a large
                // coordinate.
                if (m_pInfoFont && x > -(1 << 20) && x < (1 << 20) && bottom > -(1 << 20) && bottom < (1 << 20))
                {
                    char name[VAMONSTERINFO::NAME_SIZE];
                    std::memcpy(name, info.szName, sizeof(name));
                    // The last byte is forced to zero because PutText is told to find the end
                    // itself, and a name may fill the whole array.
                    name[sizeof(name) - 1] = '\0';
                    RECT rect = {LONG(x - INFO_NAME_WIDTH / 2), LONG(bottom - INFO_NAME_HEIGHT - 2),
                                 LONG(x + INFO_NAME_WIDTH / 2), LONG(bottom)};
                    m_pInfoFont->PutText(name, -1, &rect, VAFONT_CENTER | VAFONT_VCENTER, info.dwColor);
                }
            }
        }
    }
}

void VaCVane3D3::FillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, D3DCOLOR colour)
{
    // Wide arithmetic: a rectangle far off the screen is only clipped.
    const int64_t limit = 1 << 20;
    const D3DRECT rect = {LONG(std::clamp(left, -limit, limit)), LONG(std::clamp(top, -limit, limit)),
                          LONG(std::clamp(right, -limit, limit)), LONG(std::clamp(bottom, -limit, limit))};
    // Clear paints the rectangle directly, without touching textures or render states. An empty
    // one, such as the red part at no hit points, is dropped here. Callers must have checked the
    // device.
    if (rect.x2 > rect.x1 && rect.y2 > rect.y1)
        m_pDevice->Clear(1, &rect, D3DCLEAR_TARGET, colour, 1.0f, 0);
}

VaCFont *VaCVane3D3::InfoFont()
{
    // Tried once only, so a font that cannot be made is not asked for again in each frame; callers
    // must expect null.
    if (!m_pInfoFont && !m_bInfoFontTried)
    {
        m_bInfoFontTried = true;
        m_pInfoFont = CreateFont(0, INFO_NAME_HEIGHT, "Arial", 400, 0, 0, 129);
    }
    return m_pInfoFont;
}

void VaCVane3D3::DrawConsoles()
{
    if (!m_pGameCallbacks || !m_pDevice)
        return;
    VACONSOLEPANEL panel;
    for (const auto &entry : m_Twins)
    {
        if (entry.second.type != TWIN_CONSOLE || !m_pGameCallbacks->GetConsolePanel(entry.second.object, panel))
            continue;
        // A place that is no number, or far off the screen, is only clipped.
        const float limit = float(1 << 20);
        if (!(std::fabs(panel.fX) < limit) || !(std::fabs(panel.fY) < limit))
            continue;
        const int64_t left = int64_t(std::lround(panel.fX)), top = int64_t(std::lround(panel.fY));
        const int64_t width = std::clamp<int64_t>(panel.nWidth, 0, CONSOLE_MAX_SIZE);
        const int64_t height = std::clamp<int64_t>(panel.nHeight, 0, CONSOLE_MAX_SIZE);
        // Only the left and top are held to the screen here: a panel at -50 with a width of 200 is
        // painted from 0 to 150. One that lies wholly to the left or above ends up empty and is
        // skipped.
        const D3DRECT rect = {LONG(std::max<int64_t>(left, 0)), LONG(std::max<int64_t>(top, 0)), LONG(left + width),
                              LONG(top + height)};
        if (rect.x2 <= rect.x1 || rect.y2 <= rect.y1)
            continue;
        m_pDevice->Clear(1, &rect, D3DCLEAR_TARGET, CONSOLE_COLOUR, 1.0f, 0);
        const int fontHeight = int(std::clamp<int64_t>(panel.nFontHeight, 1, CONSOLE_MAX_SIZE));
        if (fontHeight != m_nConsoleFontHeight)
        {
            // One font at a time, made again when the game asks for another height.
            if (m_pConsoleFont)
                ReleaseFont(m_pConsoleFont);
            m_pConsoleFont = CreateFont(0, fontHeight, "Arial", 400, 0, 0, 129);
            // Noted even when the font could not be made, so another attempt waits until the
            // height changes.
            m_nConsoleFontHeight = fontHeight;
        }
        if (!m_pConsoleFont)
            continue;
        // The first line's place is counted back from the bottom: in a panel 200 high at top 0,
        // three lines of 16 start at 200 - 4 - 48 = 148 and end at 196.
        const int64_t pitch = std::clamp<int64_t>(panel.nLineHeight, 1, CONSOLE_MAX_SIZE);
        // The edit line at the bottom, the lines before it upwards.
        int64_t y = top + height - CONSOLE_MARGIN - pitch * int64_t(panel.lines.size());
        for (const std::string &line : panel.lines)
        {
            // Lines that do not fit whole are passed over while y still advances. Twenty lines of
            // 16 in that panel start at -124, so the first eight are left out and the newest
            // twelve show.
            if (y >= top && y + pitch <= top + height)
            {
                RECT text = {LONG(left + CONSOLE_MARGIN), LONG(y), LONG(left + width - CONSOLE_MARGIN),
                             LONG(y + pitch)};
                m_pConsoleFont->PutText(line.c_str(), -1, &text, VAFONT_VCENTER, CONSOLE_TEXT_COLOUR);
            }
            y += pitch;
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
        // Drawn only when the game gives both a texture and a position; the icon's top left goes
        // to that point at its own size.
        if (icon && m_pGameCallbacks->GetDragMousePos(entry.second.object, x, y))
            m_pSprite->DrawAt(icon, nullptr, x, y);
    }
}
