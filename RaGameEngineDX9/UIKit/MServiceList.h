// MServiceList: the plug-in objects the application hands to pages (renderer, sound device, input
// method...). Each member holds one reference. The list answers no interface of its own: asked
// for an id, it gives the first member's answer, so a page holding the list finds the renderer.
#pragma once

#include "MUnknown.h"

#include <vector>

class MServiceList : public MUnknown
{
  public:
    MServiceList() = default;
    ~MServiceList() override;

    bool QueryInterface(const MInterfaceID *id, void **out) override;
    virtual void Add(MIUnknown *object);
    // Releases every member.
    virtual void Clear();
    // Releases the first member that is object; nothing when none is.
    virtual void Remove(MIUnknown *object);

    int32_t GetCount() const;

  private:
    std::vector<MIUnknown *> m_Members;
};
