// MResourceSnd: the base of the sound resources; no id and no create operation of its own.
#pragma once

#include "MResource.h"

class MResourceSnd : public MResource
{
  public:
    static MClassRecord s_Class;

    const MClassRecord *GetRuntimeClass() const override;
};
