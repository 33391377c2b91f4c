/*
 * Builds four child panels that a dialog drives, and the class records through which the kit can
 * make them. At set-up a panel runs the common frame set-up and then hands itself to its parent
 * dialog under the index its constructor chose; from then on the dialog passes texts, picture
 * states and questions down to it. Controls are found by id, either at each call or once in
 * InitFrame, and a missing control turns the call into nothing or an empty string. The amount
 * panel also asks back: while the dialog reports the amount as locked, a click there is undone.
 */
#include "RaCGlintItemShopSetupSmallPanel.h"

#include "RaCControl.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCGlintItemShopSetupSmall.h"
#include "RaControlAs.h"
#include "RaCUIMarker.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MRadioButton.h"
#include "MString.h"
#include "MStatic.h"

using namespace RaWindowCodes;

namespace
{

// The text is copied out of the local MString into the returned string, so the result does not
// depend on the box afterwards. A missing box reads as empty text.
std::string TextOf(MEditBox *box)
{
    if (!box)
        return std::string();
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

void SetText(MEditBox *box, const char *text)
{
    // Null text empties the box instead of being passed to the kit.
    if (box)
        box->SetText(text ? text : "");
}

// The amounts of the buttons 103046 to 103050.
constexpr int32_t AMOUNT_VALUES[RaCGlintItemShopSetupSmallRadio::AMOUNTS] = {500, 1000, 3000, 5000, 10000};

MObject *CreateMessage()
{
    return new RaCGlintItemShopSetupSmallMessage;
}
MObject *CreateRequest()
{
    return new RaCGlintItemShopSetupSmallRequest;
}
MObject *CreateConfirm()
{
    return new RaCGlintItemShopSetupSmallConfirm;
}
MObject *CreateRadio()
{
    return new RaCGlintItemShopSetupSmallRadio;
}
} // namespace

// RaCFrameCommon's record is named as the parent in all four records, since the shared panel base
// declares no record of its own.
MClassRecord RaCGlintItemShopSetupSmallMessage::s_Class("RaCGlintItemShopSetupSmallMessage", &RaCFrameCommon::s_Class,
                                                        CreateMessage, 0x2087222, MClassRecord::REGISTER_LATER);
MClassRecord RaCGlintItemShopSetupSmallRequest::s_Class("RaCGlintItemShopSetupSmallRequest", &RaCFrameCommon::s_Class,
                                                        CreateRequest, 0x2087223, MClassRecord::REGISTER_LATER);
MClassRecord RaCGlintItemShopSetupSmallConfirm::s_Class("RaCGlintItemShopSetupSmallConfirm", &RaCFrameCommon::s_Class,
                                                        CreateConfirm, 0x2087224, MClassRecord::REGISTER_LATER);
MClassRecord RaCGlintItemShopSetupSmallRadio::s_Class("RaCGlintItemShopSetupSmallRadio", &RaCFrameCommon::s_Class,
                                                      CreateRadio, 0x2087225, MClassRecord::REGISTER_LATER);

// ---- the shared base ------------------------------------------------------------------------------

RaCGlintItemShopSetupSmallPanel::RaCGlintItemShopSetupSmallPanel(int index) : m_nIndex(index)
{
}

void RaCGlintItemShopSetupSmallPanel::InitFrame()
{
    RaCFrameCommon::InitFrame();
    // Under a parent that is not the dialog the panel is still set up, but nobody gets to know it.
    if (RaCGlintItemShopSetupSmall *dialog = Dialog())
        dialog->RegisterPanel(m_nIndex, this);
}

void RaCGlintItemShopSetupSmallPanel::BringToFront()
{
    RaCFrameCommon::BringToFront();
}

RaCGlintItemShopSetupSmall *RaCGlintItemShopSetupSmallPanel::Dialog()
{
    return dynamic_cast<RaCGlintItemShopSetupSmall *>(RaCFrameCommon::AsFrame(GetParent()));
}

void RaCGlintItemShopSetupSmallPanel::SetPicture(int32_t id, int state)
{
    // The state is used as the image's frame number without a range check. A control that is
    // missing, is no static or has no image is left alone.
    auto *picture = RaControlAs<MStatic>(FindChildById(id));
    if (MIPlayer *image = picture ? picture->GetImage() : nullptr)
        image->SetFrame(state);
}

// ---- message --------------------------------------------------------------------------------------

RaCGlintItemShopSetupSmallMessage::RaCGlintItemShopSetupSmallMessage()
    : RaCGlintItemShopSetupSmallPanel(RaCGlintItemShopSetupSmall::PANEL_MESSAGE)
{
}

const MClassRecord *RaCGlintItemShopSetupSmallMessage::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGlintItemShopSetupSmallMessage::SetText1(const char *text)
{
    // The panel keeps no control pointers, so the lines can be written without an InitFrame of its
    // own.
    SetText(RaControlAs<MEditBox>(FindChildById(ID_LINE_1)), text);
}

void RaCGlintItemShopSetupSmallMessage::SetText2(const char *text)
{
    SetText(RaControlAs<MEditBox>(FindChildById(ID_LINE_2)), text);
}

// ---- recipient ------------------------------------------------------------------------------------

RaCGlintItemShopSetupSmallRequest::RaCGlintItemShopSetupSmallRequest()
    : RaCGlintItemShopSetupSmallPanel(RaCGlintItemShopSetupSmall::PANEL_REQUEST), m_pPhoneBook(nullptr),
      m_pName(nullptr), m_pPhone(nullptr), m_pMemo(nullptr), m_pTitle(nullptr)
{
}

const MClassRecord *RaCGlintItemShopSetupSmallRequest::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGlintItemShopSetupSmallRequest::InitFrame()
{
    RaCGlintItemShopSetupSmallPanel::InitFrame();
    // Until these lookups have run the pointers are null: the name, phone and memo setters do
    // nothing and the getters return empty text. The loop that empties the boxes must therefore
    // come after them.
    m_pPhoneBook = FindChildById(ID_PHONE_BOOK);
    m_pName = RaControlAs<MEditBox>(FindChildById(ID_NAME));
    m_pPhone = RaControlAs<MEditBox>(FindChildById(ID_PHONE));
    m_pMemo = RaControlAs<MEditBox>(FindChildById(ID_MEMO));
    m_pTitle = FindChildById(ID_TITLE);
    for (MEditBox *box : {m_pName, m_pPhone, m_pMemo})
        SetText(box, "");
}

bool RaCGlintItemShopSetupSmallRequest::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender && sender->GetControlID() == ID_PHONE_BOOK)
    {
        // The sound plays even without a shop manager, and the click still goes on to the base
        // class.
        if (RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr())
            shop->OpenPhoneBook();
        PlayUISound(UI_SOUND_OK);
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGlintItemShopSetupSmallRequest::SetNameAndPhone(const char *name, const char *phone)
{
    SetText(m_pPhone, phone);
    SetText(m_pName, name);
}

std::string RaCGlintItemShopSetupSmallRequest::GetName()
{
    return TextOf(m_pName);
}

std::string RaCGlintItemShopSetupSmallRequest::GetPhone()
{
    return TextOf(m_pPhone);
}

void RaCGlintItemShopSetupSmallRequest::SetMemo(const char *text)
{
    SetText(m_pMemo, text);
}

std::string RaCGlintItemShopSetupSmallRequest::GetMemo()
{
    return TextOf(m_pMemo);
}

void RaCGlintItemShopSetupSmallRequest::SetMemoReadOnly(int flag)
{
    if (m_pMemo)
        m_pMemo->SetStyle(MEditBox::STYLE_READ_ONLY, flag != 0);
}

void RaCGlintItemShopSetupSmallRequest::SetTitleState(int state)
{
    // Found by id rather than through the stored pointer, so it does not depend on InitFrame.
    SetPicture(ID_TITLE, state);
}

// ---- confirm --------------------------------------------------------------------------------------

RaCGlintItemShopSetupSmallConfirm::RaCGlintItemShopSetupSmallConfirm()
    : RaCGlintItemShopSetupSmallPanel(RaCGlintItemShopSetupSmall::PANEL_CONFIRM), m_pCurrency(nullptr),
      m_pOperation(nullptr), m_pBefore(nullptr), m_pAfter(nullptr), m_pText(nullptr)
{
}

const MClassRecord *RaCGlintItemShopSetupSmallConfirm::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGlintItemShopSetupSmallConfirm::InitFrame()
{
    RaCGlintItemShopSetupSmallPanel::InitFrame();
    m_pCurrency = FindChildById(ID_CURRENCY);
    m_pOperation = FindChildById(ID_OPERATION);
    m_pBefore = RaControlAs<MEditBox>(FindChildById(ID_BEFORE));
    m_pAfter = RaControlAs<MEditBox>(FindChildById(ID_AFTER));
    m_pText = RaControlAs<MEditBox>(FindChildById(ID_TEXT));
}

void RaCGlintItemShopSetupSmallConfirm::SetConfirmKind(int currency, int kind)
{
    // Operation pictures by currency (rows) and kind (purchase, present, tease).
    static constexpr int OPERATION[2][3] = {{1, 2, 3}, {0, 4, 5}};
    // The currency picks the table's row, so any other value must leave before the lookup.
    // Currency 1 with kind 2 gives currency frame 0 and operation frame OPERATION[1][2] = 5.
    if (currency != 0 && currency != 1)
        return;
    // The picture's frames run opposite to the currency numbers: currency 0 shows frame 1,
    // currency 1 shows frame 0.
    SetPicture(ID_CURRENCY, currency == 0 ? 1 : 0);
    if (kind >= 0 && kind <= 2)
        SetPicture(ID_OPERATION, OPERATION[currency][kind]);
}

void RaCGlintItemShopSetupSmallConfirm::ShowBalances(int64_t before, int64_t after)
{
    SetText(m_pBefore, FormatGroupedText(before).c_str());
    SetText(m_pAfter, FormatGroupedText(after).c_str());
}

void RaCGlintItemShopSetupSmallConfirm::SetConfirmText(const char *text)
{
    SetText(m_pText, text);
}

// ---- amount ---------------------------------------------------------------------------------------

RaCGlintItemShopSetupSmallRadio::RaCGlintItemShopSetupSmallRadio()
    : RaCGlintItemShopSetupSmallPanel(RaCGlintItemShopSetupSmall::PANEL_AMOUNT), m_nChosenId(0)
{
}

const MClassRecord *RaCGlintItemShopSetupSmallRadio::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGlintItemShopSetupSmallRadio::InitFrame()
{
    RaCGlintItemShopSetupSmallPanel::InitFrame();
    // Comes after the base set-up, so the panel ends it disabled whatever the base did.
    Enable(false);
}

bool RaCGlintItemShopSetupSmallRadio::OnNotify(MIBase2D *sender, uint32_t code)
{
    RaCGlintItemShopSetupSmall *dialog = Dialog();
    // Without a dialog there is no lock to ask about, and the click is accepted.
    if (dialog && !dialog->IsAmountUnlocked())
    {
        // The kit checks a radio button before it tells its parent: the accepted amount is put back.
        if (RaControlAs<MRadioButton>(sender))
            CheckOnly(m_nChosenId);
        // Reported as handled, so the base class sees no notification while the amount is locked.
        return true;
    }
    // Only a button that is now checked is remembered; one that has just lost its check leaves the
    // last accepted id.
    if (auto *radio = RaControlAs<MRadioButton>(sender); radio && radio->GetCheck())
        m_nChosenId = sender->GetControlID();
    return RaCFrameCommon::OnNotify(sender, code);
}

int32_t RaCGlintItemShopSetupSmallRadio::GetSelectedAmount()
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *radio = RaControlAs<MRadioButton>(static_cast<MIBase2D *>(p->item));
        if (!radio || !radio->GetCheck())
            continue;
        // Button 103048 gives index 2 and so 3000. A checked radio button outside the five ids is
        // passed over and the search goes on.
        const int32_t index = radio->GetControlID() - ID_FIRST_AMOUNT;
        if (index >= 0 && index < AMOUNTS)
            return AMOUNT_VALUES[index];
    }
    return 0;
}

void RaCGlintItemShopSetupSmallRadio::ResetAmount()
{
    // Going through CheckOnly also renews the remembered id, so a later locked click puts back
    // 103046, the 500.
    CheckOnly(ID_FIRST_AMOUNT);
}

void RaCGlintItemShopSetupSmallRadio::CheckOnly(int32_t id)
{
    // The starting id 0 is none of the five amount ids, so a locked click before the first
    // accepted amount leaves all five unchecked.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *radio = RaControlAs<MRadioButton>(static_cast<MIBase2D *>(p->item)))
            radio->SetCheck(radio->GetControlID() == id);
    m_nChosenId = id;
}
