/*
 * Stores a list box column's resource reference and cell layout in page files, and gives the
 * derived columns empty hooks for resolving and detaching that resource.
 */
#include "MColumnInfo.h"

#include "MChunkReader.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MStream.h"

MClassRecord MColumnInfo::s_Class("MColumnInfo", &MResourceInfo::s_Class, nullptr, 0, MClassRecord::REGISTER_LATER);

MColumnInfo::MColumnInfo() : m_nX(0), m_nWidth(0), m_nY(0), m_dwStyle(0)
{
}

const MClassRecord *MColumnInfo::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MColumnInfo::ReadChildren(MStream *stream, int32_t size)
{
    int32_t used = ReadReference(stream, size);
    if (used < 0)
        return -1;
    void *const fields[] = {&m_nX, &m_nWidth, &m_nY, &m_dwStyle};
    // Fields are read in file order while four bytes remain: with 8 bytes after the reference, x
    // and width are read, and y and style keep their values.
    for (void *field : fields)
    {
        if (size - used < 4)
            break;
        if (stream->Read(field, 4) != 4)
            return -1;
        used += 4;
    }
    // Bytes beyond the known fields are skipped, and the full size is reported, so the next chunk
    // starts at the right place.
    return MSkipBytes(stream, size - used) ? size : -1;
}

int32_t MColumnInfo::WritePayload(MFileDescriptorStream *stream)
{
    const int32_t reference = WriteReference(stream);
    if (reference < 0)
        return -1;
    // The order must match the one ReadChildren uses.
    const int32_t values[] = {m_nX, m_nWidth, m_nY, static_cast<int32_t>(m_dwStyle)};
    if (stream->Write(values, sizeof(values)) != static_cast<int32_t>(sizeof(values)))
        return -1;
    return reference + static_cast<int32_t>(sizeof(values));
}

void MColumnInfo::DetachColumn(MIResources *)
{
}

void MColumnInfo::ResolveColumn(MIResources *)
{
}

bool MColumnInfo::ColumnUses(MIResource *)
{
    return false;
}
