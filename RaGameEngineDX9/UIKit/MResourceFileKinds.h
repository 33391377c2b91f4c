// MResourceFileKinds: the kit's handler of its resource files, kinds "mres" and "m3d": one
// object's payload read into the object given, attached to the services when they are given.
#pragma once

#include "MIFileKindHandler.h"

class MResourceFileKinds : public MUnknown, public MIFileKindHandler
{
  public:
    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;

    int32_t GetKindCount() override;
    const char *GetKindName(int32_t index) override;
    void Reserved5() override;
    void Reserved6() override;
    bool Load(const char *path, MIUnknown *object, MStream *stream, int32_t size, void **out,
              MIUnknown *services) override;
};
