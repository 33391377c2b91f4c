// The phone page's friend windows: the new-friend window with its edit box class, and the block-list
// entry window.
#include "RaCGameAddDenyFrame.h"
#include "RaCGameNewFriendFrame.h"
#include "RaCNewFriendText.h"
#include "RaWindowParts.h"

#include "RaCGameConfigMgr.h"
#include "RaGameAPI.h"
#include "RaCSvrRequestSender.h"
#include "RaGameDetails.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPageContext.h"
#include "MString.h"

using namespace RaWindowCodes;

namespace
{
// Each class record below is handed its own create function, so an object can be made from the
// record without its type being named.
MObject *CreateNewFriendText()
{
    return new RaCNewFriendText;
}
MObject *CreateNewFriendFrame()
{
    return new RaCGameNewFriendFrame;
}
MObject *CreateAddDenyFrame()
{
    return new RaCGameAddDenyFrame;
}

// The window centred on the screen of options 1 and 2.
void CentreOnScreen(RaCFrameCommon *frame)
{
    // The starting size holds if the option call leaves a variable unwritten.
    unsigned long width = 1024;
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    frame->GetRect(&rect);
    // Half the screen less half the window: on 1024 by 768 a window of 300 by 200 goes to (362,
    // 284). The casts to signed come before the subtraction, so a window wider than the screen
    // gets a negative position instead of a wrapped unsigned one.
    const POINT position = {static_cast<int32_t>(width / 2) - (rect.right - rect.left) / 2,
                            static_cast<int32_t>(height / 2) - (rect.bottom - rect.top) / 2};
    frame->SetPosition(&position);
}

// A missing box reads as an empty text, so Submit stops at its own length checks and needs no null
// test.
std::string TextOf(MEditBox *box)
{
    if (!box)
        return std::string();
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// Gives null for null and for a control of another class, so a lookup result can be passed in
// directly.
MEditBox *AsEditBox(MIBase2D *node)
{
    return dynamic_cast<MEditBox *>(node);
}

void LogMissingBox(uint32_t classId)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("Frame 0x%x lacks an edit box; its step is skipped\n", classId);
}
} // namespace

MClassRecord RaCNewFriendText::s_Class("RaCNewFriendText", &MEditBox::s_Class, CreateNewFriendText, 0x2063306,
                                       MClassRecord::REGISTER_LATER);

RaCNewFriendText::RaCNewFriendText() = default;

const MClassRecord *RaCNewFriendText::GetRuntimeClass() const
{
    return &s_Class;
}

MClassRecord RaCGameNewFriendFrame::s_Class("RaCGameNewFriendFrame", &RaCFrameCommon::s_Class, CreateNewFriendFrame,
                                            0x2087015, MClassRecord::REGISTER_LATER);

// The boxes stay null until InitFrame finds them on the page, so the methods that use them test
// for null.
RaCGameNewFriendFrame::RaCGameNewFriendFrame() : m_bOpen(false), m_NameBox(nullptr), m_PhoneBox(nullptr)
{
}

RaCGameNewFriendFrame::~RaCGameNewFriendFrame() = default;

const MClassRecord *RaCGameNewFriendFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameNewFriendFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    CentreOnScreen(this);
    // Cleared before the walk, so a second run on a page without these boxes cannot keep pointers
    // from the first.
    m_NameBox = nullptr;
    m_PhoneBox = nullptr;
    // The children are walked rather than looked up by id because every edit box is emptied, not
    // only the two that are kept.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (MEditBox *box = AsEditBox(static_cast<MIBase2D *>(p->item)))
        {
            box->SetText("");
            if (box->GetControlID() == ID_NAME)
                m_NameBox = box;
            else if (box->GetControlID() == ID_PHONE)
                m_PhoneBox = box;
        }
    if (m_PhoneBox)
        m_PhoneBox->SetStyle(MEditBox::STYLE_DIGITS, true);
    if (!m_NameBox || !m_PhoneBox)
        LogMissingBox(s_Class.classId);
}

int RaCGameNewFriendFrame::GetGroup()
{
    return GROUP;
}

// The detail call comes first because it needs the visibility from before the change; after the
// base's Show, IsVisible could no longer tell a real opening from a repeated one.
void RaCGameNewFriendFrame::Show(bool show)
{
    RaTextWindowDetail(show, IsVisible(), &m_bOpen);
    RaCFrameCommon::Show(show);
}

// The base is given the notification in every case, even after a button here has already hidden
// the window.
bool RaCGameNewFriendFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        if (sender->GetControlID() == ID_SUBMIT)
            Submit();
        else if (sender->GetControlID() == ID_CLOSE)
            Hide();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameNewFriendFrame::OpenNewFriend()
{
    for (MEditBox *box : {m_NameBox, m_PhoneBox})
        if (box)
            box->SetText("");
    if (m_NameBox)
        m_NameBox->SetFocus();
    BringToFront();
    Show(true);
}

// A missing name or a number of the wrong length returns before Hide, so the player can correct
// the boxes and submit again.
void RaCGameNewFriendFrame::Submit()
{
    m_Name = TextOf(m_NameBox);
    if (m_Name.empty())
        return;
    m_Phone = TextOf(m_PhoneBox);
    if (m_Phone.size() != PHONE_DIGITS)
        return;
    // The box takes digits only as typed; a text put there another way is not a number to send.
    int32_t number = 0;
    for (char c : m_Phone)
    {
        if (c < '0' || c > '9')
        {
            g_Log.Print("RaCGameNewFriendFrame: the phone number \"%s\" is not all digits; nothing is sent\n",
                        m_Phone.c_str());
            return;
        }
        // The length check above limits the value to 99999999, which fits 32 bits. Leading zeros
        // vanish: "00001234" is sent as 1234.
        number = number * 10 + (c - '0');
    }
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendFriendMakeNewFriendReq(number, m_Name.c_str());
    Hide();
}

// The direction is ignored because with two boxes forward and back lead to the same one. When the
// focus is on neither box, it stays where it is.
void RaCGameNewFriendFrame::MoveFocus(int)
{
    MIPageContext *context = GetPageContext();
    MIBase2D *focus = context ? context->GetFocus() : nullptr;
    if (!focus || !m_NameBox || !m_PhoneBox)
        return;
    if (focus == static_cast<MIBase2D *>(m_NameBox))
        m_PhoneBox->SetFocus();
    else if (focus == static_cast<MIBase2D *>(m_PhoneBox))
        m_NameBox->SetFocus();
}

MClassRecord RaCGameAddDenyFrame::s_Class("RaCGameAddDenyFrame", &RaCFrameCommon::s_Class, CreateAddDenyFrame,
                                          0x2087014, MClassRecord::REGISTER_LATER);

RaCGameAddDenyFrame::RaCGameAddDenyFrame() : m_bOpen(false), m_FirstBox(nullptr), m_SecondBox(nullptr)
{
}

RaCGameAddDenyFrame::~RaCGameAddDenyFrame() = default;

const MClassRecord *RaCGameAddDenyFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// The base's set-up runs first, then the window is centred and its two boxes are looked up by
// class and id.
void RaCGameAddDenyFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    CentreOnScreen(this);
    m_FirstBox = AsEditBox(FindChildByID(&MEditBox::s_Class, ID_FIRST));
    m_SecondBox = AsEditBox(FindChildByID(&MEditBox::s_Class, ID_SECOND));
    if (!m_FirstBox || !m_SecondBox)
        LogMissingBox(s_Class.classId);
}

int RaCGameAddDenyFrame::GetGroup()
{
    return GROUP;
}

// As in the new-friend window, visibility is read before the base changes it.
void RaCGameAddDenyFrame::Show(bool show)
{
    RaTextWindowDetail(show, IsVisible(), &m_bOpen);
    RaCFrameCommon::Show(show);
}

bool RaCGameAddDenyFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        if (sender->GetControlID() == ID_SUBMIT)
            Submit();
        else if (sender->GetControlID() == ID_CLOSE)
            Hide();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameAddDenyFrame::Submit()
{
    m_First = TextOf(m_FirstBox);
    if (m_First.empty())
        return;
    m_Second = TextOf(m_SecondBox);
    if (m_Second.size() == SECOND_CHARS)
        Hide();
}

void RaCGameAddDenyFrame::Refresh()
{
    BringToFront();
}
