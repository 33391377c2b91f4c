// The table of the renderer's index buffers (MIID_INDEX_BUFFER): 32-bit indices on the device
// with a copy in memory that the caller fills and Update sends, after the three operations every
// kit interface begins with.
#pragma once

#include "MUnknown.h"

inline constexpr MInterfaceID MIID_INDEX_BUFFER = {0x2b793e1f, 0x094e6f89};
inline constexpr MInterfaceID MIID_INDEX_BUFFER_2 = {0x11ce53d7, 0x312573ae};

class MIIndexBuffer : public MIUnknown
{
  public:
    // The object given to Create (borrowed).
    virtual MIUnknown *GetSource() = 0;
    virtual bool Draw(int32_t unused1, int32_t unused2) = 0;
    virtual bool Reserved5() = 0;
    virtual bool Reserved6() = 0;
    virtual bool Reserved7() = 0;
    // renderer: an object answering MIID_RENDERER; kind 5 a triangle fan, any other a list.
    virtual bool Create(MIUnknown *renderer, int32_t indices, MIUnknown *source, int32_t kind) = 0;
    virtual int32_t GetIndexSize() = 0;
    virtual bool GetIndices(uint32_t **out) = 0;
    virtual bool Update() = 0;

  protected:
    ~MIIndexBuffer() = default;
};
