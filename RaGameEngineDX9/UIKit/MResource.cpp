/*
 * Keeps a resource's name and carries it to and from file. A name chunk met while reading lands in
 * m_Name through OnUnknownChunk, and WritePayload writes the same chunk back. QueryInterface adds
 * the resource interface to what MObject already answers.
 */
#include "MResource.h"

#include "MChunkReader.h"
#include "MClassRecord.h"

MClassRecord MResource::s_Class("MResource", &MObject::s_Class, nullptr, 0x01000000, MClassRecord::REGISTER_LATER);

MResource::MResource() = default;

MResource::~MResource() = default;

// Both base classes declare the counting calls; this override sends either path to MObject's one
// count.
int32_t MResource::AddRef()
{
    return MObject::AddRef();
}

int32_t MResource::Release()
{
    return MObject::Release();
}

bool MResource::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MObject::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_RESOURCE)
        return Answer(static_cast<MIResource *>(this), out);
    return false;
}

const MClassRecord *MResource::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MResource::OnUnknownChunk(const MChunkHeader *header, MStream *stream)
{
    if (header->classId != NAME_CHUNK)
        return -2;
    // The chunk's size includes its header, so the string has the remainder.
    return MReadStringChunk(stream, static_cast<int32_t>(header->size - sizeof(MChunkHeader)), m_Name);
}

int32_t MResource::WritePayload(MFileDescriptorStream *stream)
{
    return WriteStringChunk(stream, NAME_CHUNK, m_Name);
}

void MResource::GetName(MString *out)
{
    if (out)
        *out = m_Name;
}

void MResource::SetName(const char *name)
{
    m_Name = name;
}
