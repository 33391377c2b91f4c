// The phone page's memo windows: the receive window, the writing window and its text box class.
#include "RaCGameRecvMemoFrame.h"
#include "RaCGameSendMemoFrame.h"
#include "RaCSendMemoText.h"
#include "RaWindowParts.h"

#include "RaCClubData.h"
#include "RaCGameConfigMgr.h"
#include "RaGameAPI.h"
#include "RaCGameError1Frame.h"
#include "RaCLocaleString.h"
#include "RaCPhoneBook.h"
#include "RaCSvrRequestSender.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaPhoneNumber.h"
#include "RaUICalls.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MString.h"

#include <cstring>
#include <iterator>
#include <vector>

using namespace RaWindowCodes;

namespace
{
MObject *CreateSendMemoText()
{
    return new RaCSendMemoText;
}
MObject *CreateRecvMemoFrame()
{
    return new RaCGameRecvMemoFrame;
}
MObject *CreateSendMemoFrame()
{
    return new RaCGameSendMemoFrame;
}

enum
{
    NOTICE_RED = 0xFF0000,
};

std::string Text(int id)
{
    return GetLocaleStringEx(id, nullptr, LINE_BREAKS, TEXT_COLUMN);
}

// The window at the centre of the screen of options 1 and 2, moved by (dx, dy).
void PlaceAtCentre(RaCFrameCommon *frame, int32_t dx, int32_t dy)
{
    unsigned long width = 1024;
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    frame->GetRect(&rect);
    // On 1024 by 768 a window of 200 by 100 moved by (10, -20) goes to (512 - 100 + 10, 384 - 50 -
    // 20), that is (422, 314).
    const POINT position = {static_cast<int32_t>(width / 2) - (rect.right - rect.left) / 2 + dx,
                            static_cast<int32_t>(height / 2) - (rect.bottom - rect.top) / 2 + dy};
    frame->SetPosition(&position);
}

// A UTF-16 field of another player's record in the system code page, within bytes (the zero
// included): the field need not end inside itself.
std::string FieldText(const char16_t *field, size_t units, int bytes)
{
    // One unit more than the field, left at zero, so the conversion finds an end even when the
    // field is full: four filled units are read from a buffer of five.
    std::vector<char16_t> wide(units + 1, u'\0');
    std::memcpy(wide.data(), field, units * sizeof(char16_t));
    // Filled with zeros, so a conversion that writes nothing gives an empty text.
    std::vector<char> narrow(static_cast<size_t>(bytes), '\0');
    WideToMulti(wide.data(), narrow.data(), bytes);
    return std::string(narrow.data());
}

// The requests take a 64-bit id as two 32-bit halves: 0x0000000100000002 goes out as low 2 and
// high 1. A low half with its top bit set becomes a negative number with the same bits.
int32_t Low(int64_t id)
{
    return static_cast<int32_t>(static_cast<uint64_t>(id) & 0xFFFFFFFFu);
}
// The shift is done unsigned, so zeros rather than copies of the sign bit move in from the top.
int32_t High(int64_t id)
{
    return static_cast<int32_t>(static_cast<uint64_t>(id) >> 32);
}

MEditBox *AsEditBox(MIBase2D *node)
{
    return node ? dynamic_cast<MEditBox *>(node) : nullptr;
}

void LogMissingBox(uint32_t classId)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("Frame 0x%x lacks an edit box; its step is skipped\n", classId);
}
} // namespace

MClassRecord RaCSendMemoText::s_Class("RaCSendMemoText", &MEditBox::s_Class, CreateSendMemoText, 0x2063305,
                                      MClassRecord::REGISTER_LATER);

RaCSendMemoText::RaCSendMemoText() = default;

const MClassRecord *RaCSendMemoText::GetRuntimeClass() const
{
    return &s_Class;
}

MClassRecord RaCGameRecvMemoFrame::s_Class("RaCGameRecvMemoFrame", &RaCFrameCommon::s_Class, CreateRecvMemoFrame,
                                           0x2087017, MClassRecord::REGISTER_LATER);

RaCGameRecvMemoFrame::RaCGameRecvMemoFrame()
    : m_bHasMemo(false), m_SenderColor(BLACK), m_SenderBox(nullptr), m_TextBox(nullptr)
{
    // A zeroed memo has phone 0, which Reply turns down, so Reply needs no separate test for a
    // memo on show.
    std::memset(static_cast<void *>(&m_Memo), 0, sizeof(m_Memo));
}

RaCGameRecvMemoFrame::~RaCGameRecvMemoFrame() = default;

const MClassRecord *RaCGameRecvMemoFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// Both boxes may stay null on a page that lacks them; Refresh and ClearMemo then skip that box
// while the texts are still kept in the strings.
void RaCGameRecvMemoFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    PlaceAtCentre(this, MOVE_X, MOVE_Y);
    m_SenderBox = AsEditBox(FindChildByID(&MEditBox::s_Class, ID_SENDER));
    m_TextBox = AsEditBox(FindChildByID(&MEditBox::s_Class, ID_TEXT));
    if (!m_SenderBox || !m_TextBox)
        LogMissingBox(s_Class.classId);
    SetOrder(ORDER);
}

int RaCGameRecvMemoFrame::GetGroup()
{
    return GROUP;
}

// ID_READ moves on to the next waiting memo, so by the time the base gets the notification the
// window may show another memo or be hidden.
bool RaCGameRecvMemoFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        switch (sender->GetControlID())
        {
        case ID_SAVE:
            SaveMemo();
            break;
        case ID_READ:
            ReadMemo();
            break;
        case ID_REPLY:
            Reply();
            break;
        default:
            break;
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// Replaces the memo on show and leaves the queue alone. The sender line is the name for a friend,
// else the phone number if there is one, else a fixed text in red.
void RaCGameRecvMemoFrame::ShowMemo(const SBMSG::MEMO_INFO &memo)
{
    m_Memo = memo;
    m_bHasMemo = true;
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    // Reset first, so the red of an earlier memo without a sender does not carry over to this one.
    m_SenderColor = BLACK;
    if (book && book->IsFriend(memo.idChar))
        m_SenderText = FieldText(memo.name, std::size(memo.name), NAME_BYTES);
    else if (memo.phone != 0)
        m_SenderText = FormatPhoneNumber(memo.phone);
    else
    {
        m_SenderText = Text(TEXT_NO_SENDER);
        m_SenderColor = RED;
    }
    m_MemoText = FieldText(memo.memo, std::size(memo.memo), TEXT_BYTES);
    // The strings must be complete by now, since Refresh copies them into the boxes.
    Refresh();
    Show(true);
}

// Only appends; nothing appears until ShowNextMemo takes the memo from the head, so waiting memos
// come up in the order they arrived.
void RaCGameRecvMemoFrame::QueueMemo(const SBMSG::MEMO_INFO &memo)
{
    m_Queue.push_back(memo);
}

// Writes the boxes from the stored strings and colour, so it can be repeated without the memo
// being decoded again.
void RaCGameRecvMemoFrame::Refresh()
{
    BringToFront();
    if (m_SenderBox)
    {
        m_SenderBox->SetTextColor(m_SenderColor);
        m_SenderBox->SetText(m_SenderText.c_str());
    }
    if (m_TextBox)
        m_TextBox->SetText(m_MemoText.c_str());
}

// Empties the memo on show, its texts and the boxes, but not the queue. The zeroed record matters
// as much as the flag: SaveMemo and ReadMemo test the flag, while Reply tests only the phone
// number.
void RaCGameRecvMemoFrame::ClearMemo()
{
    std::memset(static_cast<void *>(&m_Memo), 0, sizeof(m_Memo));
    m_bHasMemo = false;
    m_SenderText.clear();
    m_MemoText.clear();
    m_SenderColor = BLACK;
    if (m_SenderBox)
        m_SenderBox->SetText("");
    if (m_TextBox)
        m_TextBox->SetText("");
}

// Drops the current memo, then shows the first waiting one that is not yet kept, or hides the
// window. With two kept memos ahead of a new one, the two are removed and the new one is shown.
void RaCGameRecvMemoFrame::ShowNextMemo()
{
    ClearMemo();
    // A waiting memo already in the memo box needs no answer: it is dropped rather than left at the
    // head, where it would hold the window open and empty with the queue stuck behind it.
    while (!m_Queue.empty() && m_Queue.front().memoStatus[SAVED_BYTE] != 0)
    {
        g_Log.Print("RaCGameRecvMemoFrame: a waiting memo is already kept; it is skipped\n");
        m_Queue.pop_front();
    }
    if (m_Queue.empty())
    {
        Hide();
        return;
    }
    // Copied before the pop, because removing the head destroys the element and ShowMemo takes a
    // reference.
    const SBMSG::MEMO_INFO next = m_Queue.front();
    m_Queue.pop_front();
    ShowMemo(next);
}

// Asks the server to keep the memo and leaves it on show, so the player can still read or answer
// it. The stored record is not changed here.
void RaCGameRecvMemoFrame::SaveMemo()
{
    // Without a memo on show there is nothing to keep; a request would name memo 0.
    if (!m_bHasMemo)
        return;
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    // A missing phone book takes the same way as a full memo box and ends at the error window.
    if (book && book->CanSaveMemo())
    {
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendMemoSaveReq(Low(m_Memo.idMemoInfo), High(m_Memo.idMemoInfo));
        return;
    }
    UICallRaCGameError1FrameShowError(RaFindRootFrame(this, "RaCGameError1Frame"), ERROR_MEMO_BOX_FULL);
}

// The notice must go out before ShowNextMemo, which clears the ids it is built from. With no memo
// on show nothing is sent, and the window goes straight on to the queue.
void RaCGameRecvMemoFrame::ReadMemo()
{
    if (m_bHasMemo)
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendMemoReadNtf(Low(m_Memo.idMemoInfo), High(m_Memo.idMemoInfo));
    ShowNextMemo();
}

void RaCGameRecvMemoFrame::Reply()
{
    // A negative number is none either: -1 would open the writing window for the club.
    if (m_Memo.phone <= 0)
    {
        if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
            g_RaGameCalls.pfnAddChatMsgToAllLogs(Text(TEXT_NO_REPLY).c_str(), NOTICE_RED);
        return;
    }
    // The cast of a missing window gives null, so the reply is then simply not opened. The
    // received memo stays on show while the answer is written.
    if (auto *writer = dynamic_cast<RaCGameSendMemoFrame *>(RaFindRootFrame(this, "RaCGameSendMemoFrame")))
        writer->OpenSendMemo(m_Memo.phone);
}

bool RaCGameRecvMemoFrame::HasMemo() const
{
    return m_bHasMemo;
}

const SBMSG::MEMO_INFO &RaCGameRecvMemoFrame::GetMemo() const
{
    return m_Memo;
}

size_t RaCGameRecvMemoFrame::GetQueuedCount() const
{
    return m_Queue.size();
}

const std::string &RaCGameRecvMemoFrame::GetSenderText() const
{
    return m_SenderText;
}

uint32_t RaCGameRecvMemoFrame::GetSenderColor() const
{
    return m_SenderColor;
}

const std::string &RaCGameRecvMemoFrame::GetMemoText() const
{
    return m_MemoText;
}

MClassRecord RaCGameSendMemoFrame::s_Class("RaCGameSendMemoFrame", &RaCFrameCommon::s_Class, CreateSendMemoFrame,
                                           0x2087016, MClassRecord::REGISTER_LATER);

// TARGET_NONE makes SendMemo return at once until OpenSendMemo has named a recipient.
RaCGameSendMemoFrame::RaCGameSendMemoFrame()
    : m_Target(TARGET_NONE), m_bOpen(false), m_RecipientBox(nullptr), m_TextBox(nullptr)
{
}

RaCGameSendMemoFrame::~RaCGameSendMemoFrame() = default;

const MClassRecord *RaCGameSendMemoFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameSendMemoFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    PlaceAtCentre(this, MOVE_X, MOVE_Y);
    m_RecipientBox = AsEditBox(FindChildByID(&MEditBox::s_Class, ID_RECIPIENT));
    m_TextBox = AsEditBox(FindChildByID(&MEditBox::s_Class, ID_TEXT));
    if (!m_RecipientBox || !m_TextBox)
        LogMissingBox(s_Class.classId);
    SetOrder(ORDER);
}

int RaCGameSendMemoFrame::GetGroup()
{
    return GROUP;
}

// Visibility is handed to the detail call before the base changes it, so the call can compare the
// old state with the new one.
void RaCGameSendMemoFrame::Show(bool show)
{
    RaTextWindowDetail(show, IsVisible(), &m_bOpen);
    RaCFrameCommon::Show(show);
}

bool RaCGameSendMemoFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        if (sender->GetControlID() == ID_SEND)
            SendMemo();
        else if (sender->GetControlID() == ID_CLOSE)
            Close();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// The target is either TARGET_CLUB or a phone number. A call while the window is already up
// switches the recipient and discards the text written so far.
void RaCGameSendMemoFrame::OpenSendMemo(int target)
{
    m_Target = target;
    m_RecipientText = target == TARGET_CLUB ? Text(TEXT_CLUB) : FormatPhoneNumber(target);
    if (m_RecipientBox)
        m_RecipientBox->SetText(m_RecipientText.c_str());
    m_MemoText.clear();
    if (m_TextBox)
    {
        m_TextBox->SetText("");
        m_TextBox->SetFocus();
    }
    BringToFront();
    // An open window is only brought forward, so Show and its detail call do not run a second
    // time.
    if (!IsVisible())
        Show(true);
}

// Reads the box afresh, trims it and sends it to the club or to one number. An empty text returns
// before Hide, so the window stays open for writing.
void RaCGameSendMemoFrame::SendMemo()
{
    if (m_Target == TARGET_NONE || !m_TextBox)
        return;
    MString text;
    m_TextBox->GetText(&text);
    m_MemoText = static_cast<const char *>(text);
    // The Enter that sends the memo reaches its multi-line box first, as a line break the player
    // never wrote: line breaks at the end are dropped, so that a box holding only them sends nothing.
    m_MemoText.erase(m_MemoText.find_last_not_of("\r\n") + 1);
    if (m_MemoText.empty())
        return;
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    // The club has a request of its own without a number, and its memo count is raised here at
    // sending.
    if (m_Target == TARGET_CLUB)
    {
        if (sender)
            sender->SendGuildMemoNtf(m_MemoText.c_str());
        if (RaCClubData *club = RaCClubData::GetSingletonPtr())
            club->IncrementMemoCount();
    }
    else if (sender)
        sender->SendMemoSendNtf(m_Target, m_MemoText.c_str());
    Hide();
}

void RaCGameSendMemoFrame::Close()
{
    Hide();
}

int RaCGameSendMemoFrame::GetTarget() const
{
    return m_Target;
}

const std::string &RaCGameSendMemoFrame::GetRecipientText() const
{
    return m_RecipientText;
}
