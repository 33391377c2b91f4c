/*
 * Shows the login messages in one frame that switches between a notice and a message box, and
 * times the running attempt. ShowMessage is the centre: it looks up the kind's row and sets text,
 * buttons, picture and place, and for most kinds it also drops the connection. CheckTimeout has to
 * be called repeatedly, as it alone moves an attempt from StartTimeout to the connecting text and
 * then to giving up. The buttons and Enter lead to OnConfirm or OnCancel, which update the login
 * frame and return to the notice through Close.
 */
#include "RaCGameLoginWarning.h"

#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameLoginAnna.h"
#include "RaCGameLoginFrame.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaGameAPI.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MStatic.h"

#include "Platform/Base/WinBase.h"

using namespace RaWindowCodes;

namespace
{
enum
{
    MSG_RETURN_LOGIN = 184,
    MSG_DISCONNECT = 207,
    KEY_ENTER = 13,
    BOX_TOP = 40,
    BOX_LEFT_OF_CENTRE = 50,
};

// A message kind: its text, buttons (0 none, 1 OK, 2 Yes and No), box (1 the notice), whether
// the frame becomes active, whether the kind ends the connection, and the background picture.
struct KIND
{
    int16_t text;
    int8_t buttons;
    int8_t notice;
    int8_t active;
    int8_t disconnect;
    int8_t picture;
};

// clang-format off
const KIND s_Kinds[RaCGameLoginWarning::KIND_COUNT] = {
    {305, 1, 0, 1, 1, 0}, {306, 1, 0, 1, 1, 0}, {308, 1, 0, 1, 1, 0}, {307, 1, 0, 1, 1, 0},
    {309, 1, 0, 1, 1, 0}, {310, 1, 0, 1, 1, 0}, {312, 1, 0, 1, 1, 0}, {313, 1, 0, 1, 1, 0},
    {314, 1, 0, 1, 1, 0}, {311, 1, 0, 1, 1, 0}, {315, 1, 0, 1, 1, 0}, {316, 1, 0, 1, 1, 0},
    {318, 0, 0, 0, 0, 2}, {303, 0, 1, 0, 0, 3}, {304, 2, 0, 1, 0, 1}, {307, 1, 0, 1, 1, 0},
    {320, 1, 0, 1, 1, 0}, {321, 1, 0, 1, 1, 0}, {322, 1, 0, 1, 1, 0}, {323, 1, 0, 1, 1, 0},
    {324, 1, 0, 1, 1, 0}, {325, 1, 0, 1, 1, 0}, {327, 0, 1, 1, 0, 3}, {307, 1, 0, 1, 1, 0},
    {336, 1, 0, 1, 1, 0},
};
// clang-format on

MObject *CreateLoginWarning()
{
    return new RaCGameLoginWarning;
}

MEditBox *EditBoxChild(RaCFrameCommon *frame, int32_t id)
{
    return dynamic_cast<MEditBox *>(frame->FindChildById(id));
}
} // namespace

MClassRecord RaCGameLoginWarning::s_Class("RaCGameLoginWarning", &RaCFrameCommon::s_Class, CreateLoginWarning,
                                          0x2087093, MClassRecord::REGISTER_LATER);

RaCGameLoginWarning::RaCGameLoginWarning()
    : m_MessageBox(nullptr), m_NoticeBox(nullptr), m_Kind(0), m_AttemptStart(0), m_ConnectingShown(0)
{
}

const MClassRecord *RaCGameLoginWarning::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameLoginWarning::GetGroup()
{
    return GROUP;
}

namespace
{
void PlaceBox(RaCFrameCommon *frame, int32_t x, int32_t y)
{
    const POINT position = {x, y};
    frame->SetPosition(&position);
}

// The width starts at 1024 in case the configuration call writes nothing. That gives x = 512 - 50
// = 462, and a width of 1280 gives 590.
POINT DefaultPlace()
{
    unsigned long width = 1024;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    return {static_cast<int32_t>(width / 2) - BOX_LEFT_OF_CENTRE, BOX_TOP};
}

void SetPicture(MStatic *frame, int index)
{
    if (MIPlayer *picture = frame->GetImage())
        picture->SetFrame(index);
}
} // namespace

void RaCGameLoginWarning::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT place = DefaultPlace();
    PlaceBox(this, place.x, place.y);
    m_MessageBox = EditBoxChild(this, ID_MESSAGE);
    m_NoticeBox = EditBoxChild(this, ID_NOTICE);
    SetPicture(this, 3);
    m_AttemptStart = 0;
    m_ConnectingShown = 0;
}

// The login frame is reached through the RaCGameLoginAnna panel under the frame root. A missing
// link in that chain gives null, which the callers check.
RaCGameLoginFrame *RaCGameLoginWarning::FindLoginFrame()
{
    RaCFrameRoot *root = GetFrameRoot();
    RaCFrameCommon *anna = root ? root->FindFrame(&RaCGameLoginAnna::s_Class) : nullptr;
    auto *panel = dynamic_cast<RaCGameLoginAnna *>(anna);
    return panel ? panel->GetLoginFrame() : nullptr;
}

void RaCGameLoginWarning::ShowMessage(int kind)
{
    m_Kind = kind;
    Activate(kind != 13 && kind != KIND_NOTICE);
    // These defaults serve a kind outside 1 to 25: an OK button, the message box with its earlier
    // text, and a disconnect.
    int buttons = 1;
    int notice = 0;
    bool disconnect = true;
    int picture = 0;
    POINT place = DefaultPlace();
    if (kind >= 1 && kind <= KIND_COUNT)
    {
        // Kinds count from 1 and rows from 0. Kind 15 reads s_Kinds[14]: text 304, Yes and No,
        // message box, connection kept, picture 1.
        const KIND &row = s_Kinds[kind - 1];
        MEditBox *box = row.notice ? m_NoticeBox : m_MessageBox;
        if (box)
            box->SetText(GetLocaleString(row.text, nullptr, 0).c_str());
        buttons = row.buttons;
        notice = row.notice;
        disconnect = row.disconnect != 0;
        picture = row.picture;
        if (kind == 13)
            place = {165, 192};
    }
    SetPicture(this, picture);
    PlaceBox(this, place.x, place.y);
    // Returning here keeps m_AttemptStart, so the same attempt can still reach the give-up limit.
    // The code below would set it to 0 and the timing would stop.
    if (kind == KIND_CONNECTING)
    {
        // The connecting text takes the notice's place while the attempt runs.
        ShowButtons(0);
        SetNoticeMode(1);
        return;
    }
    ShowButtons(buttons);
    SetNoticeMode(notice);
    // Any other message ends the timing, so an attempt that already has its answer is not reported
    // as timed out as well.
    m_AttemptStart = 0;
    if (disconnect)
    {
        SendMsg(SENDER_UI, RECEIVER_SERVER, MSG_DISCONNECT, 0, DWORD_PTR(0), DWORD_PTR(0));
        // The known authentication type belonged to the dropped connection. With -1 the next login
        // connects again instead of sending at once.
        if (RaCGameLoginFrame *login = FindLoginFrame())
            login->SetAuthType(-1);
    }
    RaCFrameCommon::BringToFront();
    MBase2D::Show(true);
}

void RaCGameLoginWarning::ShowButtons(int mode)
{
    // Enables all buttons whatever the mode; which of them can be seen is decided below. A mode
    // other than 0, 1 or 2 leaves the visibility as it was.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (dynamic_cast<MButton *>(child))
            child->Enable(true);
    }
    auto show = [this](int32_t id, bool on) {
        if (MIBase2D *button = FindChildById(id))
            button->Show(on);
    };
    if (mode == 0)
        for (int32_t id : {ID_NO, ID_OK, ID_YES})
            show(id, false);
    else if (mode == 1)
    {
        show(ID_NO, false);
        show(ID_OK, true);
        show(ID_YES, false);
    }
    else if (mode == 2)
    {
        show(ID_YES, true);
        show(ID_NO, true);
        show(ID_OK, false);
    }
}

void RaCGameLoginWarning::SetNoticeMode(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    if (m_MessageBox)
        m_MessageBox->Show(mode == 0);
    if (m_NoticeBox)
        m_NoticeBox->Show(mode == 1);
}

void RaCGameLoginWarning::StartTimeout()
{
    m_AttemptStart = GetTickCount();
}

void RaCGameLoginWarning::ClearTimeout()
{
    m_AttemptStart = 0;
}

void RaCGameLoginWarning::CheckTimeout()
{
    if (!m_AttemptStart)
        return;
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 it
    // gives 0x200, which is 512 ms.
    const DWORD elapsed = GetTickCount() - m_AttemptStart;
    // The flag lets the connecting text appear once per attempt; without it this branch would be
    // taken on every call and the give-up branch never reached. If the first check comes only
    // after 12 s, the connecting text is shown first and the next call gives up.
    if (elapsed > CONNECTING_MS && !m_ConnectingShown)
    {
        ShowMessage(KIND_CONNECTING);
        m_ConnectingShown = 1;
    }
    else if (elapsed > GIVE_UP_MS)
    {
        ShowMessage(KIND_TIMED_OUT);
        m_AttemptStart = 0;
    }
}

bool RaCGameLoginWarning::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_NO)
            OnCancel();
        else if (id == ID_OK || id == ID_YES)
            OnConfirm();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameLoginWarning::KeyInput(int32_t key, uint32_t flags)
{
    // Enter takes the same path as OK and Yes, so it answers the kick-out question with Yes.
    if ((flags & 1) && key == KEY_ENTER && IsVisible())
    {
        OnConfirm();
        return;
    }
    RaCFrameCommon::KeyInput(key, flags);
}

// Hides the message, then ShowMessage shows the frame again as the notice and sets m_Kind to 14.
// Whatever depends on the closed kind must therefore run before this call. Clearing
// m_ConnectingShown lets the next attempt show its connecting text.
void RaCGameLoginWarning::Close()
{
    MBase2D::Show(false);
    if (m_Kind != KIND_NOTICE)
        ShowMessage(KIND_NOTICE);
    m_AttemptStart = 0;
    m_ConnectingShown = 0;
}

void RaCGameLoginWarning::OnCancel()
{
    RaCGameLoginFrame *login = FindLoginFrame();
    if (login)
    {
        login->SetInputLocked(false);
        if (m_Kind != KIND_KICK_OUT)
            login->WipePassword();
    }
    PlayUISound(UI_SOUND_OK);
    Close();
}

void RaCGameLoginWarning::OnConfirm()
{
    RaCGameLoginFrame *login = FindLoginFrame();
    if (login)
    {
        // Unlocks the boxes, empties the password box and allows a new login, all before the
        // kind's own action.
        login->SetInputLocked(false);
        login->ResetInput();
    }
    PlayUISound(UI_SOUND_OK);
    switch (m_Kind)
    {
    case 3:
    case 4:
        if (login)
            login->SetAuthType(-1);
        PostMsg(SENDER_UI, RECEIVER_EVENT_MGR, MSG_RETURN_LOGIN, 0, DWORD_PTR(0), DWORD_PTR(0));
        break;
    case 11:
    case KIND_SHUT_DOWN:
        PostMsg(SENDER_UI, RECEIVER_EVENT_MGR, MSG_RETURN_LOGIN, 0, DWORD_PTR(0), DWORD_PTR(0));
        break;
    case KIND_KICK_OUT:
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendKickoutReq();
        break;
    case KIND_TIMED_OUT:
        m_AttemptStart = 0;
        break;
    default:
        break;
    }
    // After a kick-out question the password stays for the resend; for the other kinds the attempt
    // is over and it is wiped.
    if (login && m_Kind != KIND_KICK_OUT)
        login->WipePassword();
    Close();
}

int RaCGameLoginWarning::GetKind() const
{
    return m_Kind;
}

DWORD RaCGameLoginWarning::GetAttemptStart() const
{
    return m_AttemptStart;
}
