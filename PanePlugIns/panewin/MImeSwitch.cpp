/*
 * Reference counting and interface lookup come from MUnknown, to which the object adds its own id
 * and two switches that each touch one bit and may be repeated.
 */
#include "MImeSwitch.h"

MImeSwitch::MImeSwitch() : m_dwFlags(0), m_dwReserved(0)
{
}

int32_t MImeSwitch::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MImeSwitch::Release()
{
    return MUnknown::Release();
}

bool MImeSwitch::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_IME_SWITCH)
        return Answer(static_cast<MIImeSwitch *>(this), out);
    return false;
}

void MImeSwitch::SwitchOn()
{
    m_dwFlags |= 1;
}

void MImeSwitch::SwitchOff()
{
    m_dwFlags &= ~1u;
}
