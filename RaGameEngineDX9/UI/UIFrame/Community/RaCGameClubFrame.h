// The club window and its companions on the club page: the club frame (level, mark, name, score, the
// player's rank, the members and the actions the rank allows), its member list, the popup of actions
// on one member, the invite frame that asks for a phone number and the create frame that asks for a
// club name when the game server wants one.
//
// Everything shown is read again from the club data (RaCClubData) at each update; the frames own
// nothing but their state. The popup keeps a copy of its member, not a pointer into the club data's
// list: the server's member notices replace and shorten that list while the popup is open, so the
// popup acts by the copy's character id and phone. Member actions are asked through the confirm box,
// whose OK sends the request; it then resets the club frame's pending action.
#pragma once

#include "RaCClubData.h"
#include "RaCCustomListBox.h"
#include "RaCFrameCommon.h"
#include "MListBox.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class MEditBox;
class RaCFrameRoot;
class RaCGameClubFrame;

class RaCClubMemberList : public MListBox
{
  public:
    enum : int32_t
    {
        COLUMN_ICON = 0,
        COLUMN_TEXT = 1,
        ICON_EMPTY = 5,
        MODE_NONE = 0,
        MODE_BANISH = 1,
        MODE_PASS_CAPTAIN = 2,
        MODE_APPOINT = 3,
    };
    static constexpr const char *EMPTY_TEXT = "empty";

    static MClassRecord s_Class; // "RaCClubMemberList", class id 0x2073062, made from page data

    RaCClubMemberList();
    const MClassRecord *GetRuntimeClass() const override;

    void SetOwner(RaCFrameRoot *root, RaCGameClubFrame *club);
    void SetMode(int mode);
    int GetMode() const;
    int32_t GetHoveredRow() const;
    // Told each change of the hovered row (-1 outside the list); empty for none.
    void SetHoverListener(std::function<void(int32_t)> listener);

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;
    // The member action of the running mode on the row's member, then the kit's selection.
    void SelectRow(int32_t row) override;
    bool OnRButtonUp(const POINT *pt) override;
    bool OnMouseMove(const POINT *pt, int32_t buttons) override;
    // The popup of the row's member at the list's point (no popup while an action is pending).
    void OpenMemberPopUp(int32_t row, const POINT &pt);

  private:
    RaCFrameRoot *m_pRoot;
    RaCGameClubFrame *m_pClub;
    int32_t m_nMode;
    RaCListHover m_Hover;
};

class RaCGameClubFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_LEVEL = 88064,
        ID_MARK = 88065,
        ID_NAME = 88066,
        ID_SCORE = 88067,
        ID_RANK = 88068,
        ID_LIST = 88069,
        ID_UNUSED = 88080, // always disabled
        ID_MEMO = 88081,
        ID_INVITE = 88082,
        ID_BANISH = 88083,
        ID_PASS_CAPTAIN = 88084,
        ID_APPOINT = 88085,
        ID_LEAVE = 88086,
        ID_SUB_CAPTAIN = 88087, // marks action 5, sends nothing
        ID_BOARD = 88088,       // shows the club board
        ID_CLOSE = 259,
        GROUP = 9,
        BOARD_CLASS_ID = 0x2087066,
    };
    enum : int32_t
    {
        ACTION_NONE = 0,
        ACTION_INVITE = 1,
        ACTION_BANISH = 2,
        ACTION_PASS_CAPTAIN = 3,
        ACTION_APPOINT = 4,
        ACTION_SUB_CAPTAIN = 5,
        ACTION_LEAVE = 6,
    };

    static MClassRecord s_Class; // "RaCGameClubFrame", class id 0x2087063, made from page data

    RaCGameClubFrame();
    ~RaCGameClubFrame() override;
    const MClassRecord *GetRuntimeClass() const override;

    // At the screen's top right, the controls found, the list given the root and the frame.
    void InitFrame() override;
    // The page goes: the club data forgets the frame.
    void FinishFrame() override;
    // The update: in front, everything redrawn from the club data.
    void BringToFront() override;
    int GetGroup() override;
    // Showing clears the invite frame's keep flag; hiding closes the popup, ends the list's mode and
    // the pending action (a running invite keeps it while the phone book is looked up).
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    void SetPendingAction(int action);
    int GetPendingAction() const;
    RaCClubMemberList *GetList() const;
    // The image frames chosen by the last update, -1 for a hidden image.
    int32_t GetLevelFrame() const;
    int32_t GetMarkFrame() const;
    void HidePopUp();
    // The red notice of the text in every chat log.
    static void RedNotice(int text);
    RaCFrameCommon *FindWindow(const char *className);

  private:
    void ApplyRankRules();
    void ApplyMemoRule();
    void EnableButton(int32_t id, bool enable);
    void ClickMemo();

    int32_t m_nPendingAction;
    int32_t m_nLevelFrame;
    int32_t m_nMarkFrame;
    RaCClubMemberList *m_pList;
};

class RaCGameClubPopUp : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_CALL = 102400,
        ID_MEMO = 102401,
        ID_PASS_CAPTAIN = 102402,
        ID_APPOINT = 102403,
        ID_DISMISS = 102404,
        ID_BANISH = 102405,
        ORDER = 170,
        GROUP = 9,
    };

    static MClassRecord s_Class; // "RaCGameClubPopUp", class id 0x2087085, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The popup's own copy of the member.
    void SetMember(const RaSGuildMember &member);
    const RaSGuildMember *GetMember() const;
    // The captain's actions enabled by rank and club level, moved to the screen point and shown.
    void PopUpAt(int x, int y);

  private:
    std::optional<RaSGuildMember> m_Member;
};

class RaCGameClubInviteFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_PHONE = 88320,
        ID_OK = 88321,
        ID_CANCEL = 88322,
        ID_PHONE_BOOK = 88323,
        GROUP = 9,
    };

    static MClassRecord s_Class; // "RaCGameClubInviteFrame", class id 0x2087064, made from page data

    RaCGameClubInviteFrame();
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    // Game detail 7 is 3 while shown; hiding ends the club frame's pending action.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The number to invite, -1 to read it from the box.
    void Open(int phone);
    // The checks, then the invitation.
    void Invite();
    void SetKeepFlag(int keep);
    int GetKeepFlag() const;

  private:
    int32_t m_nPhone;
    int32_t m_bKeepOpen;
    bool m_bOpen;
    MEditBox *m_pPhoneBox;
};

class RaCGameClubCreateFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_OK = 90112,
        ID_CANCEL = 90113,
        ID_NAME = 90114,
        GROUP = 9,
        KIND_NAME = 0,
        KIND_NEW_NAME = 1,
        MAX_NAME_CHARS = 12,
    };

    static MClassRecord s_Class; // "RaCGameClubCreateFrame", class id 0x2087065, made from page data

    RaCGameClubCreateFrame();
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // 0 a new club's name, 1 a club's new name.
    void Open(int kind);
    // The box's name checked and sent as valid; a refused name leaves the frame open.
    void Confirm();
    // The answer refused with the last name entered.
    void Cancel();
    int GetKind() const;

  private:
    void Send(int valid, const char *name);

    int32_t m_nKind;
    std::string m_LastName;
    bool m_bOpen;
    MEditBox *m_pNameBox;
};
