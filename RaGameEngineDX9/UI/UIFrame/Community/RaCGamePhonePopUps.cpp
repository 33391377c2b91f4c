// The phone window's four list popups.
#include "RaCGamePhonePopUp.h"

#include "RaCGameError1Frame.h"
#include "RaCGameNewFriendFrame.h"
#include "RaCGamePhoneFrame.h"
#include "RaCGameSendMemoFrame.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCPhoneBook.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaPhoneNumber.h"
#include "RaUICalls.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MClassRecord.h"

using namespace RaWindowCodes;

namespace
{
// The TEXT_ values are locale string numbers for RedNotice. The CONFIRM_ values go to the confirm
// box's ShowError call and tell it which question to ask, so each must match what that box
// expects.
enum
{
    NOTICE_RED = 0xFF0000,
    TEXT_FRIEND_FULL = 728,
    TEXT_BLOCKED = 730,
    TEXT_IS_FRIEND = 742,
    TEXT_DENY_FULL = 743,
    CONFIRM_ADD_FRIEND = 15,
    CONFIRM_BLOCK = 16,
    CONFIRM_DELETE_FRIEND = 19,
    CONFIRM_UNBLOCK = 20,
    CONFIRM_DELETE_ALL_CALLS = 21,
    CONFIRM_DELETE_ALL_MEMOS = 22,
    CONFIRM_UNBLOCK_ALL = 24,
    CONFIRM_RECALL = 25,
    SLOT_INVENTORY = 1,
    ITEM_CONSUMABLE = 3,
};

// Each popup's class record takes an instance of this as its factory, so T needs a default
// constructor and must derive from MObject. The caller receives a bare pointer from new.
template <class T> MObject *Create()
{
    return new T;
}

// The 64-bit ids travel to the confirm box as their two 32-bit halves, low first.
int32_t Low(int64_t id)
{
    // For the id 0x0000000500000007 this gives 7 and High gives 5. The two halves must always be
    // passed in that order, or the box would name another record.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(id)));
}
int32_t High(int64_t id)
{
    // Shifting the unsigned form fills with zero bits, so a negative id splits cleanly too: -1
    // gives -1 in both halves.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(id) >> 32));
}

// The first entry of the phone book's list whose key matches, or null.
template <class T, class Get, class Match> const T *FindLive(Get get, Match match)
{
    // No count is asked for: the loop ends only on a match or on the first null, so the getter
    // must return null past the last entry. The result points into the phone book's own list and
    // must not be kept once that list can change.
    for (int index = 0;; ++index)
    {
        const T *entry = get(index);
        if (!entry || match(*entry))
            return entry;
    }
}

// Call records are matched by their own 64-bit id, not by the character, since one character can
// appear in several calls.
const SBMSG::CALL_INFO *LiveCall(RaCPhoneBook &book, int64_t id)
{
    return FindLive<SBMSG::CALL_INFO>([&](int i) { return book.GetCallRecord(i); },
                                      [id](const SBMSG::CALL_INFO &r) { return r.idCallInfo == id; });
}
const SBMSG::MEMO_INFO *LiveMemo(RaCPhoneBook &book, int64_t id)
{
    return FindLive<SBMSG::MEMO_INFO>([&](int i) { return book.GetSavedMemo(i); },
                                      [id](const SBMSG::MEMO_INFO &r) { return r.idMemoInfo == id; });
}
// Block-list records share the CALL_INFO type with calls but are looked up by character id, which
// is also what the unblock question is given.
const SBMSG::CALL_INFO *LiveDeny(RaCPhoneBook &book, int idChar)
{
    return FindLive<SBMSG::CALL_INFO>([&](int i) { return book.GetDenyRecord(i); },
                                      [idChar](const SBMSG::CALL_INFO &r) { return r.idChar == idChar; });
}
// The found index goes straight into GetFriend. A friend who has left the list is expected to come
// back as null, which the friend popup's Act tests.
const SBMSG::FRIEND_INFO *LiveFriend(RaCPhoneBook &book, int idChar)
{
    return book.GetFriend(book.FindFriendIndex(idChar));
}

// Item types are 24 bits wide: compared in their low 24 bits, sign-extended.
int32_t TypeBits(int32_t type)
{
    // The top byte is dropped and bit 23 becomes the sign. RECALL_ITEM 0x3009C3F becomes 0x009C3F,
    // which is 39999; a low part of 0x800000 would become 0xFF800000, a negative number. Both
    // sides of a comparison must pass through here, or the kind byte would make equal types
    // differ.
    const auto low = static_cast<uint32_t>(type) & 0xFFFFFFu;
    return static_cast<int32_t>(low & 0x800000u ? low | 0xFF000000u : low);
}

// True when at least one consumable in the inventory has the recall item's type; how many are held
// is not counted. With no UI manager or no inventory the answer is false, so the recall is refused
// with a notice.
bool HoldsRecallItem()
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    // The slot holds an untyped const pointer, so nothing checks this cast: it is right only while
    // SLOT_INVENTORY carries a RaCItemInventory.
    auto *inventory =
        ui ? static_cast<RaCItemInventory *>(const_cast<void *>(ui->GetUIObjectSlotValue(SLOT_INVENTORY))) : nullptr;
    if (!inventory)
        return false;
    const int count = inventory->GetItemNum(ITEM_CONSUMABLE);
    // An entry that comes back null is skipped and does not end the search.
    for (int i = 0; i < count; ++i)
        if (const RaITEMINFO *item = inventory->GetItemInfo(ITEM_CONSUMABLE, i))
            if (TypeBits(item->itemType) == TypeBits(RaCGamePhoneBudiPopUp::RECALL_ITEM))
                return true;
    return false;
}
} // namespace

// ---- what the four share ------------------------------------------------------------------------

void RaCGamePhonePopUp::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
}

int RaCGamePhonePopUp::GetGroup()
{
    return GROUP;
}

// Act runs first, then the click is handed on to the base whatever the outcome, even when the
// popup has just been hidden. Other codes and clicks without a sender go only to the base.
bool RaCGamePhonePopUp::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        // Close is the default, so an action writes to done only when it wants the popup kept. A
        // false from Act means the control is not its button, and the popup then stays open
        // whatever done says.
        Done done = Done::Close;
        if (Act(sender->GetControlID(), &done) && done == Done::Close)
            Hide();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// Placed before it is shown, so it does not appear at its previous position first. The record is
// set only after this returns, so nothing here may rely on it.
void RaCGamePhonePopUp::PopUpAt(int x, int y)
{
    const POINT at = {x, y};
    SetPosition(&at);
    BringToFront();
    Show(true);
}

void RaCGamePhonePopUp::RedNotice(int text)
{
    // The chat call is reached through a function table and the notice is dropped when that entry
    // is not filled in.
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(GetLocaleStringEx(text, nullptr, LINE_BREAKS, TEXT_COLUMN).c_str(),
                                             NOTICE_RED);
}

RaCFrameCommon *RaCGamePhonePopUp::FindWindow(const char *className)
{
    return RaFindRootFrame(this, className);
}

RaCFrameCommon *RaCGamePhonePopUp::ConfirmBox()
{
    // Looked up afresh on each request, not stored, so no pointer to the box is held between
    // actions.
    return FindWindow("RaCGameError2Frame");
}

// Callers answer a null by ending the action as handled, which closes the popup.
RaCPhoneBook *RaCGamePhonePopUp::Book()
{
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    if (!book)
        g_Log.Print("RaCGamePhonePopUp: no phone book; the action is skipped\n");
    return book;
}

void RaCGamePhonePopUp::LogGone(const char *what) const
{
    g_Log.Print("RaCGamePhonePopUp: the %s of the popup left the phone book; nothing is sent\n", what);
}

// The tests run in order: already a friend, blocked, friend list full, number missing. Only when
// all pass is the confirm box asked. The phone serves just the last test and is not handed to the
// box.
RaCGamePhonePopUp::Done RaCGamePhonePopUp::AddFriend(int idChar, int phone, bool needPhone)
{
    RaCPhoneBook *book = Book();
    if (!book)
        return Done::Close;
    // Someone who is already a friend gets no notice; the popup simply stays open.
    if (book->IsFriend(idChar))
        return Done::StayOpen;
    if (book->IsDenied(idChar))
        RedNotice(TEXT_BLOCKED);
    else if (!book->CanAddFriend())
        RedNotice(TEXT_FRIEND_FULL);
    else if (needPhone && phone == 0)
    {
        RedNotice(TEXT_NO_NUMBER);
        // The missing number keeps the popup open, while the blocked and list-full refusals fall
        // through to Close.
        return Done::StayOpen;
    }
    else if (RaCFrameCommon *box = ConfirmBox())
    {
        // The character id is set before the question is shown, so the box already knows whom it
        // concerns.
        UICallRaCGameError2FrameSetCharId(box, idChar);
        UICallRaCGameError2FrameShowError(box, CONFIRM_ADD_FRIEND);
    }
    return Done::Close;
}

// The mirror of AddFriend: a friend cannot be blocked here and a blocked character cannot be added
// there, which keeps the two lists apart for these popups. A friend has to be deleted before being
// blocked.
RaCGamePhonePopUp::Done RaCGamePhonePopUp::Block(int idChar, int phone, bool needPhone)
{
    RaCPhoneBook *book = Book();
    if (!book)
        return Done::Close;
    if (book->IsDenied(idChar))
        return Done::StayOpen;
    if (book->IsFriend(idChar))
        RedNotice(TEXT_IS_FRIEND);
    else if (!book->CanAddDeny())
        RedNotice(TEXT_DENY_FULL);
    else if (needPhone && phone == 0)
    {
        RedNotice(TEXT_NO_NUMBER);
        return Done::StayOpen;
    }
    else if (RaCFrameCommon *box = ConfirmBox())
    {
        UICallRaCGameError2FrameSetCharId(box, idChar);
        // The block question carries the phone as well as the character id. For a call record it
        // may be 0, because needPhone is false there.
        UICallRaCGameError2FrameSetIntArg(box, phone);
        UICallRaCGameError2FrameShowError(box, CONFIRM_BLOCK);
    }
    return Done::Close;
}

void RaCGamePhonePopUp::OpenSendMemo(int phone)
{
    // The cast yields null both when the window is not found and when it is of another class, and
    // then nothing opens. The number is passed on untested; the memo popup's reply checks for 0
    // itself.
    if (auto *memo = dynamic_cast<RaCGameSendMemoFrame *>(FindWindow("RaCGameSendMemoFrame")))
        memo->OpenSendMemo(phone);
}

// ---- call records -------------------------------------------------------------------------------

MClassRecord RaCGamePhoneCallPopUp::s_Class("RaCGamePhoneCallPopUp", &RaCFrameCommon::s_Class,
                                            Create<RaCGamePhoneCallPopUp>, 0x2087018, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCGamePhoneCallPopUp::GetRuntimeClass() const
{
    return &s_Class;
}

// Unknown ids are turned away first, so every later return is true, including those where nothing
// could be done. Such a click therefore still closes the popup.
bool RaCGamePhoneCallPopUp::Act(int32_t id, Done *done)
{
    if (id != ID_DELETE && id != ID_ADD_FRIEND && id != ID_MEMO && id != ID_BLOCK && id != ID_DELETE_ALL)
        return false;
    RaCPhoneBook *book = Book();
    if (!book)
        return true;
    if (id == ID_DELETE_ALL)
    {
        // Deleting all needs no record, so it comes before the record tests and works even when
        // the popup's own record has gone. An empty list raises no question.
        if (book->GetCallRecordCount() > 0)
            if (RaCFrameCommon *box = ConfirmBox())
                UICallRaCGameError2FrameShowError(box, CONFIRM_DELETE_ALL_CALLS);
        return true;
    }
    if (!m_Record)
        return true;
    // Only the presence of the record matters here; the values used below come from the popup's
    // copy.
    if (!LiveCall(*book, m_Record->idCallInfo))
    {
        LogGone("call record");
        return true;
    }
    // A local copy, so the action's values stay the same even if SetRecord is called while it
    // runs.
    const SBMSG::CALL_INFO record = *m_Record;
    switch (id)
    {
    case ID_DELETE:
        if (RaCFrameCommon *box = ConfirmBox())
            UICallRaCGameError2FrameAskDeleteCallInfo(box, Low(record.idCallInfo), High(record.idCallInfo));
        break;
    case ID_ADD_FRIEND:
        *done = AddFriend(record.idChar, record.phone, false);
        break;
    case ID_MEMO:
        OpenSendMemo(record.phone);
        break;
    // Only ID_BLOCK can reach the default, because the test at the top let through no other
    // remaining id. A new button must be added both there and here.
    default:
        *done = Block(record.idChar, record.phone, false);
        break;
    }
    return true;
}

// ---- saved memos --------------------------------------------------------------------------------

MClassRecord RaCGamePhoneMemoPopUp::s_Class("RaCGamePhoneMemoPopUp", &RaCFrameCommon::s_Class,
                                            Create<RaCGamePhoneMemoPopUp>, 0x2087019, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCGamePhoneMemoPopUp::GetRuntimeClass() const
{
    return &s_Class;
}

// Same course as the call record's Act, but a memo may have a sender without a number. Reply, add
// friend and block therefore refuse phone 0 and leave the popup open, so another action such as
// delete can still be chosen.
bool RaCGamePhoneMemoPopUp::Act(int32_t id, Done *done)
{
    if (id != ID_REPLY && id != ID_DELETE && id != ID_ADD_FRIEND && id != ID_BLOCK && id != ID_DELETE_ALL)
        return false;
    RaCPhoneBook *book = Book();
    if (!book)
        return true;
    if (id == ID_DELETE_ALL)
    {
        if (book->GetSavedMemoCount() > 0)
            if (RaCFrameCommon *box = ConfirmBox())
                UICallRaCGameError2FrameShowError(box, CONFIRM_DELETE_ALL_MEMOS);
        return true;
    }
    if (!m_Record)
        return true;
    if (!LiveMemo(*book, m_Record->idMemoInfo))
    {
        LogGone("memo");
        return true;
    }
    const SBMSG::MEMO_INFO record = *m_Record;
    switch (id)
    {
    case ID_REPLY:
        if (record.phone == 0)
        {
            RedNotice(TEXT_NO_NUMBER);
            *done = Done::StayOpen;
        }
        else
            OpenSendMemo(record.phone);
        break;
    case ID_DELETE:
        if (RaCFrameCommon *box = ConfirmBox())
            UICallRaCGameError2FrameAskDeleteMemo(box, Low(record.idMemoInfo), High(record.idMemoInfo));
        break;
    case ID_ADD_FRIEND:
        *done = AddFriend(record.idChar, record.phone, true);
        break;
    // The default is ID_BLOCK, the one accepted id without its own case.
    default:
        *done = Block(record.idChar, record.phone, true);
        break;
    }
    return true;
}

// ---- friends ------------------------------------------------------------------------------------

MClassRecord RaCGamePhoneBudiPopUp::s_Class("RaCGamePhoneBudiPopUp", &RaCFrameCommon::s_Class,
                                            Create<RaCGamePhoneBudiPopUp>, 0x2087020, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCGamePhoneBudiPopUp::GetRuntimeClass() const
{
    return &s_Class;
}

// The done argument is not used, so each of the popup's buttons closes it, including a recall that
// was refused with a notice.
bool RaCGamePhoneBudiPopUp::Act(int32_t id, Done *)
{
    if (id != ID_CALL && id != ID_MEMO && id != ID_NEW_FRIEND && id != ID_DELETE && id != ID_RECALL)
        return false;
    // Opening the new-friend window needs neither the phone book nor a record, so it is handled
    // before both are required.
    if (id == ID_NEW_FRIEND)
    {
        if (auto *window = dynamic_cast<RaCGameNewFriendFrame *>(FindWindow("RaCGameNewFriendFrame")))
            window->OpenNewFriend();
        return true;
    }
    RaCPhoneBook *book = Book();
    if (!book || !m_Record)
        return true;
    // The live record: the friend's on-line word changes while the popup is open.
    const SBMSG::FRIEND_INFO *found = LiveFriend(*book, m_Record->idChar);
    if (!found)
    {
        LogGone("friend");
        return true;
    }
    // Copied out of the phone book's list because the actions below call into other windows, and a
    // change to the list would leave the pointer dangling.
    const SBMSG::FRIEND_INFO live = *found;
    switch (id)
    {
    case ID_CALL:
        if (auto *phone = dynamic_cast<RaCGamePhoneFrame *>(FindWindow("RaCGamePhoneFrame")))
        {
            // The order matters: setting the display first brings the phone from state 2 back to
            // state 0, and Call dials only in state 0, using the digits set just before it. While
            // the phone is in state 1 the call is not placed.
            phone->SetDisplayText(FormatPhoneNumber(live.phone).c_str());
            phone->SetDialDigits(FormatPhoneDigits(live.phone).c_str());
            phone->Call();
        }
        break;
    case ID_MEMO:
        OpenSendMemo(live.phone);
        break;
    case ID_DELETE:
        if (RaCFrameCommon *box = ConfirmBox())
        {
            UICallRaCGameError2FrameSetCharId(box, live.idChar);
            UICallRaCGameError2FrameShowError(box, CONFIRM_DELETE_FRIEND);
        }
        break;
    // The default is ID_RECALL, the last of the accepted ids.
    default:
        Recall(live);
        break;
    }
    return true;
}

// The item is tested before the friend's connection, so a player without the item sees only that
// notice. The caller passes the record just read from the phone book, not the popup's copy, whose
// bConnect may be out of date.
void RaCGamePhoneBudiPopUp::Recall(const SBMSG::FRIEND_INFO &live)
{
    if (!HoldsRecallItem())
    {
        RedNotice(TEXT_NO_RECALL_ITEM);
        return;
    }
    if (!live.bConnect)
    {
        RedNotice(TEXT_FRIEND_OFFLINE);
        return;
    }
    // The message and the detail change happen before the question is shown; they do not wait for
    // the player's answer.
    SendMsg(SENDER_UI, GetGameDetail(0), MSG_RECALL_START, 0, DWORD_PTR(0), DWORD_PTR(0));
    SetGameDetail(DETAIL_OPEN, 3);
    if (RaCFrameCommon *box = ConfirmBox())
    {
        UICallRaCGameError2FrameSetCharId(box, live.idChar);
        UICallRaCGameError2FrameShowError(box, CONFIRM_RECALL);
    }
}

// ---- the block list -----------------------------------------------------------------------------

MClassRecord RaCGamePhoneDenyPopUp::s_Class("RaCGamePhoneDenyPopUp", &RaCFrameCommon::s_Class,
                                            Create<RaCGamePhoneDenyPopUp>, 0x2087021, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCGamePhoneDenyPopUp::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGamePhoneDenyPopUp::InitFrame()
{
    RaCGamePhonePopUp::InitFrame();
    // Done after the base's set-up, and skipped when the page has no such button. Act does not
    // accept this id either, so a click from it would do nothing and leave the popup open.
    if (MIBase2D *button = FindChildById(ID_NONE))
        button->Enable(false);
}

// Works like the call record's Act but never keeps the popup open, as done is not used. Unblocking
// everyone comes before the record tests because it needs no record.
bool RaCGamePhoneDenyPopUp::Act(int32_t id, Done *)
{
    if (id != ID_UNBLOCK && id != ID_UNBLOCK_ALL)
        return false;
    RaCPhoneBook *book = Book();
    if (!book)
        return true;
    if (id == ID_UNBLOCK_ALL)
    {
        if (book->GetDenyCount() > 0)
            if (RaCFrameCommon *box = ConfirmBox())
                UICallRaCGameError2FrameShowError(box, CONFIRM_UNBLOCK_ALL);
        return true;
    }
    if (!m_Record)
        return true;
    // The record is looked for by character id, so a block that was lifted while the popup was
    // open asks nothing.
    if (!LiveDeny(*book, m_Record->idChar))
    {
        LogGone("block-list record");
        return true;
    }
    if (RaCFrameCommon *box = ConfirmBox())
    {
        UICallRaCGameError2FrameSetCharId(box, m_Record->idChar);
        UICallRaCGameError2FrameShowError(box, CONFIRM_UNBLOCK);
    }
    return true;
}
