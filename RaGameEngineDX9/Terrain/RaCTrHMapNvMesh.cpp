/*
 * Runs the logic side of a terrain map: it reads the map's files from the archive, has the render
 * side load its share, and keeps light, fog and sky in step with day and night. MSG_LOAD_FIELD
 * leads to Load, which sets m_bLoading and signals the render side; MSG_LOADED then leads to
 * FinishLoading, which answers the waiting event. While m_bLoading is set, Action does no work and
 * a daylight change is merely stored, for FinishLoading to pass on. Unload ends a load still under
 * way before it clears the map, and a failed load empties the recorded path.
 */
#include "RaCTrHMapNvMesh.h"

#include "RaCGameEngine.h"
#include "RaCMapSource.h"
#include "RaCTrLogicalObject.h"
#include "RaCTriggerMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameText.h"
#include "RaTuneValue.h"
#include "TrCHeightMap.h"

#include "KoLogger3.h"
#include "KoStr.h"
#include "VaMatrix4.h"
#include "WQByteQueue.h"
#include "WQMsg.h"

#include "Platform/Base/WinBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
const char *const LOG_TAG = "RaGameEngineDX9\\RaCTrHMapNvMesh";

void TaggedLine(long line)
{
    g_Log.PrintErrTag(LOG_TAG, line);
}

// An empty skill entry skips the terrain effects; said once.
void SkillsMissing()
{
    static int s_bSaid = 0;
    if (s_bSaid)
        return;
    s_bSaid = 1;
    TaggedLine(__LINE__);
    g_Log.Print("[RaCTrHMapNvMesh::LoadTfx] No skill manager: terrain effects are skipped.\n");
}

// Row 3 holds the translation. The position is the sole part of the record used, so the effect is
// neither turned nor scaled.
VaMatrix4 EffectMatrix(const RaSTfxRecord &record)
{
    VaMatrix4 world(_vaMat4Identity);
    world.m[3][0] = record.afPos[0];
    world.m[3][1] = record.afPos[1];
    world.m[3][2] = record.afPos[2];
    return world;
}

// Truncated toward zero; a value no int holds (or NaN, from a broken file's times) gives 0.
int Truncate(float value)
{
    // The upper bound is the power of two because the largest int, 2147483647, has no exact float.
    return value > -2147483648.0f && value < 2147483648.0f ? int(value) : 0;
}

// Blends two packed colours one byte at a time: a channel going from 0x10 to 0x20 at t = 0.5 gives
// 16 + 16 * 0.5 = 24, or 0x18.
uint32_t Lerp(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const float from = float((a >> shift) & 0xFF), to = float((b >> shift) & 0xFF);
        const int channel = Truncate(from + (to - from) * t);
        out |= uint32_t(channel & 0xFF) << shift;
    }
    return out;
}

// Message values are integers, so a float travels as its bit pattern: 1.0f goes as 0x3F800000,
// where a plain cast would send 1.
DWORD_PTR FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
} // namespace

const KoCRTClass RaCTrHMapNvMesh::rtClass = {"RaCTrHMapNvMesh", 36, static_cast<int32_t>(sizeof(RaCTrHMapNvMesh)),
                                             &RaCTerrain::rtClass};

RaCTrHMapNvMesh::RaCTrHMapNvMesh()
    : m_fMapWidth(0.0f), m_fMapHeight(0.0f), m_LevelInfo(), m_fTransparencyWeight(0.0f),
      m_fTransparencyEnableTime(1.0f), m_fTransparencyDisableTime(1.0f), m_nSkyObject(0), m_bDaylight(1),
      m_fLODNear(50.0f), m_fLODFar(55.0f), m_dwFogColor(0xFFFFFFFFu), m_fFogStart(1.0f), m_fFogEnd(100.0f),
      m_bFogEnable(0), m_fFarDistance(18.0f), m_nCurKey(-1), m_fChangeTime(0.0f), m_bWaterFog(0), m_bLoading(0),
      m_nLoadEventID(0), m_nEnvMode(0), m_anPickRect()
{
}

RaCTrHMapNvMesh::~RaCTrHMapNvMesh() = default;

const KoCRTClass *RaCTrHMapNvMesh::GetRTClass() const
{
    return &rtClass;
}

int RaCTrHMapNvMesh::GetClassType()
{
    return CLASS_TYPE;
}

int RaCTrHMapNvMesh::Init()
{
    RaCTerrain::Init();
    // A name the tuning table lacks leaves the constructor's value in force.
    if (const RaTuneValue *value = FindTuneValue("Transparency_Weight"))
        m_fTransparencyWeight = GetTuneValueFloat(value);
    if (const RaTuneValue *value = FindTuneValue("Transparency_Enable_Time"))
        m_fTransparencyEnableTime = GetTuneValueFloat(value);
    if (const RaTuneValue *value = FindTuneValue("Transparency_Disable_Time"))
        m_fTransparencyDisableTime = GetTuneValueFloat(value);
    // The engine names the sky object in its answer, message 18 with the same parameter.
    PostMsg(-1, MSG_QUERY_OBJECT, OBJECT_SKY, DWORD_PTR(0), DWORD_PTR(0));
    RegisterPickObject(this);
    return 1;
}

// Clears the map through UnloadMap, without the cancel and forget messages that Unload sends to
// the render side.
void RaCTrHMapNvMesh::Finish()
{
    UnloadMap();
    UnregisterPickObject(this);
    RaCTerrain::Finish();
}

DWORD_PTR RaCTrHMapNvMesh::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case MSG_OBJECT_ANSWER:
        if (param == OBJECT_SKY)
            m_nSkyObject = static_cast<int32_t>(value1);
        return 0;
    case MSG_SHADOW_LEVEL:
        SendMsgToRdr(RDR_SHADOW_LEVEL, param, value1, value2);
        return 0;
    case MSG_LOAD_FIELD: {
        // Recorded before the path lookup, because the failure answer needs the id as well.
        m_nLoadEventID = static_cast<int32_t>(value2);
        KoStr path;
        if (!GetCurFieldPath(path, 0))
        {
            // A field id the map table lacks: the event must hear of it, or it waits for ever.
            TaggedLine(__LINE__);
            g_Log.Print("[RaCTrHMapNvMesh::MessageProc] The field %d has no map.\n", GetCurrentFieldID());
            AnswerLoadFailed();
            return 0;
        }
        if (!Load(static_cast<const char *>(path))) // logged by Load
            AnswerLoadFailed();
        return 0;
    }
    case MSG_UNLOAD_FIELD:
        Unload();
        return 0;
    case MSG_LOADED:
        FinishLoading();
        return 0;
    case MSG_DAYLIGHT:
        m_bDaylight = param;
        // During a load the stored flag is enough: FinishLoading sends it on.
        if (!m_bLoading)
            ApplyDaylight(param, 0);
        return 0;
    case MSG_SERVER:
        OnServerMessage(reinterpret_cast<WQMsg *>(value1));
        return 0;
    case MSG_LOD_DISTANCE:
        ReadLODDistances();
        return 0;
    default:
        return RaCTerrain::MessageProc(sender, msg, param, value1, value2);
    }
}

void RaCTrHMapNvMesh::Action(float elapsedSeconds)
{
    if (m_bLoading)
    {
        Sleep(10); // the render side is loading the map
        return;
    }
    ChangeDLightColor(elapsedSeconds);
    RaCTerrain::Action(elapsedSeconds);
}

// The two distances are looked up separately, and one that is missing keeps its last value.
void RaCTrHMapNvMesh::ReadLODDistances()
{
    if (const RaTuneValue *value = FindTuneValue("LODBillboardLow"))
        m_fLODNear = GetTuneValueFloat(value);
    if (const RaTuneValue *value = FindTuneValue("LODBillboardHigt"))
        m_fLODFar = GetTuneValueFloat(value);
}

void RaCTrHMapNvMesh::LoadFailed()
{
    // A path left behind would make a retry of the same field answer "already loaded" without
    // reading anything.
    ClearPath();
}

// Uses the same message as a finished load, with CODE_LOAD_FAILED where success carries
// MSG_LOADED.
void RaCTrHMapNvMesh::AnswerLoadFailed()
{
    PostMsg(-4, MSG_EVENT_DONE, m_nLoadEventID, DWORD_PTR(CODE_LOAD_FAILED), DWORD_PTR(0));
}

// A result of 1 means that loading has begun or the map is already recorded, not that it is ready;
// MSG_LOADED tells that. Level info and height map are required. Failures in the files after them
// do not stop the load.
int RaCTrHMapNvMesh::Load(const char *path)
{
    if (!path)
        return 0;
    if (m_szFullPath[0] && std::strcmp(GetFullPath(), path) == 0)
    {
        // The same field again: while the twin still loads, the finish answers under the event id
        // just recorded.
        if (!m_bLoading)
            PostMsg(-4, MSG_EVENT_DONE, m_nLoadEventID, DWORD_PTR(MSG_LOADED), DWORD_PTR(0));
        return 1;
    }
    // Must come before the base's Load: unloading clears the recorded path and would wipe the new
    // one.
    Unload();
    if (!RaCTerrain::Load(path))
        return 0;
    const std::string base = std::string(m_szDirectory) + m_szFileName;
    // Keeps room for a four-character extension and the terminator: with PATH_SIZE 260 the longest
    // base is 255 characters, 259 with ".ifo".
    if (base.size() + 4 >= PATH_SIZE)
    {
        TaggedLine(__LINE__);
        g_Log.Print("[RaCTrHMapNvMesh::Load] The map name %s is too long.\n", base.c_str());
        LoadFailed();
        return 0;
    }
    KoCIRD *archive = GetIRD(ARCHIVE_MAP);

    // Level info.
    {
        const std::string name = base + ".ifo";
        RaCMapSource ifo;
        if (!ifo.OpenIRD(archive, name.c_str()))
        {
            TaggedLine(__LINE__);
            g_Log.Print("[RaCTrHMapNvMesh::Load] Failed to open %s level info.\n", m_szFileName);
            g_Log.Print("[RaCTrHMapNvMesh::Load] Failed to open level info");
            g_Log.LineSkip(1);
            LoadFailed();
            return 0;
        }
        if (!RaMapReadIFO(ifo, m_LevelInfo)) // logged by the reader
        {
            LoadFailed();
            return 0;
        }
    }
    m_fMapWidth = float(m_LevelInfo.nWidth);
    m_fMapHeight = float(m_LevelInfo.nHeight);
    // The size and the picking rectangle run to the last index, one below the count: a width of
    // 257 gives 256.
    SetSize(m_fMapWidth - 1.0f, m_fMapHeight - 1.0f, m_LevelInfo.fTileSize);
    SetPickingRect(0, 0, m_LevelInfo.nWidth - 1, m_LevelInfo.nHeight - 1);

    // Height map, named relative to the map's folder.
    {
        const std::string name = std::string(m_szDirectory) + m_LevelInfo.szHeightMap;
        auto *heightMap = new TrCHeightMap;
        // Handed over before it loads, so the error path has nothing to delete; it stays set until
        // UnloadMap puts null in its place.
        SetHeightMap(heightMap);
        if (name.size() >= PATH_SIZE || !heightMap->Load(archive, name.c_str()))
        {
            TaggedLine(__LINE__);
            g_Log.Print("[RaCTrHMapNvMesh::Load] Failed to load %s height map.\n", name.c_str());
            LoadFailed();
            return 0;
        }
    }

    // Object property cells.
    {
        const std::string name = base + ".opg";
        RaCMapSource opg;
        // Created before the file is opened, so GetPropertyCells returns an object even when the
        // file is missing or bad.
        m_pPropertyCells = std::make_unique<RaSMapPropertyCells>();
        if (!opg.OpenIRD(archive, name.c_str()) || !RaMapReadOPG(opg, *m_pPropertyCells))
        {
            TaggedLine(__LINE__);
            g_Log.Print("[RaCTrHMapNvMesh::Load] Failed to load %s Object Property Cell.\n", name.c_str());
        }
    }

    LoadEnv((base + ".env").c_str());
    LoadNNN(archive, (base + ".nnn").c_str());
    LoadTfx((base + ".tfx").c_str());
    m_Logical.Load(archive, base.c_str());
    LoadTrigger((base + ".ctg").c_str());
    LoadMonsterList((base + ".mlt").c_str());

    // In zone type 2 the map's environment mode overrides the daylight: 1 forces day, 2 forces
    // night. This has to follow LoadEnv, which reads the mode.
    if (int(GetZoneType()) == 2)
    {
        if (m_nEnvMode == 1)
            m_bDaylight = 1;
        else if (m_nEnvMode == 2)
            m_bDaylight = 0;
    }

    // Set before the messages go out, so that a reply arriving while they are handled finds the
    // load under way.
    m_bLoading = 1;
    SendMsg(-9, MSG_LOAD_FIELD, 0, DWORD_PTR(0), DWORD_PTR(0));
    SendMsgToRdr(RDR_LOAD, 0, 0, 0);
    return 1;
}

// Runs on MSG_LOADED and also from Unload for a cancelled load. It sends the flag as it stands
// now, which includes changes that came in during the load, and StartChangeDLightColor(0) goes
// straight to the final colours without a fade.
void RaCTrHMapNvMesh::FinishLoading()
{
    SendMsgToRdr(RDR_DAYLIGHT, m_bDaylight, 0, 0);
    if (m_nSkyObject)
        SendMsg(m_nSkyObject, MSG_DAYLIGHT, m_bDaylight, DWORD_PTR(0), DWORD_PTR(0));
    StartChangeDLightColor(0);
    PostMsg(-4, MSG_EVENT_DONE, m_nLoadEventID, DWORD_PTR(MSG_LOADED), DWORD_PTR(0));
    PostMsg(-9, MSG_LOADED, 0, DWORD_PTR(0), DWORD_PTR(0));
    m_bLoading = 0;
    // The list lasts for the duration of the load; GetMonsterList returns an empty one from here
    // on.
    m_MonsterList.clear();
}

void RaCTrHMapNvMesh::Unload()
{
    if (m_bLoading)
    {
        // The cancel goes first, then FinishLoading closes the load on this side. Without it
        // m_bLoading would stay set and Action would go on sleeping.
        SendMsgToRdr(RDR_CANCEL, 0, 0, 0);
        FinishLoading();
    }
    // The render side hears of the unload while the map's data still exists.
    SendMsgToRdr(RDR_FORGET, 0, 0, 0);
    UnloadMap();
}

// Emptying the path along with the data matters: with the path left in place, Load would take the
// same field for loaded and read nothing.
void RaCTrHMapNvMesh::UnloadMap()
{
    m_Logical.Unload();
    UnloadEnv();
    ClearNavMesh();
    UnloadTfx();
    SetHeightMap(nullptr);
    m_VisibleTiles.clear();
    m_pPropertyCells.reset();
    m_fMapWidth = m_fMapHeight = 0.0f;
    ClearPath();
    m_Warps.clear();
    m_MonsterList.clear();
    m_SvrIdMap.Clear();
    SetPickingRect(0, 0, 0, 0);
    // The buttons belong to this map: left behind, they would report foreign ids in the next one.
    if (RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr())
        triggers->RemoveAllTriggers();
}

VaVector2 RaCTrHMapNvMesh::GetSize()
{
    return VaVector2(m_fMapWidth, m_fMapHeight);
}

float RaCTrHMapNvMesh::GetPointHeight(int column, int row)
{
    return TrCTerrain::GetPointHeight(column, row);
}

// While this is set, RestoreTerrainFog sends nothing, so a running light fade cannot overwrite the
// water's fog. Clearing it sends nothing by itself; the terrain fog returns with the next
// RestoreTerrainFog.
void RaCTrHMapNvMesh::UseWaterFog(int inUse)
{
    m_bWaterFog = inUse;
}

void RaCTrHMapNvMesh::UpdateVisibility()
{
    SendMsgToRdr(RDR_VISIBILITY, 0, 0, 0);
}

// The answer is written through the address of a local, so the message has to be handled before
// SendMsgToRdr returns. Without an answer the result is null.
void *RaCTrHMapNvMesh::GetTerrainShadow()
{
    void *shadow = nullptr;
    SendMsgToRdr(RDR_SHADOW, 0, reinterpret_cast<DWORD_PTR>(&shadow), 0);
    return shadow;
}

void RaCTrHMapNvMesh::GetCharacterList(std::vector<QxIObject *> &list)
{
    CollectCharacters(list);
}

// Scales the sun direction to length 1, so (0, -2, 0) becomes (0, -1, 0). A length near zero
// cannot be divided by, and the light then points straight down.
void RaCTrHMapNvMesh::GetDirLightDir(VaVector3 &direction)
{
    const VaVector3 sun = GetSunDirection();
    const float length = std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z);
    if (length <= 0.0001f)
        direction = VaVector3(0.0f, -1.0f, 0.0f);
    else
        direction = VaVector3(sun.x / length, sun.y / length, sun.z / length);
}

int RaCTrHMapNvMesh::LoadTfx(const char *name)
{
    UnloadTfx();
    if (!name)
    {
        TaggedLine(__LINE__);
        g_Log.Print("[RaCTrHMapNvMesh::LoadTfx] Invalid file name.\n");
        return 0;
    }
    RaCMapSource source;
    if (!source.OpenIRD(GetIRD(ARCHIVE_MAP), name))
        return 0;
    return LoadTfxFrom(source);
}

int RaCTrHMapNvMesh::LoadTfxFrom(RaCMapSource &source)
{
    if (!RaMapReadTFX(source, m_Tfx))
    {
        // Records read before the failure must go, or UnloadTfx would stop effects that were not
        // started.
        m_Tfx.clear();
        TaggedLine(__LINE__);
        g_Log.Print("[RaCTrHMapNvMesh::LoadTfx] Invalid data");
        g_Log.LineSkip(1);
        return 0;
    }
    for (const RaSTfxRecord &record : m_Tfx)
    {
        // Tested inside the loop, so that a map without effects logs nothing about missing skills.
        if (!g_RaGameCalls.pfnLoadTerrainSkill || !g_RaGameCalls.pfnActivateTerrainSkill)
        {
            SkillsMissing();
            break;
        }
        g_RaGameCalls.pfnLoadTerrainSkill(record.nSkillId);
        // UnloadTfx passes the same owner, skill and matrix to stop the effect, so the two calls
        // must stay alike.
        if (record.nStart)
            g_RaGameCalls.pfnActivateTerrainSkill(record.nOwnerId, record.nSkillId, EffectMatrix(record));
    }
    return 1;
}

// The records are the list of what to stop, so they are cleared after the loop. Stopping is asked
// for records without nStart too, and comes before the skills are unloaded.
void RaCTrHMapNvMesh::UnloadTfx()
{
    for (const RaSTfxRecord &record : m_Tfx)
        if (g_RaGameCalls.pfnStopTerrainSkill)
            g_RaGameCalls.pfnStopTerrainSkill(record.nOwnerId, record.nSkillId, EffectMatrix(record));
    m_Tfx.clear();
    if (g_RaGameCalls.pfnUnloadAllTerrainSkill)
        g_RaGameCalls.pfnUnloadAllTerrainSkill();
}

// Entry 0 fills the table so that kinds 1 to 5 index it directly: kind 3 gives
// RaTRGCON_GREATER_EQUAL. A kind outside that range gives RaTRGCON_TRUE.
RaETrgConOperator RaCTrHMapNvMesh::StatusOperator(int kind)
{
    static const RaETrgConOperator OPERATORS[6] = {RaTRGCON_TRUE,          RaTRGCON_GREATER,    RaTRGCON_LESS,
                                                   RaTRGCON_GREATER_EQUAL, RaTRGCON_LESS_EQUAL, RaTRGCON_EQUAL};
    return kind >= 1 && kind <= 5 ? OPERATORS[kind] : RaTRGCON_TRUE;
}

int RaCTrHMapNvMesh::LoadTrigger(const char *name)
{
    RaCMapSource source;
    if (!name || !source.OpenIRD(GetIRD(ARCHIVE_MAP), name))
        return 0;
    return LoadTriggerFrom(source);
}

int RaCTrHMapNvMesh::LoadTriggerFrom(RaCMapSource &source)
{
    std::vector<RaSTriggerRecord> records;
    RaMapReadCTG(source, records); // a cut file keeps its whole records, logged by the reader
    RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr();
    if (!triggers)
        return 1;
    // Records of other types than these two are passed over.
    for (const RaSTriggerRecord &record : records)
    {
        if (record.nType == TRIGGER_STATUS)
        {
            const float value = float(record.nValue);
            triggers->AddTriggerPCStatus(record.nTriggerId, record.nParam, StatusOperator(record.nKind), value);
        }
        else if (record.nType == TRIGGER_BUTTON)
        {
            // The z values go in the other way round from the x values: minimum x with maximum z,
            // then maximum x with minimum z.
            triggers->AddTriggerButton(record.nButtonId, record.fMinX, record.fMaxZ, record.fMaxX, record.fMinZ);
        }
    }
    return 1;
}

int RaCTrHMapNvMesh::LoadMonsterList(const char *name)
{
    m_MonsterList.clear();
    if (!name)
    {
        TaggedLine(__LINE__);
        g_Log.Print("[RaCTrHMapNvMesh::LoadMonsterList] Invalid file name.\n");
        return 0;
    }
    // Zone type 4 takes its monsters from the game's own table by zone id and opens no file. A
    // zone without an entry keeps an empty list and still returns 1, as does a missing file below.
    if (int(GetZoneType()) == 4)
    {
        const std::vector<int32_t> *monsters = nullptr;
        if (g_RaGameCalls.pfnFindMonFieldInfo && g_RaGameCalls.pfnFindMonFieldInfo(GetZoneID(), &monsters) && monsters)
            m_MonsterList = *monsters;
        return 1;
    }
    RaCMapSource source;
    if (source.OpenIRD(GetIRD(ARCHIVE_MAP), name))
        RaMapReadMLT(source, m_MonsterList);
    return 1;
}

// ---- environment -----------------------------------------------------------------------------------

void RaCTrHMapNvMesh::LoadEnv(const char *name)
{
    UnloadEnv();
    if (!name)
    {
        TaggedLine(__LINE__);
        g_Log.Print("[RaCTrHMapNvMesh::LoadEnv] Invalid file name.\n");
        return;
    }
    RaCMapSource source;
    if (!source.OpenIRD(GetIRD(ARCHIVE_MAP), name))
    {
        TaggedLine(__LINE__);
        g_Log.Print("[RaCTrHMapNvMesh::LoadEnv] Failed to open %s file.\n", name);
        return;
    }
    LoadEnvFrom(source);
}

void RaCTrHMapNvMesh::LoadEnvFrom(RaCMapSource &source)
{
    RaSMapEnv env;
    if (!RaMapReadENV(source, env)) // a short head, logged by the reader; the fog stays off
        return;
    float range, farDistance;
    // From this version on the camera block carries two sets of values and the larger of each pair
    // counts. Older blocks have one range and no far distance, which is then fixed at 18.
    if (env.dwVersion >= RA_ENV_VERSION_CAMERA)
    {
        range = std::max(env.GetCameraFloat(4), env.GetCameraFloat(24));
        farDistance = std::max(env.GetCameraFloat(16), env.GetCameraFloat(36));
    }
    else
    {
        range = env.GetCameraFloat(4);
        farDistance = 18.0f;
    }
    // The block belongs to the local env, so the pointer is good for the length of this call and
    // the receiver must copy what it keeps.
    SendMsg(-5, MSG_CAMERA_BLOCK, 0, reinterpret_cast<DWORD_PTR>(env.abyCamera), DWORD_PTR(env.dwVersion));
    m_fFarDistance = farDistance;
    // A range of 12.9 gives a radius of 12. One below 1, or one no int can hold, leaves the grid's
    // radius as it was.
    const int gridRange = Truncate(range);
    if (gridRange > 0 && RaCGameEngine::m_pThis)
        RaCGameEngine::m_pThis->GetSceneGrid().SetViewRadius(gridRange);

    m_dwFogColor = env.fog.dwColor;
    m_fFogStart = env.fog.fStart;
    m_fFogEnd = env.fog.fEnd;
    m_bFogEnable = env.fog.nMode == 2 ? 1 : 0;
    // Must be cleared before the next call, which would otherwise return without sending the new
    // map's fog.
    m_bWaterFog = 0;
    RestoreTerrainFog();

    if (env.nSkyNames > 0)
    {
        // Four slots of 64 bytes, with the middle two names changing places: names 0, 1, 2 and 3
        // go to offsets 0, 128, 64 and 192. The last slot stays zero when there is no fourth name.
        char block[256] = {};
        std::memcpy(block + 0, env.aszSkyName[0], 64);
        std::memcpy(block + 128, env.aszSkyName[1], 64);
        std::memcpy(block + 64, env.aszSkyName[2], 64);
        if (env.nSkyNames > 3)
            std::memcpy(block + 192, env.aszSkyName[3], 64);
        if (m_nSkyObject)
            SendMsg(m_nSkyObject, MSG_SKY_NAMES, 0, reinterpret_cast<DWORD_PTR>(block), DWORD_PTR(0));
    }

    if (env.bKeyLists)
    {
        m_Keys[0] = env.keys[0];
        m_Keys[1] = env.keys[1];
        // List 0 serves the night and list 1 the day. A list that starts after time 0 gets the
        // other list's last key at time 0, so that the fade begins where the other half ended:
        // night keys at 10 and 20 become 0, 10 and 20.
        if (!m_Keys[0].empty() && !m_Keys[1].empty())
        {
            if (m_Keys[0].front().fTime > 0.0f)
            {
                RaSEnvLightKey key = m_Keys[1].back();
                key.fTime = 0.0f;
                m_Keys[0].insert(m_Keys[0].begin(), key);
            }
            if (m_Keys[1].front().fTime > 0.0f)
            {
                // The insertion above went to the front of a list that was not empty, so back() is
                // still the last key from the file.
                RaSEnvLightKey key = m_Keys[0].back();
                key.fTime = 0.0f;
                m_Keys[1].insert(m_Keys[1].begin(), key);
            }
        }
    }
    m_nEnvMode = env.nMode;
}

void RaCTrHMapNvMesh::UnloadEnv()
{
    m_Keys[0].clear();
    m_Keys[1].clear();
    if (m_nSkyObject)
        SendMsg(m_nSkyObject, MSG_SKY_UNLOAD, 0, DWORD_PTR(0), DWORD_PTR(0));
    // Fog stays off until RestoreTerrainFog sends the state again.
    SendMsg(-1, MSG_FOG_ENABLE, 0, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCTrHMapNvMesh::RestoreTerrainFog()
{
    if (m_bWaterFog)
        return;
    unsigned long view = 4;
    GetGameConfig(11, &view);
    // The preset 4 gives 4 * 0.125 + 0.5 = 1, which leaves the file's distances unchanged; a
    // setting of 0 halves them and 8 makes them 1.5 times as long.
    const float scale = float(view) * 0.125f + 0.5f;
    const float start = scale * m_fFogStart;
    const float farFog = m_fFarDistance * 1.5f, fileFog = scale * m_fFogEnd;
    // The fog ends no nearer than 1.5 times the far distance: with 18 that is 27, even if the
    // scaled file value is 20.
    const float end = farFog >= fileFog ? farFog : fileFog;
    SendMsg(-1, MSG_FOG_COLOR, 0, DWORD_PTR(m_dwFogColor), DWORD_PTR(0));
    SendMsg(-1, MSG_FOG_START, 0, FloatBits(start), DWORD_PTR(0));
    SendMsg(-1, MSG_FOG_END, 0, FloatBits(end), DWORD_PTR(0));
    SendMsg(-1, MSG_FOG_ENABLE, m_bFogEnable, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCTrHMapNvMesh::StartChangeDLightColor(int daylightChange)
{
    m_fChangeTime = 0.0f;
    const std::vector<RaSEnvLightKey> &keys = m_Keys[m_bDaylight ? 1 : 0];
    if (keys.empty())
    {
        // With -1 ChangeDLightColor returns at once, and the colours last sent stay in force.
        m_nCurKey = -1;
        return;
    }
    // A change of daylight starts at key 0 and lets ChangeDLightColor fade onwards. Otherwise the
    // last key applies at once and no fade follows.
    m_nCurKey = daylightChange ? 0 : int32_t(keys.size()) - 1;
    const RaSEnvLightKey &key = keys[size_t(m_nCurKey)];
    SendMsg(-11, MSG_LIGHT_COLOR, 0, DWORD_PTR(key.dwColor1), DWORD_PTR(key.dwColor2));
    m_dwFogColor = key.dwColor3;
    RestoreTerrainFog();
}

void RaCTrHMapNvMesh::ChangeDLightColor(float elapsedSeconds)
{
    const std::vector<RaSEnvLightKey> &keys = m_Keys[m_bDaylight ? 1 : 0];
    const int count = int(keys.size());
    // Covers both an empty list and a fade that has reached its last key.
    if (m_nCurKey < 0 || m_nCurKey >= count - 1)
        return;
    m_fChangeTime += elapsedSeconds;
    // Key times count from the start of the change, and a call moves on by one key at most. With
    // keys at 0, 10 and 20, time 15 lies after key 1 and gives t = (15 - 10) / (20 - 10) = 0.5.
    if (m_fChangeTime >= keys[size_t(m_nCurKey) + 1].fTime)
        ++m_nCurKey;
    const RaSEnvLightKey &cur = keys[size_t(m_nCurKey)];
    // On reaching the last key its exact colours go out once; the next call stops at the test on
    // top.
    RaSEnvLightKey result = cur;
    if (m_nCurKey < count - 1)
    {
        const RaSEnvLightKey &next = keys[size_t(m_nCurKey) + 1];
        // Equal times would divide by zero, so this call sends nothing and the last colours stay.
        if (next.fTime == cur.fTime)
            return;
        // A long frame runs past the key after next, and keys may come out of time order: the factor
        // stays between the two keys, or the masked channels would wrap.
        const float t = std::clamp((m_fChangeTime - cur.fTime) / (next.fTime - cur.fTime), 0.0f, 1.0f);
        result.dwColor1 = Lerp(cur.dwColor1, next.dwColor1, t);
        result.dwColor2 = Lerp(cur.dwColor2, next.dwColor2, t);
        result.dwColor3 = Lerp(cur.dwColor3, next.dwColor3, t);
    }
    SendMsg(-11, MSG_LIGHT_COLOR, 0, DWORD_PTR(result.dwColor1), DWORD_PTR(result.dwColor2));
    m_dwFogColor = result.dwColor3;
    RestoreTerrainFog();
}

// m_bDaylight must be set before this call, because StartChangeDLightColor picks its key list by
// the flag and not by the argument.
void RaCTrHMapNvMesh::ApplyDaylight(int daylight, int fromWorldTime)
{
    SendMsgToRdr(RDR_DAYLIGHT, daylight, 1, 0);
    if (m_nSkyObject)
        SendMsg(m_nSkyObject, MSG_DAYLIGHT, daylight, DWORD_PTR(1), DWORD_PTR(0));
    StartChangeDLightColor(1);
    if (fromWorldTime)
        ShowGameHelp(HELP_TIME_OF_DAY);
}

void RaCTrHMapNvMesh::OnServerMessage(WQMsg *msg)
{
    if (!msg || msg->GetID() != WORLD_TIME_NTF)
        return;
    WQByteQueue body;
    msg->Write(&body);
    const std::vector<uint8_t> bytes = body.GetBytes();
    // The clock is the second byte, so a shorter body cannot be read.
    if (bytes.size() < 2)
        return;
    const int daylight = bytes[1] == 3 ? 0 : 1; // clock 3 is night
    // A repeated notice must not restart the fade from key 0.
    if (daylight == m_bDaylight)
        return;
    m_bDaylight = daylight;
    // During a load this skips the help text as well as the fade; FinishLoading then sends the new
    // flag.
    if (!m_bLoading)
        ApplyDaylight(daylight, 1);
}

// ---- accessors -------------------------------------------------------------------------------------

const RaSMapLevelInfo &RaCTrHMapNvMesh::GetLevelInfo() const
{
    return m_LevelInfo;
}

RaCTrLogical &RaCTrHMapNvMesh::GetLogical()
{
    return m_Logical;
}

// Null before the first load and after an unload.
const RaSMapPropertyCells *RaCTrHMapNvMesh::GetPropertyCells() const
{
    return m_pPropertyCells.get();
}

const std::vector<RaSTfxRecord> &RaCTrHMapNvMesh::GetTfxRecords() const
{
    return m_Tfx;
}

const std::vector<int32_t> &RaCTrHMapNvMesh::GetMonsterList() const
{
    return m_MonsterList;
}

// Any non-zero list selects the day keys. They include the key LoadEnvFrom may have put at time 0.
const std::vector<RaSEnvLightKey> &RaCTrHMapNvMesh::GetLightKeys(int list) const
{
    return m_Keys[list ? 1 : 0];
}

int RaCTrHMapNvMesh::IsLoading() const
{
    return m_bLoading;
}

int RaCTrHMapNvMesh::GetDaylight() const
{
    return m_bDaylight;
}

int RaCTrHMapNvMesh::GetSkyObject() const
{
    return m_nSkyObject;
}

int RaCTrHMapNvMesh::GetEnvMode() const
{
    return m_nEnvMode;
}

// -1 when the current half of the day has no light keys.
int RaCTrHMapNvMesh::GetCurrentKey() const
{
    return m_nCurKey;
}

// Follows the light fade: once keys are in use, it holds their third colour in place of the file's
// fog colour.
uint32_t RaCTrHMapNvMesh::GetFogColor() const
{
    return m_dwFogColor;
}

float RaCTrHMapNvMesh::GetFarDistance() const
{
    return m_fFarDistance;
}

// 50, and 55 for the far distance, until MSG_LOD_DISTANCE has the tuning values read.
float RaCTrHMapNvMesh::GetLODNear() const
{
    return m_fLODNear;
}

float RaCTrHMapNvMesh::GetLODFar() const
{
    return m_fLODFar;
}
