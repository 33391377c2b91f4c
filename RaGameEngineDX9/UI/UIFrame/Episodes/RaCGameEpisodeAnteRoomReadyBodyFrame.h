// RaCGameEpisodeAnteRoomReadyBodyFrame: the ante-room's panel (page "Lobby.mpd") beside the user
// list frame: the room's episode (icon, name), title and clear rate, the start button the boss sees
// and the ready check button the others see, with the team choice child. The wait-room process
// drives it through its screen-call rows; it sends the start, ready and team requests.
//
// The room is the room data's one record, kept by serial and found again on each use (the store
// may replace it). The counts the start rule needs come from the user list frame's waiters.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"

#include <cstdint>

class MButton;
class MCheckButton;
class MEditBox;
class RaCGameEpisodeAnteRoomTeamBodyFrame;
class RaCGameEpisodeUserListFrame;
class RaCRenderEnvIcon;
struct RaROOMRECORD;

class RaCGameEpisodeAnteRoomReadyBodyFrame : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        FRAME_GROUP = 7, // the page "Lobby.mpd"
        ID_EPISODE_NAME = 0x12901,
        ID_CLEAR_RATE = 0x12903,
        ID_START = 0x12904,
        ID_READY = 0x12905,
        ID_ICON = 0x12906,
        ID_TITLE = 0x12942,
        TEXT_READY_TIP = 1510,
        ICON_TABLE = 10,
        ICON_SIZE = 128,
        POS_X = 0,
        POS_Y = 20,
        // The episode icon's press area, frame coordinates, bounds inclusive.
        ICON_LEFT = 26,
        ICON_RIGHT = 154,
        ICON_TOP = 125,
        ICON_BOTTOM = 253,
        STRIP_X = 90,
        STRIP_Y = 175,
        DETAIL_MY_CHAR = 1,
        STATUS_READY = 2,
        MODE_EDIT = 3, // the room window's mode for the own room
    };
    static MClassRecord s_Class; // "RaCGameEpisodeAnteRoomReadyBodyFrame", class id 0x2087033, made from page data

    RaCGameEpisodeAnteRoomReadyBodyFrame();

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    void InitFrame() override;
    // The wait room's entry: me from game detail 1, no room, no start.
    void ResetFrame() override;
    int GetRectList(std::vector<RECT> *list) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    bool OnLButtonDown(const POINT *pt) override;

    // The room data's record of the serial; nothing when the store lacks it.
    void SetRoom(uint32_t room);
    void SetTeamCount(int count);
    void SetBoss(int idChar);
    void OnMemberStatus(int idChar, int status);
    void OnMemberTeam(int idChar, int team);
    // My ready button enabled by the flag (only for my id).
    void EnableReadyFor(int idChar, int enable);
    // The room window in its edit mode with the room's values, while the room data is idle.
    void OpenRoomEdit();
    // The boss picked another episode on the strip: the room is edited at once to it.
    void ChangeEpisode(int episode);
    void UpdateStartButton();
    // A team button clicked: the choice goes out unless I am the boss or ready.
    void OnTeamClicked(int team);

    int GetMe() const;
    int GetBoss() const;
    int GetMyTeam() const;
    int GetTeamCount() const;
    int GetCanStart() const;
    // The kept room's record in the room data, null when none.
    RaROOMRECORD *GetRoom() const;
    RaCGameEpisodeAnteRoomTeamBodyFrame *GetTeamBody() const;

  private:
    RaCGameEpisodeUserListFrame *UserList();
    bool IsMeReady();

    MEditBox *m_pEpisodeName = nullptr; // children
    MEditBox *m_pTitle = nullptr;
    MEditBox *m_pClearRate = nullptr;
    MButton *m_pStart = nullptr;
    MCheckButton *m_pReady = nullptr;
    RaCRenderEnvIcon *m_pIcon = nullptr;
    RaCGameEpisodeAnteRoomTeamBodyFrame *m_pTeamBody = nullptr;
    int32_t m_nMe = 0;
    int32_t m_nBoss = 0;
    uint32_t m_nRoom = 0;
    uint8_t m_bHasRoom = 0;
    int32_t m_nTeamCount = 0;
    int32_t m_nMyTeam = 1;
    uint8_t m_bCanStart = 0;
};
