/*
 * Starts an effect's description zeroed except for its sizes and gain, and releases the
 * DirectInput effect, if one was attached, when the object is destroyed.
 */
#include "CDIEffect.h"

#include <cstring>

namespace
{
const DWORD DEFAULT_GAIN = 7500;
}

CDIEffect::CDIEffect() : m_pEffect(nullptr), m_bPrepared(0)
{
    std::memset(&m_Effect, 0, sizeof(m_Effect));
    // DirectInput rejects a structure whose dwSize is not set.
    m_Effect.dwSize = sizeof(DIEFFECT);
    m_Effect.dwGain = DEFAULT_GAIN;
    std::memset(&m_Envelope, 0, sizeof(m_Envelope));
    m_Envelope.dwSize = sizeof(DIENVELOPE);
    std::memset(m_dwAxes, 0, sizeof(m_dwAxes));
    std::memset(m_lDirection, 0, sizeof(m_lDirection));
    m_ConstantForce.lMagnitude = 0;
}

CDIEffect::~CDIEffect()
{
    if (m_pEffect)
    {
        m_pEffect->Release();
        m_pEffect = nullptr;
    }
}
