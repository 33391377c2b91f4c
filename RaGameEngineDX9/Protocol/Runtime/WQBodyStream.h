// WQBodyStream: the body of one received frame, read from the stream that holds it and the
// frames after it. Reads that would run past the body fail and consume nothing, so a message
// never takes bytes of the next frame, whatever lengths its body announces.
#pragma once

#include "IWQStream.h"

class WQBodyStream : public IWQStream
{
  public:
    WQBodyStream(IWQStream *pStream, unsigned int nBodySize) : m_pStream(pStream), m_nLeft(nBodySize)
    {
    }

    // A body is only read.
    int Write(const void *, unsigned int) override
    {
        return 0;
    }
    int Read(void *pDest, unsigned int nLength) override
    {
        if (nLength > m_nLeft || !m_pStream->Read(pDest, nLength))
            return 0;
        m_nLeft -= nLength;
        return 1;
    }
    unsigned int GetSize() const override
    {
        unsigned int nQueued = m_pStream->GetSize();
        return nQueued < m_nLeft ? nQueued : m_nLeft;
    }

    // The bytes of the body not read yet.
    unsigned int GetLeft() const
    {
        return m_nLeft;
    }

  private:
    IWQStream *m_pStream;
    unsigned int m_nLeft;
};
