// The small frames around the room window (RaCGameEpisodeRoomCommonFrame), all in the page
// "EpisodeRoomInfo.mpd": the episode list used when making or editing a room, the episode name and
// in-play text, the popup of five ready-made titles, the password box and the list of the room's
// joiners. Each is made by the kit from page data under its class record.
#pragma once

#include "RaCFrameCommon.h"
#include "RaIEpisodeListOwner.h"
#include "RaIUserListOwner.h"

#include "MEditBox.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include <cstdint>

class RaCGameEpisodeLobbyList;
class RaCGameEpisodeRoomCommonFrame;
class RaCGameUserList;

// The room window's episode list (a child of the window, no page group of its own).
class RaCGameEpisodeRoomCreateFrame : public RaCFrameCommon, public RaIEpisodeListOwner
{
  public:
    enum : int32_t
    {
        ID_LIST = 0x12600
    };
    static MClassRecord s_Class; // "RaCGameEpisodeRoomCreateFrame", class id 0x2087030

    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    void ResetFrame() override;

    // The list's rows; the first entry is chosen (for the owner) when there is one.
    void SetCreateEpisodes(const WQMsgList<SBMSG::EPISODE_INFO> *episodes);
    // Selects the episode's row (row 0 when absent) and answers whether the list holds it.
    bool HasEpisode(int episode);
    void OnEpisodeChosen(int episode) override;
    void SetOwner(RaCGameEpisodeRoomCommonFrame *owner);
    RaCGameEpisodeLobbyList *GetList() const;

  private:
    RaCGameEpisodeLobbyList *m_pList = nullptr;        // a child
    RaCGameEpisodeRoomCommonFrame *m_pOwner = nullptr; // the parent
};

// The room window's episode name and, in the in-play view, the running episode's message.
class RaCGameEpisodeRoomInfoFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_NAME = 0x12700,
        ID_MESSAGE = 0x12701,
        NAME_BYTES = 33,
    };
    static MClassRecord s_Class; // "RaCGameEpisodeRoomInfoFrame", class id 0x2087031

    const MClassRecord *GetRuntimeClass() const override;
    void SetInfoEpisode(int episode, int mode);
    void OnShow();

  private:
    int32_t m_nEpisode = 0;
    int32_t m_nMode = 0;
};

// The popup of the five ready-made room titles (game texts 1514 to 1518).
class RaCGameEpisodeRoomNamePopupFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        FRAME_GROUP = 13,
        ORDER = 110,
        ID_TITLE_1 = 0x12800, // to 0x12804
        ID_CLOSE = 0x12805,
        TEXT_TITLE_1 = 1514,
        TITLES = 5,
        TITLE_BYTES = 40,
    };
    static MClassRecord s_Class; // "RaCGameEpisodeRoomNamePopupFrame", class id 0x2087032

    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Kind 0 draws a kind of 1 to 5 at random; kinds 1 to 5 copy their title (at most 40 bytes)
    // into title[41]; any other kind leaves the buffer as it is.
    static void GetRoomTitle(int kind, char title[TITLE_BYTES + 1]);
};

// The room's password box: 8 ASCII letters and digits at most, never drawn in clear.
class RaCGameSecretEditBox : public MEditBox
{
  public:
    enum : int32_t
    {
        MAX_CHARS = 8,
        MSG_NO_PASSWORD = 175,
        NO_PASSWORD_PARAM = -3,
    };
    static MClassRecord s_Class; // "RaCGameSecretEditBox", class id 0x2063309

    RaCGameSecretEditBox();

    const MClassRecord *GetRuntimeClass() const override;
    // Reading the page keeps the password and IME-off styles, and no call takes the mask off.
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override;
    void SetStyle(uint32_t mask, bool on) override;
    // Input longer than one byte only while a password is allowed; then letters, digits and
    // backspace, 8 characters at most (of longer input its leading letters and digits that fit).
    void OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length) override;
    // Without a password allowed, the in-game control is told at once (message 175, -3).
    void OnSetFocus(MIBase2D *previous) override;

    void SetPasswordAllowed(int allowed);
    int GetPasswordAllowed() const;

  private:
    uint8_t m_bPasswordAllowed = 0;
};

// The characters in the room, beside the room window in the join and in-play views.
class RaCGameEpisodeJoinerListFrame : public RaCFrameCommon, public RaIUserListOwner
{
  public:
    enum : int32_t
    {
        FRAME_GROUP = 13,
        ORDER = 110,
        ID_LIST = 0x18100,
    };
    typedef WQMsgList<SBMSG::PC_INFO> JoinerList;
    static MClassRecord s_Class; // "RaCGameEpisodeJoinerListFrame", class id 0x2087086

    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;

    void SetJoiners(const JoinerList *joiners);
    void AddJoiner(const SBMSG::PC_INFO &joiner);
    void RemoveJoiner(int idChar);
    void OnUserSelected(int idChar) override;
    RaCGameUserList *GetList() const;

  private:
    RaCGameUserList *m_pList = nullptr; // a child
};
