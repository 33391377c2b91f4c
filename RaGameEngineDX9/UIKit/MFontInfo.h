// MFontInfo: the font reference a control embeds: an MResourceInfo naming a font (class id
// 0x01010300 from the start) and, once bound, the font (MIID_FONT) with one reference, released
// when the reference is destroyed. Written and read as a plain MResourceInfo.
#pragma once

#include "MResourceInfo.h"

class MIFont;

class MFontInfo : public MResourceInfo
{
  public:
    static constexpr uint32_t FONT_CLASS_ID = 0x01010300;

    MFontInfo();
    ~MFontInfo() override;

    void Bind(MIResources *resources);
    // Releases the font; it leaves resources when nothing else holds it.
    void Unbind(MIResources *resources);
    void ReplaceResource(MIResource *previous, MIResource *replacement);
    bool UsesResource(MIResource *resource);
    // Class id and name; the font is released.
    void Assign(const MResourceInfo &from);
    // Class id, name and from's font.
    void Assign(const MFontInfo &from);
    // Borrowed; null while unresolved.
    MIFont *GetFont() const;

  private:
    void SetFont(MIFont *font);

    MIFont *m_pFont;
};
