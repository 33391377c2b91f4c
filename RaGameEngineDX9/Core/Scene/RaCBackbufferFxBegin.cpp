/*
 * Gives this scene object its class record and class number 58; other behaviour comes from
 * RaCObject.
 */
#include "RaCBackbufferFxBegin.h"

const KoCRTClass RaCBackbufferFxBegin::rtClass = {
    "RaCBackbufferFxBegin", 58, static_cast<int32_t>(sizeof(RaCBackbufferFxBegin)), &RaCObject::rtClass};

const KoCRTClass *RaCBackbufferFxBegin::GetRTClass() const
{
    return &rtClass;
}

int RaCBackbufferFxBegin::GetClassType()
{
    return 58;
}
