// RaCRenderGlintProductIcon: a premium product's picture: the product's icon at the size the shop
// gives, with the small mark (icon kind 107) beside its lower right corner; nothing at all while the
// icon table has no such product. Made by the kit from page data by its class id; the shop's frames
// set the product. It holds no reference: the icons are looked up at each draw.
#pragma once

#include "MStatic.h"

class RaCRenderGlintProductIcon : public MStatic
{
  public:
    static MClassRecord s_Class; // "RaCRenderGlintProductIcon", class id 0x2083204, made from page data

    RaCRenderGlintProductIcon();

    const MClassRecord *GetRuntimeClass() const override;
    void Draw(MRenderer *renderer, const POINT *offset) override;

    void SetProductIcon(int32_t kind, int32_t index, int32_t mark, int32_t width, int32_t height);

    int32_t m_nKind;
    int32_t m_nIndex;
    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_nMark; // 0: no mark
};
