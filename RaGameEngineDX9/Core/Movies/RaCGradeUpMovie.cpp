/*
 * Runs a one-time show around the avatar and undoes its changes afterwards. Init prepares the
 * sound and mutes the music, message 21 starts the scene, and Action notices the end that the twin
 * reported through m_bFinished. Action then restores camera, lights, avatar and UI and posts the
 * request for destruction. The music volume comes back only in Finish, so it outlasts the scene
 * itself.
 */
#include "RaCGradeUpMovie.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"

#include "QxISound.h"
#include "QxISoundMgr.h"

const KoCRTClass RaCGradeUpMovie::rtClass = {"RaCGradeUpMovie", 53, static_cast<int32_t>(sizeof(RaCGradeUpMovie)),
                                             &RaCRealTimeMovie::rtClass};

namespace
{
enum
{
    MSG_DESTROY = 17,
    MSG_CREATED = 21,
    MSG_OBJECT_PROCESS = 26,
    MSG_MOVIE_MODE = 68,
    MSG_LIGHTS = 71,
    MSG_TAKE_XFORM = 89,
    MSG_MOTION = 104,
    MSG_GRADE_UP_POSE = 120,
    MSG_HUD = 317,
    MSG_XFORM = 288,
    ENGINE = -1,
    CAMERA = -5,
    UI_MANAGER = -7,
    LIGHT_MANAGER = -11,
    RDR_START = 14,
    RDR_STOP = 16,
    MOTION_AFTER_SHOW = 5
};
} // namespace

RaCGradeUpMovie::RaCGradeUpMovie() : m_nSavedMusicVolume(0), m_pSound(nullptr)
{
    m_SavedXform.SetIdentity();
}

const KoCRTClass *RaCGradeUpMovie::GetRTClass() const
{
    return &rtClass;
}

int RaCGradeUpMovie::Init()
{
    if (QxISoundMgr *sound = GetSoundMgr())
    {
        // Made here so that it is ready when message 21 plays it; without a sound manager the show
        // runs silently.
        m_pSound = sound->CreateSound("etc_gradeup.wav");
        // Must be read before the volume is set to 0, or Finish would restore silence.
        m_nSavedMusicVolume = sound->GetMusicVolume();
        sound->SetMusicVolume(0);
    }
    return RaCRealTimeMovie::Init();
}

void RaCGradeUpMovie::Finish()
{
    if (QxISoundMgr *sound = GetSoundMgr())
    {
        if (m_pSound)
        {
            m_pSound->Stop();
            sound->ReleaseSound(m_pSound);
        }
        sound->SetMusicVolume(m_nSavedMusicVolume);
    }
    // Cleared so that a repeated Finish does not release the sound twice.
    m_pSound = nullptr;
    RaCRealTimeMovie::Finish();
}

DWORD_PTR RaCGradeUpMovie::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (msg == MSG_CREATED)
    {
        m_fAccTime = 0.0f;
        m_bActive = 1;
        SendMsgToRdr(RDR_START, 0, 0, 0);
        SendMsg(CAMERA, MSG_MOVIE_MODE, 1, DWORD_PTR{0}, DWORD_PTR{0});
        SendMsg(ENGINE, MSG_OBJECT_PROCESS, 1, DWORD_PTR{0}, DWORD_PTR{0});
        SendMsg(LIGHT_MANAGER, MSG_LIGHTS, 0, DWORD_PTR{0}, DWORD_PTR{0});
        const int avatar = GetGameDetail(0);
        // Taken before the pose message and any 288 can move the avatar, since Action puts it back
        // from this copy.
        m_SavedXform = GetXform(avatar);
        SendMsg(avatar, MSG_GRADE_UP_POSE, 0, DWORD_PTR{0}, DWORD_PTR{0});
        SendMsg(UI_MANAGER, MSG_HUD, 1, DWORD_PTR{1}, DWORD_PTR{0});
        if (m_pSound)
            m_pSound->Play(1);
        return 0;
    }
    if (msg == MSG_XFORM)
    {
        // A node without a transform leaves the avatar where it is.
        if (QxCParamNode *copy = RaCopyXformNode(value1, "RaCGradeUpMovie"))
            SendMsg(GetGameDetail(0), MSG_TAKE_XFORM, 0, copy, DWORD_PTR{0});
    }
    return RaCRealTimeMovie::MessageProc(sender, msg, param, value1, value2);
}

void RaCGradeUpMovie::Action(float elapsedSeconds)
{
    // Auto-stop is not needed here. Clear resets both tested flags, so the block runs once even if
    // further steps come before the object is destroyed.
    if (m_bActive && m_bFinished)
    {
        Clear();
        SendMsgToRdr(RDR_STOP, 0, 0, 0);
        SendMsg(CAMERA, MSG_MOVIE_MODE, 0, DWORD_PTR{0}, DWORD_PTR{0});
        // The -1 answers the 1 sent at the start.
        SendMsg(ENGINE, MSG_OBJECT_PROCESS, -1, DWORD_PTR{0}, DWORD_PTR{0});
        SendMsg(LIGHT_MANAGER, MSG_LIGHTS, 1, DWORD_PTR{0}, DWORD_PTR{0});
        const int avatar = GetGameDetail(0);
        // If no node can be had, the avatar stays where the show left it but still gets its
        // motion.
        if (QxCParamNode *saved = RaNewXformNode(m_SavedXform))
            SendMsg(avatar, MSG_TAKE_XFORM, 0, saved, DWORD_PTR{0});
        SendMsg(avatar, MSG_MOTION, MOTION_AFTER_SHOW, DWORD_PTR{0}, DWORD_PTR{0});
        SendMsg(UI_MANAGER, MSG_HUD, 0, DWORD_PTR{1}, DWORD_PTR{0});
        // Posted, not sent, because this object is still used below.
        PostMsg(ENGINE, MSG_DESTROY, GetID(), DWORD_PTR{0}, DWORD_PTR{0});
    }
    // Calls RaCObject directly: the show began without StartMovie, so the event manager has no end
    // to hear about.
    RaCObject::Action(elapsedSeconds);
}

const VaMatrix4 &RaCGradeUpMovie::GetSavedXform() const
{
    return m_SavedXform;
}
