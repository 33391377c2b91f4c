// WQBlockQueue: a FIFO of pool blocks and at the same time the byte stream a body is written to
// and read from. The queue owns the blocks it holds and gives them back to g_WQBlockPool when
// they are used up, popped by the caller, or the queue is emptied or destroyed.
#pragma once

#include "IWQStream.h"
#include "WQBlock.h"

#include <cstdint>

class WQBlockQueue : public IWQStream
{
  public:
    WQBlockQueue();
    ~WQBlockQueue();

    int Write(const void *pData, unsigned int nLength) override; // 0 when the pool runs dry (what was appended stays)
    int Read(void *pDest, unsigned int nLength) override;        // all or nothing; null dest discards
    unsigned int GetSize() const override;                       // unread bytes

    WQBlock *GetHead() const;
    uint32_t GetTailRoom() const;     // bytes the tail block still takes without a new block
    WQBlock *PopHead();               // the caller owns the block
    void PushBlock(WQBlock *pBlock);  // appends a whole block and takes it over
    void Splice(WQBlockQueue &other); // takes over every block of other, in order
    void Clear();                     // every block back to the pool

    // A place at the end of the queue to come back to while nothing is read: a frame is written
    // in place behind it, its length filled in afterwards, or the whole frame taken back.
    struct Mark
    {
        WQBlock *pTail;   // the tail block when marked; null for an empty queue
        uint32_t nFilled; // its filled count then
        uint32_t nSize;   // the queue's size then
    };
    Mark GetMark() const;
    void TruncateTo(const Mark &mark);                                         // drops every byte written since
    void Overwrite(const Mark &mark, const void *pData, unsigned int nLength); // replaces bytes written since

    WQBlockQueue(const WQBlockQueue &) = delete;
    WQBlockQueue &operator=(const WQBlockQueue &) = delete;

  private:
    WQBlock *m_pHead;
    WQBlock *m_pTail;
    uint32_t m_nSize;
};
