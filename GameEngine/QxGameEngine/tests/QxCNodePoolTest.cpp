/*
 * Checks a pool of linked-list records: records are taken one by one, given back singly or as a
 * whole list, and the pool's counters are compared after each phase. The free count tells what is
 * ready to take, while the allocated and freed counts add up takes and returns until Destroy sets
 * them to zero.
 */
#include "QxCNodePool.h"
#include "QxCParamNode.h"
#include "QxMESSAGE.h"

#include <gtest/gtest.h>

#include <set>

TEST(QxCNodePool, GrowsPastItsCapacityAndCountsEveryRecord)
{
    QxCNodePool<QxMESSAGE> pool;
    EXPECT_EQ(nullptr, pool.Take()); // not created
    ASSERT_EQ(1, pool.Create(3));
    EXPECT_EQ(3, pool.GetCapacity());
    EXPECT_EQ(3, pool.GetFreeCount());

    std::set<QxMESSAGE *> taken;
    // Five takes from a pool of three force it to grow. The free count of 0 afterwards shows that
    // this growth leaves no spare records.
    for (int i = 0; i < 5; ++i)
    {
        QxMESSAGE *msg = pool.Take();
        ASSERT_NE(nullptr, msg);
        EXPECT_EQ(nullptr, msg->m_pPrev);
        EXPECT_EQ(nullptr, msg->m_pNext);
        taken.insert(msg);
    }
    // The set drops duplicates, so a size of 5 proves that no record was handed out twice.
    EXPECT_EQ(5u, taken.size());
    EXPECT_EQ(5, pool.GetAllocated());
    EXPECT_EQ(0, pool.GetFreeCount());
    for (QxMESSAGE *msg : taken)
        pool.GiveBack(msg);
    EXPECT_EQ(5, pool.GetFreed());
    EXPECT_EQ(5, pool.GetFreeCount());

    // Records are recycled, not allocated again.
    QxMESSAGE *again = pool.Take();
    EXPECT_EQ(1u, taken.count(again));
    pool.GiveBack(again);

    pool.Destroy();
    EXPECT_EQ(0, pool.GetCapacity());
    EXPECT_EQ(0, pool.GetAllocated());
    EXPECT_EQ(0, pool.GetFreed());
    EXPECT_EQ(0, pool.GetFreeCount());
}

TEST(QxCNodePool, AParameterNodeLosesItsBufferWhenGivenBack)
{
    QxCNodePool<QxCParamNode> pool;
    ASSERT_EQ(1, pool.Create(1));
    QxCParamNode *node = pool.Take();
    node->nType = QxCParamNode::TYPE_BUFFER;
    node->pBuffer = new char[16];
    node->dwValue2 = 16;
    pool.GiveBack(node); // the buffer is freed here, or the leak check fails the run
    EXPECT_EQ(QxCParamNode::TYPE_EMPTY, node->nType);
    EXPECT_EQ(nullptr, node->pBuffer);
    EXPECT_EQ(0u, node->dwValue2);

    // A node still handed out when the pool is destroyed goes with its heap.
    QxCParamNode *kept = pool.Take();
    kept->nType = QxCParamNode::TYPE_VALUE;
    kept->dwValue1 = 3;
}

TEST(QxCNodePool, AWholeListGoesBackAtOnce)
{
    QxCNodePool<QxMESSAGE> pool;
    ASSERT_EQ(1, pool.Create(2));
    KoLnkList<QxMESSAGE> queue;
    // Four records from a pool of two put both initial and grown ones into the queue.
    for (int i = 0; i < 4; ++i)
        queue.AddTail(pool.Take());
    pool.GiveBackList(queue);
    EXPECT_EQ(0, queue.m_nCount);
    EXPECT_EQ(nullptr, queue.m_pHead);
    EXPECT_EQ(4, pool.GetFreed());
    EXPECT_EQ(4, pool.GetFreeCount());
}
