// RaCRenderEnvIcon: a picture control that draws one icon of the icon texture table (an episode's
// or an environment's), moved by an offset and drawn at a given size; nothing at all while the table
// has no such icon. Made by the kit from page data by its class id. It holds no reference: the icon
// is looked up at each draw.
#pragma once

#include "MStatic.h"

class RaCRenderEnvIcon : public MStatic
{
  public:
    static MClassRecord s_Class; // "RaCRenderEnvIcon", class id 0x2083203, made from page data

    RaCRenderEnvIcon();

    const MClassRecord *GetRuntimeClass() const override;
    void Draw(MRenderer *renderer, const POINT *offset) override;

    void SetIconOffset(int32_t x, int32_t y);
    void SetEnvIcon(int32_t kind, int32_t index, int32_t width, int32_t height);

    int32_t m_nOffsetX;
    int32_t m_nOffsetY;
    int32_t m_nKind;
    int32_t m_nIndex;
    int32_t m_nWidth;
    int32_t m_nHeight;
};
