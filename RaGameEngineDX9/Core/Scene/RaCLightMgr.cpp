/*
 * Holds the field's lights and moves the sun between colours and directions. Messages enter
 * through MessageProc: a map load reads the file, parses it into a temporary structure and only
 * then replaces the lights, while a sun change merely records start, target and duration. Action
 * then advances that change frame by frame. The light list, the presets and the change state
 * belong together, so Clear resets them as one, and the render twin is told after the lights have
 * been updated.
 */
#include "RaCLightMgr.h"
#include "RaCDirectionalLight.h"
#include "RaCPointLight.h"
#include "RaGameAPI.h"

#include "KoCIRD.h"
#include "KoCIRDFile.h"
#include "KoLogger3.h"
#include "KoStr.h"

#include <cstring>

const KoCRTClass RaCLightMgr::rtClass = {"RaCLightMgr", 16, static_cast<int32_t>(sizeof(RaCLightMgr)),
                                         &QxCObject::rtClass};

namespace
{
enum
{
    MSG_SUN_COLOR = 63,
    MSG_LIGHTS_SWITCH = 71,
    MSG_DEFAULT_SUN = 72,
    MSG_LOAD_MAP = 76,
    MSG_CHANGE_SUN = 304,

    RDR_LIGHTS_47 = 47,
    RDR_LIGHTS_48 = 48,

    MAP_ARCHIVE = 5
};

// Reorders the packed bytes to red, green, blue, alpha and scales each to 0 to 1: 0xFF804000
// becomes about 0.502, 0.251, 0 and 1.
void ColorFromARGB(DWORD argb, float out[4])
{
    out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

// Builds the value from single bytes, lowest first, so the position in the file needs no
// alignment: 02 01 00 00 gives 258.
int32_t ReadInt32(const uint8_t *p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

RaCLightMgr::RaCLightMgr()
    : m_WorldAmbient{}, m_bChangingSun(0), m_fChangeElapsed(0.0f), m_fChangeDuration(0.0f), m_nChangeTarget(-1)
{
}

RaCLightMgr::~RaCLightMgr()
{
    // After Finish the list is already empty, so no light is deleted twice.
    for (RaCLight *light : m_LightList)
        delete light;
}

const KoCRTClass *RaCLightMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCLightMgr::GetClassType()
{
    return 16;
}

int RaCLightMgr::Init()
{
    return QxCObject::Init();
}

void RaCLightMgr::Finish()
{
    Clear();
    QxCObject::Finish();
}

void RaCLightMgr::Clear()
{
    for (RaCLight *light : m_LightList)
        delete light;
    m_LightList.clear();
    m_SunPresets.clear();
    StopSunChange();
}

// The duration is left alone because ChangeSun sets it before the next change runs.
void RaCLightMgr::StopSunChange()
{
    m_bChangingSun = 0;
    m_ChangeStart.clear();
    m_nChangeTarget = -1;
    m_fChangeElapsed = 0.0f;
}

DWORD_PTR RaCLightMgr::MessageProc(int, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case MSG_SUN_COLOR:
        SetSunColor(static_cast<DWORD>(value1), static_cast<DWORD>(value2));
        SendLightsChanged();
        break;
    case MSG_LIGHTS_SWITCH:
        // Only one of the two render messages goes out here: 48 for param 1, 47 for any other
        // value.
        SendMsgToRdr(param == 1 ? RDR_LIGHTS_48 : RDR_LIGHTS_47, 0, 0, 0);
        break;
    case MSG_DEFAULT_SUN: {
        // This drops the presets as well, so a later ChangeSun finds no target until a light file
        // with presets is loaded.
        Clear();
        auto *sun = new RaCDirectionalLight;
        sun->SetDirection(VaVector3(0.0f, -1.0f, 0.0f));
        const float color[12] = {0.7f, 0.7f, 0.7f, 1.0f, 0.1f, 0.1f, 0.1f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        sun->SetColor(color);
        m_LightList.push_back(sun);
        SendLightsChanged();
        break;
    }
    case MSG_LOAD_MAP:
        LoadMap(param);
        break;
    case MSG_CHANGE_SUN:
        ChangeSun(param, static_cast<int>(value1));
        break;
    default:
        break;
    }
    return 0;
}

void RaCLightMgr::Action(float elapsedSeconds)
{
    for (RaCLight *light : m_LightList)
        if (light->IsActive())
            light->Action(elapsedSeconds);
    if (m_bChangingSun)
        ChangingDirLight(elapsedSeconds);
}

void RaCLightMgr::SendLightsChanged()
{
    SendMsgToRdr(RDR_LIGHTS_47, 0, 0, 0);
    SendMsgToRdr(RDR_LIGHTS_48, 0, 0, 0);
}

int RaCLightMgr::LoadMap(int)
{
    KoStr path;
    if (!GetCurFieldPath(path, 0))
        return 0;
    path += ".plt";
    KoCIRD *archive = GetIRD(MAP_ARCHIVE);
    KoCIRDFile *file = archive ? archive->OpenFile(path.CStr()) : nullptr;
    if (!file)
        return 0;
    const int loaded = LoadLightSettings(file);
    // The file is closed before the result is tested, so success and failure both release it.
    archive->CloseFile(file);
    if (!loaded)
        return 0;
    if (!m_LightList.empty())
        SendLightsChanged();
    return 1;
}

int RaCLightMgr::ParseLightSettings(const uint8_t *data, size_t size, RaLIGHTSETTINGS &out)
{
    // The smallest valid file is a sun followed by a point count, which may be zero.
    if (!data || size < sizeof(DirectionLight) + 4)
        return 0;
    size_t pos = 0;
    std::memcpy(&out.sun, data, sizeof(DirectionLight));
    pos += sizeof(DirectionLight);
    // A negative count is refused before the cast to size_t would turn it into a huge one.
    // Dividing the remaining bytes, rather than multiplying the count, keeps the check free of
    // overflow.
    const int32_t points = ReadInt32(data + pos);
    pos += 4;
    // The counts are checked against the bytes that follow before anything is allocated.
    if (points < 0 || static_cast<size_t>(points) > (size - pos) / sizeof(PointLightData))
        return 0;
    out.points.resize(static_cast<size_t>(points));
    if (points > 0)
        std::memcpy(out.points.data(), data + pos, static_cast<size_t>(points) * sizeof(PointLightData));
    pos += static_cast<size_t>(points) * sizeof(PointLightData);
    out.presets.clear();
    // A file may end after the point lights, which leaves no presets; one to three stray bytes are
    // refused below because they cannot hold a count.
    if (pos == size)
        return 1;
    if (size - pos < 4)
        return 0;
    const int32_t presets = ReadInt32(data + pos);
    pos += 4;
    if (presets < 0 || static_cast<size_t>(presets) > (size - pos) / sizeof(DirectionLight))
        return 0;
    if (presets == 0)
        return 1;
    // The extra slot is for the file's own sun: a count of 3 gives four presets, with indexes 1 to
    // 3 taken from the file.
    out.presets.resize(static_cast<size_t>(presets) + 1);
    out.presets[0] = out.sun;
    std::memcpy(&out.presets[1], data + pos, static_cast<size_t>(presets) * sizeof(DirectionLight));
    return 1;
}

int RaCLightMgr::LoadLightSettings(KoCIRDFile *file)
{
    if (!file)
        return 0;
    KoIRDFILEINFO info;
    std::memset(&info, 0, sizeof(info));
    file->GetFileInfo(&info);
    // The name is printed with %s on failure, so it must end within its buffer.
    info.szName[sizeof(info.szName) - 1] = '\0';
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    // The file is gathered in pieces of up to 4096 bytes until a read returns 0.
    for (unsigned got; (got = file->fRead(chunk, sizeof(chunk))) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    RaLIGHTSETTINGS settings;
    if (!ParseLightSettings(bytes.data(), bytes.size(), settings))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCLightMgr::LoadLightSettings: damaged light file %s (%u bytes); the lights stay as they were\n",
                    info.szName, static_cast<unsigned>(bytes.size()));
        return 0;
    }
    // Clearing waits until parsing has succeeded. It also stops a running change, whose target
    // index refers to the old presets.
    Clear();
    auto *sun = new RaCDirectionalLight;
    sun->SetData(settings.sun);
    m_LightList.push_back(sun);
    for (const PointLightData &data : settings.points)
    {
        auto *point = new RaCPointLight;
        point->SetData(data);
        m_LightList.push_back(point);
    }
    m_SunPresets = std::move(settings.presets);
    return 1;
}

void RaCLightMgr::ChangeSun(int index, int milliseconds)
{
    // If there is no sun, the emptied start makes a change already running end on its next frame.
    m_ChangeStart.clear();
    RaCDirectionalLight *sun = GetSunLight();
    if (!sun)
        return;
    m_ChangeStart.push_back(sun->GetData());
    // Index 0 leads back to the file's sun when presets exist; -1 marks an unusable index for
    // ChangingDirLight to drop.
    m_nChangeTarget = index >= 0 && index < GetSunPresetCount() ? index : -1;
    m_fChangeDuration = milliseconds > 0 ? static_cast<float>(milliseconds) / 1000.0f : 0.0f;
    // A change that starts during another keeps its elapsed time and starts from the blended sun.
    m_bChangingSun = 1;
}

void RaCLightMgr::ChangingDirLight(float elapsedSeconds)
{
    if (!m_bChangingSun)
        return;
    if (m_ChangeStart.empty() || m_nChangeTarget < 0)
    {
        m_bChangingSun = 0;
        return;
    }
    m_fChangeElapsed += elapsedSeconds;
    // With a duration of 2 s and 0.5 s elapsed, t is 0.25, so a diffuse value going from 0.2 to
    // 1.0 is now 0.4. A zero duration skips the division.
    float t = m_fChangeDuration > 0.0f ? m_fChangeElapsed / m_fChangeDuration : 0.0f;
    // The last step uses exactly 1, so a long frame cannot carry the sun past its target. When
    // elapsed equals duration, t is already 1 but the change ends one frame later.
    if (m_fChangeElapsed > m_fChangeDuration || m_fChangeDuration <= 0.0f)
    {
        m_bChangingSun = 0;
        m_fChangeElapsed = 0.0f;
        t = 1.0f;
    }
    const DirectionLight &start = m_ChangeStart.front();
    const DirectionLight &target = m_SunPresets[static_cast<size_t>(m_nChangeTarget)];
    float diffuse[4];
    float ambient[4];
    for (int i = 0; i < 4; ++i)
    {
        diffuse[i] = start.diffuse[i] + (target.diffuse[i] - start.diffuse[i]) * t;
        ambient[i] = start.ambient[i] + (target.ambient[i] - start.ambient[i]) * t;
    }
    SetSunColor(diffuse, ambient);
    VaVector3 direction(start.direction[0] + (target.direction[0] - start.direction[0]) * t,
                        start.direction[1] + (target.direction[1] - start.direction[1]) * t,
                        start.direction[2] + (target.direction[2] - start.direction[2]) * t);
    SetSunDirection(direction);
    SendLightsChanged();
    // This comes last because start refers into m_ChangeStart, which StopSunChange empties.
    if (!m_bChangingSun)
        StopSunChange();
}

VaVector3 RaCLightMgr::GetSunDirection()
{
    RaCDirectionalLight *sun = GetSunLight();
    return sun ? sun->GetDirection() : VaVector3(0.0f, 0.0f, 0.0f);
}

// No render message is sent from here; the caller sends it once colour and direction are both set.
void RaCLightMgr::SetSunDirection(const VaVector3 &direction)
{
    if (RaCDirectionalLight *sun = GetSunLight())
        sun->SetDirection(direction);
}

void RaCLightMgr::SetSunColor(DWORD diffuse, DWORD ambient)
{
    float diffuseColor[4];
    float ambientColor[4];
    ColorFromARGB(diffuse, diffuseColor);
    ColorFromARGB(ambient, ambientColor);
    SetSunColor(diffuseColor, ambientColor);
}

void RaCLightMgr::SetSunColor(const float diffuse[4], const float ambient[4])
{
    RaCDirectionalLight *sun = GetSunLight();
    if (!sun)
        return;
    // The middle four floats stay zero, which is the specular part; diffuse fills the first four
    // and ambient the last four.
    float color[12] = {};
    std::memcpy(color, diffuse, 4 * sizeof(float));
    std::memcpy(color + 8, ambient, 4 * sizeof(float));
    sun->SetColor(color);
}

RaCDirectionalLight *RaCLightMgr::GetSunLight()
{
    // The cast depends on LIGHT_DIRECTIONAL being reported only by RaCDirectionalLight objects.
    for (RaCLight *light : m_LightList)
        if (light->GetType() == RaCLight::LIGHT_DIRECTIONAL)
            return static_cast<RaCDirectionalLight *>(light);
    return nullptr;
}

const std::vector<RaCLight *> &RaCLightMgr::GetLightList() const
{
    return m_LightList;
}

float *RaCLightMgr::GetWorldAmbient()
{
    return m_WorldAmbient;
}

int RaCLightMgr::GetSunPresetCount() const
{
    return static_cast<int>(m_SunPresets.size());
}

const DirectionLight *RaCLightMgr::GetSunPreset(int index) const
{
    // The pointer refers into the preset vector, so it holds only until Clear or a new light file
    // changes the presets.
    return index >= 0 && index < GetSunPresetCount() ? &m_SunPresets[static_cast<size_t>(index)] : nullptr;
}

int RaCLightMgr::IsChangingSun() const
{
    return m_bChangingSun;
}
