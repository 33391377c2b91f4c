// MColumnText: a list box column of text drawn with the font its reference names, in its own
// colour unless the cell gives one.
#pragma once

#include "MColumnInfo.h"

class MIFont;

class MColumnText : public MColumnInfo
{
  public:
    static MClassRecord s_Class;

    MColumnText();
    ~MColumnText() override;

    const MClassRecord *GetRuntimeClass() const override;
    void DetachColumn(MIResources *resources) override;
    void ResolveColumn(MIResources *resources) override;
    bool ColumnUses(MIResource *resource) override;
    // Borrowed; null while unresolved.
    MIFont *GetFont() const;

    uint32_t m_clrText;

  private:
    MIFont *m_pFont;
};
