// The light records as a field's light file ".plt" stores them and as the 3D library's twin of the
// light manager reads them through the lights' accessors: little-endian, read in place.
#pragma once

#include <cstddef>
#include <cstdint>

// The sun: a direction and its three colours (r, g, b, a from 0.0 to 1.0).
struct DirectionLight
{
    float direction[3];
    float diffuse[4];
    float specular[4];
    float ambient[4];
};
static_assert(sizeof(DirectionLight) == 60, "DirectionLight is 60 bytes in the light file");
static_assert(offsetof(DirectionLight, diffuse) == 12 && offsetof(DirectionLight, specular) == 28 &&
                  offsetof(DirectionLight, ambient) == 44,
              "DirectionLight field offsets");

// A point light. The game reads the fields named here; the other bytes belong to the 3D library,
// which gets the whole record through RaCPointLight::GetData.
struct PointLightData
{
    uint8_t abHead[80];
    float position[3];
    uint8_t abAfterPosition[12];
    float curDiffuse[4];
    uint8_t abAfterDiffuse[48];
    float curSpecular[4];
    uint8_t abAfterSpecular[48];
    float curAmbient[4];
    uint8_t abAfterAmbient[52];
    float curRange;
    uint8_t abTail[20];
};
static_assert(sizeof(PointLightData) == 324, "PointLightData is 324 bytes in the light file");
static_assert(offsetof(PointLightData, position) == 80 && offsetof(PointLightData, curDiffuse) == 104 &&
                  offsetof(PointLightData, curSpecular) == 168 && offsetof(PointLightData, curAmbient) == 232 &&
                  offsetof(PointLightData, curRange) == 300,
              "PointLightData field offsets");
