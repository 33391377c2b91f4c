/*
 * Tests the light manager by building light files byte by byte, packing them into an archive in a
 * scratch folder and loading them through the engine's map archive slot. The builders at the top
 * make lights with known numbers, so a loaded record can be compared with its source by memcmp.
 * The fixture hands a manager to a test engine that records render messages, which a test drains
 * with Rendered() before the step it wants to observe. Sun changes take two steps: a request marks
 * a change as pending, and later Action() calls carry it out. The last test uses light objects
 * alone, without the manager.
 */
#include "RaCDirectionalLight.h"
#include "RaCLightMgr.h"
#include "RaCPointLight.h"
#include "RaCoreTestUtil.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"

#include "KoCIRD.h"
#include "KoCIRDFile.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/KoIRDTestArchive.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
DirectionLight Sun(float seed)
{
    DirectionLight sun;
    sun.direction[0] = 0.0f;
    sun.direction[1] = -1.0f;
    sun.direction[2] = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        sun.diffuse[i] = seed + 0.01f * static_cast<float>(i);
        sun.specular[i] = seed + 0.1f + 0.01f * static_cast<float>(i);
        sun.ambient[i] = seed + 0.2f + 0.01f * static_cast<float>(i);
    }
    return sun;
}

// Takes its colours from Sun(level) and replaces just the direction, so a level of 0.05 means
// diffuse from 0.05, specular from 0.15 and ambient from 0.25.
DirectionLight Preset(float x, float y, float z, float level)
{
    DirectionLight preset = Sun(level);
    preset.direction[0] = x;
    preset.direction[1] = y;
    preset.direction[2] = z;
    return preset;
}

// Every byte differs, so a record read at a wrong offset shows.
PointLightData Point(int seed)
{
    PointLightData point;
    auto *bytes = reinterpret_cast<uint8_t *>(&point);
    // The pattern covers the whole record, including the parts that get no readable value below,
    // so a memcmp against the loaded copy compares known bytes throughout.
    for (size_t i = 0; i < sizeof(point); ++i)
        bytes[i] = static_cast<uint8_t>(seed * 31 + static_cast<int>(i));
    // The fields that the tests read as floats are written over the pattern. The x position equals
    // the seed, which tells Point(1) from Point(2) after loading.
    const float position[3] = {1.0f * static_cast<float>(seed), 2.0f, 3.0f};
    std::memcpy(point.position, position, sizeof(position));
    for (int i = 0; i < 4; ++i)
    {
        point.curDiffuse[i] = 0.1f * static_cast<float>(i);
        point.curSpecular[i] = 0.2f * static_cast<float>(i);
        point.curAmbient[i] = 0.3f * static_cast<float>(i);
    }
    // Seed 1 gives a range of 13.5 and seed 2 gives 14.5.
    point.curRange = 12.5f + static_cast<float>(seed);
    return point;
}

// Appends the value exactly as it lies in memory, so T has to be a plain record without pointers
// or owned storage.
template <class T> void Put(std::string &out, const T &value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof(value));
}

// A light file; a preset count of -100 leaves the preset part out.
std::string LightFile(const DirectionLight &sun, const std::vector<PointLightData> &points, int32_t presetCount = -100,
                      const std::vector<DirectionLight> &presets = {})
{
    // The layout is the sun record (60 bytes), the point count at offset 60, the point records
    // from offset 64, then optionally the preset count and the presets. The preset count is
    // written as given and not taken from the vector, which lets a test announce more presets than
    // it supplies.
    std::string out;
    Put(out, sun);
    Put(out, static_cast<int32_t>(points.size()));
    for (const PointLightData &point : points)
        Put(out, point);
    if (presetCount == -100)
        return out;
    Put(out, presetCount);
    for (const DirectionLight &preset : presets)
        Put(out, preset);
    return out;
}

// The tolerance absorbs blending and the step from 8-bit channels to floats, such as 128 / 255
// against the written 0.50196.
void ExpectColor(const float *actual, float r, float g, float b, float a, const char *what)
{
    EXPECT_NEAR(r, actual[0], 1e-4f) << what;
    EXPECT_NEAR(g, actual[1], 1e-4f) << what;
    EXPECT_NEAR(b, actual[2], 1e-4f) << what;
    EXPECT_NEAR(a, actual[3], 1e-4f) << what;
}

// Owns the archives while the engine holds the manager, which is why TearDown deletes the archives
// and leaves m_pLights alone.
class RaCLightMgrTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_pLights = new RaCLightMgr;
        m_Engine.Add(m_pLights);
        // Rendered() expects this same number as the renderer of the recorded calls, so the two
        // have to change together.
        m_pLights->SetRenderer(0x41);
    }
    void TearDown() override
    {
        // The engine lets go of the archive pointers before they are deleted, so it is not left
        // holding dangling ones.
        m_Engine.SetArchives(nullptr, 0);
        for (KoCIRD *archive : m_Archives)
            delete archive;
        // The call table is global to the process. Entries set by one test would otherwise still
        // answer in the next.
        g_RaGameCalls.pfnGetCurFieldID = nullptr;
        g_RaGameCalls.pfnFindField = nullptr;
    }
    // The map archive (5) of the engine, holding each file at its path "<folder>\<name>".
    void MakeMapArchive(const std::vector<std::pair<std::string, std::string>> &files)
    {
        KoIRDTestArchive writer;
        for (const auto &file : files)
        {
            // The path is split at its first backslash, so "abc\abc.plt" becomes folder "abc" and
            // file "abc.plt". Names passed in need that separator.
            const size_t slash = file.first.find('\\');
            const int folder = writer.AddFolder(KOIRD_ROOT, file.first.substr(0, slash));
            writer.AddFile(folder, file.first.substr(slash + 1), file.second);
        }
        writer.Write(m_Scratch.File("Map"));
        // Six slots are made because the map archive sits at index 5; only that one is opened.
        // Call this once in a test, as assign() overwrites the pointers that TearDown would
        // delete.
        m_Archives.assign(6, nullptr);
        for (KoCIRD *&archive : m_Archives)
            archive = new KoCIRD;
        ASSERT_EQ(1, m_Archives[5]->OpenIRD(m_Scratch.File("Map").c_str(), 1));
        m_Engine.SetArchives(m_Archives.data(), 6);
    }
    // LoadLightSettings on the entry of the map archive.
    int Load(const std::string &path)
    {
        // Opens and closes the entry around the load, so the manager has to take what it needs
        // before it returns.
        KoCIRDFile *file = m_Archives[5]->OpenFile(path.c_str());
        EXPECT_NE(nullptr, file) << path;
        const int result = m_pLights->LoadLightSettings(file);
        m_Archives[5]->CloseFile(file);
        return result;
    }
    // The render messages since the last call.
    std::vector<int> Rendered()
    {
        // Empties the engine's record as it reads it, so a test can also call it just to discard
        // what earlier steps sent.
        std::vector<int> out;
        for (const RaRdrCall &call : m_Engine.m_RdrCalls)
        {
            EXPECT_EQ(0x41u, call.renderer);
            out.push_back(call.msg);
        }
        m_Engine.m_RdrCalls.clear();
        return out;
    }

    ScratchDir m_Scratch;
    RaTestEngine m_Engine;
    std::vector<KoCIRD *> m_Archives;
    RaCLightMgr *m_pLights = nullptr; // the engine's
};

using Rdr = std::vector<int>;

// Follows one file with a sun and two points through the whole load, then shows that a change
// request has nothing to apply when the file brings no presets.
TEST_F(RaCLightMgrTest, AFileWithoutPresetsLoadsTheLightsAndEveryChangeEndsAtOnce)
{
    const DirectionLight sun = Sun(0.3f);
    const PointLightData first = Point(1), second = Point(2);
    MakeMapArchive({{"abc\\abc.plt", LightFile(sun, {first, second})}});
    ASSERT_EQ(1, Load("abc\\abc.plt"));

    // The sun comes first and the points follow in file order, giving three entries for two
    // points.
    const std::vector<RaCLight *> &lights = m_pLights->GetLightList();
    ASSERT_EQ(3u, lights.size());
    ASSERT_EQ(RaCLight::LIGHT_DIRECTIONAL, lights[0]->GetType());
    EXPECT_EQ(0, lights[0]->IsLocal());
    auto *loadedSun = static_cast<RaCDirectionalLight *>(lights[0]);
    EXPECT_EQ(loadedSun, m_pLights->GetSunLight());
    EXPECT_EQ(0, std::memcmp(&sun, &loadedSun->GetData(), sizeof(sun)));
    ExpectColor(loadedSun->GetDiffuse(), 0.3f, 0.31f, 0.32f, 0.33f, "sun diffuse");
    ExpectColor(loadedSun->GetSpecular(), 0.4f, 0.41f, 0.42f, 0.43f, "sun specular");
    ExpectColor(loadedSun->GetAmbient(), 0.5f, 0.51f, 0.52f, 0.53f, "sun ambient");
    // The specular colour starts at the fifth float of the sun's buffer; for points, the check
    // below finds ambient at the ninth.
    const float *buffer = loadedSun->GetColorBuffer();
    ExpectColor(buffer + 4, 0.4f, 0.41f, 0.42f, 0.43f, "colour buffer specular");
    EXPECT_EQ(-1.0f, loadedSun->GetDirection().y);
    EXPECT_EQ(-1.0f, GetSunDirection().y);
    // Loading does not activate the light. Activate() switches it on and also sets the id that
    // GetID() returns.
    EXPECT_EQ(0, loadedSun->IsActive());
    loadedSun->Activate(3);
    EXPECT_EQ(1, loadedSun->IsActive());
    EXPECT_EQ(3, loadedSun->GetID());
    EXPECT_EQ(nullptr, loadedSun->GetName());

    const PointLightData *expected[] = {&first, &second};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(RaCLight::LIGHT_POINT, lights[1 + i]->GetType());
        EXPECT_EQ(1, lights[1 + i]->IsLocal());
        auto *point = static_cast<RaCPointLight *>(lights[1 + i]);
        // A whole-record comparison proves that the second point was read at its own offset; the
        // getters after it prove which fields they return.
        EXPECT_EQ(0, std::memcmp(expected[i], &point->GetData(), sizeof(PointLightData)));
        EXPECT_EQ(static_cast<float>(1 + i), point->GetPosition().x);
        EXPECT_EQ(3.0f, point->GetPosition().z);
        ExpectColor(point->GetCurDiffuse(), 0.0f, 0.1f, 0.2f, 0.3f, "point diffuse");
        ExpectColor(point->GetCurSpecular(), 0.0f, 0.2f, 0.4f, 0.6f, "point specular");
        ExpectColor(point->GetCurAmbient(), 0.0f, 0.3f, 0.6f, 0.9f, "point ambient");
        EXPECT_EQ(13.5f + static_cast<float>(i), point->GetCurRange());
        float colors[12];
        point->FillColorBuffer(colors);
        ExpectColor(colors + 8, 0.0f, 0.3f, 0.6f, 0.9f, "point colour buffer");
    }

    EXPECT_EQ(0, m_pLights->GetSunPresetCount());
    // Discards whatever the load sent, so the empty lists expected in the loop speak of the
    // changes alone.
    Rendered();
    // Index 0 has no entry here either, because a file without presets does not count its sun as
    // one. The single step of 0.1 s is well short of the 500 ms asked for, yet the change ends,
    // with the sun's bytes untouched and no message sent.
    for (int index : {0, 1, -1})
    {
        m_pLights->ChangeSun(index, 500);
        EXPECT_EQ(1, m_pLights->IsChangingSun());
        m_pLights->Action(0.1f);
        EXPECT_EQ(0, m_pLights->IsChangingSun());
        EXPECT_EQ(0, std::memcmp(&sun, &loadedSun->GetData(), sizeof(sun)));
        EXPECT_EQ(Rdr{}, Rendered());
    }
}

// A preset count of zero still gives no presets, while two presets in the file give three, since
// the file's own sun then takes index 0 and the others move up by one.
TEST_F(RaCLightMgrTest, PresetCountsZeroAndAbove)
{
    const DirectionLight sun = Sun(0.3f);
    const DirectionLight night = Preset(1.0f, 0.0f, 0.0f, 0.05f);
    MakeMapArchive({{"zero\\zero.plt", LightFile(sun, {Point(1)}, 0)},
                    {"two\\two.plt", LightFile(sun, {}, 2, {night, Preset(0.0f, 0.0f, 1.0f, 0.6f)})}});
    ASSERT_EQ(1, Load("zero\\zero.plt"));
    EXPECT_EQ(2u, m_pLights->GetLightList().size());
    EXPECT_EQ(0, m_pLights->GetSunPresetCount());
    EXPECT_EQ(nullptr, m_pLights->GetSunPreset(0));

    // Loading again replaces the earlier lights: the list goes from a sun and a point to a single
    // sun.
    ASSERT_EQ(1, Load("two\\two.plt"));
    EXPECT_EQ(1u, m_pLights->GetLightList().size());
    ASSERT_EQ(3, m_pLights->GetSunPresetCount());
    EXPECT_EQ(0, std::memcmp(&sun, m_pLights->GetSunPreset(0), sizeof(sun)));
    EXPECT_EQ(0, std::memcmp(&night, m_pLights->GetSunPreset(1), sizeof(night)));
    EXPECT_EQ(0.0f, m_pLights->GetSunPreset(2)->direction[0]);
    // The index just past the end gives null.
    EXPECT_EQ(nullptr, m_pLights->GetSunPreset(3));
}

// Runs three changes on one manager, and their order matters: the second blends from the state the
// first left, and the third shows that the elapsed time was reset.
TEST_F(RaCLightMgrTest, ChangesApplyWholeOrBlendOverTheirTime)
{
    const DirectionLight sun = Sun(0.3f);
    const DirectionLight night = Preset(1.0f, 0.0f, 0.0f, 0.05f);
    MakeMapArchive({{"f\\f.plt", LightFile(sun, {}, 1, {night})}});
    ASSERT_EQ(1, Load("f\\f.plt"));
    RaCDirectionalLight *loaded = m_pLights->GetSunLight();
    Rendered();

    // Zero milliseconds: nothing until the next frame, then the whole preset with no specular.
    m_pLights->MessageProc(-1, 304, 1, 0, 0);
    EXPECT_EQ(1, m_pLights->IsChangingSun());
    EXPECT_EQ(0, std::memcmp(&sun, &loaded->GetData(), sizeof(sun)));
    m_pLights->Action(0.016f);
    EXPECT_EQ(0, m_pLights->IsChangingSun());
    // These are the preset's own numbers for level 0.05. Its specular of 0.15 and up is not taken
    // over; the sun ends with zeros there.
    ExpectColor(loaded->GetDiffuse(), 0.05f, 0.06f, 0.07f, 0.08f, "diffuse");
    ExpectColor(loaded->GetAmbient(), 0.25f, 0.26f, 0.27f, 0.28f, "ambient");
    ExpectColor(loaded->GetSpecular(), 0.0f, 0.0f, 0.0f, 0.0f, "specular");
    EXPECT_EQ(1.0f, loaded->GetDirection().x);
    EXPECT_EQ((Rdr{47, 48}), Rendered());
    // Once the change is over, further frames send nothing.
    m_pLights->Action(0.016f);
    EXPECT_EQ(Rdr{}, Rendered());

    // Back to the file's sun over 1 s: halfway after 0.5 s, the direction normalised.
    m_pLights->ChangeSun(0, 1000);
    // Halfway between diffuse 0.05 and 0.30 lies 0.175, and between ambient 0.25 and 0.50 lies
    // 0.375. The directions (1, 0, 0) and (0, -1, 0) average to (0.5, -0.5, 0), which has to be
    // scaled to unit length, giving 0.70711 and -0.70711.
    m_pLights->Action(0.5f);
    EXPECT_EQ(1, m_pLights->IsChangingSun());
    ExpectColor(loaded->GetDiffuse(), 0.175f, 0.185f, 0.195f, 0.205f, "halfway diffuse");
    ExpectColor(loaded->GetAmbient(), 0.375f, 0.385f, 0.395f, 0.405f, "halfway ambient");
    EXPECT_NEAR(0.70711f, loaded->GetDirection().x, 1e-4f);
    EXPECT_NEAR(-0.70711f, loaded->GetDirection().y, 1e-4f);
    EXPECT_EQ((Rdr{47, 48}), Rendered());
    // Exactly the duration is still a blend step; past it the target is reached.
    m_pLights->Action(0.5f);
    EXPECT_EQ(1, m_pLights->IsChangingSun());
    m_pLights->Action(0.01f);
    EXPECT_EQ(0, m_pLights->IsChangingSun());
    ExpectColor(loaded->GetDiffuse(), 0.3f, 0.31f, 0.32f, 0.33f, "end diffuse");
    EXPECT_EQ(-1.0f, loaded->GetDirection().y);
    Rendered();
    // The next change starts its time from zero.
    m_pLights->ChangeSun(1, 1000);
    // Had the 1.01 s of the previous change been kept, this half second would already pass the
    // duration and end the change.
    m_pLights->Action(0.5f);
    EXPECT_EQ(1, m_pLights->IsChangingSun());
}

// Covers message 72 (a default sun), 63 (sun colours) and 71 (the switch), then Finish(). It
// starts with no light in the manager, so the first colour message meets an empty list.
TEST_F(RaCLightMgrTest, MessagesOfTheSunAndTheLightSwitch)
{
    // Without a sun, colours change nothing but the twin is still told.
    m_pLights->MessageProc(-1, 63, 0, 0xFF808080, 0xFF808080);
    EXPECT_EQ((Rdr{47, 48}), Rendered());
    EXPECT_EQ(0.0f, GetSunDirection().y);

    // Sent twice on purpose: the second message must not add a second sun, though both rounds send
    // the render pair.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(0u, m_pLights->MessageProc(-1, 72, 0, 0, 0));
    ASSERT_EQ(1u, m_pLights->GetLightList().size());
    RaCDirectionalLight *sun = m_pLights->GetSunLight();
    ASSERT_NE(nullptr, sun);
    EXPECT_EQ(-1.0f, sun->GetDirection().y);
    ExpectColor(sun->GetDiffuse(), 0.7f, 0.7f, 0.7f, 1.0f, "default diffuse");
    ExpectColor(sun->GetSpecular(), 0.1f, 0.1f, 0.1f, 1.0f, "default specular");
    ExpectColor(sun->GetAmbient(), 1.0f, 1.0f, 1.0f, 1.0f, "default ambient");
    EXPECT_EQ((Rdr{47, 48, 47, 48}), Rendered());
    EXPECT_EQ(-1.0f, GetSunDirection().y);

    m_pLights->MessageProc(-1, 63, 0, 0xFF808080, 0xFF808080);
    // 0xFF808080 has 0x80 in its colour channels, 128 / 255 = 0.50196, and 0xFF in alpha, which
    // gives 1.0. The specular that the default sun had is cleared.
    ExpectColor(sun->GetDiffuse(), 0.50196f, 0.50196f, 0.50196f, 1.0f, "diffuse");
    ExpectColor(sun->GetAmbient(), 0.50196f, 0.50196f, 0.50196f, 1.0f, "ambient");
    ExpectColor(sun->GetSpecular(), 0.0f, 0.0f, 0.0f, 0.0f, "specular");
    EXPECT_EQ((Rdr{47, 48}), Rendered());
    // Channels in their places: red from bits 16-23, alpha from 24-31.
    m_pLights->SetSunColor(0x80FF4000, 0x00000000);
    // 0x80FF4000 splits into alpha 0x80 = 0.50196, red 0xFF = 1.0, green 0x40 = 0.25098 and blue
    // 0.
    ExpectColor(sun->GetDiffuse(), 1.0f, 0.25098f, 0.0f, 0.50196f, "channels");

    // Only the flag 1 gives message 48. The values 2 and -1 go with 0, so the test is for equality
    // with 1 and not for any nonzero value.
    const struct
    {
        int flag;
        int rdr;
    } switches[] = {{0, 47}, {1, 48}, {2, 47}, {-1, 47}};
    for (const auto &row : switches)
    {
        m_pLights->MessageProc(-1, 71, row.flag, 0, 0);
        // The braces make a list of one message; parentheses would make a vector of that length.
        EXPECT_EQ(Rdr{row.rdr}, Rendered()) << row.flag;
    }
    // Finish deletes every light.
    m_pLights->Finish();
    EXPECT_TRUE(m_pLights->GetLightList().empty());
    EXPECT_EQ(nullptr, m_pLights->GetSunLight());
}

// A refused file must leave the manager as it was. A good file is loaded first and a change is
// started, so that lights, presets and a running change are all there to be lost.
TEST_F(RaCLightMgrTest, DamagedFilesKeepTheLightsAndNameTheFile)
{
    const DirectionLight sun = Sun(0.3f);
    const std::string whole = LightFile(sun, {Point(1)}, 1, {Preset(1.0f, 0.0f, 0.0f, 0.1f)});
    // With no points and no preset part this is 64 bytes, the last four being the point count that
    // is overwritten next.
    std::string hugeCount = LightFile(sun, {});
    const int32_t huge = 0x7FFFFFFF;
    std::memcpy(&hugeCount[60], &huge, 4);
    // The cuts fall at chosen places: 50 is inside the sun, 60 just before the point count, 64 +
    // 300 inside the first 324-byte point, 64 + 324 + 2 in the middle of the preset count, and one
    // byte off the end leaves the last preset incomplete. "morepresets" announces three and holds
    // one.
    const struct
    {
        const char *name;
        std::string bytes;
    } files[] = {
        {"empty", ""},
        {"short", whole.substr(0, 50)},
        {"nocount", whole.substr(0, 60)},
        {"cutpoint", whole.substr(0, 64 + 300)},
        {"huge", hugeCount},
        {"negpoints", LightFile(sun, {}, -100)},
        {"negpresets", LightFile(sun, {Point(1)}, -1)},
        {"cutpresetcount", whole.substr(0, 64 + 324 + 2)},
        {"cutpreset", whole.substr(0, whole.size() - 1)},
        {"morepresets", LightFile(sun, {}, 3, {Preset(1.0f, 0.0f, 0.0f, 0.1f)})},
    };
    // Negative point count: written by hand, as the helper writes the real size.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto &file : files)
    {
        std::string bytes = file.bytes;
        if (std::string(file.name) == "negpoints")
        {
            const int32_t minusOne = -1;
            std::memcpy(&bytes[60], &minusOne, 4);
        }
        entries.push_back({std::string(file.name) + "\\" + file.name + ".plt", bytes});
    }
    entries.push_back({"good\\good.plt", whole});
    MakeMapArchive(entries);
    ASSERT_EQ(1, Load("good\\good.plt"));
    m_pLights->ChangeSun(1, 1000);

    for (const auto &file : files)
    {
        // A fresh capture for each file, so the name logged for one cannot satisfy the check for
        // another.
        DebugCapture log;
        EXPECT_EQ(0, Load(std::string(file.name) + "\\" + file.name + ".plt")) << file.name;
        EXPECT_NE(std::string::npos, log.Text().find(std::string(file.name) + ".plt")) << log.Text();
        // The good file gave a sun and one point, and its one preset plus the sun as index 0.
        EXPECT_EQ(2u, m_pLights->GetLightList().size()) << file.name;
        EXPECT_EQ(2, m_pLights->GetSunPresetCount()) << file.name;
        EXPECT_EQ(1, m_pLights->IsChangingSun()) << file.name;
    }
    EXPECT_EQ(0, m_pLights->LoadLightSettings(nullptr));
    // Bytes after the presets are ignored.
    RaLIGHTSETTINGS parsed;
    // The joined string is a temporary that lives to the end of the full expression, so its bytes
    // stay valid during the call.
    EXPECT_EQ(1, RaCLightMgr::ParseLightSettings(reinterpret_cast<const uint8_t *>((whole + "xyz").data()),
                                                 whole.size() + 3, parsed));
    EXPECT_EQ(2u, parsed.presets.size());
}

// Loads by field instead of by path: the call table gives the current field id and its folder, and
// the file has the folder's name.
TEST_F(RaCLightMgrTest, LoadMapReadsTheCurrentFieldsFile)
{
    MakeMapArchive({{"meadow\\meadow.plt", LightFile(Sun(0.3f), {Point(1), Point(2)})}});
    m_pLights->MessageProc(-1, 72, 0, 0, 0);
    Rendered();
    // No current field: the lights stay.
    EXPECT_EQ(0, m_pLights->LoadMap(0));
    EXPECT_EQ(1u, m_pLights->GetLightList().size());

    // Static, so the lambda below can read it without a capture; a lambda with captures could not
    // become a function pointer.
    static int s_Field;
    s_Field = 7;
    g_RaGameCalls.pfnGetCurFieldID = [] { return s_Field; };
    // Field 7 leads to "meadow", which is in the archive, and any other id to "lake", which is
    // not.
    g_RaGameCalls.pfnFindField = [](int id, const char **folder, const char16_t **name) {
        static const char16_t display[] = u"Meadow";
        *folder = id == 7 ? "meadow" : "lake";
        *name = display;
        return 1;
    };
    // The sun made by message 72 is replaced, giving the file's sun and two points.
    m_pLights->MessageProc(-1, 76, 0, 0, 0);
    EXPECT_EQ(3u, m_pLights->GetLightList().size());
    EXPECT_EQ((Rdr{47, 48}), Rendered());
    // A field without a light file keeps them.
    s_Field = 8;
    // Takes in whatever the failed load writes to the log; nothing is checked on it.
    DebugCapture quiet;
    EXPECT_EQ(0, m_pLights->LoadMap(0));
    EXPECT_EQ(3u, m_pLights->GetLightList().size());
    EXPECT_EQ(Rdr{}, Rendered());
}

// Uses lights without a manager or engine.
TEST(RaLightTest, NamesAndDirections)
{
    RaCDirectionalLight named("sun");
    EXPECT_STREQ("sun", named.GetName());
    // A null name is ignored and the old one stays.
    named.SetName(nullptr);
    EXPECT_STREQ("sun", named.GetName());
    named.SetName("moon");
    EXPECT_STREQ("moon", named.GetName());
    // The vector (3, 0, 4) has length 5 and is stored as (0.6, 0, 0.8).
    named.SetDirection(VaVector3(3.0f, 0.0f, 4.0f));
    EXPECT_FLOAT_EQ(0.6f, named.GetData().direction[0]);
    EXPECT_FLOAT_EQ(0.8f, named.GetData().direction[2]);
    // The direction lives in one shared vector.
    RaCDirectionalLight other;
    other.SetDirection(VaVector3(0.0f, 1.0f, 0.0f));
    const VaVector3 &shared = named.GetDirection();
    // This call rewrites the vector that the reference above still names, so it now shows the
    // other light's y of 1. A caller who needs a direction for longer has to copy it.
    other.GetDirection();
    EXPECT_EQ(&shared, &other.GetDirection());
    EXPECT_EQ(1.0f, shared.y);
}
} // namespace
