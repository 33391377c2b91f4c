/*
 * Gives the interface its runtime class record and class type 2.
 */
#include "QxIObject.h"

const KoCRTClass QxIObject::rtClass = {"QxIObject", 2, static_cast<int32_t>(sizeof(QxIObject)), nullptr};

const KoCRTClass *QxIObject::GetRTClass() const
{
    return &rtClass;
}

int QxIObject::GetClassType()
{
    return 2;
}
