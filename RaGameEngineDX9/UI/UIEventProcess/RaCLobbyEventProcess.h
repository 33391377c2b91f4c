// RaCLobbyEventProcess: the UI event process of engine message 174, the episode lobby's messages:
// entering and leaving the lobby, room pages, making and joining rooms, and the episodes on offer.
// Between entering and leaving the lobby, each message (and each event-schedule call) finds the
// lobby's four frames in the frame root afresh, as other screens unload their pages; outside the
// lobby a message changes only the lobby's room data. The in-game control also runs the lobby's
// event schedule through it.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIEventProcess.h"

class RaCLobbyEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    enum
    {
        TEXT_QUICK_JOIN_FAILED = 1528,
        NOTICE_COLOR = 0xFF0000,
        HELP_MAKE_ROOM = 403,
        UI_MODE_LOBBY = 7,
        ROOM_MODE_OWN = 0,
        ROOM_MODE_JOINED = 1
    };

    RaCLobbyEventProcess() = default;
    ~RaCLobbyEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;
    // The room data and the cached frames are forgotten.
    void OnControlFinish() override;

    // The episode's event rate in the room frame's own list, while that frame shows an own room.
    void StartLobbyEvent(int episode, float rate);
    // Every episode's event rate back to 1.0 in the room frame's list.
    void StopLobbyEvent();

  private:
    // The four frames while in the lobby (null when their page is not loaded), else none.
    void FindFrames();
    void OnEnter(RaCSvrEventBase *msg);
    void OnLeave();
    void OnReserveMakeRoom(RaCSvrEventBase *msg);
    void OnReserveJoinRoom(RaCSvrEventBase *msg);
    void SetNoticeLayout(int mode) const;

    int32_t m_bInLobby = 0;                      // 1 from the lobby's entry to its leaving
    RaCFrameCommon *m_pLobbyFrame = nullptr;     // not owned, found for each message
    RaCFrameCommon *m_pUserListFrame = nullptr;  // not owned
    RaCFrameCommon *m_pRoomFrame = nullptr;      // RaCGameEpisodeRoomCommonFrame, not owned
    RaCFrameCommon *m_pAvailableFrame = nullptr; // not owned
};
