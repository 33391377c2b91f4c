/*
 * Stores a resource as a class id and name rather than a pointer, so it can be saved and looked up
 * later. SetFrom fills the pair from a live resource, and Resolve searches a collection for it.
 * ReadReference and WriteReference handle the pair alone and count its bytes, which lets derived
 * classes put their own fields after it.
 */
#include "MResourceInfo.h"

#include "KoLogger3.h"
#include "MChunkReader.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MResourceCollection.h"

MClassRecord MResourceInfo::s_Class("MResourceInfo", &MObject::s_Class, nullptr, 0, MClassRecord::REGISTER_LATER);

MResourceInfo::MResourceInfo() : m_nClassID(0)
{
}

const MClassRecord *MResourceInfo::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MResourceInfo::ReadChildren(MStream *stream, int32_t size)
{
    int32_t used = ReadReference(stream, size);
    if (used < 0)
        return -1;
    // Bytes after the reference are skipped, so the stream ends up at the payload's end.
    if (!MSkipBytes(stream, size - used))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Chunk 0x%08x: the resource reference is cut off\n", GetClassID());
        return -1;
    }
    return size;
}

int32_t MResourceInfo::WritePayload(MFileDescriptorStream *stream)
{
    return WriteReference(stream);
}

int32_t MResourceInfo::ReadReference(MStream *stream, int32_t size)
{
    if (size < static_cast<int32_t>(sizeof(m_nClassID)) ||
        stream->Read(&m_nClassID, sizeof(m_nClassID)) != static_cast<int32_t>(sizeof(m_nClassID)))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Chunk 0x%08x: a resource reference of %d bytes is cut off\n", GetClassID(), size);
        return -1;
    }
    int32_t left = size - static_cast<int32_t>(sizeof(m_nClassID));
    return static_cast<int32_t>(sizeof(m_nClassID)) + MReadStringChunk(stream, left, m_Name);
}

int32_t MResourceInfo::WriteReference(MFileDescriptorStream *stream)
{
    // The name goes without its extension: the collection's resources are named that way.
    int32_t dot = m_Name.ReverseFind('.');
    // "button.bmp" is written as "button": 6 characters and the NUL make length 7, and the result
    // is 4 + 7 = 11. Only the last extension goes, so "a.b.png" becomes "a.b". m_Name itself is
    // unchanged.
    MString name = dot < 0 ? m_Name : m_Name.Left(dot);
    int32_t length = name.GetLength() + 1;
    if (stream->Write(&m_nClassID, sizeof(m_nClassID)) != static_cast<int32_t>(sizeof(m_nClassID)) ||
        stream->Write(static_cast<const char *>(name), length) != length)
        return -1;
    return static_cast<int32_t>(sizeof(m_nClassID)) + length;
}

void MResourceInfo::SetFrom(MIResource *resource)
{
    // A null resource leaves the earlier id and name in place.
    if (!resource)
        return;
    resource->GetName(&m_Name);
    m_nClassID = MGetClassID(resource);
}

bool MResourceInfo::Resolve(MIResources *resources, const MInterfaceID *id, void **out)
{
    // Both id and name must match; on success the caller owns the reference in out.
    return resources && resources->FindByClassAndName(m_Name, m_nClassID, id, out);
}
