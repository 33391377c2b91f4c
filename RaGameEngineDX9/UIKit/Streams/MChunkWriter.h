// MChunkWriter: writes one chunk whose payload a derived class writes, checking that the payload
// it reports is what reached the stream.
#pragma once

#include <cstdint>

class MFileDescriptorStream;

class MChunkWriter
{
  public:
    // The payload's bytes written, or a negative value for a failure.
    virtual int32_t WritePayload(MFileDescriptorStream *stream) = 0;
    virtual ~MChunkWriter() = default;

    // The chunk's size, or -1 when the payload failed or the stream moved by anything but
    // payload + 8.
    int32_t Write(MFileDescriptorStream *stream, uint32_t classId);
};
