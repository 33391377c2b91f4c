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

namespace
{
// The control word saved by the last switch; one for the process.
uint16_t s_wSavedFPUCW = 0;
} // namespace

#if defined(__i386__) || defined(__x86_64__)
// The x87 unit: its precision-control field (bits 8 and 9) cleared selects a 24-bit mantissa;
// rounding, exception masks and the other bits stay. On x86-64 this governs the long double
// arithmetic that still runs on the x87 unit; float and double run on SSE at their own width.
void vaSetPrecision24Bit()
{
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    s_wSavedFPUCW = cw;
    cw = static_cast<uint16_t>(cw & ~0x0300u);
    __asm__ volatile("fldcw %0" : : "m"(cw));
}

void vaRestoreFPUCW()
{
    __asm__ volatile("fldcw %0" : : "m"(s_wSavedFPUCW));
}
#else
// Without an x87 unit there is no control word to change: both calls do nothing.
void vaSetPrecision24Bit()
{
    (void)s_wSavedFPUCW;
}

void vaRestoreFPUCW()
{
}
#endif
