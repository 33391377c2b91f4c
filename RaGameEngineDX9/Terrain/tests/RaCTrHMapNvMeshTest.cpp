// The loaded map: loading a field's files from the map archive in order, the answer to the
// field-loading event when the render side is done, reloading and unloading, failures and missing
// parts, the terrain effects and monster list, the engine messages, and the environment's fog and
// light keys as sent to the engine, the light manager and the sky object.
#include "RaCTrHMapNvMesh.h"
#include "RaTerrainTestUtil.h"

#include "BMPImage.h"
#include "QxCObject.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaReceivers.h"
#include "TestSupport/RaTestGameEngine.h"
#include "WQMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct Msg
{
    int target; // the receiver id, or 0 for the twin
    int msg;
    int param;
    DWORD_PTR value1, value2;
    bool operator==(const Msg &o) const
    {
        return target == o.target && msg == o.msg && param == o.param && value1 == o.value1 && value2 == o.value2;
    }
};
std::vector<Msg> s_Log; // every message the map sent, in order

void Record(int target, int msg, int param, DWORD_PTR v1, DWORD_PTR v2)
{
    s_Log.push_back({target, msg, param, v1, v2});
}

// A manager or the sky object: records what it gets.
class Recorder : public QxCObject
{
  public:
    explicit Recorder(int id) : m_nTarget(id)
    {
    }
    DWORD_PTR MessageProc(int, int msg, int param, DWORD_PTR v1, DWORD_PTR v2) override
    {
        if (msg == RaCTrHMapNvMesh::MSG_SKY_NAMES)
            m_SkyNames.assign(reinterpret_cast<const char *>(v1), 256);
        Record(m_nTarget, msg, param, v1, v2);
        return 0;
    }
    int m_nTarget;
    std::string m_SkyNames;
};

Recorder *s_Managers[18] = {};
template <int ID> QxIObject *Find()
{
    return s_Managers[-ID];
}
const RaRECEIVER g_Receivers[] = {{-4, &Find<-4>, nullptr},   {-5, &Find<-5>, nullptr},   {-9, &Find<-9>, nullptr},
                                  {-11, &Find<-11>, nullptr}, {-17, &Find<-17>, nullptr}, {0, nullptr, nullptr}};

// The engine: the map archive at index 5, the fog messages recorded, the twin's messages recorded.
class MapEngine : public RaTestGameEngine
{
  public:
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int msg, int param, DWORD_PTR v1, DWORD_PTR v2) const override
    {
        if (msg != RaCTrHMapNvMesh::RDR_SHADOW)
            Record(0, msg, param, v1, v2);
        return 0;
    }
    void SetMapArchive(KoCIRD *archive)
    {
        m_apIRD[5] = archive;
        m_ppIRD = m_apIRD;
        m_nIRDCount = 26;
    }
    void Deliver()
    {
        MsgProcess();
    }

  protected:
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR v1, DWORD_PTR v2) override
    {
        if (msg >= 52 && msg <= 56)
            Record(-1, msg, param, v1, v2);
        if (msg == RaCTrHMapNvMesh::MSG_QUERY_OBJECT)
            Record(-1, msg, param, v1, v2);
        return RaTestGameEngine::MessageProc(sender, msg, param, v1, v2);
    }
    KoCIRD *m_apIRD[26] = {};
};

// The current field: id 7 in folder "Fld".
int s_Field = 7;
int CurField()
{
    return s_Field;
}
int FindField(int id, const char **folder, const char16_t **name)
{
    static const char16_t display[] = u"F";
    if (id != 7)
        return 0;
    *folder = "Fld";
    *name = display;
    return 1;
}

// The skill manager's terrain entries.
std::vector<std::string> s_Skills;
void LoadSkill(int skill)
{
    s_Skills.push_back("load " + std::to_string(skill));
}
void StartSkill(int owner, int skill, const VaMatrix4 &world)
{
    s_Skills.push_back("start " + std::to_string(owner) + " " + std::to_string(skill) + " at " +
                       std::to_string(int(world.m[3][0])));
}
void StopSkill(int owner, int skill, const VaMatrix4 &)
{
    s_Skills.push_back("stop " + std::to_string(owner) + " " + std::to_string(skill));
}
void UnloadSkills()
{
    s_Skills.push_back("unload all");
}
std::vector<int32_t> s_Hunted = {31, 32, 31};
int FindMonField(int field, const std::vector<int32_t> **monsters)
{
    if (field != 9)
        return 0;
    *monsters = &s_Hunted;
    return 1;
}

// An 8-bit height picture of 3 x 3 samples.
Bytes HeightPicture()
{
    BMPImage image;
    int bytesPerPixel = 0;
    EXPECT_TRUE(NewBMP(bytesPerPixel, 3, 3, 8, image));
    std::memset(image.pData, 100, 9);
    ScratchDir dir;
    EXPECT_TRUE(WriteBMP(dir.File("h.bmp").c_str(), image));
    FreeBMP(image);
    return ReadWholeFile(dir.File("h.bmp"));
}

RaSEnvLightKey Key(float time, uint32_t c1, uint32_t c2, uint32_t c3)
{
    return {time, c1, c2, c3};
}

// An environment of the newest version: fog on from 10 to 50, far distance 20, range 12.
RaSMapEnv Env()
{
    RaSMapEnv env;
    env.dwVersion = RA_ENV_VERSION_SKY4;
    const float camera[10] = {0, 12.0f, 0, 0, 20.0f, 0, 3.0f, 0, 0, 15.0f};
    std::memcpy(env.abyCamera, camera, sizeof(camera));
    env.fog = {2, 10.0f, 50.0f, FileColor(1, 2, 3)};
    std::strcpy(env.aszSkyName[0], "sky0");
    std::strcpy(env.aszSkyName[1], "sky1");
    std::strcpy(env.aszSkyName[2], "sky2");
    std::strcpy(env.aszSkyName[3], "sky3");
    env.keys[0] = {Key(0.0f, FileColor(0, 0, 0), FileColor(0, 0, 0), FileColor(0, 0, 0))};
    env.keys[1] = {Key(0.0f, FileColor(0, 0, 0), FileColor(10, 10, 10), FileColor(0, 0, 0)),
                   Key(10.0f, FileColor(100, 0, 0), FileColor(10, 10, 10), FileColor(0, 0, 200))};
    env.nMode = 0;
    return env;
}

RaSMapLevelInfo Ifo(const char *heightMap = "h.bmp")
{
    RaSMapLevelInfo info = {};
    info.nWidth = 3;
    info.nHeight = 3;
    info.fTileSize = 2.0f;
    std::strcpy(info.szHeightMap, heightMap);
    return info;
}

std::map<std::string, Bytes> MapFiles(const std::string &name = "Fld")
{
    return {{"Fld/" + name + ".ifo", MapWriter::IFO(Ifo())},
            {"Fld/h.bmp", HeightPicture()},
            {"Fld/" + name + ".env", MapWriter::ENV(Env())},
            {"Fld/" + name + ".tfx", MapWriter::TFX({{1, 500, {3, 0, 0}, 1}, {2, 501, {4, 0, 0}, 0}})},
            {"Fld/" + name + ".mlt", MapWriter::MLT({11, 12})}};
}

std::vector<Msg> Only(int target)
{
    std::vector<Msg> out;
    for (const Msg &m : s_Log)
        if (m.target == target)
            out.push_back(m);
    return out;
}

int IndexOf(int target, int msg)
{
    for (size_t i = 0; i < s_Log.size(); ++i)
        if (s_Log[i].target == target && s_Log[i].msg == msg)
            return int(i);
    return -1;
}

class MapTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        s_Log.clear();
        s_Skills.clear();
        s_Field = 7;
        for (int id : {4, 5, 9, 11, 17})
            s_Managers[id] = new Recorder(-id);
        RaSetReceivers(g_Receivers);
        g_RaGameCalls.pfnGetCurFieldID = &CurField;
        g_RaGameCalls.pfnFindField = &FindField;
        g_RaGameCalls.pfnLoadTerrainSkill = &LoadSkill;
        g_RaGameCalls.pfnActivateTerrainSkill = &StartSkill;
        g_RaGameCalls.pfnStopTerrainSkill = &StopSkill;
        g_RaGameCalls.pfnUnloadAllTerrainSkill = &UnloadSkills;
        g_RaGameCalls.pfnFindMonFieldInfo = &FindMonField;
        SetZone(0, 0);
        map = new RaCTrHMapNvMesh;
        engine.Add(map);
        map->SetRenderer(1);
        sky = new Recorder(100);
        skyID = engine.Add(sky);
    }
    void TearDown() override
    {
        map->Finish();
        g_RaGameCalls = {};
        RaSetReceivers(nullptr);
        for (Recorder *&r : s_Managers)
        {
            delete r;
            r = nullptr;
        }
        SetZone(0, 0);
    }
    void Use(const std::map<std::string, Bytes> &files)
    {
        archive = std::make_unique<TestArchive>(files);
        engine.SetMapArchive(archive->Get());
    }
    void LoadField(int eventID)
    {
        map->MessageProc(0, RaCTrHMapNvMesh::MSG_LOAD_FIELD, 0, 0, DWORD_PTR(eventID));
    }

    MapEngine engine;
    std::unique_ptr<TestArchive> archive;
    RaCTrHMapNvMesh *map = nullptr;
    Recorder *sky = nullptr;
    int skyID = 0;
};

TEST_F(MapTest, LoadsTheFieldAndFinishesWhenTheTwinIsDone)
{
    Use(MapFiles());
    map->MessageProc(0, RaCTrHMapNvMesh::MSG_OBJECT_ANSWER, RaCTrHMapNvMesh::OBJECT_SKY, DWORD_PTR(skyID), 0);
    LoadField(41);
    EXPECT_STREQ("Fld\\Fld", map->GetFullPath());
    EXPECT_STREQ("Fld\\", map->GetDirectory());
    EXPECT_STREQ("Fld", map->GetFileName());
    EXPECT_EQ(1, map->IsLoading());
    EXPECT_EQ(3.0f, map->GetSize().x);
    EXPECT_FLOAT_EQ(0.0f, map->GetHeight(1.0f, 1.0f)); // picture value 100 x 0.1 - 10
    EXPECT_EQ(2u, map->GetTfxRecords().size());
    EXPECT_EQ(std::vector<int32_t>({11, 12}), map->GetMonsterList());
    // Unloading the (empty) map, then the effects' own unload before reading.
    EXPECT_EQ(std::vector<std::string>({"unload all", "unload all", "load 500", "start 1 500 at 3", "load 501"}),
              s_Skills);
    // The mouse manager hears of the load before the twin is asked to load.
    const int mouse = IndexOf(-9, 76), twin = IndexOf(0, RaCTrHMapNvMesh::RDR_LOAD);
    ASSERT_GE(mouse, 0);
    EXPECT_LT(mouse, twin);
    EXPECT_TRUE(Only(-4).empty());

    // While the twin loads, 79 is only stored and the frame step runs no light change.
    s_Log.clear();
    map->MessageProc(0, RaCTrHMapNvMesh::MSG_DAYLIGHT, 1, 0, 0);
    EXPECT_TRUE(s_Log.empty());
    map->StartChangeDLightColor(1);
    s_Log.clear();
    map->Action(5.0f);
    EXPECT_TRUE(Only(-11).empty());
    EXPECT_EQ(0, map->GetCurrentKey());

    s_Log.clear();
    map->MessageProc(0, RaCTrHMapNvMesh::MSG_LOADED, 0, 0, 0);
    EXPECT_EQ(0, map->IsLoading());
    EXPECT_TRUE(map->GetMonsterList().empty());
    // Render 76, the sky's 79, then the light keys from the last key of the day list.
    ASSERT_GE(s_Log.size(), 3u);
    EXPECT_EQ((Msg{0, RaCTrHMapNvMesh::RDR_DAYLIGHT, 1, 0, 0}), s_Log[0]);
    EXPECT_EQ((Msg{100, 79, 1, 0, 0}), s_Log[1]);
    EXPECT_EQ((Msg{-11, 63, 0, 0xFF640000u, 0xFF0A0A0Au}), s_Log[2]);
    EXPECT_EQ(1, map->GetCurrentKey());
    EXPECT_TRUE(Only(-4).empty()); // posted: the next frame
    engine.Deliver();
    EXPECT_EQ(std::vector<Msg>({{-4, 256, 41, 78, 0}}), Only(-4));
    EXPECT_EQ((Msg{-9, 78, 0, 0, 0}), Only(-9).back());
}

TEST_F(MapTest, ReloadAndNewFieldWhilePending)
{
    Use(MapFiles());
    LoadField(1);
    map->MessageProc(0, RaCTrHMapNvMesh::MSG_LOADED, 0, 0, 0);
    engine.Deliver();
    s_Log.clear();
    s_Skills.clear();
    // The loaded field again: the answer comes the next frame, nothing is read.
    LoadField(2);
    EXPECT_EQ(-1, IndexOf(0, RaCTrHMapNvMesh::RDR_LOAD));
    EXPECT_TRUE(s_Skills.empty());
    engine.Deliver();
    EXPECT_EQ(std::vector<Msg>({{-4, 256, 2, 78, 0}}), Only(-4));

    // Another field while the first still loads: its load finishes under the new event id first.
    std::map<std::string, Bytes> files = MapFiles();
    files["Oth/Oth.ifo"] = MapWriter::IFO(Ifo());
    files["Oth/h.bmp"] = HeightPicture();
    Use(files);
    map->Unload();
    LoadField(3);
    ASSERT_EQ(1, map->IsLoading());
    s_Log.clear();
    EXPECT_EQ(1, map->Load("Oth\\Oth"));
    const int cancel = IndexOf(0, RaCTrHMapNvMesh::RDR_CANCEL), finish = IndexOf(0, RaCTrHMapNvMesh::RDR_DAYLIGHT),
              forget = IndexOf(0, RaCTrHMapNvMesh::RDR_FORGET), load = IndexOf(0, RaCTrHMapNvMesh::RDR_LOAD);
    ASSERT_GE(cancel, 0);
    EXPECT_LT(cancel, finish);
    EXPECT_LT(finish, forget);
    EXPECT_LT(forget, load);
    EXPECT_STREQ("Oth\\Oth", map->GetFullPath());
    engine.Deliver();
    EXPECT_EQ(std::vector<Msg>({{-4, 256, 3, 78, 0}}), Only(-4));

    // A field the map table lacks: the loaded map stays, the event hears the failure, logged.
    s_Log.clear();
    for (int field : {-1, 8})
    {
        SCOPED_TRACE(field);
        s_Field = field;
        LogCapture log;
        LoadField(4);
        EXPECT_TRUE(log.Has("has no map"));
        EXPECT_STREQ("Oth\\Oth", map->GetFullPath());
        EXPECT_TRUE(Only(-4).empty()); // posted: the next frame
        engine.Deliver();
        EXPECT_EQ(std::vector<Msg>({{-4, 256, 4, RaCTrHMapNvMesh::CODE_LOAD_FAILED, 0}}), Only(-4));
        s_Log.clear();
    }
}

TEST_F(MapTest, MissingPartsStayEmptyAndFailuresAreLogged)
{
    // Only the level info and the height map: the map still loads.
    Use({{"Fld/Fld.ifo", MapWriter::IFO(Ifo())}, {"Fld/h.bmp", HeightPicture()}});
    {
        LogCapture log;
        LoadField(1);
        EXPECT_TRUE(log.Has("[RaCTrHMapNvMesh::Load] Failed to load Fld\\Fld.opg Object Property Cell.\n"));
        EXPECT_TRUE(log.Has("[RaCTrHMapNvMesh::LoadEnv] Failed to open Fld\\Fld.env file.\n"));
    }
    EXPECT_EQ(1, map->IsLoading());
    EXPECT_TRUE(map->GetTfxRecords().empty());
    EXPECT_TRUE(map->GetMonsterList().empty());
    EXPECT_TRUE(map->GetLightKeys(1).empty());
    map->MessageProc(0, RaCTrHMapNvMesh::MSG_UNLOAD_FIELD, 0, 0, 0);
    EXPECT_STREQ("", map->GetFullPath());
    EXPECT_EQ(0.0f, map->GetSize().x);

    // No level info: two lines and a skipped one; a retry reads again.
    s_Log.clear();
    Use({{"Fld/h.bmp", HeightPicture()}});
    {
        LogCapture log;
        EXPECT_EQ(0, map->Load("Fld\\Fld"));
        EXPECT_TRUE(log.Has("[RaCTrHMapNvMesh::Load] Failed to open Fld level info.\n"));
        EXPECT_TRUE(log.Has("[RaCTrHMapNvMesh::Load] Failed to open level info"));
    }
    EXPECT_STREQ("", map->GetFullPath());
    EXPECT_EQ(0, map->IsLoading());
    Use({{"Fld/Fld.ifo", MapWriter::IFO(Ifo("missing.bmp"))}});
    {
        LogCapture log;
        EXPECT_EQ(0, map->Load("Fld\\Fld"));
        EXPECT_TRUE(log.Has("[RaCTrHMapNvMesh::Load] Failed to load Fld\\missing.bmp height map.\n"));
    }
    EXPECT_STREQ("", map->GetFullPath());
    // A path longer than the buffers fails, logged.
    {
        LogCapture log;
        EXPECT_EQ(0, map->Load((std::string(300, 'a') + "\\b").c_str()));
        EXPECT_TRUE(log.Has("too long"));
    }
    EXPECT_EQ(-1, IndexOf(0, RaCTrHMapNvMesh::RDR_LOAD));
    // Asked by the field-loading event, a map that cannot be read answers it with the failure code.
    Use({{"Fld/Fld.ifo", MapWriter::IFO(Ifo("missing.bmp"))}});
    map->Unload();
    engine.Deliver();
    s_Log.clear();
    LoadField(6);
    engine.Deliver();
    EXPECT_EQ(std::vector<Msg>({{-4, 256, 6, RaCTrHMapNvMesh::CODE_LOAD_FAILED, 0}}), Only(-4));
}

TEST_F(MapTest, TerrainEffectsAndMonsterList)
{
    Use({{"Fld/bad.tfx", MapWriter::TFX({{1, 500, {3, 0, 0}, 1}}) + "x"},
         {"Fld/t.tfx", MapWriter::TFX({{1, 500, {3, 0, 0}, 1}, {2, 501, {4, 0, 0}, 0}})},
         {"Fld/m.mlt", MapWriter::MLT({5, 6})}});
    {
        LogCapture log;
        EXPECT_EQ(0, map->LoadTfx("Fld\\bad.tfx"));
        EXPECT_TRUE(log.Has("[RaCTrHMapNvMesh::LoadTfx] Invalid data"));
    }
    EXPECT_EQ(std::vector<std::string>({"unload all"}), s_Skills);
    ASSERT_EQ(1, map->LoadTfx("Fld\\t.tfx"));
    s_Skills.clear();
    map->UnloadTfx();
    EXPECT_EQ(std::vector<std::string>({"stop 1 500", "stop 2 501", "unload all"}), s_Skills);

    map->LoadMonsterList("Fld\\m.mlt");
    EXPECT_EQ(std::vector<int32_t>({5, 6}), map->GetMonsterList());
    SetZone(4, 9); // a hunting zone: the monster table, not the file
    map->LoadMonsterList("Fld\\m.mlt");
    EXPECT_EQ(s_Hunted, map->GetMonsterList());
    SetZone(4, 8);
    map->LoadMonsterList("Fld\\m.mlt");
    EXPECT_TRUE(map->GetMonsterList().empty());
}

TEST_F(MapTest, ZoneTwoForcesDaylightFromTheEnvironmentMode)
{
    for (int mode : {1, 2})
    {
        RaSMapEnv env = Env();
        env.nMode = mode;
        std::map<std::string, Bytes> files = MapFiles();
        files["Fld/Fld.env"] = MapWriter::ENV(env);
        Use(files);
        SetZone(2, 1);
        map->MessageProc(0, RaCTrHMapNvMesh::MSG_DAYLIGHT, mode == 1 ? 0 : 1, 0, 0);
        map->Unload();
        LoadField(1);
        EXPECT_EQ(mode == 1 ? 1 : 0, map->GetDaylight()) << mode;
    }
}

TEST_F(MapTest, Messages)
{
    engine.Add(new Recorder(0)); // keeps ids apart
    s_Log.clear();
    map->Init();
    engine.Deliver();
    EXPECT_EQ((Msg{-1, 16, 38, 0, 0}), Only(-1).at(0));
    map->MessageProc(0, 18, 37, 5, 0);
    EXPECT_EQ(0, map->GetSkyObject());
    map->MessageProc(0, 18, 38, DWORD_PTR(skyID), 0);
    EXPECT_EQ(skyID, map->GetSkyObject());
    s_Log.clear();
    map->MessageProc(0, 34, 2, 7, 8);
    EXPECT_EQ(std::vector<Msg>({{0, 75, 2, 7, 8}}), s_Log);
    map->MessageProc(0, 281, 0, 0, 0); // no tuning values: the distances stay
    EXPECT_EQ(50.0f, map->GetLODNear());
    EXPECT_EQ(55.0f, map->GetLODFar());
    VaVector3 direction(1.0f, 1.0f, 1.0f);
    map->GetDirLightDir(direction); // no light manager: a zero sun
    EXPECT_EQ(-1.0f, direction.y);
    EXPECT_EQ(6, map->GetCategory());
}

// ---- environment ---------------------------------------------------------------------------------

class EnvTest : public MapTest
{
  protected:
    void LoadEnv(const RaSMapEnv &env)
    {
        Use({{"E/e.env", MapWriter::ENV(env)}});
        map->LoadEnv("E\\e.env");
    }
    std::vector<Msg> Fog()
    {
        return Only(-1);
    }
};

float F(DWORD_PTR bits)
{
    uint32_t b = uint32_t(bits);
    float f;
    std::memcpy(&f, &b, sizeof(f));
    return f;
}

TEST_F(EnvTest, FogFromTheFileAndTheCameraBlock)
{
    map->MessageProc(0, 18, 38, DWORD_PTR(skyID), 0);
    s_Log.clear();
    LoadEnv(Env());
    EXPECT_EQ((Msg{100, 81, 0, 0, 0}), s_Log.at(0)); // UnloadEnv first
    EXPECT_EQ((Msg{-1, 52, 0, 0, 0}), s_Log.at(1));
    const std::vector<Msg> fog = Fog();
    ASSERT_EQ(5u, fog.size());
    EXPECT_EQ((Msg{-1, 56, 0, 0xFF010203u, 0}), fog[1]);
    EXPECT_EQ(10.0f, F(fog[2].value1));
    EXPECT_EQ(50.0f, F(fog[3].value1)); // 1.5 x 20 = 30 is less
    EXPECT_EQ((Msg{-1, 52, 1, 0, 0}), fog[4]);
    EXPECT_EQ(20.0f, map->GetFarDistance());
    const std::vector<Msg> camera = Only(-5);
    ASSERT_EQ(1u, camera.size());
    EXPECT_EQ(65, camera[0].msg);
    EXPECT_EQ(DWORD_PTR(RA_ENV_VERSION_SKY4), camera[0].value2);
    EXPECT_EQ(0, std::strcmp(sky->m_SkyNames.c_str(), "sky0"));
    EXPECT_EQ(0, std::strcmp(sky->m_SkyNames.c_str() + 64, "sky2"));
    EXPECT_EQ(0, std::strcmp(sky->m_SkyNames.c_str() + 128, "sky1"));
    EXPECT_EQ(0, std::strcmp(sky->m_SkyNames.c_str() + 192, "sky3"));

    // A far end wins when 1.5 x far distance is larger.
    RaSMapEnv env = Env();
    env.fog.fEnd = 20.0f;
    s_Log.clear();
    LoadEnv(env);
    EXPECT_EQ(30.0f, F(Fog().at(3).value1));

    // An older version: a 12-byte camera block and far distance 18.
    env = Env();
    env.dwVersion = RA_ENV_VERSION_SKY;
    env.fog.fEnd = 1.0f;
    s_Log.clear();
    LoadEnv(env);
    EXPECT_EQ(18.0f, map->GetFarDistance());
    EXPECT_EQ(27.0f, F(Fog().at(3).value1));
    EXPECT_EQ(DWORD_PTR(RA_ENV_VERSION_SKY), Only(-5).at(0).value2);
    EXPECT_TRUE(map->GetLightKeys(0).empty());
}

TEST_F(EnvTest, KeyListsArePrependedFromEachOther)
{
    RaSMapEnv env = Env();
    env.keys[0] = {Key(5.0f, 1, 2, 3), Key(8.0f, 4, 5, 6)};
    env.keys[1] = {Key(2.0f, 7, 8, 9), Key(30.0f, FileColor(10, 0, 0), FileColor(20, 0, 0), FileColor(30, 0, 0))};
    LoadEnv(env);
    const auto &first = map->GetLightKeys(0), &second = map->GetLightKeys(1);
    ASSERT_EQ(3u, first.size());
    EXPECT_EQ(0.0f, first[0].fTime);
    EXPECT_EQ(0xFF0A0000u, first[0].dwColor1);
    EXPECT_EQ(0xFF140000u, first[0].dwColor2);
    EXPECT_EQ(0xFF1E0000u, first[0].dwColor3);
    ASSERT_EQ(3u, second.size());
    EXPECT_EQ(0.0f, second[0].fTime);
    EXPECT_EQ(first[2].dwColor1, second[0].dwColor1); // from the extended first list's last key
}

TEST_F(EnvTest, LightChanges)
{
    LoadEnv(Env());
    // Interpolated per channel and truncated: a third of the way from 0 to 100 red is 33.
    map->StartChangeDLightColor(1);
    s_Log.clear();
    map->ChangeDLightColor(10.0f / 3.0f);
    std::vector<Msg> light = Only(-11);
    ASSERT_EQ(1u, light.size());
    EXPECT_EQ(0xFF210000u, light[0].value1);
    EXPECT_EQ(0xFF0A0A0Au, light[0].value2);
    EXPECT_EQ(0xFF000042u, map->GetFogColor());
    s_Log.clear();
    map->ChangeDLightColor(100.0f); // the last key, then nothing more
    map->ChangeDLightColor(1.0f);
    light = Only(-11);
    ASSERT_EQ(1u, light.size());
    EXPECT_EQ(0xFF640000u, light[0].value1);

    // One key: set once, never interpolated.
    map->MessageProc(0, 79, 0, 0, 0);
    s_Log.clear();
    map->ChangeDLightColor(1.0f);
    EXPECT_TRUE(Only(-11).empty());

    // Equal times stop without sending.
    RaSMapEnv env = Env();
    env.keys[1] = {Key(0.0f, 1, 1, 1), Key(5.0f, 2, 2, 2), Key(5.0f, 3, 3, 3)};
    map->MessageProc(0, 79, 1, 0, 0);
    LoadEnv(env);
    map->StartChangeDLightColor(1);
    s_Log.clear();
    map->ChangeDLightColor(5.0f);
    EXPECT_EQ(1, map->GetCurrentKey());
    EXPECT_TRUE(Only(-11).empty());
}

// The factor stays between the two keys: a frame that runs past the key after next, or keys out of
// time order, give the nearer key's colours instead of wrapped channels.
TEST_F(EnvTest, LightKeysNeverOvershoot)
{
    struct Case
    {
        const char *what;
        float times[3];
        int blues[3];
        float elapsed;
        uint32_t light; // the first colour sent to the light manager
        uint32_t fog;
    } cases[] = {
        {"a long frame", {0.0f, 10.0f, 20.0f}, {100, 200, 250}, 25.0f, 0xFF0000FAu, 0xFFFA0000u},
        {"keys out of order", {0.0f, 10.0f, 5.0f}, {100, 250, 0}, 10.5f, 0xFF0000FAu, 0xFFFA0000u},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        RaSMapEnv env = Env();
        env.keys[1].clear();
        for (int i = 0; i < 3; ++i)
            env.keys[1].push_back(
                Key(c.times[i], FileColor(0, 0, c.blues[i]), FileColor(1, 1, 1), FileColor(c.blues[i], 0, 0)));
        LoadEnv(env);
        map->StartChangeDLightColor(1);
        s_Log.clear();
        map->ChangeDLightColor(c.elapsed);
        const std::vector<Msg> light = Only(-11);
        ASSERT_EQ(1u, light.size());
        EXPECT_EQ(c.light, light[0].value1);
        EXPECT_EQ(c.fog, map->GetFogColor());
    }
}

TEST_F(EnvTest, DaylightChanges)
{
    LoadEnv(Env());
    map->MessageProc(0, 18, 38, DWORD_PTR(skyID), 0);
    // 79 with the current value still restarts the change.
    s_Log.clear();
    map->MessageProc(0, 79, 1, 0, 0);
    EXPECT_EQ((Msg{0, 76, 1, 1, 0}), s_Log.at(0));
    EXPECT_EQ((Msg{100, 79, 1, 1, 0}), s_Log.at(1));
    EXPECT_EQ(0, map->GetCurrentKey());

    struct TimeNtf : WQMsg
    {
        uint8_t body[8] = {};
        int Write(IWQStream *stream) const override
        {
            return stream->Write(body, 8);
        }
        int Read(IWQStream *) override
        {
            return 0;
        }
        unsigned short GetID() const override
        {
            return 20005;
        }
        const char *GetName() const override
        {
            return "MSG_WORLD_TIME_NTF";
        }
    } ntf;
    s_Log.clear();
    ntf.body[1] = 1; // day: unchanged
    map->MessageProc(0, 189, 0, reinterpret_cast<DWORD_PTR>(&ntf), 0);
    EXPECT_TRUE(s_Log.empty());
    ntf.body[1] = 3; // night
    map->MessageProc(0, 189, 0, reinterpret_cast<DWORD_PTR>(&ntf), 0);
    EXPECT_EQ(0, map->GetDaylight());
    EXPECT_EQ((Msg{0, 76, 0, 1, 0}), s_Log.at(0));
    engine.Deliver();
    EXPECT_EQ(std::vector<Msg>({{-17, 284, 304, 0, 0}}), Only(-17));

    // Water fog: nothing goes to the engine's fog; loading an environment clears it.
    map->UseWaterFog(1);
    s_Log.clear();
    map->RestoreTerrainFog();
    map->StartChangeDLightColor(1);
    EXPECT_TRUE(Fog().empty());
    LoadEnv(Env());
    EXPECT_EQ(5u, Fog().size());
}
} // namespace

namespace
{
// A broken file's numbers: a scene-grid range no int holds and key times that make no step.
TEST_F(EnvTest, NumbersNoIntHoldsAreRefused)
{
    RaSMapEnv env = Env();
    const float huge[2] = {-4.2e37f, 3.0e38f};
    std::memcpy(env.abyCamera + 4, &huge[0], 4);
    std::memcpy(env.abyCamera + 24, &huge[1], 4);
    env.keys[1] = {Key(0.0f, 0, 0, 0), Key(1.0e-38f, FileColor(255, 255, 255), 0, 0), Key(3.0e38f, 0, 0, 0)};
    LoadEnv(env);
    EXPECT_EQ(3u, map->GetLightKeys(1).size());
    map->StartChangeDLightColor(1);
    s_Log.clear();
    map->ChangeDLightColor(3.0e38f);
    map->ChangeDLightColor(3.0e38f);
    EXPECT_EQ(2, map->GetCurrentKey());
}
} // namespace
