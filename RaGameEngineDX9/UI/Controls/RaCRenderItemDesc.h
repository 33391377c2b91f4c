// RaCRenderItemDesc: the item picture of an item description (tooltips, shop and auction details):
// the item's icon 64 x 64, moved by an offset, with the item's small mark (icon kind 107) 32 x 32 on
// its lower right quarter; nothing at all, not even the kit's drawing, while the icon table has no
// such icon. Made by the kit from page data by its class id. It holds one reference on the icon and
// one on a mark that is not 0 from SetItemIcon until ReleaseItemIcon or its end.
#pragma once

#include "MStatic.h"

class RaCRenderItemDesc : public MStatic
{
  public:
    enum
    {
        MARK_KIND = 107,
    };

    static MClassRecord s_Class; // "RaCRenderItemDesc", class id 0x2083622, made from page data

    RaCRenderItemDesc();
    ~RaCRenderItemDesc() override;

    const MClassRecord *GetRuntimeClass() const override;
    void Draw(MRenderer *renderer, const POINT *offset) override;

    void SetIconOffset(int32_t x, int32_t y);
    // The same kind and index again: nothing; else the old icon and mark go back and the new ones
    // are taken.
    void SetItemIcon(int32_t kind, int32_t index, int32_t mark);
    void ReleaseItemIcon();

    int32_t m_nOffsetX;
    int32_t m_nOffsetY;
    int32_t m_nKind;
    int32_t m_nIndex;
    int32_t m_bHeld;
    int32_t m_nMark;

  private:
    // Which references the table actually gave, so only those go back.
    bool m_bIconTaken;
    bool m_bMarkTaken;
};
