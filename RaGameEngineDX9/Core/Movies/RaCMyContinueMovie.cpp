/*
 * Plays a scene until its end and then asks once for a revival. PlayContinue arms it by clearing
 * the finished and requested flags; the twin later sets finished, and the next active Action picks
 * the request. Suspending and resuming keep both flags, so a request already made is not repeated.
 * The camera follows along, except that StopContinue leaves it to the caller.
 */
#include "RaCMyContinueMovie.h"
#include "RaGameCalls.h"
#include "RaGameText.h"

#include "KoLogger3.h"

const KoCRTClass RaCMyContinueMovie::rtClass = {
    "RaCMyContinueMovie", 51, static_cast<int32_t>(sizeof(RaCMyContinueMovie)), &RaCRealTimeMovie::rtClass};

namespace
{
enum
{
    MSG_CREATED = 21,
    MSG_MOVIE_MODE = 68,
    CAMERA = -5,
    RDR_START = 14,
    RDR_PLAY = 80,
    RDR_RESUME = 81
};
} // namespace

RaCMyContinueMovie::RaCMyContinueMovie() : m_bRequested(0)
{
}

const KoCRTClass *RaCMyContinueMovie::GetRTClass() const
{
    return &rtClass;
}

DWORD_PTR RaCMyContinueMovie::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (msg == MSG_CREATED)
    {
        SendMsgToRdr(RDR_START, 0, 0, 0);
        // The twin is started, but the scene stays inactive until PlayContinue.
        m_bActive = 0;
        return 0;
    }
    return RaCRealTimeMovie::MessageProc(sender, msg, param, value1, value2);
}

void RaCMyContinueMovie::Action(float elapsedSeconds)
{
    // While idle or suspended even the scene object's own step is skipped, and no request can go
    // out.
    if (!m_bActive)
        return;
    RaCObject::Action(elapsedSeconds);
    if (!m_bFinished || m_bRequested)
        return;
    // Set before the attempt, so a request that fails is logged once and not tried again in the
    // next step.
    m_bRequested = 1;
    // Starts as 1 so that a missing hook leads to the school request. An episode found with mode 0
    // takes the episode-start request; one found with mode 2 takes the school one.
    int mode = 1;
    const bool episode = g_RaGameCalls.pfnFindEpisodeMode && g_RaGameCalls.pfnFindEpisodeMode(GetZoneID(), &mode);
    const bool episodeStart = episode && mode == 0;
    int (*request)() =
        episodeStart ? g_RaGameCalls.pfnRequestEpisodeStartRevival : g_RaGameCalls.pfnRequestSchoolRevival;
    // A hook that is not set counts as a failed request.
    if (!request || !request())
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCMyContinueMovie::Action: the %s revival request could not be sent\n",
                    episodeStart ? "episode-start" : "school");
    }
}

void RaCMyContinueMovie::PlayContinue()
{
    m_bSuspended = 0;
    m_bActive = 1;
    m_bRequested = 0;
    // An end left from an earlier scene would otherwise trigger the request in the first step.
    m_bFinished = 0;
    SendMsg(CAMERA, MSG_MOVIE_MODE, 1, DWORD_PTR{0}, DWORD_PTR{0});
    SendMsgToRdr(RDR_PLAY, 0, 0, 0);
}

void RaCMyContinueMovie::SuspendContinue()
{
    m_bSuspended = 1;
    m_bActive = 0;
    SendMsg(CAMERA, MSG_MOVIE_MODE, 0, DWORD_PTR{0}, DWORD_PTR{0});
}

void RaCMyContinueMovie::ResumeContinue()
{
    m_bSuspended = 0;
    m_bActive = 1;
    // The clock restarts from zero instead of continuing from the point of suspension.
    m_fAccTime = 0.0f;
    SendMsg(CAMERA, MSG_MOVIE_MODE, 1, DWORD_PTR{0}, DWORD_PTR{0});
    SendMsgToRdr(RDR_RESUME, 0, 0, 0);
}

void RaCMyContinueMovie::StopContinue(int releaseCamera)
{
    m_bSuspended = 0;
    m_bActive = 0;
    if (releaseCamera)
        SendMsg(CAMERA, MSG_MOVIE_MODE, 0, DWORD_PTR{0}, DWORD_PTR{0});
}

int RaCMyContinueMovie::IsPlaying() const
{
    return m_bActive;
}

int RaCMyContinueMovie::IsSuspended() const
{
    return m_bSuspended;
}

void RaCMyContinueMovie::SetRequested(int requested)
{
    m_bRequested = requested;
}

int RaCMyContinueMovie::IsRequested() const
{
    return m_bRequested;
}
