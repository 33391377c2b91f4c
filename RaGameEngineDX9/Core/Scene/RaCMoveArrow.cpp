/*
 * Asks the render twin to load during Init and relays message 98 to it.
 */
#include "RaCMoveArrow.h"

#include "VaRenderMessages.h"

const KoCRTClass RaCMoveArrow::rtClass = {"RaCMoveArrow", 37, static_cast<int32_t>(sizeof(RaCMoveArrow)),
                                          &RaCObject::rtClass};

const KoCRTClass *RaCMoveArrow::GetRTClass() const
{
    return &rtClass;
}

int RaCMoveArrow::GetClassType()
{
    return 37;
}

int RaCMoveArrow::Init()
{
    // The load request goes out before the base Init, whose result is returned.
    SendMsgToRdr(RDR_LOAD, 0, 0, 0);
    return RaCObject::Init();
}

DWORD_PTR RaCMoveArrow::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (msg == 98)
        SendMsgToRdr(RDR_MOVE_ARROW, 0, value1, value2);
    // The base class handles message 98 as well, after the twin has been told.
    return RaCObject::MessageProc(sender, msg, param, value1, value2);
}
