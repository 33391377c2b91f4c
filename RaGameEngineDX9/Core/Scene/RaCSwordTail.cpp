/*
 * Hands messages 260 to 264 to the render side as RDR_SWORD_TAIL_1 to RDR_SWORD_TAIL_5 in that
 * order, so 262 becomes RDR_SWORD_TAIL_3.
 */
#include "RaCSwordTail.h"

#include "VaRenderMessages.h"

// GetClassType returns the same 39; change both together.
const KoCRTClass RaCSwordTail::rtClass = {"RaCSwordTail", 39, static_cast<int32_t>(sizeof(RaCSwordTail)),
                                          &RaCObject::rtClass};

const KoCRTClass *RaCSwordTail::GetRTClass() const
{
    return &rtClass;
}

int RaCSwordTail::GetClassType()
{
    return 39;
}

int RaCSwordTail::Init()
{
    return 1;
}

void RaCSwordTail::Finish()
{
}

DWORD_PTR RaCSwordTail::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case 260:
        SendMsgToRdr(RDR_SWORD_TAIL_1, param, value1, value2);
        break;
    case 261:
        SendMsgToRdr(RDR_SWORD_TAIL_2, param, value1, value2);
        break;
    case 262:
        SendMsgToRdr(RDR_SWORD_TAIL_3, param, value1, value2);
        break;
    case 263:
        SendMsgToRdr(RDR_SWORD_TAIL_4, param, value1, value2);
        break;
    case 264:
        SendMsgToRdr(RDR_SWORD_TAIL_5, param, value1, value2);
        break;
    default:
        break;
    }
    // Reached by each message, the forwarded ones too; the result is the base class's, not that of
    // SendMsgToRdr.
    return RaCObject::MessageProc(sender, msg, param, value1, value2);
}
