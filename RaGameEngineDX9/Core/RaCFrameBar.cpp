/*
 * Forwards message 317 to the render side with its parameters unchanged and answers 0 to every
 * message, without calling the base class.
 */
#include "RaCFrameBar.h"

#include "VaRenderMessages.h"

const KoCRTClass RaCFrameBar::rtClass = {"RaCFrameBar", 64, static_cast<int32_t>(sizeof(RaCFrameBar)),
                                         &RaCObject::rtClass};

const KoCRTClass *RaCFrameBar::GetRTClass() const
{
    return &rtClass;
}

int RaCFrameBar::GetClassType()
{
    return 64;
}

DWORD_PTR RaCFrameBar::MessageProc(int, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (msg == 317)
        SendMsgToRdr(RDR_FRAME_BAR, param, value1, value2);
    return 0;
}
