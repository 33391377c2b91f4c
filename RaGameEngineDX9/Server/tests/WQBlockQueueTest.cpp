/*
 * Checks a byte queue built from pooled 1024-byte blocks: writing, reading in pieces, splicing,
 * popping blocks, and overwriting or cutting back behind a mark. The blocks come from the global
 * g_WQBlockPool, which the tests share, so each test has to hand back what it took. The queue
 * tests therefore end by comparing the pool's made count with its free count; a block that was
 * lost or is still held makes the two differ. The last test takes and gives a block directly to
 * check the state in which it is handed out again.
 */
#include "WQBlockPool.h"
#include "WQBlockQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace
{
std::vector<uint8_t> Bytes(size_t n, uint8_t first = 0)
{
    // The values wrap after 255: Bytes(1500, 7) holds 7 at index 0, 255 at index 248 and 0 at
    // index 249.
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}
} // namespace

TEST(WQBlockQueue, WritesAcrossBlocksAndReadsInAnyPieces)
{
    {
        WQBlockQueue q;
        std::vector<uint8_t> in = Bytes(3000);
        ASSERT_EQ(1, q.Write(in.data(), 1000));
        ASSERT_EQ(1, q.Write(in.data() + 1000, 2000));
        EXPECT_EQ(3000u, q.GetSize());
        std::vector<uint8_t> head(2549);
        // The buffer is shorter than 3001 bytes, which is fine only because a refused read copies
        // nothing.
        EXPECT_EQ(0, q.Read(head.data(), 3001)); // too many: nothing taken
        EXPECT_EQ(3000u, q.GetSize());
        size_t pos = 0;
        // The pieces end at 1, 1024, 1025, 2049 and 2549, so reads stop exactly on a multiple of
        // the block size and one byte past it.
        for (unsigned int piece : {1u, 1023u, 1u, 1024u, 500u})
        {
            ASSERT_EQ(1, q.Read(head.data() + pos, piece));
            pos += piece;
        }
        EXPECT_EQ(std::vector<uint8_t>(in.begin(), in.begin() + 2549), head);
        // A null target skips bytes: 2549 + 200 = 2749, which leaves 3000 - 2749 = 251.
        EXPECT_EQ(1, q.Read(nullptr, 200)); // discarded
        EXPECT_EQ(251u, q.GetSize());
        std::vector<uint8_t> tail(251);
        ASSERT_EQ(1, q.Read(tail.data(), 251));
        EXPECT_EQ(std::vector<uint8_t>(in.begin() + 2749, in.end()), tail);
        EXPECT_EQ(nullptr, q.GetHead()); // every used-up block went back
    }
    // Compared outside the inner scope, after the queue's destructor has run.
    EXPECT_EQ(g_WQBlockPool.GetMadeCount(), g_WQBlockPool.GetFreeCount());
}

TEST(WQBlockQueue, SpliceAndPopKeepTheCount)
{
    WQBlockQueue a, b;
    std::vector<uint8_t> in = Bytes(1500, 7);
    a.Write(in.data(), 10);
    b.Write(in.data() + 10, 1490);
    a.Splice(b);
    EXPECT_EQ(0u, b.GetSize());
    EXPECT_EQ(nullptr, b.GetHead());
    EXPECT_EQ(1500u, a.GetSize());
    std::vector<uint8_t> out(1500);
    ASSERT_EQ(1, a.Read(out.data(), 1500));
    EXPECT_EQ(in, out);
    a.Write(in.data(), 1500);
    a.Read(nullptr, 4);
    WQBlock *pHead = a.PopHead();
    ASSERT_NE(nullptr, pHead);
    // The four bytes read lie inside the head's nFilled, so subtracting nFilled from 1500 is
    // right: with a full head, 1496 - 1020 unread = 476 = 1500 - 1024.
    EXPECT_EQ(1500u - pHead->nFilled, a.GetSize());
    a.PushBlock(pHead); // its unread bytes count again
    EXPECT_EQ(1496u, a.GetSize());
    a.Clear();
    EXPECT_EQ(0u, a.GetSize());
    EXPECT_EQ(g_WQBlockPool.GetMadeCount(), g_WQBlockPool.GetFreeCount());
}

TEST(WQBlockQueue, ADryPoolFailsTheWriteAndKeepsWhatWasAppended)
{
    WQBlockQueue hold;
    // Use up every free block, then allow no new one.
    while (g_WQBlockPool.GetFreeCount() > 0)
        hold.PushBlock(g_WQBlockPool.Take());
    // One more block may be made, so the write below gets 1024 of its 2000 bytes in before it
    // fails. A failed write is not undone; a caller that wants all or nothing sets a mark and uses
    // TruncateTo.
    g_WQBlockPool.SetLimit(g_WQBlockPool.GetMadeCount() + 1);
    WQBlockQueue q;
    std::vector<uint8_t> in = Bytes(2000);
    EXPECT_EQ(0, q.Write(in.data(), 2000));
    EXPECT_EQ(1024u, q.GetSize());
    // The pool outlives this test, so a limit left in place would carry over to the tests after
    // it.
    g_WQBlockPool.SetLimit(0);
    q.Clear();
    hold.Clear();
    EXPECT_EQ(g_WQBlockPool.GetMadeCount(), g_WQBlockPool.GetFreeCount());
}

// A frame is written behind a mark, its length filled in over a block boundary, or taken back
// whole; the bytes before the mark and the pool's blocks come through untouched.
TEST(WQBlockQueue, MarkedBytesAreOverwrittenOrTakenBack)
{
    // The mark is taken in an empty queue, four bytes before a block's end, and on a full block.
    // With 1020, four of the six patch bytes fall in the first block and two in the next.
    for (unsigned int before : {0u, 1020u, 1024u})
    {
        {
            WQBlockQueue q;
            std::vector<uint8_t> head = Bytes(before, 1);
            ASSERT_EQ(1, q.Write(head.data(), before));
            WQBlockQueue::Mark mark = q.GetMark();
            std::vector<uint8_t> frame = Bytes(1500, 100);
            ASSERT_EQ(1, q.Write(frame.data(), 1500));
            const uint8_t patch[6] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
            q.Overwrite(mark, patch, 6);
            std::copy(patch, patch + 6, frame.begin());
            std::vector<uint8_t> all(q.GetSize());
            ASSERT_EQ(before + 1500, q.GetSize());
            ASSERT_EQ(1, q.Read(all.data(), q.GetSize()));
            head.insert(head.end(), frame.begin(), frame.end());
            EXPECT_EQ(head, all) << before;

            ASSERT_EQ(1, q.Write(head.data(), before));
            mark = q.GetMark();
            // Despite its name this counts the blocks in use; TruncateTo must bring it back to
            // this number.
            uint32_t nMade = g_WQBlockPool.GetMadeCount() - g_WQBlockPool.GetFreeCount();
            ASSERT_EQ(1, q.Write(frame.data(), 1500));
            q.TruncateTo(mark);
            EXPECT_EQ(nMade, g_WQBlockPool.GetMadeCount() - g_WQBlockPool.GetFreeCount()) << before;
            EXPECT_EQ(before, q.GetSize());
            ASSERT_EQ(1, q.Write(frame.data(), 10)); // goes on right after the mark
            std::vector<uint8_t> back(before + 10);
            ASSERT_EQ(1, q.Read(back.data(), before + 10));
            EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + 10, back.begin() + before)) << before;
            EXPECT_EQ(0u, q.GetSize());
        }
        EXPECT_EQ(g_WQBlockPool.GetMadeCount(), g_WQBlockPool.GetFreeCount());
    }
}

TEST(WQBlockPool, AReturnedBlockComesBackZeroed)
{
    WQBlock *pBlock = g_WQBlockPool.Take();
    ASSERT_NE(nullptr, pBlock);
    std::memset(pBlock->data, 0x5A, WQBlock::SIZE);
    pBlock->nFilled = WQBlock::SIZE;
    pBlock->nRead = 7;
    g_WQBlockPool.Give(pBlock);
    // The last block given is the next one taken.
    WQBlock *pAgain = g_WQBlockPool.Take();
    // After Give, pBlock is used only as an address to compare with.
    ASSERT_EQ(pBlock, pAgain);
    EXPECT_EQ(nullptr, pAgain->pNext);
    EXPECT_EQ(0u, pAgain->nFilled);
    EXPECT_EQ(0u, pAgain->nRead);
    const uint8_t zero[WQBlock::SIZE] = {};
    EXPECT_EQ(0, std::memcmp(zero, pAgain->data, WQBlock::SIZE));
    g_WQBlockPool.Give(pAgain);
}
