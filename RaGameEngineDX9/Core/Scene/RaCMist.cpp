/*
 * Keeps a set of randomly drawn particles and the settings they are drawn from. Init fills the
 * set, and message 314 later changes one setting at a time, with param choosing which. Changing a
 * range redraws the matching value in the existing particles, while changing the count rebuilds
 * the set from the current ranges.
 */
#include "RaCMist.h"
#include "RaPropertyValues.h"

#include "KoLogger3.h"

#include "Platform/Base/CrtRandom.h"
#include "VaRenderMessages.h"

#include <ctime>

const KoCRTClass RaCMist::rtClass = {"RaCMist", 62, static_cast<int32_t>(sizeof(RaCMist)), &RaCObject::rtClass};

RaCMist::RaCMist()
    : m_nMistValue(360), m_fMistSizeA(390.0f),
      m_fMistSizeB(30.0f), m_RangeA{12.0f, 18.0f}, m_RangeB{9, 18}, m_RangeC{-15.0f, 15.0f}, m_RangeD{1.0f, 3.0f},
      m_nMistFlag(1)
{
    CrtSrand(static_cast<unsigned int>(std::time(nullptr)));
}

const KoCRTClass *RaCMist::GetRTClass() const
{
    return &rtClass;
}

int RaCMist::GetClassType()
{
    return 62;
}

void RaCMist::Clear()
{
    m_bActive = 0;
}

int RaCMist::Init()
{
    const int result = RaCObject::Init();
    // Clearing after the base Init leaves the mist inactive whatever that call did to the flag.
    Clear();
    // A repeated Init returns to ten particles even if the console had set another count, but
    // ranges changed meanwhile stay in force.
    Generate(INIT_PARTICLES);
    SendMsgToRdr(RDR_PARAMETERS, 0, 0, 0);
    return result;
}

void RaCMist::Generate(int count)
{
    // A refused count leaves the present particles untouched.
    if (count < 0 || count > MAX_PARTICLES)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCMist::Generate: %d particles refused (0 to %d)\n", count, static_cast<int>(MAX_PARTICLES));
        return;
    }
    // An equal count keeps the same particles and draws no new random values.
    if (m_Particles.size() == static_cast<size_t>(count))
        return;
    m_Particles.clear();
    m_Particles.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        RaMISTPARTICLE particle;
        particle.fParticleA = RaRandomFloat(m_RangeA[0], m_RangeA[1]);
        particle.nParticleB = RaRandomInt(m_RangeB[0], m_RangeB[1]);
        particle.fParticleC = RaRandomFloat(m_RangeC[0], m_RangeC[1]);
        particle.fParticleD = RaRandomFloat(m_RangeD[0], m_RangeD[1]);
        m_Particles.push_back(particle);
    }
}

DWORD_PTR RaCMist::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (msg != 314)
        return RaCObject::MessageProc(sender, msg, param, value1, value2);
    // A message without a first number changes nothing and still returns 0.
    const RaPROPERTYVALUES values = RaReadPropertyValues(value1);
    if (!values.bHas1)
        return 0;
    // The ranges take two numbers.
    if (param >= 4 && param <= 7 && !values.bHas2)
        return 0;
    switch (param)
    {
    case 0:
        m_nMistValue = RaTruncate(values.fValue1);
        // Only this setting is announced with a render message; the other cases just store their
        // values.
        SendMsgToRdr(RDR_PARAMETERS, 0, 0, 0);
        break;
    case 1:
        m_fMistSizeA = values.fValue1;
        break;
    case 2:
        m_fMistSizeB = values.fValue1;
        break;
    case 3:
        Generate(RaTruncate(values.fValue1));
        break;
    case 4:
        m_RangeA[0] = values.fValue1;
        m_RangeA[1] = values.fValue2;
        // Each range case redraws its own value alone, so the particles keep their other three
        // values and their number.
        for (RaMISTPARTICLE &particle : m_Particles)
            particle.fParticleA = RaRandomFloat(m_RangeA[0], m_RangeA[1]);
        break;
    case 5:
        // This range is held in integers, so both limits are converted before the draw.
        m_RangeB[0] = RaTruncate(values.fValue1);
        m_RangeB[1] = RaTruncate(values.fValue2);
        for (RaMISTPARTICLE &particle : m_Particles)
            particle.nParticleB = RaRandomInt(m_RangeB[0], m_RangeB[1]);
        break;
    case 6:
        m_RangeC[0] = values.fValue1;
        m_RangeC[1] = values.fValue2;
        for (RaMISTPARTICLE &particle : m_Particles)
            particle.fParticleC = RaRandomFloat(m_RangeC[0], m_RangeC[1]);
        break;
    case 7:
        m_RangeD[0] = values.fValue1;
        m_RangeD[1] = values.fValue2;
        for (RaMISTPARTICLE &particle : m_Particles)
            particle.fParticleD = RaRandomFloat(m_RangeD[0], m_RangeD[1]);
        break;
    case 8:
        m_nMistFlag = RaTruncate(values.fValue1);
        break;
    default:
        break;
    }
    return 0;
}

const std::vector<RaMISTPARTICLE> &RaCMist::GetParticles() const
{
    return m_Particles;
}

int RaCMist::GetMistValue() const
{
    return m_nMistValue;
}

float RaCMist::GetSizeA() const
{
    return m_fMistSizeA;
}

float RaCMist::GetSizeB() const
{
    return m_fMistSizeB;
}

int RaCMist::GetMistFlag() const
{
    return m_nMistFlag;
}
