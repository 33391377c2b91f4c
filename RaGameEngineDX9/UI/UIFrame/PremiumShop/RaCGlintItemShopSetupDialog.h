// RaCGlintItemShopSetupDialog: what the premium shop's two modal dialogs (RaCGlintItemShopSetupSmall,
// RaCGlintItemShopSetupLarge) share: the product they show, kept as the dialog's own copy with the
// icon references taken for it, their group, placement, showing and closing, and the error boxes and
// the main window's shortage notice their checks end in. Beside it the checks of their recipient
// forms.
//
// The copy outlives the shop's lists and the main window's page, which a new product list or a
// refresh replaces while a dialog shows; requests carry only the copy's id.
#pragma once

#include "RaCFrameCommon.h"
#include "RaGlintProductEntry.h"

#include <cstdint>
#include <string>

class RaCGlintItemShopSetupDialog : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 14,
        ORDER = 171,
        ICON_KIND = 106,
        SECOND_ICON_KIND = 107,
        ICON_SIZE = 128,
    };

    ~RaCGlintItemShopSetupDialog() override;

    // The icons given back.
    void FinishFrame() override;
    void BringToFront() override;
    int GetGroup() override;
    // Showing enables the dialog; hiding enables the main window.
    void Show(bool show) override;

    // Gives back exactly the references taken; the product id becomes -1, the copy stays.
    void ReleaseIcons();
    int32_t GetProductId() const;
    // Products whose icon references are held (0 or 1).
    int32_t GetIconRefs() const;
    // The copy of the entry last shown; null when the product came from the table or none was shown.
    const RaGlintProductEntry *GetShownProduct() const;

  protected:
    RaCGlintItemShopSetupDialog() = default;
    // Centred on the screen of options 1 and 2.
    void CentreOnScreen();
    // The references held given back first; then one reference on the product's icon and, for a
    // nonzero second icon, one on that, and the icon control showing them. The entry is copied when
    // given (null: a table record).
    void TakeProduct(int32_t productId, int32_t secondIcon, const RaGlintProductEntry *entry, int32_t iconId);
    // A product of the shop's lists: the icons held given back; for a product, its copy taken with
    // its icons, its name and description (game-text tokens applied) written to the boxes and its id
    // the manager's selected product. False for null, which keeps what is shown.
    bool ShowEntry(const RaGlintProductEntry *product, int32_t iconId, int32_t nameId, int32_t descriptionId);
    void SetBoxText(int32_t id, const char *text);
    void SetPicture(int32_t id, int state);
    void ShowErrorBox(int kind);
    // The main window's shortage notice of the price type.
    void ShowShortage(int priceType);
    // The main menu's inventory and phone windows after the dialog closed: phoneFirst gives the phone
    // window's hiding first; nothing without the main menu.
    void RestoreMenuWindows(bool phoneFirst);

  private:
    int32_t m_nProductId = -1;
    int32_t m_nSecondIcon = 0;
    int32_t m_nIconRefs = 0;
    bool m_bIcon = false; // the references actually taken
    bool m_bSecondIcon = false;
    bool m_bHasEntry = false;
    RaGlintProductEntry m_Entry;
};

// A phone text the requests take: exactly eight decimal digits (leading zeros allowed).
bool RaIsGlintPhoneText(const std::string &phone);
// The value of the leading decimal digits (0 without any), saturated at 2^31 - 1.
int32_t RaGlintPhoneValue(const std::string &phone);
// The recipient is the player: the own avatar's name (game detail 0) byte for byte; with an empty
// name, a phone text whose value is the own number (UI object slot 7). False without an own avatar.
bool RaIsOwnRecipient(const std::string &name, const std::string &phone);
// A narrow field that need not end inside itself.
std::string RaGlintField(const char *text, size_t size);
