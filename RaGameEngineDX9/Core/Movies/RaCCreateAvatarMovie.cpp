/*
 * Plays a creation scene on message 84 and reports its progress to the UI manager. Playing takes
 * the camera and lights over, and Finish gives them back. Messages 282 and 288 both reach the UI
 * manager as 282, told apart by their parameter. m_bUINotified records whether the latest step was
 * one the UI is told of.
 */
#include "RaCCreateAvatarMovie.h"
#include "RaGameCalls.h"

const KoCRTClass RaCCreateAvatarMovie::rtClass = {
    "RaCCreateAvatarMovie", 50, static_cast<int32_t>(sizeof(RaCCreateAvatarMovie)), &RaCRealTimeMovie::rtClass};

namespace
{
enum
{
    MSG_PLAY = 84,
    MSG_RESUME = 85,
    MSG_MOVIE_MODE = 68,
    MSG_LIGHTS = 71,
    MSG_UI_STEP = 282,
    MSG_XFORM = 288,
    CAMERA = -5,
    UI_MANAGER = -7,
    LIGHT_MANAGER = -11,
    RDR_START = 14,
    RDR_RESUME = 81,
    // The creation scenes' movie numbers follow this base.
    MOVIE_BASE = 10001
};
} // namespace

RaCCreateAvatarMovie::RaCCreateAvatarMovie() : m_bUINotified(0)
{
}

const KoCRTClass *RaCCreateAvatarMovie::GetRTClass() const
{
    return &rtClass;
}

int RaCCreateAvatarMovie::Init()
{
    m_bUINotified = 0;
    return RaCRealTimeMovie::Init();
}

void RaCCreateAvatarMovie::Finish()
{
    // Only the active flag is dropped here, and the camera and light messages go out even if no
    // scene was played.
    m_bActive = 0;
    SendMsg(CAMERA, MSG_MOVIE_MODE, 0, DWORD_PTR{0}, DWORD_PTR{0});
    SendMsg(LIGHT_MANAGER, MSG_LIGHTS, 1, DWORD_PTR{0}, DWORD_PTR{0});
    RaCRealTimeMovie::Finish();
}

DWORD_PTR RaCCreateAvatarMovie::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case MSG_PLAY:
        if (g_RaGameCalls.pfnPauseFadeTimer)
            g_RaGameCalls.pfnPauseFadeTimer();
        m_nPlayMode = param;
        // The number is shifted by the base, so value1 = 2 gives sort value 10003. It is stored
        // before the twin is told to start.
        m_nSort = static_cast<int32_t>(value1) + MOVIE_BASE;
        m_bActive = 1;
        m_fAccTime = 0.0f;
        SendMsgToRdr(RDR_START, 0, 0, 0);
        SendMsg(CAMERA, MSG_MOVIE_MODE, 1, DWORD_PTR{0}, DWORD_PTR{0});
        SendMsg(LIGHT_MANAGER, MSG_LIGHTS, 0, DWORD_PTR{0}, DWORD_PTR{0});
        if (g_RaGameCalls.pfnResumeFadeTimer)
            g_RaGameCalls.pfnResumeFadeTimer();
        // Returning here matters: the base class would read the same message as its own play
        // request and, in mode 1, overwrite m_nSort with the unshifted number.
        return 0;
    case MSG_RESUME:
        m_bUINotified = 0;
        SendMsgToRdr(RDR_RESUME, 0, 0, 0);
        break;
    case MSG_UI_STEP:
        // Steps 1, 3 and 5 become 0, 1 and 2 by the integer division below. Another step clears
        // the flag and goes no further.
        if (param != 1 && param != 3 && param != 5)
        {
            m_bUINotified = 0;
            return 0;
        }
        m_bUINotified = 1;
        SendMsg(UI_MANAGER, MSG_UI_STEP, param / 2, DWORD_PTR{0}, DWORD_PTR{0});
        break;
    case MSG_XFORM:
        // Parameter 3 follows the step values 0 to 2, so the UI manager can tell a transform from
        // a step.
        if (QxCParamNode *copy = RaCopyXformNode(value1, "RaCCreateAvatarMovie"))
            SendMsg(UI_MANAGER, MSG_UI_STEP, 3, copy, DWORD_PTR{0});
        return 0;
    default:
        break;
    }
    return RaCRealTimeMovie::MessageProc(sender, msg, param, value1, value2);
}

int RaCCreateAvatarMovie::IsUINotified() const
{
    return m_bUINotified;
}
