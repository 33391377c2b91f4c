/*
 * Checks how whole message bodies pass through a stream, with small message classes for an empty
 * body, a plain body moved as one memory image and bodies coded field by field. The tests compare
 * the written bytes, read them back, and cut the input short to see which fields and bytes a
 * failed read leaves. The body stream tests then put a message behind a window of fixed size, over
 * a queue or over memory, so that a false length inside one body cannot eat into the next. The
 * last test destroys a message through its base class.
 */
#include "SBMSGPlainRecords.h"
#include "WQBodyStream.h"
#include "WQMsg.h"
#include "WQMsgList.h"
#include "WQMsgString.h"

#include "TestSupport/DumpCapture.h"
#include "TestSupport/SameBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// Messages of the three body codings, written as the message classes of the catalogue are.
namespace TestMsg
{
#pragma pack(push, 4)
// Nine 4-byte integers leave no gaps, so the 36 bytes in memory are also the 36 bytes on the wire.
struct MSG_SKILL_PREPARE_NTF
{
    int32_t values[9];
};
#pragma pack(pop)

// It holds a list object, so its memory image cannot serve as the wire form. The writer and reader
// below name the fields one by one and must keep the same order.
struct MSG_ATTACK_REQ
{
    int32_t idChar;
    uint8_t idxAtkSkill;
    SBMSG::ATTACK_TARGET targetMain;
    // Sent as a field of its own, besides the 16-bit count that the list writes. Nothing here ties
    // the two together, so whoever fills the body sets both.
    uint8_t cntTarget;
    WQMsgList<SBMSG::ATTACK_TARGET> targets;
    int32_t time;
};

// The chain stops at the first call that fails, and what earlier calls wrote stays in the stream.
int Write_MSG_ATTACK_REQ(IWQStream *s, const MSG_ATTACK_REQ *p)
{
    return WQWriteRaw(s, p->idChar) && WQWriteRaw(s, p->idxAtkSkill) && WQWriteRaw(s, p->targetMain) &&
                   WQWriteRaw(s, p->cntTarget) && p->targets.Write(s) && WQWriteRaw(s, p->time)
               ? 1
               : 0;
}

// Fields read before a failure keep their new values and later ones are not touched, so a caller
// must not use the body as a whole after a 0.
int Read_MSG_ATTACK_REQ(IWQStream *s, MSG_ATTACK_REQ *p)
{
    return WQReadRaw(s, p->idChar) && WQReadRaw(s, p->idxAtkSkill) && WQReadRaw(s, p->targetMain) &&
                   WQReadRaw(s, p->cntTarget) && p->targets.Read(s) && WQReadRaw(s, p->time)
               ? 1
               : 0;
}

struct MSG_PRINT_MSG_NTF
{
    WQMsgString msg;
};

// The id and name part of a catalogue class.
class TestMsgBase : public WQMsg
{
  public:
    // Only the pointer to the name is kept, so the text must outlive the message. The classes
    // below pass string literals.
    TestMsgBase(unsigned short id, const char *pszName) : m_id(id), m_pszName(pszName)
    {
    }
    unsigned short GetID() const override
    {
        return m_id;
    }
    const char *GetName() const override
    {
        return m_pszName;
    }

  private:
    unsigned short m_id;
    const char *m_pszName;
};

class CMSG_STOP_REGAIN_NTF : public TestMsgBase
{
  public:
    CMSG_STOP_REGAIN_NTF() : TestMsgBase(21004, "MSG_GAME_STOP_REGAIN_NTF")
    {
    }
    // Success without touching the stream: there is nothing to send for this body.
    int Write(IWQStream *) const override
    {
        return 1;
    }
    int Read(IWQStream *) override
    {
        return 1;
    }
};

class CMSG_SKILL_PREPARE_NTF : public TestMsgBase
{
  public:
    CMSG_SKILL_PREPARE_NTF() : TestMsgBase(31013, "MSG_GAME_SKILL_PREPARE_NTF")
    {
    }
    int Write(IWQStream *s) const override
    {
        // One stream call for the whole struct, so a short stream fails the body as a unit.
        return WQWriteRaw(s, m_body);
    }
    int Read(IWQStream *s) override
    {
        return WQReadRaw(s, m_body);
    }
    MSG_SKILL_PREPARE_NTF m_body;
};

class CMSG_ATTACK_REQ : public TestMsgBase
{
  public:
    CMSG_ATTACK_REQ() : TestMsgBase(31001, "MSG_GAME_ATTACK_REQ")
    {
    }
    int Write(IWQStream *s) const override
    {
        return Write_MSG_ATTACK_REQ(s, &m_body);
    }
    int Read(IWQStream *s) override
    {
        return Read_MSG_ATTACK_REQ(s, &m_body);
    }
    MSG_ATTACK_REQ m_body;
};

class CMSG_PRINT_MSG_NTF : public TestMsgBase
{
  public:
    CMSG_PRINT_MSG_NTF() : TestMsgBase(20003, "MSG_PRINT_MSG_NTF")
    {
    }
    int Write(IWQStream *s) const override
    {
        return m_body.msg.Write(s);
    }
    int Read(IWQStream *s) override
    {
        return m_body.msg.Read(s);
    }
    MSG_PRINT_MSG_NTF m_body;
};
} // namespace TestMsg

using namespace TestMsg;

TEST(WQMsg, EmptyBodyWritesNothingAndReadsFromNothing)
{
    CMSG_STOP_REGAIN_NTF msg;
    WQByteQueue q;
    EXPECT_EQ(1, msg.Write(&q));
    EXPECT_EQ(0u, q.GetSize());
    EXPECT_EQ(1, msg.Read(&q));
}

TEST(WQMsg, PlainBodyIsReadWholeOrNotAtAll)
{
    // The bytes run from 1 to 36, so a shifted or swapped byte shows up in the values.
    Bytes wire(36);
    for (size_t i = 0; i < wire.size(); ++i)
        wire[i] = static_cast<uint8_t>(i + 1);

    CMSG_SKILL_PREPARE_NTF msg;
    // The fill pattern reveals a partial read: with 35 of the 36 bytes present, the first and last
    // values must still hold it and the queue must keep all 35.
    std::memset(&msg.m_body, 0xAB, sizeof(msg.m_body));
    WQByteQueue shortQ = QueueOf(Bytes(wire.begin(), wire.end() - 1));
    EXPECT_EQ(0, msg.Read(&shortQ));
    EXPECT_EQ(35u, shortQ.GetSize());
    EXPECT_EQ(static_cast<int32_t>(0xABABABAB), msg.m_body.values[0]);
    EXPECT_EQ(static_cast<int32_t>(0xABABABAB), msg.m_body.values[8]);

    WQByteQueue q = QueueOf(wire);
    ASSERT_EQ(1, msg.Read(&q));
    EXPECT_EQ(0u, q.GetSize());
    // Little-endian: bytes 1 to 4 give 0x04030201, and the last four, 33 to 36, give 0x24232221.
    EXPECT_EQ(0x04030201, msg.m_body.values[0]);
    EXPECT_EQ(0x24232221, msg.m_body.values[8]);

    WQByteQueue out;
    ASSERT_EQ(1, msg.Write(&out));
    EXPECT_PRED_FORMAT2(SameBytes, wire, out.GetBytes());
}

TEST(WQMsg, MarshalledBodyHasNoPaddingBetweenFields)
{
    CMSG_ATTACK_REQ msg;
    msg.m_body.idChar = 0x11223344;
    msg.m_body.idxAtkSkill = 2;
    msg.m_body.targetMain = {1, 100, 5, 6};
    msg.m_body.cntTarget = 2;
    msg.m_body.targets.push_back({2, 200, 7, 8});
    msg.m_body.targets.push_back({4, 300, 9, 10});
    msg.m_body.time = -2;

    WQByteQueue q;
    ASSERT_EQ(1, msg.Write(&q));
    Bytes expected = Concat({
        B({0x44, 0x33, 0x22, 0x11}),                             // idChar
        B({0x02}),                                               // idxAtkSkill
        B({1, 0, 0, 0, 100, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}),   // targetMain
        B({0x02}),                                               // cntTarget
        B({0x02, 0x00}),                                         // list count
        B({2, 0, 0, 0, 200, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0}),   // targets[0]
        B({4, 0, 0, 0, 0x2C, 1, 0, 0, 9, 0, 0, 0, 10, 0, 0, 0}), // targets[1]
        B({0xFE, 0xFF, 0xFF, 0xFF}),                             // time
    });
    // 4 + 1 + 16 + 1 + 2 + 2 * 16 + 4 = 60. Padding after the single-byte fields would make it
    // longer.
    ASSERT_EQ(60u, expected.size());
    EXPECT_PRED_FORMAT2(SameBytes, expected, q.GetBytes());

    CMSG_ATTACK_REQ back;
    ASSERT_EQ(1, back.Read(&q));
    EXPECT_EQ(0x11223344, back.m_body.idChar);
    ASSERT_EQ(2u, back.m_body.targets.size());
    // 300 is 0x012C, sent as 2C 01 00 00, so this value needs more than its lowest byte to come
    // back right.
    EXPECT_EQ(300, back.m_body.targets[1].idTarget);
    EXPECT_EQ(-2, back.m_body.time);
}

TEST(WQMsg, MarshalledReadStopsAtTheFieldThatFails)
{
    // idChar and idxAtkSkill are there, targetMain is cut after 10 of its 16 bytes.
    Bytes wire = B({0x01, 0, 0, 0, 0x03, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0});
    WQByteQueue q = QueueOf(wire);
    CMSG_ATTACK_REQ msg;
    msg.m_body.idChar = 0;
    msg.m_body.idxAtkSkill = 0;
    // These values, and the 77 in time, mark fields that the failed read must not reach.
    msg.m_body.targetMain = {-1, -1, -1, -1};
    msg.m_body.time = 77;
    EXPECT_EQ(0, msg.Read(&q));
    EXPECT_EQ(1, msg.m_body.idChar);
    EXPECT_EQ(3, msg.m_body.idxAtkSkill);
    EXPECT_EQ(-1, msg.m_body.targetMain.typeTarget);
    EXPECT_EQ(77, msg.m_body.time);
    // Of the 15 bytes sent, idChar and idxAtkSkill took 5. The 16-byte read of targetMain found
    // only 10 and took none.
    EXPECT_EQ(10u, q.GetSize());
}

TEST(WQMsg, BodyStreamKeepsAMessageInsideItsOwnBody)
{
    // Two bodies back to back: a text that claims 8 bytes in a 6-byte body, then the next body.
    // Read from the queue itself the claim would be met with the next body's bytes.
    Bytes first = B({0x08, 0x00, 'a', 0, 'b', 0});
    Bytes next = B({0x04, 0x00, 'o', 0, 'k', 0});
    WQByteQueue q = QueueOf(Concat({first, next}));

    // The window is bounded by the body's size, while the bytes it reads are consumed from the
    // queue behind it.
    WQBodyStream body(&q, static_cast<unsigned int>(first.size()));
    EXPECT_EQ(6u, body.GetSize());
    CMSG_PRINT_MSG_NTF msg;
    // The length word is taken, then its claim of 8 is refused because the window has only 4 bytes
    // left.
    EXPECT_EQ(0, msg.Read(&body));
    EXPECT_EQ(4u, body.GetLeft());
    // A body stream refuses writes.
    EXPECT_EQ(0, body.Write("x", 1));

    // The link skips what the message left of its body, and the next one reads as sent.
    ASSERT_EQ(1, body.Read(nullptr, body.GetLeft()));
    EXPECT_PRED_FORMAT2(SameBytes, next, q.GetBytes());
    WQBodyStream body2(&q, static_cast<unsigned int>(next.size()));
    ASSERT_EQ(1, msg.Read(&body2));
    EXPECT_EQ("ok", static_cast<const std::string &>(msg.m_body.msg));
    EXPECT_EQ(0u, q.GetSize());
}

TEST(WQMsg, BodyReadInPlaceStaysInsideItsBytes)
{
    // The same two bodies in one piece of memory, the first read in place: the over-long claim
    // fails without reaching the next body's bytes, and a read fails whole or takes its bytes.
    Bytes bytes = Concat({B({0x08, 0x00, 'a', 0, 'b', 0}), B({0x04, 0x00, 'o', 0, 'k', 0})});
    WQBodyStream body(static_cast<const void *>(bytes.data()), 6);
    EXPECT_EQ(6u, body.GetSize());
    CMSG_PRINT_MSG_NTF msg;
    EXPECT_EQ(0, msg.Read(&body));
    EXPECT_EQ(4u, body.GetLeft());
    EXPECT_EQ(0, body.Write("x", 1));
    uint8_t five[5] = {};
    // Five bytes are asked of the four left, so nothing is taken and the later reads go on from
    // the same place.
    EXPECT_EQ(0, body.Read(five, 5));
    EXPECT_EQ(4u, body.GetSize());
    ASSERT_EQ(1, body.Read(nullptr, 1)); // skipped
    ASSERT_EQ(1, body.Read(five, 3));
    // The rest was 'a', 0, 'b', 0. Skipping one byte leaves 0, 'b', 0.
    EXPECT_PRED_FORMAT2(SameBytes, B({0, 'b', 0}), Bytes(five, five + 3));
    EXPECT_EQ(0u, body.GetLeft());

    WQBodyStream next(static_cast<const void *>(bytes.data() + 6), 6);
    ASSERT_EQ(1, msg.Read(&next));
    EXPECT_EQ("ok", static_cast<const std::string &>(msg.m_body.msg));
}

TEST(WQMsg, OwnerHoldingOnlyTheBaseDestroysTheWholeMessage)
{
    // The list's elements are released through the base pointer; ASan reports a leak or a
    // mismatched delete otherwise.
    std::unique_ptr<WQMsg> msg(new CMSG_ATTACK_REQ);
    // Gives the list elements to release. The downcast holds because the object was created as
    // this class just above.
    static_cast<CMSG_ATTACK_REQ *>(msg.get())->m_body.targets.resize(100);
    EXPECT_EQ(31001, msg->GetID());
    EXPECT_STREQ("MSG_GAME_ATTACK_REQ", msg->GetName());
    // Destruction follows Free on the same object, so the destructor has to cope with whatever
    // state Free leaves.
    msg->Free();
    msg.reset();
}
