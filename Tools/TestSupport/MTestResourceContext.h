// A page context of the tests whose resources are a real resource collection, for controls that
// bind references and give them back without a page.
#pragma once

#include "MPageContext.h"
#include "MResource.h"

class MResourceCollection;

class MTestResourceContext : public MPageContext
{
  public:
    MTestResourceContext();
    ~MTestResourceContext() override;
    MIResources *GetResources() override;
    // Adds a resource the caller made; the collection keeps it, the caller's reference goes.
    template <typename T> T *Add(T *resource);

    MResourceCollection *m_pResources;

  private:
    void AddResource(MIResource *resource);
};

template <typename T> T *MTestResourceContext::Add(T *resource)
{
    AddResource(static_cast<MIResource *>(static_cast<MResource *>(resource)));
    return resource;
}
