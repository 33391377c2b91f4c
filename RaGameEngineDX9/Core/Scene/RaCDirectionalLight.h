// RaCDirectionalLight: the sun of a field, one DirectionLight record (zero until set). The vector
// and colour buffer that GetDirection and GetColorBuffer return are shared by every sun and
// overwritten by the next call, as the 3D library expects of them.
#pragma once

#include "RaCLight.h"
#include "RaLightData.h"

#include "VaVector3.h"

class RaCDirectionalLight : public RaCLight
{
  public:
    explicit RaCDirectionalLight(const char *name = nullptr);

    void FillColorBuffer(float out[12]) override;
    int IsLocal() override;
    LIGHT_TYPE GetType() override;

    void SetData(const DirectionLight &data);
    DirectionLight &GetData();
    // Stored normalised; a zero vector stays zero.
    void SetDirection(const VaVector3 &direction);
    const VaVector3 &GetDirection();
    // Diffuse, specular and ambient, four floats each.
    void SetColor(const float color[12]);
    float *GetDiffuse();
    float *GetSpecular();
    float *GetAmbient();
    const float *GetColorBuffer();

    static VaVector3 ms_vDirection;  // GetDirection's answer
    static float ms_ColorBuffer[12]; // GetColorBuffer's answer

  protected:
    DirectionLight m_Data;
};
