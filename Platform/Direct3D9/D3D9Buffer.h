// The layer's vertex and index buffers, below the device's CreateVertexBuffer and
// CreateIndexBuffer. Both keep their bytes in memory (the managed pool's copy is all there is)
// and the device draws from those bytes; a buffer holds no reference to its device.
#pragma once

#include "Platform/Direct3D9/D3D9.h"

#include <cstdint>

HRESULT D3D9CreateVertexBuffer(UINT length, IDirect3DVertexBuffer9 **buffer);
// format: D3DFMT_INDEX16 or D3DFMT_INDEX32.
HRESULT D3D9CreateIndexBuffer(UINT length, D3DFORMAT format, IDirect3DIndexBuffer9 **buffer);

// The bytes of a buffer this layer made (and for an index buffer its index size); false for any other.
bool D3D9GetBufferBytes(IDirect3DResource9 *buffer, const uint8_t *&data, UINT &length, UINT &indexSize);
