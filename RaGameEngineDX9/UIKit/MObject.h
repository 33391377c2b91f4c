// MObject: the root of the kit's class tree. Besides its main interface every MObject answers
// MIID_OBJECT with MIObject, through which objects of any module are asked for their class.
// MDynamicCast is how code finds out whether an object it was handed is of a given class.
#pragma once

#include "MChunkHeader.h"
#include "MUnknown.h"

#include <cstdint>

class MClassRecord;
class MFileDescriptorStream;
class MStream;

class MIObject : public MIUnknown
{
  public:
    // The object as one chunk of that class id (0: its own); the chunk's size, or -1.
    virtual int32_t Write(MFileDescriptorStream *stream, uint32_t classId) = 0;
    // Reads a payload of size bytes (negative: up to the end of the stream, which then ends in -1)
    // chunk by chunk through the hooks of the object's class; the size, or -1 (logged).
    virtual int32_t ReadChildren(MStream *stream, int32_t size) = 0;
    // The object's property chunks, then its children's chunks; the bytes written.
    virtual int32_t WritePayload(MFileDescriptorStream *stream) = 0;
    // ReadChildren, then OnLoaded.
    virtual int32_t Read(MStream *stream, int32_t size) = 0;
    // The class id of the object's record.
    virtual uint32_t GetClassID() = 0;
    virtual bool IsKindOf(const MClassRecord *record) = 0;

  protected:
    ~MIObject() = default;
};

class MObject : public MUnknown, public MIObject
{
  public:
    static MClassRecord s_Class;

    MObject();
    ~MObject() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    // Each class returns its own record.
    virtual const MClassRecord *GetRuntimeClass() const;
    // The chunk hooks of the reader return the payload bytes they consumed, -2 for a chunk they
    // do not handle, or another negative value for a failure. A child chunk of a registered
    // class: the child, read and attached, goes to *out with one reference.
    virtual int32_t OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream,
                                 MIObject **out);
    // A chunk without a record: the object's own properties.
    virtual int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream);
    // Tried when the hooks above gave -2: the record of the chunk's class family, if any.
    virtual int32_t OnFallbackChunk(const MChunkHeader *header, MStream *stream);
    virtual void OnLoaded();
    // An object made by the record, asked for MIID_OBJECT: the caller holds that one reference.
    virtual bool CreateInstance(const MClassRecord *record, MIObject **out);

    int32_t Write(MFileDescriptorStream *stream, uint32_t classId) override;
    int32_t ReadChildren(MStream *stream, int32_t size) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;
    int32_t Read(MStream *stream, int32_t size) override;
    uint32_t GetClassID() override;
    bool IsKindOf(const MClassRecord *record) override;

    // Chunks nested deeper than this fail the read.
    static constexpr int32_t MAX_READ_DEPTH = 64;
};

// The object's MIObject when the object is of the record's class (or derived from it), else null.
// The pointer is borrowed: no reference is added, so it is valid while someone else holds the
// object. Any interface of the object may be passed.
MIObject *MDynamicCast(MIUnknown *object, const MClassRecord *record);
// The same for an object itself, whose interfaces all derive from MIUnknown.
MIObject *MDynamicCast(MUnknown *object, const MClassRecord *record);
