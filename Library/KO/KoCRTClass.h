// KoCRTClass: the run-time record of a class. Each class derived from KoCBase has one as its
// static constant rtClass; the class type id is the number under which the object factory makes
// objects of the class.
#pragma once

#include <cstdint>

struct KoCRTClass
{
    const char *m_lpszClassName;
    int32_t m_nClassType;
    int32_t m_nObjectSize;
    const KoCRTClass *m_pBaseClass; // null for the root

    // Walk this record and its bases; a record counts as derived from itself.
    int IsDerivedFrom(const KoCRTClass *rtClass) const;
    int IsDerivedFrom(int32_t classType) const;
};
