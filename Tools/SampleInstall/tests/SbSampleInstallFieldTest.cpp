// The sample install's first field: its description is checked line by line, and the built field
// loads through the game's map object from the map archive, with the 3D library's stand-in telling
// the map that its side is done: flat, walkable ground without walls that a ray can pick, with the
// stand-in's ground marker over it; its light file, water and land map load through their readers.
#include "SbMapWriter.h"
#include "SbSampleInstall.h"

#include "KoCIRD.h"
#include "RaCCharacterMovingMgr.h"
#include "RaCEnvDB.h"
#include "RaCGameCallbacks.h"
#include "RaCLightMgr.h"
#include "RaCObject.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrWater.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "VaCVane3D3.h"
#include "VaImageFile.h"

#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/OffscreenGL.h"
#include "TestSupport/RaTestGameEngine.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const int MAP_ARCHIVE = 5;
const int CLT_ARCHIVE = 24;
const char *const DESCRIPTION = "size\t8\t8\ntile\t1.0\nheightmap\th.bmp\t100\ncells\t0\nenv\t20050324\n"
                                "camera\t1 2 3 4 5 6 7 8 9 10\nfog\t0\t1.0\t100.0\t0xFFFFFFFF\nmode\t0\nquadtree\t4\n"
                                "sun\t0 -1 0 1 1 1 1 0 0 0 1 1 1 1 1\nlandmap\t3\nwater\t0\n";

// A description with one line replaced (by number, from 1) or, with line 0, one line added.
std::string Description(int line, const std::string &text)
{
    std::vector<std::string> lines;
    std::string all = DESCRIPTION, out;
    for (size_t at = 0; at < all.size();)
    {
        const size_t end = all.find('\n', at);
        lines.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    if (line == 0)
        lines.push_back(text);
    else
        lines[size_t(line - 1)] = text;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}

TEST(SbSampleInstallField, AMalformedDescriptionLineStopsTheBuild)
{
    ScratchDir dir;
    const struct
    {
        int line;
        const char *text;
        const char *error; // after "<file>:"
    } cases[] = {
        {1, "size\t8", "1: \"size\" takes 2 values"},
        {1, "size\t8\t1", "1: bad value \"1\" for \"size\""},
        {1, "size\t8\t5000", "1: bad value \"5000\" for \"size\""},
        {2, "tile\t0.5", "2: bad value \"0.5\" for \"tile\""},
        {3, "heightmap\t../h.bmp\t100", "3: bad value \"../h.bmp\" for \"heightmap\""},
        {3, "heightmap\th.bmp\t256", "3: bad value \"256\" for \"heightmap\""},
        {5, "env\t20040630", "5: bad value \"20040630\" for \"env\""},
        {6, "camera\t1 2 3 4 5 6 7 8 9 x", "6: bad value \"x\" for \"camera\""},
        {7, "fog\t3\t1\t2\t0", "7: bad value \"3\" for \"fog\""},
        {9, "quadtree\t11", "9: bad value \"11\" for \"quadtree\""},
        {10, "sun\t0 -1 0", "10: \"sun\" takes 15 values"},
        {10, "sun\t0 -1 0 1 1 1 1 0 0 0 1 1 1 1 x", "10: bad value \"x\" for \"sun\""},
        {11, "landmap\t256", "11: bad value \"256\" for \"landmap\""},
        {12, "water\t-1", "12: bad value \"-1\" for \"water\""},
        {0, "sky\tblue", "13: unknown key \"sky\""},
        {0, "mode\t1", "13: \"mode\" given twice"},
        {9, "# no tree", ": no \"quadtree\" line"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.text);
        dir.Write("f.map", Description(c.line, c.text));
        std::string error;
        EXPECT_FALSE(SbMapWriter::WriteField(dir.File("f.map"), dir.File("out"), "f", error));
        EXPECT_EQ(dir.File("f.map") + (c.error[0] == ':' ? "" : ":") + c.error, error);
    }
    std::string error;
    dir.Write("f.map", DESCRIPTION);
    EXPECT_TRUE(SbMapWriter::WriteField(dir.File("f.map"), dir.File("out"), "f", error)) << error;
    for (const char *file : {"f.ifo", "h.bmp", "f.opg", "f.env", "f.nnn", "f.qqq", "f.tfx", "f.ctg", "f.mlt", "f.plt",
                             "f.wtr", "f.hwt", "f.lnt"})
        EXPECT_TRUE(fs::exists(dir.File("out/" + std::string(file)))) << file;
    EXPECT_FALSE(fs::exists(dir.File("out/f.ocg")));
    // Without the light, land map and water lines their files are left out.
    std::string bare = DESCRIPTION;
    bare.erase(bare.find("sun\t"));
    dir.Write("bare.map", bare);
    EXPECT_TRUE(SbMapWriter::WriteField(dir.File("bare.map"), dir.File("bare"), "b", error)) << error;
    EXPECT_TRUE(fs::exists(dir.File("bare/b.ctg")));
    for (const char *file : {"b.plt", "b.wtr", "b.hwt", "b.lnt"})
        EXPECT_FALSE(fs::exists(dir.File("bare/" + std::string(file)))) << file;

    // In the install's sources the bad line stops the whole build, naming the description.
    const std::string sources = dir.File("sources");
    fs::copy(SB_SAMPLE_SOURCES, sources, fs::copy_options::recursive);
    const std::string map = sources + "/archives/Terrain/Map/TestField.map";
    std::ofstream(map, std::ios::app) << "tile\t2.0\n";
    EXPECT_FALSE(SbSampleInstall::Build(sources, dir.File("install"), error));
    EXPECT_NE(std::string::npos, error.find(map + ":")) << error;
    EXPECT_NE(std::string::npos, error.find("\"tile\" given twice")) << error;
}

// The game's engine over the install's archives, whose rendering goes to the 3D library's
// stand-in, but for my avatar's twin, which calls every point near.
class FieldEngine : public RaTestGameEngine
{
  public:
    DWORD_PTR SendMsgToRdr(DWORD_PTR twin, int msg, int param, DWORD_PTR v1, DWORD_PTR v2) const override
    {
        if (twin == m_hAvatar)
        {
            if (msg == 35)
                *reinterpret_cast<int32_t *>(v2) = 1;
            return 0;
        }
        return RaTestGameEngine::SendMsgToRdr(twin, msg, param, v1, v2);
    }
    void Use(VaIVane3D3 *library, KoCIRD **archives, int count)
    {
        m_pVane3D3 = library;
        m_ppIRD = archives;
        m_nIRDCount = count;
    }
    void Deliver()
    {
        MsgProcess();
    }
    DWORD_PTR m_hAvatar = 0;
};

int CurField()
{
    return g_RaCEnvDB.GetCurFieldID();
}

int FindField(int id, const char **folder, const char16_t **name)
{
    const RaField *field = g_RaCEnvDB.FindField(id);
    if (!field)
        return 0;
    *folder = field->szMapName;
    *name = field->szName;
    return 1;
}

// The plug-in's entries the map's twin reads through the game's callbacks: the current map's size
// and tile size, and the camera manager's view, here a test view 10 above cell (65, 115) looking
// straight down.
RaCTrHMapNvMesh *s_pMap = nullptr;
VaVector2 MapSize(RaCObject *)
{
    return s_pMap->GetSize();
}
int TileSize(QxIObject *, float &tileSize)
{
    tileSize = s_pMap->GetLevelInfo().fTileSize;
    return 1;
}
int TestView(QxIObject *, VACAMERAVIEW &view)
{
    view = {{65.5f, 10.0f, 115.5f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 60.0f, 0.5f, 100.0f};
    return 1;
}

// Whether the pixel of the back buffer (32 x 32) shows the ground marker's colour.
bool Marked(int x, int y)
{
    const uint32_t pixel = BackBufferPixel(x, y, 32);
    return ((pixel >> 16) & 0xFF) > 128 && ((pixel >> 8) & 0xFF) > 100 && (pixel & 0xFF) < 64;
}

class Avatar : public RaCObject
{
  public:
    int GetClassType() override
    {
        return 28;
    }
};

TEST(SbSampleInstallField, TheFirstFieldLoadsFlatWalkableAndPickable)
{
    ScratchDir dir;
    const std::string install = dir.File("install");
    std::string error;
    ASSERT_TRUE(SbSampleInstall::Build(SB_SAMPLE_SOURCES, install, error)) << error;
    std::vector<KoCIRD> archives(CLT_ARCHIVE + 1);
    ASSERT_EQ(1, archives[CLT_ARCHIVE].OpenIRD((install + "/Models/CLT/CLT.IRD").c_str(), 1));
    ASSERT_EQ(1, archives[MAP_ARCHIVE].OpenIRD((install + "/Models/Terrain/Map/Map.IRD").c_str(), 1));
    std::vector<KoCIRD *> pointers;
    for (KoCIRD &archive : archives)
        pointers.push_back(&archive);

    UseOffscreenVideo();
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "SbFieldTest";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND window =
        CreateWindowExA(0, "SbFieldTest", "", WS_OVERLAPPED, 0, 0, 32, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    VaINITINFO info = {window, 32, 32, 32, 0, 0, 0, 1, &g_GameCallbacks};
    VaCVane3D3 *library = new VaCVane3D3(nullptr);
    ASSERT_EQ(1, library->Init(&info));
    {
        FieldEngine engine;
        engine.Use(library, pointers.data(), int(pointers.size()));
        ASSERT_EQ(1, g_RaCEnvDB.Reload());
        g_RaCEnvDB.SetCurFieldID(2);
        g_RaGameCalls.pfnGetCurFieldID = &CurField;
        g_RaGameCalls.pfnFindField = &FindField;
        auto *map = new RaCTrHMapNvMesh;
        engine.Add(map);
        s_pMap = map;
        SetGameDetail(3, map->GetID());
        g_RaGameCalls.pfnGetMapSize = &MapSize;
        g_RaGameCalls.pfnGetMapTileSize = &TileSize;
        g_RaGameCalls.pfnGetCameraView = &TestView;
        map->SetRenderer(library->CreateObject(31, map));
        auto *avatar = new Avatar;
        SetGameDetail(0, engine.Add(avatar));
        engine.m_hAvatar = 1000;
        avatar->SetRenderer(engine.m_hAvatar);

        DebugCapture log;
        map->MessageProc(0, RaCTrHMapNvMesh::MSG_LOAD_FIELD, 0, 0, DWORD_PTR(9));
        EXPECT_STREQ("TestField\\TestField", map->GetFullPath());
        ASSERT_EQ(1, map->IsLoading());
        library->BeginFrameUpdate(); // the stand-in's 78, posted to the map
        engine.Deliver();
        EXPECT_EQ(0, map->IsLoading());
        // None of the field's files is refused; only the parts it does not have are missing.
        for (const char *part : {".ifo", ".bmp", ".opg", ".env", ".nnn", ".qqq", ".ocg", ".tfx", ".ctg", ".mlt",
                                 "Failed", "Invalid", "unable"})
            EXPECT_EQ(std::string::npos, log.Text().find(part)) << part << "\n" << log.Text();

        EXPECT_EQ(128, map->GetLevelInfo().nWidth);
        ASSERT_NE(nullptr, map->GetPropertyCells());
        EXPECT_EQ(127, map->GetPropertyCells()->nColumns);
        for (int z = 0; z < 127; ++z)
            for (int x = 0; x < 127; ++x)
            {
                int onObject = 1, flags = 0, destroyed = 0;
                ASSERT_EQ(0.0f, map->GetHeight(x + 0.5f, z + 0.5f, onObject, flags, destroyed)) << x << "," << z;
                ASSERT_EQ(0, onObject);
                ASSERT_EQ(1, map->IsMovableTerrain(x, z));
            }
        EXPECT_EQ(0, map->IsCrossWall(0, 0, 126, 126));
        EXPECT_EQ(0, map->IsCrossWall(126, 0, 0, 126));
        EXPECT_EQ(0, map->IsCrossWall(65, 115, 3, 7));

        // A slanted ray from above cell (65, 115) meets the ground in that cell.
        PICKING_INFO pick = {};
        EXPECT_EQ(1, map->Pick(PICKING_PRECISION_BOUNDS, VaVector3(60.3f, 10.0f, 115.5f), VaVector3(0.5f, -1.0f, 0.0f),
                               pick));
        EXPECT_EQ(65, int(std::floor(pick.vHit[0])));
        EXPECT_NEAR(0.0f, pick.vHit[1], 1e-4f);
        EXPECT_EQ(115, int(std::floor(pick.vHit[2])));

        // The field's other files, each through the game's own reader: the light file holds the
        // game's default sun alone, the water no surface and no water on any cell, the land map
        // land type 0 on every cell.
        {
            DebugCapture others;
            auto *water = new RaCTrWater;
            engine.Add(water);
            water->Init();
            water->MessageProc(0, RaCTrWater::MSG_LOAD_FIELD, 0, 0, 0);
            EXPECT_EQ(1, water->IsLoaded());
            EXPECT_TRUE(water->GetInfo().m_Objects.empty());
            EXPECT_EQ(127, water->GetInfo().m_nGridWidth);
            EXPECT_EQ(127, water->GetInfo().m_nGridHeight);
            float level = 0.0f;
            EXPECT_EQ(0, water->GetWaterHeight(65, 115, level));

            auto *moving = new RaCCharacterMovingMgr;
            engine.Add(moving);
            EXPECT_EQ(1, moving->Load("TestField\\TestField"));
            EXPECT_EQ(127, moving->GetGridWidth());
            EXPECT_EQ(127, moving->GetGridHeight());
            EXPECT_EQ(0, moving->GetType(VaVector3(65.5f, 0.0f, 115.5f)));

            std::string bytes;
            ASSERT_TRUE(vaReadArchiveFile(&archives[MAP_ARCHIVE], "TestField\\TestField.plt", bytes));
            RaLIGHTSETTINGS lights;
            ASSERT_EQ(1, RaCLightMgr::ParseLightSettings(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                                                         lights));
            const float sun[15] = {0, -1, 0, 0.7f, 0.7f, 0.7f, 1, 0.1f, 0.1f, 0.1f, 1, 1, 1, 1, 1};
            EXPECT_EQ(0, std::memcmp(sun, &lights.sun, sizeof(sun)));
            EXPECT_TRUE(lights.points.empty());
            EXPECT_TRUE(lights.presets.empty());
            EXPECT_EQ("", others.Text());
            water->Finish();
        }

        // Under the test view the frame shows the ground marker by that cell: the line x = 64 that
        // bounds its block of 8 cells on the left (about column 12), the cell itself bare.
        ASSERT_EQ(1, library->InitDeviceObjects());
        library->SendMsgToRdr(library->CreateObject(30, avatar), 71, 0, 0, 0);
        ASSERT_EQ(1, library->Render());
        int line = 0, cell = 0;
        for (int y = 6; y <= 24; ++y)
            for (int x = 11; x <= 13; ++x)
                line += Marked(x, y) ? 1 : 0;
        for (int y = 15; y <= 17; ++y)
            for (int x = 15; x <= 17; ++x)
                cell += Marked(x, y) ? 1 : 0;
        EXPECT_GE(line, 15);
        EXPECT_EQ(0, cell);
        ASSERT_EQ(1, library->PostRender());

        map->Finish();
        engine.Use(nullptr, nullptr, 0);
        SetGameDetail(0, 0);
        SetGameDetail(3, 0);
        g_RaGameCalls = {};
    }
    library->Release();
    DestroyWindow(window);
    UnregisterClassA("SbFieldTest", nullptr);
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}
} // namespace
