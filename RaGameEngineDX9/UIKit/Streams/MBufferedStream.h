// MBufferedStream: an MStream over a byte source (not owned), with a buffer of its own. One
// stream is used either for reading or for writing; written bytes reach the source when the
// buffer is full, on Flush and on destruction. It cannot seek.
#pragma once

#include "MStream.h"

class MBufferedStream : public MStream
{
  public:
    // The buffer size is rounded up to a multiple of 4; without a source there is no buffer.
    MBufferedStream(MByteSource *source, int32_t bufferSize);
    ~MBufferedStream() override;
    MBufferedStream(const MBufferedStream &) = delete;
    MBufferedStream &operator=(const MBufferedStream &) = delete;

    bool CanWrite() override;
    bool CanRead() override;
    int32_t Write(const void *data, int32_t len) override;
    int32_t Read(void *buffer, int32_t len) override;
    int32_t Seek(int32_t offset, int32_t whence) override;
    // Writes the buffered bytes to the source; -1 when that fails.
    int32_t Flush();
    // Copies from until it ends or a write fails, in pieces of the buffer size (1024 without a
    // buffer), then flushes; returns the bytes written.
    int32_t CopyFrom(MStream *from);

  private:
    MByteSource *m_pSource;
    char *m_pBuffer;
    int32_t m_nBufferSize;
    int32_t m_nCursor; // next unread byte, or the number of bytes waiting to be written
    int32_t m_nFill;   // end of the bytes read into the buffer
};
