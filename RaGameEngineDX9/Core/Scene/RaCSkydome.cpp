/*
 * Passes message 79 on to the render side with its parameter and values unchanged. Each message,
 * 79 included, then goes to RaCObject, whose answer is returned; Init and Finish do no work of
 * their own.
 */
#include "RaCSkydome.h"

#include "VaRenderMessages.h"

const KoCRTClass RaCSkydome::rtClass = {"RaCSkydome", 38, static_cast<int32_t>(sizeof(RaCSkydome)),
                                        &RaCObject::rtClass};

const KoCRTClass *RaCSkydome::GetRTClass() const
{
    return &rtClass;
}

int RaCSkydome::GetClassType()
{
    return 38;
}

int RaCSkydome::Init()
{
    return 1;
}

void RaCSkydome::Finish()
{
}

DWORD_PTR RaCSkydome::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case 79:
        SendMsgToRdr(RDR_SKYDOME, param, value1, value2);
        break;
    default:
        break;
    }
    return RaCObject::MessageProc(sender, msg, param, value1, value2);
}
