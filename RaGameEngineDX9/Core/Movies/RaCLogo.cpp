/*
 * Keeps two adjustable values and an active flag that starts cleared. Message 315 changes one
 * value at a time, chosen by its parameter, and the getters hand them out.
 */
#include "RaCLogo.h"
#include "RaPropertyValues.h"
#include "VaRenderMessages.h"

const KoCRTClass RaCLogo::rtClass = {"RaCLogo", 63, static_cast<int32_t>(sizeof(RaCLogo)), &RaCObject::rtClass};

RaCLogo::RaCLogo() : m_fLogoValueA(7.0f), m_fLogoValueB(2.5f)
{
}

const KoCRTClass *RaCLogo::GetRTClass() const
{
    return &rtClass;
}

int RaCLogo::GetClassType()
{
    return 63;
}

void RaCLogo::Clear()
{
    // The two values survive, so settings made earlier are not lost.
    m_bActive = 0;
}

int RaCLogo::Init()
{
    const int result = RaCObject::Init();
    Clear();
    SendMsgToRdr(RDR_PARAMETERS, 0, 0, 0);
    return result;
}

DWORD_PTR RaCLogo::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (msg != 315)
        return RaCObject::MessageProc(sender, msg, param, value1, value2);
    const RaPROPERTYVALUES values = RaReadPropertyValues(value1);
    // A message without a first value changes nothing. Parameters other than 0 and 1 are ignored
    // as well, yet still answered with 0.
    if (!values.bHas1)
        return 0;
    if (param == 0)
        m_fLogoValueA = values.fValue1;
    else if (param == 1)
        m_fLogoValueB = values.fValue1;
    return 0;
}

float RaCLogo::GetValueA() const
{
    return m_fLogoValueA;
}

float RaCLogo::GetValueB() const
{
    return m_fLogoValueB;
}
