// CDIEffect: one force-feedback effect of the joystick, with the description it is made from.
#pragma once

#include "KoLnkList.h"
#include "Platform/DirectInput/DInput.h"

class CDIEffect : public KoLnkNode<CDIEffect>
{
  public:
    // A zeroed description (gain 7500) and envelope, without an effect.
    CDIEffect();
    // Releases the effect.
    virtual ~CDIEffect();
    CDIEffect(const CDIEffect &) = delete;
    CDIEffect &operator=(const CDIEffect &) = delete;

    LPDIRECTINPUTEFFECT m_pEffect; // owned
    int m_bPrepared;
    DIEFFECT m_Effect;
    DIENVELOPE m_Envelope;
    // What the description points at lives as long as the effect.
    DWORD m_dwAxes[2];
    LONG m_lDirection[2];
    DICONSTANTFORCE m_ConstantForce;
};
