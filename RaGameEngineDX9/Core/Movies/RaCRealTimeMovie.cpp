/*
 * Gives movies their shared playback state and the helpers that carry a transform in a message
 * node. Init hands the twin an end interface; through it OnMovieEnd raises m_bFinished, and a
 * later Action does the stopping. Message 84 either starts a movie or marks it to stop by itself,
 * and StartMovie and StopMovie keep the twin and the event manager in step. Derived movies reuse
 * the flags but may start and end in their own way.
 */
#include "RaCRealTimeMovie.h"
#include "RaGameAPI.h"

#include "KoLogger3.h"
#include "QxCParamNode.h"

#include <cstring>

const KoCRTClass RaCRealTimeMovie::rtClass = {"RaCRealTimeMovie", 49, static_cast<int32_t>(sizeof(RaCRealTimeMovie)),
                                              &RaCObject::rtClass};

// Both helpers rely on this size, so a change of layout stops the build here.
static_assert(sizeof(VaMatrix4) == 68, "the transform node carries a VaMatrix4 with its changed flag");

namespace
{
enum
{
    MSG_PLAY = 84,
    MSG_RESUME = 85,
    MSG_MOVIE_STATE = 86,
    EVENT_MANAGER = -4,
    RDR_START = 14,
    RDR_STOP = 16
};
} // namespace

QxCParamNode *RaCopyXformNode(DWORD_PTR value, const char *who)
{
    const auto *node = reinterpret_cast<const QxCParamNode *>(value);
    // The null test comes first because the others read the node. The buffer must hold at least 68
    // bytes: 67 is refused, 68 passes.
    if (!node || node->nType != QxCParamNode::TYPE_BUFFER || !node->pBuffer || node->dwValue2 < sizeof(VaMatrix4))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s: message 288 without a transform\n", who);
        return nullptr;
    }
    return NewParam(node);
}

QxCParamNode *RaNewXformNode(const VaMatrix4 &xform)
{
    QxCParamNode *node = NewParam();
    if (!node)
        return nullptr;
    // Clearing comes first, as it would otherwise wipe the fields set below.
    node->Clear();
    node->nType = QxCParamNode::TYPE_BUFFER;
    node->pBuffer = new char[sizeof(VaMatrix4)];
    std::memcpy(node->pBuffer, &xform, sizeof(VaMatrix4));
    // The byte count that RaCopyXformNode checks on the receiving side.
    node->dwValue2 = sizeof(VaMatrix4);
    return node;
}

RaCRealTimeMovie::RaCRealTimeMovie() : m_nPlayMode(0), m_bFinished(0), m_bAutoStop(0), m_bSuspended(0)
{
}

const KoCRTClass *RaCRealTimeMovie::GetRTClass() const
{
    return &rtClass;
}

int RaCRealTimeMovie::GetClassType()
{
    // Goes through the virtual GetRTClass, so a derived movie reports its own number without
    // overriding this; RaCUIMovie gives 54.
    return GetRTClass()->m_nClassType;
}

int RaCRealTimeMovie::Init()
{
    const int result = RaCObject::Init();
    m_nPlayMode = 0;
    // Virtual, so a derived class resets its own state too, as RaCUIMovie does with its current
    // number.
    Clear();
    // The cast to VaIMovieEnd must come before the conversion to an integer: with two base classes
    // that part can lie at another address than the object itself.
    SendMsgToRdr(VARDR_MOVIE_END_SINK, 0, reinterpret_cast<DWORD_PTR>(static_cast<VaIMovieEnd *>(this)), 0);
    return result;
}

void RaCRealTimeMovie::Finish()
{
    RaCObject::Finish();
}

void RaCRealTimeMovie::Clear()
{
    m_bActive = 0;
    m_bFinished = 0;
    m_bAutoStop = 0;
    m_bSuspended = 0;
}

void RaCRealTimeMovie::OnMovieEnd()
{
    // Only a note for the next step; nothing is stopped from within the twin's call.
    m_bFinished = 1;
}

DWORD_PTR RaCRealTimeMovie::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case MSG_PLAY:
        m_nPlayMode = param;
        // Mode 0 starts nothing. It has to follow mode 1, whose Clear drops the auto-stop mark;
        // other modes are only remembered.
        if (param == 0)
        {
            m_bAutoStop = 1;
        }
        else if (param == 1)
        {
            Clear();
            m_nSort = static_cast<int32_t>(value1);
            StartMovie();
        }
        break;
    case MSG_RESUME:
        m_bSuspended = 0;
        break;
    default:
        break;
    }
    return RaCObject::MessageProc(sender, msg, param, value1, value2);
}

void RaCRealTimeMovie::StartMovie()
{
    m_bActive = 1;
    m_fAccTime = 0.0f;
    SendMsgToRdr(RDR_START, 0, 0, 0);
    SendMsg(EVENT_MANAGER, MSG_MOVIE_STATE, 1, DWORD_PTR{0}, DWORD_PTR{0});
}

void RaCRealTimeMovie::StopMovie()
{
    Clear();
    SendMsgToRdr(RDR_STOP, 0, 0, 0);
    SendMsg(EVENT_MANAGER, MSG_MOVIE_STATE, 0, DWORD_PTR{0}, DWORD_PTR{0});
}

void RaCRealTimeMovie::Action(float elapsedSeconds)
{
    // Without auto-stop a finished movie stays active until someone else ends it.
    if (m_bActive && m_bFinished && m_bAutoStop)
        StopMovie();
    RaCObject::Action(elapsedSeconds);
}

void RaCRealTimeMovie::SetFinished(int finished)
{
    m_bFinished = finished;
}

int RaCRealTimeMovie::IsFinished() const
{
    return m_bFinished;
}

int RaCRealTimeMovie::IsAutoStop() const
{
    return m_bAutoStop;
}

int RaCRealTimeMovie::IsSuspended() const
{
    return m_bSuspended;
}

int RaCRealTimeMovie::GetPlayMode() const
{
    return m_nPlayMode;
}
