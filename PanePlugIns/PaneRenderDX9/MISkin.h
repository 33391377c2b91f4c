// The table of the renderer's skins (MIID_SKIN), after the three operations every kit interface
// begins with: vertices deformed on the CPU by bone matrices and per-vertex weight records.
#pragma once

#include "MUnknown.h"

#include "Platform/Direct3D9/D3DX9.h"

inline constexpr MInterfaceID MIID_SKIN = {0x27601b36, 0x63e65d6e};

// One weight of a vertex; a vertex's records follow one another, the same number for each.
struct MSkinWeight
{
    float weight;
    uint32_t bone;
};
static_assert(sizeof(MSkinWeight) == 8);

class MISkin : public MIUnknown
{
  public:
    virtual bool SetBones(const MSkinWeight *weights, int32_t count, const D3DXMATRIX *bind) = 0;
    virtual bool TryReuse(int32_t count, uint32_t format, void **out) = 0;
    // bones: an MIBoneSource; source and destination: vertex objects (MIVertexBuffer).
    virtual bool Deform(MIUnknown *bones, MIUnknown *source, MIUnknown *destination) = 0;

  protected:
    ~MISkin() = default;
};
