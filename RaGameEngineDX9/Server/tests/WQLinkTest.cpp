// The link against the local protocol server, in both socket kinds.
#include "WQBlockPool.h"
#include "WQLink.h"
#include "WQNet.h"

#include "ProtoServer.h"
#include "SbMsgAll.h"
#include "SbMsgFactory.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Net/WinSock2.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
// What the owner saw of one frame.
struct Got
{
    unsigned short id;
    int32_t version;    // the body's first word when it read as MSG_CHECK_VERSION_NTF
    int nRead;          // the result of the owner's read
    WQAddress scs, cms; // the addresses of MSG_LOGIN_JOIN_GAME_ANS
};

// Stands in for the session on the far side of the link: it records every notice and frame in
// order, and two switches let a test steer how a frame is read and whether the link is closed from
// inside the callback.
class RecordingOwner : public IWQLinkOwner
{
  public:
    void OnLinkNotify(WQLink *, int nKind) override
    {
        notes.push_back(nKind);
    }
    int OnFrame(WQLink *pLink, unsigned short nID, IWQStream *pStream) override
    {
        Got got = {nID, 0, 0, {}, {}};
        if (nReadBytes >= 0)
        {
            // Zeroed, so that a read of fewer than four bytes leaves the rest of version at 0. A
            // test may set nReadBytes to 64 at most.
            uint8_t buffer[64] = {};
            got.nRead = pStream->Read(buffer, static_cast<unsigned int>(nReadBytes));
            std::memcpy(&got.version, buffer, 4);
        }
        else
        {
            // CreateMsg gives null for a body it cannot read, and that becomes nRead 0. The
            // message belongs to this method, which deletes it once the wanted fields are copied
            // out.
            WQMsg *pMsg = SBMSG::CreateMsg(nID, pStream);
            got.nRead = pMsg != nullptr;
            if (pMsg && nID == SBMSG::CMSG_CHECK_VERSION_NTF::MSG_ID)
                got.version = static_cast<SBMSG::CMSG_CHECK_VERSION_NTF *>(pMsg)->version;
            if (pMsg && nID == SBMSG::CMSG_LOGIN_JOIN_GAME_ANS::MSG_ID)
            {
                got.scs = static_cast<SBMSG::CMSG_LOGIN_JOIN_GAME_ANS *>(pMsg)->scsInfo;
                got.cms = static_cast<SBMSG::CMSG_LOGIN_JOIN_GAME_ANS *>(pMsg)->cmsInfo;
            }
            delete pMsg;
        }
        frames.push_back(got);
        // Closing comes after the push, so the frame that triggered the close is still recorded.
        if (bCloseInFrame)
            pLink->Close();
        return got.nRead;
    }

    std::vector<int> notes;
    std::vector<Got> frames;
    int nReadBytes = -1; // -1: read through CreateMsg
    bool bCloseInFrame = false;
};

// Writes the low byte first, as the wire has it: 1000 is 0x3e8 and gives "e8030000".
std::string Hex32(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%02x%02x%02x%02x", v & 0xff, v >> 8 & 0xff, v >> 16 & 0xff, v >> 24);
    return text;
}

// A frame of MSG_CHECK_VERSION_NTF (20001) carrying v, as raw hex.
std::string VersionFrame(uint32_t v)
{
    // The header is six bytes: a four-byte length that counts the body alone (4), then the
    // two-byte id, 20001 = 0x4e21, low byte first. VersionFrame(2) is therefore the ten bytes
    // 04000000214e02000000.
    return "04000000214e" + Hex32(v);
}

// Waits in real time. The fixture fakes the platform clock, which moves only when a test advances
// it, while the server runs on real time.
void RealSleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Parameter: the "Socket" value in the ini file, or null for no such key.
class WQLinkTest : public ::testing::TestWithParam<const char *>
{
  protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a literal.
        char pattern[] = "/tmp/raserver_test_XXXXXX";
        const char *made = mkdtemp(pattern);
        ASSERT_NE(nullptr, made);
        m_dir = made;
        // The old value is copied into a string before setenv, because the pointer from getenv may
        // not outlive the change.
        const char *old = std::getenv("XDG_CONFIG_HOME");
        m_hadConfig = old != nullptr;
        if (old)
            m_oldConfig = old;
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        std::filesystem::create_directories(m_dir + "/Sorbeting");
        Ini("");
        PlatformUseFakeClock(true);
    }
    // The order matters: the link goes first, so that its queues have given their blocks back
    // before the pool is counted. The buffer size, pool limit, clock and environment are shared by
    // the whole process and are reset for the next test.
    void TearDown() override
    {
        if (m_pLink)
            m_pLink->Release();
        m_server.Stop();
        PlatformUseFakeClock(false);
        WQSetSocketBufferSize(0);
        g_WQBlockPool.SetLimit(0);
        EXPECT_EQ(g_WQBlockPool.GetMadeCount(), g_WQBlockPool.GetFreeCount()) << "every block back in the pool";
        if (m_hadConfig)
            setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // Rewrites the whole file, so a second call keeps the Socket line and replaces whatever extra
    // the first one wrote. The extra lines land in the [SbCLI] section.
    void Ini(const std::string &extra)
    {
        std::ofstream ini(m_dir + "/Sorbeting/SbCLI.ini");
        ini << "[SbCLI]\n";
        if (GetParam())
            ini << "Socket=" << GetParam() << "\n";
        ini << extra;
    }
    bool IsEventKind() const
    {
        return GetParam() && std::string(GetParam()) == "1";
    }
    void Serve(const std::string &scenario)
    {
        m_server.SetStepTimeout(5000);
        ASSERT_TRUE(m_server.Load(scenario)) << m_server.GetError();
        // Port 0 lets the system pick a free port, which Address reads back through GetPort.
        ASSERT_TRUE(m_server.Listen(0)) << m_server.GetError();
        ASSERT_TRUE(m_server.Start());
    }
    WQAddress Address() const
    {
        WQAddress a;
        // The address is held in network byte order, hence htonl; the port is taken just as
        // GetPort returns it.
        a.ip = htonl(INADDR_LOOPBACK);
        a.port = m_server.GetPort();
        return a;
    }
    void Connect()
    {
        m_pLink = new WQLink(&m_owner);
        // This reference is the fixture's own, and TearDown releases it.
        m_pLink->AddRef();
        ASSERT_EQ(1, m_pLink->Connect(Address(), 0));
    }
    // Runs Process until the condition holds (at most 2 s of real time); Process results go to
    // m_nLastProcess.
    bool Pump(const std::function<bool()> &done)
    {
        // 400 rounds of 5 ms make the 2 s. Process runs before the condition is tested, so a
        // condition on m_nLastProcess sees this round's result and not one left from an earlier
        // Pump.
        for (int i = 0; i < 400; ++i)
        {
            m_nLastProcess = m_pLink->Process();
            if (done())
                return true;
            RealSleep(5);
        }
        return false;
    }
    // Sends a time notice that the scenario awaits with "expect MSG_TIME_NTF time=k". The server
    // holds back its next bytes until then, so a test can check the state between two pieces
    // without a race.
    void Sync(int32_t k)
    {
        SBMSG::CMSG_TIME_NTF sync;
        sync.time = k;
        ASSERT_EQ(1, m_pLink->Send(&sync));
    }
    // A closed link has no socket, which counts as nothing queued.
    uint32_t Queued() const
    {
        return m_pLink->GetSocket() ? m_pLink->GetSocket()->m_RecvQueue.GetSize() : 0;
    }
    void ExpectServerPassed()
    {
        ASSERT_TRUE(m_server.Wait(5000));
        EXPECT_TRUE(m_server.Passed()) << m_server.GetError();
    }
    // The link is closed and has let go of everything.
    void ExpectClosedClean()
    {
        // Equal made and free counts mean that no queue still holds a block. The pool is shared,
        // so this fits only while no other link has data queued. Of the notices only the last is
        // checked, as a link that reconnects has earlier ones.
        EXPECT_FALSE(m_pLink->IsConnected());
        EXPECT_EQ(nullptr, m_pLink->GetSocket());
        EXPECT_FALSE(m_pLink->IsHeaderPending());
        EXPECT_EQ(WQLink::NO_TIME, m_pLink->GetLinkTime());
        EXPECT_EQ(g_WQBlockPool.GetMadeCount(), g_WQBlockPool.GetFreeCount());
        ASSERT_FALSE(m_owner.notes.empty());
        EXPECT_EQ(IWQLinkOwner::LINK_CLOSING, m_owner.notes.back());
    }

    std::string m_dir, m_oldConfig;
    bool m_hadConfig = false;
    ProtoServer m_server;
    RecordingOwner m_owner;
    WQLink *m_pLink = nullptr;
    int m_nLastProcess = 1;
};

const char *const kSocketValues[] = {nullptr, "0", "2", "1"};

// Test names may hold only letters, digits and underscores, and the null parameter needs a name of
// its own.
std::string SocketName(const ::testing::TestParamInfo<const char *> &info)
{
    return info.param ? std::string("Socket") + info.param : std::string("NoSocketKey");
}
} // namespace

TEST_P(WQLinkTest, ConnectSendsTheVersionNoticeFirst)
{
    Serve("accept\nexpect MSG_CHECK_VERSION_NTF hex:" + Hex32(WQ_PROTOCOL_VERSION) + "\n");
    Connect();
    // Exactly one notice, already given when Connect returns. Process has not run yet, so the
    // version notice must leave from Connect itself.
    ASSERT_EQ(std::vector<int>{IWQLinkOwner::LINK_CONNECTED}, m_owner.notes);
    ExpectServerPassed();
    std::vector<ProtoFrame> frames = m_server.GetFrames();
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(20001, frames[0].id);
    // The golden bytes of the notice's body: the version, little-endian.
    const std::vector<uint8_t> golden = {uint8_t(WQ_PROTOCOL_VERSION), uint8_t(WQ_PROTOCOL_VERSION >> 8),
                                         uint8_t(WQ_PROTOCOL_VERSION >> 16), uint8_t(WQ_PROTOCOL_VERSION >> 24)};
    EXPECT_EQ(golden, frames[0].body);
    EXPECT_EQ(1, m_pLink->Process());
}

// One stream is cut at awkward places, with a Sync between the pieces: inside a header, inside a
// body, and then several frames in one piece. Each stage checks both what was delivered and what
// the link still holds.
TEST_P(WQLinkTest, FramesAreDeliveredOnceInOrderHoweverTheBytesArrive)
{
    Serve("accept\nexpect MSG_CHECK_VERSION_NTF\n"
          "raw 040000\n" // three bytes of a header
          "expect MSG_TIME_NTF time=1\n"
          "raw 00214e 01\n" // the rest of the header and one byte of the body
          "expect MSG_TIME_NTF time=2\n"
          "raw 000000\n" // the rest of the body
          "expect MSG_TIME_NTF time=3\n"
          "raw " +
          VersionFrame(2) + VersionFrame(3) +
          "00000000ca76\n" // two frames and an empty body
          "expect MSG_TIME_NTF time=4\n");
    Connect();
    // Three of six header bytes: the link leaves them in the queue and takes no part of the header
    // yet.
    ASSERT_TRUE(Pump([&] { return Queued() == 3; }));
    EXPECT_TRUE(m_owner.frames.empty());
    EXPECT_FALSE(m_pLink->IsHeaderPending());
    Sync(1);
    // Now the header is complete and taken out, which leaves the single body byte queued. The
    // owner must not hear of the frame until the other three arrive.
    ASSERT_TRUE(Pump([&] { return m_pLink->IsHeaderPending() && Queued() == 1; }));
    EXPECT_TRUE(m_owner.frames.empty());
    Sync(2);
    ASSERT_TRUE(Pump([&] { return !m_owner.frames.empty(); }));
    ASSERT_EQ(1u, m_owner.frames.size());
    EXPECT_EQ(20001, m_owner.frames[0].id);
    EXPECT_EQ(1, m_owner.frames[0].version);
    Sync(3);
    // One piece brings versions 2 and 3 and then 00000000ca76, a header with length 0 and id
    // 0x76ca = 30410. An empty body still has to reach the owner and read as a message.
    ASSERT_TRUE(Pump([&] { return m_owner.frames.size() >= 4; }));
    ASSERT_EQ(4u, m_owner.frames.size());
    EXPECT_EQ(2, m_owner.frames[1].version);
    EXPECT_EQ(3, m_owner.frames[2].version);
    EXPECT_EQ(30410, m_owner.frames[3].id);
    EXPECT_EQ(1, m_owner.frames[3].nRead);
    EXPECT_EQ(0u, Queued());
    Sync(4);
    ExpectServerPassed();
    EXPECT_EQ(1, m_pLink->Process());
}

TEST_P(WQLinkTest, ReadersStayInsideTheirBody)
{
    Serve("accept\nexpect MSG_CHECK_VERSION_NTF\n"
          "raw " +
          VersionFrame(5) + VersionFrame(6) +
          "\n"
          "expect MSG_TIME_NTF time=1\n"
          "raw " +
          VersionFrame(7) + VersionFrame(8) + "\n");
    Connect();
    // Taking one byte of four: the rest goes, the next frame reads whole.
    m_owner.nReadBytes = 1;
    ASSERT_TRUE(Pump([&] { return m_owner.frames.size() == 2; }));
    EXPECT_EQ(1, m_owner.frames[0].nRead);
    // The one byte read is the low byte of 5, and the zeroed buffer supplies the rest.
    EXPECT_EQ(5, m_owner.frames[0].version);
    EXPECT_EQ(6, m_owner.frames[1].version & 0xff);
    // Asking for eight of four fails at the body's end and takes nothing of the next frame.
    m_owner.nReadBytes = 8;
    // The server sends the second pair only after this, so the new nReadBytes cannot touch the
    // first two frames.
    Sync(1);
    ASSERT_TRUE(Pump([&] { return m_owner.frames.size() == 4; }));
    // The owner returned 0 for this frame, yet the next one still arrives: a failed read does not
    // close the link.
    EXPECT_EQ(0, m_owner.frames[2].nRead);
    EXPECT_EQ(0, m_owner.frames[3].nRead);
    EXPECT_EQ(20001, m_owner.frames[3].id);
    EXPECT_EQ(0u, Queued());
    ExpectServerPassed();
}

// The server's expect lines do half the checking here: a keep-alive sent too early or twice would
// arrive where another time value is awaited and fail the scenario.
TEST_P(WQLinkTest, TimeNoticesAndKeepAlive)
{
    const uint32_t kNoTime = 0xFFFFFFFFu;
    Serve("accept\nexpect MSG_CHECK_VERSION_NTF\n"
          "send MSG_TIME_NTF time=-1\n"
          "expect MSG_TIME_NTF time=1\n"               // no keep-alive without a time base
          "header MSG_TIME_NTF 6\nraw e8030000 abcd\n" // 1000, and two bytes more
          "raw " +
          VersionFrame(9) +
          "\n"
          "expect MSG_TIME_NTF time=11000\n" // the one keep-alive after 10000 ms
          "expect MSG_TIME_NTF time=2\n"
          "expect MSG_TIME_NTF time=31000\n");
    Connect();
    EXPECT_EQ(kNoTime, m_pLink->GetLinkTime());
    // Gives the notice with time=-1 real time to arrive. As an unsigned value it is 0xFFFFFFFF,
    // the mark for no time, so the link still has no time base after it.
    RealSleep(50);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(1, m_pLink->Process());
    EXPECT_EQ(kNoTime, m_pLink->GetLinkTime());
    // The clock is advanced in nanoseconds: 20000 ms times 1000000. That is twice the keep-alive
    // interval, but without a time base nothing may be sent.
    PlatformAdvanceFakeClock(20000ull * 1000000);
    EXPECT_EQ(1, m_pLink->Process());
    Sync(1);
    ASSERT_TRUE(Pump([&] { return !m_owner.frames.empty(); }));
    ASSERT_EQ(1u, m_owner.frames.size()); // the time notices never reach the owner
    // The time notice before this frame had six body bytes. Reading 9 here shows that the two
    // extra ones were dropped and the stream stayed in step.
    EXPECT_EQ(9, m_owner.frames[0].version);
    EXPECT_EQ(1000u, m_pLink->GetLinkTime());
    // One millisecond short of the interval: 1000 + 9999 = 10999, and no keep-alive yet.
    PlatformAdvanceFakeClock(9999ull * 1000000);
    EXPECT_EQ(1, m_pLink->Process());
    EXPECT_EQ(10999u, m_pLink->GetLinkTime());
    PlatformAdvanceFakeClock(1ull * 1000000);
    EXPECT_EQ(1, m_pLink->Process()); // sends 11000
    // The clock stands still, so these calls must not send a second one; the server awaits time=2
    // next.
    EXPECT_EQ(1, m_pLink->Process());
    EXPECT_EQ(1, m_pLink->Process());
    EXPECT_EQ(11000u, m_pLink->GetLinkTime());
    Sync(2);
    PlatformAdvanceFakeClock(20000ull * 1000000);
    EXPECT_EQ(1, m_pLink->Process()); // 20000 ms at once: one notice with all of it
    ExpectServerPassed();
}

// Uses a link that is never connected, since the time base alone is under test. The clock's low 31
// bits wrap to 0 after 100 ms and stand at 150 after 250 ms, yet the link time must read 5000 +
// 250 = 5250.
TEST_P(WQLinkTest, LinkTimeAcrossTheClockWrap)
{
    RecordingOwner owner;
    WQLink *pLink = new WQLink(&owner);
    pLink->AddRef();
    EXPECT_EQ(WQLink::NO_TIME, pLink->GetLinkTime());
    // Bring the clock's low 31 bits to 100 ms before they wrap.
    uint32_t now = WQClock() & 0x7FFFFFFFu;
    PlatformAdvanceFakeClock((uint64_t(0x7FFFFFFFu - now) - 99) * 1000000);
    EXPECT_EQ(0x7FFFFFFFu - 99, WQClock() & 0x7FFFFFFFu);
    pLink->SetTimeBase(5000);
    PlatformAdvanceFakeClock(250ull * 1000000);
    EXPECT_EQ(5250u, pLink->GetLinkTime());
    // Setting the no-time value as the base takes the time base away again.
    pLink->SetTimeBase(0xFFFFFFFFu);
    EXPECT_EQ(WQLink::NO_TIME, pLink->GetLinkTime());
    pLink->Release();
}

TEST_P(WQLinkTest, SendsTheSocketCannotTakeAtOnceKeepTheirOrder)
{
    // Small buffers and a server that stalls before reading fill the socket quickly, so part of
    // the data has to wait in m_SendQueue.
    WQSetSocketBufferSize(4096);
    const int kFrames = 400; // far more than the buffers of both ends hold
    std::string scenario = "accept\nexpect MSG_CHECK_VERSION_NTF\nstall 200\n";
    for (int i = 0; i < kFrames; ++i)
        scenario += "expect MSG_COMM_MEMO_LIST_NTF\n";
    scenario += "expect MSG_TIME_NTF time=77\n";
    Serve(scenario);
    Connect();
    SBMSG::CMSG_COMM_MEMO_LIST_NTF memo;
    // The fill goes through the plain data struct, so that it leaves the rest of the message
    // object alone.
    std::memset(static_cast<void *>(static_cast<SBMSG::MSG_COMM_MEMO_LIST_NTF *>(&memo)), 0x5a,
                sizeof(SBMSG::MSG_COMM_MEMO_LIST_NTF));
    bool bHeld = false;
    for (int i = 0; i < kFrames; ++i)
    {
        ASSERT_EQ(1, m_pLink->Send(&memo));
        bHeld = bHeld || m_pLink->GetSocket()->m_SendQueue.GetSize() > 0;
    }
    // Without a held frame the queue was never used and the rest of the test would prove nothing.
    EXPECT_TRUE(bHeld) << "the socket took every frame at once";
    Sync(77);
    ASSERT_TRUE(Pump([&] { return m_pLink->GetSocket()->m_SendQueue.GetSize() == 0; }));
    ExpectServerPassed();
    std::vector<ProtoFrame> frames = m_server.GetFrames();
    // The version notice, the 400 memos and the closing time notice. The loop below starts at 1 to
    // pass over the version notice.
    ASSERT_EQ(size_t(kFrames + 2), frames.size());
    const std::vector<uint8_t> body(sizeof(SBMSG::MSG_COMM_MEMO_LIST_NTF), 0x5a);
    for (int i = 1; i <= kFrames; ++i)
        ASSERT_EQ(body, frames[i].body) << i;
}

// One link object goes through four connections to the same server, which shows that nothing of a
// half-read header or body survives into the next Connect.
TEST_P(WQLinkTest, ServerClosingEndsTheLinkCleanly)
{
    struct Case
    {
        const char *name;
        std::string before; // what the server sends before it closes
    } cases[] = {
        {"after the version notice", ""},
        {"mid-header", "raw 0400\n"},
        {"mid-body", "raw 04000000214e01\n"},
    };
    std::string scenario;
    for (const Case &c : cases)
        scenario += "accept\nexpect MSG_CHECK_VERSION_NTF\n" + c.before + "close\n";
    scenario += "accept\nexpect MSG_CHECK_VERSION_NTF\n";
    Serve(scenario);
    m_pLink = new WQLink(&m_owner);
    m_pLink->AddRef();
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(1, m_pLink->Connect(Address(), 0));
        ASSERT_TRUE(Pump([&] { return m_nLastProcess == 0; }));
        ExpectClosedClean();
        EXPECT_TRUE(m_owner.frames.empty());
        // On a closed link Process keeps returning 0.
        EXPECT_EQ(0, m_pLink->Process());
    }
    // A new Connect works.
    ASSERT_EQ(1, m_pLink->Connect(Address(), 0));
    ExpectServerPassed();
    m_pLink->Close();
    ExpectClosedClean();
}

TEST_P(WQLinkTest, ServerClosingDuringASend)
{
    WQSetSocketBufferSize(4096);
    Serve("accept\nexpect MSG_CHECK_VERSION_NTF\nclose\n");
    Connect();
    SBMSG::CMSG_COMM_MEMO_LIST_NTF memo;
    std::memset(static_cast<void *>(static_cast<SBMSG::MSG_COMM_MEMO_LIST_NTF *>(&memo)), 0,
                sizeof(SBMSG::MSG_COMM_MEMO_LIST_NTF));
    // Waits for the scenario to end first, so the server has already closed when the sending
    // starts.
    ExpectServerPassed();
    int nSent = 1;
    // The first sends may still succeed, as the system can take bytes before it learns of the
    // close. Either Send or Process may notice it, and whichever returns 0 must have closed the
    // link by then, because no further call follows.
    for (int i = 0; i < 2000 && nSent; ++i)
    {
        nSent = m_pLink->Send(&memo);
        if (nSent)
            nSent = m_pLink->Process();
        if (nSent)
            RealSleep(1);
    }
    EXPECT_EQ(0, nSent);
    ExpectClosedClean();
}

TEST_P(WQLinkTest, CloseReturnsWhileBytesPourIn)
{
    Serve("accept\nexpect MSG_CHECK_VERSION_NTF\ngarbage 3000000\n");
    Connect();
    // Only the event kind's thread moves bytes without Process.
    for (int i = 0; i < 400 && IsEventKind() && Queued() == 0; ++i)
        RealSleep(5);
    if (IsEventKind())
    {
        EXPECT_GT(Queued(), 0u);
    }
    m_pLink->Close();
    ExpectClosedClean();
}

TEST_P(WQLinkTest, OversizedBodyClosesTheLinkBeforeQueuingIt)
{
    // Written before Connect makes the link, so that the limit is in place for it.
    Ini("MaxBodySize=100\n");
    Serve("accept\nexpect MSG_CHECK_VERSION_NTF\n"
          "header MSG_COMM_MEMO_LIST_NTF 100\ngarbage 100\n"
          "header MSG_COMM_MEMO_LIST_NTF 101\ngarbage 101\n");
    Connect();
    // Reads nothing, since the garbage body need not parse as a message; only the delivery counts.
    m_owner.nReadBytes = 0;
    ASSERT_TRUE(Pump([&] { return m_nLastProcess == 0; }));
    ASSERT_EQ(1u, m_owner.frames.size()); // the body of 100 bytes, and not the one above the limit
    EXPECT_EQ(30516, m_owner.frames[0].id);
    ExpectClosedClean();
}

TEST_P(WQLinkTest, DefaultBodyLimitIsOneMebibyte)
{
    // One byte above 1048576, and the body itself is never sent, so the link has to refuse on the
    // header alone.
    Serve("accept\nexpect MSG_CHECK_VERSION_NTF\nheader MSG_COMM_MEMO_LIST_NTF 1048577\n");
    Connect();
    ASSERT_TRUE(Pump([&] { return m_nLastProcess == 0; }));
    EXPECT_TRUE(m_owner.frames.empty());
    ExpectClosedClean();
}

// Both frames come in one piece, so the second may already be queued when the owner closes the
// link. It must not be delivered, and the same Process call must return 0.
TEST_P(WQLinkTest, ClosingFromInsideAFrameEndsTheLoop)
{
    Serve("accept\nexpect MSG_CHECK_VERSION_NTF\nraw " + VersionFrame(1) + VersionFrame(2) + "\n");
    Connect();
    m_owner.bCloseInFrame = true;
    ASSERT_TRUE(Pump([&] { return !m_owner.frames.empty(); }));
    EXPECT_EQ(0, m_nLastProcess);
    ASSERT_EQ(1u, m_owner.frames.size());
    ExpectClosedClean();
    SBMSG::CMSG_TIME_NTF late;
    late.time = 1;
    EXPECT_EQ(0, m_pLink->Send(&late));
}

TEST_P(WQLinkTest, LoginGameAndCommunityServers)
{
    ProtoServer game, community;
    ASSERT_TRUE(game.Load("accept\nexpect MSG_CHECK_VERSION_NTF\nsend MSG_TIME_NTF time=500\n"));
    ASSERT_TRUE(community.Load("accept\nexpect MSG_CHECK_VERSION_NTF\nexpect MSG_TIME_NTF time=9\n"));
    // Both servers listen before SetPeer, because their ports exist only from then on, and SetPeer
    // precedes Serve, whose scenario names them as @game and @community.
    ASSERT_TRUE(game.Listen(0));
    ASSERT_TRUE(community.Listen(0));
    m_server.SetPeer("game", game.GetPort());
    m_server.SetPeer("community", community.GetPort());
    Serve("accept\nexpect MSG_CHECK_VERSION_NTF\n"
          "send MSG_LOGIN_JOIN_GAME_ANS result=1 scsInfo=@game cmsInfo=@community idUser=42\n");
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(community.Start());
    Connect();
    ASSERT_TRUE(Pump([&] { return !m_owner.frames.empty(); }));
    ASSERT_EQ(30107, m_owner.frames[0].id);
    ExpectServerPassed();
    // The answer names the other two servers; follow it as the session would.
    WQAddress gameAddress = m_owner.frames[0].scs, commAddress = m_owner.frames[0].cms;
    EXPECT_EQ(htonl(INADDR_LOOPBACK), gameAddress.ip);
    EXPECT_EQ(game.GetPort(), gameAddress.port);
    EXPECT_EQ(community.GetPort(), commAddress.port);
    RecordingOwner gameOwner, commOwner;
    WQLink *pGame = new WQLink(&gameOwner);
    WQLink *pComm = new WQLink(&commOwner);
    pGame->AddRef();
    pComm->AddRef();
    ASSERT_EQ(1, pGame->Connect(gameAddress, 0));
    ASSERT_EQ(1, pComm->Connect(commAddress, 1));
    // Pump drives m_pLink alone, so this link needs its own loop.
    for (int i = 0; i < 400 && pGame->GetLinkTime() == WQLink::NO_TIME; ++i)
    {
        pGame->Process();
        RealSleep(5);
    }
    // Exactly 500, as the fake clock has not moved since the notice arrived.
    EXPECT_EQ(500u, pGame->GetLinkTime());
    SBMSG::CMSG_TIME_NTF nine;
    nine.time = 9;
    EXPECT_EQ(1, pComm->Send(&nine));
    ASSERT_TRUE(game.Wait(5000));
    ASSERT_TRUE(community.Wait(5000));
    EXPECT_TRUE(game.Passed()) << game.GetError();
    EXPECT_TRUE(community.Passed()) << community.GetError();
    pGame->Release();
    pComm->Release();
    game.Stop();
    community.Stop();
}

// Runs each test once for every entry of kSocketValues.
INSTANTIATE_TEST_SUITE_P(SocketKinds, WQLinkTest, ::testing::ValuesIn(kSocketValues), SocketName);
