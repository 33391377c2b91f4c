#include "VaMath.h"

#include <cmath>

float vaFtSineTbl[VA_ANGLE_STEPS];
float vaFtCosineTbl[VA_ANGLE_STEPS];

VaVector3 _vaOU(1.0f, 0.0f, 0.0f);
VaVector3 _vaOV(0.0f, 1.0f, 0.0f);
VaVector3 _vaON(0.0f, 0.0f, 1.0f);

const float _vafone = 1.0f;
const float _vaftwo = 2.0f;
const float _vaften = 10.0f;
const float _vafract = 65536.0f;
float _vaftempval = 0.0f;

namespace
{
// Fills the tables while the library loads, before any client can call in.
struct VaTableInit
{
    VaTableInit()
    {
        _vaOU.Set(1.0f, 0.0f, 0.0f);
        _vaOV.Set(0.0f, 1.0f, 0.0f);
        _vaON.Set(0.0f, 0.0f, 1.0f);
        const double pi = 3.141592653589793;
        for (int i = 0; i < VA_ANGLE_STEPS; ++i)
        {
            const double a = i * pi / 32768.0;
            vaFtSineTbl[i] = static_cast<float>(std::sin(a));
            vaFtCosineTbl[i] = static_cast<float>(std::cos(a));
        }
    }
};
const VaTableInit s_TableInit;
} // namespace

// The precision switch only means something on the x87 unit of 32-bit builds; on x86-64 float
// arithmetic runs on SSE at its own width already, so both calls are harmless no-ops and the
// restore trivially undoes the switch.
void vaSetPrecision24Bit()
{
}

void vaRestoreFPUCW()
{
}
