// RaCGamePhoneFrame: the in-game telephone of the phone page - the dial pad with its display, three
// tabs of two list kinds each over one call list, call and hang-up. It places calls to other
// players' numbers and to the phone book's special numbers, shows the state of the call it placed or
// of one offered to the player, and opens the context popups of the list's rows.
//
// The window owns nothing but its texts: the rows are the phone book's (RaCPhoneBook), read again
// at every draw; the controls are the page's children. The phone book holds the window to redraw it
// and is told at the page's unload that the window goes.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"

#include <cstdint>
#include <string>

class MEditBox;
class MRadioButton;
class RaCCallList;

class RaCGamePhoneFrame : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ID_MY_NUMBER = 67072,
        ID_DISPLAY = 67073,
        ID_DIGIT_1 = 67074, // to 67081 digit 8
        ID_DIGIT_9 = 67088,
        ID_DIGIT_0 = 67090,
        ID_TAB_0 = 67092, // 67093, 67094 tabs 1 and 2
        ID_CALL = 67095,
        ID_HANG_UP = 67096,
        ID_LIST = 67097,
        ID_KIND_CALLS = 67104,
        ID_KIND_SPECIAL = 67105,
        ID_KIND_MEMOS_SHOWN = 67106, // the second memo sub-tab shows the memo list as well
        ID_KIND_MEMOS = 67107,
        ID_KIND_FRIENDS = 67108,
        ID_KIND_DENY = 67109,
        ID_CLOSE = 259,
        GROUP = 8,
        TABS = 3,
        KINDS = 6,
    };
    enum : int32_t
    {
        STATE_IDLE = 0,
        STATE_CALLING = 1,
        STATE_RESULT = 2,
    };
    enum : int32_t
    {
        KIND_CALLS = 0,
        KIND_SPECIAL = 1,
        KIND_MEMOS = 2,
        KIND_MEMOS_AGAIN = 3,
        KIND_FRIENDS = 4,
        KIND_DENY = 5,
    };

    static MClassRecord s_Class; // "RaCGamePhoneFrame", class id 0x2087010, made from page data

    RaCGamePhoneFrame();
    ~RaCGamePhoneFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // At the screen's top right, the controls found, the sub-tab buttons hidden, the list given the
    // root and the window, tab 0, state 0.
    void InitFrame() override;
    // The page goes: the phone book forgets the window.
    void FinishFrame() override;
    int GetGroup() override;
    // Showing clears the club invite window's keep flag; hiding returns to state 0, closes the
    // popups and the friend windows, and hides the club invite window unless it is to be kept.
    void Show(bool show) override;
    int GetRectList(std::vector<RECT> *list) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    virtual void SelectTab(int tab);
    void SelectKind(int kind);

    // 0 idle, 1 line in use, 2 showing a result; nothing when it is the current state.
    void SetState(int state);
    void SetMyNumberText(const char *text);
    // From state 2 first state 0; the display replaced and redrawn.
    void SetDisplayText(const char *text);
    void SetDialDigits(const char *text);
    // A call from the dialled digits (state 0 only).
    void Call();
    // A call to a number without touching the display.
    void CallNumber(int number);
    // The call the window placed cancelled (by the player: 0), or the server's answer came (1).
    void HangUp(int fromServer);
    void ClosePopups();
    void Refresh();
    void DialDigit(int digit);
    void ScrollListToTop();
    // The friend of the phone book's index called at its phone; nothing for an unknown index.
    void CallFriend(int index);
    void SetRecipientMode(int mode);

    int GetState() const;
    int GetTab() const;
    int GetKind() const;
    int GetRecipientMode() const;
    // The last special number dialled (-1 none).
    int GetSpecialNumber() const;
    int GetCallingNumber() const;
    const std::string &GetDisplayText() const;
    const std::string &GetDialDigits() const;
    const std::string &GetMyNumberText() const;
    RaCCallList *GetList() const;

  private:
    // The red notice of the text in every chat log.
    void RedNotice(int text) const;
    void CallSpecial(int number, int kind, int price);
    RaCFrameCommon *FindWindow(const char *className);

    std::string m_MyNumberText;
    std::string m_DisplayText;
    std::string m_DialDigits;
    int32_t m_nTab;
    int32_t m_nKind;
    int32_t m_nState;
    int32_t m_nCallingNumber;
    int32_t m_nSpecialNumber;
    int32_t m_bRecipientMode;
    MEditBox *m_pMyNumberBox;
    MEditBox *m_pDisplayBox;
    MRadioButton *m_pTabButtons[TABS];
    MRadioButton *m_pKindButtons[KINDS];
    RaCCallList *m_pList;
};
