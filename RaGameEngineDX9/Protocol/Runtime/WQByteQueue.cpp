/*
 * Keeps a byte stream in one vector, with m_nHead marking the first unread byte. Write appends at
 * the end, and Read copies from the head, moves it forward and at times erases the bytes before
 * it. GetSize and GetBytes see only what lies from the head on.
 */
#include "WQByteQueue.h"

#include <climits>
#include <cstring>
#include <new>

WQByteQueue::WQByteQueue(const void *pData, size_t nLength)
    : m_data(static_cast<const uint8_t *>(pData), static_cast<const uint8_t *>(pData) + nLength)
{
}

int WQByteQueue::Write(const void *pData, unsigned int nLength)
{
    if (nLength == 0)
        return 1;
    if (!pData)
        return 0;
    try
    {
        const uint8_t *p = static_cast<const uint8_t *>(pData);
        m_data.insert(m_data.end(), p, p + nLength);
    }
    catch (const std::bad_alloc &)
    {
        return 0;
    }
    return 1;
}

int WQByteQueue::Read(void *pDest, unsigned int nLength)
{
    // The head never passes the end, so the subtraction cannot wrap. A request for too much fails
    // before anything is consumed.
    if (nLength > m_data.size() - m_nHead)
        return 0;
    if (pDest && nLength > 0)
        std::memcpy(pDest, m_data.data() + m_nHead, nLength);
    m_nHead += nLength;
    // Drop what was read once it is the larger part, so a long-lived queue does not grow.
    if (m_nHead == m_data.size())
    {
        m_data.clear();
        m_nHead = 0;
    }
    else if (m_nHead > 4096 && m_nHead > m_data.size() / 2)
    {
        // With 10000 bytes stored, a head at 5000 erases nothing; at 5001 the remaining 4999 move
        // to the front.
        m_data.erase(m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(m_nHead));
        m_nHead = 0;
    }
    return 1;
}

unsigned int WQByteQueue::GetSize() const
{
    size_t nLeft = m_data.size() - m_nHead;
    return nLeft > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(nLeft);
}

std::vector<uint8_t> WQByteQueue::GetBytes() const
{
    return std::vector<uint8_t>(m_data.begin() + static_cast<std::ptrdiff_t>(m_nHead), m_data.end());
}
