/*
 * Plays one numbered animation at a time and answers the UI manager with message 309. Message 308
 * makes it active, the twin's end report sets m_bFinished, and the next Action calls End, which
 * reports the number and returns to idle.
 */
#include "RaCUIMovie.h"

const KoCRTClass RaCUIMovie::rtClass = {"RaCUIMovie", 54, static_cast<int32_t>(sizeof(RaCUIMovie)),
                                        &RaCRealTimeMovie::rtClass};

namespace
{
enum
{
    MSG_PREPARE = 307,
    MSG_PLAY = 308,
    MSG_ENDED = 309,
    UI_MANAGER = -7,
    RDR_PREPARE = 82,
    RDR_PLAY = 83
};
} // namespace

RaCUIMovie::RaCUIMovie() : m_nCurrentNumber(-1)
{
}

const KoCRTClass *RaCUIMovie::GetRTClass() const
{
    return &rtClass;
}

void RaCUIMovie::Clear()
{
    RaCRealTimeMovie::Clear();
    m_nCurrentNumber = -1;
}

void RaCUIMovie::Finish()
{
    End();
    RaCRealTimeMovie::Finish();
}

DWORD_PTR RaCUIMovie::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case MSG_PREPARE:
        // A prepare request during playback is dropped without an answer.
        if (!m_bActive)
            SendMsgToRdr(RDR_PREPARE, param, 0, 0);
        break;
    case MSG_PLAY:
        // With 4 playing, a request for 7 is answered at once with 309 for 7, and 4 continues.
        if (m_bActive)
        {
            // One at a time: the playing movie goes on.
            SendMsg(UI_MANAGER, MSG_ENDED, param, DWORD_PTR{0}, DWORD_PTR{0});
            break;
        }
        m_bActive = 1;
        m_fAccTime = 0.0f;
        m_nCurrentNumber = param;
        SendMsgToRdr(RDR_PLAY, param, 0, 0);
        break;
    default:
        break;
    }
    // Skips RaCRealTimeMovie, so its messages 84 and 85 have no movie handling here.
    return RaCObject::MessageProc(sender, msg, param, value1, value2);
}

void RaCUIMovie::Action(float elapsedSeconds)
{
    if (m_bActive && m_bFinished)
        End();
    RaCObject::Action(elapsedSeconds);
}

void RaCUIMovie::End()
{
    // Keeps Finish from reporting a movie that has already ended.
    if (!m_bActive)
        return;
    // Sent before Clear, which sets the number to -1.
    SendMsg(UI_MANAGER, MSG_ENDED, m_nCurrentNumber, DWORD_PTR{0}, DWORD_PTR{0});
    Clear();
}

int RaCUIMovie::GetCurrentNumber() const
{
    return m_nCurrentNumber;
}
