/*
 * Runs message bodies through the pooled server message classes and checks what comes out. The
 * fixture's storages must exist before a binding's pfnAllocate is called, and each object goes
 * back through Free before TearDown destroys them. RunReadCases reads bodies into pooled objects
 * and compares result, consumed bytes and fields, while AllocateFromUsedSlot dirties a slot first
 * to expose presets that are not set again. The byte builders make the little-endian input, and
 * the offset readers look at records without naming their fields. ExpectGroupBindings holds the
 * factory's table against the class list.
 */
#include "RaSvrEventGroupTest.h"

#include "RaSvrEventList.h"
#include "RaSvrEventTable.h"

#include "CStorageList.h"
#include "SbMsgFactory.h"
#include "WQByteQueue.h"

#include "TestSupport/DumpCapture.h"

#include <map>

void RaSvrEventGroupTest::SetUp()
{
    CreateSvrEventStorages();
}

void RaSvrEventGroupTest::TearDown()
{
    DestroyStorageList();
}

void RunReadCases(const std::vector<SvrReadCase> &cases)
{
    for (const SvrReadCase &c : cases)
    {
        // The trace adds the id and the case name to failures inside the loop, including those
        // raised by the check function.
        SCOPED_TRACE(testing::Message() << c.wID << ": " << c.pszWhat);
        const RaSvrEventBinding *pBinding = FindSvrEventBinding(c.wID);
        // A fatal failure leaves this function and skips the remaining cases, but the calling test
        // goes on.
        ASSERT_NE(nullptr, pBinding);
        RaCSvrEventBase *pObject = pBinding->pfnAllocate();
        ASSERT_NE(nullptr, pObject);
        WQByteQueue stream(c.body.data(), c.body.size());
        EXPECT_EQ(c.nResult, pObject->Read(&stream));
        // Consumption is the body size less what is left in the stream: 58 bytes with 12 left
        // count as 46.
        EXPECT_EQ(c.nConsumed == ALL ? c.body.size() : c.nConsumed, c.body.size() - stream.GetSize());
        // Calling an empty std::function would throw, so cases that pass nullptr are left out
        // here.
        if (c.check)
            c.check(pObject);
        // Failed expectations do not end the loop body, and a fatal one in the check leaves only
        // that function, so the object is still released.
        pObject->Free();
    }
}

RaCSvrEventBase *AllocateFromUsedSlot(unsigned short wID, const Bytes &fullBody)
{
    const RaSvrEventBinding *pBinding = FindSvrEventBinding(wID);
    if (!pBinding)
        return nullptr;
    RaCSvrEventBase *pFirst = pBinding->pfnAllocate();
    if (!pFirst)
        return nullptr;
    WQByteQueue stream(fullBody.data(), fullBody.size());
    // The whole body has to be read, or the slot would keep too little old data for the later
    // checks to mean anything.
    EXPECT_EQ(1, pFirst->Read(&stream)) << wID;
    EXPECT_EQ(0u, stream.GetSize()) << wID;
    pFirst->Free();
    RaCSvrEventBase *pAgain = pBinding->pfnAllocate();
    // This relies on the pool handing out the slot freed last. After Free, pFirst serves only as
    // an address; another slot is reported as a failure but still returned, and the caller has to
    // free it.
    EXPECT_EQ(pFirst, pAgain) << wID << ": the freed slot serves first";
    return pAgain;
}

Bytes WrittenBody(const WQMsg &msg)
{
    WQByteQueue queue;
    EXPECT_EQ(1, msg.Write(&queue));
    return queue.GetBytes();
}

Bytes I16(int value)
{
    // Only the low 16 bits are kept: 300 is 0x012C and becomes 2C 01.
    return B({value & 0xFF, (value >> 8) & 0xFF});
}

// The 64-bit parameter takes signed and unsigned 32-bit values alike; 501 is 0x1F5 and becomes F5
// 01 00 00.
Bytes I32(int64_t value)
{
    Bytes out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return out;
}

Bytes I64(int64_t value)
{
    Bytes out;
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    return out;
}

Bytes Fill(size_t nCount, int value)
{
    return Bytes(nCount, static_cast<uint8_t>(value));
}

Bytes WireString(const char *pszAscii)
{
    const size_t n = std::strlen(pszAscii);
    // The length counts bytes and includes the terminator: "ok" gives 2 * 3 = 6, then six bytes of
    // text, 8 in all. An empty string still has length 2.
    Bytes out = I16(static_cast<int>(2 * (n + 1)));
    for (size_t i = 0; i < n; ++i)
        out.insert(out.end(), {static_cast<uint8_t>(pszAscii[i]), 0});
    out.insert(out.end(), {0, 0});
    return out;
}

std::string DumpedBody(unsigned short wID, const Bytes &body)
{
    // The capture has to exist before DumpMsg runs, or the printed line would not be in its text.
    DumpCapture capture;
    WQByteQueue stream(body.data(), body.size());
    SBMSG::DumpMsg(wID, &stream);
    return capture.Text();
}

Bytes BodyWithText(size_t size, size_t offset, size_t nUnits)
{
    Bytes body(size, 0);
    // Only the low byte of each unit is set, the high byte stays 0. The caller must keep offset +
    // 2 * nUnits within size, as nothing checks it here.
    for (size_t i = 0; i < nUnits; ++i)
        body[offset + 2 * i] = 'Z';
    return body;
}

int32_t At32(const void *pBody, size_t offset)
{
    int32_t value;
    // Copying the bytes allows offsets that are not aligned for the type, which a cast pointer
    // would not.
    std::memcpy(&value, static_cast<const uint8_t *>(pBody) + offset, sizeof(value));
    return value;
}

int16_t At16(const void *pBody, size_t offset)
{
    int16_t value;
    std::memcpy(&value, static_cast<const uint8_t *>(pBody) + offset, sizeof(value));
    return value;
}

bool AllZero(const void *pBody, size_t offset, size_t count)
{
    const uint8_t *p = static_cast<const uint8_t *>(pBody) + offset;
    for (size_t i = 0; i < count; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

void ExpectGuildInfoDefaults(const SBMSG::GUILD_INFO &info)
{
    // Bytes 18 to 43 are left out: behind the first unit of the name the constructor may leave old
    // data.
    EXPECT_TRUE(AllZero(&info, 0, 18)) << "the guild id, level, score and the name's first unit";
    EXPECT_TRUE(AllZero(&info, 44, 8));
    EXPECT_EQ(-1, At32(&info, 52));
    EXPECT_TRUE(AllZero(&info, 56, 12));
    for (size_t offset = 68; offset < 84; offset += 4)
        EXPECT_EQ(-1, At32(&info, offset)) << offset;
}

void ExpectGuildMemberDefaults(const SBMSG::GUILD_MEMBER_INFO &member)
{
    EXPECT_TRUE(AllZero(&member, 0, 8));
    EXPECT_EQ(-1, At32(&member, 8));
    // Offset 12 is a single byte; the three behind it and the bytes from 34 to 99 are not checked.
    EXPECT_EQ(99, reinterpret_cast<const uint8_t *>(&member)[12]);
    EXPECT_TRUE(AllZero(&member, 16, 8));
    EXPECT_EQ(-1, At32(&member, 24));
    EXPECT_EQ(-1, At32(&member, 28));
    EXPECT_EQ(0, At16(&member, 32));
    EXPECT_TRUE(AllZero(&member, 100, 16));
}

namespace
{
// The class list passes these words as its direction argument, so the names must match those used
// in RA_SVR_EVENT_CLASSES.
enum Direction
{
    SENT,
    RECEIVED,
    BOTH,
};
} // namespace

void ExpectGroupBindings(std::initializer_list<std::pair<int, int>> ranges, std::initializer_list<int> classless,
                         std::initializer_list<int> silent)
{
    std::map<int, Direction> classes;
// Each entry of the class list becomes one assignment, which turns the list into a map from id to
// direction.
#define X(id, name, direction, coding, operation) classes[id] = direction;
    RA_SVR_EVENT_CLASSES(X)
#undef X
    for (const auto &[first, last] : ranges)
    {
        for (int id = first; id <= last; ++id)
        {
            const auto it = classes.find(id);
            // An id without a class counts as not received, so a row for it in the factory's table
            // is a failure too.
            const bool bReceived = it != classes.end() && it->second != SENT;
            EXPECT_EQ(bReceived, FindSvrEventBinding(static_cast<unsigned short>(id)) != nullptr) << id;
        }
    }
    for (int id : classless)
    {
        EXPECT_EQ(0u, classes.count(id)) << id;
        EXPECT_EQ(nullptr, FindSvrEventBinding(static_cast<unsigned short>(id))) << id;
    }
    for (int id : silent)
    {
        EXPECT_TRUE(IsSilentSvrEvent(static_cast<unsigned short>(id))) << id;
        EXPECT_EQ(nullptr, FindSvrEventBinding(static_cast<unsigned short>(id))) << id;
    }
}
