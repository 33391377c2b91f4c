// Library-wide data of Vane3DMath: the sine and cosine tables for 16-bit angles (65,536 units a
// turn), the world axes, the exported scalar constants and the x87 precision switch.
#pragma once

#include "VaVector3.h"

#include <cstdint>

constexpr int VA_ANGLE_STEPS = 65536;

// Entry i is sin / cos of i * pi / 32768, filled once while the library loads.
extern float vaFtSineTbl[VA_ANGLE_STEPS];
extern float vaFtCosineTbl[VA_ANGLE_STEPS];

// World axes X, Y and Z; _vaOV is the up vector of the frame rebuilding.
extern VaVector3 _vaOU;
extern VaVector3 _vaOV;
extern VaVector3 _vaON;

extern const float _vafone;
extern const float _vaftwo;
extern const float _vaften;
extern const float _vafract; // angle units per turn
extern float _vaftempval;    // exported scratch value, unused by the library

// Switch the FPU to a 24-bit mantissa and back. The pair must not nest or interleave between
// threads: the saved state is one for the process.
void vaSetPrecision24Bit();
void vaRestoreFPUCW();

inline float vaSin(uint16_t angle)
{
    return vaFtSineTbl[angle];
}
inline float vaCos(uint16_t angle)
{
    return vaFtCosineTbl[angle];
}
