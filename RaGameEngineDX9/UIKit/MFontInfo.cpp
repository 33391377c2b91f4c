/*
 * Keeps one counted font pointer behind a resource name. Bind looks the font up, ReplaceResource
 * swaps it and Unbind offers it back to the collection; SetFont is where the held reference is
 * dropped.
 */
#include "MFontInfo.h"

#include "MIFont.h"
#include "MResourceCollection.h"

namespace
{
// A font is held by the collection, this reference and the temporary reference.
constexpr int32_t GIVE_BACK_COUNT = 2;
} // namespace

MFontInfo::MFontInfo() : m_pFont(nullptr)
{
    m_nClassID = FONT_CLASS_ID;
}

MFontInfo::~MFontInfo()
{
    SetFont(nullptr);
}

void MFontInfo::Bind(MIResources *resources)
{
    void *found = nullptr;
    // A failed lookup returns before the old font is released, so that font stays in place.
    if (!Resolve(resources, &MIID_FONT, &found))
        return;
    SetFont(nullptr);
    m_pFont = static_cast<MIFont *>(found); // the reference the lookup added
}

void MFontInfo::Unbind(MIResources *resources)
{
    if (!m_pFont)
        return;
    // The give-back runs while this reference still counts; releasing first could leave it a
    // destroyed font.
    MGiveBack(m_pFont, resources, GIVE_BACK_COUNT);
    SetFont(nullptr);
}

void MFontInfo::ReplaceResource(MIResource *previous, MIResource *replacement)
{
    if (!m_pFont || !replacement || !MSameResource(m_pFont, previous))
        return;
    void *font = nullptr;
    if (!replacement->QueryInterface(&MIID_FONT, &font))
        return;
    SetFont(nullptr);
    m_pFont = static_cast<MIFont *>(font);
}

bool MFontInfo::UsesResource(MIResource *resource)
{
    return m_pFont && MSameResource(m_pFont, resource);
}

void MFontInfo::Assign(const MResourceInfo &from)
{
    if (&from == this)
        return;
    m_nClassID = from.m_nClassID;
    m_Name = from.m_Name;
    SetFont(nullptr);
}

void MFontInfo::Assign(const MFontInfo &from)
{
    if (&from == this)
        return;
    m_nClassID = from.m_nClassID;
    m_Name = from.m_Name;
    SetFont(from.m_pFont);
}

MIFont *MFontInfo::GetFont() const
{
    return m_pFont;
}

void MFontInfo::SetFont(MIFont *font)
{
    // Adding before releasing keeps a font alive when it is set over itself.
    if (font)
        font->AddRef();
    MIFont *old = m_pFont;
    m_pFont = font;
    if (old)
        old->Release();
}
