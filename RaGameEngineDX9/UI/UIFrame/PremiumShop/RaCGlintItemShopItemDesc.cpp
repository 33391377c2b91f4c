/*
 * Writes a product's name, price text and description into a tooltip's three boxes. InitFrame has
 * to run first, since it finds the boxes; before that the pointers are null and SetDescription
 * does nothing.
 */
#include "RaCGlintItemShopItemDesc.h"

#include "RaCControl.h"
#include "RaControlAs.h"

#include "MClassRecord.h"
#include "MEditBox.h"

#include <cstdint>

namespace
{
MObject *CreateItemDesc()
{
    return new RaCGlintItemShopItemDesc;
}

// A null text empties the box instead of leaving the previous product's text in it.
void SetBoxText(MEditBox *box, const char *text)
{
    if (box)
        box->SetText(text ? text : "");
}
} // namespace

MClassRecord RaCGlintItemShopItemDesc::s_Class("RaCGlintItemShopItemDesc", &RaCCustomToolTip::s_Class, CreateItemDesc,
                                               0x2087120, MClassRecord::REGISTER_LATER);

RaCGlintItemShopItemDesc::RaCGlintItemShopItemDesc()
    : m_pNameBox(nullptr), m_pPriceBox(nullptr), m_pDescriptionBox(nullptr)
{
}

const MClassRecord *RaCGlintItemShopItemDesc::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGlintItemShopItemDesc::GetGroup()
{
    return GROUP;
}

void RaCGlintItemShopItemDesc::InitFrame()
{
    RaCCustomToolTip::InitFrame();
    m_pNameBox = RaControlAs<MEditBox>(FindChildById(ID_NAME));
    m_pPriceBox = RaControlAs<MEditBox>(FindChildById(ID_PRICE));
    m_pDescriptionBox = RaControlAs<MEditBox>(FindChildById(ID_DESCRIPTION));
    // Clears whatever text the page data may have put in the boxes, so the tooltip starts blank.
    SetDescription("", "", "");
}

void RaCGlintItemShopItemDesc::BringToFront()
{
    RaCCustomToolTip::BringToFront();
}

void RaCGlintItemShopItemDesc::SetDescription(const char *name, const char *price, const char *description)
{
    SetBoxText(m_pNameBox, name);
    SetBoxText(m_pPriceBox, price);
    SetBoxText(m_pDescriptionBox, description);
}
