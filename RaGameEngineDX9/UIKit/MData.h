// MData: the kit's data node, what pages are made of: a node collection and a resource
// collection, both made on first need, into which it sorts every child read from its chunk
// (nodes to the nodes, resources and resource collections to the one resource collection). It
// holds one reference on each collection; the getters lend them.
#pragma once

#include "MIResource.h"
#include "MObject.h"

class MData : public MObject
{
  public:
    static MClassRecord s_Class;

    MData();
    ~MData() override;

    const MClassRecord *GetRuntimeClass() const override;
    int32_t OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream,
                         MIObject **out) override;
    // The resource collection, then every node, each as its own chunk.
    int32_t WritePayload(MFileDescriptorStream *stream) override;

    // Both collections cleared and released.
    virtual void ReleaseCollections();
    // The object of that class id, asked for id (one reference); false when the id has no record.
    virtual bool CreateObject(const uint32_t *classId, const MInterfaceID *id, void **out);
    // Makes the missing collections through their class records.
    virtual void EnsureCollections();
    // Attaches the resources; true when there are none.
    virtual bool AttachResources(MIUnknown *services, int32_t flag);
    virtual void DetachResources();
    virtual void OnLostDevice();
    virtual void OnResetDevice();
    virtual void Bind();
    // With both collections: the nodes bound to the resources, then told they are loaded.
    virtual void BindNodes();
    // At the end of the nodes, which are made when missing.
    virtual void AddNode(MINode *node);
    virtual MIResources *GetResources();
    virtual MINode *GetResourceNodes();
    virtual MINode *GetNodes();

    // The same layout for a resource collection and either one node or every member of a list
    // (an editor's form of a page part; the game never writes it). The chunk's size, or -1.
    static int32_t WriteData(MFileDescriptorStream *stream, MIResources *resources, MINode *node, MIList *list);

  private:
    MIResource *GetResource();

    MINode *m_pNodes;
    MIResources *m_pResources;
};
