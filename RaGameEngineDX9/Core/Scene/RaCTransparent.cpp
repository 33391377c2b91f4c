/*
 * Answers type queries with class number 45; its run-time class record names no parent.
 */
#include "RaCTransparent.h"

const KoCRTClass RaCTransparent::rtClass = {"RaCTransparent", 45, static_cast<int32_t>(sizeof(RaCTransparent)),
                                            nullptr};

const KoCRTClass *RaCTransparent::GetRTClass() const
{
    return &rtClass;
}

int RaCTransparent::GetClassType()
{
    return 45;
}
