// MResource2D: the abstract base of the library's 2D resources (MImage, MResource2DList): a kit
// resource that also answers MIID_RESOURCE2D. It writes itself with MResource's class id.
#pragma once

#include "MIResource2D.h"
#include "MResource.h"

class MResource2D : public MResource, public MIResource2D
{
  public:
    static MClassRecord s_Class;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    void GetName(MString *out) override;
    void SetName(const char *name) override;
};
