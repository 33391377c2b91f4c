/*
 * Hands out a fixed byte range from front to back by moving one pointer towards the end; a
 * negative length counts as empty.
 */
#include "MMemoryReadStream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

MMemoryReadStream::MMemoryReadStream(const void *start, int32_t length)
    : m_pCurrent(static_cast<const char *>(start)), m_pEnd(static_cast<const char *>(start) + std::max(length, 0))
{
}

bool MMemoryReadStream::CanWrite()
{
    return false;
}

bool MMemoryReadStream::CanRead()
{
    return true;
}

int32_t MMemoryReadStream::Read(void *buffer, int32_t len)
{
    if (len < 0)
        return -1;
    // At the end n is 0 and the copy is skipped, so an empty range may start at null.
    int32_t n = static_cast<int32_t>(std::min<std::ptrdiff_t>(len, m_pEnd - m_pCurrent));
    if (n > 0)
        std::memcpy(buffer, m_pCurrent, static_cast<size_t>(n));
    m_pCurrent += n;
    return n;
}

int32_t MMemoryReadStream::Write(const void *, int32_t)
{
    return -1;
}
