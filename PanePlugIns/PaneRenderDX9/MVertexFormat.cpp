/*
 * Derives the stride, the Direct3D format and the offsets from one table, which all three
 * functions walk in the same order, so a changed row changes every answer together.
 */
#include "MVertexFormat.h"

#include "MIVertexBuffer.h"

#include "Platform/Direct3D9/D3D9.h"

namespace
{
struct Component
{
    uint32_t bit;
    int32_t bytes;
    uint32_t fvf;
};
// The rows stand in the order Direct3D expects in memory. Position, normal, diffuse and texture
// coordinates make 12 + 12 + 4 + 8 = 36 bytes, with diffuse at 24.
const Component COMPONENTS[] = {{MVERTEX_POSITION, 12, D3DFVF_XYZ},
                                {MVERTEX_NORMAL, 12, D3DFVF_NORMAL},
                                {MVERTEX_PSIZE, 4, D3DFVF_PSIZE},
                                {MVERTEX_DIFFUSE, 4, D3DFVF_DIFFUSE},
                                {MVERTEX_TEX, 8, D3DFVF_TEX1}};
} // namespace

int32_t MVertexFormat::Stride(uint32_t format)
{
    int32_t stride = 0;
    for (const Component &c : COMPONENTS)
        if (format & c.bit)
            stride += c.bytes;
    return stride;
}

uint32_t MVertexFormat::D3DFormat(uint32_t format)
{
    uint32_t fvf = 0;
    for (const Component &c : COMPONENTS)
        if (format & c.bit)
            fvf |= c.fvf;
    return fvf;
}

int32_t MVertexFormat::Offset(uint32_t format, uint32_t component)
{
    int32_t offset = 0;
    for (const Component &c : COMPONENTS)
    {
        if (component == c.bit)
            return offset;
        if (format & c.bit)
            offset += c.bytes;
    }
    return -1;
}
