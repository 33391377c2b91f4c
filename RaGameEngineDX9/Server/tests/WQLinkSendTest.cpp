// Frames written in place into the send queue, on a socket object that holds what is sent.
#include "WQBlockPool.h"
#include "WQMemorySocket.h"

#include "SbMsgAll.h"
#include "WQByteQueue.h"

#include "TestSupport/SameBytes.h"
#include "TestSupport/ScopedEnv.h"
#include "TestSupport/TestBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace
{
class QuietOwner : public IWQLinkOwner
{
  public:
    void OnLinkNotify(WQLink *, int) override
    {
    }
    int OnFrame(WQLink *, unsigned short, IWQStream *) override
    {
        return 1;
    }
};

// A link whose socket keeps every frame in its send queue, that queue starting with nFiller
// bytes of filler (0xEE).
class WQLinkSendTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_config.emplace("XDG_CONFIG_HOME", "/nonexistent/raserver-send-test");
        m_pLink = new WQMemoryLink(&m_owner);
        m_pLink->AddRef();
        WQAddress a;
        a.port = 1;
        ASSERT_EQ(1, m_pLink->Connect(a, 0)); // the version notice goes out at once
        m_pLink->pSocket->bHoldSends = true;
        ASSERT_EQ(0u, Queue().GetSize());
    }
    void TearDown() override
    {
        g_WQBlockPool.SetLimit(0);
        m_hold.Clear();
        m_pLink->Release();
        m_config.reset();
        EXPECT_EQ(g_WQBlockPool.GetMadeCount(), g_WQBlockPool.GetFreeCount()) << "every block back in the pool";
    }
    WQBlockQueue &Queue()
    {
        return m_pLink->pSocket->m_SendQueue;
    }
    void Fill(unsigned int nFiller)
    {
        Bytes filler(nFiller, 0xEE);
        ASSERT_EQ(1, Queue().Write(filler.data(), nFiller));
    }
    Bytes Take()
    {
        Bytes bytes(Queue().GetSize());
        EXPECT_EQ(1, Queue().Read(bytes.data(), static_cast<unsigned int>(bytes.size())));
        return bytes;
    }
    static Bytes Frame(const WQMsg &msg)
    {
        WQByteQueue body;
        EXPECT_EQ(1, msg.Write(&body));
        Bytes bytes = body.GetBytes();
        uint32_t n = static_cast<uint32_t>(bytes.size());
        unsigned short id = msg.GetID();
        return Concat(
            {B({int(n & 0xFF), int(n >> 8 & 0xFF), int(n >> 16 & 0xFF), int(n >> 24), id & 0xFF, id >> 8}), bytes});
    }

    std::optional<ScopedEnv> m_config;
    QuietOwner m_owner;
    WQMemoryLink *m_pLink = nullptr;
    WQBlockQueue m_hold; // blocks kept out of the pool
};

SBMSG::CMSG_COMM_MEMO_LIST_NTF *MemoList()
{
    auto *p = new SBMSG::CMSG_COMM_MEMO_LIST_NTF;
    std::memset(static_cast<void *>(static_cast<SBMSG::MSG_COMM_MEMO_LIST_NTF *>(p)), 0x41,
                sizeof(SBMSG::MSG_COMM_MEMO_LIST_NTF));
    return p;
}
} // namespace

// The header falls wholly in the tail block, across its end, or at the start of a new block;
// the body runs over several blocks. Every frame goes out as framed alone.
TEST_F(WQLinkSendTest, FramesAreWrittenWholeWhereverTheTailEnds)
{
    SBMSG::CMSG_GAME_MOVE_EX_NTF move;
    move.id = 77;
    move.px = 300;
    move.dy = -1;
    SBMSG::CMSG_GAME_CHAT_NTF chat;
    chat.idSender = 5;
    chat.msg = "hello";
    std::unique_ptr<SBMSG::CMSG_COMM_MEMO_LIST_NTF> memo(MemoList());
    for (unsigned int nFiller : {0u, 10u, 1019u, 1020u, 1023u, 1024u})
    {
        Fill(nFiller);
        ASSERT_EQ(1, m_pLink->Send(&move));
        ASSERT_EQ(1, m_pLink->Send(memo.get()));
        ASSERT_EQ(1, m_pLink->Send(&chat));
        Bytes expected = Concat({Bytes(nFiller, 0xEE), Frame(move), Frame(*memo), Frame(chat)});
        EXPECT_PRED_FORMAT2(SameBytes, expected, Take()) << nFiller;
    }
}

// A pool that runs dry in the middle of a body fails the send and takes the whole frame back:
// the queue holds what it held, and the link goes on.
TEST_F(WQLinkSendTest, ABodyThatDoesNotFitTakesItsFrameBack)
{
    Fill(1000);
    while (g_WQBlockPool.GetFreeCount() > 0)
        m_hold.PushBlock(g_WQBlockPool.Take());
    g_WQBlockPool.SetLimit(g_WQBlockPool.GetMadeCount() + 2); // not the six the body needs
    std::unique_ptr<SBMSG::CMSG_COMM_MEMO_LIST_NTF> memo(MemoList());
    uint32_t nInUse = g_WQBlockPool.GetMadeCount() - g_WQBlockPool.GetFreeCount();
    EXPECT_EQ(0, m_pLink->Send(memo.get()));
    EXPECT_TRUE(m_pLink->IsConnected());
    EXPECT_EQ(1000u, Queue().GetSize());
    EXPECT_EQ(nInUse, g_WQBlockPool.GetMadeCount() - g_WQBlockPool.GetFreeCount()) << "the blocks it took went back";
    EXPECT_EQ(2u, g_WQBlockPool.GetFreeCount());

    g_WQBlockPool.SetLimit(0);
    ASSERT_EQ(1, m_pLink->Send(memo.get()));
    EXPECT_PRED_FORMAT2(SameBytes, Concat({Bytes(1000, 0xEE), Frame(*memo)}), Take());
}
