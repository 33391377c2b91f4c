/*
 * Forwards two UI avatar messages to the render twin, 236 and 237 each under its own render
 * message, and keeps no state of its own.
 */
#include "RaCRenderUIAvatar.h"

#include "VaRenderMessages.h"

const KoCRTClass RaCRenderUIAvatar::rtClass = {"RaCRenderUIAvatar", 60, static_cast<int32_t>(sizeof(RaCRenderUIAvatar)),
                                               &RaCObject::rtClass};

const KoCRTClass *RaCRenderUIAvatar::GetRTClass() const
{
    return &rtClass;
}

int RaCRenderUIAvatar::GetClassType()
{
    return 60;
}

int RaCRenderUIAvatar::Init()
{
    // Reports success without running RaCObject::Init; Finish likewise leaves the base class's
    // version out.
    return 1;
}

void RaCRenderUIAvatar::Finish()
{
}

DWORD_PTR RaCRenderUIAvatar::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case 236:
        // Parameter and values pass unchanged, and the message still goes on to RaCObject
        // afterwards.
        SendMsgToRdr(RDR_UI_AVATAR_1, param, value1, value2);
        break;
    case 237:
        SendMsgToRdr(RDR_UI_AVATAR_2, param, value1, value2);
        break;
    default:
        break;
    }
    return RaCObject::MessageProc(sender, msg, param, value1, value2);
}
