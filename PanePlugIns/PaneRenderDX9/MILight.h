// The table of the renderer's lights (MIID_LIGHT), after the three operations every kit interface
// begins with. A light takes a free index of the renderer's light table when enabled.
#pragma once

#include "MUnknown.h"

#include "Platform/Direct3D9/D3DX9.h"

inline constexpr MInterfaceID MIID_LIGHT = {0x25197f9b, 0x29c50f60};

class MILight : public MIUnknown
{
  public:
    // renderer: an object answering MIID_RENDERER.
    virtual bool Attach(MIUnknown *renderer) = 0;
    virtual bool Enable(bool on) = 0;
    // 0 point, 1 spot, 2 directional; false for any other.
    virtual bool SetType(int32_t type) = 0;
    // Colour kinds: 0 ambient, 1 diffuse, 2 specular.
    virtual bool SetColor(int32_t kind, float r, float g, float b) = 0;
    // Placed by the matrix (translation row, third row as the axis) and set on the device.
    virtual bool Apply(const D3DXMATRIX *placement) = 0;

  protected:
    ~MILight() = default;
};
