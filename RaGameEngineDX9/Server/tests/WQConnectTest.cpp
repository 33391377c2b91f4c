// Connecting: the time limits, address resolution and the counted Winsock start.
#include "WQLink.h"
#include "WQNet.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Net/WinSock2.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
class NullOwner : public IWQLinkOwner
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

// A listener on 127.0.0.1 whose accept queue is full, so that new connects never complete.
class FullListener
{
  public:
    FullListener()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = {};
        // The port stays 0, so the system picks a free one, which getsockname then reports.
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof(a));
        listen(m_listener, 0);
        int len = sizeof(a);
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
        for (int i = 0; i < 4; ++i)
        {
            SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            ULONG on = 1;
            // Non-blocking, because connect would otherwise hang here as soon as the queue is
            // full.
            ioctlsocket(s, FIONBIO, &on);
            connect(s, reinterpret_cast<sockaddr *>(&a), sizeof(a));
            m_fillers.push_back(s);
        }
        // Gives the system time to work through the connects before a test relies on the full
        // queue.
        Sleep(100);
    }
    ~FullListener()
    {
        for (SOCKET s : m_fillers)
            closesocket(s);
        closesocket(m_listener);
    }
    uint16_t port = 0;

  private:
    SOCKET m_listener;
    std::vector<SOCKET> m_fillers;
};

class ConfigDir
{
  public:
    explicit ConfigDir(const std::string &ini)
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a literal.
        char pattern[] = "/tmp/raserver_connect_XXXXXX";
        m_dir = mkdtemp(pattern);
        const char *old = std::getenv("XDG_CONFIG_HOME");
        m_had = old != nullptr;
        // Copied before setenv, which may invalidate the pointer from getenv. m_had keeps an unset
        // variable apart from one set to an empty text, so the destructor can restore either.
        if (old)
            m_old = old;
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        std::filesystem::create_directories(m_dir + "/Sorbeting");
        // The temporary stream closes at the end of the statement, so the ini is complete on disk
        // when the constructor returns.
        std::ofstream(m_dir + "/Sorbeting/SbCLI.ini") << "[SbCLI]\n" << ini;
    }
    ~ConfigDir()
    {
        if (m_had)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // With an error code remove_all reports failure without a filesystem exception, which must
        // not leave a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

  private:
    std::string m_dir, m_old;
    bool m_had = false;
};

// Milliseconds a failed Connect took.
long long FailedConnectMs(int nFlag, uint16_t port)
{
    NullOwner owner;
    WQLink *pLink = new WQLink(&owner);
    // The reference held here keeps the link alive for the IsConnected check after the failure;
    // Release gives it up.
    pLink->AddRef();
    WQAddress a;
    a.ip = htonl(INADDR_LOOPBACK);
    a.port = port;
    // A steady clock, so that a change of the system time cannot distort the measurement.
    auto start = std::chrono::steady_clock::now();
    int nResult = pLink->Connect(a, nFlag);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(0, nResult);
    EXPECT_FALSE(pLink->IsConnected());
    pLink->Release();
    return ms;
}

ULONG Lookup(const char *name, void *)
{
    return std::strcmp(name, "login.test") == 0 ? htonl(0x0A010203) : INADDR_NONE;
}
} // namespace

TEST(WQConnect, CommunityConnectGivesUpAfterThreeSeconds)
{
    ConfigDir config("Socket=0\n");
    FullListener listener;
    long long ms = FailedConnectMs(1, listener.port);
    // The lower bound shows that the connect really waited; 100 ms are allowed for timer
    // inaccuracy.
    EXPECT_GE(ms, 2900);
    EXPECT_LT(ms, 9000); // not the 10 s of the other links
}

TEST(WQConnect, BlockingConnectWaitsNoLongerThanItsSetting)
{
    for (const char *kind : {"0", "1"})
    {
        SCOPED_TRACE(kind);
        // Both Socket settings must obey the 300 ms. The upper bound of 2900 lies below the three
        // seconds of the community link, so that limit cannot pass for this one.
        ConfigDir config(std::string("Socket=") + kind + "\nConnectTimeout=300\n");
        FullListener listener;
        long long ms = FailedConnectMs(0, listener.port);
        EXPECT_GE(ms, 250);
        EXPECT_LT(ms, 2900);
    }
}

TEST(WQConnect, RefusedConnectFailsAtOnce)
{
    ConfigDir config("");
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr *>(&a), sizeof(a));
    int len = sizeof(a);
    getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    // Closing the bound socket leaves a port that was free a moment ago and has no listener, so
    // the connect is refused instead of timing out.
    closesocket(s);
    EXPECT_LT(FailedConnectMs(0, ntohs(a.sin_port)), 2900);
}

TEST(WQConnect, ResolvesDottedAddressesAndNames)
{
    WQAddress a;
    EXPECT_EQ(1, WQResolveAddress("127.0.0.1", "10000", &a));
    // The address is kept in network byte order, the port in host order.
    EXPECT_EQ(htonl(0x7F000001), a.ip);
    EXPECT_EQ(10000, a.port);
    EXPECT_EQ(1, WQResolveAddress("localhost", "7", &a));
    EXPECT_EQ(htonl(0x7F000001), a.ip);
    EXPECT_EQ(7, a.port);
    PlatformSetHostLookup(&Lookup, nullptr);
    EXPECT_EQ(1, WQResolveAddress("login.test", "10000", &a));
    EXPECT_EQ(htonl(0x0A010203), a.ip);
    EXPECT_EQ(0, WQResolveAddress("nowhere.test", "10000", &a));
    // A failed lookup still fills in the result: the address becomes INADDR_NONE and the port is
    // the parsed one.
    EXPECT_EQ(0xFFFFFFFFu, a.ip);
    EXPECT_EQ(10000, a.port);
    // The lookup hook is global and would otherwise stay in force for later tests.
    PlatformSetHostLookup(nullptr, nullptr);
}

TEST(WQConnect, WinsockStartsAreCounted)
{
    // The library holds one start while it is loaded; more starts and clean-ups pair up.
    EXPECT_EQ(1, WQStartup());
    WQCleanup();
    // If the clean-up above had also ended the library's own start, no socket could be made here.
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(INVALID_SOCKET, s);
    closesocket(s);
}
