/*
 * Handles two character creation steps, a name and a four-digit phone number, each checked here
 * before a request goes to the server. A name passes from the edit box through the local rules to
 * the request, and then waits in a pending state until the answer stores it in the shared creation
 * record. The phone box filters its input character by character, so the phone step mainly has to
 * check the length. Helpers for placing a frame by school, showing a login notice and reading a
 * number from a box are shared with other frames.
 */
#include "RaCGameAvatarMakeNameFrame.h"

#include "RaCAvatarMakeData.h"
#include "RaCFrameRoot.h"
#include "RaCGameLoginError1Frame.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameText.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MString.h"

#include <cstdlib>

using namespace RaWindowCodes;

namespace
{
enum
{
    KEY_ENTER = 13,
    MSG_CHARACTER_MENU = 240,
    // Codes below this are control characters, which the phone box lets through to the base class.
    FIRST_PRINTABLE = 32,
};

template <class T> MObject *Create()
{
    return new T;
}

// Copies the text out of the box and turns a null pointer into an empty string, so callers can
// measure and convert the result without a test.
std::string TextOf(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    const char *bytes = static_cast<const char *>(text);
    return bytes ? bytes : "";
}

// Counts UTF-16 units up to the terminating zero, which must be present. A character outside the
// basic plane counts as two.
size_t Units(const char16_t *text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}
} // namespace

MClassRecord RaCGameCreateNameEditBox::s_Class("RaCGameCreateNameEditBox", &MEditBox::s_Class,
                                               Create<RaCGameCreateNameEditBox>, 0x2063303,
                                               MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAvatarMakeNameFrame::s_Class("RaCGameAvatarMakeNameFrame", &RaCFrameCommon::s_Class,
                                                 Create<RaCGameAvatarMakeNameFrame>, 0x2089600,
                                                 MClassRecord::REGISTER_LATER);
MClassRecord RaCGamePhoneEditBox::s_Class("RaCGamePhoneEditBox", &MEditBox::s_Class, Create<RaCGamePhoneEditBox>,
                                          0x2063300, MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAvatarMakePhoneNumFrame::s_Class("RaCGameAvatarMakePhoneNumFrame", &RaCFrameCommon::s_Class,
                                                     Create<RaCGameAvatarMakePhoneNumFrame>, 0x2089700,
                                                     MClassRecord::REGISTER_LATER);

// Without a creation record the school counts as 0, and the frame stays where it is.
void RaPlaceBySchool(RaCFrameCommon *frame, const POINT &first, const POINT &second)
{
    const int32_t school = g_AvatarMakeData ? g_AvatarMakeData->GetSchoolId() : 0;
    if (school == 1)
        frame->SetPosition(&first);
    else if (school == 2)
        frame->SetPosition(&second);
}

// Accepts a null frame. A missing frame, root or notice box each ends in a null box, and nothing
// is shown.
void RaShowLoginNotice(RaCFrameCommon *frame, int kind)
{
    RaCFrameRoot *root = frame ? frame->GetFrameRoot() : nullptr;
    if (auto *box = dynamic_cast<RaCGameLoginError1Frame *>(root ? root->FindFrame(&RaCGameLoginError1Frame::s_Class)
                                                                 : nullptr))
        box->ShowError(kind);
}

// Leading zeros are lost in the conversion: "0012" gives 12. The frame itself must not be null.
int RaBoxNumber(RaCFrameCommon *frame, int32_t id)
{
    auto *box = dynamic_cast<MEditBox *>(frame->FindChildById(id));
    return box ? std::atoi(TextOf(box).c_str()) : 0;
}

// ---- the name box -------------------------------------------------------------------------------

const MClassRecord *RaCGameCreateNameEditBox::GetRuntimeClass() const
{
    return &s_Class;
}

// Nonzero means refused, not passed. The tests run in order and the first that fails picks the
// notice: 13 units give kind 8 whatever the characters are, while 12 units go on to the character
// test and then the word filter. The filter is skipped when there is no UI manager.
int RaCGameCreateNameEditBox::CheckName()
{
    RaCFrameCommon *frame = RaCFrameCommon::AsFrame(GetParent());
    const std::string text = TextOf(this);
    // The extra zeroed unit keeps a terminator for Units even when all 32 converted units are
    // filled.
    char16_t wide[CONVERTED_UNITS + 1] = {};
    MultiToWide(text.c_str(), wide, CONVERTED_UNITS);
    int kind = -1;
    if (Units(wide) > static_cast<size_t>(MAX_NAME_UNITS))
        kind = KIND_TOO_LONG;
    else if (HasInvalidNameChar(text.c_str()))
        kind = KIND_BAD_NAME;
    else if (RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr(); ui && ui->HasFilteredWord(text.c_str()))
        kind = KIND_BAD_NAME;
    if (kind < 0)
        return 0;
    // The name is refused even if the notice cannot be shown; the result does not depend on the
    // box being loaded.
    RaShowLoginNotice(frame, kind);
    return 1;
}

// ---- the name step ------------------------------------------------------------------------------

RaCGameAvatarMakeNameFrame::RaCGameAvatarMakeNameFrame() : m_CheckState(CHECK_NONE)
{
}

RaCGameAvatarMakeNameFrame::~RaCGameAvatarMakeNameFrame() = default;

const MClassRecord *RaCGameAvatarMakeNameFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarMakeNameFrame::GetGroup()
{
    return GROUP;
}

// Also serves as a reset. Clearing the check state means that an answer to an earlier request is
// ignored by OnNameCheckResult.
void RaCGameAvatarMakeNameFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    RaPlaceBySchool(this, {270, 200}, {112, 30});
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item)))
        {
            if (box->GetControlID() == ID_NAME)
                box->SetFocus();
            box->SetText("");
        }
    m_CheckState = CHECK_NONE;
    // Goes through the override below, which also lifts the read-only style from the edit boxes.
    Enable(true);
}

void RaCGameAvatarMakeNameFrame::Enable(bool enable)
{
    RaCFrameCommon::Enable(enable);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item)))
            box->SetStyle(MEditBox::STYLE_READ_ONLY, !enable);
}

bool RaCGameAvatarMakeNameFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    // While the server has not answered, neither button acts, so a second click on OK sends no
    // second request and cancel cannot leave the step. The base class still gets the notification.
    if (sender && code == NOTIFY_CLICK && m_CheckState == CHECK_NONE)
    {
        if (sender->GetControlID() == ID_OK)
            SubmitName();
        else if (sender->GetControlID() == ID_CANCEL)
        {
            ShowChildren(false);
            PostMsg(SENDER_UI, SENDER_UI, MSG_CHARACTER_MENU, 0, DWORD_PTR(0), DWORD_PTR(0));
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameAvatarMakeNameFrame::KeyInput(int32_t key, uint32_t flags)
{
    if (IsVisible() && key == KEY_ENTER && IsEnabled())
        SubmitName();
    RaCFrameCommon::KeyInput(key, flags);
}

void RaCGameAvatarMakeNameFrame::SubmitName()
{
    auto *box = dynamic_cast<RaCGameCreateNameEditBox *>(FindChildByID(&RaCGameCreateNameEditBox::s_Class, ID_NAME));
    if (!box)
        return;
    // Kept in the frame because the answer brings only whether the name was accepted;
    // OnNameCheckResult takes the name from here.
    m_Name = TextOf(box);
    if (m_Name.empty())
    {
        box->SetFocus();
        return;
    }
    // CheckName has already shown the reason, so the step simply stays open for another try.
    if (box->CheckName())
        return;
    PlayUISound(UI_SOUND_OK);
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendCheckCharNameReq(m_Name.c_str());
    m_CheckState = CHECK_PENDING;
}

// An answer that arrives when none is pending is dropped. Accepted or not, the state returns to
// CHECK_NONE, which makes the buttons work again.
void RaCGameAvatarMakeNameFrame::OnNameCheckResult(int accepted)
{
    if (m_CheckState != CHECK_PENDING)
        return;
    if (accepted && g_AvatarMakeData)
        g_AvatarMakeData->SetName(m_Name.c_str());
    m_CheckState = CHECK_NONE;
}

// Sets the state without any test. The buttons act only in CHECK_NONE and an answer counts only in
// CHECK_PENDING, so another value blocks both.
void RaCGameAvatarMakeNameFrame::SetCheckState(int state)
{
    m_CheckState = state;
}

int RaCGameAvatarMakeNameFrame::GetCheckState() const
{
    return m_CheckState;
}

// ---- the phone box ------------------------------------------------------------------------------

const MClassRecord *RaCGamePhoneEditBox::GetRuntimeClass() const
{
    return &s_Class;
}

// The length is tested before the character is added: with "123" held, "4" is taken and a
// following "5" is refused. Backspace, code 8, skips the digit and length tests, so a full box can
// still be corrected.
void RaCGamePhoneEditBox::OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length)
{
    // Compositions and pasted strings never reach the number.
    if (!text || length != 1)
        return;
    // Unsigned, because a byte above 127 could be negative as a plain char and would then pass for
    // a control code; this way it is refused as greater than '9'.
    const auto c = static_cast<unsigned char>(text[0]);
    if (c >= FIRST_PRINTABLE && (TextOf(this).size() >= static_cast<size_t>(MAX_DIGITS) || c < '0' || c > '9'))
        return;
    MEditBox::OnText(ime, flags, text, length);
}

// ---- the phone step -----------------------------------------------------------------------------

RaCGameAvatarMakePhoneNumFrame::RaCGameAvatarMakePhoneNumFrame() : m_Listener(nullptr), m_PhoneBox(nullptr)
{
}

RaCGameAvatarMakePhoneNumFrame::~RaCGameAvatarMakePhoneNumFrame() = default;

const MClassRecord *RaCGameAvatarMakePhoneNumFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarMakePhoneNumFrame::GetGroup()
{
    return GROUP;
}

void RaCGameAvatarMakePhoneNumFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    RaPlaceBySchool(this, {400, 70}, {600, 90});
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item)))
        {
            if (box->GetControlID() == ID_PHONE)
            {
                box->SetFocus();
                box->SetStyle(MEditBox::STYLE_DIGITS, true);
                // Remembered for SubmitPhone, which does nothing while no such box has been found.
                m_PhoneBox = box;
            }
            box->SetText("");
        }
}

bool RaCGameAvatarMakePhoneNumFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (sender && code == NOTIFY_CLICK && sender->GetControlID() == ID_OK)
        SubmitPhone();
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameAvatarMakePhoneNumFrame::KeyInput(int32_t key, uint32_t flags)
{
    if (IsVisible() && key == KEY_ENTER)
        SubmitPhone();
    RaCFrameCommon::KeyInput(key, flags);
}

// Running the set-up again empties the boxes, so digits typed before this call are lost.
void RaCGameAvatarMakePhoneNumFrame::SetListener(RaCLoginEventProcess *listener)
{
    InitFrame();
    m_Listener = listener;
}

// The length is judged on the text and not on the number, so "0042" counts as four digits and is
// sent as 42.
void RaCGameAvatarMakePhoneNumFrame::SubmitPhone()
{
    if (!m_PhoneBox)
        return;
    const std::string text = TextOf(m_PhoneBox);
    if (text.size() < static_cast<size_t>(RaCGamePhoneEditBox::MAX_DIGITS))
    {
        RaShowLoginNotice(this, KIND_SHORT);
        return;
    }
    PlayUISound(UI_SOUND_OK);
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendCheckPhoneReq(std::atoi(text.c_str()));
}

RaCLoginEventProcess *RaCGameAvatarMakePhoneNumFrame::GetListener() const
{
    return m_Listener;
}
