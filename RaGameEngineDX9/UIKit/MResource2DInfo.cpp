/*
 * Reads and writes a resource reference followed by its play range. ReadChildren lets
 * ReadReference take the class id and name, then keeps a running count of the bytes used to tell
 * what the payload still holds. WritePayload puts the fields out in the same order, with the loop
 * word present even when it is 0.
 */
#include "MResource2DInfo.h"

#include "KoLogger3.h"
#include "MChunkReader.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MStream.h"

namespace
{
MObject *CreateResource2DInfo()
{
    return new MResource2DInfo;
}
} // namespace

MClassRecord MResource2DInfo::s_Class("MResource2DInfo", &MResourceInfo::s_Class, CreateResource2DInfo, 0x02010040,
                                      MClassRecord::REGISTER_LATER);

MResource2DInfo::MResource2DInfo() : m_Range{0, 0, 0, 0}
{
}

const MClassRecord *MResource2DInfo::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MResource2DInfo::ReadChildren(MStream *stream, int32_t size)
{
    int32_t used = ReadReference(stream, size);
    if (used < 0)
        return -1;
    int32_t frames[3];
    if (size - used < static_cast<int32_t>(sizeof(frames)) ||
        stream->Read(frames, sizeof(frames)) != static_cast<int32_t>(sizeof(frames)))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Chunk 0x%08x: the play range of \"%s\" is cut off\n", GetClassID(),
                    static_cast<const char *>(m_Name));
        return -1;
    }
    used += static_cast<int32_t>(sizeof(frames));
    m_Range = {frames[0], frames[1], frames[2], 0};
    uint32_t loop = 0;
    // After an 11-byte reference, a 27-byte payload has 11 + 12 + 4 bytes and sets the loop flag
    // from bit 0; one of 23 bytes ends at the frames and keeps loop 0.
    if (size - used >= static_cast<int32_t>(sizeof(loop)))
    {
        if (stream->Read(&loop, sizeof(loop)) != static_cast<int32_t>(sizeof(loop)))
            return -1;
        used += static_cast<int32_t>(sizeof(loop));
        m_Range.loop = loop & 1;
    }
    // Skipping the rest leaves the stream at the payload's end, which is why size is returned.
    if (!MSkipBytes(stream, size - used))
        return -1;
    return size;
}

int32_t MResource2DInfo::WritePayload(MFileDescriptorStream *stream)
{
    int32_t total = WriteReference(stream);
    if (total < 0)
        return -1;
    const int32_t values[4] = {m_Range.first, m_Range.end, m_Range.start, (m_Range.loop & 0xff) ? 1 : 0};
    if (stream->Write(values, sizeof(values)) != static_cast<int32_t>(sizeof(values)))
        return -1;
    return total + static_cast<int32_t>(sizeof(values));
}
