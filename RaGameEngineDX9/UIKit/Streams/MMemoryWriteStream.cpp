/*
 * Appends to the caller's malloc buffer, replacing it with a larger one when a write does not fit.
 * *m_pSize is the buffer's capacity and m_nUsed the bytes written, so the two can differ until the
 * buffer grows.
 */
#include "MMemoryWriteStream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

MMemoryWriteStream::MMemoryWriteStream(void **buffer, int32_t *size) : m_ppBuffer(buffer), m_pSize(size), m_nUsed(0)
{
    if (!*m_ppBuffer && *m_pSize > 0)
    {
        *m_ppBuffer = std::malloc(static_cast<size_t>(*m_pSize));
        if (!*m_ppBuffer)
            throw std::bad_alloc();
    }
    if (!*m_ppBuffer)
        *m_pSize = 0;
}

bool MMemoryWriteStream::CanWrite()
{
    return true;
}

bool MMemoryWriteStream::CanRead()
{
    return false;
}

int32_t MMemoryWriteStream::Read(void *, int32_t)
{
    return -1;
}

int32_t MMemoryWriteStream::Write(const void *data, int32_t len)
{
    // Keeps m_nUsed + len within int32_t.
    if (len < 0 || len > INT32_MAX - m_nUsed)
        return -1;
    if (*m_pSize - m_nUsed < len)
    {
        // With 10 bytes used of 16, a write of 8 allocates exactly 18; the old block is then
        // freed, so pointers into it go stale.
        int32_t size = m_nUsed + len;
        void *grown = std::malloc(static_cast<size_t>(size) + (size == 0));
        if (!grown)
            throw std::bad_alloc();
        if (m_nUsed > 0)
            std::memcpy(grown, *m_ppBuffer, static_cast<size_t>(m_nUsed));
        std::free(*m_ppBuffer);
        *m_ppBuffer = grown;
        *m_pSize = size;
    }
    if (len > 0)
        std::memcpy(static_cast<char *>(*m_ppBuffer) + m_nUsed, data, static_cast<size_t>(len));
    m_nUsed += len;
    return len;
}
