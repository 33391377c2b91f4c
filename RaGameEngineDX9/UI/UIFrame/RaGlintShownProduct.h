// RaGlintShownProduct: the product one of the premium shop's two dialogs (RaCGlintItemShopSetupSmall,
// RaCGlintItemShopSetupLarge) shows, kept as the dialog's own copy with the icon references taken for
// it; beside it what the two share: the recipient checks of their forms, their placement and their
// closing.
//
// The copy outlives the shop's lists and the main window's page, which a new product list or a
// refresh replaces while a dialog shows; requests carry only the copy's id.
#pragma once

#include "RaGlintProductEntry.h"

#include <cstdint>
#include <string>

class RaCFrameCommon;

class RaGlintShownProduct
{
  public:
    enum : int32_t
    {
        ICON_KIND = 106,
        SECOND_ICON_KIND = 107,
        ICON_SIZE = 128,
    };

    ~RaGlintShownProduct();

    // The references held given back first; then one reference on the product's icon and, for a
    // nonzero second icon, one on that. The entry is copied when given (null: a table record).
    void Take(int32_t productId, int32_t secondIcon, const RaGlintProductEntry *entry);
    // Gives back exactly the references taken; the product id becomes -1, the copy stays.
    void Release();

    int32_t GetProductId() const;
    int32_t GetSecondIcon() const;
    // Products whose icon references are held (0 or 1).
    int32_t GetIconRefs() const;
    // The copy of the entry last shown; null when the product came from the table or none was shown.
    const RaGlintProductEntry *GetEntry() const;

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

// The frame centred on the screen of options 1 and 2.
void RaCentreGlintDialog(RaCFrameCommon *frame);
// The premium shop main window enabled again when the frame's root holds it.
void RaEnableGlintMainFrame(RaCFrameCommon *frame);
// The main menu's inventory and phone windows after a dialog closed: phoneFirst gives the phone
// window's hiding first; nothing without the main menu.
void RaRestoreGlintMenuWindows(RaCFrameCommon *frame, bool phoneFirst);
