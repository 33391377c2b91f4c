// VaCMaterial: a surface material the 3D library lays over an object's own, as a skill colours a
// character. It holds a Direct3D 9 material; whoever hands one to the library keeps it alive while
// the library may use it.
#pragma once

#include "Platform/Direct3D9/D3D9.h"

class VaCMaterial
{
  public:
    // Opaque white, no specular or emissive light.
    VaCMaterial() : VaCMaterial(D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f})
    {
    }
    // The colour as the diffuse and ambient colour.
    explicit VaCMaterial(const D3DCOLORVALUE &colour) : m_Material{}
    {
        m_Material.Diffuse = colour;
        m_Material.Ambient = colour;
    }

    D3DMATERIAL9 m_Material;
};
