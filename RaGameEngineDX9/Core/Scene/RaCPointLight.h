// RaCPointLight: a point light of a field, one PointLightData record copied whole from the light
// file (zero until set). The vector GetPosition returns is shared by every point light and
// overwritten by the next call.
#pragma once

#include "RaCLight.h"
#include "RaLightData.h"

#include "VaVector3.h"

class RaCPointLight : public RaCLight
{
  public:
    explicit RaCPointLight(const char *name = nullptr);

    // The current diffuse, specular and ambient, four floats each.
    void FillColorBuffer(float out[12]) override;
    int IsLocal() override;
    LIGHT_TYPE GetType() override;

    void SetData(const PointLightData &data);
    PointLightData &GetData();
    const VaVector3 &GetPosition();
    float *GetCurDiffuse();
    float *GetCurSpecular();
    float *GetCurAmbient();
    float GetCurRange() const;

    static VaVector3 ms_vPosition; // GetPosition's answer

  protected:
    PointLightData m_Data;
};
