// ZkCWaterInfo: the water description of a field, read from its ".wtr" file through the object
// archive library: two vertex arrays and two lists of triangle strips (the first list's indices
// point into the first vertex array), a few names and values, and the surfaces. Beside it, not
// stored, the grid of water heights per map cell that the loader fills from the ".hwt" picture.
// Everything is owned here; Free gives it all back.
#pragma once

#include "ArCObject.h"
#include "ZkCWaterObject.h"

#include "VaVector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ZkWaterVertex
{
    VaVector3 vPosition;
    VaVector3 vNormal;
    uint8_t abyRest[20]; // kept as read
};
static_assert(sizeof(VaVector3) == 12);
static_assert(sizeof(ZkWaterVertex) == 44);

struct ZkWaterStrip
{
    int32_t nTriangles; // n; the strip holds n + 2 indices, triangle j using j, j + 1 and j + 2
    std::vector<uint16_t> indices;
};

class ZkCWaterInfo : public ArCObject
{
  public:
    static const ArCRuntimeClass classZkCWaterInfo;
    enum
    {
        SCHEMA = 0x8001,
        NAME_SIZE = 260, // the name buffer: longer names are cut to 259 bytes
        NO_WATER = -10,  // the height of a cell without water
    };

    ZkCWaterInfo();
    ~ZkCWaterInfo() override;

    const ArCRuntimeClass *GetRuntimeClass() const override;
    // Reading frees the previous contents first; a count or length the archive cannot hold stops
    // it with the archive not OK, and what was read so far stays until the caller frees it.
    void Serialize(ArCArchive &archive) override;
    static ArCObject *CreateObject();
    // Registers both water classes with the archive library (once per process is enough).
    static void RegisterClasses();

    // Everything freed: counts 0, the values of the description back to their defaults, no grid.
    void Free();
    // The surface with the id; null when none has it.
    ZkCWaterObject *FindObject(int id);
    float *CellAt(int column, int row); // null outside the grid

    std::vector<ZkWaterVertex> m_Vertices[2];
    std::vector<ZkWaterStrip> m_Strips[2];
    std::vector<VaVector3> m_StripVectors[2]; // per strip of each list
    std::vector<uint32_t> m_StripValues[2];
    std::vector<std::string> m_Names;
    int32_t m_nValue1;
    int32_t m_nValue2;
    float m_afValue[4];
    int32_t m_nValue3;            // -1 by default
    int32_t m_nValue4;            // -1 by default
    std::vector<float> m_Heights; // width x height cells, row-major; not stored
    int32_t m_nGridWidth;
    int32_t m_nGridHeight;
    std::vector<std::unique_ptr<ZkCWaterObject>> m_Objects;
};
