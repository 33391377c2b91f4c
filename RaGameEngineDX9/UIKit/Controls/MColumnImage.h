// MColumnImage: a list box column of icons: a player over all frames of the icon strip its
// reference names; the cell chooses the frame.
#pragma once

#include "MColumnInfo.h"

class MIPlayer;

class MColumnImage : public MColumnInfo
{
  public:
    static MClassRecord s_Class;

    MColumnImage();
    ~MColumnImage() override;

    const MClassRecord *GetRuntimeClass() const override;
    void DetachColumn(MIResources *resources) override;
    void ResolveColumn(MIResources *resources) override;
    // By name, as the strip's name equals the reference's.
    bool ColumnUses(MIResource *resource) override;
    // Borrowed; null while unresolved.
    MIPlayer *GetPlayer() const;

  private:
    MIPlayer *m_pPlayer;
};
