// MMaterialDx: a Direct3D material and a two-sided flag, all zero until set, applied on the device
// of the renderer it is attached to (borrowed, no reference).
#pragma once

#include "MIMaterial.h"

#include "Platform/Direct3D9/D3D9.h"

class MMaterialDx : public MUnknown, public MIMaterial
{
  public:
    MMaterialDx() = default;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    bool Attach(MIUnknown *renderer) override;
    void SetColor(int32_t kind, float r, float g, float b) override;
    void SetPower(float power) override;
    void SetTwoSided(bool twoSided) override;
    void GetColor(int32_t kind, float *rgb) override;
    void GetPower(float *out) override;
    void GetTwoSided(bool *out) override;
    bool Apply() override;

  private:
    D3DCOLORVALUE *Colour(int32_t kind);

    IDirect3DDevice9 *m_pDevice = nullptr;
    D3DMATERIAL9 m_Material = {};
    bool m_bTwoSided = false;
};
