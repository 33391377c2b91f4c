// MLightDx: a Direct3D light of the renderer it is attached to (one reference). Enabled, it holds
// one index of the renderer's light table, the first free one the device accepts; a light that got
// none cannot be applied.
#pragma once

#include "MILight.h"

#include "Platform/Direct3D9/D3D9.h"

class MRendererD3D;

class MLightDx : public MUnknown, public MILight
{
  public:
    MLightDx() = default;
    ~MLightDx() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    bool Attach(MIUnknown *renderer) override;
    bool Enable(bool on) override;
    bool SetType(int32_t type) override;
    bool SetColor(int32_t kind, float r, float g, float b) override;
    bool Apply(const D3DXMATRIX *placement) override;

  private:
    IDirect3DDevice9 *Device();

    MRendererD3D *m_pRenderer = nullptr;
    int32_t m_nIndex = -1; // none
    D3DLIGHT9 m_Light = {};
};
