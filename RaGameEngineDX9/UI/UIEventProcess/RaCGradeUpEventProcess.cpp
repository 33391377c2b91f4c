/*
 * Brings the avatar status window to the front on a grade-up notice and returns 0 for any message.
 */
#include "RaCGradeUpEventProcess.h"

#include "RaCFrameCommon.h"
#include "RaSvrEventClasses.h"

int RaCGradeUpEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    if (msg->GetID() != RaCSvrEvent_MSG_GAME_GRADE_UP_NTF::MSG_ID)
        return 0;
    if (RaCFrameCommon *status = FindFrame("RaCGameAvatarStatusFrame"))
        status->BringToFront();
    return 0;
}
