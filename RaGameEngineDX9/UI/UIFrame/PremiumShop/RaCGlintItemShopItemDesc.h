// RaCGlintItemShopItemDesc: the premium shop's product description (page "ItemShop.mpd", group 14),
// the tooltip frame the main window fills with the name, price text and description of the product
// under the pointer before the tooltip manager shows it.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>

class MEditBox;

class RaCGlintItemShopItemDesc : public RaCCustomToolTip
{
  public:
    enum : int32_t
    {
        GROUP = 14,
        ID_NAME = 102720,
        ID_PRICE = 102721,
        ID_DESCRIPTION = 102722,
    };
    static constexpr uint32_t CLASS_ID = 0x2087120;

    static MClassRecord s_Class; // "RaCGlintItemShopItemDesc", class id 0x2087120, made from page data

    RaCGlintItemShopItemDesc();

    const MClassRecord *GetRuntimeClass() const override;
    // The tooltip frame's set-up; the three boxes found and emptied.
    void InitFrame() override;
    void BringToFront() override;
    int GetGroup() override;

    // The three boxes in that order; a box the page lacks is skipped.
    void SetDescription(const char *name, const char *price, const char *description);

  private:
    MEditBox *m_pNameBox; // borrowed
    MEditBox *m_pPriceBox;
    MEditBox *m_pDescriptionBox;
};
