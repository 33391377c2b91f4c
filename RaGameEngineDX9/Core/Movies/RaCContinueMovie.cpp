/*
 * Stages the avatar named by game detail 0 for a scene that begins with message 21. The start
 * resets the clock, prepares the avatar's render twin and takes the camera into movie mode, with
 * the fade timer paused meanwhile. Later 288 messages move the avatar, and destruction releases
 * the camera.
 */
#include "RaCContinueMovie.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "VaRenderMessages.h"

const KoCRTClass RaCContinueMovie::rtClass = {"RaCContinueMovie", 52, static_cast<int32_t>(sizeof(RaCContinueMovie)),
                                              &RaCRealTimeMovie::rtClass};

namespace
{
enum
{
    MSG_CREATED = 21,
    MSG_MOVIE_MODE = 68,
    MSG_TAKE_XFORM = 89,
    MSG_MOTION = 116,
    MSG_XFORM = 288,
    CAMERA = -5
};
} // namespace

RaCContinueMovie::~RaCContinueMovie()
{
    SendMsg(CAMERA, MSG_MOVIE_MODE, 0, DWORD_PTR{0}, DWORD_PTR{0});
}

const KoCRTClass *RaCContinueMovie::GetRTClass() const
{
    return &rtClass;
}

DWORD_PTR RaCContinueMovie::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (msg == MSG_CREATED)
    {
        if (g_RaGameCalls.pfnPauseFadeTimer)
            g_RaGameCalls.pfnPauseFadeTimer();
        m_fAccTime = 0.0f;
        m_bActive = 1;
        SendMsgToRdr(RDR_LOAD, 0, 0, 0);
        QxCPtr<QxCObject> avatar = GetObject(GetGameDetail(0));
        if (avatar.Get())
        {
            auto *scene = dynamic_cast<RaCObject *>(avatar.Get());
            // Face type 0 is used when the object is no RaCObject or the hook is not set.
            const int face = scene && g_RaGameCalls.pfnGetFaceType ? g_RaGameCalls.pfnGetFaceType(scene) : 0;
            avatar->SendMsgToRdr(RDR_STANCE, 0, 0, 0);
            avatar->SendMsgToRdr(RDR_MOTION, RDR_MOTION_POSE, 0, 0);
            avatar->SendMsgToRdr(RDR_FACE_MODEL, face, 2, 1);
        }
        SendMsg(CAMERA, MSG_MOVIE_MODE, 1, DWORD_PTR{0}, DWORD_PTR{0});
        if (g_RaGameCalls.pfnResumeFadeTimer)
            g_RaGameCalls.pfnResumeFadeTimer();
        // The start ends here and does not reach the base class.
        return 0;
    }
    if (msg == MSG_XFORM)
    {
        const int avatar = GetGameDetail(0);
        // A node without a transform skips only this message; the motion message below is still
        // sent, and 288 then goes on to the base class.
        if (QxCParamNode *copy = RaCopyXformNode(value1, "RaCContinueMovie"))
            SendMsg(avatar, MSG_TAKE_XFORM, 0, copy, DWORD_PTR{0});
        SendMsg(avatar, MSG_MOTION, 1, DWORD_PTR{0}, DWORD_PTR{0});
    }
    return RaCRealTimeMovie::MessageProc(sender, msg, param, value1, value2);
}
