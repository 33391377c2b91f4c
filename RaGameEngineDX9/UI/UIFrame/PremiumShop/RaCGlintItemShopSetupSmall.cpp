/*
 * Serves buying, teasing, giving Glint and showing what was received in one dialog; SetMode picks
 * the face by showing the controls and sub-panels that belong to it. Recipient, memo, amount and
 * messages live in the sub-panels: the setters and getters here pass through to them, and do
 * nothing or give empty or 0 while a panel is not registered. Clicks come in through OnNotify;
 * OnOk goes by the stored mode, so one button checks a Glint entry, sends it, or opens the large
 * dialog to answer a tease. After sending a tease or Glint or opening a present the dialog is
 * disabled, and SetMode enables it again.
 */
#include "RaCGlintItemShopSetupSmall.h"

#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameError1Frame.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCGlintItemShopSetupLarge.h"
#include "RaCGlintItemShopSetupSmallPanel.h"
#include "RaCGlintProductDB.h"
#include "RaCLocaleString.h"
#include "RaControlAs.h"
#include "RaCSvrRequestSender.h"
#include "RaItemMath.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MEditBox.h"

#include <string>

using namespace RaWindowCodes;

namespace
{
MObject *CreateSetupSmall()
{
    return new RaCGlintItemShopSetupSmall;
}

using Small = RaCGlintItemShopSetupSmall;

std::string Text(int id, const RaTextArgList *args = nullptr)
{
    return GetLocaleStringEx(id, args, LINE_BREAKS, TEXT_COLUMN);
}

// A wide table field that need not end inside itself, with the game texts' tokens applied.
template <size_t N> std::string TableText(const char16_t (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length] != u'\0')
        ++length;
    // The field may be filled to its last element without a terminator, while ApplyTextArgsW gets
    // a bare pointer; the bounded copy supplies the end.
    const std::u16string text(field, length);
    return ApplyTextArgsW(text.c_str(), nullptr, LINE_BREAKS);
}

RaCGlintItemShopMgr *Shop()
{
    return RaCGlintItemShopMgr::GetSingletonPtr();
}
} // namespace

MClassRecord RaCGlintItemShopSetupSmall::s_Class("RaCGlintItemShopSetupSmall", &RaCFrameCommon::s_Class,
                                                 CreateSetupSmall, 0x2087221, MClassRecord::REGISTER_LATER);

// The pointers stay null until InitFrame and RegisterPanel fill them, and the code below tests
// them before use. An entry id of -1 means that there is no present to open.
RaCGlintItemShopSetupSmall::RaCGlintItemShopSetupSmall()
    : m_pMessage(nullptr), m_pRequest(nullptr), m_pConfirm(nullptr), m_pAmount(nullptr), m_pButtons{},
      m_pResultClose(nullptr), m_pOpenPresent(nullptr), m_pTitle(nullptr), m_pPicture(nullptr), m_pPriceLabel(nullptr),
      m_pName(nullptr), m_pPrice(nullptr), m_pDescription(nullptr), m_nMode(0), m_nEntryId(-1)
{
}

RaCGlintItemShopSetupSmall::~RaCGlintItemShopSetupSmall() = default;

const MClassRecord *RaCGlintItemShopSetupSmall::GetRuntimeClass() const
{
    return &s_Class;
}

// ---- set-up and close -----------------------------------------------------------------------------

void RaCGlintItemShopSetupSmall::InitFrame()
{
    RaCFrameCommon::InitFrame();
    CentreOnScreen();
    // Cleared before the children are set up: a panel that registers itself from its own InitFrame
    // would lose its pointer if the clearing came after the loop.
    m_pMessage = nullptr;
    m_pRequest = nullptr;
    m_pConfirm = nullptr;
    m_pAmount = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *box = RaControlAs<MEditBox>(child))
            box->SetText("");
        else if (RaCFrameCommon *frame = AsFrame(child))
            frame->InitFrame();
    }
    // The buttons have consecutive ids from ID_OK on, and ShowButton's index counts on that: index
    // i is the control ID_OK + i. A missing one leaves null, which ShowButton skips.
    for (int i = 0; i < BUTTONS; ++i)
        if ((m_pButtons[i] = FindChildById(ID_OK + i)))
            m_pButtons[i]->Show(false);
    m_pResultClose = FindChildById(ID_RESULT_CLOSE);
    m_pOpenPresent = FindChildById(ID_OPEN_PRESENT);
    m_pTitle = FindChildById(ID_TITLE);
    m_pPicture = FindChildById(ID_PICTURE);
    m_pPriceLabel = FindChildById(ID_PRICE_LABEL);
    m_pName = RaControlAs<MEditBox>(FindChildById(ID_NAME));
    m_pPrice = RaControlAs<MEditBox>(FindChildById(ID_PRICE));
    m_pDescription = RaControlAs<MEditBox>(FindChildById(ID_DESCRIPTION));
    SetOrder(ORDER);
}

void RaCGlintItemShopSetupSmall::RegisterPanel(int index, RaCFrameCommon *panel)
{
    // The cast checks the class: a panel of the wrong type is stored as null and then treated as
    // not registered. An unknown index changes nothing.
    switch (index)
    {
    case PANEL_MESSAGE:
        m_pMessage = dynamic_cast<RaCGlintItemShopSetupSmallMessage *>(panel);
        break;
    case PANEL_REQUEST:
        m_pRequest = dynamic_cast<RaCGlintItemShopSetupSmallRequest *>(panel);
        break;
    case PANEL_CONFIRM:
        m_pConfirm = dynamic_cast<RaCGlintItemShopSetupSmallConfirm *>(panel);
        break;
    case PANEL_AMOUNT:
        m_pAmount = dynamic_cast<RaCGlintItemShopSetupSmallRadio *>(panel);
        break;
    default:
        break;
    }
}

// ---- modes ----------------------------------------------------------------------------------------

void RaCGlintItemShopSetupSmall::ShowControl(int32_t id, bool show)
{
    if (MIBase2D *control = FindChildById(id))
        control->Show(show);
}

void RaCGlintItemShopSetupSmall::ShowIcon()
{
    ShowControl(ID_ICON);
}

void RaCGlintItemShopSetupSmall::SetTitlePicture(int state)
{
    ShowControl(ID_TITLE);
    SetPicture(ID_TITLE, state);
}

void RaCGlintItemShopSetupSmall::ShowSubPanel(int index, int flag)
{
    // The array's order has to match the PANEL_ constants, which serve as indexes into it.
    RaCFrameCommon *panels[PANELS] = {m_pMessage, m_pRequest, m_pConfirm, m_pAmount};
    if (index >= 0 && index < PANELS && panels[index])
        panels[index]->Show(flag != 0);
}

void RaCGlintItemShopSetupSmall::ShowButton(int index, int flag)
{
    if (index >= 0 && index < BUTTONS && m_pButtons[index])
        m_pButtons[index]->Show(flag != 0);
}

std::string RaCGlintItemShopSetupSmall::ShownName() const
{
    const RaGlintProductEntry *entry = GetShownProduct();
    return entry ? RaGlintField(entry->name, sizeof(entry->name)) : std::string();
}

void RaCGlintItemShopSetupSmall::SetMode(int mode)
{
    // Undoes the Enable(false) that follows a sent request; without it the face showing the result
    // would stay disabled.
    Enable(true);
    // MControl children are hidden, the close box alone comes back, and the cases then add what
    // they need, so a control that a case does not show stays hidden. Children of other kinds keep
    // their state.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (!RaControlAs<MControl>(child))
            continue;
        child->Show(false);
        if (child->GetControlID() == ID_CLOSE_BOX)
            child->Show(true);
    }
    const auto show = [this](std::initializer_list<int32_t> ids) {
        for (int32_t id : ids)
            ShowControl(id);
    };
    const auto confirmText = [this](int id, const RaTextArgList *args) { SetConfirmText(Text(id, args).c_str()); };
    switch (mode)
    {
    case MODE_GLINT_CONFIRM: {
        // The amount comes from the amount panel and is priced as type 0: 50 out of a balance of
        // 200 shows 200 before and 150 after. Neither the amount nor the request panel is reset in
        // this case, because OnGlintConfirmOk reads amount, recipient and memo from them again.
        const int32_t amount = GetSelectedAmount();
        ShowPriceAndBalance(amount, 0);
        SetTitlePicture(2);
        ShowControl(ID_PICTURE);
        SetPicture(ID_PICTURE, 0);
        show({ID_OK, ID_CLOSE, ID_NAME, ID_PRICE, ID_PRICE_LABEL, ID_DESCRIPTION});
        ShowSubPanel(PANEL_CONFIRM, 1);
        // Has to follow ShowPriceAndBalance, which sets kind 0 on the same panel.
        SetConfirmKind(0, 1);
        std::string recipient = GetRecipientName();
        // The phone number stands in for an empty name. The recipient is added first and the
        // amount second, so the text has to take them in that order.
        if (recipient.empty())
            recipient = GetRecipientPhone();
        RaTextArgList args;
        AddTextArg(args, recipient);
        AddTextArgInt(args, amount);
        confirmText(TEXT_GLINT_CONFIRM, &args);
        SetDescription(Text(TEXT_GLINT_NOTE).c_str());
        ShowIcon();
        LockAmount(0);
        break;
    }
    case MODE_GLINT_DONE:
        // This case and MODE_TEASE_DONE set no confirm text, so a result text has to come from the
        // caller through SetConfirmText.
        ShowSubPanel(PANEL_CONFIRM, 1);
        SetConfirmKind(1, 1);
        show({ID_NAME, ID_PRICE, ID_DESCRIPTION, ID_PRICE_LABEL, ID_RESULT_CLOSE});
        SetTitlePicture(2);
        ShowControl(ID_PICTURE);
        SetPicture(ID_PICTURE, 0);
        ShowIcon();
        break;
    case MODE_PRESENT_RECEIVED:
        show({ID_NAME, ID_DESCRIPTION, ID_OPEN_PRESENT});
        ShowSubPanel(PANEL_MESSAGE, 1);
        ShowControl(ID_CLOSE);
        SetTitlePicture(1);
        ShowControl(ID_PICTURE);
        SetPicture(ID_PICTURE, 0);
        ShowIcon();
        break;
    case MODE_TEASE:
        ShowSubPanel(PANEL_REQUEST, 1);
        show({ID_NAME, ID_PRICE, ID_DESCRIPTION, ID_PRICE_LABEL, ID_SEND_TEASE, ID_CLOSE});
        SetPicture(ID_TITLE, 0);
        ShowControl(ID_PICTURE);
        SetPicture(ID_PICTURE, 0);
        SetRequestTitle(0);
        ShowIcon();
        // The request panel is shared with MODE_GLINT_ENTRY, which leaves a fixed, read-only memo
        // in it; the memo is emptied and unlocked here for the player's own words.
        ClearRecipient();
        SetMemo("");
        SetMemoReadOnly(0);
        break;
    case MODE_TEASE_DONE:
        ShowSubPanel(PANEL_CONFIRM, 1);
        show({ID_NAME, ID_PRICE, ID_DESCRIPTION, ID_PRICE_LABEL, ID_RESULT_CLOSE});
        SetPicture(ID_TITLE, 0);
        ShowControl(ID_PICTURE);
        SetPicture(ID_PICTURE, 0);
        ShowIcon();
        break;
    case MODE_BUY:
        ShowSubPanel(PANEL_CONFIRM, 1);
        confirmText(TEXT_BUY_CONFIRM, nullptr);
        show({ID_NAME, ID_PRICE, ID_DESCRIPTION, ID_PRICE_LABEL, ID_BUY, ID_CLOSE});
        ShowControl(ID_PICTURE);
        SetPicture(ID_PICTURE, 0);
        ShowIcon();
        SetTitlePicture(3);
        break;
    case MODE_BUY_DONE:
    case MODE_PRESENT_DONE: {
        ShowSubPanel(PANEL_CONFIRM, 1);
        RaTextArgList args;
        // The name comes from the dialog's copy, so SetProduct has to run before SetMode for the
        // right product to be named. The two results differ only in the title picture, 3 for a
        // purchase and 1 for a present.
        AddTextArg(args, ShownName());
        confirmText(TEXT_DONE, &args);
        show({ID_NAME, ID_PRICE, ID_DESCRIPTION, ID_PRICE_LABEL, ID_RESULT_CLOSE});
        if (mode == MODE_PRESENT_DONE)
            SetTitlePicture(1);
        ShowControl(ID_PICTURE);
        SetPicture(ID_PICTURE, 0);
        ShowIcon();
        if (mode == MODE_BUY_DONE)
            SetTitlePicture(3);
        break;
    }
    case MODE_GLINT_ENTRY:
        SetTitlePicture(2);
        ShowControl(ID_PICTURE);
        SetPicture(ID_PICTURE, 1);
        show({ID_OK, ID_CLOSE, ID_DESCRIPTION});
        ShowSubPanel(PANEL_AMOUNT, 1);
        if (m_pAmount)
            m_pAmount->Enable(true);
        ShowSubPanel(PANEL_REQUEST, 1);
        SetRequestTitle(1);
        ShowIcon();
        // Amount and recipient of an earlier use are dropped. The memo is a fixed text the player
        // cannot edit, yet it is still what OnGlintConfirmOk sends as the memo.
        ResetAmount();
        ClearRecipient();
        SetMemo(Text(TEXT_GLINT_MEMO).c_str());
        SetMemoReadOnly(1);
        LockAmount(1);
        break;
    case MODE_TEASE_RECEIVED:
        show({ID_NAME, ID_PRICE, ID_DESCRIPTION, ID_PRICE_LABEL});
        ShowSubPanel(PANEL_MESSAGE, 1);
        show({ID_OK, ID_TEASE_CLOSE});
        SetTitlePicture(1);
        ShowControl(ID_PICTURE);
        SetPicture(ID_PICTURE, 0);
        ShowIcon();
        break;
    default:
        break;
    }
    // Stored for an unknown mode too; OnOk then does nothing past its check for the player's own
    // name or number.
    m_nMode = mode;
}

int RaCGlintItemShopSetupSmall::GetMode() const
{
    return m_nMode;
}

// ---- the product ----------------------------------------------------------------------------------

void RaCGlintItemShopSetupSmall::SetProduct(const RaGlintProductEntry *product, int id)
{
    // Null keeps the entry id together with the shown product. That id is what the request to open
    // a present sends, and what OnTeaseAnswer uses to find the tease and passes on to the large
    // dialog.
    if (!ShowEntry(product, ID_ICON, ID_NAME, ID_DESCRIPTION))
        return;
    m_nEntryId = id;
    ShowPriceAndBalance(GetShownProduct()->price, GetShownProduct()->priceType);
}

void RaCGlintItemShopSetupSmall::SetProductRecord(const RaGlintProduct *record, int id)
{
    // Unlike in SetProduct, null still gives up the icons and with them the product id, so
    // ConfirmBuy and OnSendTease refuse afterwards.
    ReleaseIcons();
    if (!record)
        return;
    SetProductName(TableText(record->szName).c_str());
    SetDescription(TableText(record->szText2).c_str());
    m_nEntryId = id;
    // No entry is handed over, so for a table product GetShownProduct gives null while
    // GetProductId works: ShownName is empty and OnTeaseAnswer cannot go on. No price is written
    // either.
    TakeProduct(record->nProductID, record->nValue3, nullptr, ID_ICON);
}

void RaCGlintItemShopSetupSmall::ShowPriceAndBalance(int64_t price, int priceType)
{
    if (m_pPrice)
        m_pPrice->SetText(RaCGlintItemShopMgr::FormatPrice(priceType, price).c_str());
    const RaCGlintItemShopMgr *shop = Shop();
    const int64_t balance = shop ? shop->GetBalance(priceType) : 0;
    SetConfirmKind(priceType, 0);
    ShowBalances(balance, RaSubSaturated<int64_t>(balance, price));
}

int32_t RaCGlintItemShopSetupSmall::GetEntryId() const
{
    return m_nEntryId;
}

// ---- forwarding -----------------------------------------------------------------------------------

void RaCGlintItemShopSetupSmall::SetBoxText(MEditBox *box, const char *text)
{
    if (box)
        box->SetText(text ? text : "");
}

void RaCGlintItemShopSetupSmall::SetProductName(const char *text)
{
    SetBoxText(m_pName, text);
}

void RaCGlintItemShopSetupSmall::SetDescription(const char *text)
{
    SetBoxText(m_pDescription, text);
}

void RaCGlintItemShopSetupSmall::SetConfirmText(const char *text)
{
    if (m_pConfirm)
        m_pConfirm->SetConfirmText(text);
}

void RaCGlintItemShopSetupSmall::SetConfirmKind(int currency, int kind)
{
    if (m_pConfirm)
        m_pConfirm->SetConfirmKind(currency, kind);
}

void RaCGlintItemShopSetupSmall::ShowBalances(int64_t before, int64_t after)
{
    if (m_pConfirm)
        m_pConfirm->ShowBalances(before, after);
}

void RaCGlintItemShopSetupSmall::SetRecipient(const char *name, const char *phone)
{
    if (m_pRequest)
        m_pRequest->SetNameAndPhone(name, phone);
}

void RaCGlintItemShopSetupSmall::ClearRecipient()
{
    SetRecipient("", "");
}

void RaCGlintItemShopSetupSmall::SetMessageText1(const char *text)
{
    if (m_pMessage)
        m_pMessage->SetText1(text);
}

void RaCGlintItemShopSetupSmall::SetMessageText2(const char *text)
{
    if (m_pMessage)
        m_pMessage->SetText2(text);
}

std::string RaCGlintItemShopSetupSmall::GetRecipientName()
{
    return m_pRequest ? m_pRequest->GetName() : std::string();
}

std::string RaCGlintItemShopSetupSmall::GetRecipientPhone()
{
    return m_pRequest ? m_pRequest->GetPhone() : std::string();
}

std::string RaCGlintItemShopSetupSmall::GetMemo()
{
    return m_pRequest ? m_pRequest->GetMemo() : std::string();
}

void RaCGlintItemShopSetupSmall::SetMemo(const char *text)
{
    if (m_pRequest)
        m_pRequest->SetMemo(text);
}

void RaCGlintItemShopSetupSmall::SetMemoReadOnly(int flag)
{
    if (m_pRequest)
        m_pRequest->SetMemoReadOnly(flag);
}

void RaCGlintItemShopSetupSmall::SetRequestTitle(int state)
{
    if (m_pRequest)
        m_pRequest->SetTitleState(state);
}

int32_t RaCGlintItemShopSetupSmall::GetSelectedAmount()
{
    // A missing panel gives 0, which OnGlintEntryOk refuses like an amount not chosen.
    return m_pAmount ? m_pAmount->GetSelectedAmount() : 0;
}

void RaCGlintItemShopSetupSmall::ResetAmount()
{
    if (m_pAmount)
        m_pAmount->ResetAmount();
}

void RaCGlintItemShopSetupSmall::LockAmount(int flag)
{
    // Mind the flag's sense: 0 shows the cover, anything else hides it. With the cover present,
    // IsAmountUnlocked therefore gives 0 after LockAmount(0) and 1 after LockAmount(1); a missing
    // cover counts as unlocked.
    ShowControl(ID_COVER, flag == 0);
}

int RaCGlintItemShopSetupSmall::IsAmountUnlocked()
{
    MIBase2D *cover = FindChildById(ID_COVER);
    return cover && cover->IsVisible() ? 0 : 1;
}

bool RaCGlintItemShopSetupSmall::IsSelfRecipient()
{
    return RaIsOwnRecipient(GetRecipientName(), GetRecipientPhone());
}

// ---- actions --------------------------------------------------------------------------------------

void RaCGlintItemShopSetupSmall::ConfirmBuy()
{
    // Buys one piece by the id alone, so it works for a table product too. The id is -1 before a
    // product is shown and after ReleaseIcons.
    const int32_t product = GetProductId();
    if (product == -1)
    {
        g_Log.Print("RaCGlintItemShopSetupSmall: no product shown, nothing bought\n");
        return;
    }
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendGlintProductBuyReq(product, 1);
}

void RaCGlintItemShopSetupSmall::OnGlintEntryOk()
{
    const int32_t amount = GetSelectedAmount();
    // Nothing is sent from here: the entry is checked and then the confirm face comes up. The
    // first failure ends it, in the order amount, recipient, funds, phone; name and phone are both
    // required.
    if (amount == 0)
    {
        ShowErrorBox(ERROR_NO_AMOUNT);
        return;
    }
    if (GetRecipientName().empty() || GetRecipientPhone().empty())
    {
        ShowErrorBox(ERROR_NO_RECIPIENT);
        return;
    }
    RaCGlintItemShopMgr *shop = Shop();
    if (!shop || !shop->CanAfford(0, amount))
    {
        ShowShortage(0);
        return;
    }
    // "1234567" is refused for its seven digits; "01234567" passes and is later sent as the value
    // 1234567.
    if (!RaIsGlintPhoneText(GetRecipientPhone()))
    {
        ShowErrorBox(ERROR_PHONE);
        return;
    }
    SetMode(MODE_GLINT_CONFIRM);
}

void RaCGlintItemShopSetupSmall::OnGlintConfirmOk()
{
    // Read afresh from the request panel and not carried over from the entry step, hence the
    // second check: RaGlintPhoneValue alone would turn an empty text into 0.
    const std::string phone = GetRecipientPhone();
    if (!RaIsGlintPhoneText(phone))
    {
        ShowErrorBox(ERROR_PHONE);
        return;
    }
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendGlintPresentReq(GetRecipientName().c_str(), RaGlintPhoneValue(phone), GetMemo().c_str(),
                                    GetSelectedAmount());
    Enable(false);
}

void RaCGlintItemShopSetupSmall::OnTeaseAnswer()
{
    RaCFrameRoot *root = GetFrameRoot();
    const RaGlintProductEntry *product = GetShownProduct();
    if (root && product)
    {
        // The large dialog is shown first, and this one is hidden only once the other was found,
        // so the player is not left without either.
        root->ShowFrameById(RaCGlintItemShopSetupLarge::CLASS_ID);
        if (auto *large = dynamic_cast<RaCGlintItemShopSetupLarge *>(
                AsFrame(root->FindFrameById(RaCGlintItemShopSetupLarge::CLASS_ID))))
        {
            Show(false);
            large->SetRecipientReadOnly(1);
            large->EnablePhoneBook(0);
            large->SetMode(product->priceType != 0 ? 1 : 0);
            // The pointer refers to this dialog's own copy, which ReleaseIcons keeps, and the
            // large dialog makes a copy for itself. The entry id travels along as tease id and
            // goes out with the large dialog's present request.
            large->SetProduct(product, m_nEntryId);
            const RaCGlintItemShopMgr *shop = Shop();
            if (const RaGlintShopBoxEntry *tease = shop ? shop->FindTease(m_nEntryId) : nullptr)
                large->SetRecipientFromTease(RaGlintField(tease->name, sizeof(tease->name)).c_str(), tease->phone);
        }
    }
    else if (!product)
        g_Log.Print("RaCGlintItemShopSetupSmall: no product shown for the request's answer\n");
    PlayUISound(UI_SOUND_OK);
}

void RaCGlintItemShopSetupSmall::OnOk()
{
    PlayUISound(UI_SOUND_OK);
    // Tested before the mode, so no mode's action runs for the player's own name or number.
    if (IsSelfRecipient())
    {
        ShowErrorBox(ERROR_SELF);
        return;
    }
    switch (m_nMode)
    {
    case MODE_GLINT_ENTRY:
        OnGlintEntryOk();
        break;
    case MODE_GLINT_CONFIRM:
        OnGlintConfirmOk();
        break;
    case MODE_TEASE_RECEIVED:
        OnTeaseAnswer();
        break;
    default:
        break;
    }
}

void RaCGlintItemShopSetupSmall::OnSendTease()
{
    if (IsSelfRecipient())
    {
        ShowErrorBox(ERROR_SELF);
        return;
    }
    PlayUISound(UI_SOUND_OK);
    const std::string name = GetRecipientName();
    const std::string phone = GetRecipientPhone();
    if (name.empty() || phone.empty())
    {
        ShowErrorBox(ERROR_NO_RECIPIENT);
        return;
    }
    if (!RaIsGlintPhoneText(phone))
    {
        ShowErrorBox(ERROR_PHONE);
        return;
    }
    const int32_t product = GetProductId();
    if (product == -1)
    {
        g_Log.Print("RaCGlintItemShopSetupSmall: no product shown, no request sent\n");
        return;
    }
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendGlintProductTeaseReq(product, name.c_str(), RaGlintPhoneValue(phone), GetMemo().c_str());
    Enable(false);
}

void RaCGlintItemShopSetupSmall::Close()
{
    PlayUISound(UI_SOUND_CANCEL);
    Show(false);
    RestoreMenuWindows(false);
}

bool RaCGlintItemShopSetupSmall::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        switch (sender->GetControlID())
        {
        case ID_OK:
            OnOk();
            break;
        case ID_SEND_TEASE:
            OnSendTease();
            break;
        case ID_BUY:
            PlayUISound(UI_SOUND_OK);
            // Only the question is put here; the purchase request is sent by ConfirmBuy. Without
            // that frame the click does nothing but play the sound.
            if (RaCFrameCommon *box = RaFindRootFrame(this, "RaCGameError2Frame"))
                UICallRaCGameError2FrameShowError(box, CONFIRM_BUY);
            break;
        case ID_OPEN_PRESENT:
            PlayUISound(UI_SOUND_OK);
            // The id is -1 until SetProduct or SetProductRecord stores one, and a request with it
            // would name no present.
            if (m_nEntryId == -1)
            {
                g_Log.Print("RaCGlintItemShopSetupSmall: no present shown, nothing opened\n");
                break;
            }
            if (RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr())
                requests->SendGlintProductPresentOpenReq(m_nEntryId);
            Enable(false);
            break;
        case ID_TEASE_CLOSE:
        case ID_CLOSE:
        case ID_RESULT_CLOSE:
        case ID_CLOSE_BOX:
            Close();
            break;
        default:
            break;
        }
    }
    // Handled clicks go on to the base class as well, and its result is the one returned.
    return RaCFrameCommon::OnNotify(sender, code);
}
