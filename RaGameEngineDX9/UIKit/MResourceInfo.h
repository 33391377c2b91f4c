// MResourceInfo: a reference to a page resource by class id and name, resolved against the page's
// resource collection; the base of the controls' image descriptions and list columns. Its payload
// is not made of chunks: the u32 class id, the name without its last extension, a NUL.
#pragma once

#include "MIResource.h"
#include "MObject.h"

class MResourceInfo : public MObject
{
  public:
    static MClassRecord s_Class;

    MResourceInfo();

    const MClassRecord *GetRuntimeClass() const override;
    int32_t ReadChildren(MStream *stream, int32_t size) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;

    // The resource's name and class id.
    void SetFrom(MIResource *resource);
    bool Resolve(MIResources *resources, const MInterfaceID *id, void **out);

    uint32_t m_nClassID;
    MString m_Name;

  protected:
    // The class id and the name, within size bytes; the bytes consumed, or -1 (logged).
    int32_t ReadReference(MStream *stream, int32_t size);
    // The same file form: the class id, the name without its extension and a NUL; -1 on failure.
    int32_t WriteReference(MFileDescriptorStream *stream);
};
