// RaCGameEpisodeLobbyFrame: the main window of an episode lobby (page "Lobby.mpd", group 7). It
// shows one page of rooms, six at a time, with their episode, title, fill, clear rate, lock and
// level markers, turns pages and asks to join a room. The rooms live in the room data store
// (RaCRoomData); the frame keeps the page's room serials in server order and the values it draws
// per slot. One lobby request is out at a time: the store's idle gate is closed by each request
// and reopened by its answer.
#pragma once

#include "RaCBlinkList.h"
#include "RaCFrameCommon.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MStatic;
struct RaROOMRECORD;

class RaCGameEpisodeLobbyFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        SLOTS = 6,
        FRAME_GROUP = 7,
        POS_X = 28,
        POS_Y = 72,
        ICON_OFFSET_X = 15,
        ICON_OFFSET_Y = -1,
        ICON_TABLE = 10,
        ICON_UNKNOWN = 9999, // the icon of an episode the lobby does not offer
        ICON_SIZE = 128,
        ID_PREV = 0x13126,
        ID_NEXT = 0x13127,
        STATUS_OPEN = 1,
        STATUS_NOT_OFFERED = 2,
        HELP_ENTER = 401,
        ERROR_NO_EPISODE = 9,
        ERROR_CALORIES = 11,
        TEXT_NOTICE = 1512,
        NOTICE_TYPE = 2,
        NOTICE_MS = 1600,
        TITLE_WIDTH = 20, // titles and episode names: 20 bytes, a longer one ends in "..."
        SLOT_MY_DISPLAY_INFO = 6,
        SLOT_MY_PLAY_STATE = 7,
    };
    // The control groups of a slot's controls (ids 0x13100 ... by their hexadecimal digits).
    enum Group : int32_t
    {
        GROUP_NONE,
        GROUP_ICON,
        GROUP_STATUS,
        GROUP_TITLE,
        GROUP_EPISODE,
        GROUP_TEAM,
        GROUP_USERS,
        GROUP_RATE,
        GROUP_LOCK,
        GROUP_DECORATION,
        GROUP_HARDER,
        GROUP_EASIER,
        GROUP_WAITING,
    };
    // What one room box draws.
    struct Slot
    {
        bool bFilled = false;
        std::string strTitle;
        int32_t bTeam = 0;
        int32_t nUsers = 0;
        int32_t nMaxUsers = 0;
        int32_t nClearRate = 0;
        int32_t bLocked = 0;
        std::string strEpisode;
        int32_t nStatus = 0;
        int32_t nLevelGap = 0;
        int32_t bWaiting = 0;
    };
    typedef WQMsgList<SBMSG::EPISODE_INFO> EpisodeList;
    typedef WQMsgList<SBMSG::ROOM_INFO> RoomInfoList;

    static MClassRecord s_Class; // "RaCGameEpisodeLobbyFrame", class id 0x2087034, made from page data

    RaCGameEpisodeLobbyFrame();
    ~RaCGameEpisodeLobbyFrame() override;

    const MClassRecord *GetRuntimeClass() const override;

    // The lobby entry: the set-up again, no blinking markers, the offered episodes' icons, page 1
    // without rooms and help page 401.
    void EnterLobby(const EpisodeList *episodes);
    // The page's rooms in server order, in place of the ones held (the store's too).
    void ShowPage(const RoomInfoList *rooms);
    // One room's change, copied over the stored room of its serial; the page's list stays.
    void UpdateRoomInfo(const SBMSG::ROOM_INFO &info);
    void ClearRoomSelection();
    // A refused room reservation: the process reopens the gate itself.
    void OnMakeRoomRefused();
    // The per-frame step: whole milliseconds to every blinking marker.
    void Tick(float seconds) override;
    void SetOfferedCount(int count);
    int GetOfferedCount() const;
    // The next OnShow shows the lobby's notice once.
    void SetNoticeFlag(int flag);
    int GetNoticeFlag() const;

    void InitFrame() override;
    void ResetFrame() override;
    // The page's unloading: no selection, the icons given back, no blinking markers.
    void FinishFrame() override;
    int GetGroup() override;
    void Show(bool show) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Draws the controls from the slots.
    void OnShow();

    void SetEpisodeIcons(const EpisodeList *episodes);
    void ReleaseEpisodeIcons();
    // Id 0 is always among the kept ids.
    bool IsEpisodeOffered(int32_t episode) const;
    // A lobby room's record; false without the room data store (the record is then the empty one).
    bool FillRoomRecord(const SBMSG::ROOM_INFO &info, RaROOMRECORD *record) const;
    void RebuildSlots();
    // Shows and starts (on) or hides and stops (off) a marker that has an animation.
    void SetBlink(MStatic *marker, bool on);
    // The slot of the room box under the point (frame coordinates), -1 outside every box.
    static int HitTestSlot(const POINT &pt);
    // The room in the box under the point, none outside the boxes or in an empty box.
    std::optional<uint32_t> HitTestRoom(const POINT &pt) const;
    // Whether the player's calories pay for entering the selected room (error box 11 when not).
    bool CheckEnterCalories();
    void ForgetRooms();

    // The control's group and slot (0 to 5) by its id; GROUP_NONE for another id.
    static Group GroupOf(int32_t id, int *slot);

    const Slot &GetSlot(int index) const;
    const std::vector<uint32_t> &GetRooms() const;
    std::optional<uint32_t> GetSelectedRoom() const;
    size_t GetBlinkCount() const;

  private:
    std::optional<uint32_t> RoomOfSlot(int slot) const;
    void ShowError(int kind);

    Slot m_Slots[SLOTS];
    std::optional<uint32_t> m_SelectedRoom;
    int32_t m_nOfferedCount = 0;
    std::vector<int32_t> m_EpisodeIds; // the offered ids, after id 0
    std::vector<int32_t> m_HeldIcons;  // icons of table 10 the store gave a reference for
    std::vector<uint32_t> m_Rooms;     // the page's room serials in server order
    RaCBlinkList m_Blinking;
    int32_t m_bNotice = 0;
};
