// RaCGameEpisodeRoomCommonFrame: the room window (page "EpisodeRoomInfo.mpd", group 13). One window
// serves four uses by its mode: making a room the server has reserved (0), joining a room after the
// server has reserved a place in it (1), showing the room of the episode being played (2) and
// editing the player's own room from the ante-room (3). It shows the episode (icon, short name,
// description, second text), the room title, the team count and the password box, and sends the
// make, join, cancel and edit requests. The two child frames (episode list, episode name), the
// title popup and the joiner list sit beside it in the same page.
//
// Passwords are never logged; the copy taken for a request is wiped once the request is sent.
#pragma once

#include "RaCFrameCommon.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include <cstdint>
#include <string>
#include <vector>

class MEditBox;
class MStatic;
class RaCGameEpisodeRoomCreateFrame;
class RaCGameEpisodeRoomInfoFrame;
class RaCGameSecretEditBox;
class RaCRenderEnvIcon;
struct RaEpisode;

class RaCGameEpisodeRoomCommonFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        FRAME_GROUP = 13,
        ORDER = 110,
        MODE_MAKE = 0,
        MODE_JOIN = 1,
        MODE_IN_PLAY = 2,
        MODE_EDIT = 3,
        ICON_TABLE = 10,
        ICON_SIZE = 128,
        TEXT_BYTES = 2048,     // description and second text
        EDIT_NAME_BYTES = 100, // the short name when a room is edited
        NTF_TITLE_BYTES = 40,  // a room update's title
        PASSWORD_MIN = 4,      // a password of 1 to 3 characters is refused
        PASSWORD_MAX = 8,
        TITLE_MAX = 20, // wide characters of a request's title
        ID_TITLE_POPUP = 0x5601,
        ID_CONFIRM = 0x5602,
        ID_CANCEL = 0x5603,
        ID_LEAVE = 0x5604,
        ID_CLOSE = 0x5605,
        ID_TITLE = 0x5606,
        ID_NAME = 0x5607,
        ID_DESC = 0x5608,
        ID_SECOND = 0x5609,
        ID_TEAM_1 = 0x5611, // to 0x5614: team counts 1 to 4
        ID_MODE_PICTURE = 0x5622,
        ID_PASSWORD_COVER = 0x5623,
        ID_NO_TEAMS_COVER = 0x5628,
        ERROR_NO_EPISODE = 9,
        ERROR_CALORIES = 10,
        ERROR_WORD = 12,
        ERROR_PASSWORD = 51,
        QUESTION_LEAVE = 3,
        SLOT_MY_PLAY_STATE = 7,
    };
    enum Text : int
    {
        TEXT_TITLE,
        TEXT_NAME,
        TEXT_DESC,
        TEXT_SECOND,
        TEXT_COUNT
    };
    typedef WQMsgList<SBMSG::EPISODE_INFO> EpisodeList;

    static MClassRecord s_Class; // "RaCGameEpisodeRoomCommonFrame", class id 0x2085600, made from page data

    RaCGameEpisodeRoomCommonFrame();
    ~RaCGameEpisodeRoomCommonFrame() override;

    const MClassRecord *GetRuntimeClass() const override;

    // Modes above 3 change nothing but the stored mode; every call ends with PlaceFrame.
    void SetRoomMode(int mode);
    int GetRoomMode() const;
    // Enables or disables confirm and cancel together (nothing unless both are found).
    void EnableRoomButtons(int enable);
    void SetRoomSerial(uint32_t room);
    uint32_t GetRoomSerial() const;
    void SetPasswordAllowed(int allowed);
    // The cover over the password box shows while no password can be given (usable 0).
    void ShowPasswordCover(int usable);
    // Releases the old list's icons, copies the list to the window and its episode list, holds
    // each entry's icon and selects the first entry.
    void SetRoomEpisodes(const EpisodeList *episodes);
    // Selects the episode when the episode list holds it.
    void PreselectEpisode(int episode);
    void SelectRoomEpisode(int episode);
    // Join mode: nothing without a table record of the episode.
    void ShowRoomInfo(int episode, const char *title, int locked, int teams);
    void LoadRoomForEdit(uint32_t room, int episode, const char *title, int locked, const char *password, int teams);
    // The in-play view of the running episode from the episode-info manager.
    void ShowCurrentEpisode();
    // A lobby room's change: only for the window's room; status 0 cancels the join and hides.
    void OnRoomInfoNtf(const SBMSG::ROOM_INFO &info);
    // The window's episode list only (the room data's list stays as it is).
    void SetEventRate(int episode, float rate);
    void ResetEventRates();
    void SetTitleFromPopup(const char *title);
    void ConfirmRoom();
    // False (an error box shown) when no episode is chosen or the calories do not pay its entry.
    bool CheckRoomCalories();
    // Side by side with the joiner list in modes 1 and 2, centred alone in the others.
    void PlaceFrame();
    void OnShow();

    void InitFrame() override;
    void ResetFrame() override;
    // The page's unloading: the episode list's icons given back and the list emptied.
    void FinishFrame() override;
    int GetGroup() override;
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    int GetEpisode() const;
    int GetTeamCount() const;
    int GetLocked() const;
    int GetPasswordAllowed() const;
    int GetEpisodeIndex() const;
    const std::string &GetText(Text text) const;
    const EpisodeList &GetEpisodeList() const;
    RaCGameEpisodeRoomCreateFrame *GetCreateChild() const;
    RaCGameEpisodeRoomInfoFrame *GetInfoChild() const;
    RaCGameSecretEditBox *GetPasswordBox() const;

  private:
    void FillEpisodeTexts(const RaEpisode &episode, int nameBytes);
    void ReleaseListIcons();
    void ShowError(int kind);
    void ShowChild(RaCFrameCommon *child, bool show);
    void ShowControl(int32_t id, bool show);
    void EnableControl(int32_t id, bool enable);
    RaCFrameCommon *JoinerList();
    // The password box's text, at most 8 characters; wiped by the caller after use.
    std::string TakePassword();

    RaCGameEpisodeRoomCreateFrame *m_pCreate = nullptr; // children
    RaCGameEpisodeRoomInfoFrame *m_pInfo = nullptr;
    int32_t m_nMode = MODE_MAKE;
    int32_t m_bLocked = 0;
    uint32_t m_nRoom = 0;
    int32_t m_nTeams = 1;
    int32_t m_nEpisode = 0;
    std::string m_Texts[TEXT_COUNT];
    const RaEpisode *m_pEpisode = nullptr; // the episode table's, null when none
    uint8_t m_bPasswordAllowed = 0;
    RaCRenderEnvIcon *m_pIcon = nullptr; // a child
    EpisodeList m_Episodes;
    std::vector<int32_t> m_HeldIcons;            // icons of table 10 the store gave a reference for
    RaCGameSecretEditBox *m_pPassword = nullptr; // a child
    MStatic *m_pPasswordCover = nullptr;         // a child
    int32_t m_nEpisodeIndex = 0;
    int32_t m_nInPlayIcon = -1; // the in-play view's held icon, -1 none
};
