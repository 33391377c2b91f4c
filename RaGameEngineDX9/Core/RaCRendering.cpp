/*
 * Supplies the class's runtime record and its factory number, 44, nothing more.
 */
#include "RaCRendering.h"

const KoCRTClass RaCRendering::rtClass = {"RaCRendering", 44, static_cast<int32_t>(sizeof(RaCRendering)), nullptr};

const KoCRTClass *RaCRendering::GetRTClass() const
{
    return &rtClass;
}

int RaCRendering::GetClassType()
{
    return 44;
}
