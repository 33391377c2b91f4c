// MResourceCollection: a page's resources, unique by class id and name (ignoring case) as far as
// their names are known when they are added, with one reference on each, and a node collection
// of its own for nodes handed to it. Attaching, detaching and the device notices go to every
// member. On file: its name chunk, then each member's chunk.
#pragma once

#include "MRefListOf.h"
#include "MResource.h"

class MResourceCollection : public MResource, public MRefListOf<MIResources, MIResource>
{
  public:
    static MClassRecord s_Class;

    MResourceCollection();
    ~MResourceCollection() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    // A member: made by its record, read, then added at the end.
    int32_t OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream,
                         MIObject **out) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;

    // Every member attached; false when any failed (the others are attached all the same).
    bool Attach(MIUnknown *services, int32_t flag) override;
    void Detach() override;
    void OnLostDevice() override;
    void OnResetDevice() override;

    void Clear() override;
    // Add: a resource not yet held (by class and name), or a node into the own node collection.
    MPOSITION Insert(MPOSITION position, MIUnknown *object) override;
    MPOSITION Find(MIUnknown *object) override;
    bool GetAt(MPOSITION position, MIResource **out) override;
    bool FindByName(const char *name, const MInterfaceID *id, void **out) override;
    bool FindByClassAndName(const char *name, uint32_t classId, const MInterfaceID *id, void **out) override;
    bool FindByInterface(const MInterfaceID *id, void **out) override;
    bool FindByClass(uint32_t classId, const MInterfaceID *id, void **out) override;
    MINode *GetResourceNodes() override;

  private:
    // The first member that passes test and answers id.
    template <typename Test> bool FindFirst(Test test, const MInterfaceID *id, void **out);

    MINode *m_pNodes; // one reference; null after Clear until a node comes
};

// The class id of a kit object through its MIID_OBJECT interface; 0 when it has none.
uint32_t MGetClassID(MIUnknown *object);
// Whether two interfaces belong to one object (compared as their MIID_RESOURCE interfaces).
bool MSameResource(MIUnknown *a, MIUnknown *b);
// Asks resource for MIID_RESOURCE, releases that at once and, when the count it reports is at most
// threshold, takes resource out of resources.
void MGiveBack(MIUnknown *resource, MIResources *resources, int32_t threshold);
