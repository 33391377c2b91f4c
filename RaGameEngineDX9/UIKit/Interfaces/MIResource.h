// MIResource: a page resource (MIID_RESOURCE), attached to the plug-ins' devices through the
// service list. MIResources: the resource collection's list and lookups (MIID_LIST and
// MIID_RESOURCES). A lookup that finds nothing returns false and leaves *out unchanged; the null
// id asks for the member's main interface, so a lookup can be an existence test.
#pragma once

#include "MINode.h"

class MIResource : public MIUnknown
{
  public:
    // services: any kit object that answers the plug-ins' ids (the page's service list).
    virtual bool Attach(MIUnknown *services, int32_t flag) = 0;
    virtual void Detach() = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
    virtual void GetName(MString *out) = 0;
    virtual void SetName(const char *name) = 0;

  protected:
    ~MIResource() = default;
};

class MIResources : public MIList
{
  public:
    // The member with one reference; false for a null position.
    virtual bool GetAt(MPOSITION position, MIResource **out) = 0;
    virtual bool FindByName(const char *name, const MInterfaceID *id, void **out) = 0;
    virtual bool FindByClassAndName(const char *name, uint32_t classId, const MInterfaceID *id, void **out) = 0;
    virtual bool FindByInterface(const MInterfaceID *id, void **out) = 0;
    virtual bool FindByClass(uint32_t classId, const MInterfaceID *id, void **out) = 0;
    // The collection's own node collection (borrowed).
    virtual MINode *GetResourceNodes() = 0;

  protected:
    ~MIResources() = default;
};
