// The picket's two frames: the button near the chat and the editor of the picket page.
#include "RaCPicketBtnFrame.h"
#include "RaCPicketEditFrame.h"

#include "RaCAccessGameDetails.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameError1Frame.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaUICalls.h"
#include "RaWindowCodes.h"

#include "KoStr.h"
#include "MButton.h"
#include "MCheckButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MString.h"

using namespace RaWindowCodes;

namespace
{
// Kept as a function pointer by the class record below, so that the frame can be made by its class
// from page data.
MObject *CreatePicketBtnFrame()
{
    return new RaCPicketBtnFrame;
}
MObject *CreatePicketEditFrame()
{
    return new RaCPicketEditFrame;
}

const char TEXT_BOX[] = "picket_popup_message";
const char ACCEPT_BUTTON[] = "picket_popup_accept";
const char CANCEL_BUTTON[] = "picket_popup_cancel";
const char SHOWN_CHECK[] = "picket_active_Check_Button";
const char EDITOR[] = "RaCPicketEditFrame";

enum : int
{
    TEXT_CHOICE = 1,
    DETAIL_MY_AVATAR = 0,
};
} // namespace

MClassRecord RaCPicketBtnFrame::s_Class("RaCPicketBtnFrame", &RaCCustomFrame::s_Class, CreatePicketBtnFrame, 0x2081270,
                                        MClassRecord::REGISTER_LATER);

// Both flags start false, so the button stays hidden until SetAvailable(true) or until both flags
// have become true in some other order.
RaCPicketBtnFrame::RaCPicketBtnFrame() : m_bAvailable(false), m_bAsked(false)
{
}

RaCPicketBtnFrame::~RaCPicketBtnFrame() = default;

const MClassRecord *RaCPicketBtnFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCPicketBtnFrame::InitFrame()
{
    RaCCustomFrame::InitFrame();
    SetHitMode(HIT_CHILDREN_ONLY);
    if (MButton *button = RaFirstChildAs<MButton>(this))
        SetString(button, GetLocaleStringEx(TEXT_TOOLTIP, nullptr, 0, TEXT_CHOICE).c_str());
    const POINT position = {POS_X, POS_Y};
    SetPosition(&position);
}

// The request is stored before Apply reads it, and it outlives a hidden chat: Show(true) while the
// chat is hidden leaves the frame hidden with m_bAsked true, and a later FollowChat(true) brings
// it up.
void RaCPicketBtnFrame::Show(bool show)
{
    m_bAsked = show;
    Apply(show && UICallRaCChatWindowIsVisible() != 0);
}

// Calls the base's Show by name: this class's own Show would overwrite m_bAsked with the combined
// result and call Apply again without end.
void RaCPicketBtnFrame::Apply(bool chatShown)
{
    RaCCustomFrame::Show(m_bAsked && m_bAvailable && chatShown);
}

// The flag must be set before Show, because Apply reads it. Losing the effect also clears the
// request, so FollowChat(true) alone cannot bring the button back.
void RaCPicketBtnFrame::SetAvailable(bool on)
{
    m_bAvailable = on;
    Show(on);
}

bool RaCPicketBtnFrame::IsAvailable() const
{
    return m_bAvailable;
}

void RaCPicketBtnFrame::FollowChat(bool chatShown)
{
    Apply(chatShown);
}

bool RaCPicketBtnFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    // The sender is tested for null first: a frame without a button gives a null child, which a
    // null sender would equal.
    if (code == NOTIFY_CLICK && sender && sender == static_cast<MIBase2D *>(RaFirstChildAs<MButton>(this)) &&
        m_bAvailable && !UICallRaCGlintItemShopMgrIsOpenMark(SHOP_MARK) &&
        !UICallRaCGlintItemShopMgrIsOpenMark(REQUEST_MARK))
    {
        // The editor exists only while its page is loaded, so the page is loaded before the editor
        // is looked up by name.
        RaCFrameRoot *root = GetFrameRoot();
        if (RaCControl *control = root ? root->GetControl() : nullptr)
            control->LoadPicket();
        // A page that failed to load gives no editor (the loader logged it).
        if (auto *editor = dynamic_cast<RaCPicketEditFrame *>(RaFindRootFrame(this, EDITOR)))
            editor->Open(false);
    }
    return RaCCustomFrame::OnNotify(sender, code);
}

MClassRecord RaCPicketEditFrame::s_Class("RaCPicketEditFrame", &RaCCustomFrame::s_Class, CreatePicketEditFrame,
                                         0x2081280, MClassRecord::REGISTER_LATER);

RaCPicketEditFrame::RaCPicketEditFrame() : m_pText(nullptr), m_pAccept(nullptr), m_pCancel(nullptr), m_pShown(nullptr)
{
}

RaCPicketEditFrame::~RaCPicketEditFrame() = default;

const MClassRecord *RaCPicketEditFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// The page may lack a control, so the uses of these pointers test them; in OnNotify a null button
// never equals the non-null sender.
void RaCPicketEditFrame::InitFrame()
{
    RaCCustomFrame::InitFrame();
    SetHitMode(HIT_NORMAL);
    m_pText = RaControlAs<MEditBox>(FindChildByName(TEXT_BOX));
    m_pAccept = RaControlAs<MButton>(FindChildByName(ACCEPT_BUTTON));
    m_pCancel = RaControlAs<MButton>(FindChildByName(CANCEL_BUTTON));
    m_pShown = RaControlAs<MCheckButton>(FindChildByName(SHOWN_CHECK));
    if (m_pText)
        m_pText->SetText("");
    if (m_pShown)
        m_pShown->SetCheck(true);
}

int RaCPicketEditFrame::GetGroup()
{
    return GROUP;
}

bool RaCPicketEditFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        if (sender == static_cast<MIBase2D *>(m_pAccept))
            Accept();
        else if (sender == static_cast<MIBase2D *>(m_pCancel))
            Cancel();
    }
    return RaCCustomFrame::OnNotify(sender, code);
}

// An editor already visible is left alone, so a second click on the button near the chat does not
// overwrite what the player is typing.
void RaCPicketEditFrame::Open(bool forceShow)
{
    if (IsVisible())
        return;
    int32_t shown = 0;
    char text[TEXT_BYTES] = {};
    if (g_RaGameCalls.pfnGetPicket)
    {
        RaCAccessGameDetails access;
        QxCPtr<QxCObject> avatar = access.GetObject(GetGameDetail(DETAIL_MY_AVATAR));
        if (!avatar || !g_RaGameCalls.pfnGetPicket(avatar.Get(), &shown, text, sizeof(text)))
        {
            // A failed read may have filled one of the two outputs, so both go back to the
            // defaults: sign not shown, empty text.
            shown = 0;
            text[0] = '\0';
        }
    }
    // Replaces the checked state InitFrame gave: Open(false) with a picket that does not show
    // leaves the box unchecked.
    if (m_pShown)
        m_pShown->SetCheck(forceShow || shown != 0);
    if (m_pText)
        m_pText->SetText(text);
    Show(true);
    if (m_pText)
        m_pText->SetFocus();
}

// Without a text box the text stays empty and is still sent. The unload is posted even when there
// is no request sender, so accept closes the editor either way.
void RaCPicketEditFrame::Accept()
{
    KoStr text("");
    if (m_pText)
    {
        MString typed;
        m_pText->GetText(&typed);
        text = static_cast<const char *>(typed);
    }
    if (RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr())
        manager->CensorText(text, '*');
    // Both go even when nothing changed; the sender cuts the text to 36 characters.
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
    {
        // A missing check button counts as not shown and sends 0.
        sender->SendPicketStatusChangeReq(m_pShown && m_pShown->GetCheck() ? 1 : 0);
        sender->SendPicketContentsChangeReq(text.CStr());
    }
    PostMsg(SENDER_UI, SENDER_UI, MSG_UNLOAD_PICKET, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// Sends nothing to the server; the typed text goes with the page.
void RaCPicketEditFrame::Cancel()
{
    PostMsg(SENDER_UI, SENDER_UI, MSG_UNLOAD_PICKET, 0, DWORD_PTR(0), DWORD_PTR(0));
}
