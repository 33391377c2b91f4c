/*
 * Tells whether one class record descends from another by following base pointers upwards,
 * comparing record addresses or type numbers.
 */
#include "KoCRTClass.h"

int KoCRTClass::IsDerivedFrom(const KoCRTClass *rtClass) const
{
    for (const KoCRTClass *c = this; c; c = c->m_pBaseClass)
    {
        if (c == rtClass)
            return 1;
    }
    return 0;
}

int KoCRTClass::IsDerivedFrom(int32_t classType) const
{
    for (const KoCRTClass *c = this; c; c = c->m_pBaseClass)
    {
        if (c->m_nClassType == classType)
            return 1;
    }
    return 0;
}
