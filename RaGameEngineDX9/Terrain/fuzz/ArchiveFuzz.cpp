// Random bytes read as a water description through the object archive library's stand-in: the
// first byte chooses the description's own reading or the reading of a stored object of its class;
// what reads whole is then written into a height grid surface by surface, flat and sloped. A read may fail but must
// never crash, overrun or allocate beyond what the input can hold. With SB_FUZZ_SEEDS set, writes a small description
// of two surfaces.
#include "ArCArchive.h"
#include "RaCObjectFactory.h"
#include "RaCTrWater.h"
#include "RaGameCalls.h"
#include "ZkCWaterInfo.h"

#include "Platform/Base/WinBaseTesting.h"

#include "TestSupport/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

// No engine and no later folders: an empty factory and no calls.
extern const RaOBJECTKIND g_RaObjectKinds[] = {{-1, nullptr}};
RaGAMECALLS g_RaGameCalls = {};

namespace
{
void DiscardLog(const char *, void *)
{
}

ZkWaterVertex Vertex(float x, float y, float z)
{
    ZkWaterVertex vertex = {};
    vertex.vPosition = VaVector3(x, y, z);
    vertex.vNormal = VaVector3(0, 1, 0);
    return vertex;
}

// A description of a rectangle as one strip, a stray triangle as another, and two surfaces.
std::string Seed()
{
    ZkCWaterInfo info;
    info.m_Vertices[0] = {Vertex(0, 0, 0), Vertex(4, 1, 0), Vertex(0, 0, 3), Vertex(4, 1, 3), Vertex(9, 2, 9)};
    info.m_Strips[0] = {{2, {0, 1, 2, 3}}, {1, {1, 3, 4}}};
    info.m_StripVectors[0] = {VaVector3(0, 0, 0), VaVector3(1, 1, 1)};
    info.m_StripValues[0] = {1, 2};
    info.m_Names = {"water"};
    auto flat = std::make_unique<ZkCWaterObject>();
    flat->m_nID = 1;
    flat->m_StripIDs = {0};
    auto sloped = std::make_unique<ZkCWaterObject>();
    sloped->m_nID = 2;
    sloped->m_bFlat = 0;
    sloped->m_StripIDs = {0, 1};
    info.m_Objects.push_back(std::move(flat));
    info.m_Objects.push_back(std::move(sloped));
    const std::string path = SbFuzz::ScratchFile("seed.wtr");
    {
        ArCArchive out(path.c_str(), ArCArchive::MODE_STORE_FILE, nullptr);
        info.Serialize(out);
        if (!out.Close())
            std::abort();
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ZkCWaterInfo::RegisterClasses();
    if (const char *folder = SbFuzz::SeedFolder())
    {
        const std::string description = Seed();
        // The seed must read whole, so that it reaches the grid.
        ZkCWaterInfo check;
        ArCArchive in;
        in.OpenMemory(description.data(), uint32_t(description.size()), "seed.wtr");
        check.Serialize(in);
        if (!in.IsOK() || check.m_Objects.size() != 2)
            std::abort();
        SbFuzz::WriteSeed(folder, "description", std::string(1, '\0') + description);
        SbFuzz::WriteSeed(folder, "object", std::string(1, '\1') + "\x0C\0\0\0ZkCWaterInfo" + description);
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (PlatformSetDebugSink(&DiscardLog, nullptr), true);
    (void)quiet;
    if (size < 1 || size > 0xFFFFFFFFu)
        return 0;

    RaCTrWater water;
    ZkCWaterInfo &info = water.GetInfo();
    ArCArchive in;
    in.OpenMemory(data + 1, uint32_t(size - 1), "fuzz.wtr");
    if (data[0] & 1)
    {
        std::unique_ptr<ArCObject> object(in.ReadObject(&ZkCWaterInfo::classZkCWaterInfo));
        auto *read = dynamic_cast<ZkCWaterInfo *>(object.get());
        if (!read)
            return 0;
        // The surfaces move over to the water's description, the rest is copied.
        for (int list = 0; list < 2; ++list)
        {
            info.m_Vertices[list] = read->m_Vertices[list];
            info.m_Strips[list] = read->m_Strips[list];
        }
        info.m_Objects = std::move(read->m_Objects);
    }
    else
    {
        info.Serialize(in);
        if (!in.IsOK())
            return 0;
    }
    info.m_nGridWidth = 16;
    info.m_nGridHeight = 12;
    info.m_Heights.assign(16 * 12, -10.0f);
    for (size_t i = 0; i < info.m_Objects.size() && i < 64; ++i)
    {
        water.WriteObjectToGrid(int(i));
        info.m_Objects[i]->m_bFlat = !info.m_Objects[i]->m_bFlat;
        water.WriteObjectToGrid(int(i));
    }
    return 0;
}
