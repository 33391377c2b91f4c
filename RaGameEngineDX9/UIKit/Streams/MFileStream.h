// MFileStream: an MStream over a run-time library file, opened by a system path. Built on
// MBufferedStream without a source, so it has no buffer of its own: every transfer goes to the
// run-time library's buffered file functions. The file closes with the stream.
#pragma once

#include "MBufferedStream.h"

#include <cstdio>

class MFileStream : public MBufferedStream
{
  public:
    enum
    {
        MODE_WRITE = 0,     // "w": writing only
        MODE_READ = 1,      // "r": reading only
        MODE_UPDATE = 2,    // "r+", or "w+" with MODE_CREATE: both
        MODE_CREATE = 0x10, // with MODE_UPDATE: create or empty the file
    };

    MFileStream();
    ~MFileStream() override;

    bool Open(const char *path, int32_t mode);
    void Close();
    int32_t Tell();
    // The size of the file; the position stays where it was.
    int32_t GetSize();

    bool CanWrite() override;
    bool CanRead() override;
    int32_t Write(const void *data, int32_t len) override;
    int32_t Read(void *buffer, int32_t len) override;
    // fseek's result: 0, or non-zero for a failure.
    int32_t Seek(int32_t offset, int32_t whence) override;

  private:
    FILE *m_pFile;
    bool m_bCanRead;
    bool m_bCanWrite;
};
