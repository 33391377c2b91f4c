/*
 * Gathers small reads and writes in one buffer so that the source sees larger transfers. m_nCursor
 * serves both directions: while m_nFill is 0 it counts bytes waiting to be written, and above 0 it
 * is the read position, which is how Flush tells the two apart. Without a buffer, Write and Read
 * pass straight to the source. The source must outlive the stream, because the destructor still
 * flushes to it.
 */
#include "MBufferedStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

MBufferedStream::MBufferedStream(MByteSource *source, int32_t bufferSize)
    : m_pSource(source), m_pBuffer(nullptr), m_nBufferSize(0), m_nCursor(0), m_nFill(0)
{
    if (source && bufferSize > 0)
    {
        // Capping first keeps the + 3 from overflowing; a size of 10 becomes 12.
        m_nBufferSize = (std::min(bufferSize, INT32_MAX - 3) + 3) & ~3;
        m_pBuffer = new char[static_cast<size_t>(m_nBufferSize)];
    }
}

MBufferedStream::~MBufferedStream()
{
    Flush();
    delete[] m_pBuffer;
}

bool MBufferedStream::CanWrite()
{
    return m_pSource && m_pSource->CanWrite();
}

bool MBufferedStream::CanRead()
{
    return m_pSource && m_pSource->CanRead();
}

int32_t MBufferedStream::Write(const void *data, int32_t len)
{
    if (!m_pSource || len < 0)
        return -1;
    if (!m_pBuffer)
        return m_pSource->Write(data, len);
    const char *bytes = static_cast<const char *>(data);
    int32_t written = 0;
    while (written < len)
    {
        int32_t n = std::min(m_nBufferSize - m_nCursor, len - written);
        std::memcpy(m_pBuffer + m_nCursor, bytes + written, static_cast<size_t>(n));
        m_nCursor += n;
        written += n;
        // A full buffer is flushed at once, so the next pass has room and n is never 0.
        if (m_nCursor == m_nBufferSize && Flush() < 0)
            return -1;
    }
    return len;
}

int32_t MBufferedStream::Read(void *buffer, int32_t len)
{
    if (!m_pSource || len < 0)
        return -1;
    if (!m_pBuffer)
        return m_pSource->Read(buffer, len);
    char *bytes = static_cast<char *>(buffer);
    int32_t copied = std::min(len, m_nFill - m_nCursor);
    std::memcpy(bytes, m_pBuffer + m_nCursor, static_cast<size_t>(copied));
    m_nCursor += copied;
    while (copied < len)
    {
        int32_t left = len - copied;
        // The buffer is used up here. With a 64-byte buffer and 150 bytes still wanted, 128 go
        // direct, then a refill serves the last 22 and leaves the cursor at 22.
        if (left >= m_nBufferSize)
        {
            // Whole buffer lengths go straight to the caller.
            int32_t direct = left - left % m_nBufferSize;
            int32_t n = m_pSource->Read(bytes + copied, direct);
            if (n <= 0)
                return copied > 0 ? copied : n;
            copied += n;
            if (n < direct)
                break;
            continue;
        }
        int32_t n = m_pSource->Read(m_pBuffer, m_nBufferSize);
        // Bytes already copied are reported in place of an end or error.
        if (n <= 0)
            return copied > 0 ? copied : n;
        m_nFill = n;
        m_nCursor = std::min(left, n);
        std::memcpy(bytes + copied, m_pBuffer, static_cast<size_t>(m_nCursor));
        copied += m_nCursor;
    }
    return copied;
}

int32_t MBufferedStream::Seek(int32_t, int32_t)
{
    return -1;
}

int32_t MBufferedStream::Flush()
{
    if (!m_pSource || !m_pBuffer || m_nFill > 0 || m_nCursor == 0)
        return 0;
    int32_t pending = m_nCursor;
    m_nCursor = 0;
    return m_pSource->Write(m_pBuffer, pending) == pending ? pending : -1;
}

int32_t MBufferedStream::CopyFrom(MStream *from)
{
    if (!from)
        return 0;
    std::vector<char> piece(static_cast<size_t>(m_pBuffer ? m_nBufferSize : 1024));
    int32_t total = 0;
    for (;;)
    {
        int32_t n = from->Read(piece.data(), static_cast<int32_t>(piece.size()));
        if (n <= 0)
            break;
        // Write is virtual, so a derived stream such as MFileStream copies through its own.
        int32_t written = Write(piece.data(), n);
        if (written < 0)
            break;
        total += written;
    }
    Flush();
    return total;
}
