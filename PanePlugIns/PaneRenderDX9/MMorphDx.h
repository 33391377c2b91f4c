// MMorphDx: CPU morphing. It keeps a copy of the target records, and Blend moves the positions of
// the target vertices of the source part of the way toward their targets into the destination.
#pragma once

#include "MIMorph.h"

#include <vector>

class MMorphDx : public MUnknown, public MIMorph
{
  public:
    MMorphDx() = default;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    bool SetTargets(const MMorphTarget *targets, int32_t count) override;
    bool TryReuse(int32_t count, uint32_t format, void **out) override;
    bool Blend(float weight, MIUnknown *source, MIUnknown *destination) override;

  private:
    std::vector<MMorphTarget> m_Targets;
};
