// MVertexFormat: the kit vertex format's layout: the stride, the Direct3D vertex format and where
// each component lies. Bits other than the five components are ignored.
#pragma once

#include <cstdint>

class MVertexFormat
{
  public:
    static int32_t Stride(uint32_t format);
    static uint32_t D3DFormat(uint32_t format);
    // The byte offset of a component in a vertex of the format; -1 for anything but one of the
    // five component bits.
    static int32_t Offset(uint32_t format, uint32_t component);
};
