// RaCMist: the mist of the opening screens - particles drawn at random within four ranges, and
// values its twin reads in place, set by the console's mistproperty (message 314). Idle until
// message 91 switches it on. The scene object of factory kind 62; the engine owns it, it owns its
// particles.
#pragma once

#include "RaCObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One particle as the twin reads it.
struct RaMISTPARTICLE
{
    float fParticleA;
    int32_t nParticleB;
    float fParticleC;
    float fParticleD;
};
static_assert(sizeof(RaMISTPARTICLE) == 16, "RaMISTPARTICLE is four 32-bit values");
static_assert(offsetof(RaMISTPARTICLE, nParticleB) == 4 && offsetof(RaMISTPARTICLE, fParticleC) == 8 &&
                  offsetof(RaMISTPARTICLE, fParticleD) == 12,
              "RaMISTPARTICLE field offsets");

class RaCMist : public RaCObject
{
  public:
    static const KoCRTClass rtClass;
    enum
    {
        INIT_PARTICLES = 10,
        // More would only exhaust memory; a larger count from the console is refused.
        MAX_PARTICLES = 100000
    };

    // Seeds the process-wide random generator with the time.
    RaCMist();

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Inactive after Init, with ten particles; the twin is told (86).
    int Init() override;
    // 314 sets a value and is not passed on; other messages go to the scene object's handling.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // Only the active flag.
    void Clear() override;

    // New particles unless there are that many already.
    void Generate(int count);
    const std::vector<RaMISTPARTICLE> &GetParticles() const;
    int GetMistValue() const;
    float GetSizeA() const;
    float GetSizeB() const;
    int GetMistFlag() const;

  protected:
    std::vector<RaMISTPARTICLE> m_Particles;
    int32_t m_nMistValue;
    float m_fMistSizeA;
    float m_fMistSizeB;
    float m_RangeA[2];
    int32_t m_RangeB[2];
    float m_RangeC[2];
    float m_RangeD[2];
    int32_t m_nMistFlag;
};
