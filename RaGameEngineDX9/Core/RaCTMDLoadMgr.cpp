/*
 * Supplies the class's runtime record and its factory number, 22, and nothing more.
 */
#include "RaCTMDLoadMgr.h"

const KoCRTClass RaCTMDLoadMgr::rtClass = {"RaCTMDLoadMgr", 22, static_cast<int32_t>(sizeof(RaCTMDLoadMgr)), nullptr};

const KoCRTClass *RaCTMDLoadMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCTMDLoadMgr::GetClassType()
{
    return 22;
}
