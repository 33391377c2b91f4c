// MColumnInfo: a list box column: a reference to the resource its cells are drawn with (a font or
// an icon strip) and the cell's place in the row (x, width, y) and alignment (style field
// 0x300000: 0x100000 right, 0x200000 centre). MColumnText and MColumnImage resolve the reference
// and hold what it names; the list box owns its columns.
#pragma once

#include "MResourceInfo.h"

class MIResource;
class MIResources;

class MColumnInfo : public MResourceInfo
{
  public:
    enum : uint32_t
    {
        STYLE_ALIGN = 0x300000,
        STYLE_RIGHT = 0x100000,
        STYLE_CENTRE = 0x200000,
    };

    static MClassRecord s_Class;

    MColumnInfo();

    const MClassRecord *GetRuntimeClass() const override;
    // The reference, then x, width, y and style, each only while the chunk has bytes left.
    int32_t ReadChildren(MStream *stream, int32_t size) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;

    // Releases what the column holds and gives the resource back when nothing else uses it.
    virtual void DetachColumn(MIResources *resources);
    virtual void ResolveColumn(MIResources *resources);
    virtual bool ColumnUses(MIResource *resource);

    int32_t m_nX;
    int32_t m_nWidth;
    int32_t m_nY;
    uint32_t m_dwStyle;
};
