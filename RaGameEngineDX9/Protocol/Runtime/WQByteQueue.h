// WQByteQueue: a byte stream in one growing buffer. Tests and tools write messages into it and
// read them back; the network link keeps its own block queues.
#pragma once

#include "IWQStream.h"

#include <cstddef>
#include <vector>

class WQByteQueue : public IWQStream
{
  public:
    WQByteQueue() = default;
    WQByteQueue(const void *pData, size_t nLength);

    int Write(const void *pData, unsigned int nLength) override;
    int Read(void *pDest, unsigned int nLength) override;
    unsigned int GetSize() const override;

    // The bytes not read yet, in order.
    std::vector<uint8_t> GetBytes() const;

  private:
    std::vector<uint8_t> m_data;
    size_t m_nHead = 0;
};
