/*
 * Runs the dialog in which the player gives a shop product to somebody else. A caller sets the
 * mode and the product and, for a tease, the recipient; SetProduct has the base class copy the
 * entry and fills the price and balance boxes from that copy. A click arrives in OnNotify, and
 * Present reads the boxes back, runs its checks and sends the request. Recipient and memo are kept
 * nowhere but in the edit boxes, so what these hold at the click is what goes out.
 */
#include "RaCGlintItemShopSetupLarge.h"

#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCLocaleString.h"
#include "RaControlAs.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaItemMath.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MString.h"

#include <cstdio>

using namespace RaWindowCodes;

namespace
{
MObject *CreateSetupLarge()
{
    return new RaCGlintItemShopSetupLarge;
}

MObject *CreateLargeRadio()
{
    return new RaCGlintItemShopSetupLargeRadio;
}

RaCGlintItemShopMgr *Shop()
{
    return RaCGlintItemShopMgr::GetSingletonPtr();
}
} // namespace

// The id has to stay equal to CLASS_ID in the header: Charge hides this dialog by that constant
// and the small dialog looks it up by it.
MClassRecord RaCGlintItemShopSetupLarge::s_Class("RaCGlintItemShopSetupLarge", &RaCFrameCommon::s_Class,
                                                 CreateSetupLarge, 0x2087220, MClassRecord::REGISTER_LATER);
MClassRecord RaCGlintItemShopSetupLargeRadio::s_Class("RaCGlintItemShopSetupLargeRadio", &RaCFrameCommon::s_Class,
                                                      CreateLargeRadio, 0x2087226, MClassRecord::REGISTER_LATER);

RaCGlintItemShopSetupLarge::RaCGlintItemShopSetupLarge() : m_nMode(0), m_pRadio(nullptr), m_nTeaseId(-1)
{
}

RaCGlintItemShopSetupLarge::~RaCGlintItemShopSetupLarge() = default;

const MClassRecord *RaCGlintItemShopSetupLarge::GetRuntimeClass() const
{
    return &s_Class;
}

// ---- set-up and close -----------------------------------------------------------------------------

void RaCGlintItemShopSetupLarge::InitFrame()
{
    RaCFrameCommon::InitFrame();
    CentreOnScreen();
    // Setting up the child frames from here is what lets the radio panel call RegisterRadio, so
    // m_pRadio may still be null until this loop has run.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *box = RaControlAs<MEditBox>(child))
            box->SetText("");
        else if (RaControlAs<MButton>(child) && child->GetControlID() == ID_HIDDEN)
            child->Show(false);
        else if (RaCFrameCommon *frame = AsFrame(child))
            frame->InitFrame();
    }
    SetOrder(ORDER);
}

void RaCGlintItemShopSetupLarge::RegisterRadio(RaCGlintItemShopSetupLargeRadio *radio)
{
    m_pRadio = radio;
}

// ---- operations -----------------------------------------------------------------------------------

std::string RaCGlintItemShopSetupLarge::BoxText(int32_t id)
{
    auto *box = RaControlAs<MEditBox>(FindChildById(id));
    if (!box)
        return std::string();
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

void RaCGlintItemShopSetupLarge::SetMode(int mode)
{
    // Pictures and label come out the same whatever the mode; the value matters in Present, which
    // sends nothing unless it is 0 or 1.
    SetPicture(ID_PICTURE, 0);
    SetPicture(ID_TITLE, 0);
    if (MIBase2D *shown = FindChildById(ID_FRAME_PICTURE))
        shown->Show(true);
    if (m_pRadio)
        m_pRadio->Show(false);
    SetBoxText(ID_LABEL, GetLocaleStringEx(TEXT_LABEL, nullptr, LINE_BREAKS, TEXT_COLUMN).c_str());
    m_nMode = mode;
}

int RaCGlintItemShopSetupLarge::GetMode() const
{
    return m_nMode;
}

void RaCGlintItemShopSetupLarge::SetProduct(const RaGlintProductEntry *product, int teaseId)
{
    // Null keeps the tease id as well as the product. Otherwise the price is read from the
    // dialog's own copy and not from the argument, whose list may be replaced later.
    if (!ShowEntry(product, ID_ICON, ID_NAME, ID_DESCRIPTION))
        return;
    m_nTeaseId = teaseId;
    ShowPriceAndBalance(GetShownProduct()->price, GetShownProduct()->priceType);
}

void RaCGlintItemShopSetupLarge::ShowPriceAndBalance(int64_t price, int priceType)
{
    SetBoxText(ID_PRICE, RaCGlintItemShopMgr::FormatPrice(priceType, price).c_str());
    const RaCGlintItemShopMgr *shop = Shop();
    // Without the shop manager the balance counts as 0. A balance of 1000 and a price of 300 give
    // 1000 before and 700 after.
    const int64_t balance = shop ? shop->GetBalance(priceType) : 0;
    SetBoxText(ID_BEFORE, FormatGroupedText(balance).c_str());
    SetBoxText(ID_AFTER, FormatGroupedText(RaSubSaturated<int64_t>(balance, price)).c_str());
    SetPicture(ID_CURRENCY_1, priceType == 0 ? 1 : 0);
    SetPicture(ID_CURRENCY_2, priceType == 0 ? 1 : 0);
}

void RaCGlintItemShopSetupLarge::SetRecipient(const char *name, const char *phone)
{
    SetBoxText(ID_RECIPIENT, name);
    SetBoxText(ID_PHONE, phone);
}

void RaCGlintItemShopSetupLarge::SetRecipientFromTease(const char *name, int32_t phone)
{
    char number[16];
    // 1234567 becomes "01234567", the eight digits RaIsGlintPhoneText asks for in Present;
    // unpadded, such a number would be refused. The 16 bytes hold the longest int32_t text, 11
    // characters and the terminator.
    std::snprintf(number, sizeof(number), "%08d", phone);
    SetRecipient(name, number);
}

void RaCGlintItemShopSetupLarge::SetRecipientReadOnly(int flag)
{
    // The lock stays until the next call: neither SetMode nor SetProduct lifts it, so a caller
    // that wants a typed recipient after an answered tease has to pass 0.
    for (int32_t id : {ID_RECIPIENT, ID_PHONE})
        if (auto *box = RaControlAs<MEditBox>(FindChildById(id)))
            box->SetStyle(MEditBox::STYLE_READ_ONLY, flag != 0);
}

void RaCGlintItemShopSetupLarge::EnablePhoneBook(int flag)
{
    if (MIBase2D *button = FindChildById(ID_PHONE_BOOK))
        button->Enable(flag != 0);
}

bool RaCGlintItemShopSetupLarge::IsSelfRecipient()
{
    return RaIsOwnRecipient(BoxText(ID_RECIPIENT), BoxText(ID_PHONE));
}

int32_t RaCGlintItemShopSetupLarge::GetTeaseId() const
{
    return m_nTeaseId;
}

// ---- actions --------------------------------------------------------------------------------------

void RaCGlintItemShopSetupLarge::Present()
{
    PlayUISound(UI_SOUND_OK);
    // The first check that fails ends the action, in the order own recipient, mode, product,
    // funds, name, phone. A player short of money thus sees the shortage notice before hearing of
    // an empty name.
    if (IsSelfRecipient())
    {
        ShowErrorBox(ERROR_SELF);
        return;
    }
    if (m_nMode != 0 && m_nMode != 1)
        return;
    const RaGlintProductEntry *product = GetShownProduct();
    // ReleaseIcons sets the id to -1 but keeps the copy, so a non-null pointer alone does not
    // prove that a product is still held.
    if (!product || GetProductId() == -1)
    {
        g_Log.Print("RaCGlintItemShopSetupLarge: no product shown, no present sent\n");
        return;
    }
    RaCGlintItemShopMgr *shop = Shop();
    if (!shop || !shop->CanAfford(product->priceType, product->price))
    {
        ShowShortage(product->priceType);
        return;
    }
    const std::string name = BoxText(ID_RECIPIENT);
    const std::string phone = BoxText(ID_PHONE);
    if (name.empty())
    {
        ShowErrorBox(ERROR_NO_NAME);
        return;
    }
    if (!RaIsGlintPhoneText(phone))
    {
        ShowErrorBox(ERROR_PHONE);
        return;
    }
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendGlintProductPresentReq(product->productID, m_nTeaseId, name.c_str(), RaGlintPhoneValue(phone),
                                           BoxText(ID_MEMO).c_str());
    // Keeps a second click from sending the same present twice; showing the dialog enables it
    // again.
    Enable(false);
}

void RaCGlintItemShopSetupLarge::Close()
{
    PlayUISound(UI_SOUND_CANCEL);
    RestoreMenuWindows(true);
    Show(false);
}

void RaCGlintItemShopSetupLarge::Charge()
{
    if (RaCFrameRoot *root = GetFrameRoot())
    {
        root->ShowFrameById(RaCGlintItemShopMgr::INFO_BODY_CLASS);
        root->HideFrameById(CLASS_ID);
        if (RaCFrameCommon *body = AsFrame(root->FindFrameById(RaCGlintItemShopMgr::INFO_BODY_CLASS)))
            UICallRaCGlintItemShopInfoBodySetView(body, TAB_CHARGE);
    }
    PlayUISound(UI_SOUND_OK);
}

bool RaCGlintItemShopSetupLarge::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        switch (sender->GetControlID())
        {
        case ID_PRESENT:
            Present();
            break;
        case ID_CLOSE:
        case ID_CLOSE_BOX:
            Close();
            break;
        case ID_CHARGE:
            Charge();
            break;
        case ID_PHONE_BOOK:
            PlayUISound(UI_SOUND_OK);
            if (RaCGlintItemShopMgr *shop = Shop())
                shop->OpenPhoneBook();
            break;
        default:
            break;
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- the radio panel ------------------------------------------------------------------------------

const MClassRecord *RaCGlintItemShopSetupLargeRadio::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGlintItemShopSetupLargeRadio::InitFrame()
{
    RaCFrameCommon::InitFrame();
    // The parent must be set by now. Under a parent of another class the cast gives null and
    // nothing is registered, which SetMode allows for by testing m_pRadio.
    if (auto *dialog = dynamic_cast<RaCGlintItemShopSetupLarge *>(AsFrame(GetParent())))
        dialog->RegisterRadio(this);
}

void RaCGlintItemShopSetupLargeRadio::BringToFront()
{
    RaCFrameCommon::BringToFront();
}
