/*
 * Tests for the sine and cosine tables, the shared constants, 16-bit and radian angles, and the
 * switch of floating-point precision. Expected angles are worked out in double from index * PI /
 * 32768 and then narrowed, so most comparisons can be exact. The precision tests call the switch
 * and the restore as a pair and check the state around them; the x87 part is built for x86 targets
 * alone.
 */
#include "VaAngle.h"
#include "VaMath.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>

namespace
{
const double PI = 3.141592653589793;
}

TEST(VaTables, EntriesAreDoubleResultsRoundedToFloat)
{
    struct Case
    {
        int index;
        float sine, cosine;
    };
    // Index 32768 is half a turn. Its sine is the float nearest to sin(PI) in double, which is
    // tiny but not 0, so the expected value is computed instead of written as 0.
    const Case cases[] = {
        {0, 0.0f, 1.0f},
        // A quarter turn: the cosine is the float nearest to cos(pi/2), a tiny value, not 0.
        {16384, 1.0f, static_cast<float>(std::cos(PI / 2))},
        {32768, static_cast<float>(std::sin(PI)), -1.0f},
        {49152, -1.0f, static_cast<float>(std::cos(1.5 * PI))},
        {8192, static_cast<float>(std::sin(PI / 4)), static_cast<float>(std::cos(PI / 4))},
        {65535, static_cast<float>(std::sin(65535 * PI / 32768)), static_cast<float>(std::cos(65535 * PI / 32768))},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(c.sine, vaFtSineTbl[c.index]) << c.index;
        EXPECT_EQ(c.cosine, vaFtCosineTbl[c.index]) << c.index;
    }
    // Guards against a table whose near-zero entries were tidied to exactly 0.
    EXPECT_NE(0.0f, vaFtCosineTbl[16384]);
    EXPECT_LT(std::fabs(vaFtCosineTbl[16384]), 1e-7f);
    // Every entry, not just the sampled ones.
    int wrong = 0;
    // Mismatches are counted, so a bad table gives one failure with a total instead of one for
    // every entry.
    for (int i = 0; i < VA_ANGLE_STEPS; ++i)
        if (vaFtSineTbl[i] != static_cast<float>(std::sin(i * PI / 32768)) ||
            vaFtCosineTbl[i] != static_cast<float>(std::cos(i * PI / 32768)))
            ++wrong;
    EXPECT_EQ(0, wrong);
}

TEST(VaTables, AxesAndConstants)
{
    EXPECT_EQ(1.0f, _vaOU.x);
    EXPECT_EQ(0.0f, _vaOU.y + _vaOU.z);
    EXPECT_EQ(1.0f, _vaOV.y);
    EXPECT_EQ(0.0f, _vaOV.x + _vaOV.z);
    EXPECT_EQ(1.0f, _vaON.z);
    EXPECT_EQ(0.0f, _vaON.x + _vaON.y);
    EXPECT_EQ(1.0f, _vafone);
    EXPECT_EQ(2.0f, _vaftwo);
    EXPECT_EQ(10.0f, _vaften);
    EXPECT_EQ(65536.0f, _vafract);
    EXPECT_EQ(0.0f, _vaftempval);
}

TEST(VaAngle, RotateWrapsModuloOneTurn)
{
    struct Case
    {
        uint16_t start, step, expected;
    };
    // 65000 + 1000 = 66000, and 66000 - 65536 = 464; 65535 + 1 wraps to 0.
    const Case cases[] = {{65000, 1000, 464}, {0, 65535, 65535}, {65535, 1, 0}, {100, 200, 300}};
    for (const auto &c : cases)
    {
        VaAngle a;
        a.Set(c.start, c.start, c.start);
        // The zero step for y shows that a wrap in x or z does not carry into it.
        a.Rotate(c.step, 0, c.step);
        EXPECT_EQ(c.expected, a.x);
        EXPECT_EQ(c.start, a.y);
        EXPECT_EQ(c.expected, a.z);
    }
}

TEST(VaAngleRad, FromUnitsIsUnsigned)
{
    VaAngle a;
    // As signed 16-bit values these would be -32768 and -1, giving -PI and a tiny negative angle;
    // the test expects PI and just under 2 PI.
    a.Set(32768, 0, 65535);
    VaAngleRad r;
    r = a;
    EXPECT_FLOAT_EQ(static_cast<float>(PI), r.x);
    EXPECT_EQ(0.0f, r.y);
    EXPECT_EQ(static_cast<float>(65535 * PI / 32768), r.z);
    EXPECT_GT(r.z, 6.28f);
    EXPECT_LT(r.z, static_cast<float>(2 * PI));
}

TEST(VaAngleRad, Arithmetic)
{
    // The default constructor must zero the angles, unlike the vector classes, whose default
    // leaves the components undefined.
    const VaAngleRad zero;
    EXPECT_EQ(0.0f, zero.x);
    EXPECT_EQ(0.0f, zero.y);
    EXPECT_EQ(0.0f, zero.z);

    const VaAngleRad a(1.0f, 2.0f, 3.0f), b(0.5f, 0.25f, 4.0f);
    struct Case
    {
        VaAngleRad got;
        float x, y, z;
    };
    // For x: 1 + 0.5 = 1.5, less 1 is 0.5, times 2 is 1. In the same way y ends at 2.5 and z at
    // 12.
    VaAngleRad compound(a);
    compound += b;
    compound -= 1.0f;
    compound *= 2.0f;
    VaAngleRad rotated(a);
    rotated.Rotate(1.0f, -1.0f, 0.5f);
    // The inputs and results are small multiples of a quarter, which float holds exactly, so
    // equality needs no tolerance.
    const Case cases[] = {
        {a + b, 1.5f, 2.25f, 7.0f},    {a - b, 0.5f, 1.75f, -1.0f},  {a + 1.0f, 2.0f, 3.0f, 4.0f},
        {a - 1.0f, 0.0f, 1.0f, 2.0f},  {a * 2.0f, 2.0f, 4.0f, 6.0f}, {a / 4.0f, 0.25f, 0.5f, 0.75f},
        {compound, 1.0f, 2.5f, 12.0f}, {rotated, 2.0f, 1.0f, 3.5f},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        EXPECT_EQ(cases[i].x, cases[i].got.x) << i;
        EXPECT_EQ(cases[i].y, cases[i].got.y) << i;
        EXPECT_EQ(cases[i].z, cases[i].got.z) << i;
    }
}

TEST(VaPrecision, SwitchAndRestoreLeaveTheFloatingPointStateAlone)
{
    std::fenv_t before;
    ASSERT_EQ(0, std::fegetenv(&before));
    const int rounding = std::fegetround();
    // The second pass checks that the pair still works after an earlier restore.
    for (int pass = 0; pass < 2; ++pass)
    {
        vaSetPrecision24Bit();
        vaRestoreFPUCW();
        EXPECT_EQ(rounding, std::fegetround());
        // Double arithmetic keeps its full width after the pair.
        volatile double third = 1.0 / 3.0;
        // A third has no exact binary form, so its double and float values differ; equality would
        // mean that the double had lost its extra bits.
        EXPECT_NE(static_cast<double>(static_cast<float>(third)), third);
    }
    std::fenv_t after;
    ASSERT_EQ(0, std::fegetenv(&after));
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof(before)));
}

#if defined(__i386__) || defined(__x86_64__)
namespace
{
uint16_t X87ControlWord()
{
    // fnstcw stores the x87 control word in memory without changing it.
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
} // namespace

TEST(VaPrecision, TheX87UnitRunsAtSingleMantissaBetweenThePair)
{
    const uint16_t before = X87ControlWord();
    // Bits 8 and 9 are the precision field, and 0 there means a 24-bit mantissa. Starting from 0
    // the switch would have nothing to change and the test would prove nothing. From 0x037F, for
    // example, the word in between must be 0x007F.
    ASSERT_NE(0, before & 0x0300) << "the test starts from a wider precision";
    for (int pass = 0; pass < 2; ++pass)
    {
        vaSetPrecision24Bit();
        const uint16_t during = X87ControlWord();
        // long double makes the x87 unit do the division, and volatile keeps the compiler from
        // working it out beforehand at full precision.
        volatile long double third = 1.0L;
        third = third / 3.0L;
        const long double rounded = third;
        // Restored before the expectations, so that the test framework runs at the normal
        // precision.
        vaRestoreFPUCW();
        // Only the precision field changes; the quotient is rounded to a float's mantissa.
        EXPECT_EQ(before & ~0x0300, during);
        EXPECT_EQ(static_cast<long double>(static_cast<float>(1.0 / 3.0)), rounded);
        EXPECT_EQ(before, X87ControlWord());
    }
}
#endif
