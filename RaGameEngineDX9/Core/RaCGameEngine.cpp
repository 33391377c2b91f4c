/*
 * Runs the game's core: it starts the parts in a fixed order, steps and draws frames, routes
 * messages and owns the game objects. Init brings up configuration, window, archives, data tables,
 * renderer, sound, managers and scripts, and Finish takes them down again. MainProcess drives each
 * frame. CreateObject enters an object in the id map and, by its kind and type, in the render list
 * and the two absolute lists, which the Destroy methods must keep in step. Classes the core cannot
 * name are reached through tables of function pointers.
 */
#include "RaCGameEngine.h"
#include "CStorageList.h"
#include "RaCConsole.h"
#include "RaCLocaleString.h"
#include "RaCGameCallbacks.h"
#include "RaCGameConfigMgr.h"
#include "RaCObject.h"
#include "RaCObjectFactory.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaReceivers.h"
#include "RaStartUpCalls.h"
#include "RaTuneValue.h"

#include "KoLogger3.h"
#include "Platform/Base/WinNls.h"
#include "Platform/Files/DiskSpace.h"
#include "Platform/Files/FileApi.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/WinUser.h"
#include "KoCIRD.h"
#include "KoDebug.h"
#include "RaCGameConfig.h"
#include "QxISoundMgr.h"
#include "VaCObject.h"
#include "VaIVane3D3.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <iterator>

// Null until RaSetReceivers is called. Only the pointer is kept, so the table must outlive its use
// here; a row with id 0 ends it.
const RaRECEIVER *g_pRaReceivers = nullptr;

void RaSetReceivers(const RaRECEIVER *table)
{
    g_pRaReceivers = table;
}

// Rows are addressed by archive index, so their order has to match the RAIRD values. InitIRD joins
// folder and name: the row with "Lmt" opens Terrain\Lmt\Lmt.IRD below the Models folder.
const RaIRDDATA g_RaIRDData[RAIRD_MAX] = {
    {"Avatar", "Avatar"},
    {"Item", "Item"},
    {"Monster", "Monster"},
    {"NPC", "NPC"},
    {"Terrain\\Lmt", "Lmt"},
    {"Terrain\\Map", "Map"},
    {"Terrain\\Tile", "Tile"},
    {"Terrain\\Object\\Active", "Active"},
    {"Terrain\\Object\\Artificial", "Artificial"},
    {"Terrain\\Object\\Chair", "Chair"},
    {"Terrain\\Object\\Effect", "Effect"},
    {"Terrain\\Object\\Fx", "Fx"},
    {"Terrain\\Object\\Nature", "Nature"},
    {"Terrain\\Object\\PointLight", "PointLight"},
    {"Terrain\\Object\\Portal", "Portal"},
    {"Terrain\\Object\\Sky", "Sky"},
    {"Terrain\\Object\\Structure", "Structure"},
    {"Terrain\\Object\\Texture", "Texture"},
    {"Terrain\\Object\\Water", "Water"},
    {"Skill", "Skill"},
    {"UI", "UI"},
    {"Sound", "Sound"},
    {"Movie", "Movie"},
    {"Env", "Env"},
    {"CLT", "CLT"},
    {"Font", "Font"},
};

const RaSTARTUPCALL *g_pRaStartUpCalls = nullptr;

void RaSetStartUpCalls(const RaSTARTUPCALL *table)
{
    g_pRaStartUpCalls = table;
}

// Searches row by row up to RASTARTUP_END. Null means that no table was set or that it has no such
// row; the callers decide whether that is an error.
RaSTARTUPFN RaFindStartUpCall(int call)
{
    for (const RaSTARTUPCALL *row = g_pRaStartUpCalls; row && row->nCall != RASTARTUP_END; ++row)
        if (row->nCall == call)
            return row->pfnCall;
    return nullptr;
}

namespace
{
const char *const WINDOW_CLASS = "Sorbeting";

// A factory kind drawn in the 3D scene: the type of its render-side twin (0 for none) and its place
// in the render order. The first row of a kind counts; a kind of -1 ends the table.
struct RaRENDERKIND
{
    int32_t nKind;
    int32_t nTwinType;
    int32_t nOrder;
};

// Kinds may share a twin type or an order: 29 and 31 both use twin 25, and 29 to 32 all have order
// 102. A kind without a row, such as the options manager's 21, gets no twin and no place in the
// render list.
const RaRENDERKIND g_RenderKinds[] = {
    {18, 54, 1},     {58, 55, 10},    {38, 33, 50},    {56, 53, 90},    {22, 42, 100},   {29, 25, 102},
    {30, 26, 102},   {32, 27, 102},   {31, 25, 102},   {33, 28, 103},   {34, 29, 104},   {36, 31, 200},
    {44, 44, 202},   {37, 32, 250},   {16, 41, 300},   {14, 39, 301},   {39, 34, 700},   {49, 45, 701},
    {50, 46, 702},   {51, 47, 703},   {52, 48, 704},   {53, 49, 705},   {55, 52, 800},   {45, 43, 801},
    {66, 67, 802},   {20, 57, 810},   {40, 35, 850},   {11, 30, 900},   {59, 56, 1000},  {60, 58, 2000},
    {24, 64, 2099},  {23, 63, 2100},  {25, 65, 2200},  {61, 59, 3000},  {62, 60, 3100},  {63, 61, 3200},
    {64, 62, 3300},  {65, 66, 4000},  {41, 36, 10000}, {43, 36, 21000}, {15, 40, 22000}, {48, 51, 23000},
    {54, 50, 24000}, {42, 37, 25000}, {13, 38, 26000}, {-1, 0, 0},
};

const RaRENDERKIND *FindRenderKind(int kind)
{
    for (const RaRENDERKIND *row = g_RenderKinds; row->nKind != -1; ++row)
        if (row->nKind == kind)
            return row;
    return nullptr;
}

// Class types kept in the absolute lists 0 and 1.
bool InAbsoluteList(int list, int type)
{
    // These are class types as GetClassType gives them, not factory kinds. Types 11, 42, 44 and 45
    // are in both lists, so one object can be kept twice.
    static const int list0[] = {11, 42, 44, 45, 49};
    static const int list1[] = {11, 14, 30, 42, 44, 45, 53, 64};
    if (list == 0)
        return std::find(std::begin(list0), std::end(list0), type) != std::end(list0);
    return std::find(std::begin(list1), std::end(list1), type) != std::end(list1);
}

// Removes the first entry of the render list that holds the object.
void EraseRender(QxRENDERMAP &renders, QxIObject *object)
{
    // The key of the list is the render order, not the object, so the entry has to be searched for
    // by value. The return right after erase matters, as the iterator is no longer valid then.
    for (auto it = renders.begin(); it != renders.end(); ++it)
    {
        if (it->second == object)
        {
            renders.erase(it);
            return;
        }
    }
}

// Direct3D takes float render states as raw bits in a DWORD: 20.0f becomes 0x41A00000, where a
// cast would give 20. memcpy copies the bits without breaking the aliasing rules.
DWORD FloatBits(float value)
{
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Options that a message stores without a follow-up, by message.
struct RaOPTIONMSG
{
    int32_t nMsg;
    int32_t nOption;
};

// Message 32, for example, stores its param in option 8. Message 41 stores option 11 just as
// message 49 does, but only 49 restores the terrain fog afterwards.
const RaOPTIONMSG g_PlainOptions[] = {
    {32, 8}, {39, 17}, {41, 11}, {42, 18}, {43, 19}, {44, 20}, {45, 21}, {46, 22}, {47, 7}, {48, 6}, {50, 23},
};
} // namespace

const KoCRTClass RaCGameEngine::rtClass = {"RaCGameEngine", 6, static_cast<int32_t>(sizeof(RaCGameEngine)),
                                           &QxCGameEngineDX9::rtClass};

RaCGameEngine *RaCGameEngine::m_pThis = nullptr;
HINSTANCE RaCGameEngine::ms_hGameInstance = nullptr;

// Makes this engine the one that m_pThis gives to the global API, in place of an earlier one.
// Clear replaces the zero window size with 1024 by 768.
RaCGameEngine::RaCGameEngine(crICore *core)
    : QxCGameEngineDX9(core), m_nObjectProcess(-1), m_fFPS(0.0f), m_dwTotalFrame(0), m_dwSkipFrame(0),
      m_pIconTexDB(nullptr), m_pUITexDB(nullptr), m_pGameConsole(nullptr), m_nWindowWidth(0), m_nWindowHeight(0),
      m_nLastCreatedID(-1), m_ppOwnIRD(nullptr), m_bWindowClass(0)
{
    RaCGameEngine::Clear();
    m_pThis = this;
}

RaCGameEngine::~RaCGameEngine()
{
    RaCGameEngine::FinishIRD();
    // The window's procedure and class are this library's code, which may be unloaded after us.
    if (m_hWnd && IsWindow(m_hWnd))
    {
        // InitWindow stored this engine's address in the window. It is cleared first because
        // DestroyWindow itself sends messages, which must not reach an object under destruction.
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
    // Windows refuses to unregister a class while a window of it exists, so this has to follow
    // DestroyWindow.
    if (m_bWindowClass)
        UnregisterClassA(WINDOW_CLASS, m_hInstance ? m_hInstance : ms_hGameInstance);
    // Nothing may reach a deleted engine through the global API.
    if (m_pThis == this)
        m_pThis = nullptr;
}

void RaCGameEngine::Clear()
{
    m_fFPS = 0.0f;
    m_dwTotalFrame = 0;
    m_dwSkipFrame = 0;
    m_pIconTexDB = nullptr;
    m_pUITexDB = nullptr;
    m_nWindowWidth = 1024;
    m_nWindowHeight = 768;
}

// Answers to two interface names with the same object and counts a reference, which the caller has
// to give back with Release. Other names, or a version that does not fit, are passed on to the
// core.
void *RaCGameEngine::QueryInterface(const char *name, int version)
{
    if (name && crCheckVersion(version, QXIGAMEENGINE_VERSION) &&
        (std::strcmp(name, "crIPlugIn") == 0 || std::strcmp(name, "QxIGameEngine") == 0))
    {
        AddRef();
        return static_cast<QxIGameEngine *>(this);
    }
    return m_pCore ? m_pCore->QueryInterface(name, version) : nullptr;
}

// Each reference to the engine also takes one on the core, and Release gives back both, so the two
// calls must stay paired.
int RaCGameEngine::AddRef()
{
    if (m_pCore)
        m_pCore->AddRef();
    return ++m_nRefCount;
}

int RaCGameEngine::Release()
{
    // The count is kept in a local and the core is released before the delete, since no member may
    // be touched after it.
    const int count = --m_nRefCount;
    if (m_pCore)
        m_pCore->Release();
    if (count >= 1)
        return count;
    delete this;
    return 0;
}

int RaCGameEngine::GetClassType()
{
    return 6;
}

const KoCRTClass *RaCGameEngine::GetRTClass() const
{
    return &rtClass;
}

// Null both for an unknown id and for an object that is not a RaCObject.
RaCObject *RaCGameEngine::FindObject(int id)
{
    auto it = m_ObjectMap.find(id);
    return it == m_ObjectMap.end() ? nullptr : dynamic_cast<RaCObject *>(it->second);
}

int RaCGameEngine::GetLastCreatedObjectID()
{
    return m_nLastCreatedID;
}

RaCConsole *RaCGameEngine::GetConsole() const
{
    return m_pGameConsole;
}

RaCLuaEngine &RaCGameEngine::GetLuaEngine()
{
    return m_LuaEngine;
}

RaCSceneGrid &RaCGameEngine::GetSceneGrid()
{
    return m_SceneGrid;
}

int RaCGameEngine::GetObjectProcess() const
{
    return m_nObjectProcess;
}

QxOBJECTMAP &RaCGameEngine::GetObjectMap()
{
    return m_ObjectMap;
}

float RaCGameEngine::GetFPS() const
{
    return m_fFPS;
}

void RaCGameEngine::SetIIconTexDB(RaIIconTextureDB *db)
{
    m_pIconTexDB = db;
}

RaIIconTextureDB *RaCGameEngine::GetIIconTexDB() const
{
    return m_pIconTexDB;
}

void RaCGameEngine::SetUITexDB(RaIUITextureDB *db)
{
    m_pUITexDB = db;
}

RaIUITextureDB *RaCGameEngine::GetUITexDB() const
{
    return m_pUITexDB;
}

// The size is that of the back buffer, not of the window with its frame. Without a library,
// display or parameters it returns a default VaVector2.
VaVector2 RaCGameEngine::GetWindowSize()
{
    VaIVane3D3 *library = GetVane3D3();
    VaIDisplay *display = library ? library->GetDisplay() : nullptr;
    const D3DPRESENT_PARAMETERS *parameters = display ? display->GetPresentParameters() : nullptr;
    if (!parameters)
        return VaVector2();
    return VaVector2(static_cast<float>(parameters->BackBufferWidth), static_cast<float>(parameters->BackBufferHeight));
}

DWORD_PTR RaCGameEngine::SendMsgToRdr(DWORD_PTR renderer, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const
{
    return m_pVane3D3 ? m_pVane3D3->SendMsgToRdr(renderer, msg, param, value1, value2) : 0;
}

// Message 26 sets m_nObjectProcess: 0 or 1 limits the frame step to that absolute list, and other
// values, such as the -1 set by Init, select all objects. SelectedRenders follows the same rule,
// so the objects that act and the twins that are updated stay matched.
QxOBJECTMAP &RaCGameEngine::SelectedObjects()
{
    return m_nObjectProcess == 0 || m_nObjectProcess == 1 ? m_AbsObjectMap[m_nObjectProcess] : m_ObjectMap;
}

QxRENDERMAP &RaCGameEngine::SelectedRenders()
{
    return m_nObjectProcess == 0 || m_nObjectProcess == 1 ? m_AbsRenderMap[m_nObjectProcess] : m_RenderMap;
}

// ---- the frame step ---------------------------------------------------------------------------

namespace
{
// Statistics of the frame rate, kept across the engines of the process.
struct RaFRAMESTATS
{
    uint32_t nPeriodFrames; // rendered in the current period
    float fPeriodTime;
    float fTotalTime;
    // 0 means that no rate has been noted in this period yet.
    float fPeriodMin;
    float fPeriodMax;
    float fShownAverage;
    float fShownMin;
    float fShownMax;
};
RaFRAMESTATS g_FrameStats = {};
} // namespace

// One frame: server and game step first, then the 3D scene's update, then the drawing, which
// depends on the rate of the frame before. When the base class's step returns 0, the method stops
// there and returns 0 too.
int RaCGameEngine::MainProcess()
{
    if (g_RaGameCalls.pfnServerProcess)
        g_RaGameCalls.pfnServerProcess();
    m_FrameRateTimer.Start();
    if (!QxCGameEngineDX9::MainProcess())
        return 0;
    if (g_RaGameCalls.pfnEventsFrameEnd)
        g_RaGameCalls.pfnEventsFrameEnd();
    if (m_pVane3D3)
    {
        m_pVane3D3->BeginFrameUpdate();
        m_pVane3D3->UpdateScene();
        m_pVane3D3->UpdateEffects();
        ObjectRdrProcess();
    }
    ++m_dwTotalFrame;
    RaFRAMESTATS &stats = g_FrameStats;
    // m_fFPS still holds the previous frame's rate. After a frame of 40 ms it is 25, so this frame
    // updates the game but is not drawn, which saves time for the logic. The first frame is
    // skipped as well, since the rate starts at 0.
    if (m_fFPS < 30.0f)
    {
        ++m_dwSkipFrame;
    }
    else
    {
        if (VaIDisplay *display = m_pVane3D3 ? m_pVane3D3->GetDisplay() : nullptr)
        {
            display->DebugPrint("  Total Frm: %d", static_cast<int>(m_dwTotalFrame));
            display->DebugPrint("Renderd Frm: %d", static_cast<int>(m_dwTotalFrame - m_dwSkipFrame));
            display->DebugPrint("Skipped Frm: %d", static_cast<int>(m_dwSkipFrame));
            display->DebugPrint("   Acc Time: %.2f", static_cast<double>(stats.fPeriodTime));
            display->DebugPrint("TotAcc Time: %.2f", static_cast<double>(stats.fTotalTime));
            display->DebugPrint("current FPS: %.2f", static_cast<double>(m_fFPS));
            display->DebugPrint("average FPS: %.2f", static_cast<double>(stats.fShownAverage));
            display->DebugPrint("    Min FPS: %.2f", static_cast<double>(stats.fShownMin));
            display->DebugPrint("    Max FPS: %.2f", static_cast<double>(stats.fShownMax));
            display->DebugPrint("Msg Count: %d", static_cast<int>(m_MsgQueue.m_nCount));
            display->DebugPrint("Object Count: %d", static_cast<int>(SelectedObjects().size()));
        }
        VaCObject *camera = m_pVane3D3 ? m_pVane3D3->GetCurrentCamera() : nullptr;
        // Without a camera the drawing goes ahead; a camera that exists but is inactive suppresses
        // it.
        if (!camera || camera->IsActive())
        {
            if (camera && m_pSoundMgr)
            {
                // The listener stands at the camera, facing along its N axis with V up.
                const VaMatrix4 &xform = camera->ReadXform();
                m_pSoundMgr->SetListenerPos(xform.m[3][0], xform.m[3][1], xform.m[3][2]);
                m_pSoundMgr->SetListenerOrient(xform.m[2][0], xform.m[2][1], xform.m[2][2], xform.m[1][0],
                                               xform.m[1][1], xform.m[1][2]);
            }
            // Counted only when a frame is drawn, so the average is a rate of rendered frames,
            // while the minimum and maximum take in skipped frames too.
            ++stats.nPeriodFrames;
            FrameMove();
            Rendering();
            PostRendering();
        }
    }
    m_FrameRateTimer.Stop();
    const float elapsed = m_FrameRateTimer.GetElapsedTime();
    // The rate from the ticks in double: a frame of exactly 1/30 s must give 30.0, which the
    // float seconds round just below.
    const int64_t ticks = m_FrameRateTimer.m_qwStop - m_FrameRateTimer.m_qwStart;
    // With no ticks the division has no answer, so the rate becomes 0, and the next frame is then
    // not drawn.
    m_fFPS = ticks > 0 ? static_cast<float>(static_cast<double>(KoTimer::m_qwTicksPerSec) / static_cast<double>(ticks))
                       : 0.0f;
    // The test for 0 lets the first frame of a period set the minimum; without it a minimum reset
    // to 0 would never rise again.
    if (stats.fPeriodMin == 0.0f || stats.fPeriodMin > m_fFPS)
        stats.fPeriodMin = m_fFPS;
    if (stats.fPeriodMax < m_fFPS)
        stats.fPeriodMax = m_fFPS;
    stats.fPeriodTime += elapsed;
    stats.fTotalTime += elapsed;
    // Once more than a second has gathered, the figures are published and a new period starts: 51
    // drawn frames in 1.02 s show an average of 50.
    if (stats.fPeriodTime > 1.0f)
    {
        stats.fShownAverage = static_cast<float>(stats.nPeriodFrames) / stats.fPeriodTime;
        stats.nPeriodFrames = 0;
        stats.fPeriodTime = 0.0f;
        stats.fShownMin = stats.fPeriodMin;
        stats.fShownMax = stats.fPeriodMax;
        stats.fPeriodMin = 0.0f;
        stats.fPeriodMax = 0.0f;
    }
    return 1;
}

void RaCGameEngine::ObjectProcess()
{
    const float elapsed = m_fElapsedTime;
    // The list is chosen once, so a change of m_nObjectProcess during the loop takes effect at the
    // next call.
    QxOBJECTMAP &objects = SelectedObjects();
    // The next object is looked up by id after each Action, which may destroy objects.
    for (auto it = objects.begin(); it != objects.end();)
    {
        const int32_t id = it->first;
        it->second->Action(elapsed);
        // upper_bound finds the next higher id even when the Action erased its own entry or its
        // neighbour. With ids 3, 5 and 7, if object 3 destroys 5 the loop goes on with 7, where a
        // stepped iterator could point at an erased entry.
        it = objects.upper_bound(id);
    }
}

// Hands each selected object to its twin in the library. An object whose renderer is 0 has no twin
// and is skipped.
void RaCGameEngine::ObjectRdrProcess()
{
    if (!m_pVane3D3)
        return;
    for (auto &entry : SelectedRenders())
        if (const DWORD_PTR twin = entry.second->GetRenderer())
            m_pVane3D3->UpdateObject(twin, entry.second);
}

// An object can enter both lists, one or neither. It is filed under the same id as in m_ObjectMap,
// which is how DestroyObject finds it again.
void RaCGameEngine::CheckInsertAbsoluteObject(int id, QxIObject *object)
{
    const int type = object->GetClassType();
    for (int list = 0; list < 2; ++list)
        if (InAbsoluteList(list, type))
            m_AbsObjectMap[list][id] = object;
}

void RaCGameEngine::CheckInsertAbsoluteObjectRdr(int order, QxIObject *object)
{
    const int type = object->GetClassType();
    for (int list = 0; list < 2; ++list)
        if (InAbsoluteList(list, type))
            m_AbsRenderMap[list].emplace(order, object);
}

// ---- routing ----------------------------------------------------------------------------------

DWORD_PTR RaCGameEngine::DispatchMsg(QxMESSAGE *msg)
{
    // The lock object lives until the method returns, so it spans the receiver's own MessageProc
    // as well.
    KoCSMan lock(m_csEngine);
    for (const RaRECEIVER *row = g_pRaReceivers; row && row->nID != 0; ++row)
    {
        // The first row with the receiver's id decides the outcome; the base class gets only
        // messages whose receiver has no row.
        if (row->nID != msg->nReceiver)
            continue;
        DWORD_PTR result = 0;
        // A row may take the whole message itself. Only when it declines is the manager looked up
        // and given the separate fields.
        if (row->pfnWholeMsg && row->pfnWholeMsg(msg, result))
            return result;
        QxIObject *manager = row->pfnFind ? row->pfnFind() : nullptr;
        if (manager)
            return manager->MessageProc(msg->nSender, msg->nType, msg->nParam, msg->dwValue1, msg->dwValue2);
        // Before start-up has made the manager, or after shutdown: the message has nobody.
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("No receiver %d for message %d\n", static_cast<int>(msg->nReceiver), static_cast<int>(msg->nType));
        return 0;
    }
    return QxCGameEngineDX9::DispatchMsg(msg);
}

// Each change is written to disk at once, so it does not depend on an orderly shutdown. Without
// the options manager the change is logged and dropped.
void RaCGameEngine::StoreOption(int index, int value)
{
    RaCGameConfigMgr *options = RaCGameConfigMgr::GetSingletonPtr();
    if (!options)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("No options manager for option %d\n", index);
        return;
    }
    options->SetGameConfig(index, static_cast<unsigned long>(value));
    options->SaveGameConfig();
}

// Handles the engine's own messages. The cases end in break rather than return, because the base
// class gets each message afterwards and its answer is the result.
DWORD_PTR RaCGameEngine::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    QxISoundMgr *sound = m_pSoundMgr;
    IDirect3DDevice9 *device = m_pVane3D3 ? m_pVane3D3->GetDevice() : nullptr;
    switch (msg)
    {
    case 14:
        // The scene grid gets the message before the test for Print Screen, so that key reaches it
        // too.
        m_SceneGrid.MessageProc(sender, msg, param, value1, value2);
        if (param == VK_SNAPSHOT)
            TakeScreenShot();
        break;
    case 16: {
        // The new object hears of its creator through message 21, and the creator gets message 18
        // with the kind and the new id. Both need the id, so they are posted only once
        // CreateObject has returned.
        const int id = CreateObject(param);
        PostMsg(0, id, 21, sender, value1, value2);
        PostMsg(0, sender, 18, param, static_cast<DWORD_PTR>(id), value1);
        break;
    }
    case 17:
        DestroyObject(param);
        break;
    case 25:
        SetUpOutlineAndFog();
        break;
    case 26:
        m_nObjectProcess = param;
        break;
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
        // The outline settings: 27 to 30 map to 10 to 13 (27 - 17 = 10) and 31 maps to 9, the same
        // slots that SetUpOutlineAndFog fills with weights, distances and colour.
        if (m_pVane3D3)
            m_pVane3D3->SetSetting(msg == 31 ? 9 : msg - 17, static_cast<DWORD>(value1));
        break;
    case 33:
        // Stores the option, then tells receiver -14 the new value.
        StoreOption(10, param);
        PostMsg(0, -14, 277, param, DWORD_PTR{0}, DWORD_PTR{0});
        break;
    case 34:
        StoreOption(9, param);
        ::PostMsg(-1, GetGameDetail(3), 34, param, DWORD_PTR{0}, DWORD_PTR{0});
        break;
    case 35:
        StoreOption(13, param);
        if (sound)
            sound->SetSoundPlay(param);
        break;
    case 36:
        StoreOption(15, param);
        if (sound)
            sound->SetEffectVolume(param);
        break;
    case 37:
        StoreOption(14, param);
        if (sound)
            sound->SetStreamingPlay(param);
        break;
    case 38:
        StoreOption(16, param);
        if (sound)
            sound->SetMusicVolume(param);
        break;
    case 40:
        StoreOption(12, param);
        m_SceneGrid.SetCharacterRange(param);
        break;
    case 49:
        StoreOption(11, param);
        RestoreTerrainFog2();
        break;
    case 51:
        // Writes the options as they stand in memory, without changing one first.
        if (RaCGameConfigMgr *options = RaCGameConfigMgr::GetSingletonPtr())
            options->SaveGameConfig();
        break;
    case 52:
        // SetUpOutlineAndFog puts setting 14 to 0, and this message changes it later. Fog is
        // switched on whatever param is.
        if (m_pVane3D3)
            m_pVane3D3->SetSetting(14, static_cast<DWORD>(param));
        if (device)
            device->SetRenderState(D3DRS_FOGENABLE, 1);
        break;
    case 53:
        // Direct3D reads the fog's start and end as the bits of a float. value1 is passed on
        // unconverted here and in case 54, so the sender has to supply the bits, as FloatBits
        // does.
        if (device)
            device->SetRenderState(D3DRS_FOGSTART, static_cast<DWORD>(value1));
        break;
    case 54:
        if (device)
            device->SetRenderState(D3DRS_FOGEND, static_cast<DWORD>(value1));
        break;
    case 56:
        if (device)
            device->SetRenderState(D3DRS_FOGCOLOR, static_cast<DWORD>(value1));
        // The background takes the fog's colour, so that fully fogged objects merge with it
        // instead of standing out.
        if (VaIDisplay *display = m_pVane3D3 ? m_pVane3D3->GetDisplay() : nullptr)
            display->SetBackgroundColor(static_cast<DWORD>(value1));
        break;
    case 57:
        if (device)
            device->SetRenderState(D3DRS_FILLMODE, param ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
        break;
    case 58:
        if (m_pVane3D3)
            m_pVane3D3->SetSetting(5, static_cast<DWORD>(param));
        break;
    case 59:
        if (VaIDisplay *display = m_pVane3D3 ? m_pVane3D3->GetDisplay() : nullptr)
            display->SetValue(param);
        break;
    case 333:
        // The flag is inverted: param 0 sets it to 1, any other value sets it to 0.
        if (m_pVane3D3)
            m_pVane3D3->SetFlag(param == 0 ? 1 : 0);
        break;
    default:
        // Messages that are in the table only store an option; others match no row and go straight
        // on to the base class.
        for (const RaOPTIONMSG &row : g_PlainOptions)
            if (row.nMsg == msg)
                StoreOption(row.nOption, param);
        break;
    }
    return QxCGameEngineDX9::MessageProc(sender, msg, param, value1, value2);
}

// Starts from built-in values, replaces each one that has a tune value of the given name, then
// writes the results to the library and resets the device's fog. A missing tune value is no error.
void RaCGameEngine::SetUpOutlineAndFog()
{
    float weightNear = 0.01f;
    float weightFar = 0.015f;
    float distanceNear = 1.0f;
    float distanceFar = 10.0f;
    const struct
    {
        const char *name;
        float *value;
    } floats[] = {{"Outline_Weight_Near", &weightNear},
                  {"Outline_Weight_Far", &weightFar},
                  {"Outline_Distance_Near", &distanceNear},
                  {"Outline_Distance_Far", &distanceFar}};
    for (const auto &entry : floats)
        if (RaTuneValue *tune = FindTuneValue(entry.name))
            *entry.value = tune->GetFloat();
    // Alpha stays 0xFF and each valid component fills its own byte: 255, 128 and 0 give
    // 0xFFFF8000. A missing or out-of-range component leaves its byte at 0, and the range test
    // keeps a value from spilling into the neighbouring byte.
    DWORD color = 0xFF000000;
    const struct
    {
        const char *name;
        int shift;
    } parts[] = {{"Outline_Color_R", 16}, {"Outline_Color_G", 8}, {"Outline_Color_B", 0}};
    for (const auto &part : parts)
    {
        RaTuneValue *tune = FindTuneValue(part.name);
        const int value = tune ? tune->GetInt() : -1;
        if (value >= 0 && value <= 255)
            color |= static_cast<DWORD>(value) << part.shift;
    }
    if (m_pVane3D3)
    {
        m_pVane3D3->SetSetting(9, color);
        m_pVane3D3->SetSetting(10, FloatBits(weightNear));
        m_pVane3D3->SetSetting(11, FloatBits(weightFar));
        m_pVane3D3->SetSetting(12, FloatBits(distanceNear));
        m_pVane3D3->SetSetting(13, FloatBits(distanceFar));
        m_pVane3D3->SetSetting(14, 0);
    }
    if (IDirect3DDevice9 *device = m_pVane3D3 ? m_pVane3D3->GetDevice() : nullptr)
    {
        // Black linear fog from 20 to 30 units. Messages 53, 54 and 56 replace start, end and
        // colour later.
        device->SetRenderState(D3DRS_FOGENABLE, 1);
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        device->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
        device->SetRenderState(D3DRS_FOGSTART, FloatBits(20.0f));
        device->SetRenderState(D3DRS_FOGEND, FloatBits(30.0f));
    }
}

namespace
{
bool FileExists(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != FALSE;
}
} // namespace

// Makes the folder if needed, finds a free file name, checks the disk space and saves a JPEG. The
// line in the chat logs is added only when the save has worked.
void RaCGameEngine::TakeScreenShot()
{
    const std::string folder = PlatformUserDataDir() + "\\ScreenShot";
    if (!FileExists(folder))
        CreateDirectoryA(folder.c_str(), nullptr);
    SYSTEMTIME now;
    GetLocalTime(&now);
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "\\%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    // Names have one-second resolution: a second shot in the same second gets its own name.
    std::string path = folder + stamp + ".JPG";
    // Tries the stamp alone, then the stamp with _2, _3 and so on up to _999.
    for (int n = 2; FileExists(path) && n < 1000; ++n)
        path = folder + stamp + "_" + std::to_string(n) + ".JPG";

    ULARGE_INTEGER free = {};
    // Asks for 10 MB (10 * 1024 * 1024 bytes) of free space before saving; a query that fails
    // counts as too little.
    if (!GetDiskFreeSpaceExA(folder.c_str(), nullptr, nullptr, &free) || free.QuadPart < 10485760)
    {
        const std::string text = GetLocaleStringEx(105, nullptr, 1, 1);
        // The message carries a pointer into the local string, which is gone after this block, so
        // a receiver has to copy the text if it wants to keep it.
        SendMsg(-4, -7, 143, 1, reinterpret_cast<DWORD_PTR>(text.c_str()), DWORD_PTR{1});
        return;
    }
    if (m_pVane3D3 && m_pVane3D3->SaveScreenJPEG(path.c_str(), 1) && g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(GetLocaleStringEx(104, nullptr, 1, 1).c_str(), 0xFF0000);
}

// ---- the window -------------------------------------------------------------------------------

LRESULT RaCGameEngine::OnWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // While the console is active it has the keyboard to itself: the key messages return here and
    // reach neither the IME nor the game, while other messages go to the base class.
    if (m_pGameConsole && m_pGameConsole->IsActivated())
    {
        switch (message)
        {
        case WM_KEYDOWN:
            // Bit 1 of m_nModifier records that Control is held; both the closing and the opening
            // chord test it.
            if (wParam == VK_CONTROL)
                m_nModifier |= 1;
            else if (wParam == VK_PRIOR)
                m_pGameConsole->PageUp();
            else if (wParam == VK_NEXT)
                m_pGameConsole->PageDown();
            else if (wParam == VK_UP)
                m_pGameConsole->InputHistory();
            return 0;
        case WM_KEYUP:
            if (wParam == VK_CONTROL)
                m_nModifier &= ~1;
            // Control with the back-quote key closes the console.
            if (wParam == 0xC0 && (m_nModifier & 1))
            {
                m_pGameConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 0);
                // Cleared by hand, so that a Control key still held down does not count as pressed
                // once the console is closed.
                m_nModifier = 0;
            }
            return 0;
        case WM_CHAR:
            m_pGameConsole->InputChar(static_cast<int>(wParam));
            return 0;
        default:
            return QxCGameEngineDX9::OnWndProc(window, message, wParam, lParam);
        }
    }
    // Control with the back-quote key opens it, on the key's release as it closes. The chord is the
    // console's: its press does not reach the game's keys, where the back-quote alone toggles the
    // chat's keep-input.
    if (wParam == 0xC0 && (m_nModifier & 1) && m_pGameConsole)
    {
        if (message == WM_KEYUP)
        {
            m_pGameConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
            return 0;
        }
        if (message == WM_KEYDOWN)
            return 0;
    }
    // Comes after the console's chord and before the game's own keys; a nonzero answer ends the
    // message here.
    if (g_RaGameCalls.pfnIMEWndProc && g_RaGameCalls.pfnIMEWndProc(window, message, wParam, lParam))
        return 1;
    switch (message)
    {
    case WM_GETMINMAXINFO:
        // The window keeps the size the game chose.
        if (MINMAXINFO *limits = reinterpret_cast<MINMAXINFO *>(lParam))
        {
            // Minimum and maximum are both the outer size that InitWindow worked out, so dragging
            // the frame cannot change it.
            limits->ptMinTrackSize.x = m_nWindowWidth;
            limits->ptMinTrackSize.y = m_nWindowHeight;
            limits->ptMaxTrackSize.x = m_nWindowWidth;
            limits->ptMaxTrackSize.y = m_nWindowHeight;
        }
        break;
    case WM_KEYDOWN:
        // The key is reported here and still goes on to the base class; Tab is left out of the
        // report.
        if (wParam != VK_TAB && g_RaGameCalls.pfnInGamePageKey)
            g_RaGameCalls.pfnInGamePageKey(static_cast<int>(wParam), 1);
        break;
    case 1177:
        // The web browser's page asked to close its window: the UI closes its browser frame.
        PostMsg(-7, -7, 247, 0, DWORD_PTR{0}, DWORD_PTR{0});
        break;
    default:
        break;
    }
    return QxCGameEngineDX9::OnWndProc(window, message, wParam, lParam);
}

// ---- objects ----------------------------------------------------------------------------------

void RaCGameEngine::CreateObjectFactory()
{
    // Deleting null does nothing, so the first call needs no test, and a repeated call replaces
    // the factory.
    delete m_pObjectFactory;
    m_pObjectFactory = new RaCObjectFactory;
}

// Makes an object, registers it, gives it a render twin if its kind has one, and runs its Init;
// returns the id, or 0 on failure. After a failed twin or Init the object stays registered, so
// DestroyAllObject still finishes and deletes it.
int RaCGameEngine::CreateObject(int kind)
{
    QxIObject *object = m_pObjectFactory ? m_pObjectFactory->NewObject(kind) : nullptr;
    if (!object)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        // "** 오브젝트의 초기화에 실패했습니다. Type : %d\n"
        g_Log.Print("** \xBF\xC0\xBA\xEA\xC1\xA7\xC6\xAE\xC0\xC7 \xC3\xCA\xB1\xE2\xC8\xAD\xBF\xA1 "
                    "\xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9. Type : %d\n",
                    kind);
        return 0;
    }
    const int id = MakeNewID();
    m_nLastCreatedID = id;
    object->SetID(id);
    object->SetGameEngine(this);
    // Registered before Init runs, so that the object can already be found by its id during Init.
    m_ObjectMap[id] = object;
    CheckInsertAbsoluteObject(id, object);

    if (const RaRENDERKIND *row = FindRenderKind(kind))
    {
        m_RenderMap.emplace(row->nOrder, object);
        CheckInsertAbsoluteObjectRdr(row->nOrder, object);
        if (row->nTwinType != 0)
        {
            // Twins come from the 3D library, so kinds with a twin can be created only after
            // InitRdrEngine. The options manager, kind 21, has no row in the table and can
            // therefore be made earlier.
            const DWORD_PTR twin = m_pVane3D3 ? m_pVane3D3->CreateObject(row->nTwinType, object) : 0;
            if (!twin)
            {
                g_Log.PrintErrTag(__FILE__, __LINE__);
                // "RaCVane3D3::CreateObject()가 실패했습니다. Type :%d\n"
                g_Log.Print(
                    "RaCVane3D3::CreateObject()\xB0\xA1 \xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9. Type :%d\n",
                    row->nTwinType);
                g_Log.PrintErrTag(__FILE__, __LINE__);
                // "RaCVane3D3::CreateObject()가 실패했습니다. 있을수 없는 상황입니다."
                g_Log.Print("RaCVane3D3::CreateObject()\xB0\xA1 \xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9. "
                            "\xC0\xD6\xC0\xBB\xBC\xF6 \xBE\xF8\xB4\xC2 \xBB\xF3\xC8\xB2\xC0\xD4\xB4\xCF\xB4\xD9.");
                g_Log.LineSkip(1);
                return 0;
            }
            object->SetRenderer(twin);
        }
        // Class type 42 is the console. OnWndProc works with this pointer, so the Destroy methods
        // have to clear it before the object goes.
        if (object->GetClassType() == 42)
            m_pGameConsole = dynamic_cast<RaCConsole *>(object);
    }
    else
    {
        object->SetRenderer(0);
    }

    if (object->Init())
        return id;
    g_Log.PrintErrTag(__FILE__, __LINE__);
    // "** 오브젝트의 초기화에 실패했습니다. ObjectType:%d\n"
    g_Log.Print("** \xBF\xC0\xBA\xEA\xC1\xA7\xC6\xAE\xC0\xC7 \xC3\xCA\xB1\xE2\xC8\xAD\xBF\xA1 "
                "\xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9. ObjectType:%d\n",
                kind);
    g_Log.PrintErrTag(__FILE__, __LINE__);
    // "** 오브젝트의 초기화에 실패했습니다. log를 참조하세요."
    g_Log.Print(
        "** \xBF\xC0\xBA\xEA\xC1\xA7\xC6\xAE\xC0\xC7 \xC3\xCA\xB1\xE2\xC8\xAD\xBF\xA1 "
        "\xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9. log\xB8\xA6 \xC2\xFC\xC1\xB6\xC7\xCF\xBC\xBC\xBF\xE4.");
    g_Log.LineSkip(1);
    return 0;
}

// Returns 0 only when there are no objects at all; an unknown id still gives 1. The object is
// taken out of each list that CreateObject may have put it in.
int RaCGameEngine::DestroyObject(int id)
{
    if (m_ObjectMap.empty())
        return 0;
    auto found = m_ObjectMap.find(id);
    if (found != m_ObjectMap.end())
    {
        QxIObject *object = found->second;
        if (m_pGameConsole && static_cast<QxIObject *>(m_pGameConsole) == object)
            m_pGameConsole = nullptr;
        EraseRender(m_RenderMap, object);
        // The twin was made with a pointer to this object, so it is destroyed first, while the
        // object still exists.
        if (const DWORD_PTR twin = object->GetRenderer(); twin && m_pVane3D3)
            m_pVane3D3->DestroyObject(twin);
        object->Finish();
        delete object;
        m_ObjectMap.erase(found);
    }
    for (int list = 0; list < 2; ++list)
    {
        auto abs = m_AbsObjectMap[list].find(id);
        if (abs == m_AbsObjectMap[list].end())
            continue;
        // EraseRender only compares the pointer and does not follow it; the object itself is
        // already deleted at this point.
        EraseRender(m_AbsRenderMap[list], abs->second);
        m_AbsObjectMap[list].erase(abs);
    }
    return 1;
}

// Destroys from the highest id down and looks at the map afresh in each round, since a Finish may
// change it. The shared lists are emptied in one go at the end instead of entry by entry. The
// result is 0 in every case.
int RaCGameEngine::DestroyAllObject()
{
    if (m_ObjectMap.empty())
        return 0;
    m_pGameConsole = nullptr;
    while (!m_ObjectMap.empty())
    {
        // An object leaves the map before it is deleted: the Finish of one destroyed later may
        // still message it, and must then find nobody.
        const auto last = std::prev(m_ObjectMap.end());
        const int id = last->first;
        QxIObject *object = last->second;
        if (const DWORD_PTR twin = object->GetRenderer(); twin && m_pVane3D3)
            m_pVane3D3->DestroyObject(twin);
        object->Finish();
        m_ObjectMap.erase(id);
        delete object;
    }
    m_RenderMap.clear();
    for (int list = 0; list < 2; ++list)
    {
        m_AbsObjectMap[list].clear();
        m_AbsRenderMap[list].clear();
    }
    DestroyStorageList();
    return 0;
}

// ---- start-up and shutdown ----------------------------------------------------------------------

namespace
{
// The managers of the start-up, in order: a factory kind with the text of its failure, or one of
// the start-up calls (kind 0).
struct RaSTARTUPMGR
{
    int32_t nKind;
    int32_t nCall;
    const char *szFailure; // null: the result is ignored
};

// A row with a kind goes through CreateObject, a row with a call and a text must succeed, and a
// row with a call but no text is optional. Order matters: the UI manager (12) must exist before
// its own initialising call, and the skill manager (14) before the two calls that follow it.
const RaSTARTUPMGR g_StartUpMgrs[] = {
    {7, 0, "Create the Event Manager\n"},
    {8, 0, "Create the Server Object\n"},
    {9, 0, "Create the ItemUseStatus Object\n"},
    {10, 0, "Create the Picking Manager\n"},
    {11, 0, "Create the Camera Manager\n"},
    {12, 0, "Create the UI Manager\n"},
    {0, RASTARTUP_UIMGR_INIT, "Initialize the UI Manager\n"},
    {13, 0, "Create the Mouse Manager\n"},
    {15, 0, "Create the ItemDrag Manager\n"},
    {16, 0, "Create the Light Manager\n"},
    {14, 0, "Create the Skill Manager\n"},
    {0, RASTARTUP_SKILLMGR_SETVANE3D3, nullptr},
    {0, RASTARTUP_SKILLMGR_DISKPLAYER, nullptr},
    {46, 0, "Create the HotKey Manager\n"},
    {56, 0, "Create the AvatarInfo Manager\n"},
    {57, 0, "Create the EpisodeInfo Manager\n"},
    {17, 0, "Create the Trigger Manager\n"},
    {18, 0, "Create the BackbufferFx Manager\n"},
    {20, 0, "Create the CharacterMoving Manager\n"},
    {19, 0, "Create the GameHelp Manager\n"},
    {23, 0, "Create the D3DXSprite Manager\n"},
    {24, 0, "Create the MonsterInfo Manager\n"},
    {25, 0, "Create the BattleEffect Manager\n"},
    {26, 0, "Create the GameBalance Manager\n"},
    {67, 0, "Create the GamePlay Manager\n"},
    {68, 0, "Create the EventCoupon Manager\n"},
};

// The data tables of the start-up, in order, with the texts of their failures.
const RaSTARTUPMGR g_StartUpTables[] = {
    {0, RASTARTUP_ITEMDB, "Initialize RaCItemDB\n"},   {0, RASTARTUP_MONSTERDB, "Initialize RaCMonsterDB\n"},
    {0, RASTARTUP_NPCDB, "Initialize RaCNpcDB\n"},     {0, RASTARTUP_ENVDB, "Initialize RaCEnvDB\n"},
    {0, RASTARTUP_QUESTDB, "Initialize RaCQuestDB\n"}, {0, RASTARTUP_GLINTPRODUCTDB, "Initialize RaCGlintProduct\n"},
};

// The start-up call, or 0 when the library has none for it (logged: its owner is not there).
int CallStartUp(RaCGameEngine &engine, int call)
{
    // A missing call is reported as a failure here, so this is used for required steps only.
    RaSTARTUPFN function = RaFindStartUpCall(call);
    if (!function)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("No start-up call %d in the game library\n", call);
        return 0;
    }
    return function(engine);
}

// The settings program, in the folder of the running program where the programs are installed.
const char *const SETTINGS_PROGRAM = "RaConfig";
} // namespace

// Gives 0 when there is no options manager, which a caller cannot tell from an option that is 0.
int RaCGameEngine::Option(int index)
{
    RaCGameConfigMgr *options = RaCGameConfigMgr::GetSingletonPtr();
    return options ? static_cast<int>(options->GetGameCfg(index)) : 0;
}

// Waits until the program has been closed, so that Init can read the configuration again
// afterwards. Returns 0 only when it could not be started; how it ended is not looked at.
int RaCGameEngine::RunSettingsProgram()
{
    // Started by its full path with no shell: the working folder is the install, which is no place
    // to take programs from.
    const std::string program = PlatformModuleFolder() + "/" + SETTINGS_PROGRAM;
    char commandLine[1] = {0};
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr, ".\\", &startup, &process))
        return 0;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    return 1;
}

// The locale strings come first because the error box of g_GameConfig takes its text from them,
// yet a missing file is only logged. After that come the installation data, the base class and the
// game itself.
int RaCGameEngine::Init()
{
    if (!g_LocaleString.Load())
        g_Log.Print("LocaleString::Not Found _L.clt!\n");

    g_Log.PrintS("Init GameConfig...\n");
    int failures = 0;
    // The settings program gets one chance to put things right: the first failure runs it and
    // tries again, the second gives up.
    while (!g_GameConfig.Init())
    {
        if (++failures >= 2)
        {
            g_Log.PrintE("Init GameConfig failed!\n");
            return 0;
        }
        g_Log.Print("Init GameConfig failed!\nLaunch RaConfig.exe\n");
        if (!RunSettingsProgram())
        {
            g_Log.End();
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("CreateProcess() failed.\n");
            return 0;
        }
    }
    g_Log.PrintE("Ok.\n");

    if (!QxCGameEngineDX9::Init())
        return 0;
    // InitWindow refuses to work without m_hInstance, so it has to be set before InitGame.
    m_hInstance = ms_hGameInstance;
    m_nObjectProcess = -1;

    VaINITINFO info = {};
    if (const char *failure = InitGame(info))
    {
        g_Log.PrintE("%s Failed.\n", failure);
        return 0;
    }
    m_SceneGrid.Init();
    return 1;
}

// Brings the parts up one after another and returns null on success, or the text of the step that
// failed, which Init writes to the log. Nothing is undone here on a failure.
const char *RaCGameEngine::InitGame(VaINITINFO &info)
{
    g_Log.PrintS("Initialize GameConfigMgr...\n");
    // Comes first because Option, which supplies the window and renderer values below, reads from
    // this manager.
    if (!CreateObject(21))
        return "Create the GameConfig Manager\n";
    g_Log.PrintE("OK.\n");

    // Must be known before InitWindow, which picks the window style by it. The options manager's
    // Init sets full screen to 1 in memory, so this becomes 0 here.
    m_bWindowed = Option(RAGAMECFG_FULLSCREEN) == 0 ? 1 : 0;

    g_Log.PrintS("Initialize Window...\n");
    if (!InitWindow())
        return "Initialize Window\n";
    g_Log.PrintE("Ok.\n");

    g_GameConfig.SetGameConfig(RACONFIG_GAMEWINDOW, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m_hWnd)));
    unsigned long window = 0;
    g_GameConfig.GetGameConfig(RACONFIG_GAMEWINDOW, &window);
    info.hWnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
    info.nWidth = Option(1);
    info.nHeight = Option(2);
    info.nColorBits = Option(4);
    info.nLibraryValue = Option(5);
    info.bFullScreen = Option(3);
    info.bTextureCompression = Option(7);
    info.nTextureDetail = Option(6);
    info.pGameCallbacks = &g_GameCallbacks;

    g_Log.PrintS("Data Loading...\n");
    if (!InitIRD())
        return "Starting Setup IRD Data\n";
    if (!g_LocaleString.LoadSysMsg())
        return "Initialize RaCLocaleString\n";
    for (const RaSTARTUPMGR &table : g_StartUpTables)
        if (!CallStartUp(*this, table.nCall))
            return table.szFailure;
    g_Log.PrintE("Ok.\n");

    g_Log.PrintS("Initialize Rendering Engine...\n");
    if (!InitRdrEngine(&info))
    {
        // The library's error codes 1 to 4 pick a text for the message box; with other codes the
        // failure is only logged.
        const int code = m_pVane3D3 ? m_pVane3D3->GetLastErrorCode() : 0;
        std::string text;
        switch (code)
        {
        case 1:
            text = GetLocaleStringEx(1, nullptr, 1, 1);
            break;
        case 2:
            text = GetLocaleStringEx(8, nullptr, 1, 1);
            break;
        case 3:
            text = GetLocaleStringEx(2, nullptr, 1, 1);
            break;
        case 4:
            text = "Cannot Create Device!";
            break;
        default:
            break;
        }
        if (code >= 1 && code <= 4)
            MessageBoxA(m_hWnd, text.c_str(), "ERROR", MB_OK);
        return "Initialize Rendering Engine\n";
    }
    // Both databases come from the library, so they can be fetched only once it has started. The
    // casts are not checked at run time.
    SetIIconTexDB(static_cast<RaIIconTextureDB *>(m_pVane3D3->GetIconTextureDB()));
    SetUITexDB(static_cast<RaIUITextureDB *>(m_pVane3D3->GetUITextureDB()));
    g_Log.PrintE("Ok.\n");

    g_Log.PrintS("Initialize SoundDevice...\n");
    if (const char *failure = InitSound())
        return failure;
    g_Log.PrintE("Ok.\n");

    g_Log.PrintS("Initialize DeviceObjects...\n");
    if (!InitDeviceObjects())
        return "Initialize DeviceObjects\n";
    if (!RestoreDeviceObjects())
        return "Restore DeviceObjects\n";
    g_Log.PrintE("Ok.\n");

    g_Log.PrintS("Create Managers...\n");
    // Runs after the renderer is up, because kinds such as the camera manager (11) need a twin
    // from it.
    if (const char *failure = CreateManagers())
        return failure;
    g_Log.PrintE("Ok.\n");

    g_Log.PrintS("Initialize Script Engine...\n");
    if (!m_LuaEngine.Init(this))
        return "Initialize Script Engine\n";
    g_Log.PrintE("Ok.\n");
    return nullptr;
}

const char *RaCGameEngine::InitSound()
{
    KoCIRD *archive = GetIRD(RAIRD_SOUND);
    // With a ready archive the sounds come from it; otherwise the device is started without one
    // and is pointed at the Sound folder below Models.
    if (archive && archive->IsReady())
    {
        if (!InitSoundDevice(archive))
            return "Initialize Sound Device\n";
    }
    else
    {
        if (!InitSoundDevice(nullptr))
            return "Initialize Sound Device\n";
        if (m_pSoundMgr)
        {
            g_Log.PrintS("Set sound path...\n");
            const KoStr path = g_GameConfig.GetObjectPath("Sound");
            m_pSoundMgr->SetSoundPath(path.CStr());
            m_pSoundMgr->SetStreamingPath(path.CStr());
            g_Log.PrintE("Ok.\n");
        }
    }
    if (m_pSoundMgr)
    {
        g_Log.PrintS("Set sound volume...\n");
        // The same options that messages 35 to 38 change later: 13 and 14 are the play switches,
        // 15 and 16 the volumes.
        m_pSoundMgr->SetEffectVolume(Option(15));
        m_pSoundMgr->SetMusicVolume(Option(16));
        m_pSoundMgr->SetSoundPlay(Option(13));
        m_pSoundMgr->SetStreamingPlay(Option(14));
        g_Log.PrintE("Ok.\n");
    }
    return nullptr;
}

// Works through g_StartUpMgrs in order and stops at the first required row that fails, returning
// its text. Managers made up to then stay registered.
const char *RaCGameEngine::CreateManagers()
{
    for (const RaSTARTUPMGR &row : g_StartUpMgrs)
    {
        if (row.nKind)
        {
            if (!CreateObject(row.nKind))
                return row.szFailure;
        }
        else if (row.szFailure)
        {
            if (!CallStartUp(*this, row.nCall))
                return row.szFailure;
        }
        else if (RaSTARTUPFN function = RaFindStartUpCall(row.nCall))
        {
            // An optional row: a missing function is passed over without a log entry, and the
            // result is dropped.
            function(*this);
        }
    }
    return nullptr;
}

// Registers the window class, works out the outer size and creates the window. A missing instance,
// a refused class or a failed creation gives 0; a failed size calculation is only logged, and the
// unadjusted size is used.
int RaCGameEngine::InitWindow()
{
    const char *failure = nullptr;
    // "Instance가 설정되지 않았습니다.\n"
    if (!m_hInstance)
        failure = "Instance\xB0\xA1 \xBC\xB3\xC1\xA4\xB5\xC7\xC1\xF6 \xBE\xCA\xBE\xD2\xBD\xC0\xB4\xCF\xB4\xD9.\n";
    if (!failure)
    {
        WNDCLASSA windowClass = {};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &QxCGameEngineDX::WndProc;
        windowClass.hInstance = m_hInstance;
        windowClass.hIcon = LoadIconA(m_hInstance, MAKEINTRESOURCEA(101));
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = WINDOW_CLASS;
        if (!RegisterClassA(&windowClass))
            failure = "RegistClass Failed!\n";
        else
            m_bWindowClass = 1;
    }
    if (failure)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s", failure);
        return 0;
    }

    // Options 1 and 2 give the size of the drawing area. AdjustWindowRect adds the caption and
    // border of the windowed style, which can make left and top negative, so the outer size is
    // taken as a difference.
    RECT rect = {0, 0, Option(1), Option(2)};
    const DWORD style = m_bWindowed ? (WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU)
                                    : static_cast<DWORD>(WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU);
    if (!AdjustWindowRect(&rect, style, FALSE))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s\n", koGetLastError());
    }
    m_nWindowWidth = rect.right - rect.left;
    m_nWindowHeight = rect.bottom - rect.top;
    g_Log.Print("CreateWindow for %s %dx%d\n", m_bWindowed ? "Windowed" : "Fullscreen", m_nWindowWidth,
                m_nWindowHeight);

    m_hWnd = CreateWindowExA(0, WINDOW_CLASS, WINDOW_CLASS, style, CW_USEDEFAULT, CW_USEDEFAULT, m_nWindowWidth,
                             m_nWindowHeight, nullptr, nullptr, m_hInstance, nullptr);
    if (!m_hWnd)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        // "윈도우 생성을 실패했습니다.\n"
        g_Log.Print(
            "\xC0\xA9\xB5\xB5\xBF\xEC \xBB\xFD\xBC\xBA\xC0\xBB \xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9.\n");
        return 0;
    }
    CreateLoadingWindow();
    // The pointer is converted to QxCGameEngineDX before it is stored as a bare number, because a
    // number must be turned back into the type it came from. Messages sent while the window was
    // being created still found 0 here.
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<QxCGameEngineDX *>(this)));
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    UpdateWindow(m_hWnd);
    return 1;
}

// Clears the handle so that the destructor does not destroy the window a second time, then posts
// WM_QUIT to end the message loop.
int RaCGameEngine::FinishWindow()
{
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    PostQuitMessage(0);
    return 1;
}

void RaCGameEngine::CreateLoadingWindow()
{
}

void RaCGameEngine::DestroyChild()
{
}

int RaCGameEngine::InitIRD()
{
    // Releases archives from an earlier call, so that a repeated start does not leak them.
    RaCGameEngine::FinishIRD();
    m_ppOwnIRD = new KoCIRD *[RAIRD_MAX];
    // All entries are allocated before the first one is opened, so that FinishIRD can close and
    // delete the whole array even when opening stops half-way.
    for (int index = 0; index < RAIRD_MAX; ++index)
        m_ppOwnIRD[index] = new KoCIRD;
    // The base class uses the same array through m_ppIRD, but it is deleted only through
    // m_ppOwnIRD.
    m_ppIRD = m_ppOwnIRD;
    m_nIRDCount = RAIRD_MAX;
    for (int index = 0; index < RAIRD_MAX; ++index)
    {
        KoStr path = g_GameConfig.GetObjectPath(g_RaIRDData[index].szFolder);
        path += g_RaIRDData[index].szName;
        path += ".IRD";
        if (!m_ppOwnIRD[index]->OpenIRD(path, 1))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("OpenIRD failed! - %s\n", path.CStr());
            return 0;
        }
    }
    return 1;
}

void RaCGameEngine::FinishIRD()
{
    if (!m_ppOwnIRD)
        return;
    for (int index = 0; index < RAIRD_MAX; ++index)
    {
        m_ppOwnIRD[index]->CloseIRD();
        delete m_ppOwnIRD[index];
    }
    delete[] m_ppOwnIRD;
    // The base class's pointer is cleared only if it still refers to this array; another array set
    // there is left alone.
    if (m_ppIRD == m_ppOwnIRD)
    {
        m_ppIRD = nullptr;
        m_nIRDCount = 0;
    }
    m_ppOwnIRD = nullptr;
}

// Scripts stop first, then the objects go, while the 3D library still exists, because their twins
// are destroyed through it. Only then are the device objects, the renderer, the sound and the
// archives released.
int RaCGameEngine::Finish()
{
    g_Log.PrintS("Finish Script Engine...\n");
    m_LuaEngine.Finish();
    g_Log.PrintE("Ok.\n");
    g_Log.PrintS("Delete All Game Objects...\n");
    DestroyAllObject();
    ResetGameDetails();
    g_Log.PrintE("Ok.\n");
    g_Log.PrintS("Delete DeviceObjects...\n");
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    g_Log.PrintE("Ok.\n");
    g_Log.PrintS("Finish Rendering Engine...\n");
    FinishRdrEngine();
    g_Log.PrintE("Ok.\n");
    g_Log.PrintS("Finish SoundDevice...\n");
    FinishSoundDevice();
    g_Log.PrintE("Ok.\n");
    g_Log.PrintS("Data Unloading...\n");
    // InitSound may have started the sound device on an archive, so the archives are closed only
    // after that device is finished.
    FinishIRD();
    g_Log.PrintE("Ok.\n");
    g_Log.PrintS("Finish Window...\n");
    // Takes the engine's address out of the window, so that later window messages no longer find
    // it. The window itself is destroyed by FinishWindow or the destructor.
    if (m_hWnd)
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    g_Log.PrintE("Ok.\n");
    return QxCGameEngineDX9::Finish();
}
