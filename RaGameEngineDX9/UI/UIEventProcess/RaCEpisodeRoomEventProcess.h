// RaCEpisodeRoomEventProcess: the UI event process of engine messages 171 and 176, the waiting
// room's messages and the in-episode enter and leave notices. Its four frames are found afresh at
// the start of every message (not owned). Room passwords are the protocol's clear text: the process
// hands them to the room data and the invite frame only, never logs them and wipes its own copy.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIEventProcess.h"

struct RaROOMUSER;

namespace SBMSG
{
struct PC_INFO;
}

class RaCEpisodeRoomEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    enum
    {
        UI_MODE_ROOM = 8,
        UI_MODE_LOBBY = 7,
        SLOT_BUSY = 14,
        OPTION_ALLOW_INVITE = 23,
        TEXT_INVITE_BUSY = 1157,
        ALARM_TYPE_INVITE = 3,
        ALARM_TIME = 5000,
        MSG_INVITED = 298,
        REFUSE = 1
    };

    RaCEpisodeRoomEventProcess() = default;
    ~RaCEpisodeRoomEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;

    // The user record of a wire PC_INFO, its name converted within its field.
    static void MakeRoomUser(const SBMSG::PC_INFO &info, RaROOMUSER *user);

  private:
    void FindFrames();
    void OnLeave();
    void OnRoomInfo(RaCSvrEventBase *msg);
    void OnInvite(RaCSvrEventBase *msg);
    void OnKickoutQuestion(RaCSvrEventBase *msg);

    RaCFrameCommon *m_pUserListFrame = nullptr;  // not owned
    RaCFrameCommon *m_pReadyBodyFrame = nullptr; // not owned
    RaCFrameCommon *m_pAvailableFrame = nullptr; // not owned
    RaCFrameCommon *m_pRoomFrame = nullptr;      // not owned
};
