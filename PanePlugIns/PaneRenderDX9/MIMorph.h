// The table of the renderer's morphs (MIID_MORPH), after the three operations every kit interface
// begins with: target positions that vertices are blended toward on the CPU.
#pragma once

#include "MUnknown.h"

inline constexpr MInterfaceID MIID_MORPH = {0x1df95af1, 0x2d840c03};

// A target position of one vertex; records come in ascending vertex order.
struct MMorphTarget
{
    uint32_t vertex;
    float x;
    float y;
    float z;
};
static_assert(sizeof(MMorphTarget) == 16);

class MIMorph : public MIUnknown
{
  public:
    virtual bool SetTargets(const MMorphTarget *targets, int32_t count) = 0;
    virtual bool TryReuse(int32_t count, uint32_t format, void **out) = 0;
    // source and destination: vertex objects (MIVertexBuffer), possibly the same.
    virtual bool Blend(float weight, MIUnknown *source, MIUnknown *destination) = 0;

  protected:
    ~MIMorph() = default;
};
