#include "Platform/Net/WinSock2.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

namespace
{
// Winsock started for one test, with a listener on 127.0.0.1 at a port of the system's choosing.
class Net : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
        EXPECT_EQ(MAKEWORD(2, 2), data.wVersion);
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_NE(INVALID_SOCKET, m_listener);
        sockaddr_in a = Loopback(0);
        ASSERT_EQ(0, bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof(a)));
        ASSERT_EQ(0, listen(m_listener, 8));
        int len = sizeof(a);
        ASSERT_EQ(0, getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &len));
        m_port = ntohs(a.sin_port);
    }
    void TearDown() override
    {
        closesocket(m_listener);
        WSACleanup();
    }
    static sockaddr_in Loopback(u_short port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    // A connected pair: the client end (blocking) and the accepted server end.
    void Pair(SOCKET *client, SOCKET *server)
    {
        *client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = Loopback(m_port);
        ASSERT_EQ(0, connect(*client, reinterpret_cast<sockaddr *>(&a), sizeof(a)));
        *server = accept(m_listener, nullptr, nullptr);
        ASSERT_NE(INVALID_SOCKET, *server);
    }
    // Waits at most 2 s for the event and returns the network events it recorded.
    static LONG Events(SOCKET s, WSAEVENT e, DWORD waitMs = 2000)
    {
        DWORD r = WSAWaitForMultipleEvents(1, &e, FALSE, waitMs, TRUE);
        if (r == WSA_WAIT_TIMEOUT)
            return 0;
        EXPECT_EQ(WSA_WAIT_EVENT_0, r);
        WSANETWORKEVENTS ne;
        EXPECT_EQ(0, WSAEnumNetworkEvents(s, e, &ne));
        return ne.lNetworkEvents;
    }

    SOCKET m_listener = INVALID_SOCKET;
    u_short m_port = 0;
};

ULONG Table(const char *name, void *)
{
    return std::strcmp(name, "login.example") == 0 ? htonl(0x0A000001) : INADDR_NONE;
}
} // namespace

TEST(WinSock2, StartsAreCountedAndNeededForSockets)
{
    EXPECT_EQ(SOCKET_ERROR, WSACleanup());
    EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
    EXPECT_EQ(INVALID_SOCKET, socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    EXPECT_EQ(0, WSACleanup());
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP); // one start is still counted
    EXPECT_NE(INVALID_SOCKET, s);
    EXPECT_EQ(0, closesocket(s));
    EXPECT_EQ(SOCKET_ERROR, closesocket(s));
    EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
    EXPECT_EQ(0, WSACleanup());
}

TEST_F(Net, AddressesAndTheLookupHook)
{
    EXPECT_EQ(htonl(0x7F000001), inet_addr("127.0.0.1"));
    EXPECT_EQ(INADDR_NONE, inet_addr("not.an.address"));
    EXPECT_EQ(INADDR_NONE, inet_addr(""));
    PlatformSetHostLookup(&Table, nullptr);
    hostent *h = gethostbyname("login.example");
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(AF_INET, h->h_addrtype);
    EXPECT_EQ(4, h->h_length);
    ULONG ip;
    std::memcpy(&ip, h->h_addr, 4);
    EXPECT_EQ(htonl(0x0A000001), ip);
    EXPECT_EQ(nullptr, gethostbyname("nowhere.example"));
    EXPECT_EQ(WSAHOST_NOT_FOUND, WSAGetLastError());
    PlatformSetHostLookup(nullptr, nullptr);
}

TEST_F(Net, NonBlockingConnectAndSelect)
{
    SOCKET c = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ULONG on = 1;
    ASSERT_EQ(0, ioctlsocket(c, FIONBIO, &on));
    sockaddr_in a = Loopback(m_port);
    int r = connect(c, reinterpret_cast<sockaddr *>(&a), sizeof(a));
    if (r == SOCKET_ERROR)
    {
        EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
    }
    fd_set w;
    FD_ZERO(&w);
    FD_SET(c, &w);
    timeval tv{2, 0};
    ASSERT_EQ(1, select(0, nullptr, &w, nullptr, &tv));
    EXPECT_TRUE(FD_ISSET(c, &w));
    int err = -1, len = sizeof(err);
    ASSERT_EQ(0, getsockopt(c, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&err), &len));
    EXPECT_EQ(0, err);

    // Nothing to read yet: select times out with every set emptied.
    SOCKET s = accept(m_listener, nullptr, nullptr);
    fd_set rd;
    FD_ZERO(&rd);
    FD_SET(c, &rd);
    timeval zero{0, 0};
    EXPECT_EQ(0, select(0, &rd, nullptr, nullptr, &zero));
    EXPECT_EQ(0u, rd.fd_count);
    char buf[8];
    EXPECT_EQ(SOCKET_ERROR, recv(c, buf, sizeof(buf), 0));
    EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
    ASSERT_EQ(3, send(s, "abc", 3, 0));
    FD_SET(c, &rd);
    ASSERT_EQ(1, select(0, &rd, nullptr, nullptr, &tv));
    EXPECT_EQ(3, recv(c, buf, sizeof(buf), 0));
    closesocket(s);
    closesocket(c);
}

TEST_F(Net, RefusedConnectIsAnExceptionWithItsError)
{
    SOCKET spare = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = Loopback(0);
    ASSERT_EQ(0, bind(spare, reinterpret_cast<sockaddr *>(&a), sizeof(a)));
    int len = sizeof(a);
    ASSERT_EQ(0, getsockname(spare, reinterpret_cast<sockaddr *>(&a), &len));
    closesocket(spare); // a port nobody listens on

    SOCKET c = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ULONG on = 1;
    ioctlsocket(c, FIONBIO, &on);
    connect(c, reinterpret_cast<sockaddr *>(&a), sizeof(a));
    fd_set w, e;
    FD_ZERO(&w);
    FD_ZERO(&e);
    FD_SET(c, &w);
    FD_SET(c, &e);
    timeval tv{2, 0};
    ASSERT_EQ(1, select(0, nullptr, &w, &e, &tv));
    EXPECT_FALSE(FD_ISSET(c, &w));
    EXPECT_TRUE(FD_ISSET(c, &e));
    int err = 0;
    len = sizeof(err);
    ASSERT_EQ(0, getsockopt(c, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&err), &len));
    EXPECT_EQ(WSAECONNREFUSED, err);
    closesocket(c);
}

TEST_F(Net, NetworkEventsAsWindowsSignalsThem)
{
    SOCKET c, s;
    Pair(&c, &s);
    WSAEVENT e = WSACreateEvent();
    ASSERT_NE(WSA_INVALID_EVENT, e);
    ASSERT_EQ(0, WSAEventSelect(c, e, FD_READ | FD_WRITE | FD_CLOSE));
    EXPECT_EQ(FD_WRITE, Events(c, e)); // connected: room to send
    EXPECT_EQ(0, Events(c, e, 50));    // and not again while no send would block

    ASSERT_EQ(2, send(s, "hi", 2, 0));
    EXPECT_EQ(FD_READ, Events(c, e));
    EXPECT_EQ(0, Events(c, e, 50)); // not re-armed until recv
    char buf[4];
    EXPECT_EQ(1, recv(c, buf, 1, 0));
    EXPECT_EQ(FD_READ, Events(c, e)); // one byte left
    EXPECT_EQ(1, recv(c, buf, 1, 0));

    // Fill the socket until a send would block: then FD_WRITE comes once the peer reads.
    int size = 4096;
    setsockopt(c, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char *>(&size), sizeof(size));
    static char block[65536];
    int sent = 0, r = 0;
    for (int i = 0; i < 4096 && (r = send(c, block, sizeof(block), 0)) > 0; ++i)
        sent += r;
    ASSERT_EQ(SOCKET_ERROR, r);
    ASSERT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
    static char sink[65536];
    for (int got = 0, i = 0; got < sent && i < 100000; ++i)
    {
        int n = recv(s, sink, sizeof(sink), 0);
        ASSERT_GT(n, 0);
        got += n;
    }
    EXPECT_EQ(FD_WRITE, Events(c, e));

    // The peer closes: FD_CLOSE, once.
    closesocket(s);
    EXPECT_EQ(FD_CLOSE, Events(c, e) & FD_CLOSE);
    EXPECT_EQ(0, Events(c, e, 50));
    EXPECT_EQ(0, recv(c, buf, sizeof(buf), 0));
    // Sending to a closed connection fails without a signal.
    for (int i = 0; i < 100 && (r = send(c, block, 1024, 0)) > 0; ++i)
        Events(c, e, 10);
    EXPECT_EQ(SOCKET_ERROR, r);
    EXPECT_EQ(WSAECONNRESET, WSAGetLastError());
    closesocket(c);
    EXPECT_TRUE(WSACloseEvent(e));
}

TEST_F(Net, ShutdownEndsAWaitAndSetEventWakesIt)
{
    SOCKET c, s;
    Pair(&c, &s);
    WSAEVENT e = WSACreateEvent();
    ASSERT_EQ(0, WSAEventSelect(c, e, FD_READ | FD_CLOSE));
    EXPECT_EQ(WSA_WAIT_TIMEOUT, WSAWaitForMultipleEvents(1, &e, FALSE, 20, TRUE));
    EXPECT_TRUE(WSASetEvent(e));
    EXPECT_EQ(WSA_WAIT_EVENT_0, WSAWaitForMultipleEvents(1, &e, FALSE, 2000, TRUE));
    EXPECT_TRUE(WSAResetEvent(e));
    ASSERT_EQ(0, shutdown(c, SD_BOTH));
    EXPECT_EQ(FD_CLOSE, Events(c, e) & FD_CLOSE);
    closesocket(c);
    closesocket(s);
    WSACloseEvent(e);
}

// A stop closes a socket that another thread is receiving on: the receive must end at once with an
// error, not wait for the peer, and not report the end of the stream.
TEST_F(Net, CloseFromAnotherThreadEndsABlockedReceive)
{
    SOCKET client, server;
    Pair(&client, &server);
    std::promise<void> entering;
    auto receiving = std::async(std::launch::async, [&] {
        char byte;
        entering.set_value();
        int r = recv(client, &byte, 1, 0);
        return std::make_pair(r, WSAGetLastError());
    });
    entering.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let it block in the receive
    EXPECT_EQ(0, closesocket(client));
    ASSERT_EQ(std::future_status::ready, receiving.wait_for(std::chrono::seconds(10)));
    auto [r, error] = receiving.get();
    EXPECT_EQ(SOCKET_ERROR, r);
    EXPECT_TRUE(error == WSAEINTR || error == WSAENOTSOCK) << error;
    // The socket is gone for good, and a second close says so.
    char byte;
    EXPECT_EQ(SOCKET_ERROR, recv(client, &byte, 1, 0));
    EXPECT_EQ(SOCKET_ERROR, closesocket(client));
    // The peer sees the connection end.
    EXPECT_EQ(0, recv(server, &byte, 1, 0));
    closesocket(server);
}
