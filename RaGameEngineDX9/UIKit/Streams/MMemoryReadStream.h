// MMemoryReadStream: a byte source over a range of bytes that the caller keeps alive.
#pragma once

#include "MStream.h"

class MMemoryReadStream : public MByteSource
{
  public:
    MMemoryReadStream(const void *start, int32_t length);

    bool CanWrite() override;
    bool CanRead() override;
    // min(len, bytes left), moving on.
    int32_t Read(void *buffer, int32_t len) override;
    int32_t Write(const void *data, int32_t len) override;

  private:
    const char *m_pCurrent;
    const char *m_pEnd;
};
