// MMemoryWriteStream: a byte source that appends to a buffer the caller owns, given as the
// addresses of the caller's buffer pointer and size. The buffer grows to exactly what is written
// (allocated with malloc; the caller frees it), and the caller's pointer and size follow.
#pragma once

#include "MStream.h"

class MMemoryWriteStream : public MByteSource
{
  public:
    // A null buffer with a size above 0 gets that many bytes first.
    MMemoryWriteStream(void **buffer, int32_t *size);

    bool CanWrite() override;
    bool CanRead() override;
    int32_t Read(void *buffer, int32_t len) override;
    int32_t Write(const void *data, int32_t len) override;

  private:
    void **m_ppBuffer;
    int32_t *m_pSize;
    int32_t m_nUsed;
};
