// MFileDescriptorStream: a byte source over a run-time library file descriptor, opened by a
// system path; the stream the kit's chunk writer writes to, since it can seek back to a chunk's
// header. The file closes with the stream.
#pragma once

#include "MStream.h"

class MFileDescriptorStream : public MByteSource
{
  public:
    enum
    {
        OPEN_WRITE = 0,         // writing only
        OPEN_READ = 1,          // reading only
        OPEN_UPDATE = 2,        // both
        OPEN_CREATE = 0x10,     // create, and empty an existing file
        OPEN_KEEP = 0x20,       // with OPEN_CREATE: do not empty it
        OPEN_READ_ONLY = 0x100, // a created file may not be written
        OPEN_NO_READ = 0x200,   // a created file may not be read
    };

    MFileDescriptorStream();
    ~MFileDescriptorStream() override;
    MFileDescriptorStream(const MFileDescriptorStream &) = delete;
    MFileDescriptorStream &operator=(const MFileDescriptorStream &) = delete;

    bool Open(const char *path, int32_t flags);
    void Close();
    // The new position, or -1.
    int32_t Seek(int32_t offset, int32_t whence);
    int32_t Tell();
    // The size of the file; the position stays where it was.
    int32_t GetSize();

    bool CanWrite() override;
    bool CanRead() override;
    int32_t Read(void *buffer, int32_t len) override;
    int32_t Write(const void *data, int32_t len) override;

  private:
    int m_nFile;
    int32_t m_nFlags;
};
