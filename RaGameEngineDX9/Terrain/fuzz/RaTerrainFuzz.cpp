// Random bytes through the BMP reader (and the height grid built from what it reads), through
// every map file reader, through the navigation mesh and quad tree loaders, and, cut in two, as a
// ".qqq" and an ".ocg" through the logical terrain's load, from memory, and as an environment and
// terrain effects through the loaded map, whose light keys then run, and as a trigger file whose
// buttons then see a walk. A read may fail but must
// never crash, overrun or allocate beyond what the input can hold. With SB_FUZZ_SEEDS set, writes
// height pictures of 8 and 24 bits and a map of placed objects.
#include "BMPImage.h"
#include "QuadTree.h"
#include "RaCObjectFactory.h"
#include "RaCSceneGrid.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrLogical.h"
#include "RaGameCalls.h"
#include "RaCTrNavMesh.h"
#include "RaCTriggerMgr.h"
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
#include <cstring>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The harness has no engine and no later folders: an empty factory and no calls, so objects are
// not registered with a picking manager, and the ground is at 0.
extern const RaOBJECTKIND g_RaObjectKinds[] = {{-1, nullptr}};
RaGAMECALLS g_RaGameCalls = {};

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

// A map of placed objects as one input: the ".qqq" size (u32), the ".qqq", then the ".ocg".
std::string PlacedObjects()
{
    auto bytes = [](const void *data, size_t size) { return std::string(static_cast<const char *>(data), size); };
    RaSQqqStaticObject scenery = {};
    for (int i = 0; i < 4; ++i)
        scenery.afMatrix[i * 5] = 1.0f;
    scenery.afMatrix[12] = 3.0f;
    scenery.wObjectId = 1;
    RaSQqqTriggerObject trigger = {};
    trigger.object = scenery;
    trigger.object.wObjectId = 2;
    trigger.object.wModelId = 1;
    trigger.nParamType = 4;
    trigger.nParamFlags = 0x320;
    trigger.nActive = 1;
    trigger.nHitPointsA = 40;
    RaSQqqPlacement placement = {};
    placement.afMatrix[0] = placement.afMatrix[5] = placement.afMatrix[10] = placement.afMatrix[15] = 1.0f;
    placement.wObjectId = 3;
    const RaSQqqTreeShape shape = {3, 16.0f, 16.0f, 16.0f, 16.0f};
    const RaSQqqTreeEntry entry = {2, 5, 1, 0};
    const std::string sections[RA_QQQ_SECTIONS] = {
        bytes(&scenery, sizeof(scenery)),     "",
        bytes(&placement, sizeof(placement)), bytes(&shape, sizeof(shape)),
        bytes(&entry, sizeof(entry)),         bytes(&trigger, sizeof(trigger))};
    RaSQqqHeader header = {};
    int32_t offset = sizeof(header);
    for (int i = 0; i < RA_QQQ_SECTIONS; ++i)
    {
        header.aSection[i] = {offset, int32_t(sections[i].size())};
        offset += int32_t(sections[i].size());
    }
    std::string qqq = bytes(&header, sizeof(header));
    for (const std::string &section : sections)
        qqq += section;
    RaSTrObjectFileStruct models[2] = {{1, "tree.tmd"}, {0, "door.tmd"}};
    const int32_t unused = 0;
    const uint16_t count = 2;
    const uint32_t qqqSize = uint32_t(qqq.size());
    return bytes(&qqqSize, 4) + qqq + bytes(&unused, 4) + bytes(&count, 2) + bytes(models, sizeof(models));
}

// The logical terrain on the input cut in two (see PlacedObjects), then what the game does with it.
void Logical(const uint8_t *data, size_t size)
{
    uint32_t qqqSize = 0;
    if (size >= 4)
        std::memcpy(&qqqSize, data, 4);
    const size_t head = size >= 4 ? 4 : size;
    const size_t split = std::min<size_t>(size - head, qqqSize);
    RaCMapSource qqq, ocg;
    qqq.OpenMemory(data + head, split, "fuzz.qqq");
    ocg.OpenMemory(data + head + split, size - head - split, "fuzz.ocg");
    // A scene grid over 64 x 64 cells for the footprints of attackable objects.
    static RaCSceneGrid *const grid = [] {
        auto *made = new RaCSceneGrid;
        made->SetViewRadius(16);
        made->SetEnable(1);
        made->SetupGrid(32, 32, 64, 64);
        return made;
    }();
    (void)grid;
    RaCTrLogical logical;
    if (!logical.LoadFrom(qqq, ocg))
        return;
    const VaBoundingVol volume = {VaVector3(-1.0f, 0.0f, -1.0f), VaVector3(1.0f, 2.0f, 1.0f), 0.0f};
    logical.AddLogicalObject(3, 4.5f, 4.5f, 2, volume, 0, 1, RaOBJ_TRIGGER, 6, 0x320, 1, 0, 0, 10, 20,
                             RaOBJUSE_TYPE(0));
    logical.AddLogicalObject(4, 6.5f, 6.5f, 9, volume, 1, 0, RaOBJ_TRIGGER, 4, 0x200, 1, 0, 0, 10, 20,
                             RaOBJUSE_TYPE(1));
    int flags, destroyed;
    logical.GoUp(4, 4, flags, destroyed);
    logical.IsMovable(6, 6);
    logical.SetLogicalObjectPos(2, VaVector3(8.0f, 0.0f, 8.0f));
    PICKING_INFO info = {};
    for (const auto &[id, object] : logical.GetObjectMap())
        object->Pick(PICKING_PRECISION_BOUNDS, VaVector3(0.0f, 50.0f, 0.0f), VaVector3(0.1f, -1.0f, 0.1f), info);
    logical.RemoveLogicalObject(3, 0);
    logical.RemoveLogicalObject(1, 1);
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
            {"logical", PlacedObjects()},
        };
        // Two buttons and a status record of a trigger file.
        {
            std::string ctg(2, '\0');
            ctg[0] = 3;
            const RaSTriggerRecord records[] = {{0, 4, 7, -10.0f, 10.0f, 10.0f, -10.0f, 0, 0, 0},
                                                {1, 2, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1, 3, 5},
                                                {0, 4, 8, 0.0f, 60.0f, 60.0f, 0.0f, 0, 0, 0}};
            ctg.append(reinterpret_cast<const char *>(records), sizeof(records));
            RaCMapSource source;
            source.OpenMemory(reinterpret_cast<const uint8_t *>(ctg.data()), ctg.size(), "triggers.ctg");
            std::vector<RaSTriggerRecord> read;
            if (!RaMapReadCTG(source, read) || read.size() != 3)
                std::abort();
            SbFuzz::WriteSeed(folder, "triggers", ctg);
        }
        for (const auto &[name, bytes] : seeds)
        {
            if (std::string(name) == "logical")
            {
                // The map loads whole, so that the seed reaches the objects.
                const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
                RaCMapSource qqq, ocg;
                uint32_t qqqSize;
                std::memcpy(&qqqSize, data, 4);
                qqq.OpenMemory(data + 4, qqqSize, "logical.qqq");
                ocg.OpenMemory(data + 4 + qqqSize, bytes.size() - 4 - qqqSize, "logical.ocg");
                RaCTrLogical logical;
                if (!logical.LoadFrom(qqq, ocg) || logical.GetObjectMap().size() != 2)
                    std::abort();
                SbFuzz::WriteSeed(folder, name, bytes);
                continue;
            }
            // Every other seed reads, so that the seeds reach the height grid.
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
    Through<std::vector<RaSTriggerRecord>>(RaMapReadCTG, data, size);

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

    Logical(data, size);

    // The loaded map's environment: the fog, the key lists joined, and light changes on both lists
    // with steps taken from the input.
    static RaCTrHMapNvMesh *s_pMap = new RaCTrHMapNvMesh; // lives as the engine object would
    RaCMapSource env;
    env.OpenMemory(data, size, "fuzz.env");
    s_pMap->UnloadEnv();
    s_pMap->LoadEnvFrom(env);
    for (int daylight = 0; daylight < 2; ++daylight)
    {
        s_pMap->MessageProc(0, RaCTrHMapNvMesh::MSG_DAYLIGHT, daylight, 0, 0);
        s_pMap->StartChangeDLightColor(int(size & 1));
        for (size_t i = 0; i < 8 && i < size; ++i)
            s_pMap->ChangeDLightColor(float(data[i]) * 0.5f);
    }
    // The map's triggers to the trigger manager, then a walk over their areas.
    static RaCTriggerMgr *s_pTriggers = new RaCTriggerMgr;
    s_pTriggers->Init(); // no tables without an engine, but the parameters are there
    RaCMapSource ctg;
    ctg.OpenMemory(data, size, "fuzz.ctg");
    s_pMap->LoadTriggerFrom(ctg);
    for (size_t i = 0; i + 1 < 16 && i + 1 < size; i += 2)
    {
        s_pTriggers->UpdateTriggerParam(RaTRGPARAM_PC_X, float(int8_t(data[i])));
        s_pTriggers->UpdateTriggerParam(RaTRGPARAM_PC_Z, float(int8_t(data[i + 1])));
    }
    s_pTriggers->RemoveAllTriggers();

    RaCMapSource tfx;
    tfx.OpenMemory(data, size, "fuzz.tfx");
    s_pMap->UnloadTfx();
    s_pMap->LoadTfxFrom(tfx);
    s_pMap->UnloadMap();
    return 0;
}
