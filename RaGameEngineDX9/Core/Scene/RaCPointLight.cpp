/*
 * Holds one light record, hands out its colours, range and position, and answers callers of the
 * base class that it is local and of type LIGHT_POINT.
 */
#include "RaCPointLight.h"

#include <cstring>

VaVector3 RaCPointLight::ms_vPosition(0.0f, 0.0f, 0.0f);

RaCPointLight::RaCPointLight(const char *name) : RaCLight(name), m_Data{}
{
}

void RaCPointLight::FillColorBuffer(float out[12])
{
    // Layout of out: 0 to 3 diffuse, 4 to 7 specular, 8 to 11 ambient.
    std::memcpy(out, m_Data.curDiffuse, sizeof(m_Data.curDiffuse));
    std::memcpy(out + 4, m_Data.curSpecular, sizeof(m_Data.curSpecular));
    std::memcpy(out + 8, m_Data.curAmbient, sizeof(m_Data.curAmbient));
}

int RaCPointLight::IsLocal()
{
    return 1;
}

RaCLight::LIGHT_TYPE RaCPointLight::GetType()
{
    return LIGHT_POINT;
}

void RaCPointLight::SetData(const PointLightData &data)
{
    m_Data = data;
}

// A live reference: changes made through it show at once in the other getters.
PointLightData &RaCPointLight::GetData()
{
    return m_Data;
}

const VaVector3 &RaCPointLight::GetPosition()
{
    ms_vPosition = VaVector3(m_Data.position[0], m_Data.position[1], m_Data.position[2]);
    return ms_vPosition;
}

float *RaCPointLight::GetCurDiffuse()
{
    return m_Data.curDiffuse;
}

float *RaCPointLight::GetCurSpecular()
{
    return m_Data.curSpecular;
}

float *RaCPointLight::GetCurAmbient()
{
    return m_Data.curAmbient;
}

float RaCPointLight::GetCurRange() const
{
    return m_Data.curRange;
}
