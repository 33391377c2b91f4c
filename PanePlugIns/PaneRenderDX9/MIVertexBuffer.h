// The table of the renderer's vertex objects (MIID_VERTEX_BUFFER), vertices in memory or on the
// device, after the three operations every kit interface begins with. Their format is the kit
// vertex format: a set of the components below, laid out in this order.
#pragma once

#include "MUnknown.h"

inline constexpr MInterfaceID MIID_VERTEX_BUFFER = {0x09a20bb0, 0x5726564c};

// Kit vertex components: bit, and its bytes.
inline constexpr uint32_t MVERTEX_POSITION = 0x01; // 3 floats
inline constexpr uint32_t MVERTEX_NORMAL = 0x02;   // 3 floats
inline constexpr uint32_t MVERTEX_PSIZE = 0x04;    // 1 float
inline constexpr uint32_t MVERTEX_DIFFUSE = 0x08;  // D3DCOLOR
inline constexpr uint32_t MVERTEX_TEX = 0x10;      // 2 floats

class MIVertexBuffer : public MIUnknown
{
  public:
    virtual uint32_t GetFormat() = 0;
    virtual int32_t GetCount() = 0;
    // That component of vertex 0 and the stride between vertices; false for a component the
    // format does not place or when nothing can be locked.
    virtual bool Lock(uint32_t component, int32_t *stride, void **data) = 0;
    virtual void Unlock(int32_t unused) = 0;
    // Device vertices: the vertex format and stream 0 set on the device. Memory: false.
    virtual bool Apply() = 0;

  protected:
    ~MIVertexBuffer() = default;
};
