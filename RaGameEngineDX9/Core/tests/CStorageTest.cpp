#include "CStorage.h"
#include "CStorageList.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace
{
// "CStorage<T>에서 생성하지 않은 메모리를 삭제하려는 시도"
const char FOREIGN[] = "CStorage<T>\xBF\xA1\xBC\xAD \xBB\xFD\xBC\xBA\xC7\xCF\xC1\xF6 \xBE\xCA\xC0\xBA "
                       "\xB8\xDE\xB8\xF0\xB8\xAE\xB8\xA6 \xBB\xE8\xC1\xA6\xC7\xCF\xB7\xC1\xB4\xC2 \xBD\xC3\xB5\xB5";

// 68 bytes, the size of an event with a transform.
struct Rec68
{
    int32_t values[17];
};
static_assert(sizeof(Rec68) == 68);

// Counts its constructions and destructions.
struct Counted
{
    Counted()
    {
        ++s_nBuilt;
    }
    ~Counted()
    {
        ++s_nDestroyed;
    }
    int32_t m_nValue = 9;
    static int s_nBuilt;
    static int s_nDestroyed;
};
int Counted::s_nBuilt = 0;
int Counted::s_nDestroyed = 0;

// 8-byte members behind a smaller one, and a class that asks for more than the heap's alignment.
struct Mixed
{
    char tag;
    double value;
    int64_t count;
};
struct alignas(32) Wide
{
    char bytes[40];
};

template <class T> CStorage<T> *StandardPool()
{
    return new CStorage<T>(100, 10000, 200, 100 * static_cast<int>(sizeof(T)));
}

TEST(CStorageTest, TheFirstBlockHolds100AndThe101stAllocateAddsABlockOf10000)
{
    std::unique_ptr<CStorage<Rec68>> pool(StandardPool<Rec68>());
    EXPECT_EQ(6800, pool->GetAllocSize()); // the link is not counted
    EXPECT_EQ(0, pool->GetUseSize());
    EXPECT_EQ(1, pool->GetAvailBlockCount());
    EXPECT_EQ(0, pool->GetFullBlockCount());
    EXPECT_EQ(200, pool->GetLimit());
    EXPECT_EQ(6800, pool->GetShrinkThreshold());
    std::set<Rec68 *> objects;
    for (int i = 0; i < 100; ++i)
        objects.insert(pool->Allocate());
    EXPECT_EQ(100u, objects.size());
    EXPECT_EQ(0u, objects.count(nullptr));
    EXPECT_EQ(0, pool->GetAvailBlockCount());
    EXPECT_EQ(1, pool->GetFullBlockCount());
    EXPECT_EQ(6800, pool->GetAllocSize());

    Rec68 *next = pool->Allocate();
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(1, pool->GetAvailBlockCount());
    EXPECT_EQ(1, pool->GetFullBlockCount());
    ASSERT_NE(nullptr, pool->GetAvailChain());
    EXPECT_EQ(10000, pool->GetAvailChain()->m_nCapacity);
    EXPECT_EQ(100, pool->GetFullChain()->m_nCapacity);
    EXPECT_EQ(10100 * 68, pool->GetAllocSize());
    EXPECT_EQ(101 * 68, pool->GetUseSize());
    EXPECT_EQ(101, pool->GetLiveCount());
}

TEST(CStorageTest, AFreedSlotOfAFullBlockServesTheNextAllocate)
{
    std::unique_ptr<CStorage<Rec68>> pool(StandardPool<Rec68>());
    std::vector<Rec68 *> objects;
    for (int i = 0; i < 150; ++i)
        objects.push_back(pool->Allocate());
    ASSERT_EQ(1, pool->GetFullBlockCount());
    Rec68 *freed = objects[37];
    EXPECT_EQ(1, pool->Free(freed));
    EXPECT_EQ(0, pool->GetFullBlockCount());
    EXPECT_EQ(2, pool->GetAvailBlockCount());
    EXPECT_EQ(100, pool->GetAvailChain()->m_nCapacity); // at the head
    EXPECT_EQ(149, pool->GetLiveCount());
    EXPECT_EQ(freed, pool->Allocate());
    EXPECT_EQ(1, pool->GetFullBlockCount());
    // Within a block, last freed first.
    EXPECT_EQ(1, pool->Free(objects[120]));
    EXPECT_EQ(1, pool->Free(objects[130]));
    EXPECT_EQ(objects[130], pool->Allocate());
    EXPECT_EQ(objects[120], pool->Allocate());
}

TEST(CStorageTest, ObjectsAreConstructedAndDestroyedAndAFailedAllocateKeepsTheCount)
{
    Counted::s_nBuilt = Counted::s_nDestroyed = 0;
    {
        // One slot and no growth: the second Allocate cannot have a slot.
        CStorage<Counted> pool(1, 0, 0, 0);
        Counted *object = pool.Allocate();
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(9, object->m_nValue);
        EXPECT_EQ(1, Counted::s_nBuilt);
        EXPECT_EQ(nullptr, pool.Allocate());
        EXPECT_EQ(1, pool.GetLiveCount());
        EXPECT_EQ(1, Counted::s_nBuilt);
        EXPECT_EQ(1, pool.Free(object));
        EXPECT_EQ(1, Counted::s_nDestroyed);
        EXPECT_EQ(0, pool.GetLiveCount());
        // A second Free of the same object changes nothing.
        EXPECT_EQ(1, pool.Free(object));
        EXPECT_EQ(1, Counted::s_nDestroyed);
        EXPECT_EQ(0, pool.GetLiveCount());
        EXPECT_EQ(object, pool.Allocate());
        // The pool ends with an object still handed out: that object is destroyed with it.
    }
    EXPECT_EQ(2, Counted::s_nBuilt);
    EXPECT_EQ(2, Counted::s_nDestroyed);
}

TEST(CStorageTest, FreeRefusesNullAndForeignObjectsAndTakesAnAddressInsideASlot)
{
    std::unique_ptr<CStorage<Rec68>> pool(StandardPool<Rec68>());
    std::unique_ptr<CStorage<Rec68>> other(StandardPool<Rec68>());
    Rec68 *mine = pool->Allocate();
    Rec68 *theirs = other->Allocate();
    Rec68 onStack{};
    for (Rec68 *object : {static_cast<Rec68 *>(nullptr), theirs, &onStack})
    {
        DebugCapture log;
        EXPECT_EQ(0, pool->Free(object));
        EXPECT_NE(std::string::npos, log.Text().find(FOREIGN)) << log.Text();
        EXPECT_NE(std::string::npos, log.Text().find("ERROR:")) << log.Text();
    }
    EXPECT_EQ(1, pool->GetLiveCount());
    EXPECT_EQ(1, other->GetLiveCount());

    // A part inside the object (as a base part would be) frees it.
    EXPECT_EQ(1, pool->Free(reinterpret_cast<Rec68 *>(&mine->values[10])));
    EXPECT_EQ(0, pool->GetLiveCount());
    EXPECT_EQ(mine, pool->Allocate());

    // Inside the last slot of a block too.
    std::vector<Rec68 *> objects{mine};
    for (int i = 1; i < 100; ++i)
        objects.push_back(pool->Allocate());
    EXPECT_EQ(1, pool->Free(reinterpret_cast<Rec68 *>(&objects[99]->values[16])));
    EXPECT_EQ(99, pool->GetLiveCount());
}

TEST(CStorageTest, ShrinkFreesEmptyAvailableBlocksOnlyAboveTheThreshold)
{
    // At the threshold: nothing.
    std::unique_ptr<CStorage<Rec68>> pool(StandardPool<Rec68>());
    pool->Shrink();
    EXPECT_EQ(6800, pool->GetAllocSize());
    EXPECT_EQ(1, pool->GetAvailBlockCount());

    // An empty first block and a partly used second one: only the first goes.
    std::vector<Rec68 *> objects;
    for (int i = 0; i < 102; ++i)
        objects.push_back(pool->Allocate());
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(1, pool->Free(objects[i]));
    ASSERT_EQ(2, pool->GetAvailBlockCount());
    pool->Shrink();
    EXPECT_EQ(1, pool->GetAvailBlockCount());
    EXPECT_EQ(0, pool->GetFullBlockCount());
    EXPECT_EQ(10000 * 68, pool->GetAllocSize());
    EXPECT_EQ(2 * 68, pool->GetUseSize());
    // The survivors are untouched and still freed by their pool.
    EXPECT_EQ(1, pool->Free(objects[100]));
    EXPECT_EQ(1, pool->Free(objects[101]));

    // With every block empty, every block goes; the next Allocate grows again.
    pool->Shrink();
    EXPECT_EQ(0, pool->GetAllocSize());
    EXPECT_EQ(0, pool->GetAvailBlockCount());
    ASSERT_NE(nullptr, pool->Allocate());
    EXPECT_EQ(10000, pool->GetAvailChain()->m_nCapacity);
}

TEST(CStorageTest, ResetLeavesOneEmptyBlockAndNoThreshold)
{
    std::unique_ptr<CStorage<Rec68>> pool(StandardPool<Rec68>());
    for (int i = 0; i < 250; ++i)
        pool->Allocate();
    pool->Reset(100, 10000);
    EXPECT_EQ(1, pool->GetAvailBlockCount());
    EXPECT_EQ(0, pool->GetFullBlockCount());
    EXPECT_EQ(100, pool->GetAvailChain()->m_nCapacity);
    EXPECT_EQ(0, pool->GetAvailChain()->m_nUsed);
    EXPECT_EQ(0, pool->GetLiveCount());
    EXPECT_EQ(0, pool->GetShrinkThreshold());
    EXPECT_EQ(0, pool->GetLimit());
    EXPECT_EQ(10000, pool->GetGrowCount());
    EXPECT_EQ(6800, pool->GetAllocSize());
}

template <class T> void ExpectAligned()
{
    CStorage<T> pool(3, 5, 0, 0);
    std::vector<T *> objects;
    for (int i = 0; i < 20; ++i)
    {
        T *object = pool.Allocate();
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(object) % alignof(T)) << "object " << i;
        objects.push_back(object);
    }
    // Sizes stay in sizeof(T) units.
    EXPECT_EQ(static_cast<int>((3 + 5 * 4) * sizeof(T)), pool.GetAllocSize());
    for (T *object : objects)
        EXPECT_EQ(1, pool.Free(object));
}

TEST(CStorageTest, ObjectsKeepTheirAlignment)
{
    ExpectAligned<Mixed>();
    ExpectAligned<Wide>();
    ExpectAligned<Rec68>();
    ExpectAligned<char>();
}

// A pooled class as the event classes are: a global pointer to its pool and its own create and
// free functions.
struct Pooled
{
    static CStorage<Pooled> *ms_pStorage;
    static Pooled *Create()
    {
        if (!ms_pStorage)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("Pooled::Create: no pool\n");
            return nullptr;
        }
        return ms_pStorage->Allocate();
    }
    int32_t m_nValue = 1;
};
CStorage<Pooled> *Pooled::ms_pStorage = nullptr;

TEST(CStorageTest, ThePoolClearsItsClasssPointerWhenTheRegistryDeletesIt)
{
    CreateStorageList();
    Pooled::ms_pStorage = new CStorage<Pooled>(100, 10000, 200, 100 * static_cast<int>(sizeof(Pooled)));
    Pooled::ms_pStorage->SetOwnerPointer(&Pooled::ms_pStorage);
    ASSERT_EQ(1, RegisterStorage(Pooled::ms_pStorage));
    ASSERT_NE(nullptr, Pooled::Create());
    DestroyStorageList();
    EXPECT_EQ(nullptr, Pooled::ms_pStorage);
    DebugCapture log;
    EXPECT_EQ(nullptr, Pooled::Create());
    EXPECT_NE(std::string::npos, log.Text().find("no pool")) << log.Text();
}
// An object that frees its sibling from the same pool when it ends, as an event frees the events it
// started.
struct Linked
{
    ~Linked()
    {
        ++s_nDestroyed;
        if (m_pSibling)
            s_nFreeResults += s_pPool->Free(m_pSibling);
    }
    Linked *m_pSibling = nullptr;
    static CStorage<Linked> *s_pPool;
    static int s_nDestroyed;
    static int s_nFreeResults;
};
CStorage<Linked> *Linked::s_pPool = nullptr;
int Linked::s_nDestroyed = 0;
int Linked::s_nFreeResults = 0;

TEST(CStorageTest, ClearDestroysEachObjectOnceWhenDestructorsFreeTheirSiblings)
{
    // Six objects in three blocks, two full and one with a free slot, each freeing the next one of a
    // ring: whichever block goes first, some destructor looks for a sibling in another block. Both
    // ways a pool ends: Clear and its destructor.
    for (const bool viaDestructor : {false, true})
    {
        SCOPED_TRACE(viaDestructor ? "destructor" : "Clear");
        Linked::s_pPool = new CStorage<Linked>(3, 2, 0, 0);
        Linked::s_nDestroyed = Linked::s_nFreeResults = 0;
        Linked *objects[6];
        for (Linked *&object : objects)
            ASSERT_NE(nullptr, object = Linked::s_pPool->Allocate());
        for (int i = 0; i < 6; ++i)
            objects[i]->m_pSibling = objects[(i + 1) % 6];
        ASSERT_EQ(2, Linked::s_pPool->GetFullBlockCount());
        ASSERT_EQ(1, Linked::s_pPool->GetAvailBlockCount());
        DebugCapture log;
        if (!viaDestructor)
        {
            Linked::s_pPool->Clear();
            EXPECT_EQ(0, Linked::s_pPool->GetLiveCount());
            EXPECT_EQ(0, Linked::s_pPool->GetAllocSize());
            EXPECT_EQ(nullptr, Linked::s_pPool->GetAvailChain());
            EXPECT_EQ(nullptr, Linked::s_pPool->GetFullChain());
        }
        delete Linked::s_pPool;
        Linked::s_pPool = nullptr;
        EXPECT_EQ(6, Linked::s_nDestroyed);
        // Every sibling was found in the pool, already on its way out, and nothing was logged.
        EXPECT_EQ(6, Linked::s_nFreeResults);
        EXPECT_EQ("", log.Text());
    }
}

// The chain from its first block, stopping after more blocks than a pool of the test could have, so
// that a chain run into a loop fails instead of hanging.
std::vector<const CStorageBlock *> Chain(const CStorageBlock *block)
{
    std::vector<const CStorageBlock *> blocks;
    for (; block && blocks.size() < 10; block = block->m_pNext)
    {
        EXPECT_EQ(blocks.empty() ? nullptr : blocks.back(), block->m_pPrev);
        blocks.push_back(block);
    }
    return blocks;
}

// A destructor that frees a sibling of its own full block: the block is no longer full (nor in the
// full chain) when the freed object's slot comes back, and must stay where the sibling's Free put it.
TEST(CStorageTest, ADestructorFreeingASiblingOfItsFullBlockKeepsTheChainsWhole)
{
    Linked::s_pPool = new CStorage<Linked>(2, 2, 0, 0);
    Linked::s_nDestroyed = Linked::s_nFreeResults = 0;
    Linked *a = Linked::s_pPool->Allocate();
    Linked *b = Linked::s_pPool->Allocate();
    Linked *c = Linked::s_pPool->Allocate(); // a second block, with a free slot
    ASSERT_TRUE(a && b && c);
    a->m_pSibling = b;
    ASSERT_EQ(1, Linked::s_pPool->GetFullBlockCount());
    EXPECT_EQ(1, Linked::s_pPool->Free(a));
    EXPECT_EQ(2, Linked::s_nDestroyed);
    EXPECT_EQ(1, Linked::s_pPool->GetLiveCount());
    EXPECT_EQ(0, Linked::s_pPool->GetFullBlockCount());
    EXPECT_EQ(2, Linked::s_pPool->GetAvailBlockCount());
    EXPECT_EQ(0u, Chain(Linked::s_pPool->GetFullChain()).size());
    const std::vector<const CStorageBlock *> avail = Chain(Linked::s_pPool->GetAvailChain());
    ASSERT_EQ(2u, avail.size());
    EXPECT_EQ(0, avail[0]->m_nUsed); // the first block, emptied, serves the next Allocate
    EXPECT_EQ(1, avail[1]->m_nUsed);
    // a's slot went back last: it comes out first, then b's.
    EXPECT_EQ(static_cast<void *>(a), Linked::s_pPool->Allocate());
    EXPECT_EQ(static_cast<void *>(b), Linked::s_pPool->Allocate());
    EXPECT_EQ(1, Linked::s_pPool->GetFullBlockCount());
    delete Linked::s_pPool;
    Linked::s_pPool = nullptr;
}

template <size_t N> struct Bytes
{
    char bytes[N];
};
struct alignas(16) Bytes16x3
{
    char bytes[48];
};

// Free takes any address inside a slot for its object, whatever the slot size: every byte of the
// first, an inner and the last slot of a block.
template <class T> void FreeEachByteOfSomeSlots()
{
    SCOPED_TRACE(testing::Message() << "slot of " << CStorage<T>::SLOT_SIZE << " bytes");
    std::unique_ptr<CStorage<T>> pool(new CStorage<T>(50, 50, 0, 0));
    std::vector<T *> objects;
    for (int i = 0; i < 50; ++i)
        objects.push_back(pool->Allocate());
    for (int i : {0, 23, 49})
    {
        auto *start = reinterpret_cast<unsigned char *>(objects[i]);
        for (size_t offset = 0; offset < CStorage<T>::SLOT_SIZE; ++offset)
        {
            ASSERT_EQ(1, pool->Free(reinterpret_cast<T *>(start + offset))) << i << " + " << offset;
            ASSERT_EQ(49, pool->GetLiveCount()) << i << " + " << offset;
            ASSERT_EQ(objects[i], pool->Allocate()) << i << " + " << offset;
        }
    }
    // Past the block's last slot is no slot of it.
    DebugCapture log;
    EXPECT_EQ(
        0, pool->Free(reinterpret_cast<T *>(reinterpret_cast<unsigned char *>(objects[49]) + CStorage<T>::SLOT_SIZE)));
}

TEST(CStorageTest, FreeFindsTheSlotOfEveryByteWhateverTheSlotSize)
{
    FreeEachByteOfSomeSlots<Bytes<1>>();
    FreeEachByteOfSomeSlots<Bytes<13>>();
    FreeEachByteOfSomeSlots<Rec68>();
    FreeEachByteOfSomeSlots<Bytes16x3>();
    FreeEachByteOfSomeSlots<Bytes<1001>>();
    FreeEachByteOfSomeSlots<Bytes<4093>>();
}
} // namespace
