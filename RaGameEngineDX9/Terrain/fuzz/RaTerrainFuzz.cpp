// Random bytes through the BMP reader (and the height grid built from what it reads), through
// every map file reader, and through the navigation mesh and quad tree loaders, from memory. A read may fail but must
// never crash, overrun or allocate beyond what the input can hold. With SB_FUZZ_SEEDS set, writes
// height pictures of 8 and 24 bits.
#include "BMPImage.h"
#include "QuadTree.h"
#include "RaCTrNavMesh.h"
#include "RaCMapSource.h"
#include "RaMapFile.h"
#include "TrCHeightMap.h"
#include "TrCTerrain.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"

#include "TestSupport/FuzzScratch.h"
#include "TestSupport/TestImages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
void DiscardLog(const char *, void *)
{
}

template <class Out> void Through(int (*reader)(RaCMapSource &, Out &), const uint8_t *data, size_t size)
{
    RaCMapSource source;
    source.OpenMemory(data, size, "fuzz");
    Out out;
    reader(source, out);
}

// A hill in the middle of the picture.
uint8_t Height(int x, int y)
{
    return static_cast<uint8_t>(250 - 20 * (std::abs(x - 4) + std::abs(y - 4)));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        std::vector<uint32_t> grey(256);
        for (uint32_t i = 0; i < 256; ++i)
            grey[i] = i * 0x010101;
        const std::pair<const char *, std::string> seeds[] = {
            {"heights8", TestBmp(
                             9, 9, 8, [](int x, int y) { return std::string(1, char(Height(x, y))); }, grey)},
            {"heights24", TestBmp(5, 3, 24, [](int x, int y) { return std::string(3, char(Height(x, y))); })},
        };
        for (const auto &[name, bytes] : seeds)
        {
            // Every seed reads, so that the seeds reach the height grid.
            RaCMapSource source;
            source.OpenMemory(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), name);
            BMPImage image;
            if (!ReadBMPFromSource(source, name, image))
                std::abort();
            FreeBMP(image);
            SbFuzz::WriteSeed(folder, name, bytes);
        }
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (PlatformSetDebugSink(&DiscardLog, nullptr), true);
    (void)quiet;

    RaCMapSource source;
    source.OpenMemory(data, size, "fuzz.bmp");
    BMPImage image;
    if (ReadBMPFromSource(source, "fuzz.bmp", image))
    {
        auto *map = new TrCHeightMap;
        if (map->LoadImage(image, "fuzz.bmp"))
        {
            TrCTerrain terrain;
            terrain.SetHeightMap(map);
            terrain.SetSize(float(map->GetWidth() - 1), float(map->GetHeight() - 1), 1.0f);
            float height;
            terrain.GetHeight(0.5f, 0.5f, height);
            VaVector3 hit;
            map->PickCell(VaVector3(0.5f, 100.0f, 0.5f), VaVector3(0.0f, -1.0f, 0.0f), 0, 0, hit);
        }
        else
        {
            delete map;
        }
        FreeBMP(image);
    }

    Through<RaSMapLevelInfo>(RaMapReadIFO, data, size);
    Through<RaSMapPropertyCells>(RaMapReadOPG, data, size);
    Through<RaSMapEnv>(RaMapReadENV, data, size);
    Through<RaSMapNavFile>(RaMapReadNNN, data, size);
    Through<std::vector<RaSTfxRecord>>(RaMapReadTFX, data, size);
    Through<RaSMapQQQ>(RaMapReadQQQ, data, size);
    Through<std::vector<RaSTrObjectFileStruct>>(RaMapReadOCG, data, size);
    Through<std::vector<int32_t>>(RaMapReadMLT, data, size);

    RaCMapSource nnn;
    nnn.OpenMemory(data, size, "fuzz.nnn");
    RaCTrNavMesh nav;
    nav.LoadNNNFrom(nnn);
    float height;
    nav.GetNavMeshHeight(0.5f, 0.5f, height);
    VaVector3 hit;
    nav.PickNavMesh(VaVector3(0.5f, 100.0f, 0.5f), VaVector3(0.0f, -1.0f, 0.0f), hit);

    RaCMapSource qqq;
    qqq.OpenMemory(data, size, "fuzz.qqq");
    QuadTree tree;
    if (tree.LoadQQQFrom(qqq))
    {
        QuadBound area = {0.0f, 0.0f, 10.0f, 10.0f};
        tree.Query(area);
        tree.Move(1, area);
    }
    return 0;
}
