/*
 * Keeps a byte stream in a singly linked chain of pool blocks, written at the tail and read at the
 * head. In each block the bytes from nRead to nFilled are unread, and m_nSize is the sum of those
 * parts, so code that moves an index or adds or removes a block must adjust it too. Head and tail
 * are null together when the queue is empty. Nothing here locks the queue, so threads that share
 * one need a lock around their calls.
 */
#include "WQBlockQueue.h"
#include "WQBlockPool.h"

#include <cstring>

WQBlockQueue::WQBlockQueue() : m_pHead(nullptr), m_pTail(nullptr), m_nSize(0)
{
}

WQBlockQueue::~WQBlockQueue()
{
    Clear();
}

int WQBlockQueue::Write(const void *pData, unsigned int nLength)
{
    // Most writes are a field of a few bytes that fits the tail block.
    if (m_pTail && nLength <= WQBlock::SIZE - m_pTail->nFilled)
    {
        if (nLength > 0)
            WQCopyBytes(m_pTail->data + m_pTail->nFilled, pData, nLength);
        m_pTail->nFilled += nLength;
        m_nSize += nLength;
        return 1;
    }
    const uint8_t *p = static_cast<const uint8_t *>(pData);
    while (nLength > 0)
    {
        if (!m_pTail || m_pTail->nFilled == WQBlock::SIZE)
        {
            WQBlock *pBlock = g_WQBlockPool.Take();
            if (!pBlock)
                return 0;
            PushBlock(pBlock);
        }
        uint32_t n = WQBlock::SIZE - m_pTail->nFilled;
        if (n > nLength)
            n = nLength;
        std::memcpy(m_pTail->data + m_pTail->nFilled, p, n);
        m_pTail->nFilled += n;
        m_nSize += n;
        p += n;
        nLength -= n;
    }
    return 1;
}

int WQBlockQueue::Read(void *pDest, unsigned int nLength)
{
    // Checked before anything moves, so a short queue is left untouched and the loop below cannot
    // run out of blocks.
    if (nLength > m_nSize)
        return 0;
    // Most reads are a field or a header that the head block holds with bytes to spare.
    if (m_pHead && nLength < m_pHead->nFilled - m_pHead->nRead)
    {
        // The test is strict so that a used-up block never stays at the head: with 6 bytes unread,
        // a read of 5 ends here, while a read of 6 goes to the loop, which gives the block back.
        if (pDest && nLength > 0)
            WQCopyBytes(pDest, m_pHead->data + m_pHead->nRead, nLength);
        m_pHead->nRead += nLength;
        m_nSize -= nLength;
        return 1;
    }
    uint8_t *p = static_cast<uint8_t *>(pDest);
    while (nLength > 0)
    {
        WQBlock *pBlock = m_pHead;
        uint32_t n = pBlock->nFilled - pBlock->nRead;
        if (n > nLength)
            n = nLength;
        if (p)
        {
            std::memcpy(p, pBlock->data + pBlock->nRead, n);
            p += n;
        }
        pBlock->nRead += n;
        m_nSize -= n;
        nLength -= n;
        // nRead has already moved, so PopHead subtracts 0 here and the bytes are not counted off
        // twice.
        if (pBlock->nRead == pBlock->nFilled)
            g_WQBlockPool.Give(PopHead());
    }
    return 1;
}

unsigned int WQBlockQueue::GetSize() const
{
    return m_nSize;
}

WQBlock *WQBlockQueue::GetHead() const
{
    return m_pHead;
}

uint32_t WQBlockQueue::GetTailRoom() const
{
    return m_pTail ? WQBlock::SIZE - m_pTail->nFilled : 0;
}

WQBlock *WQBlockQueue::PopHead()
{
    WQBlock *pBlock = m_pHead;
    if (!pBlock)
        return nullptr;
    m_pHead = pBlock->pNext;
    // Without this the next Write would append to a block the queue no longer owns.
    if (!m_pHead)
        m_pTail = nullptr;
    pBlock->pNext = nullptr;
    m_nSize -= pBlock->nFilled - pBlock->nRead;
    return pBlock;
}

void WQBlockQueue::PushBlock(WQBlock *pBlock)
{
    pBlock->pNext = nullptr;
    if (m_pTail)
        m_pTail->pNext = pBlock;
    else
        m_pHead = pBlock;
    m_pTail = pBlock;
    m_nSize += pBlock->nFilled - pBlock->nRead;
}

void WQBlockQueue::Splice(WQBlockQueue &other)
{
    if (!other.m_pHead)
        return;
    if (m_pTail)
        m_pTail->pNext = other.m_pHead;
    else
        m_pHead = other.m_pHead;
    m_pTail = other.m_pTail;
    m_nSize += other.m_nSize;
    other.m_pHead = other.m_pTail = nullptr;
    other.m_nSize = 0;
}

void WQBlockQueue::Clear()
{
    while (m_pHead)
        g_WQBlockPool.Give(PopHead());
}

WQBlockQueue::Mark WQBlockQueue::GetMark() const
{
    return Mark{m_pTail, m_pTail ? m_pTail->nFilled : 0, m_nSize};
}

void WQBlockQueue::TruncateTo(const Mark &mark)
{
    // A mark of an empty queue has no tail block, so the chain is freed from the head. A read
    // since the mark would make the saved size wrong and could have sent the marked block back to
    // the pool.
    WQBlock *pAfter = mark.pTail ? mark.pTail->pNext : m_pHead;
    while (pAfter)
    {
        WQBlock *pNext = pAfter->pNext;
        g_WQBlockPool.Give(pAfter);
        pAfter = pNext;
    }
    if (mark.pTail)
    {
        mark.pTail->pNext = nullptr;
        mark.pTail->nFilled = mark.nFilled;
    }
    else
        m_pHead = nullptr;
    m_pTail = mark.pTail;
    m_nSize = mark.nSize;
}

void WQBlockQueue::Overwrite(const Mark &mark, const void *pData, unsigned int nLength)
{
    const uint8_t *p = static_cast<const uint8_t *>(pData);
    WQBlock *pBlock = mark.pTail ? mark.pTail : m_pHead;
    uint32_t nAt = mark.pTail ? mark.nFilled : 0;
    if (pBlock && nAt + nLength <= pBlock->nFilled)
    {
        std::memcpy(pBlock->data + nAt, p, nLength);
        return;
    }
    // If the marked block had 2 bytes of room, 6 bytes replace those 2 and then the first 4 of the
    // next block. Bytes beyond the end of the queue are dropped, not appended, so m_nSize stays as
    // it is.
    while (nLength > 0 && pBlock)
    {
        if (nAt >= pBlock->nFilled)
        {
            pBlock = pBlock->pNext;
            nAt = 0;
            continue;
        }
        uint32_t n = pBlock->nFilled - nAt;
        if (n > nLength)
            n = nLength;
        std::memcpy(pBlock->data + nAt, p, n);
        p += n;
        nAt += n;
        nLength -= n;
    }
}
