// MIStatic: the picture control's interface (MIID_STATIC): its image and sound references.
#pragma once

#include "MUnknown.h"

class MResource2DInfo;
class MResourceInfo;

class MIStatic : public MIUnknown
{
  public:
    // Class id, name and play range of the image reference.
    virtual void GetImageInfo(MResource2DInfo *out) = 0;
    // The image is released; the reference must be bound again.
    virtual void SetImageInfo(const MResource2DInfo *info) = 0;
    // The sound reference itself (borrowed).
    virtual MResourceInfo *GetSoundInfo() = 0;
    // The resolved sound is released.
    virtual void SetSoundInfo(const MResourceInfo *info) = 0;

  protected:
    ~MIStatic() = default;
};
