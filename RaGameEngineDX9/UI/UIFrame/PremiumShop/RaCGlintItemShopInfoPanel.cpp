/*
 * Fills the text boxes of the info body's panels and turns clicks on their tab buttons into tab
 * changes or server requests. Each InitFrame runs the common frame's set-up first, then registers
 * the panel with the body under a fixed index; the two tab panels keep the returned body, which
 * may be null, to switch its tabs later. A tab whose list is already loaded opens at once, while
 * for one that is not loaded only a request goes out and the page stays as it is. Account, name,
 * balance and loaded state are read from singletons at the moment of use, and each read copes with
 * a singleton that is absent.
 */
#include "RaCGlintItemShopInfoPanel.h"

#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGlintItemShopInfoBody.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCLocaleString.h"
#include "RaControlAs.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MRadioButton.h"

#include <cstdio>

using namespace RaWindowCodes;

namespace
{
// Returns a temporary string, so a caller's c_str() is good only within the same statement, as in
// box->SetText(Text(id).c_str()).
std::string Text(int id, const RaTextArgList *args = nullptr)
{
    return GetLocaleStringEx(id, args, 1, TEXT_COLUMN);
}

// The own character's name of UI object slot 4, empty without it.
const char *OwnName()
{
    // The slot's value is cast without a check of its type, so this relies on the slot holding a
    // zero-terminated string. The result is never null, which lets callers pass it straight on as
    // text.
    const RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    const auto *name =
        ui ? static_cast<const char *>(ui->GetUIObjectSlotValue(RaCGlintItemShopInfoAccount::SLOT_NAME)) : nullptr;
    return name ? name : "";
}

// Gives each class record a plain function that makes a T with its default constructor. The new
// object goes out as a raw pointer, and nothing here keeps or frees it.
template <class T> MObject *Create()
{
    return new T;
}
} // namespace

// The six records name RaCFrameCommon as their base although the classes derive from
// RaCGlintItemShopInfoPanel, because that shared class has no record of its own.
MClassRecord RaCGlintItemShopInfoAccount::s_Class("RaCGlintItemShopInfoAccount", &RaCFrameCommon::s_Class,
                                                  Create<RaCGlintItemShopInfoAccount>, 0x2087140,
                                                  MClassRecord::REGISTER_LATER);
MClassRecord RaCGlintItemShopInfoGlint::s_Class("RaCGlintItemShopInfoGlint", &RaCFrameCommon::s_Class,
                                                Create<RaCGlintItemShopInfoGlint>, 0x2087150,
                                                MClassRecord::REGISTER_LATER);
MClassRecord RaCGlintItemShopInfoChargeNotice::s_Class("RaCGlintItemShopInfoChargeNotice", &RaCFrameCommon::s_Class,
                                                       Create<RaCGlintItemShopInfoChargeNotice>, 0x2087170,
                                                       MClassRecord::REGISTER_LATER);
MClassRecord RaCGlintItemShopInfoChargeTabBody::s_Class("RaCGlintItemShopInfoChargeTabBody", &RaCFrameCommon::s_Class,
                                                        Create<RaCGlintItemShopInfoChargeTabBody>, 0x2087180,
                                                        MClassRecord::REGISTER_LATER);
MClassRecord RaCGlintItemShopInfoPurchaseResult::s_Class("RaCGlintItemShopInfoPurchaseResult", &RaCFrameCommon::s_Class,
                                                         Create<RaCGlintItemShopInfoPurchaseResult>, 0x2087160,
                                                         MClassRecord::REGISTER_LATER);
MClassRecord RaCGlintItemShopInfoPresentTabBody::s_Class("RaCGlintItemShopInfoPresentTabBody", &RaCFrameCommon::s_Class,
                                                         Create<RaCGlintItemShopInfoPresentTabBody>, 0x2087200,
                                                         MClassRecord::REGISTER_LATER);

// ---- the shared base ------------------------------------------------------------------------------

void RaCGlintItemShopInfoPanel::BringToFront()
{
    RaCFrameCommon::BringToFront();
}

// The panels report the body's own group, so they count as part of it rather than as separate
// windows.
int RaCGlintItemShopInfoPanel::GetGroup()
{
    return RaCGlintItemShopInfoBody::GROUP;
}

// The cast yields null when the parent is a frame of another class; nothing is registered then.
// Callers that keep the result must test it before use, and the charge result uses the null to try
// another level.
RaCGlintItemShopInfoBody *RaCGlintItemShopInfoPanel::Register(MIBase2D *parent, int index)
{
    auto *body = dynamic_cast<RaCGlintItemShopInfoBody *>(AsFrame(parent));
    if (body)
        body->RegisterPanel(index, this);
    return body;
}

// ---- account --------------------------------------------------------------------------------------

const MClassRecord *RaCGlintItemShopInfoAccount::GetRuntimeClass() const
{
    return &s_Class;
}

// Both texts are written once, here. This panel has no Show of its own, so a later change of
// account or name appears only through the two setters.
void RaCGlintItemShopInfoAccount::InitFrame()
{
    RaCFrameCommon::InitFrame();
    Register(GetParent(), RaCGlintItemShopInfoBody::PANEL_ACCOUNT);
    const RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    const char *account = sender ? sender->GetLoginAccountId() : nullptr;
    SetAccountText(account ? account : "");
    SetNameText(OwnName());
}

// The box is looked up at each call instead of being kept, so the setter needs no earlier step of
// this class. A null text empties the box.
void RaCGlintItemShopInfoAccount::SetAccountText(const char *text)
{
    if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_ACCOUNT)))
        box->SetText(text ? text : "");
}

void RaCGlintItemShopInfoAccount::SetNameText(const char *text)
{
    if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_NAME)))
        box->SetText(text ? text : "");
}

// ---- Glint balance --------------------------------------------------------------------------------

const MClassRecord *RaCGlintItemShopInfoGlint::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGlintItemShopInfoGlint::InitFrame()
{
    RaCFrameCommon::InitFrame();
    Register(GetParent(), RaCGlintItemShopInfoBody::PANEL_GLINT);
}

// The amount is written before the frame appears, so the previous balance does not show first. A
// balance that changes while the panel is open needs its own SetGlintAmount call; without the
// manager the amount is 0.
void RaCGlintItemShopInfoGlint::Show(bool show)
{
    if (show)
    {
        const RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
        SetGlintAmount(shop ? shop->GetGlintBalance() : 0);
    }
    RaCFrameCommon::Show(show);
}

void RaCGlintItemShopInfoGlint::SetGlintAmount(int32_t amount)
{
    if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_AMOUNT)))
    {
        // The number goes in as a text argument, so its place in the sentence is up to the locale
        // string.
        RaTextArgList args;
        AddTextArgInt(args, amount);
        box->SetText(Text(TEXT_AMOUNT, &args).c_str());
    }
}

// ---- charge notice --------------------------------------------------------------------------------

const MClassRecord *RaCGlintItemShopInfoChargeNotice::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGlintItemShopInfoChargeNotice::InitFrame()
{
    RaCFrameCommon::InitFrame();
    Register(GetParent(), RaCGlintItemShopInfoBody::PANEL_CHARGE_NOTICE);
    if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_TEXT_1)))
        box->SetText(Text(TEXT_1).c_str());
    if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_TEXT_2)))
        box->SetText(Text(TEXT_2).c_str());
}

// The click only opens the shared error box as a question; this panel does not act on the player's
// answer. When the root or the box is absent the click has no effect here, and the common frame is
// notified in either case.
bool RaCGlintItemShopInfoChargeNotice::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender && sender->GetControlID() == ID_MEMBER_PAGE)
        if (RaCFrameRoot *root = GetFrameRoot())
            if (RaCFrameCommon *box = AsFrame(root->FindFrameById(RaFindUIClassID("RaCGameError2Frame"))))
                UICallRaCGameError2FrameShowError(box, CONFIRM_MEMBER_PAGE);
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- charge tab body ------------------------------------------------------------------------------

const MClassRecord *RaCGlintItemShopInfoChargeTabBody::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGlintItemShopInfoChargeTabBody::InitFrame()
{
    RaCFrameCommon::InitFrame();
    m_pInfoBody = Register(GetParent(), RaCGlintItemShopInfoBody::PANEL_CHARGE_TAB);
    m_pChargeRadio = RaControlAs<MRadioButton>(FindChildById(ID_CHARGE));
    m_pHistoryRadio = RaControlAs<MRadioButton>(FindChildById(ID_HISTORY));
    // The kind and both radios start out in agreement, so that OnNotify has a state to go back to
    // with SetKind(m_Kind) even before the body has chosen a tab.
    m_Kind = 0;
    if (m_pChargeRadio)
        m_pChargeRadio->SetCheck(true);
    if (m_pHistoryRadio)
        m_pHistoryRadio->SetCheck(false);
}

// A null sender counts as id 0, which matches neither radio. The common frame gets the
// notification whether or not it was handled here.
bool RaCGlintItemShopInfoChargeTabBody::OnNotify(MIBase2D *sender, uint32_t code)
{
    const int32_t id = sender ? sender->GetControlID() : 0;
    if (code == NOTIFY_CLICK && id == ID_CHARGE)
    {
        if (m_pInfoBody)
            m_pInfoBody->SelectTab(TAB_CHARGE);
        PlayUISound(UI_SOUND_OK);
    }
    else if (code == NOTIFY_CLICK && id == ID_HISTORY)
    {
        // A missing manager is treated like a list that has not arrived: the history is asked for.
        const RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
        if (shop && shop->IsListLoaded(LIST_GLINT_HISTORY))
        {
            if (m_pInfoBody)
                m_pInfoBody->SelectTab(TAB_GLINT_HISTORY);
            PlayUISound(UI_SOUND_OK);
        }
        else
        {
            // No tab opens yet, so there is no sound, and SetKind puts the checks back to the
            // current kind. With m_Kind 0, a click on the history radio ends with the charge radio
            // checked again until the kind is changed.
            if (RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr())
                requests->SendGlintHistoryReq();
            // The radios wait for the answer's tab.
            SetKind(m_Kind);
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// The kind is stored before it is tested, so GetKind reports even a value that leaves the radios
// alone: SetKind(7) makes GetKind return 7 with the checks unchanged. Storage is one byte, so the
// value should lie within 0 to 255.
void RaCGlintItemShopInfoChargeTabBody::SetKind(int kind)
{
    m_Kind = static_cast<uint8_t>(kind);
    if (kind != 0 && kind != 1)
        return;
    if (m_pChargeRadio)
        m_pChargeRadio->SetCheck(kind == 0);
    if (m_pHistoryRadio)
        m_pHistoryRadio->SetCheck(kind == 1);
}

int RaCGlintItemShopInfoChargeTabBody::GetKind() const
{
    return m_Kind;
}

// ---- charge result --------------------------------------------------------------------------------

const MClassRecord *RaCGlintItemShopInfoPurchaseResult::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGlintItemShopInfoPurchaseResult::InitFrame()
{
    RaCFrameCommon::InitFrame();
    // It sits in the body's browser area; a page that places it in the body itself registers it too.
    MIBase2D *parent = GetParent();
    // The grandparent is tried first and the direct parent only when that is not the body, so the
    // panel is registered at one level at most.
    if (!Register(parent ? parent->GetParent() : nullptr, RaCGlintItemShopInfoBody::PANEL_CHARGE_RESULT))
        Register(parent, RaCGlintItemShopInfoBody::PANEL_CHARGE_RESULT);
    // Zero amounts also write the title, so the boxes hold proper text before a first result
    // arrives. The panel then stays hidden until something shows it.
    SetResult(0, 0, 0);
    Show(false);
}

// The three amounts are written differently: paid with digit grouping, added as plain digits, and
// the balance inside a sentence with the character's name. A box the page lacks is skipped without
// affecting the others.
void RaCGlintItemShopInfoPurchaseResult::SetResult(int64_t paid, int64_t added, int64_t balance)
{
    if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_TITLE)))
        box->SetText(Text(TEXT_TITLE).c_str());
    if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_PAID)))
        box->SetText(FormatGroupedText(paid).c_str());
    if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_ADDED)))
    {
        char text[32];
        // The cast matches %lld on platforms where int64_t is another type. The longest value,
        // -9223372036854775808, takes 20 characters and a terminator, well within the 32 bytes.
        snprintf(text, sizeof text, "%lld", static_cast<long long>(added));
        box->SetText(text);
    }
    if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_BALANCE)))
    {
        RaTextArgList args;
        AddTextArg(args, OwnName());
        AddTextArgInt64(args, balance);
        box->SetText(Text(TEXT_BALANCE, &args).c_str());
    }
}

// ---- present tab body -----------------------------------------------------------------------------

const MClassRecord *RaCGlintItemShopInfoPresentTabBody::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGlintItemShopInfoPresentTabBody::InitFrame()
{
    RaCFrameCommon::InitFrame();
    m_pInfoBody = Register(GetParent(), RaCGlintItemShopInfoBody::PANEL_PRESENT_TAB);
    // The ids must run without a gap in the order of the tabs: i = 3 finds control 102979. A
    // button that is not found stays null and is tested at each use.
    for (int i = 0; i < BUTTONS; ++i)
        m_pButtons[i] = RaControlAs<MRadioButton>(FindChildById(ID_FIRST_BUTTON + i));
    if (m_pButtons[0])
        m_pButtons[0]->SetCheck(true);
}

void RaCGlintItemShopInfoPresentTabBody::SelectPresentTab(int index)
{
    if (index != 0)
        return;
    for (int i = 0; i < BUTTONS; ++i)
        if (m_pButtons[i])
            m_pButtons[i]->SetCheck(i == 0);
}

bool RaCGlintItemShopInfoPresentTabBody::OnNotify(MIBase2D *sender, uint32_t code)
{
    // The id's distance from the first button is the index: 102978 gives 2. A null sender gives -1
    // and lower ids give negative numbers, so the signed range test below rejects both.
    const int32_t index = sender ? sender->GetControlID() - ID_FIRST_BUTTON : -1;
    if (code == NOTIFY_CLICK && index >= 0 && index < BUTTONS)
    {
        const RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
        RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr();
        // The manager's loaded flags 0 to 3 are the four lists in the buttons' order.
        if (shop && shop->IsListLoaded(index))
        {
            // The same index picks the body's tab: button 2 opens tab 5 + 2 = 7. Buttons, loaded
            // flags and tabs must therefore keep one common order.
            if (m_pInfoBody)
                m_pInfoBody->SelectTab(FIRST_TAB + index);
            PlayUISound(UI_SOUND_OK);
        }
        else if (requests)
        {
            // The cases follow the button order too. The range test above leaves only index 3 for
            // the default, the request history. No tab is selected here, since the list has yet to
            // come.
            switch (index)
            {
            case 0:
                requests->SendGlintReceivedProductPresentNewReq();
                break;
            case 1:
                requests->SendGlintReceivedProductPresentHistoryReq();
                break;
            case 2:
                requests->SendGlintGivenProductPresentHistoryReq();
                break;
            default:
                requests->SendGlintReceivedProductTeaseHistoryReq();
                break;
            }
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}
