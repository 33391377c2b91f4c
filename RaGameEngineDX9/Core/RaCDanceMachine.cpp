/*
 * Forwards message 344 to the render side as RDR_DANCE_MACHINE with its parameters unchanged, then
 * hands every message, that one included, to the base class, whose result is returned.
 */
#include "RaCDanceMachine.h"

#include "VaRenderMessages.h"

const KoCRTClass RaCDanceMachine::rtClass = {"RaCDanceMachine", 66, static_cast<int32_t>(sizeof(RaCDanceMachine)),
                                             &RaCObject::rtClass};

const KoCRTClass *RaCDanceMachine::GetRTClass() const
{
    return &rtClass;
}

int RaCDanceMachine::GetClassType()
{
    return 66;
}

int RaCDanceMachine::Init()
{
    // Neither this nor Finish calls the base version, so RaCObject's own Init and Finish do not
    // run.
    return 1;
}

void RaCDanceMachine::Finish()
{
}

DWORD_PTR RaCDanceMachine::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case 344:
        SendMsgToRdr(RDR_DANCE_MACHINE, param, value1, value2);
        break;
    default:
        break;
    }
    return RaCObject::MessageProc(sender, msg, param, value1, value2);
}
