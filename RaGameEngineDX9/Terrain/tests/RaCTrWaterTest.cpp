// The field's water: the description's storing and reading, loading a field's ".wtr" and ".hwt"
// from the map archive with the twin told, the water heights, the height and material animations
// of the trigger actions, the writing of a surface into the height grid, and broken files.
#include "RaCTrWater.h"
#include "RaTerrainTestUtil.h"

#include "ArCArchive.h"
#include "BMPImage.h"
#include "RaGameCalls.h"
#include "TestSupport/RaTestGameEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct RdrMsg
{
    int msg;
    int param;
    DWORD_PTR value1, value2;
    bool operator==(const RdrMsg &o) const
    {
        return msg == o.msg && param == o.param && value1 == o.value1 && value2 == o.value2;
    }
};
std::vector<RdrMsg> s_Rdr; // what the water sent its twin, in order

class WaterEngine : public RaTestGameEngine
{
  public:
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int msg, int param, DWORD_PTR v1, DWORD_PTR v2) const override
    {
        s_Rdr.push_back({msg, param, v1, v2});
        return 0;
    }
    void SetMapArchive(KoCIRD *archive)
    {
        m_apIRD[5] = archive;
        m_ppIRD = m_apIRD;
        m_nIRDCount = 26;
    }

  private:
    KoCIRD *m_apIRD[26] = {};
};

// The current field: id 7 in folder "Fld"; -1 for none.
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

VaVector3 V(float x, float y, float z)
{
    return VaVector3(x, y, z);
}

ZkWaterVertex Vertex(float x, float y, float z)
{
    ZkWaterVertex vertex;
    std::memset(&vertex, 0, sizeof(vertex));
    vertex.vPosition = V(x, y, z);
    vertex.vNormal = V(0, 1, 0);
    vertex.abyRest[19] = 0x5A;
    return vertex;
}

ZkWaterStrip Strip(std::vector<uint16_t> indices)
{
    return {int32_t(indices.size()) - 2, std::move(indices)};
}

// A surface made of the strips, with the id, flat or not, at the base height.
std::unique_ptr<ZkCWaterObject> Surface(int id, std::vector<int32_t> strips, int flat = 1, float base = 1.0f)
{
    auto object = std::make_unique<ZkCWaterObject>();
    object->m_nID = id;
    object->m_StripIDs = std::move(strips);
    object->m_bFlat = flat;
    object->m_fBaseHeight = base;
    return object;
}

// The rectangle x 0..4, z 0..2 (its height y = x) as strip 0, and a second surface on strip 1.
void Rectangle(ZkCWaterInfo &info)
{
    info.m_Vertices[0] = {Vertex(0, 0, 0), Vertex(4, 4, 0), Vertex(0, 0, 2), Vertex(4, 4, 2)};
    info.m_Strips[0] = {Strip({0, 1, 2, 3}), Strip({0, 1, 2})};
    info.m_StripVectors[0] = {V(1, 2, 3), V(4, 5, 6)};
    info.m_StripValues[0] = {11, 12};
    info.m_Objects.push_back(Surface(3, {0}));
    info.m_Objects.push_back(Surface(9, {1}));
}

// A description with something in every part.
void Full(ZkCWaterInfo &info)
{
    Rectangle(info);
    info.m_Vertices[1] = {Vertex(7, 8, 9)};
    info.m_Strips[1] = {Strip({0, 0, 0, 0, 0})};
    info.m_StripVectors[1] = {V(-1, -2, -3)};
    info.m_StripValues[1] = {0xDEADBEEFu};
    info.m_Names = {"sea", "", "river bed"};
    info.m_nValue1 = 5;
    info.m_nValue2 = -6;
    info.m_afValue[0] = 0.25f;
    info.m_afValue[3] = 9.5f;
    info.m_nValue3 = 17;
    info.m_nValue4 = 18;
    ZkCWaterObject &surface = *info.m_Objects[1];
    surface.m_dwFlags = 0x01020304u;
    surface.m_fValue1 = 2.5f;
    surface.m_fValue2 = 3.5f;
    surface.m_abyTexture[0] = 4;
    surface.m_abyTexture[3] = 200;
    surface.m_SecondIDs = {7, 8, 9};
    surface.m_bFlat = 0;
    surface.m_fBaseHeight = -2.0f;
    surface.m_Vertices[0] = {V(1, 1, 1), V(2, 2, 2)};
    surface.m_Vertices[1] = {V(3, 3, 3), V(4, 4, 4)};
    surface.m_Vertices[2] = {V(5, 5, 5), V(6, 6, 6)};
    surface.m_aLayer[1].fValue = 0.5f;
    surface.m_aLayer[3].abyRest[43] = 0x77;
}

// The description as the storing mode writes it.
Bytes Store(ZkCWaterInfo &info)
{
    ScratchDir dir;
    const std::string path = dir.File("w.wtr");
    {
        ArCArchive out(path.c_str(), ArCArchive::MODE_STORE_FILE, nullptr);
        EXPECT_TRUE(out.IsOK());
        info.Serialize(out);
        EXPECT_TRUE(out.Close());
    }
    return ReadWholeFile(path);
}

Bytes StoreRectangle()
{
    ZkCWaterInfo info;
    Rectangle(info);
    return Store(info);
}

// A height picture of width x height pixels of the given depth; the first bytes of its pixel data
// set, the rest 0.
Bytes HeightPicture(int width, int height, const std::vector<uint8_t> &pixels, int bits = 8)
{
    BMPImage image;
    int bytesPerPixel = 0;
    EXPECT_TRUE(NewBMP(bytesPerPixel, width, height, bits, image));
    std::memset(image.pData, 0, size_t(width) * size_t(height) * size_t(bytesPerPixel));
    if (!pixels.empty())
        std::memcpy(image.pData, pixels.data(), std::min(pixels.size(), size_t(width * height * bytesPerPixel)));
    ScratchDir dir;
    EXPECT_TRUE(WriteBMP(dir.File("h.bmp").c_str(), image));
    FreeBMP(image);
    return ReadWholeFile(dir.File("h.bmp"));
}

// An empty grid (no water) of 6 x 4 cells.
Bytes EmptyGrid()
{
    return HeightPicture(6, 4, {});
}

class WaterTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        s_Rdr.clear();
        s_Field = 7;
        g_RaGameCalls.pfnGetCurFieldID = &CurField;
        g_RaGameCalls.pfnFindField = &FindField;
        water = new RaCTrWater;
        engine.Add(water);
        water->SetRenderer(1);
        water->Init();
    }
    void TearDown() override
    {
        g_RaGameCalls = {};
    }
    void Use(const std::map<std::string, Bytes> &files)
    {
        archive = std::make_unique<TestArchive>(files);
        engine.SetMapArchive(archive->Get());
    }
    void LoadField()
    {
        water->MessageProc(0, RaCTrWater::MSG_LOAD_FIELD, 0, 0, 0);
    }
    // The grid as rows of '#' (water) and '.' (none).
    std::string Cells()
    {
        std::string out;
        ZkCWaterInfo &info = water->GetInfo();
        for (int row = 0; row < info.m_nGridHeight; ++row)
        {
            for (int column = 0; column < info.m_nGridWidth; ++column)
            {
                float h;
                out += water->GetWaterHeight(column, row, h) ? '#' : '.';
            }
            out += '\n';
        }
        return out;
    }
    float Cell(int column, int row)
    {
        float h = -100.0f;
        EXPECT_EQ(1, water->GetWaterHeight(column, row, h)) << column << "," << row;
        return h;
    }

    WaterEngine engine;
    std::unique_ptr<TestArchive> archive;
    RaCTrWater *water = nullptr;
};

TEST(ZkCWaterInfoTest, StoringAndReadingGiveTheSameDescription)
{
    ZkCWaterInfo info;
    Full(info);
    const Bytes bytes = Store(info);

    // The reader held another description before: it is freed, not added to.
    ZkCWaterInfo read;
    Rectangle(read);
    read.m_Names = {"old"};
    read.m_Heights = {1, 2};
    read.m_nGridWidth = read.m_nGridHeight = 1;
    ArCArchive in;
    ASSERT_TRUE(in.OpenMemory(bytes.data(), uint32_t(bytes.size()), "w.wtr"));
    read.Serialize(in);
    ASSERT_TRUE(in.IsOK());
    EXPECT_EQ(0u, in.GetLeft());

    for (int list = 0; list < 2; ++list)
    {
        ASSERT_EQ(info.m_Vertices[list].size(), read.m_Vertices[list].size());
        EXPECT_EQ(0, std::memcmp(info.m_Vertices[list].data(), read.m_Vertices[list].data(),
                                 info.m_Vertices[list].size() * sizeof(ZkWaterVertex)));
        ASSERT_EQ(info.m_Strips[list].size(), read.m_Strips[list].size());
        for (size_t s = 0; s < info.m_Strips[list].size(); ++s)
        {
            EXPECT_EQ(info.m_Strips[list][s].nTriangles, read.m_Strips[list][s].nTriangles);
            EXPECT_EQ(info.m_Strips[list][s].indices, read.m_Strips[list][s].indices);
        }
        EXPECT_EQ(info.m_StripValues[list], read.m_StripValues[list]);
        ASSERT_EQ(info.m_StripVectors[list].size(), read.m_StripVectors[list].size());
        EXPECT_EQ(info.m_StripVectors[list].back().z, read.m_StripVectors[list].back().z);
    }
    EXPECT_EQ(info.m_Names, read.m_Names);
    EXPECT_EQ(5, read.m_nValue1);
    EXPECT_EQ(-6, read.m_nValue2);
    EXPECT_EQ(0.25f, read.m_afValue[0]);
    EXPECT_EQ(9.5f, read.m_afValue[3]);
    EXPECT_EQ(17, read.m_nValue3);
    EXPECT_EQ(18, read.m_nValue4);
    EXPECT_TRUE(read.m_Heights.empty()); // the grid is not part of the file
    EXPECT_EQ(0, read.m_nGridWidth);

    ASSERT_EQ(2u, read.m_Objects.size());
    const ZkCWaterObject &a = *info.m_Objects[1], &b = *read.m_Objects[1];
    EXPECT_EQ(3, read.m_Objects[0]->m_nID);
    EXPECT_EQ(std::vector<int32_t>{0}, read.m_Objects[0]->m_StripIDs);
    EXPECT_EQ(a.m_dwFlags, b.m_dwFlags);
    EXPECT_EQ(a.m_fValue1, b.m_fValue1);
    EXPECT_EQ(a.m_fValue2, b.m_fValue2);
    EXPECT_EQ(a.m_nID, b.m_nID);
    EXPECT_EQ(0, std::memcmp(a.m_abyTexture, b.m_abyTexture, 4));
    EXPECT_EQ(a.m_fBaseHeight, b.m_fBaseHeight);
    EXPECT_EQ(a.m_bFlat, b.m_bFlat);
    EXPECT_EQ(a.m_StripIDs, b.m_StripIDs);
    EXPECT_EQ(a.m_SecondIDs, b.m_SecondIDs);
    EXPECT_EQ(1u, b.m_Work1.size());
    EXPECT_EQ(3u, b.m_Work2.size());
    for (int k = 0; k < 3; ++k)
    {
        ASSERT_EQ(2u, b.m_Vertices[k].size());
        EXPECT_EQ(a.m_Vertices[k][1].x, b.m_Vertices[k][1].x);
    }
    EXPECT_EQ(0, std::memcmp(a.m_aLayer, b.m_aLayer, sizeof(a.m_aLayer)));
}

// Reading a surface into one that held another: its arrays replaced, its level back to 0, its
// matrices back to identity, the work arrays sized as the id lists.
TEST(ZkCWaterInfoTest, ReadingASurfaceResetsWhatIsNotStored)
{
    ZkCWaterInfo info;
    Full(info);
    ZkCWaterObject &source = *info.m_Objects[1];
    ScratchDir dir;
    const std::string path = dir.File("o.bin");
    {
        ArCArchive out(path.c_str(), ArCArchive::MODE_STORE_FILE, nullptr);
        source.Serialize(out);
    }
    const Bytes bytes = ReadWholeFile(path);
    ZkCWaterObject target;
    target.m_fLevel = 3.0f;
    target.m_aMatrix[2].m[1][3] = 8.0f;
    target.m_StripIDs = {1, 2, 3, 4, 5};
    target.m_Work1.assign(9, 1);
    target.m_Vertices[1].assign(20, V(1, 1, 1));
    ArCArchive in;
    in.OpenMemory(bytes.data(), uint32_t(bytes.size()), "o.bin");
    target.Serialize(in);
    ASSERT_TRUE(in.IsOK());
    EXPECT_EQ(0.0f, target.m_fLevel);
    EXPECT_EQ(0.0f, target.m_aMatrix[2].m[1][3]);
    EXPECT_EQ(1.0f, target.m_aMatrix[2].m[1][1]);
    EXPECT_EQ(source.m_StripIDs, target.m_StripIDs);
    EXPECT_EQ(source.m_StripIDs.size(), target.m_Work1.size());
    EXPECT_EQ(source.m_SecondIDs.size(), target.m_Work2.size());
    EXPECT_EQ(2u, target.m_Vertices[1].size());
}

TEST_F(WaterTest, Message76LoadsTheFieldsWaterAndTellsTheTwin)
{
    Use({{"Fld/Fld.wtr", StoreRectangle()}, {"Fld/Fld.hwt", HeightPicture(3, 2, {0, 1, 255, 100, 120, 0})}});
    LoadField();
    EXPECT_EQ(1, water->IsLoaded());
    EXPECT_STREQ("Fld\\Fld.wtr", water->GetLoadPath());
    EXPECT_EQ(2u, water->GetInfo().m_Objects.size());
    // Unloading first (the twin forgets), then the twin builds the water.
    EXPECT_EQ((std::vector<RdrMsg>{{16, 0, 0, 0}, {14, 0, 0, 0}}), s_Rdr);

    // Pixel 0 is -10, which is no water; 1 is -9.9; 255 is 15.5; outside the grid nothing.
    struct Case
    {
        int column, row, found;
        float height;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 1, -9.9f}, {2, 0, 1, 15.5f}, {0, 1, 1, 0.0f}, {1, 1, 1, 2.0f},
                          {2, 1, 0, 0}, {3, 0, 0, 0},     {0, 2, 0, 0},     {-1, 0, 0, 0},   {0, -1, 0, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        float height = 123.0f;
        EXPECT_EQ(c.found, water->GetWaterHeight(c.column, c.row, height));
        if (c.found)
            EXPECT_NEAR(c.height, height, 1e-5f);
        else
            EXPECT_EQ(123.0f, height);
    }

    // The engine's 280 reaches the twin as 77 with its first value; the camera mark is kept.
    s_Rdr.clear();
    water->MessageProc(0, RaCTrWater::MSG_WATER_VALUE, 5, 0xABCD, 9);
    water->RenderWater();
    EXPECT_EQ((std::vector<RdrMsg>{{77, 0, 0xABCD, 0}, {85, 0, 0, 0}}), s_Rdr);
    water->SetCameraInWater(1);
    EXPECT_EQ(1, water->GetCameraInWater());

    // 81 unloads: the twin forgets, then everything goes.
    water->SetWaterHeight(3, 500, 1.0f);
    water->SetWaterMatInfo(3, 0, 0, 1.0f, 1.0f);
    s_Rdr.clear();
    water->MessageProc(0, RaCTrWater::MSG_UNLOAD, 0, 0, 0);
    EXPECT_EQ((std::vector<RdrMsg>{{16, 0, 0, 0}}), s_Rdr);
    EXPECT_EQ(0, water->IsLoaded());
    EXPECT_STREQ("", water->GetLoadPath());
    EXPECT_EQ(0, water->GetCameraInWater());
    ZkCWaterInfo &info = water->GetInfo();
    EXPECT_TRUE(info.m_Objects.empty());
    EXPECT_TRUE(info.m_Vertices[0].empty());
    EXPECT_TRUE(info.m_Strips[0].empty());
    EXPECT_TRUE(info.m_Heights.empty());
    EXPECT_EQ(-1, info.m_nValue3);
    EXPECT_EQ(-1, info.m_nValue4);
    EXPECT_TRUE(water->GetHeightAnims().empty());
    EXPECT_TRUE(water->GetMatAnims().empty());
    float height;
    EXPECT_EQ(0, water->GetWaterHeight(1, 0, height));
}

TEST_F(WaterTest, ADeeperPictureGivesItsFirstBytes)
{
    // 24 bits: the first 2 x 2 bytes of the pixel data, whatever pixels they belong to.
    Use({{"Fld/Fld.wtr", StoreRectangle()}, {"Fld/Fld.hwt", HeightPicture(2, 2, {100, 110, 120, 130, 140}, 24)}});
    LoadField();
    ASSERT_EQ(1, water->IsLoaded());
    EXPECT_NEAR(0.0f, Cell(0, 0), 1e-5f);
    EXPECT_NEAR(1.0f, Cell(1, 0), 1e-5f);
    EXPECT_NEAR(2.0f, Cell(0, 1), 1e-5f);
    EXPECT_NEAR(3.0f, Cell(1, 1), 1e-5f);
}

TEST_F(WaterTest, FailedLoadsReadNothing)
{
    LogCapture log;
    // No current field: nothing happens at all.
    s_Field = -1;
    Use({{"Fld/Fld.wtr", StoreRectangle()}});
    LoadField();
    EXPECT_TRUE(s_Rdr.empty());
    EXPECT_EQ(0, water->IsLoaded());
    s_Field = 7;

    EXPECT_EQ(0, water->Load(archive->Get(), "", "Fld\\Fld.hwt"));
    EXPECT_EQ(0, water->Load(nullptr, "Fld\\Fld.wtr", "Fld\\Fld.hwt"));
    EXPECT_EQ(0, water->Load(archive->Get(), "Fld\\Other.wtr", "Fld\\Fld.hwt"));
    for (const RdrMsg &m : s_Rdr)
        EXPECT_NE(14, m.msg);
    EXPECT_EQ(0, water->IsLoaded());
    EXPECT_STREQ("", water->GetLoadPath());
    EXPECT_TRUE(water->GetInfo().m_Objects.empty());
    EXPECT_TRUE(log.Has("[RaCTrWater::Load] No water file to load."));
    EXPECT_TRUE(log.Has("[RaCTrWater::Load] No map archive to load Fld\\Fld.wtr from."));
    EXPECT_TRUE(log.Has("[RaCTrWater::Load] Failed to open Fld\\Other.wtr."));

    // Without ".hwt" the water loads with no water anywhere.
    s_Rdr.clear();
    LoadField();
    EXPECT_EQ(1, water->IsLoaded());
    EXPECT_EQ(14, s_Rdr.back().msg);
    EXPECT_EQ(2u, water->GetInfo().m_Objects.size());
    float height;
    EXPECT_EQ(0, water->GetWaterHeight(0, 0, height));
    EXPECT_EQ(0, water->GetInfo().m_nGridWidth);
}

TEST_F(WaterTest, SettersAnswerForKnownSurfacesOnly)
{
    Use({{"Fld/Fld.wtr", StoreRectangle()}, {"Fld/Fld.hwt", EmptyGrid()}});
    LoadField();
    ZkCWaterObject &surface = *water->GetInfo().m_Objects[0];
    EXPECT_EQ(0, water->SetWaterHeight(4, 100, 1.0f));
    EXPECT_EQ(0, water->SetWaterTexture(4, 1, 2));
    EXPECT_EQ(0, water->SetWaterMatInfo(4, 1, 2, 1.0f, 1.0f));
    EXPECT_TRUE(water->GetHeightAnims().empty());
    EXPECT_TRUE(water->GetMatAnims().empty());
    EXPECT_EQ(255, surface.m_abyTexture[0]);
    EXPECT_EQ(1, water->SetWaterTexture(3, 7, char(200)));
    EXPECT_EQ(7, surface.m_abyTexture[0]);
    EXPECT_EQ(200, surface.m_abyTexture[1]);
    EXPECT_EQ(255, surface.m_abyTexture[2]);
}

TEST_F(WaterTest, HeightAnimationsMoveTheLevelAndWriteTheGridAtTheEnd)
{
    Use({{"Fld/Fld.wtr", StoreRectangle()}, {"Fld/Fld.hwt", EmptyGrid()}});
    LoadField();
    ZkCWaterObject &surface = *water->GetInfo().m_Objects[0];
    const std::string dry = "......\n......\n......\n......\n";
    const std::string wet = "####..\n####..\n......\n......\n";

    // The current level as target and nothing running: nothing to do.
    EXPECT_EQ(1, water->SetWaterHeight(3, 0, 1.0f));
    EXPECT_TRUE(water->GetHeightAnims().empty());

    // Up to 1.0 in a second; retargeted while running.
    EXPECT_EQ(1, water->SetWaterHeight(3, 2000, 4.0f));
    EXPECT_EQ(1, water->SetWaterHeight(3, 1000, 1.0f));
    ASSERT_EQ(1u, water->GetHeightAnims().size());
    EXPECT_EQ(1.0f, water->GetHeightAnims()[0].fTarget);
    EXPECT_EQ(1.0f, water->GetHeightAnims()[0].fSpeed);
    water->Action(0.6f);
    EXPECT_NEAR(0.6f, surface.m_fLevel, 1e-6f);
    EXPECT_EQ(dry, Cells());
    // Past the target by one step for one frame, the grid still as it was.
    water->Action(0.6f);
    EXPECT_NEAR(1.2f, surface.m_fLevel, 1e-6f);
    EXPECT_EQ(dry, Cells());
    EXPECT_EQ(1u, water->GetHeightAnims().size());
    // The next frame sets the target and writes the surface at base height + level.
    water->Action(0.1f);
    EXPECT_EQ(1.0f, surface.m_fLevel);
    EXPECT_TRUE(water->GetHeightAnims().empty());
    EXPECT_EQ(wet, Cells());
    EXPECT_EQ(2.0f, Cell(3, 1));

    // Down again with no time given: the first frame passes the target, the next one ends it.
    EXPECT_EQ(1, water->SetWaterHeight(3, -500, 0.0f));
    EXPECT_FLOAT_EQ(-1500.0f, water->GetHeightAnims()[0].fSpeed);
    water->Action(0.01f);
    EXPECT_NEAR(-14.0f, surface.m_fLevel, 1e-4f);
    EXPECT_EQ(2.0f, Cell(3, 1));
    water->Action(0.01f);
    EXPECT_EQ(-0.5f, surface.m_fLevel);
    EXPECT_EQ(0.5f, Cell(3, 1));
}

TEST_F(WaterTest, MaterialFadesRunSideBySide)
{
    Use({{"Fld/Fld.wtr", StoreRectangle()}, {"Fld/Fld.hwt", EmptyGrid()}});
    LoadField();
    ZkCWaterObject &surface = *water->GetInfo().m_Objects[0];

    // Layer 1 already at its target: only layer 0 fades; no time makes it end the next frame.
    EXPECT_EQ(1, water->SetWaterMatInfo(3, 500, 1000, 0.0f, 3.0f));
    ASSERT_EQ(1u, water->GetMatAnims().size());
    EXPECT_FLOAT_EQ(1000.0f, water->GetMatAnims()[0].fRate);
    water->Action(0.016f);
    EXPECT_EQ(0.5f, surface.m_aLayer[0].fValue);
    EXPECT_TRUE(water->GetMatAnims().empty());

    // Two fades of layer 1 from 1.0: to 0 in 2 s and to 0.5 in 4 s; the later one writes last.
    EXPECT_EQ(1, water->SetWaterMatInfo(3, 500, 0, 0.0f, 2.0f));
    EXPECT_EQ(1, water->SetWaterMatInfo(3, 500, 500, 0.0f, 4.0f));
    ASSERT_EQ(2u, water->GetMatAnims().size());
    water->Action(1.0f);
    EXPECT_FLOAT_EQ(0.875f, surface.m_aLayer[1].fValue);
    water->Action(1.0f); // the first ends (0.0), the second is at half way (0.75)
    EXPECT_FLOAT_EQ(0.75f, surface.m_aLayer[1].fValue);
    EXPECT_EQ(1u, water->GetMatAnims().size());
    water->Action(2.0f);
    EXPECT_EQ(0.5f, surface.m_aLayer[1].fValue);
    EXPECT_TRUE(water->GetMatAnims().empty());
    EXPECT_EQ(0.5f, surface.m_aLayer[0].fValue);
}

TEST_F(WaterTest, NothingRunsWhileNothingIsLoaded)
{
    water->Action(1.0f);
    EXPECT_EQ(0.0f, water->GetAccTime());
    Use({{"Fld/Fld.wtr", StoreRectangle()}});
    LoadField();
    water->Action(1.0f);
    EXPECT_EQ(1.0f, water->GetAccTime());
    water->MessageProc(0, RaCTrWater::MSG_UNLOAD, 0, 0, 0);
    water->Action(1.0f);
    EXPECT_EQ(1.0f, water->GetAccTime());
}

// Writing a surface into the grid: each triangle against the cells it covers ('#' written with
// base height + level, '.' left without water).
TEST_F(WaterTest, SurfacesAreWrittenIntoTheGridCellByCell)
{
    struct Case
    {
        const char *what;
        std::vector<ZkWaterVertex> vertices;
        std::string cells;
    };
    const Case cases[] = {
        {"a rectangle, each triangle with two vertices sharing a z",
         {Vertex(0, 0, 0), Vertex(4, 0, 0), Vertex(0, 0, 2), Vertex(4, 0, 2)},
         "####..\n####..\n......\n......\n"},
        {"a triangle split at its middle vertex",
         {Vertex(0, 0, 0), Vertex(4, 0, 1), Vertex(0, 0, 3)},
         "####..\n####..\n##....\n......\n"},
        {"an apex on a whole number covers its own cell",
         {Vertex(0.5f, 0, 0), Vertex(1, 0, 0), Vertex(1, 0, 1)},
         "##....\n......\n......\n......\n"},
        {"an apex between whole numbers",
         {Vertex(1, 0, 0), Vertex(1.5f, 0, 0), Vertex(1.5f, 0, 1)},
         ".#....\n......\n......\n......\n"},
        {"over the right and bottom edges",
         {Vertex(4, 0, 2), Vertex(8, 0, 2), Vertex(4, 0, 6), Vertex(8, 0, 6)},
         "......\n......\n....##\n....##\n"},
        {"over the left and top edges",
         {Vertex(-3, 0, -2), Vertex(1, 0, -2), Vertex(-3, 0, 1), Vertex(1, 0, 1)},
         "#.....\n......\n......\n......\n"},
        {"around the whole grid",
         {Vertex(-2, 0, -1), Vertex(8, 0, -1), Vertex(-2, 0, 5), Vertex(8, 0, 5)},
         "######\n######\n######\n######\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        ZkCWaterInfo info;
        info.m_Vertices[0] = c.vertices;
        std::vector<uint16_t> indices;
        for (size_t i = 0; i < c.vertices.size(); ++i)
            indices.push_back(uint16_t(i));
        info.m_Strips[0] = {Strip({0, 0, 0}), Strip(indices)};
        info.m_Objects.push_back(Surface(1, {1}, 1, 2.0f));
        Use({{"Fld/Fld.wtr", Store(info)}, {"Fld/Fld.hwt", EmptyGrid()}});
        LoadField();
        ASSERT_EQ(1, water->IsLoaded());
        water->GetInfo().m_Objects[0]->m_fLevel = 0.25f;
        water->WriteObjectToGrid(0);
        EXPECT_EQ(c.cells, Cells());
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 6; ++column)
            {
                float h;
                if (water->GetWaterHeight(column, row, h))
                {
                    EXPECT_EQ(2.25f, h);
                }
            }
    }
}

// A surface that does not lie flat: the height interpolated in x between the row's edges, plus the
// level.
TEST_F(WaterTest, ASlopedSurfaceIsInterpolatedAlongTheRow)
{
    ZkCWaterInfo info;
    Rectangle(info); // y = x over x 0..4, z 0..2
    info.m_Objects[0]->m_bFlat = 0;
    Use({{"Fld/Fld.wtr", Store(info)}, {"Fld/Fld.hwt", EmptyGrid()}});
    LoadField();
    water->GetInfo().m_Objects[0]->m_fLevel = 0.5f;
    water->WriteObjectToGrid(0);
    EXPECT_EQ("####..\n####..\n......\n......\n", Cells());
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_FLOAT_EQ(float(column) + 0.5f, Cell(column, row)) << column << "," << row;
}

// Cut files, lying counts and long names: the load fails (logged) with nothing kept, or reads the
// name cut to its buffer.
TEST_F(WaterTest, BrokenDescriptionsAreRefusedWhole)
{
    ZkCWaterInfo info;
    Full(info);
    const Bytes bytes = Store(info);
    // Every cut of the file leaves the archive not OK, whatever part it cuts.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        ZkCWaterInfo read;
        ArCArchive in;
        in.OpenMemory(bytes.data(), uint32_t(size), "cut");
        LogCapture quiet;
        read.Serialize(in);
        ASSERT_FALSE(in.IsOK()) << size;
    }
    LogCapture log;
    Use({{"Fld/Fld.wtr", bytes.substr(0, bytes.size() - 10)}, {"Fld/Fld.hwt", EmptyGrid()}});
    LoadField();
    EXPECT_EQ(0, water->IsLoaded());
    EXPECT_TRUE(water->GetInfo().m_Objects.empty());
    EXPECT_TRUE(water->GetInfo().m_Vertices[0].empty());
    EXPECT_TRUE(water->GetInfo().m_Names.empty());
    EXPECT_TRUE(log.Has("[RaCTrWater::Load] Fld\\Fld.wtr is not a valid water description."));
    for (const RdrMsg &m : s_Rdr)
        EXPECT_NE(14, m.msg);

    // A vertex count far past the file is refused before anything is allocated.
    Bytes lying = bytes;
    const int32_t huge = 0x7FFFFFFF;
    std::memcpy(&lying[0], &huge, 4);
    Use({{"Fld/Fld.wtr", lying}});
    LoadField();
    EXPECT_EQ(0, water->IsLoaded());
    EXPECT_TRUE(log.Has("a count of the water description runs past the file"));
}

TEST_F(WaterTest, ALongNameIsCutTo259Bytes)
{
    ZkCWaterInfo info;
    Rectangle(info);
    info.m_Names = {std::string(300, 'n'), "next"};
    Use({{"Fld/Fld.wtr", Store(info)}});
    LoadField();
    ASSERT_EQ(1, water->IsLoaded());
    ASSERT_EQ(2u, water->GetInfo().m_Names.size());
    EXPECT_EQ(std::string(259, 'n'), water->GetInfo().m_Names[0]);
    EXPECT_EQ("next", water->GetInfo().m_Names[1]);
    EXPECT_EQ(2u, water->GetInfo().m_Objects.size());
}

// Strip ids and vertex indices the description does not have are skipped, said once per load;
// the good parts are still written.
TEST_F(WaterTest, BadStripIdsAndVertexIndicesAreSkipped)
{
    ZkCWaterInfo info;
    Rectangle(info);
    info.m_Strips[0].push_back(Strip({0, 1, 200}));
    info.m_Objects.push_back(Surface(5, {-1, 7, 2, 0}));
    Use({{"Fld/Fld.wtr", Store(info)}, {"Fld/Fld.hwt", EmptyGrid()}});
    LogCapture log;
    LoadField();
    ASSERT_EQ(1, water->IsLoaded());
    water->WriteObjectToGrid(2);
    water->WriteObjectToGrid(2);
    EXPECT_EQ("####..\n####..\n......\n......\n", Cells());
    size_t said = 0;
    for (size_t at = 0; (at = log.Text().find("such parts are skipped", at)) != std::string::npos; ++at)
        ++said;
    EXPECT_EQ(1u, said);
    // A new load says it again.
    LoadField();
    water->WriteObjectToGrid(2);
    EXPECT_TRUE(log.Has("Fld\\Fld.wtr: a surface names a strip the description does not have"));
    size_t again = 0;
    for (size_t at = 0; (at = log.Text().find("such parts are skipped", at)) != std::string::npos; ++at)
        ++again;
    EXPECT_EQ(2u, again);
}
} // namespace
