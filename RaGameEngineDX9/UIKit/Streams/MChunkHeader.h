// MChunkHeader: the 8-byte header of every chunk of the kit's files (pages, resources, embedded
// bitmaps): a chunk is this header and a payload of further chunks, size counting the header.
// Beside it the helpers that read the top-level header and write chunks; writing goes to a
// descriptor stream, which can seek back to a header once its payload is written.
#pragma once

#include <cstddef>
#include <cstdint>

class MClassRecord;
class MFileDescriptorStream;
class MStream;

#pragma pack(push, 4)
struct MChunkHeader
{
    uint32_t classId; // class of the object stored, or a property id of the enclosing object
    uint32_t size;    // the whole chunk, header included
};
#pragma pack(pop)
static_assert(sizeof(MChunkHeader) == 8, "chunk header size");
static_assert(offsetof(MChunkHeader, classId) == 0 && offsetof(MChunkHeader, size) == 4, "chunk header layout");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "chunk files are little-endian and read in place");

// Reads a file's top-level header: the record of its class id (null when unregistered) and the
// payload size. Returns 8, or -1 for a short read or a size below 8 (logged).
int32_t ReadChunkHeader(MStream *stream, MClassRecord **record, int32_t *payloadSize);

// Stores the position in *position and leaves room for the header; false when the stream cannot
// seek.
bool BeginChunk(MFileDescriptorStream *stream, int32_t *position);
// Writes the header {classId, size} at position for everything written since, and returns to
// the end; the chunk's size, or -1.
int32_t EndChunk(MFileDescriptorStream *stream, uint32_t classId, int32_t position);
// A chunk of len bytes of data: len + 8, or -1 when a write fails.
int32_t WriteChunk(MFileDescriptorStream *stream, uint32_t classId, const void *data, int32_t len);
// The text and its NUL.
int32_t WriteStringChunk(MFileDescriptorStream *stream, uint32_t classId, const char *text);
// A chunk without payload: 8, or -1.
int32_t WriteEmptyChunk(MFileDescriptorStream *stream, uint32_t classId);
