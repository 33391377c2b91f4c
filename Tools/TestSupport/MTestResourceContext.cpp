/*
 * Creates one resource collection, releases it at the end, and passes added resources into it.
 */
#include "TestSupport/MTestResourceContext.h"

#include "MResourceCollection.h"

MTestResourceContext::MTestResourceContext() : m_pResources(new MResourceCollection)
{
}

MTestResourceContext::~MTestResourceContext()
{
    static_cast<MIResources *>(m_pResources)->Release();
}

MIResources *MTestResourceContext::GetResources()
{
    return m_pResources;
}

void MTestResourceContext::AddResource(MIResource *resource)
{
    m_pResources->Insert(m_pResources->End(), resource);
    // Released after the insert, so the collection already holds it.
    resource->Release();
}
