// ZkCWaterObject: one water surface of a field's water description: the strips of the description
// that make it up, its base height, whether it lies flat, its two texture indices and four
// material layers. Trigger actions address it by its id; its level is the offset that height
// animations move and is not stored. Owned by the ZkCWaterInfo that read it.
#pragma once

#include "ArCObject.h"

#include "VaMatrix4.h"
#include "VaVector3.h"

#include <cstdint>
#include <vector>

struct ZkWaterLayer
{
    float fValue;        // the material value (1.0 by default)
    uint8_t abyRest[44]; // the rest of the layer, kept as read
};
static_assert(sizeof(ZkWaterLayer) == 48);

class ZkCWaterObject : public ArCObject
{
  public:
    static const ArCRuntimeClass classZkCWaterObject;
    enum
    {
        SCHEMA = 0x8001,
        LAYERS = 4,
        MATRICES = 4,
    };

    ZkCWaterObject();
    ~ZkCWaterObject() override;

    const ArCRuntimeClass *GetRuntimeClass() const override;
    // Reading frees what it held first, sets the level to 0 and the matrices to identity, and
    // sizes the work arrays; a count the archive cannot hold stops it (the archive not OK).
    void Serialize(ArCArchive &archive) override;
    static ArCObject *CreateObject();

    uint32_t m_dwFlags;
    float m_fValue1;
    float m_fValue2;
    int32_t m_nID;           // the id trigger actions address; -1 for none
    uint8_t m_abyTexture[4]; // the first two: the surface's two texture indices
    float m_fBaseHeight;
    float m_fLevel;                  // not stored
    int32_t m_bFlat;                 // 1: the whole surface at base height + level
    std::vector<int32_t> m_StripIDs; // strips of the description's first strip list
    std::vector<int32_t> m_SecondIDs;
    std::vector<int32_t> m_Work1; // work arrays sized as the two id lists; not stored
    std::vector<int32_t> m_Work2;
    std::vector<VaVector3> m_Vertices[3];
    ZkWaterLayer m_aLayer[LAYERS];
    VaMatrix4 m_aMatrix[MATRICES]; // not stored

  private:
    void Reset();
};
