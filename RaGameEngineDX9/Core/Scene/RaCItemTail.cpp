/*
 * Relays message 147 to the render twin and otherwise relies on RaCObject.
 */
#include "RaCItemTail.h"

#include "VaRenderMessages.h"

const KoCRTClass RaCItemTail::rtClass = {"RaCItemTail", 40, static_cast<int32_t>(sizeof(RaCItemTail)),
                                         &RaCObject::rtClass};

const KoCRTClass *RaCItemTail::GetRTClass() const
{
    return &rtClass;
}

int RaCItemTail::GetClassType()
{
    return 40;
}

int RaCItemTail::Init()
{
    return 1;
}

void RaCItemTail::Finish()
{
}

DWORD_PTR RaCItemTail::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case 147:
        SendMsgToRdr(RDR_ITEM_TAIL, param, value1, value2);
        break;
    default:
        break;
    }
    // Message 147 reaches the base class too, after the twin has been sent its copy, and the
    // caller gets the base class's result.
    return RaCObject::MessageProc(sender, msg, param, value1, value2);
}
