/*
 * Reads and writes nested chunks. A chunk whose payload length is not known beforehand is written
 * between BeginChunk and EndChunk, or through MChunkWriter::Write, which wraps its payload in that
 * pair; WriteChunk serves data of known length. On the reading side MChunkReader::Read checks each
 * header against the space left, calls OnChunk for the payload and skips what the handler left, so
 * an unread property does not shift the chunks after it.
 */
#include "MChunkHeader.h"

#include "KoLogger3.h"
#include "MChunkReader.h"
#include "MChunkWriter.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"

#include <cstdio>
#include <cstring>
#include <string>

int32_t ReadChunkHeader(MStream *stream, MClassRecord **record, int32_t *payloadSize)
{
    MChunkHeader header;
    if (!stream || stream->Read(&header, sizeof(header)) != static_cast<int32_t>(sizeof(header)))
        return -1;
    // These bounds keep the subtraction below from wrapping and its result within int32_t.
    if (header.size < sizeof(header) || header.size > INT32_MAX)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Chunk 0x%08x has the size %u\n", header.classId, header.size);
        return -1;
    }
    if (payloadSize)
        *payloadSize = static_cast<int32_t>(header.size - sizeof(header));
    if (record)
        *record = MClassRecord::FindClassByID(header.classId);
    return static_cast<int32_t>(sizeof(header));
}

bool BeginChunk(MFileDescriptorStream *stream, int32_t *position)
{
    int32_t start = stream ? stream->Tell() : -1;
    // Leaves an 8-byte gap that EndChunk fills once the payload's length is known.
    if (start < 0 || stream->Seek(static_cast<int32_t>(sizeof(MChunkHeader)), SEEK_CUR) < 0)
        return false;
    *position = start;
    return true;
}

int32_t EndChunk(MFileDescriptorStream *stream, uint32_t classId, int32_t position)
{
    int32_t end = stream ? stream->Tell() : -1;
    if (end < 0 || end - position < static_cast<int32_t>(sizeof(MChunkHeader)))
        return -1;
    MChunkHeader header = {classId, static_cast<uint32_t>(end - position)};
    // For a chunk begun at 100 with 20 payload bytes, end is 128: the header with size 28 goes to
    // offset 100 and the stream returns to 128, where the next chunk can follow.
    if (stream->Seek(position, SEEK_SET) != position ||
        stream->Write(&header, sizeof(header)) != static_cast<int32_t>(sizeof(header)) ||
        stream->Seek(end, SEEK_SET) != end)
        return -1;
    return end - position;
}

int32_t WriteChunk(MFileDescriptorStream *stream, uint32_t classId, const void *data, int32_t len)
{
    // The upper limit keeps len + 8 within the int32_t that is returned.
    if (!stream || len < 0 || len > INT32_MAX - 8)
        return -1;
    MChunkHeader header = {classId, static_cast<uint32_t>(len) + 8};
    if (stream->Write(&header, sizeof(header)) != static_cast<int32_t>(sizeof(header)))
        return -1;
    if (len > 0 && stream->Write(data, len) != len)
        return -1;
    return len + 8;
}

int32_t WriteStringChunk(MFileDescriptorStream *stream, uint32_t classId, const char *text)
{
    if (!text)
        text = "";
    return WriteChunk(stream, classId, text, static_cast<int32_t>(std::strlen(text)) + 1);
}

int32_t WriteEmptyChunk(MFileDescriptorStream *stream, uint32_t classId)
{
    return WriteChunk(stream, classId, nullptr, 0);
}

int32_t MChunkWriter::Write(MFileDescriptorStream *stream, uint32_t classId)
{
    int32_t position;
    if (!BeginChunk(stream, &position))
        return -1;
    int32_t payload = WritePayload(stream);
    // Compares the reported payload with how far the stream moved, so a wrong count stops before a
    // header is written.
    if (payload < 0 || stream->Tell() - position != payload + 8)
        return -1;
    return EndChunk(stream, classId, position);
}

int32_t MReadStringChunk(MStream *stream, int32_t payload, MString &text)
{
    std::string bytes;
    int32_t consumed = 0;
    char c;
    while (consumed < payload && stream->Read(&c, 1) == 1)
    {
        ++consumed;
        // The terminator counts as consumed; payload bytes after it are left unread for the caller
        // to skip.
        if (c == 0 || c == '\n')
            break;
        if (c != '\r')
            bytes += c;
    }
    text = bytes.c_str();
    return consumed;
}

bool MSkipBytes(MStream *stream, int32_t count)
{
    char piece[4096];
    while (count > 0)
    {
        int32_t n = stream->Read(piece, count < static_cast<int32_t>(sizeof(piece)) ? count : sizeof(piece));
        if (n <= 0)
            return false;
        count -= n;
    }
    return true;
}

int32_t MChunkReader::Read(MStream *stream, int32_t total)
{
    int64_t done = 0;
    // Any negative total means one chunk, bounded only by INT32_MAX; a total of 0 returns 0
    // without touching the stream.
    bool one = total < 0;
    while (one || done < total)
    {
        MChunkHeader header;
        if (!stream || stream->Read(&header, sizeof(header)) != static_cast<int32_t>(sizeof(header)))
            return -1;
        int64_t room = one ? INT32_MAX : total - done;
        // With total 40, a first chunk of 24 leaves room for 16, so a second claiming 20 is
        // refused before its handler runs.
        if (header.size < sizeof(header) || header.size > room)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("Chunk 0x%08x of %u bytes does not fit in %lld\n", header.classId, header.size,
                        static_cast<long long>(room));
            return -1;
        }
        int32_t payload = static_cast<int32_t>(header.size - sizeof(header));
        int32_t used = OnChunk(&header, stream);
        // used is checked first, so the count to skip is never negative.
        if (used < 0 || used > payload || !MSkipBytes(stream, payload - used))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("Chunk 0x%08x could not be read (%d of %d bytes)\n", header.classId, used, payload);
            return -1;
        }
        done += header.size;
        if (one)
            break;
    }
    return static_cast<int32_t>(done);
}
