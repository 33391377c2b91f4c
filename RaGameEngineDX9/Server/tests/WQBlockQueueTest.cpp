#include "WQBlockPool.h"
#include "WQBlockQueue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
std::vector<uint8_t> Bytes(size_t n, uint8_t first = 0)
{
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
        EXPECT_EQ(0, q.Read(head.data(), 3001)); // too many: nothing taken
        EXPECT_EQ(3000u, q.GetSize());
        size_t pos = 0;
        for (unsigned int piece : {1u, 1023u, 1u, 1024u, 500u})
        {
            ASSERT_EQ(1, q.Read(head.data() + pos, piece));
            pos += piece;
        }
        EXPECT_EQ(std::vector<uint8_t>(in.begin(), in.begin() + 2549), head);
        EXPECT_EQ(1, q.Read(nullptr, 200)); // discarded
        EXPECT_EQ(251u, q.GetSize());
        std::vector<uint8_t> tail(251);
        ASSERT_EQ(1, q.Read(tail.data(), 251));
        EXPECT_EQ(std::vector<uint8_t>(in.begin() + 2749, in.end()), tail);
        EXPECT_EQ(nullptr, q.GetHead()); // every used-up block went back
    }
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
    g_WQBlockPool.SetLimit(g_WQBlockPool.GetMadeCount() + 1);
    WQBlockQueue q;
    std::vector<uint8_t> in = Bytes(2000);
    EXPECT_EQ(0, q.Write(in.data(), 2000));
    EXPECT_EQ(1024u, q.GetSize());
    g_WQBlockPool.SetLimit(0);
    q.Clear();
    hold.Clear();
    EXPECT_EQ(g_WQBlockPool.GetMadeCount(), g_WQBlockPool.GetFreeCount());
}
