// MChunkReader: reads a run of chunks and hands each to a derived class, with the rules of the
// kit's object reader: a chunk must fit where it stands, a handler consumes at most its payload
// and what it leaves is skipped.
#pragma once

#include "MChunkHeader.h"
#include "MString.h"

#include <cstdint>

class MStream;

class MChunkReader
{
  public:
    // The payload bytes consumed, or a negative value for a failure.
    virtual int32_t OnChunk(const MChunkHeader *header, MStream *stream) = 0;
    virtual ~MChunkReader() = default;

    // Reads chunks until total bytes are read, or exactly one chunk when total is -1; the bytes
    // read, or -1 (logged).
    int32_t Read(MStream *stream, int32_t total);
};

// A string property read as one line (up to a NUL or '\n', '\r' dropped) within its chunk's
// payload: a text without its terminator ends at the chunk's end. Returns the bytes consumed.
int32_t MReadStringChunk(MStream *stream, int32_t payload, MString &text);

// Reads and drops count bytes in pieces of a fixed size; false when the stream ends first.
bool MSkipBytes(MStream *stream, int32_t count);
