// MNodeCollection: an ordered list of nodes (controls or other collections) with one reference on
// each, answering the node interface itself so that it stands where a control may. It passes the
// page-wide notifications on to its members. Written, it is an empty chunk; children found inside
// its chunk are skipped.
#pragma once

#include "MINode.h"
#include "MObject.h"
#include "MRefListOf.h"

class MNodeCollection : public MObject, public MRefListOf<MINode, MINode>
{
  public:
    static MClassRecord s_Class;

    MNodeCollection();
    ~MNodeCollection() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    using MObject::OnLoaded; // the reader's hook, beside the node's OnLoaded(nodes)

    void Clear() override;
    MPOSITION Insert(MPOSITION position, MIUnknown *object) override;
    MPOSITION Find(MIUnknown *object) override;
    bool Destroy() override;
    MINode *GetParentRaw() override;
    bool SetParentRaw(MINode *parent) override;
    bool Clone(MINode **out) override;
    void Reorder(MIUnknown *member, int32_t kind) override;
    void GetName(MString *out) override;
    void SetName(const char *name) override;
    int32_t GetControlID() override;
    void SetControlID(int32_t id) override;
    void Bind(MIResources *resources) override;
    void ReplaceResource(MIResource *previous, MIResource *replacement) override;
    bool UsesResource(MIResource *resource) override;
    void OnLoaded(MINode *nodes) override;
    void ResetResources() override;
    void BroadcastValue(int32_t value) override;
    void Tick(float elapsed) override;
    bool IsVisible() override;
    void Show(bool show) override;
    void Enable(bool enable) override;
    bool IsEnabled() override;
    bool IsValid() override;
    void SetStyle(uint32_t mask, bool on) override;
    bool TestStyleValue(uint32_t mask, uint32_t value) override;
    bool TestStyle(uint32_t mask) override;

  private:
    MString m_Name;
};

// The first node, depth first (a node before its members, members in list order, root included),
// for which test returns true, with one reference; null when none. Trees deeper than the reader
// allows are not searched past that depth.
MINode *MFindNode(MINode *root, bool (*test)(MINode *node, void *context), void *context);
