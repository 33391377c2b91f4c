/*
 * Paints the base button first and the held icon second, so the icon lies over the state picture;
 * without an icon only the button shows.
 */
#include "RaCRenderButton.h"

#include "RaCTextureImage.h"

#include "MClassRecord.h"

namespace
{
MObject *CreateRenderButton()
{
    return new RaCRenderButton;
}
} // namespace

MClassRecord RaCRenderButton::s_Class("RaCRenderButton", &MButton::s_Class, CreateRenderButton, 0x2023621,
                                      MClassRecord::REGISTER_LATER);

RaCRenderButton::Holder::Holder(RaCRenderButton &owner) : m_Owner(owner)
{
}

void RaCRenderButton::Holder::FitToOwner()
{
    // The cast picks the button's MIBase2D base as the thing to fit to.
    FitTo(static_cast<MIBase2D *>(&m_Owner));
}

RaCRenderButton::RaCRenderButton() : m_IconHolder(*this)
{
}

const MClassRecord *RaCRenderButton::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCRenderButton::Draw(MRenderer *renderer, const POINT *offset)
{
    MButton::Draw(renderer, offset);
    VaCTexture *icon = m_IconHolder.GetIconTexture();
    if (!icon)
        return;
    const POINT at = RaDrawOrigin(this, offset);
    // The size is the holder's, not read from the button here, so the holder has to be fitted
    // beforehand.
    RaClassImage<RaCRenderButton>().Draw(renderer, icon, at.x, at.y, m_IconHolder.m_nDrawWidth,
                                         m_IconHolder.m_nDrawHeight, 0xFFFFFFFF);
}
