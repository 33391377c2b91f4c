// MToonTextureDx: the toon-shading ramp, a 256 by 8 luminance texture (full mip chain) whose
// columns 0 to 191 are 192 and the rest 255, and the light direction it is lit from. Apply sets it
// on a stage with coordinates from camera-space normals, turned so that u = 0.5 - 0.5 (n . d) for
// a normal n in world orientation. A kit object (class id 0x36232C18) with an empty payload.
#pragma once

#include "MITextureDx.h"
#include "MObject.h"
#include "MTextureDx.h"

class MToonTextureDx : public MObject, public MIToonTexture, public MStageTexture
{
  public:
    static MClassRecord s_Class;
    static constexpr int32_t RAMP_WIDTH = 256;
    static constexpr int32_t RAMP_HEIGHT = 8;

    MToonTextureDx();
    ~MToonTextureDx() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    // Stores the vector normalised.
    virtual void SetLightDirection(const D3DXVECTOR3 *direction);
    bool Attach(MIUnknown *services, int32_t flag) override;
    void Detach() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void GetName(MString *out) override;
    void SetName(const char *name) override;
    bool Create(MIUnknown *renderer) override;
    int32_t Apply(int32_t stage) override;

    IDirect3DTexture9 *GetTexture() const
    {
        return m_pTexture;
    }
    const D3DXVECTOR3 &GetLightDirection() const
    {
        return m_vLight;
    }

  private:
    IDirect3DDevice9 *m_pDevice = nullptr; // borrowed from the renderer
    IDirect3DTexture9 *m_pTexture = nullptr;
    D3DXVECTOR3 m_vLight = {0.0f, 0.0f, 0.0f};
};
