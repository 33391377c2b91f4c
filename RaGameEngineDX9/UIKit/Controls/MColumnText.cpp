/*
 * Ties a list box column to the font its reference names. Resolving keeps the reference the lookup
 * returns, and detaching offers the font back to the resources before letting that reference go.
 */
#include "MColumnText.h"

#include "MClassRecord.h"
#include "MIFont.h"
#include "MResourceCollection.h"

namespace
{
MObject *CreateColumnText()
{
    return new MColumnText;
}

// A font is held by the collection, this column and the caller's temporary reference.
constexpr int32_t GIVE_BACK_COUNT = 2;
} // namespace

MClassRecord MColumnText::s_Class("MColumnText", &MColumnInfo::s_Class, CreateColumnText, 0x02070011,
                                  MClassRecord::REGISTER_LATER);

MColumnText::MColumnText() : m_clrText(0xFF000000), m_pFont(nullptr)
{
}

MColumnText::~MColumnText()
{
    if (m_pFont)
        m_pFont->Release();
}

const MClassRecord *MColumnText::GetRuntimeClass() const
{
    return &s_Class;
}

void MColumnText::DetachColumn(MIResources *resources)
{
    if (!m_pFont)
        return;
    // The give-back comes first, while the column's own reference still keeps the font valid.
    MGiveBack(m_pFont, resources, GIVE_BACK_COUNT);
    MIFont *font = m_pFont;
    m_pFont = nullptr;
    font->Release();
}

void MColumnText::ResolveColumn(MIResources *resources)
{
    void *found = nullptr;
    // A failed lookup leaves the present font in place.
    if (!Resolve(resources, &MIID_FONT, &found))
        return;
    if (m_pFont)
        m_pFont->Release();
    // The lookup's reference becomes the column's own, so it is not released here but in
    // DetachColumn or the destructor.
    m_pFont = static_cast<MIFont *>(found);
}

bool MColumnText::ColumnUses(MIResource *resource)
{
    return m_pFont && MSameResource(m_pFont, resource);
}

MIFont *MColumnText::GetFont() const
{
    return m_pFont;
}
