// MFileKindList: a list of file-kind handlers (MIID_LIST), each held by its handler interface with
// one reference. It finds the handler of a kind name, ignoring case, and loads a file through it.
#pragma once

#include "MIFileKindHandler.h"
#include "MINode.h"
#include "MRefListOf.h"

class MFileKindList : public MUnknown, public MRefListOf<MIList, MIFileKindHandler>
{
  public:
    MFileKindList();
    ~MFileKindList() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;

    void Clear() override;
    // Only objects answering MIID_FILE_KIND_HANDLER go in.
    MPOSITION Insert(MPOSITION position, MIUnknown *object) override;
    MPOSITION Find(MIUnknown *object) override;

    // The first handler with the kind among its names (borrowed), or null.
    MIFileKindHandler *FindHandler(const char *kind);
    // Opens path for reading and lets the kind's handler read the whole file into object.
    bool LoadFile(const char *kind, const char *path, MIUnknown *object, void **out, MIUnknown *services);
};
