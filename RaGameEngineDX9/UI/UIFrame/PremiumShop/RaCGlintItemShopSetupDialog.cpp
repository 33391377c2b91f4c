/*
 * Holds one premium shop product for a setup dialog: its icon textures, a copy of its entry and
 * the texts in the dialog's boxes. ShowEntry runs the whole path, from releasing the old product
 * through TakeProduct to telling the shop manager which id is selected. Product id -1 marks that
 * nothing is held, and each TakeProduct is paired with one ReleaseIcons, which FinishFrame and the
 * destructor also call. Hiding the dialog enables the shop's main frame again. The free functions
 * at the end check and convert the recipient's name and phone.
 */
#include "RaCGlintItemShopSetupDialog.h"

#include "RaAVATARINFO.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError1Frame.h"
#include "RaCGlintItemShopMainFrame.h"
#include "RaCGlintItemShopMgr.h"
#include "RaControlAs.h"
#include "RaCRenderGlintProductIcon.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaIIconTextureDB.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"

#include "MEditBox.h"
#include "MIPlayer.h"
#include "MStatic.h"

#include <cstring>

namespace
{
enum : int
{
    // Must equal the slot of the same name in RaCGlintItemShopMgr, since both read the own
    // avatar's record; RaIsOwnRecipient casts the slot's value without a type check.
    SLOT_MY_AVATAR_INFO = 7,
};
} // namespace

RaCGlintItemShopSetupDialog::~RaCGlintItemShopSetupDialog()
{
    // A dialog that goes without its close still gives its references back.
    ReleaseIcons();
}

void RaCGlintItemShopSetupDialog::FinishFrame()
{
    ReleaseIcons();
    RaCFrameCommon::FinishFrame();
}

void RaCGlintItemShopSetupDialog::BringToFront()
{
    RaCFrameCommon::BringToFront();
}

int RaCGlintItemShopSetupDialog::GetGroup()
{
    return GROUP;
}

void RaCGlintItemShopSetupDialog::Show(bool show)
{
    // Showing enables only this dialog, while hiding hands input back to the main frame, if it
    // still exists. Both happen before the base class changes the visibility.
    if (show)
        Enable(true);
    else if (RaCFrameRoot *root = GetFrameRoot())
        if (RaCFrameCommon *main = AsFrame(root->FindFrameById(RaCGlintItemShopMainFrame::CLASS_ID)))
            main->Enable(true);
    RaCFrameCommon::Show(show);
}

void RaCGlintItemShopSetupDialog::CentreOnScreen()
{
    unsigned long width = 0;
    unsigned long height = 0;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    GetRect(&rect);
    // Half of the screen size less the dialog size: width 1024 and a dialog from 100 to 500 give
    // (1024 + 100 - 500) >> 1 = 312. The casts keep the sum signed, so a dialog wider than the
    // screen gets a negative position instead of a huge one.
    const POINT at = {(static_cast<int32_t>(width) + rect.left - rect.right) >> 1,
                      (static_cast<int32_t>(height) + rect.top - rect.bottom) >> 1};
    SetPosition(&at);
}

// ---- the shown product ----------------------------------------------------------------------------

void RaCGlintItemShopSetupDialog::TakeProduct(int32_t productId, int32_t secondIcon, const RaGlintProductEntry *entry,
                                              int32_t iconId)
{
    ReleaseIcons();
    m_nProductId = productId;
    m_nSecondIcon = secondIcon;
    m_bHasEntry = entry != nullptr;
    if (entry)
        m_Entry = *entry;
    // Counted even when no texture can be made, because ReleaseIcons counts down by the product id
    // alone. The two flags below record which textures really have to be given back.
    ++m_nIconRefs;
    if (RaIIconTextureDB *icons = GetIIconTexDB())
    {
        m_bIcon = icons->CreateIconTexture(ICON_KIND, productId, 0, 0) != nullptr;
        m_bSecondIcon = secondIcon != 0 && icons->CreateIconTexture(SECOND_ICON_KIND, secondIcon, 0, 0) != nullptr;
    }
    if (auto *icon = RaControlAs<RaCRenderGlintProductIcon>(FindChildById(iconId)))
        icon->SetProductIcon(ICON_KIND, productId, secondIcon, ICON_SIZE, ICON_SIZE);
}

bool RaCGlintItemShopSetupDialog::ShowEntry(const RaGlintProductEntry *product, int32_t iconId, int32_t nameId,
                                            int32_t descriptionId)
{
    // Runs before the null test, so a null product still drops the icons held so far; the texts
    // and the manager's selection then stay as they were.
    ReleaseIcons();
    if (!product)
        return false;
    // The copy first: the entry may be the caller's list row, which may go while the dialog shows.
    const RaGlintProductEntry copy = *product;
    TakeProduct(copy.productID, copy.secondIconID, &copy, iconId);
    SetBoxText(nameId, RaGlintField(copy.name, sizeof(copy.name)).c_str());
    SetBoxText(descriptionId,
               ApplyTextArgs(RaGlintField(copy.description, sizeof(copy.description)).c_str(), nullptr, 1).c_str());
    if (RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr())
        shop->SetSelectedProductId(copy.productID);
    return true;
}

void RaCGlintItemShopSetupDialog::SetBoxText(int32_t id, const char *text)
{
    if (auto *box = RaControlAs<MEditBox>(FindChildById(id)))
        box->SetText(text ? text : "");
}

void RaCGlintItemShopSetupDialog::ReleaseIcons()
{
    // Makes a repeated call do nothing, so FinishFrame followed by the destructor releases once.
    if (m_nProductId == -1)
        return;
    --m_nIconRefs;
    RaIIconTextureDB *icons = m_bIcon || m_bSecondIcon ? GetIIconTexDB() : nullptr;
    if (icons && m_bIcon)
        icons->ReleaseIconTexture(ICON_KIND, m_nProductId, 0, 0);
    if (icons && m_bSecondIcon)
        icons->ReleaseIconTexture(SECOND_ICON_KIND, m_nSecondIcon, 0, 0);
    m_bIcon = m_bSecondIcon = false;
    m_nProductId = -1;
}

int32_t RaCGlintItemShopSetupDialog::GetProductId() const
{
    return m_nProductId;
}

int32_t RaCGlintItemShopSetupDialog::GetIconRefs() const
{
    return m_nIconRefs;
}

const RaGlintProductEntry *RaCGlintItemShopSetupDialog::GetShownProduct() const
{
    // Depends on the entry flag, not on the icons: the copy remains available after ReleaseIcons,
    // until the next TakeProduct.
    return m_bHasEntry ? &m_Entry : nullptr;
}

// ---- what the checks end in -----------------------------------------------------------------------

void RaCGlintItemShopSetupDialog::SetPicture(int32_t id, int state)
{
    auto *picture = RaControlAs<MStatic>(FindChildById(id));
    if (MIPlayer *image = picture ? picture->GetImage() : nullptr)
        image->SetFrame(state);
}

void RaCGlintItemShopSetupDialog::ShowErrorBox(int kind)
{
    if (RaCFrameCommon *box = RaFindRootFrame(this, "RaCGameError1Frame"))
        UICallRaCGameError1FrameShowError(box, kind);
}

void RaCGlintItemShopSetupDialog::ShowShortage(int priceType)
{
    RaCFrameRoot *root = GetFrameRoot();
    if (auto *main = dynamic_cast<RaCGlintItemShopMainFrame *>(
            root ? AsFrame(root->FindFrameById(RaCGlintItemShopMainFrame::CLASS_ID)) : nullptr))
        main->ShowFundsError(priceType);
}

void RaCGlintItemShopSetupDialog::RestoreMenuWindows(bool phoneFirst)
{
    if (!RaFindRootFrame(this, "RaCGameMainMenuFrame"))
        return;
    if (phoneFirst)
        UICallRaCGameMainMenuFrameShowPhoneFrame(0);
    UICallRaCGameMainMenuFrameShowInvenFrame(1);
    if (!phoneFirst)
        UICallRaCGameMainMenuFrameShowPhoneFrame(0);
}

// ---- the recipient --------------------------------------------------------------------------------

bool RaIsGlintPhoneText(const std::string &phone)
{
    // Exactly eight ASCII digits; leading zeros count, so "00001234" passes and "1234" fails.
    if (phone.size() != 8)
        return false;
    for (char c : phone)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int32_t RaGlintPhoneValue(const std::string &phone)
{
    int64_t value = 0;
    // Stops at the first character that is no digit: "12a4" gives 12 and an empty text 0.
    for (size_t i = 0; i < phone.size() && phone[i] >= '0' && phone[i] <= '9'; ++i)
    {
        value = value * 10 + (phone[i] - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

bool RaIsOwnRecipient(const std::string &name, const std::string &phone)
{
    const char *own = GetCharacterName(GetGameDetail(0));
    if (!own)
        return false;
    // A name decides alone, by exact comparison including case; the phone counts only when the
    // name is empty.
    if (!name.empty())
        return name == own;
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    const auto *stats =
        static_cast<const RaMYAVATARINFO *>(ui ? ui->GetUIObjectSlotValue(SLOT_MY_AVATAR_INFO) : nullptr);
    return stats && RaGlintPhoneValue(phone) == stats->phone;
}

std::string RaGlintField(const char *text, size_t size)
{
    // Bounded by the field size, as a full field may have no terminating zero.
    return std::string(text, strnlen(text, size));
}
