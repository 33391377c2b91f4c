// MResource: the base of the named page resources (images, fonts, sounds) that a page's resource
// collection holds; each kind attaches itself to a plug-in's device. On file the payload begins
// with the name chunk (id 0x10), after which each kind writes its own chunks.
#pragma once

#include "MIResource.h"
#include "MObject.h"

class MResource : public MObject, public MIResource
{
  public:
    static MClassRecord s_Class;
    static constexpr uint32_t NAME_CHUNK = 0x00000010;

    MResource();
    ~MResource() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    // The name chunk.
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;

    void GetName(MString *out) override;
    void SetName(const char *name) override;

  protected:
    MString m_Name;
};
