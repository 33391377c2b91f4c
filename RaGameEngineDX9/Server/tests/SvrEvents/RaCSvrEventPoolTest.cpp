// The pools of the message classes and the model's failure paths, on a few typical classes:
// MSG_WORLD_TIME_NTF (received, raw), MSG_OBJECT_USE_REQ (sent), MSG_LEAVE_SCS_NTF (both, no
// body), MSG_ERR_MSG_NTF (received, a list of strings and a string).
#include "RaSvrEventClasses.h"
#include "RaSvrEventTable.h"

#include "CStorageList.h"
#include "WQByteQueue.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/TestBytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace
{
typedef RaCSvrEvent_MSG_WORLD_TIME_NTF TimeNtf;
typedef RaCSvrEvent_MSG_OBJECT_USE_REQ UseReq;
typedef RaCSvrEvent_MSG_LEAVE_SCS_NTF LeaveScs;
typedef RaCSvrEvent_MSG_ERR_MSG_NTF ErrMsg;

// "CStorage<T>에서 생성하지 않은 메모리를 삭제하려는 시도"
const char FOREIGN[] = "CStorage<T>\xBF\xA1\xBC\xAD \xBB\xFD\xBC\xBA\xC7\xCF\xC1\xF6 \xBE\xCA\xC0\xBA "
                       "\xB8\xDE\xB8\xF0\xB8\xAE\xB8\xA6 \xBB\xE8\xC1\xA6\xC7\xCF\xB7\xC1\xB4\xC2 \xBD\xC3\xB5\xB5";
// The texts as the log keeps them, in the system code page.
const std::string ALLOCATE_FAILED = "[RaCSvrEvent::Allocate \xBD\xC7\xC6\xD0] EvtID : ";
const std::string FREE_FAILED = "[RaCSvrEvent::Free \xBD\xC7\xC6\xD0] EvtID : ";

// Every test gets its own set of pools: SetUp creates them empty and TearDown destroys them, which
// also resets each class's s_pStorage to null. The live counts below can therefore be absolute
// numbers, and an object must not be used after its test.
class RaCSvrEventPool : public testing::Test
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

TEST_F(RaCSvrEventPool, AFreedSlotIsReusedFirst)
{
    RaCSvrEventBase *a = TimeNtf::Allocate();
    RaCSvrEventBase *b = TimeNtf::Allocate();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(2, TimeNtf::s_pStorage->GetLiveCount());
    a->Free();
    EXPECT_EQ(1, TimeNtf::s_pStorage->GetLiveCount());
    // Getting the address of a back makes a valid again, so the a->Free() below releases this
    // third allocation and the count falls from 2 to 0.
    EXPECT_EQ(a, TimeNtf::Allocate());
    b->Free();
    a->Free();
    EXPECT_EQ(0, TimeNtf::s_pStorage->GetLiveCount());
}

// Walks the pool across its first block boundary. The first block holds 100 objects, so number 101
// needs a second block, which is made with the grow count of 10000 as its capacity.
TEST_F(RaCSvrEventPool, TheHundredAndFirstObjectAddsABlockAndAFreeInAFullBlockServesNext)
{
    CStorage<TimeNtf> *pool = TimeNtf::s_pStorage;
    std::vector<RaCSvrEventBase *> objects;
    for (int i = 0; i < 100; ++i)
        objects.push_back(TimeNtf::Allocate());
    EXPECT_EQ(0, pool->GetAvailBlockCount());
    EXPECT_EQ(1, pool->GetFullBlockCount());
    objects.push_back(TimeNtf::Allocate());
    ASSERT_NE(nullptr, objects.back());
    EXPECT_EQ(1, pool->GetAvailBlockCount());
    ASSERT_NE(nullptr, pool->GetAvailChain());
    EXPECT_EQ(10000, pool->GetAvailChain()->m_nCapacity);
    EXPECT_EQ(101, pool->GetLiveCount());

    // The first block is full; freeing one of its objects puts it at the head of the free chain.
    RaCSvrEventBase *inFull = objects[37];
    // A full block is not on the free chain, so this free has to move it back. It lands in front
    // of the 10000 block, which is why the chain's head now shows capacity 100 and the next
    // Allocate returns this very slot.
    inFull->Free();
    EXPECT_EQ(0, pool->GetFullBlockCount());
    EXPECT_EQ(100, pool->GetAvailChain()->m_nCapacity);
    EXPECT_EQ(inFull, TimeNtf::Allocate());
    // objects[37] was freed above but handed out again at the same address, so each of the 101
    // pointers is live here and is freed exactly once.
    for (RaCSvrEventBase *p : objects)
        p->Free();
    EXPECT_EQ(0, pool->GetLiveCount());
}

// A class that is only sent has no pool even after SetUp, so this takes the no-pool path of
// Allocate. 21023 is the message id of UseReq, appended to the log text in decimal.
TEST_F(RaCSvrEventPool, AllocateWithoutAPoolLogsTheIdAndGivesNull)
{
    DebugCapture log;
    EXPECT_EQ(nullptr, UseReq::Allocate());
    EXPECT_NE(std::string::npos, log.Text().find(ALLOCATE_FAILED + "21023\n")) << log.Text();
}

TEST_F(RaCSvrEventPool, FreeOfASentObjectLogsAndLeavesItAlone)
{
    UseReq msg;
    msg.id = 77;
    DebugCapture log;
    // Without a pool there is nothing to return the object to. It lives on the stack and is
    // destroyed at the end of the scope, so Free must not run its destructor; the unchanged id is
    // the sign of that.
    msg.Free();
    EXPECT_NE(std::string::npos, log.Text().find(FREE_FAILED + "21023\n")) << log.Text();
    EXPECT_EQ(77, msg.id);
}

TEST_F(RaCSvrEventPool, FreeOfAStackObjectOfABothClassIsRefusedByThePool)
{
    // One real object keeps the live count at 1, so a foreign free that was counted by mistake
    // would show as 0.
    RaCSvrEventBase *pooled = LeaveScs::Allocate();
    ASSERT_NE(nullptr, pooled);
    LeaveScs onStack;
    DebugCapture log;
    onStack.Free();
    const std::string text = log.Text();
    const size_t at = text.find(FOREIGN);
    ASSERT_NE(std::string::npos, at) << text;
    // rfind looks backwards from the message, so the tag has to stand before it; the next check
    // takes everything from the message to the end of the log.
    EXPECT_NE(std::string::npos, text.rfind("ERROR:", at)) << "tagged: " << text;
    EXPECT_EQ(std::string(FOREIGN) + "\n", text.substr(at)) << "then one line break, nothing more";
    EXPECT_EQ(1, LeaveScs::s_pStorage->GetLiveCount());
    pooled->Free();
    EXPECT_EQ(0, LeaveScs::s_pStorage->GetLiveCount());
}

// msgInfo (an id and a list of strings), then the string msg.
Bytes ErrMsgBody(int nArgs, bool bCutInSecond)
{
    // The layout is a four-byte id, a two-byte count, then strings with a two-byte length in
    // front. The count comes from nArgs but two strings are written regardless, so 2 is the value
    // that matches. The cut form promises 4 bytes for the second string and supplies one: 15 bytes
    // in place of 24.
    Bytes body = Concat({B({5, 0, 0, 0}), B({nArgs, 0})});
    body = Concat({body, B({4, 0, 'a', 0, 0, 0})}); // "a"
    if (bCutInSecond)
        return Concat({body, B({4, 0, 'b'})});
    body = Concat({body, B({4, 0, 'b', 0, 0, 0})});
    return Concat({body, B({4, 0, 'm', 0, 0, 0})});
}

TEST_F(RaCSvrEventPool, AnObjectFreedAfterAFailedReadReleasesWhatItRead)
{
    RaCSvrEventBase *object = ErrMsg::Allocate();
    ASSERT_NE(nullptr, object);
    const Bytes body = ErrMsgBody(2, true);
    WQByteQueue stream(body.data(), body.size());
    EXPECT_EQ(0, object->Read(&stream));
    auto *msg = static_cast<ErrMsg *>(object);
    EXPECT_FALSE(msg->msgInfo.vecArg.empty()) << "the list keeps what it read";
    // The sanitizer's leak check shows whether the strings of the list were released.
    object->Free();
    EXPECT_EQ(0, ErrMsg::s_pStorage->GetLiveCount());
}

// Here other stays allocated so that the count rests at 1 after the first Free; a second decrement
// would be visible as 0.
TEST_F(RaCSvrEventPool, ASecondFreeChangesNothing)
{
    RaCSvrEventBase *other = ErrMsg::Allocate();
    RaCSvrEventBase *object = ErrMsg::Allocate();
    ASSERT_TRUE(other && object);
    const Bytes body = ErrMsgBody(2, false);
    WQByteQueue stream(body.data(), body.size());
    ASSERT_EQ(1, object->Read(&stream));
    EXPECT_EQ(2u, static_cast<ErrMsg *>(object)->msgInfo.vecArg.size());
    object->Free();
    EXPECT_EQ(1, ErrMsg::s_pStorage->GetLiveCount());
    // The slot is free already: the members are not destroyed again and the count holds.
    object->Free();
    EXPECT_EQ(1, ErrMsg::s_pStorage->GetLiveCount());
    // The slot is live again under the same address, which makes the next object->Free() a proper
    // release and not a third free of an empty slot.
    EXPECT_EQ(object, ErrMsg::Allocate()) << "the slot went back once";
    object->Free();
    other->Free();
    EXPECT_EQ(0, ErrMsg::s_pStorage->GetLiveCount());
}

TEST_F(RaCSvrEventPool, AFieldCodedObjectFromThePoolReadsItsBody)
{
    RaCSvrEventBase *object = ErrMsg::Allocate();
    ASSERT_NE(nullptr, object);
    const Bytes body = ErrMsgBody(2, false);
    WQByteQueue stream(body.data(), body.size());
    ASSERT_EQ(1, object->Read(&stream));
    EXPECT_EQ(0u, stream.GetSize());
    auto *msg = static_cast<ErrMsg *>(object);
    EXPECT_EQ(5, msg->msgInfo.idText);
    ASSERT_EQ(2u, msg->msgInfo.vecArg.size());
    EXPECT_STREQ("a", msg->msgInfo.vecArg[0].c_str());
    EXPECT_STREQ("b", msg->msgInfo.vecArg[1].c_str());
    EXPECT_STREQ("m", msg->msg.c_str());
    WQByteQueue out;
    EXPECT_EQ(1, object->Write(&out));
    // The string comparisons above stop at the first zero byte, so only this comparison covers the
    // lengths and the zeros behind each letter.
    EXPECT_EQ(body, out.GetBytes());
    object->Free();
}

// Needs no pool, hence no fixture. EXPECT_EXIT runs Dump in a child process, so the trap ends the
// child and not the test run; the empty pattern accepts whatever it prints.
TEST(RaCSvrEventDump, IsABreakpoint)
{
    TimeNtf msg;
    EXPECT_EXIT(msg.Dump(), testing::KilledBySignal(SIGTRAP), "");
}
} // namespace
