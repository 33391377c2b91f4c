// WQBodyStream: the body of one received frame, read from the stream that holds it and the
// frames after it, or in place where the whole body lies in one piece of memory (the link's
// usual case: a body inside one block of its receive queue). Reads that would run past the body
// fail and consume nothing, so a message never takes bytes of the next frame, whatever lengths
// its body announces. In place, the holder of the memory skips the whole body afterwards.
#pragma once

#include "IWQStream.h"

#include <cstring>

class WQBodyStream final : public IWQStream
{
  public:
    WQBodyStream(IWQStream *pStream, unsigned int nBodySize);
    WQBodyStream(const void *pBody, unsigned int nBodySize);

    int Write(const void *, unsigned int) override; // a body is only read
    int Read(void *pDest, unsigned int nLength) override;
    unsigned int GetSize() const override;

    unsigned int GetLeft() const; // the bytes of the body not read yet

  private:
    IWQStream *m_pStream;   // null when the body is read in place
    const uint8_t *m_pNext; // in place: the next byte to read
    unsigned int m_nLeft;
};

inline WQBodyStream::WQBodyStream(IWQStream *pStream, unsigned int nBodySize)
    : m_pStream(pStream), m_pNext(nullptr), m_nLeft(nBodySize)
{
}

inline WQBodyStream::WQBodyStream(const void *pBody, unsigned int nBodySize)
    : m_pStream(nullptr), m_pNext(static_cast<const uint8_t *>(pBody)), m_nLeft(pBody ? nBodySize : 0)
{
}

inline int WQBodyStream::Write(const void *, unsigned int)
{
    return 0;
}

inline int WQBodyStream::Read(void *pDest, unsigned int nLength)
{
    if (nLength > m_nLeft)
        return 0;
    if (m_pStream)
    {
        if (!m_pStream->Read(pDest, nLength))
            return 0;
    }
    else
    {
        if (pDest && nLength > 0)
            WQCopyBytes(pDest, m_pNext, nLength);
        m_pNext += nLength;
    }
    m_nLeft -= nLength;
    return 1;
}

inline unsigned int WQBodyStream::GetSize() const
{
    if (!m_pStream)
        return m_nLeft;
    unsigned int nQueued = m_pStream->GetSize();
    return nQueued < m_nLeft ? nQueued : m_nLeft;
}

inline unsigned int WQBodyStream::GetLeft() const
{
    return m_nLeft;
}
