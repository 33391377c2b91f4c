// Every class of the generated table, driven by its list: id and name against the catalogue, the
// three codings, the marshallers against the protocol's own class of the id, the pools and the
// factory's table.
#include "RaSvrEventClasses.h"
#include "RaSvrEventList.h"
#include "RaSvrEventTable.h"

#include "CStorageList.h"
#include "SbMsgFactory.h"
#include "WQByteQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

namespace
{
enum Direction
{
    SENT,
    RECEIVED,
    BOTH,
};
constexpr RaSvrEventCoding Raw = RaSvrEventCoding::Raw;
constexpr RaSvrEventCoding Fields = RaSvrEventCoding::Fields;
constexpr RaSvrEventCoding None = RaSvrEventCoding::None;

std::vector<uint8_t> Written(const WQMsg &msg)
{
    WQByteQueue queue;
    EXPECT_EQ(1, msg.Write(&queue));
    return queue.GetBytes();
}

// What the checks need of one class. Probe<T> takes it from the class; the checks below are
// compiled once for all of them rather than once per class.
struct PoolState
{
    int nShrinkThreshold;
    int nGrowCount;
    int nLimit;
    int nLive;
};
struct ClassProbe
{
    unsigned short wMsgID; // T::MSG_ID
    RaSvrEventCoding coding;
    size_t nBodySize; // 0 for an empty body
    size_t nObjectSize;
    std::unique_ptr<WQMsg> (*pfnNew)();
    unsigned char *(*pfnBody)(WQMsg *pMsg);
    RaCSvrEventBase *(*pfnAllocate)();
    // The class's pool, or false without one.
    bool (*pfnPool)(PoolState *pState);
};

template <class T> std::unique_ptr<WQMsg> NewOf()
{
    return std::unique_ptr<WQMsg>(new T);
}

template <class T> unsigned char *BodyOf(WQMsg *pMsg)
{
    typename T::Traits::Body *pBody = static_cast<T *>(pMsg);
    return reinterpret_cast<unsigned char *>(pBody);
}

template <class T> bool PoolOf(PoolState *pState)
{
    if (!T::s_pStorage)
        return false;
    *pState = {T::s_pStorage->GetShrinkThreshold(), T::s_pStorage->GetGrowCount(), T::s_pStorage->GetLimit(),
               T::s_pStorage->GetLiveCount()};
    return true;
}

template <class T> constexpr ClassProbe Probe()
{
    typedef typename T::Traits::Body Body;
    return {T::MSG_ID,    T::Traits::CODING, std::is_empty_v<Body> ? 0 : sizeof(Body), sizeof(T), &NewOf<T>, &BodyOf<T>,
            &T::Allocate, &PoolOf<T>};
}

void CheckRaw(const ClassProbe &probe, WQMsg &msg)
{
    unsigned char *bytes = probe.pfnBody(&msg);
    for (size_t i = 0; i < probe.nBodySize; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + msg.GetID());
    const std::vector<uint8_t> image(bytes, bytes + probe.nBodySize);
    EXPECT_EQ(image, Written(msg));

    std::unique_ptr<WQMsg> other = probe.pfnNew();
    unsigned char *pOther = probe.pfnBody(other.get());
    std::memset(pOther, 0xEE, probe.nBodySize);
    WQByteQueue shortStream(image.data(), image.size() - 1);
    EXPECT_EQ(0, other->Read(&shortStream));
    EXPECT_EQ(image.size() - 1, shortStream.GetSize()) << "a short read consumes nothing";
    WQByteQueue stream(image.data(), image.size());
    EXPECT_EQ(1, other->Read(&stream));
    EXPECT_EQ(0u, stream.GetSize());
    EXPECT_EQ(0, std::memcmp(pOther, bytes, probe.nBodySize));
}

void CheckNone(WQMsg &msg)
{
    WQByteQueue empty;
    EXPECT_EQ(1, msg.Read(&empty));
    EXPECT_EQ(1, msg.Write(&empty));
    EXPECT_EQ(0u, empty.GetSize());
    const uint8_t next[] = {1, 2, 3};
    WQByteQueue following(next, sizeof(next));
    EXPECT_EQ(1, msg.Read(&following));
    EXPECT_EQ(3u, following.GetSize()) << "the next frame's bytes stay";
}

// A body read from zeros (every list and string empty) reads back what it writes, and writes what the protocol's own
// class of the id writes from the same bytes.
void CheckFields(const ClassProbe &probe, unsigned short id)
{
    const std::vector<uint8_t> zeros(8192, 0);
    std::unique_ptr<WQMsg> first = probe.pfnNew();
    WQByteQueue source(zeros.data(), zeros.size());
    ASSERT_EQ(1, first->Read(&source));
    // An empty string reads from its length alone and writes its terminator too, so the bytes
    // written are compared from here on.
    const std::vector<uint8_t> wire = Written(*first);

    std::unique_ptr<WQMsg> second = probe.pfnNew();
    WQByteQueue again(wire.data(), wire.size());
    EXPECT_EQ(1, second->Read(&again));
    EXPECT_EQ(0u, again.GetSize());
    EXPECT_EQ(wire, Written(*second));

    WQByteQueue protocolStream(wire.data(), wire.size());
    std::unique_ptr<WQMsg> protocolMsg(SBMSG::CreateMsg(id, &protocolStream));
    ASSERT_TRUE(protocolMsg);
    EXPECT_EQ(wire, Written(*protocolMsg));

    if (!wire.empty())
    {
        std::unique_ptr<WQMsg> third = probe.pfnNew();
        WQByteQueue shortStream(wire.data(), wire.size() - 1);
        EXPECT_EQ(0, third->Read(&shortStream));
    }
}

struct ClassRow
{
    unsigned short id;
    const char *name;
    Direction direction;
    RaSvrEventCoding coding;
    int operation;
    ClassProbe probe;
};

void CheckRow(const ClassRow &row)
{
    SCOPED_TRACE(row.name);
    const ClassProbe &probe = row.probe;
    std::unique_ptr<WQMsg> msg = probe.pfnNew();
    EXPECT_EQ(row.id, msg->GetID());
    EXPECT_EQ(row.id, probe.wMsgID);
    EXPECT_STREQ(row.name, msg->GetName());
    EXPECT_STREQ(SBMSG::GetMsgName(row.id), msg->GetName());
    EXPECT_EQ(row.coding, probe.coding);
    if (probe.nBodySize)
    {
        // The body follows the header: an object is a pointer to its body.
        EXPECT_EQ(sizeof(RaCSvrEventBase),
                  reinterpret_cast<const char *>(probe.pfnBody(msg.get())) - reinterpret_cast<const char *>(msg.get()));
    }
    if (probe.coding == RaSvrEventCoding::Raw)
        CheckRaw(probe, *msg);
    else if (probe.coding == RaSvrEventCoding::None)
        CheckNone(*msg);
    else
        CheckFields(probe, row.id);

    // The pools: received and both classes have one, sent classes none.
    const RaSvrEventBinding *pBinding = FindSvrEventBinding(row.id);
    PoolState pool;
    if (row.direction == SENT)
    {
        EXPECT_FALSE(probe.pfnPool(&pool));
        EXPECT_EQ(nullptr, pBinding);
        EXPECT_EQ(0, row.operation);
        return;
    }
    ASSERT_TRUE(probe.pfnPool(&pool));
    EXPECT_EQ(100 * static_cast<int>(probe.nObjectSize), pool.nShrinkThreshold);
    EXPECT_EQ(10000, pool.nGrowCount);
    EXPECT_EQ(200, pool.nLimit);
    ASSERT_NE(nullptr, pBinding);
    EXPECT_EQ(row.operation, pBinding->nOperation);
    EXPECT_EQ(GetSvrEventEntry(row.operation), pBinding->pfnEntry);
    EXPECT_EQ(probe.pfnAllocate, pBinding->pfnAllocate);
    RaCSvrEventBase *pObject = pBinding->pfnAllocate();
    ASSERT_NE(nullptr, pObject);
    EXPECT_EQ(row.id, pObject->GetID());
    ASSERT_TRUE(probe.pfnPool(&pool));
    EXPECT_EQ(1, pool.nLive);
    pObject->Free();
    ASSERT_TRUE(probe.pfnPool(&pool));
    EXPECT_EQ(0, pool.nLive);
}

#define X(id, name, direction, coding, operation)                                                                      \
    {id, #name, direction, coding, operation, Probe<RaCSvrEvent_##name>()},
constexpr ClassRow s_Rows[] = {RA_SVR_EVENT_CLASSES(X)};
#undef X

class RaSvrEventClasses : public testing::Test
{
  protected:
    void SetUp() override
    {
        CreateSvrEventStorages();
    }
    void TearDown() override
    {
        DestroyStorageList();
    }
};

TEST_F(RaSvrEventClasses, EveryRowCodesItsBodyAndHasItsPool)
{
    for (const ClassRow &row : s_Rows)
        CheckRow(row);
}

TEST_F(RaSvrEventClasses, TheTableHoldsTheStatedTotals)
{
    int counts[3] = {};
    int codings[3] = {};
    std::set<unsigned short> ids;
#define X(id, name, direction, coding, operation)                                                                      \
    ++counts[direction];                                                                                               \
    ++codings[static_cast<int>(coding)];                                                                               \
    ids.insert(id);
    RA_SVR_EVENT_CLASSES(X)
#undef X
    EXPECT_EQ(522u, ids.size());
    EXPECT_EQ(164, counts[SENT]);
    EXPECT_EQ(328, counts[RECEIVED]);
    EXPECT_EQ(30, counts[BOTH]);
    EXPECT_EQ(382, codings[static_cast<int>(Raw)]);
    EXPECT_EQ(82, codings[static_cast<int>(Fields)]);
    EXPECT_EQ(58, codings[static_cast<int>(None)]);
    int nBindings = 0;
    const RaSvrEventBinding *pBindings = GetSvrEventBindings(&nBindings);
    EXPECT_EQ(358, nBindings);
    for (int i = 1; i < nBindings; ++i)
        EXPECT_LT(pBindings[i - 1].wID, pBindings[i].wID) << "in id order, for the lookup";
}

TEST_F(RaSvrEventClasses, DestroyingThePoolListClearsEveryPoolPointer)
{
    ASSERT_NE(nullptr, RaCSvrEvent_MSG_WORLD_TIME_NTF::s_pStorage);
    DestroyStorageList();
    int nLeft = 0;
#define X(id, name, direction, coding, operation) nLeft += RaCSvrEvent_##name::s_pStorage != nullptr;
    RA_SVR_EVENT_CLASSES(X)
#undef X
    EXPECT_EQ(0, nLeft);
    // A late Allocate takes the logged no-pool path instead of reaching a deleted pool.
    EXPECT_EQ(nullptr, RaCSvrEvent_MSG_WORLD_TIME_NTF::Allocate());
}
} // namespace
