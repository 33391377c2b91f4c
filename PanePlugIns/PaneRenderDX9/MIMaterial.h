// The table of the renderer's materials (MIID_MATERIAL), after the three operations every kit
// interface begins with. Colour kinds: 0 ambient, 1 diffuse, 2 specular; a colour is r, g, b.
#pragma once

#include "MUnknown.h"

inline constexpr MInterfaceID MIID_MATERIAL = {0x67880eed, 0x33f3146d};

class MIMaterial : public MIUnknown
{
  public:
    // renderer: an object answering MIID_RENDERER.
    virtual bool Attach(MIUnknown *renderer) = 0;
    virtual void SetColor(int32_t kind, float r, float g, float b) = 0;
    virtual void SetPower(float power) = 0;
    virtual void SetTwoSided(bool twoSided) = 0;
    virtual void GetColor(int32_t kind, float *rgb) = 0;
    virtual void GetPower(float *out) = 0;
    virtual void GetTwoSided(bool *out) = 0;
    // Sets the material and the cull mode on the device.
    virtual bool Apply() = 0;

  protected:
    ~MIMaterial() = default;
};
