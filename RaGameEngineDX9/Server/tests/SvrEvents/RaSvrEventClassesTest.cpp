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

template <class T> void CheckRaw(T &msg)
{
    typedef typename T::Traits::Body Body;
    Body *pBody = &msg;
    auto *bytes = reinterpret_cast<unsigned char *>(pBody);
    for (size_t i = 0; i < sizeof(Body); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + msg.GetID());
    const std::vector<uint8_t> image(bytes, bytes + sizeof(Body));
    EXPECT_EQ(image, Written(msg));

    T other;
    Body *pOther = &other;
    std::memset(static_cast<void *>(pOther), 0xEE, sizeof(Body));
    WQByteQueue shortStream(image.data(), image.size() - 1);
    EXPECT_EQ(0, other.Read(&shortStream));
    EXPECT_EQ(image.size() - 1, shortStream.GetSize()) << "a short read consumes nothing";
    WQByteQueue stream(image.data(), image.size());
    EXPECT_EQ(1, other.Read(&stream));
    EXPECT_EQ(0u, stream.GetSize());
    EXPECT_EQ(0, std::memcmp(pOther, pBody, sizeof(Body)));
}

template <class T> void CheckNone(T &msg)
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
template <class T> void CheckFields(unsigned short id)
{
    const std::vector<uint8_t> zeros(8192, 0);
    T first;
    WQByteQueue source(zeros.data(), zeros.size());
    ASSERT_EQ(1, first.Read(&source));
    // An empty string reads from its length alone and writes its terminator too, so the bytes
    // written are compared from here on.
    const std::vector<uint8_t> wire = Written(first);

    T second;
    WQByteQueue again(wire.data(), wire.size());
    EXPECT_EQ(1, second.Read(&again));
    EXPECT_EQ(0u, again.GetSize());
    EXPECT_EQ(wire, Written(second));

    WQByteQueue protocolStream(wire.data(), wire.size());
    std::unique_ptr<WQMsg> protocolMsg(SBMSG::CreateMsg(id, &protocolStream));
    ASSERT_TRUE(protocolMsg);
    EXPECT_EQ(wire, Written(*protocolMsg));

    if (!wire.empty())
    {
        T third;
        WQByteQueue shortStream(wire.data(), wire.size() - 1);
        EXPECT_EQ(0, third.Read(&shortStream));
    }
}

template <class T>
void CheckRow(unsigned short id, const char *name, Direction direction, RaSvrEventCoding coding, int operation)
{
    SCOPED_TRACE(name);
    typedef typename T::Traits::Body Body;
    T msg;
    EXPECT_EQ(id, msg.GetID());
    EXPECT_EQ(id, T::MSG_ID);
    EXPECT_STREQ(name, msg.GetName());
    EXPECT_STREQ(SBMSG::GetMsgName(id), msg.GetName());
    EXPECT_EQ(coding, T::Traits::CODING);
    if constexpr (!std::is_empty_v<Body>)
    {
        // The body follows the header: an object is a pointer to its body.
        const Body *pBody = &msg;
        EXPECT_EQ(sizeof(RaCSvrEventBase),
                  reinterpret_cast<const char *>(pBody) - reinterpret_cast<const char *>(static_cast<WQMsg *>(&msg)));
    }
    if constexpr (T::Traits::CODING == RaSvrEventCoding::Raw)
        CheckRaw(msg);
    else if constexpr (T::Traits::CODING == RaSvrEventCoding::None)
        CheckNone(msg);
    else
        CheckFields<T>(id);

    // The pools: received and both classes have one, sent classes none.
    const RaSvrEventBinding *pBinding = FindSvrEventBinding(id);
    if (direction == SENT)
    {
        EXPECT_EQ(nullptr, T::s_pStorage);
        EXPECT_EQ(nullptr, pBinding);
        EXPECT_EQ(0, operation);
        return;
    }
    ASSERT_NE(nullptr, T::s_pStorage);
    EXPECT_EQ(100 * static_cast<int>(sizeof(T)), T::s_pStorage->GetShrinkThreshold());
    EXPECT_EQ(10000, T::s_pStorage->GetGrowCount());
    EXPECT_EQ(200, T::s_pStorage->GetLimit());
    ASSERT_NE(nullptr, pBinding);
    EXPECT_EQ(operation, pBinding->nOperation);
    EXPECT_EQ(GetSvrEventEntry(operation), pBinding->pfnEntry);
    EXPECT_EQ(&T::Allocate, pBinding->pfnAllocate);
    RaCSvrEventBase *pObject = pBinding->pfnAllocate();
    ASSERT_NE(nullptr, pObject);
    EXPECT_EQ(id, pObject->GetID());
    EXPECT_EQ(1, T::s_pStorage->GetLiveCount());
    pObject->Free();
    EXPECT_EQ(0, T::s_pStorage->GetLiveCount());
}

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
#define X(id, name, direction, coding, operation) CheckRow<RaCSvrEvent_##name>(id, #name, direction, coding, operation);
    RA_SVR_EVENT_CLASSES(X)
#undef X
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
