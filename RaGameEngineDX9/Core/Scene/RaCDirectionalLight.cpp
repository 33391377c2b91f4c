/*
 * Holds one light's direction and colours in m_Data and converts the colours to and from a flat
 * array of 12 floats. FillColorBuffer and SetColor use the same layout, diffuse at 0, specular at
 * 4 and ambient at 8, so the two have to change together.
 */
#include "RaCDirectionalLight.h"

#include <cstring>

VaVector3 RaCDirectionalLight::ms_vDirection(0.0f, 0.0f, 0.0f);
float RaCDirectionalLight::ms_ColorBuffer[12] = {};

RaCDirectionalLight::RaCDirectionalLight(const char *name) : RaCLight(name), m_Data{}
{
}

void RaCDirectionalLight::FillColorBuffer(float out[12])
{
    std::memcpy(out, m_Data.diffuse, sizeof(m_Data.diffuse));
    std::memcpy(out + 4, m_Data.specular, sizeof(m_Data.specular));
    std::memcpy(out + 8, m_Data.ambient, sizeof(m_Data.ambient));
}

int RaCDirectionalLight::IsLocal()
{
    return 0;
}

RaCLight::LIGHT_TYPE RaCDirectionalLight::GetType()
{
    return LIGHT_DIRECTIONAL;
}

// Copies the record as given; unlike SetDirection, it does not normalise the direction.
void RaCDirectionalLight::SetData(const DirectionLight &data)
{
    m_Data = data;
}

DirectionLight &RaCDirectionalLight::GetData()
{
    return m_Data;
}

void RaCDirectionalLight::SetDirection(const VaVector3 &direction)
{
    // Normalises a copy, leaving the caller's vector alone: (0, 3, 4) is stored as (0, 0.6, 0.8).
    VaVector3 normal = direction;
    normal.Normalize();
    m_Data.direction[0] = normal.x;
    m_Data.direction[1] = normal.y;
    m_Data.direction[2] = normal.z;
}

const VaVector3 &RaCDirectionalLight::GetDirection()
{
    ms_vDirection = VaVector3(m_Data.direction[0], m_Data.direction[1], m_Data.direction[2]);
    return ms_vDirection;
}

void RaCDirectionalLight::SetColor(const float color[12])
{
    std::memcpy(m_Data.diffuse, color, sizeof(m_Data.diffuse));
    std::memcpy(m_Data.specular, color + 4, sizeof(m_Data.specular));
    std::memcpy(m_Data.ambient, color + 8, sizeof(m_Data.ambient));
}

// Points into m_Data, so writing through it changes the light.
float *RaCDirectionalLight::GetDiffuse()
{
    return m_Data.diffuse;
}

float *RaCDirectionalLight::GetSpecular()
{
    return m_Data.specular;
}

float *RaCDirectionalLight::GetAmbient()
{
    return m_Data.ambient;
}

const float *RaCDirectionalLight::GetColorBuffer()
{
    FillColorBuffer(ms_ColorBuffer);
    return ms_ColorBuffer;
}
