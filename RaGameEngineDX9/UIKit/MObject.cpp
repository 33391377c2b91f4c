/*
 * Reads and writes objects as nested chunks and answers questions about an object's class. Read
 * runs ReadChildren and then OnLoaded; ReadChildren takes one header at a time and lets the hooks
 * consume the payload. Write needs BeginChunk, the payload and EndChunk in that order, since
 * EndChunk works from the position BeginChunk gave. The nesting depth is one counter shared by all
 * objects.
 */
#include "MObject.h"

#include "KoLogger3.h"
#include "MChunkReader.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"

namespace
{
// How deep the chunk reader is nested; objects are read on one thread.
int32_t s_nReadDepth = 0;

// Tied to scope, so every early return of ReadChildren takes its level off the counter again.
struct ReadDepthGuard
{
    ReadDepthGuard()
    {
        ++s_nReadDepth;
    }
    ~ReadDepthGuard()
    {
        --s_nReadDepth;
    }
};

// Logs the reason and gives -1, so that a reader can return the call itself.
int32_t Failed(uint32_t classId, const char *what)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("Chunk 0x%08x: %s\n", classId, what);
    return -1;
}
} // namespace

MClassRecord MObject::s_Class("MObject", nullptr, nullptr, 0, MClassRecord::REGISTER_LATER);

MObject::MObject() = default;

MObject::~MObject() = default;

int32_t MObject::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MObject::Release()
{
    return MUnknown::Release();
}

bool MObject::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_OBJECT)
        return Answer(static_cast<MIObject *>(this), out);
    return false;
}

const MClassRecord *MObject::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MObject::OnChildChunk(const MClassRecord *, const MChunkHeader *, MStream *, MIObject **)
{
    return -2;
}

int32_t MObject::OnUnknownChunk(const MChunkHeader *, MStream *)
{
    return -2;
}

int32_t MObject::OnFallbackChunk(const MChunkHeader *header, MStream *stream)
{
    // Clearing the low 16 bits gives the family id: 0x01020003 becomes 0x01020000.
    const MClassRecord *family = MClassRecord::FindClassByID(header->classId & 0xffff0000u);
    if (!family)
        return -2;
    MIObject *out = nullptr;
    int32_t result = OnChildChunk(family, header, stream, &out);
    if (out)
        out->Release();
    return result;
}

void MObject::OnLoaded()
{
}

bool MObject::CreateInstance(const MClassRecord *record, MIObject **out)
{
    void *created = nullptr;
    if (!record || !out || !record->CreateInstance(&MIID_OBJECT, &created))
        return false;
    *out = static_cast<MIObject *>(created);
    return true;
}

int32_t MObject::Write(MFileDescriptorStream *stream, uint32_t classId)
{
    int32_t position;
    if (!BeginChunk(stream, &position))
        return -1;
    // Just the sign of the result counts here; the size returned comes from EndChunk.
    if (WritePayload(stream) < 0)
        return -1;
    return EndChunk(stream, classId ? classId : GetClassID(), position);
}

int32_t MObject::ReadChildren(MStream *stream, int32_t size)
{
    ReadDepthGuard depth;
    if (s_nReadDepth > MAX_READ_DEPTH)
        return Failed(GetClassID(), "nested too deep");
    int64_t total = 0;
    while (total < size || size < 0)
    {
        MChunkHeader header;
        if (!stream || stream->Read(&header, sizeof(header)) != static_cast<int32_t>(sizeof(header)))
            return size < 0 ? -1 : Failed(GetClassID(), "a child's header is cut off");
        total += sizeof(header);
        if (header.size < sizeof(header))
            return Failed(header.classId, "the size is below 8");
        // A chunk's size includes its 8 header bytes, so a size of 20 means a payload of 12. In a
        // parent of 32 bytes, 24 are left after the first header, and the 12 fit.
        int64_t payload = header.size - sizeof(header);
        if ((size >= 0 && payload > size - total) || payload > INT32_MAX)
            return Failed(header.classId, "the chunk runs past its parent's end");
        int32_t result;
        if (const MClassRecord *record = MClassRecord::FindClassByID(header.classId))
        {
            MIObject *out = nullptr;
            result = OnChildChunk(record, &header, stream, &out);
            if (out)
                out->Release();
        }
        else
            result = OnUnknownChunk(&header, stream);
        // Either hook may decline with -2, which gives the family a try. A second -2 becomes 0
        // bytes consumed, so an unknown chunk is skipped whole and does not fail the read.
        if (result == -2)
        {
            result = OnFallbackChunk(&header, stream);
            if (result == -2)
                result = 0;
        }
        if (result < 0 || result > payload)
            return Failed(header.classId, "the chunk could not be read");
        // A hook may consume less than the payload: with 12 bytes and a result of 4, the other 8
        // are skipped, and the stream stands at the next header.
        if (!MSkipBytes(stream, static_cast<int32_t>(payload) - result))
            return Failed(header.classId, "the payload is cut off");
        total += payload;
    }
    if (total != size)
        return Failed(GetClassID(), "the payload does not add up");
    return static_cast<int32_t>(total);
}

int32_t MObject::WritePayload(MFileDescriptorStream *)
{
    return 0;
}

int32_t MObject::Read(MStream *stream, int32_t size)
{
    int32_t result = ReadChildren(stream, size);
    // Runs after a failed read too, so an override must cope with children that were only partly
    // read.
    OnLoaded();
    return result;
}

uint32_t MObject::GetClassID()
{
    return GetRuntimeClass()->classId;
}

bool MObject::IsKindOf(const MClassRecord *record)
{
    return GetRuntimeClass()->IsKindOf(record);
}

MIObject *MDynamicCast(MIUnknown *object, const MClassRecord *record)
{
    void *found = nullptr;
    if (!object || !object->QueryInterface(&MIID_OBJECT, &found))
        return nullptr;
    auto *itf = static_cast<MIObject *>(found);
    // Only the temporary reference left means the object is gone now.
    if (itf->Release() <= 0)
        return nullptr;
    return itf->IsKindOf(record) ? itf : nullptr;
}

MIObject *MDynamicCast(MUnknown *object, const MClassRecord *record)
{
    // The cast selects the other overload; without it the function would call itself without end.
    return MDynamicCast(static_cast<MIUnknown *>(object), record);
}
