// Stand-ins of the tests: a resource kind and a control-like node registered with test class ids,
// whose calls the tests count and whose Attach result they set.
#pragma once

#include "MChunkReader.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MNodeCollection.h"
#include "MResource.h"

#include <string>

// "MTestImage" 0x01010200 and "MTestSound" 0x01037e00 (an id no kit class uses): a resource with a data chunk (0x30;
// 0x20 is the bitmap's class id).
class MTestResource : public MResource
{
  public:
    static MClassRecord &ImageClass();
    static MClassRecord &SoundClass();
    static int s_nAlive;

    // The record decides which class the object reports, so this one C++ class serves as both
    // image and sound. m_Name belongs to a base and can only be assigned in the body.
    explicit MTestResource(const MClassRecord *record, const char *name = "", const char *data = "")
        : m_pRecord(record), m_Data(data)
    {
        m_Name = name;
        ++s_nAlive;
    }
    ~MTestResource() override
    {
        --s_nAlive;
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return m_pRecord;
    }
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override
    {
        if (header->classId != 0x30)
            return MResource::OnUnknownChunk(header, stream);
        MString data;
        // The header's size counts its own 8 bytes: a chunk of size 13 leaves 5 bytes of text to
        // read.
        int32_t used = MReadStringChunk(stream, static_cast<int32_t>(header->size - 8), data);
        m_Data = static_cast<const char *>(data);
        return used;
    }
    int32_t WritePayload(MFileDescriptorStream *stream) override
    {
        int32_t name = MResource::WritePayload(stream);
        int32_t data = WriteStringChunk(stream, 0x30, m_Data.c_str());
        // Both writes have run by now, so a failed name does not hold back the data chunk. A
        // negative result must not enter the sum, hence the single -1.
        return name < 0 || data < 0 ? -1 : name + data;
    }
    bool Attach(MIUnknown *services, int32_t) override
    {
        // Counted and remembered even when the test has set m_bAttachResult to false, so a refused
        // attach still shows.
        ++m_nAttached;
        m_pServices = services;
        return m_bAttachResult;
    }
    void Detach() override
    {
        ++m_nDetached;
    }
    void OnLostDevice() override
    {
        ++m_nLost;
    }
    void OnResetDevice() override
    {
        ++m_nReset;
    }
    std::string Describe() const
    {
        return std::string(static_cast<const char *>(m_pRecord->name)) + ":" + static_cast<const char *>(m_Name) + ":" +
               m_Data;
    }

    const MClassRecord *m_pRecord;
    std::string m_Data;
    bool m_bAttachResult = true;
    int m_nAttached = 0;
    int m_nDetached = 0;
    int m_nLost = 0;
    int m_nReset = 0;
    // Borrowed from the last Attach call; no reference is taken and Detach does not clear it.
    MIUnknown *m_pServices = nullptr;
};

// "MTestControl" 0x02010100: a node with a name property (0x10) that counts what its parent does.
class MTestControl : public MNodeCollection
{
  public:
    static MClassRecord &Class();
    static int s_nAlive;

    explicit MTestControl(const char *name = "") : m_Label(name)
    {
        ++s_nAlive;
    }
    ~MTestControl() override
    {
        --s_nAlive;
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return &Class();
    }
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override
    {
        // Chunks other than the name are refused with -2 and are not offered to the base, unlike
        // in MTestResource.
        if (header->classId != 0x10)
            return -2;
        MString label;
        int32_t used = MReadStringChunk(stream, static_cast<int32_t>(header->size - 8), label);
        m_Label = static_cast<const char *>(label);
        return used;
    }
    int32_t WritePayload(MFileDescriptorStream *stream) override
    {
        return WriteStringChunk(stream, 0x10, m_Label.c_str());
    }
    bool Destroy() override
    {
        // Only counted: the object stays alive and keeps its members, so a test can still read
        // them afterwards.
        ++m_nDestroyed;
        return true;
    }
    bool SetParentRaw(MINode *parent) override
    {
        // A plain pointer without a reference; it stays set until the parent passes another value.
        m_pParent = parent;
        return true;
    }
    void Bind(MIResources *resources) override
    {
        m_pBound = resources;
    }
    using MNodeCollection::OnLoaded;
    // The using declaration above keeps the base's other OnLoaded visible, which this override
    // would otherwise hide.
    void OnLoaded(MINode *nodes) override
    {
        m_pLoadedWith = nodes;
    }

    std::string m_Label;
    int m_nDestroyed = 0;
    MINode *m_pParent = nullptr;
    MIResources *m_pBound = nullptr;
    MINode *m_pLoadedWith = nullptr;
};
