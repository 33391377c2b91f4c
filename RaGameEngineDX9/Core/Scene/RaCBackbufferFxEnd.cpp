/*
 * Gives this scene object its class record and class number 59; all its other behaviour comes from
 * RaCObject.
 */
#include "RaCBackbufferFxEnd.h"

const KoCRTClass RaCBackbufferFxEnd::rtClass = {"RaCBackbufferFxEnd", 59,
                                                static_cast<int32_t>(sizeof(RaCBackbufferFxEnd)), &RaCObject::rtClass};

const KoCRTClass *RaCBackbufferFxEnd::GetRTClass() const
{
    return &rtClass;
}

int RaCBackbufferFxEnd::GetClassType()
{
    return 59;
}
