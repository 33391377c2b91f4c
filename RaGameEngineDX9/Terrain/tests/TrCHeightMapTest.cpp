#include "BMPImage.h"
#include "RaTerrainTestUtil.h"
#include "TrCHeightMap.h"
#include "TrCTerrain.h"
#include "VaPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// An image whose rows are given top row first (z = 0 first).
BMPImage Image(int bits, int width, const std::vector<uint8_t> &bytes)
{
    BMPImage image;
    int bytesPerPixel = 0;
    const int height = int(bytes.size()) / (width * (bits / 8));
    EXPECT_TRUE(NewBMP(bytesPerPixel, width, height, bits, image));
    std::memcpy(image.pData, bytes.data(), bytes.size());
    return image;
}

// The picture's file bytes, as WriteBMP makes them.
Bytes FileOf(const BMPImage &image)
{
    ScratchDir dir;
    EXPECT_TRUE(WriteBMP(dir.File("h.bmp").c_str(), image));
    return ReadWholeFile(dir.File("h.bmp"));
}

// A terrain over an 8-bit picture (height = v x 0.1 - 10), tile size 1.
struct Ground
{
    TrCTerrain terrain;
    Ground(int width, const std::vector<uint8_t> &pixels, float tileSize = 1.0f)
    {
        BMPImage image = Image(8, width, pixels);
        auto *map = new TrCHeightMap;
        EXPECT_EQ(1, map->LoadImage(image, "ground.bmp"));
        FreeBMP(image);
        terrain.SetHeightMap(map);
        terrain.SetSize(float(width - 1), float(int(pixels.size()) / width - 1), tileSize);
    }
    const TrCHeightMap &Map() const
    {
        return *terrain.GetHeightMap();
    }
};

float PlaneHeight(const VaVector3 &a, const VaVector3 &b, const VaVector3 &c, float x, float z)
{
    VaPlane plane;
    plane.Make(a, b, c);
    return (-plane.d - plane.a * x - plane.c * z) / plane.b;
}
} // namespace

TEST(TrCHeightMap, LoadsEightAndSixteenBitPicturesFromTheArchive)
{
    BMPImage eight = Image(8, 2, {100, 0, 255, 110});
    BMPImage sixteen = Image(16, 2, {0x03, 0xE8, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x64});
    TestArchive archive({{"F/eight.bmp", FileOf(eight)}, {"F/sixteen.bmp", FileOf(sixteen)}});
    FreeBMP(eight);
    FreeBMP(sixteen);

    TrCHeightMap map;
    ASSERT_EQ(1, map.Load(archive.Get(), "F\\eight.bmp"));
    EXPECT_STREQ("F\\eight.bmp", map.GetName());
    EXPECT_EQ(2, map.GetWidth());
    EXPECT_EQ(2, map.GetHeight());
    EXPECT_FLOAT_EQ(0.0f, map.GetPointHeight(0, 0));
    EXPECT_FLOAT_EQ(-10.0f, map.GetPointHeight(1, 0));
    EXPECT_FLOAT_EQ(15.5f, map.GetPointHeight(0, 1));
    EXPECT_FLOAT_EQ(1.0f, map.GetPointHeight(1, 1));

    ASSERT_EQ(1, map.Load(archive.Get(), "F\\sixteen.bmp"));
    EXPECT_FLOAT_EQ(90.0f, map.GetPointHeight(0, 0)); // 0x03E8 = 1000, the first byte high
    EXPECT_FLOAT_EQ(-10.0f, map.GetPointHeight(1, 0));
    EXPECT_FLOAT_EQ(6543.5f, map.GetPointHeight(0, 1));
    EXPECT_FLOAT_EQ(0.0f, map.GetPointHeight(1, 1));
    for (auto [x, z] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}})
        EXPECT_EQ(-1.0f, map.GetPointHeight(x, z));
}

TEST(TrCHeightMap, RefusesOtherDepthsAndUnreadablePictures)
{
    BMPImage colour = Image(24, 1, {1, 2, 3});
    TestArchive archive({{"F/colour.bmp", FileOf(colour)}, {"F/broken.bmp", "BM..."}});
    FreeBMP(colour);
    LogCapture log;
    TrCHeightMap map;
    EXPECT_EQ(0, map.Load(archive.Get(), "F\\colour.bmp"));
    EXPECT_TRUE(log.Has("ERROR:"));
    EXPECT_TRUE(log.Has("F\\colour.bmp: a height map of 24 bits per pixel is not supported.\n"));
    EXPECT_EQ(0, map.GetWidth());
    EXPECT_EQ(-1.0f, map.GetPointHeight(0, 0));
    EXPECT_EQ(0, map.Load(archive.Get(), "F\\broken.bmp"));
    EXPECT_EQ(0, map.Load(archive.Get(), "F\\missing.bmp"));
    EXPECT_TRUE(log.Has("Unable to open F\\missing.bmp.\n"));
}

TEST(TrCHeightMap, CellMinMaxAndBounds)
{
    // Heights: row z = 0: 0, 2, 5; row z = 1: 1, 4, 5; row z = 2: 1, 1, 1.
    Ground ground(3, {100, 120, 150, 110, 140, 150, 110, 110, 110});
    const TrCHeightMap &map = ground.Map();
    float min = 0, max = 0;
    map.GetCellMinMax(0, 0, min, max);
    EXPECT_FLOAT_EQ(0.0f, min);
    EXPECT_FLOAT_EQ(4.0f, max);
    map.GetCellMinMax(1, 0, min, max);
    EXPECT_FLOAT_EQ(2.0f, min);
    EXPECT_FLOAT_EQ(5.0f, max);
    map.GetCellMinMax(2, 2, min, max); // three corners outside the grid
    EXPECT_FLOAT_EQ(-1.0f, min);
    EXPECT_FLOAT_EQ(1.0f, max);

    struct Case
    {
        int x, z;
        float cy, min, max;
    } cases[] = {{0, 0, 2.0f, 0, 4}, {1, 0, 3.5f, 2, 5}, {0, 1, 2.5f, 1, 4}, {1, 1, 3.0f, 1, 5}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
        const VaVector3 &centre = map.GetCellCenter(c.x, c.z);
        EXPECT_FLOAT_EQ(c.x + 0.5f, centre.x);
        EXPECT_FLOAT_EQ(c.cy, centre.y);
        EXPECT_FLOAT_EQ(c.z + 0.5f, centre.z);
        EXPECT_FLOAT_EQ(std::sqrt(0.25f * (c.max - c.min) * (c.max - c.min) + 0.5f), map.GetCellRadius(c.x, c.z));
    }
}

TEST(TrCHeightMap, PickCellTestsTheFirstTriangleFirst)
{
    // A cell folded along its diagonal: y = 10 x |x - z| (corners (0, 1) and (1, 0) at 10).
    Ground fold(2, {100, 200, 200, 100});
    // A flat 3 x 3 grid at height 0.
    Ground flat(3, std::vector<uint8_t>(9, 100));
    struct Case
    {
        const char *what;
        const Ground &ground;
        int x, z;
        VaVector3 origin, direction;
        int hit;
        VaVector3 point;
    } cases[] = {
        {"down on the first triangle", flat, 0, 0, {0.25f, 10, 0.75f}, {0, -1, 0}, 1, {0.25f, 0, 0.75f}},
        {"down on the second triangle", flat, 0, 0, {0.75f, 10, 0.25f}, {0, -1, 0}, 1, {0.75f, 0, 0.25f}},
        // Under the fold the ray leaves through the second triangle first, yet the first answers.
        {"through both", fold, 0, 0, {0.75f, 2, 0.25f}, {-1, 0, 1}, 1, {0.4f, 2, 0.6f}},
        {"beside the cell", flat, 0, 0, {1.5f, 10, 0.5f}, {0, -1, 0}, 0, {}},
        {"pointing away", flat, 0, 0, {0.5f, 10, 0.25f}, {0, 1, 0}, 0, {}},
        // Corners past the grid stand at -1: the plane through (2, 0, 2), (3, -1, 2), (3, -1, 3).
        {"corner outside", flat, 2, 2, {2.75f, 10, 2.25f}, {0, -1, 0}, 1, {2.75f, -0.75f, 2.25f}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        VaVector3 hit(99.0f);
        EXPECT_EQ(c.hit, c.ground.Map().PickCell(c.origin, c.direction, c.x, c.z, hit));
        if (c.hit)
        {
            EXPECT_NEAR(c.point.x, hit.x, 1e-5f);
            EXPECT_NEAR(c.point.y, hit.y, 1e-5f);
            EXPECT_NEAR(c.point.z, hit.z, 1e-5f);
        }
        else
        {
            EXPECT_EQ(99.0f, hit.x); // untouched on a miss
        }
    }
}

TEST(TrCTerrain, HeightComesFromThePlaneOfTheCellTriangle)
{
    // Heights: row z = 0: 0, 1, 1; row z = 1: 2, 4, 4; row z = 2: 3, 3, 3.
    Ground ground(3, {100, 110, 110, 120, 140, 140, 130, 130, 130});
    struct Case
    {
        float x, z;
        int ok;
        float height;
    } cases[] = {
        {0.75f, 0.25f, 1, 1.5f},     // first triangle: 0 + 1 x 0.75 + 3 x 0.25
        {0.25f, 0.75f, 1, 2.0f},     // second triangle: 0 + 2 x 0.75 + 2 x 0.25
        {0.0f, 0.0f, 1, 0.0f},       // a corner
        {1.5f, 0.5f, 1, 2.5f},       // cell (1, 0), heights 1, 1, 4, 4
        {1.999f, 1.999f, 1, 3.001f}, // near the far corner of the last cell: 4 - 1 x 0.999
        {2.0f, 0.5f, 0, 0.0f},       // column 2 = width - 1
        {0.5f, 2.0f, 0, 0.0f},       // row 2 = height - 1
        {-0.5f, 0.5f, 0, 0.0f},      // left of the map, though truncation gives column 0
        {0.5f, -0.5f, 0, 0.0f},      // above the map
        {-3.0f, 0.5f, 0, 0.0f},      {1e30f, 0.5f, 0, 0.0f}, {NAN, 0.5f, 0, 0.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
        float height = 77.0f;
        EXPECT_EQ(c.ok, ground.terrain.GetHeight(c.x, c.z, height));
        EXPECT_NEAR(c.height, height, 1e-4f);
    }
}

TEST(TrCTerrain, APointOnTheDiagonalUsesTheSecondTriangle)
{
    // Corners (0, 0), (1, 0) and (1, 1) at -1, corner (0, 1) at 0.3: the first triangle is flat,
    // the second is not, and on the diagonal their planes round apart.
    Ground ground(2, {90, 90, 103, 90});
    const float h00 = ground.Map().GetPointHeight(0, 0), h10 = ground.Map().GetPointHeight(1, 0);
    const float h01 = ground.Map().GetPointHeight(0, 1), h11 = ground.Map().GetPointHeight(1, 1);
    const float first = PlaneHeight({0, h00, 0}, {1, h11, 1}, {1, h10, 0}, 0.1f, 0.1f);
    const float second = PlaneHeight({0, h00, 0}, {0, h01, 1}, {1, h11, 1}, 0.1f, 0.1f);
    ASSERT_NE(first, second);
    float height = 0;
    ASSERT_EQ(1, ground.terrain.GetHeight(0.1f, 0.1f, height));
    EXPECT_EQ(second, height);
    ASSERT_EQ(1, ground.terrain.GetHeight(0.1001f, 0.1f, height)); // just across, in the flat one
    EXPECT_EQ(-1.0f, height);
}

TEST(TrCTerrain, FlatCellAnswersItsCornerHeightEverywhere)
{
    Ground ground(2, {123, 123, 123, 123});
    const float corner = ground.Map().GetPointHeight(0, 0);
    for (float x : {0.0f, 0.3f, 0.5f, 0.99f})
        for (float z : {0.0f, 0.01f, 0.5f, 0.7f})
        {
            float height = 0;
            ASSERT_EQ(1, ground.terrain.GetHeight(x, z, height));
            EXPECT_NEAR(corner, height, 1e-5f) << x << "," << z;
        }
}

TEST(TrCTerrain, TileSizesWithoutAnIntegerPartGiveNoHeight)
{
    for (float tile : {0.5f, 0.0f, -0.5f, -2.0f, NAN})
    {
        SCOPED_TRACE(tile);
        Ground ground(3, std::vector<uint8_t>(9, 120), tile);
        float height = 5.0f;
        EXPECT_EQ(0, ground.terrain.GetHeight(0.25f, 0.25f, height));
        EXPECT_EQ(0.0f, height);
    }
    // With a tile of 2 the corners are read at the grid points of the cell's world corners.
    Ground ground(3, {100, 110, 120, 110, 110, 110, 120, 110, 130}, 2.0f);
    float height = 0;
    ASSERT_EQ(1, ground.terrain.GetHeight(0.5f, 1.5f, height));
    const float expected = PlaneHeight({0, 0.0f, 0}, {0, 2.0f, 2}, {2, 3.0f, 2}, 0.5f, 1.5f); // (0, 0), (0, 2), (2, 2)
    EXPECT_NEAR(expected, height, 1e-5f);
}

TEST(TrCTerrain, WithoutAHeightMapThereIsNoHeight)
{
    TrCTerrain terrain;
    EXPECT_EQ(-1.0f, terrain.GetPointHeight(0, 0));
    terrain.SetSize(2, 2, 1);
    float height = 3.0f;
    EXPECT_EQ(0, terrain.GetHeight(0.5f, 0.5f, height));
    EXPECT_EQ(0.0f, height);
    Ground ground(2, {100, 100, 100, 100});
    EXPECT_FLOAT_EQ(0.0f, ground.terrain.GetPointHeight(1, 1));
    EXPECT_EQ(-1.0f, ground.terrain.GetPointHeight(2, 1));
}
