// The phone window and its call list.
#include "RaCGamePhoneFrame.h"

#include "RaCCallList.h"
#include "RaCGamePhonePopUp.h"
#include "RaWindowParts.h"

#include "RaCChatMgr.h"
#include "RaCChatWindow.h"
#include "RaCCustomListBox.h"
#include "RaCFrameRoot.h"
#include "RaCGameAddDenyFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError1Frame.h"
#include "RaCGameNewFriendFrame.h"
#include "RaCGameSendMemoFrame.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCPhoneBook.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIEventProcess.h"
#include "RaCUIMgr.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaPhoneNumber.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUISounds.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MRadioButton.h"
#include "MString.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace RaWindowCodes;

namespace
{
enum
{
    NOTICE_RED = 0xFF0000,
    PHONE_DIGITS = 8,
    SLOT_INVENTORY = 1,
    ITEM_MONEY = 1,
    ZONE_FIELD = 1,
    DETAIL_OPEN = 7,
    DETAIL_GUIDE = 14, // set while the guide board shows and after a special call
    SPECIAL_AT_ONCE = 1,
    SPECIAL_PAID = 2,
    FIRST_PHONE_LOG = 2,
    END_PHONE_LOG = 5, // logs 2 to 4
    MAIN_MENU_PHONE = 6,
    TEXT_CALLING = 704,
    TEXT_NO_FREE_LOG = 705,
    TEXT_CHAT_INACTIVE = 706,
    TEXT_SPECIAL_BUSY = 707,
    TEXT_NO_DIGITS = 708,
    TEXT_BAD_DIGITS = 709,
    TEXT_HUNG_UP = 755,
    TEXT_NO_NUMBER = 765,
    TEXT_NOT_HERE = 2052,
    TEXT_NO_MONEY = 2053,
    ROWS_DENY = 10,
    ROWS_OTHER = 20,
};

MObject *CreatePhoneFrame()
{
    return new RaCGamePhoneFrame;
}
MObject *CreateCallList()
{
    return new RaCCallList;
}

std::string Text(int id)
{
    return GetLocaleStringEx(id, nullptr, LINE_BREAKS, TEXT_COLUMN);
}

// The kind's radio button ids in kind order, and each tab's two kinds.
constexpr int32_t KIND_BUTTON_IDS[RaCGamePhoneFrame::KINDS] = {
    RaCGamePhoneFrame::ID_KIND_CALLS,       RaCGamePhoneFrame::ID_KIND_SPECIAL, RaCGamePhoneFrame::ID_KIND_MEMOS,
    RaCGamePhoneFrame::ID_KIND_MEMOS_SHOWN, RaCGamePhoneFrame::ID_KIND_FRIENDS, RaCGamePhoneFrame::ID_KIND_DENY};
// A tab owns the kind given here and the one after it. Each pair starts at an even number, which
// SelectKind needs when it finds the partner button by flipping the lowest bit.
constexpr int32_t TAB_FIRST_KIND[RaCGamePhoneFrame::TABS] = {0, 2, 4};

// The digit of a digit button, -1 for another control.
int DigitOf(int32_t id)
{
    // The ids of 1 to 8 follow one another, so ID_DIGIT_1 + 4 is the digit 5; 9 and 0 have ids of
    // their own.
    if (id >= RaCGamePhoneFrame::ID_DIGIT_1 && id < RaCGamePhoneFrame::ID_DIGIT_1 + 8)
        return id - RaCGamePhoneFrame::ID_DIGIT_1 + 1;
    if (id == RaCGamePhoneFrame::ID_DIGIT_9)
        return 9;
    if (id == RaCGamePhoneFrame::ID_DIGIT_0)
        return 0;
    return -1;
}

// Eight digit characters as the number they read; false for any other text.
bool ParseDigits(const std::string &digits, int32_t *number)
{
    // Checking the length first also keeps the sum below within 99999999, which fits 32 bits. The
    // output is written only on success.
    if (digits.size() != PHONE_DIGITS)
        return false;
    int32_t value = 0;
    for (char c : digits)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    *number = value;
    return true;
}

// A page may lack a box; the text is then kept in the window's own string and just not drawn.
void SetBox(MEditBox *box, const std::string &text)
{
    if (box)
        box->SetText(text.c_str());
}

// Hide is called only on a visible window, so a window that is already hidden does not go through
// its closing steps again.
void HideIfShown(RaCFrameCommon *frame)
{
    if (frame && frame->IsVisible())
        frame->Hide();
}

// The player's money: the inventory's money entry of UI object slot 1 (64 bits); 0 without one.
int64_t PlayerMoney()
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    // The slot holds an untyped pointer, so nothing checks this cast: slot 1 must hold a
    // RaCItemInventory or be empty.
    auto *inventory =
        ui ? static_cast<RaCItemInventory *>(const_cast<void *>(ui->GetUIObjectSlotValue(SLOT_INVENTORY))) : nullptr;
    if (!inventory)
        return 0;
    const RaITEMINFO *money = inventory->GetItemInfo(ITEM_MONEY, 0);
    // The count of the money item is preferred; the inventory's own figure serves when there is no
    // such item.
    return money ? money->count : inventory->GetMoney();
}

std::string NameText(const char16_t *name, size_t units)
{
    return RaCUIEventProcess::WireName(name, units, RaCCallList::NAME_BYTES);
}
} // namespace

// ---- the phone window ---------------------------------------------------------------------------

MClassRecord RaCGamePhoneFrame::s_Class("RaCGamePhoneFrame", &RaCFrameCommon::s_Class, CreatePhoneFrame, 0x2087010,
                                        MClassRecord::REGISTER_LATER);

// A tab or kind of -1 means none chosen yet, and a calling number of -1 means no call is being
// tried.
RaCGamePhoneFrame::RaCGamePhoneFrame()
    : m_nTab(-1), m_nKind(-1), m_nState(STATE_IDLE), m_nCallingNumber(-1), m_nSpecialNumber(-1), m_bRecipientMode(0),
      m_pMyNumberBox(nullptr), m_pDisplayBox(nullptr), m_pTabButtons(), m_pKindButtons(), m_pList(nullptr)
{
}

RaCGamePhoneFrame::~RaCGamePhoneFrame()
{
    // A page destroyed without its unload must not leave the phone book redrawing freed memory.
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    // The phone book is detached only if it still points to this window, so another window
    // registered since then keeps its place.
    if (book && book->GetPhoneWindow() == this)
        book->SetPhoneWindow(nullptr);
}

const MClassRecord *RaCGamePhoneFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// The order matters: the controls are found first, then the list gets its owner, and only then is
// a tab selected, because SelectTab works on the buttons and passes the kind on to the list.
void RaCGamePhoneFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    RECT rect = {};
    GetRect(&rect);
    // The width is worked out in 64 bits, so extreme page coordinates cannot overflow the
    // subtraction.
    RaPlaceTopRight(this, static_cast<int64_t>(rect.right) - rect.left);

    m_pMyNumberBox = RaChildAs<MEditBox>(this, ID_MY_NUMBER);
    m_pDisplayBox = RaChildAs<MEditBox>(this, ID_DISPLAY);
    // The tab button ids follow one another, while the kind buttons need the table.
    for (int tab = 0; tab < TABS; ++tab)
        m_pTabButtons[tab] = RaChildAs<MRadioButton>(this, ID_TAB_0 + tab);
    for (int kind = 0; kind < KINDS; ++kind)
    {
        m_pKindButtons[kind] = RaChildAs<MRadioButton>(this, KIND_BUTTON_IDS[kind]);
        // All kind buttons start hidden; SelectTab then shows the two that belong to its tab.
        if (m_pKindButtons[kind])
            m_pKindButtons[kind]->Show(false);
    }
    m_pList = RaChildAs<RaCCallList>(this, ID_LIST);
    if (!m_pMyNumberBox || !m_pDisplayBox || !m_pList)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCGamePhoneFrame: the page lacks a box or the list; their steps are skipped\n");
    }
    if (m_pList)
        m_pList->SetOwner(GetFrameRoot(), this);
    // SelectTab and SelectKind return early when nothing changes. With both values at -1 they do
    // their full work even when the page is initialised again, and SelectKind stays silent for
    // this first choice.
    m_nTab = -1;
    m_nKind = -1;
    SelectTab(0);
    SetState(STATE_IDLE);
}

// The phone book must let go of the window before the base finishes it, as in the destructor.
void RaCGamePhoneFrame::FinishFrame()
{
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    if (book && book->GetPhoneWindow() == this)
        book->SetPhoneWindow(nullptr);
    RaCFrameCommon::FinishFrame();
}

int RaCGamePhoneFrame::GetGroup()
{
    return GROUP;
}

// Looks for a sibling window by class name under the same root; callers have to expect null.
RaCFrameCommon *RaCGamePhoneFrame::FindWindow(const char *className)
{
    return RaFindRootFrame(this, className);
}

// Hiding a visible phone window also resets its state and closes the popups and windows that
// belong to it. Hiding it when it is already hidden leaves those others alone.
void RaCGamePhoneFrame::Show(bool show)
{
    // Read before the base's Show, which changes it; both halves of the method depend on the old
    // value.
    const bool wasVisible = IsVisible();
    RaCFrameCommon *invite = FindWindow("RaCGameClubInviteFrame");
    if (!show && wasVisible)
    {
        SetState(STATE_IDLE);
        ClosePopups();
        HideIfShown(FindWindow("RaCGameAddDenyFrame"));
        HideIfShown(FindWindow("RaCGameNewFriendFrame"));
        HideIfShown(FindWindow("RaCGameSendMemoFrame"));
        // An invitation window with its keep flag set outlives the phone window.
        if (invite && invite->IsVisible() && !UICallRaCGameClubInviteFrameGetKeepFlag(invite))
            invite->Hide();
    }
    RaCFrameCommon::Show(show);
    // Opening the phone window again clears the flag, so the next hiding closes the invitation too
    // unless the flag has been set anew.
    if (show && !wasVisible && invite && invite->IsVisible())
        UICallRaCGameClubInviteFrameSetKeepFlag(invite, 0);
}

// Appends the areas of the child frames to the base's own, moved from window to parent
// coordinates. With the window at (700, 50), a child area starting at (10, 20) is added as
// starting at (710, 70). The result counts the entire list, including entries the caller had
// already put in.
int RaCGamePhoneFrame::GetRectList(std::vector<RECT> *list)
{
    RaCFrameCommon::GetRectList(list);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (RaCFrameCommon *child = AsFrame(static_cast<MIBase2D *>(p->item)))
        {
            // Each child fills a list of its own, so the window's position is added once to its
            // areas and not to those already collected.
            std::vector<RECT> rects;
            child->GetRectList(&rects);
            for (const RECT &r : rects)
                list->push_back({CoordAdd(r.left, m_Position.x), CoordAdd(r.top, m_Position.y),
                                 CoordAdd(r.right, m_Position.x), CoordAdd(r.bottom, m_Position.y)});
        }
    return static_cast<int>(list->size());
}

// A press on the window closes an open row popup before the base passes the press on.
bool RaCGamePhoneFrame::OnLButtonDown(const POINT *pt)
{
    ClosePopups();
    return RaCFrameCommon::OnLButtonDown(pt);
}

// Turns button clicks into actions. In recipient mode the close, call and hang-up buttons do
// nothing, while digits, tabs and kinds still work.
bool RaCGamePhoneFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        ClosePopups();
        const int32_t id = sender->GetControlID();
        const int digit = DigitOf(id);
        // 0 is a real digit, so only a negative result means some other control.
        if (digit >= 0)
            DialDigit(digit);
        else if (id >= ID_TAB_0 && id < ID_TAB_0 + TABS)
            SelectTab(id - ID_TAB_0);
        else if (id == ID_CLOSE)
        {
            // Closing goes through the main menu's own entry instead of hiding the window
            // directly.
            if (!m_bRecipientMode)
                UICallRaCGameMainMenuFrameSelectMenu(MAIN_MENU_PHONE, 1);
        }
        else if (id == ID_CALL)
        {
            if (!m_bRecipientMode)
                Call();
        }
        else if (id == ID_HANG_UP)
        {
            if (!m_bRecipientMode)
                HangUp(0);
        }
        else
            for (int kind = 0; kind < KINDS; ++kind)
                if (id == KIND_BUTTON_IDS[kind])
                    SelectKind(kind);
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// Hides the two kind buttons of the old tab, shows those of the new one and selects the first of
// them: going from tab 0 to tab 2 hides kinds 0 and 1, shows 4 and 5 and selects 4. A tab outside
// the range is logged and changes nothing.
void RaCGamePhoneFrame::SelectTab(int tab)
{
    if (tab == m_nTab)
        return;
    if (tab < 0 || tab >= TABS)
    {
        g_Log.Print("RaCGamePhoneFrame: no tab %d\n", tab);
        return;
    }
    // At start-up there is no old tab, and -1 must not be used as an index.
    if (m_nTab >= 0)
    {
        for (int kind = TAB_FIRST_KIND[m_nTab]; kind < TAB_FIRST_KIND[m_nTab] + 2; ++kind)
            if (m_pKindButtons[kind])
                m_pKindButtons[kind]->Show(false);
        if (m_pTabButtons[m_nTab])
            m_pTabButtons[m_nTab]->SetCheck(false);
    }
    m_nTab = tab;
    for (int kind = TAB_FIRST_KIND[tab]; kind < TAB_FIRST_KIND[tab] + 2; ++kind)
        if (m_pKindButtons[kind])
            m_pKindButtons[kind]->Show(true);
    // This also redraws the list, through SelectKind and Refresh.
    SelectKind(TAB_FIRST_KIND[tab]);
    if (m_pTabButtons[tab])
        m_pTabButtons[tab]->SetCheck(true);
}

// Makes a kind current for both the window and the list. Because the second memo button is stored
// as the first kind, pressing it again passes the test for no change and refreshes the list each
// time.
void RaCGamePhoneFrame::SelectKind(int kind)
{
    if (kind == m_nKind || kind < 0 || kind >= KINDS)
        return;
    // The first selection, made while the page is set up, plays no sound and has no earlier scroll
    // position to reset.
    if (m_nKind >= 0)
    {
        PlayUISound(UI_SOUND_OK);
        ScrollListToTop();
    }
    // The second memo sub-tab is the first one again.
    const int shown = kind == KIND_MEMOS_AGAIN ? KIND_MEMOS : kind;
    if (m_pKindButtons[shown])
        m_pKindButtons[shown]->SetCheck(true);
    // Flipping the lowest bit gives the other button of the pair: 4 becomes 5 and 5 becomes 4.
    if (m_pKindButtons[shown ^ 1])
        m_pKindButtons[shown ^ 1]->SetCheck(false);
    m_nKind = shown;
    // The list must know its new kind before Refresh sets the row count, since the kind decides
    // which records fill those rows.
    if (m_pList)
        m_pList->SetKind(shown);
    Refresh();
}

// Setting the current state again does nothing, so it does not clear texts either. Callers that
// want a message shown must set m_DisplayText before going to STATE_RESULT, because the display
// box is written here.
void RaCGamePhoneFrame::SetState(int state)
{
    if (state == m_nState)
        return;
    // Leaving a call forgets its number, so code that still needs the number has to use it before
    // the change.
    if (m_nState == STATE_CALLING)
        m_nCallingNumber = -1;
    m_nState = state;
    // Idle starts with both texts empty. A result keeps its message but drops the digits, so the
    // next number starts fresh.
    if (state == STATE_IDLE)
    {
        m_DisplayText.clear();
        m_DialDigits.clear();
    }
    else if (state == STATE_RESULT)
        m_DialDigits.clear();
    SetBox(m_pDisplayBox, m_DisplayText);
}

// A null text counts as empty; the string is kept so that Refresh can write it again.
void RaCGamePhoneFrame::SetMyNumberText(const char *text)
{
    m_MyNumberText = text ? text : "";
    SetBox(m_pMyNumberBox, m_MyNumberText);
}

// Leaving a result goes through the idle state, which also clears the dialled digits. A caller
// that sets both must therefore set the display first and the digits second.
void RaCGamePhoneFrame::SetDisplayText(const char *text)
{
    if (m_nState == STATE_RESULT)
        SetState(STATE_IDLE);
    m_DisplayText = text ? text : "";
    Refresh();
}

// The digits are kept apart from the display, which may hold a formatted number, a memo or a
// message. Call reads only the digits.
void RaCGamePhoneFrame::SetDialDigits(const char *text)
{
    m_DialDigits = text ? text : "";
}

// Writes to the chat logs, not to the phone's display, and leaves the state unchanged.
void RaCGamePhoneFrame::RedNotice(int text) const
{
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(Text(text).c_str(), NOTICE_RED);
}

// Calls the dialled digits, and only from the idle state. Checks run from the number itself to
// special numbers and then to what an ordinary call needs; most failures leave a message in the
// display and the state at STATE_RESULT.
void RaCGamePhoneFrame::Call()
{
    if (m_nState != STATE_IDLE)
        return;
    m_DisplayText.clear();
    int32_t number = 0;
    if (!ParseDigits(m_DialDigits, &number))
    {
        if (m_DialDigits.size() == PHONE_DIGITS)
            g_Log.Print("RaCGamePhoneFrame: the dialled \"%s\" is not a number; nothing is called\n",
                        m_DialDigits.c_str());
        // No digits and a wrong number have different messages: an empty text gives
        // TEXT_NO_DIGITS, while "123" gives TEXT_BAD_DIGITS.
        m_DisplayText = Text(m_DialDigits.empty() ? TEXT_NO_DIGITS : TEXT_BAD_DIGITS);
        SetState(STATE_RESULT);
        Refresh();
        return;
    }
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    // Special numbers are looked up first, so they need neither an active chat nor a free phone
    // log.
    const RaSSpecialPhone *special = book ? book->FindSpecialPhone(number) : nullptr;
    if (special)
    {
        // Kept for readers of GetSpecialNumber; nothing in this class resets it after the call.
        m_nSpecialNumber = number;
        CallSpecial(number, special->kind, special->price);
    }
    else
    {
        RaCChatWindow *chat = GetChatWindow();
        RaCChatMgr *logs = GetChatMgr();
        // A call is talked through the chat, so without an active chat window no request is sent.
        if (!chat || !chat->IsChatActive())
        {
            m_DisplayText = Text(TEXT_CHAT_INACTIVE);
            SetState(STATE_RESULT);
        }
        else if (number == 0)
            RedNotice(TEXT_NO_NUMBER);
        else if (logs && logs->FindFreeLog(FIRST_PHONE_LOG, END_PHONE_LOG))
        {
            // Reached only with a free log among the phone logs, so an answered call has somewhere
            // to go.
            PlayUISound(UI_SOUND_PHONE_BELL);
            m_DisplayText = FormatPhoneNumber(number) + Text(TEXT_CALLING);
            if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                sender->SendCallTryReq(number);
            // The number is kept because HangUp has to name it when the player cancels.
            m_nCallingNumber = number;
            SetState(STATE_CALLING);
        }
        else
        {
            m_DisplayText = Text(TEXT_NO_FREE_LOG);
            SetState(STATE_RESULT);
        }
    }
    Refresh();
}

// One kind sends its request at once, the other first asks the player to pay. An unknown kind does
// nothing.
void RaCGamePhoneFrame::CallSpecial(int number, int kind, int price)
{
    if (kind == SPECIAL_AT_ONCE)
    {
        // The call is refused while the guide detail is set or while detail 7 marks an open text
        // window.
        if (GetGameDetail(DETAIL_GUIDE) || GetGameDetail(DETAIL_OPEN))
            m_DisplayText = Text(TEXT_SPECIAL_BUSY);
        else
        {
            PlayUISound(UI_SOUND_PHONE_BELL);
            if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                sender->SendSpecialPhoneCallReq(number);
        }
        // Both outcomes end as a result, which drops the dialled digits. After a sent request the
        // display is empty, because Call cleared it beforehand.
        SetState(STATE_RESULT);
    }
    else if (kind == SPECIAL_PAID)
    {
        // Outside the field zone only a notice is given, and the state stays idle.
        if (static_cast<int>(GetZoneType()) != ZONE_FIELD)
        {
            RedNotice(TEXT_NOT_HERE);
            return;
        }
        PlayUISound(UI_SOUND_PHONE_BELL);
        // Both sides as 64-bit money: a price word of any value compares as it is.
        if (PlayerMoney() >= static_cast<int64_t>(price))
        {
            // Nothing is sent or paid here; the question window is handed the price and the
            // number.
            if (RaCFrameCommon *box = FindWindow("RaCGameError2Frame"))
                UICallRaCGameError2FrameAskSpecialCall(box, price, number);
        }
        else
            RedNotice(TEXT_NO_MONEY);
    }
}

// Calls a number taken from a record, without the dialled digits and without a look at the special
// numbers. Refusals go to the chat logs in red, where Call writes them into the display.
void RaCGamePhoneFrame::CallNumber(int number)
{
    RaCChatWindow *chat = GetChatWindow();
    RaCChatMgr *logs = GetChatMgr();
    if (!chat || !chat->IsChatActive())
    {
        RedNotice(TEXT_CHAT_INACTIVE);
        SetState(STATE_RESULT);
    }
    else if (logs && logs->FindFreeLog(FIRST_PHONE_LOG, END_PHONE_LOG))
    {
        PlayUISound(UI_SOUND_PHONE_BELL);
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendCallTryReq(number);
        m_nCallingNumber = number;
        SetState(STATE_CALLING);
    }
    else
    {
        RedNotice(TEXT_NO_FREE_LOG);
        SetState(STATE_RESULT);
    }
}

// What hanging up does depends on the state: idle clears what was dialled, a running call ends,
// and a result is dismissed. A nonzero fromServer means the server ended the call, so no cancel
// notice goes back to it.
void RaCGamePhoneFrame::HangUp(int fromServer)
{
    switch (m_nState)
    {
    case STATE_IDLE:
        // Cleared by hand because SetState returns at once when the state is already idle.
        m_DialDigits.clear();
        m_DisplayText.clear();
        break;
    case STATE_CALLING:
        if (fromServer)
            SetState(STATE_IDLE);
        else
        {
            PlayUISound(UI_SOUND_CANCEL);
            // Must come before SetState, which sets the calling number back to -1.
            if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                sender->SendCallCancelNtf(m_nCallingNumber);
            m_DisplayText = Text(TEXT_HUNG_UP);
            SetState(STATE_RESULT);
        }
        break;
    default:
        SetState(STATE_IDLE);
        break;
    }
    Refresh();
}

// The popups are frames of the root, not children of this window, so they are found by class id.
// Without a root there is nothing to close.
void RaCGamePhoneFrame::ClosePopups()
{
    RaCFrameRoot *root = GetFrameRoot();
    if (!root)
        return;
    for (const MClassRecord *record : {&RaCGamePhoneCallPopUp::s_Class, &RaCGamePhoneMemoPopUp::s_Class,
                                       &RaCGamePhoneBudiPopUp::s_Class, &RaCGamePhoneDenyPopUp::s_Class})
        HideIfShown(AsFrame(root->FindFrameById(record->classId)));
}

// Brings the window forward, writes both boxes from the stored strings and gives the list its row
// count for the current kind. The cells fetch their own data from the phone book.
void RaCGamePhoneFrame::Refresh()
{
    BringToFront();
    SetBox(m_pMyNumberBox, m_MyNumberText);
    SetBox(m_pDisplayBox, m_DisplayText);
    if (!m_pList)
        return;
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    // Calls and memos have a fixed number of rows, so rows without a record still appear with the
    // list's empty text. Special numbers and friends get only as many rows as there are entries to
    // show.
    int32_t rows = ROWS_OTHER;
    if (m_nKind == KIND_SPECIAL)
        rows = book ? book->GetSpecialPhoneCount() : 0;
    else if (m_nKind == KIND_FRIENDS)
        rows = book ? std::max(book->GetShownFriendCount(), 0) : 0; // an unknown limit lists none
    else if (m_nKind == KIND_DENY)
        rows = ROWS_DENY;
    m_pList->SetRowCount(rows);
}

// Ignored during a call. After a result the old message is cleared first, so the digit starts a
// new number. The length is not limited here; a ninth digit makes Call refuse the number.
void RaCGamePhoneFrame::DialDigit(int digit)
{
    if (m_nState == STATE_CALLING || digit < 0 || digit > 9)
        return;
    if (m_nState == STATE_RESULT)
        SetState(STATE_IDLE);
    // The sounds of 1 to 9 follow one another and 0 has its own: digit 5 plays
    // UI_SOUND_PHONE_DIAL_1 + 4.
    PlayUISound(digit == 0 ? UI_SOUND_PHONE_DIAL_0 : UI_SOUND_PHONE_DIAL_1 + digit - 1);
    const char c = static_cast<char>('0' + digit);
    // Both strings grow together, since the display is only for the eye and the digits are what
    // Call reads.
    m_DisplayText += c;
    m_DialDigits += c;
    Refresh();
}

void RaCGamePhoneFrame::ScrollListToTop()
{
    if (m_pList)
        m_pList->SetFirstRow(0);
}

// The index is the friend's place in the phone book. An index without a friend is logged and
// nothing is called.
void RaCGamePhoneFrame::CallFriend(int index)
{
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    const SBMSG::FRIEND_INFO *pal = book ? book->GetFriend(index) : nullptr;
    if (!pal)
    {
        g_Log.Print("RaCGamePhoneFrame: no friend %d to call\n", index);
        return;
    }
    CallNumber(pal->phone);
}

// While the mode is nonzero the window serves to pick a person: a double click in the list hands
// over name and number instead of calling, and the row popups stay closed.
void RaCGamePhoneFrame::SetRecipientMode(int mode)
{
    m_bRecipientMode = mode;
}

int RaCGamePhoneFrame::GetState() const
{
    return m_nState;
}
int RaCGamePhoneFrame::GetTab() const
{
    return m_nTab;
}
int RaCGamePhoneFrame::GetKind() const
{
    return m_nKind;
}
int RaCGamePhoneFrame::GetRecipientMode() const
{
    return m_bRecipientMode;
}
int RaCGamePhoneFrame::GetSpecialNumber() const
{
    return m_nSpecialNumber;
}
int RaCGamePhoneFrame::GetCallingNumber() const
{
    return m_nCallingNumber;
}
const std::string &RaCGamePhoneFrame::GetDisplayText() const
{
    return m_DisplayText;
}
const std::string &RaCGamePhoneFrame::GetDialDigits() const
{
    return m_DialDigits;
}
const std::string &RaCGamePhoneFrame::GetMyNumberText() const
{
    return m_MyNumberText;
}
RaCCallList *RaCGamePhoneFrame::GetList() const
{
    return m_pList;
}

// ---- the call list ------------------------------------------------------------------------------

MClassRecord RaCCallList::s_Class("RaCCallList", &MListBox::s_Class, CreateCallList, 0x2073154,
                                  MClassRecord::REGISTER_LATER);

RaCCallList::RaCCallList()
    : m_pRoot(nullptr), m_pPhone(nullptr), m_nKind(RaCGamePhoneFrame::KIND_CALLS), m_nHoveredRow(-1),
      m_nLastHoveredRow(-1)
{
    // The list has no rows until the phone window's Refresh sets the number for its kind.
    SetRowCount(0);
}

const MClassRecord *RaCCallList::GetRuntimeClass() const
{
    return &s_Class;
}

// Both pointers are borrowed and never freed here, so the root and the window must outlive their
// use by the list. Until they are set, clicks on rows do nothing.
void RaCCallList::SetOwner(RaCFrameRoot *root, RaCGamePhoneFrame *phone)
{
    m_pRoot = root;
    m_pPhone = phone;
}

// Stores the kind only; the row count follows from the phone window's Refresh, which SelectKind
// calls next.
void RaCCallList::SetKind(int kind)
{
    m_nKind = kind;
}

int RaCCallList::GetKind() const
{
    return m_nKind;
}

// Supplies the text of a cell from the phone book each time it is asked. Another column, a missing
// phone book or an unknown kind leaves the caller's text as it was.
void RaCCallList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour)
{
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    if (column != COLUMN_TEXT || !text || !book)
        return;
    // Stands for a row without a record, except among special numbers, where such a row is blank.
    std::string shown = EMPTY_TEXT;
    switch (m_nKind)
    {
    case RaCGamePhoneFrame::KIND_CALLS:
        // A caller who is a friend appears by name, any other by number.
        if (const SBMSG::CALL_INFO *call = book->GetCallRecord(row))
            shown = book->IsFriend(call->idChar) ? NameText(call->name, std::size(call->name))
                                                 : FormatPhoneNumber(call->phone);
        break;
    case RaCGamePhoneFrame::KIND_SPECIAL:
        shown.clear();
        if (const RaSSpecialPhone *special = book->GetSpecialPhone(row))
            shown = RaCUIEventProcess::WireName(special->name, std::size(special->name), SPECIAL_NAME_BYTES);
        break;
    case RaCGamePhoneFrame::KIND_MEMOS:
    case RaCGamePhoneFrame::KIND_MEMOS_AGAIN:
        if (const SBMSG::MEMO_INFO *memo = book->GetSavedMemo(row))
        {
            if (book->IsFriend(memo->idChar))
                shown = NameText(memo->name, std::size(memo->name));
            else if (memo->phone != 0)
                shown = FormatPhoneNumber(memo->phone);
            else
            {
                shown = Text(TEXT_NO_NUMBER);
                // The colour is changed only in this case, and the pointer may be null.
                if (colour)
                    *colour = NO_NUMBER_COLOUR;
            }
        }
        break;
    case RaCGamePhoneFrame::KIND_FRIENDS:
        // The row is held against the shown count as well, so a friend stored beyond that limit is
        // not listed.
        if (row < book->GetShownFriendCount())
            if (const SBMSG::FRIEND_INFO *pal = book->GetFriend(row))
                shown = NameText(pal->name, std::size(pal->name)) + "(" + FormatPhoneNumber(pal->phone) + ")";
        break;
    case RaCGamePhoneFrame::KIND_DENY:
        if (const SBMSG::CALL_INFO *deny = book->GetDenyRecord(row))
            shown = FormatPhoneNumber(deny->phone);
        break;
    default:
        return;
    }
    *text = shown.c_str();
}

// Picks the icon frame from the same records as GetCellText. A row without a record leaves the
// frame as the caller set it.
void RaCCallList::GetCellImage(int32_t row, int32_t column, int32_t *frame)
{
    // Indexed by the call type: type 0 gives frame 2 and type 2 gives frame 5.
    static constexpr int32_t CALL_ICONS[] = {2, 1, 5, 4, 3};
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    if (column != COLUMN_ICON || !frame || !book)
        return;
    switch (m_nKind)
    {
    case RaCGamePhoneFrame::KIND_CALLS:
        if (const SBMSG::CALL_INFO *call = book->GetCallRecord(row))
            if (call->typeCall >= 0 && call->typeCall < static_cast<int32_t>(std::size(CALL_ICONS)))
                *frame = CALL_ICONS[call->typeCall];
        break;
    case RaCGamePhoneFrame::KIND_SPECIAL:
        if (book->GetSpecialPhone(row))
            *frame = ICON_SPECIAL;
        break;
    case RaCGamePhoneFrame::KIND_MEMOS:
    case RaCGamePhoneFrame::KIND_MEMOS_AGAIN:
        // 7 for a memo not kept, 6 for a kept one; any nonzero byte is kept.
        if (const SBMSG::MEMO_INFO *memo = book->GetSavedMemo(row))
            *frame = memo->memoStatus[1] ? 6 : 7;
        break;
    case RaCGamePhoneFrame::KIND_FRIENDS:
        if (row < book->GetShownFriendCount())
            if (const SBMSG::FRIEND_INFO *pal = book->GetFriend(row))
                *frame = pal->bConnect ? 8 : 9;
        break;
    case RaCGamePhoneFrame::KIND_DENY:
        if (book->GetDenyRecord(row))
            *frame = ICON_DENY;
        break;
    default:
        break;
    }
}

// Turns a point into a row number, with -1 for a point on no row.
int32_t RaCCallList::RowAt(const POINT *pt)
{
    int32_t row = -1;
    return RowFromPoint(pt, &row, nullptr) ? row : -1;
}

// Finds the phone number behind a row for clicks and double clicks. Blocked entries fall to the
// default and give false, so clicking one fills in nothing and double-clicking one calls nobody.
bool RaCCallList::RowNumber(int32_t row, int32_t *number) const
{
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    if (!book)
        return false;
    switch (m_nKind)
    {
    case RaCGamePhoneFrame::KIND_CALLS:
        // The comma expression stores the number first and then returns true.
        if (const SBMSG::CALL_INFO *call = book->GetCallRecord(row))
            return *number = call->phone, true;
        break;
    case RaCGamePhoneFrame::KIND_SPECIAL:
        if (const RaSSpecialPhone *special = book->GetSpecialPhone(row))
            return *number = special->number, true;
        break;
    case RaCGamePhoneFrame::KIND_MEMOS:
    case RaCGamePhoneFrame::KIND_MEMOS_AGAIN:
        if (const SBMSG::MEMO_INFO *memo = book->GetSavedMemo(row))
            return *number = memo->phone, true;
        break;
    case RaCGamePhoneFrame::KIND_FRIENDS:
        if (row < book->GetShownFriendCount())
            if (const SBMSG::FRIEND_INFO *pal = book->GetFriend(row))
                return *number = pal->phone, true;
        break;
    default:
        break;
    }
    return false;
}

bool RaCCallList::OnLButtonDown(const POINT *pt)
{
    return OnRow(pt, &RaCCallList::ClickRow);
}

// Shared by single and double clicks, which differ only in the action. A press beside the rows
// just closes the popups, and the press counts as handled either way.
bool RaCCallList::OnRow(const POINT *pt, void (RaCCallList::*action)(int32_t))
{
    const int32_t row = RowAt(pt);
    if (row >= 0)
        (this->*action)(row);
    else if (m_pPhone)
        m_pPhone->ClosePopups();
    return true;
}

// Puts the row's number or memo into the phone window without calling. During a call the display
// belongs to that call, so only the popups are closed.
void RaCCallList::ClickRow(int32_t row)
{
    if (!m_pPhone)
        return;
    m_pPhone->ClosePopups();
    if (m_pPhone->GetState() == RaCGamePhoneFrame::STATE_CALLING)
        return;
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    int32_t number = 0;
    if (book && (m_nKind == RaCGamePhoneFrame::KIND_MEMOS || m_nKind == RaCGamePhoneFrame::KIND_MEMOS_AGAIN))
    {
        if (const SBMSG::MEMO_INFO *memo = book->GetSavedMemo(row))
        {
            const SBMSG::MEMO_INFO copy = *memo; // the display's redraw may reach the phone book
            // A memo shows its text while the digits take the sender's number, so the call button
            // then calls the sender.
            m_pPhone->SetDisplayText(
                RaCUIEventProcess::WireName(copy.memo, std::size(copy.memo), MEMO_TEXT_BYTES).c_str());
            m_pPhone->SetDialDigits(FormatPhoneDigits(copy.phone).c_str());
        }
    }
    else if (RowNumber(row, &number))
    {
        // The display comes first because SetDisplayText clears the digits when it ends a result;
        // in the other order the number just set would be lost.
        m_pPhone->SetDisplayText(FormatPhoneNumber(number).c_str());
        m_pPhone->SetDialDigits(FormatPhoneDigits(number).c_str());
    }
    SelectRow(row);
}

bool RaCCallList::OnLButtonDblClk(const POINT *pt)
{
    return OnRow(pt, &RaCCallList::DoubleClickRow);
}

// In recipient mode the row's person is handed to the item shop; otherwise the row's number is
// dialled and called.
void RaCCallList::DoubleClickRow(int32_t row)
{
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    if (!m_pPhone || !book)
        return;
    if (m_pPhone->GetRecipientMode())
    {
        // The name within its field, ended: the record's own field need not end inside it.
        char16_t name[std::size(SBMSG::FRIEND_INFO{}.name)] = {};
        int32_t phone = 0;
        auto take = [&](const char16_t *field, int32_t number) {
            // All units but the last are copied, so the last stays zero and ends the name. The
            // same length is read from call, memo and friend records, so each of their name fields
            // must be at least that long.
            std::memcpy(name, field, sizeof(name) - sizeof(char16_t));
            phone = number;
        };
        const SBMSG::CALL_INFO *call = nullptr;
        const SBMSG::MEMO_INFO *memo = nullptr;
        const SBMSG::FRIEND_INFO *pal = nullptr;
        // The record pointers are assigned inside the conditions, so a row without a record falls
        // through to the plain return.
        if (m_nKind == RaCGamePhoneFrame::KIND_CALLS && (call = book->GetCallRecord(row)))
            take(call->name, call->phone);
        else if ((m_nKind == RaCGamePhoneFrame::KIND_MEMOS || m_nKind == RaCGamePhoneFrame::KIND_MEMOS_AGAIN) &&
                 (memo = book->GetSavedMemo(row)))
            take(memo->name, memo->phone);
        else if (m_nKind == RaCGamePhoneFrame::KIND_FRIENDS && row < book->GetShownFriendCount() &&
                 (pal = book->GetFriend(row)))
            take(pal->name, pal->phone);
        else
            return;
        UICallRaCGlintItemShopMgrSetFriend(name, phone);
        return;
    }
    int32_t number = 0;
    if (!RowNumber(row, &number))
        return;
    // Call reads the digits, so they must be set before it. It still applies its own checks,
    // including that the window is idle.
    m_pPhone->SetDialDigits(FormatPhoneDigits(number).c_str());
    m_pPhone->Call();
}

// Row popups are not available in recipient mode. A release beside the rows closes any popup that
// is open.
bool RaCCallList::OnRButtonUp(const POINT *pt)
{
    if (!m_pPhone || m_pPhone->GetRecipientMode())
        return true;
    const int32_t row = RowAt(pt);
    if (row < 0)
        m_pPhone->ClosePopups();
    else
        OpenRowPopUp(row, *pt);
    return true;
}

// Opens the popup that fits the list's kind. An earlier popup is closed first, so changing rows
// never leaves two of them open.
void RaCCallList::OpenRowPopUp(int32_t row, const POINT &pt)
{
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    if (!m_pPhone || !m_pRoot || !book)
        return;
    m_pPhone->ClosePopups();
    // The pointer on the screen: the list's point moved by the list's and the window's positions.
    POINT window = {};
    m_pPhone->GetPosition(&window);
    // A point at (12, 30) in a list at (8, 100) of a window at (700, 50) gives (720, 180).
    const int x = CoordAdd(CoordAdd(pt.x, m_Position.x), window.x);
    const int y = CoordAdd(CoordAdd(pt.y, m_Position.y), window.y);
    // Generic because each popup takes its own record type. A popup that is missing or of the
    // wrong class, or a row without a record, opens nothing.
    auto open = [&](auto *popup, const auto *record) {
        if (!popup || !record)
            return;
        popup->PopUpAt(x, y);
        popup->SetRecord(*record);
    };
    auto find = [&](const MClassRecord &record) {
        return RaCFrameCommon::AsFrame(m_pRoot->FindFrameById(record.classId));
    };
    switch (m_nKind)
    {
    case RaCGamePhoneFrame::KIND_CALLS:
        open(dynamic_cast<RaCGamePhoneCallPopUp *>(find(RaCGamePhoneCallPopUp::s_Class)), book->GetCallRecord(row));
        break;
    case RaCGamePhoneFrame::KIND_MEMOS:
    case RaCGamePhoneFrame::KIND_MEMOS_AGAIN:
        open(dynamic_cast<RaCGamePhoneMemoPopUp *>(find(RaCGamePhoneMemoPopUp::s_Class)), book->GetSavedMemo(row));
        break;
    case RaCGamePhoneFrame::KIND_FRIENDS:
        // The same limit as in the cells, so no popup opens for a friend who is not listed.
        if (row < book->GetShownFriendCount())
            open(dynamic_cast<RaCGamePhoneBudiPopUp *>(find(RaCGamePhoneBudiPopUp::s_Class)), book->GetFriend(row));
        break;
    case RaCGamePhoneFrame::KIND_DENY:
        open(dynamic_cast<RaCGamePhoneDenyPopUp *>(find(RaCGamePhoneDenyPopUp::s_Class)), book->GetDenyRecord(row));
        break;
    default: // special numbers have no popup
        break;
    }
}

// Keeps the row under the pointer and the one before it. They change only when the row does:
// moving from row 3 to row 5 gives hovered 5 and last 3, however many moves happen inside row 5.
bool RaCCallList::OnMouseMove(const POINT *pt, int32_t buttons)
{
    MListBox::OnMouseMove(pt, buttons);
    const int32_t row = RaCCustomListBox::HoveredRowAt(this, pt);
    if (row != m_nHoveredRow)
    {
        // The old row must be saved before it is overwritten.
        m_nLastHoveredRow = m_nHoveredRow;
        m_nHoveredRow = row;
    }
    return true;
}

int32_t RaCCallList::GetHoveredRow() const
{
    return m_nHoveredRow;
}

int32_t RaCCallList::GetLastHoveredRow() const
{
    return m_nLastHoveredRow;
}
