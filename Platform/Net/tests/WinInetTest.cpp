#include "Platform/Net/WinInet.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Net/IpHelper.h"
#include "Platform/Net/NetStateTesting.h"
#include "Platform/Net/WinSock2.h"
#include "TestSupport/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

namespace
{
const DWORD kPatchFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_PRAGMA_NOCACHE;

// A session, a connection to the server and a GET request for the path, as the patch client opens
// them; closed in reverse order.
struct Handles
{
    Handles(uint16_t port, const char *path, DWORD flags = kPatchFlags, DWORD access = INTERNET_OPEN_TYPE_PRECONFIG,
            const char *proxy = nullptr, const char *host = "127.0.0.1")
    {
        session = InternetOpenA("Qvint", access, proxy, nullptr, 0);
        connection = InternetConnectA(session, host, port, "", "", INTERNET_SERVICE_HTTP, 0, 0);
        LPCSTR types[] = {"*/*", nullptr};
        request = HttpOpenRequestA(connection, "GET", path, "HTTP/1.0", "", types, flags, 0);
    }
    ~Handles()
    {
        if (request)
            InternetCloseHandle(request);
        InternetCloseHandle(connection);
        InternetCloseHandle(session);
    }
    DWORD Number(DWORD query, BOOL *ok)
    {
        DWORD value = 0xDEADBEEF, size = sizeof(value);
        *ok = HttpQueryInfoA(request, query | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr);
        return value;
    }
    // The whole body in reads of up to `piece` bytes; false when a read fails.
    bool ReadAll(std::string *body, DWORD piece = 7)
    {
        char buffer[4096];
        for (;;)
        {
            DWORD got = 0;
            if (!InternetReadFile(request, buffer, piece, &got))
                return false;
            if (got == 0)
                return true;
            EXPECT_LE(got, piece);
            body->append(buffer, got);
        }
    }
    HINTERNET session = nullptr;
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
};

std::string Lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

TEST(WinInet, FlagValuesAreWindows)
{
    EXPECT_EQ(0x84400100u, kPatchFlags);
    EXPECT_EQ(0x00800000u, static_cast<DWORD>(INTERNET_FLAG_SECURE));
}

TEST(WinInet, GetsABodyWithStatusAndLength)
{
    ScriptedHttpServer server;
    std::string body(10000, '\0');
    for (size_t i = 0; i < body.size(); i++)
        body[i] = static_cast<char>(i * 7);
    server.ScriptBody("/files/version.ini", body);
    Handles h(server.Port(), "/files/version.ini");
    ASSERT_NE(nullptr, h.request);
    ASSERT_TRUE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0)) << GetLastError();
    BOOL ok;
    EXPECT_EQ(200u, h.Number(HTTP_QUERY_STATUS_CODE, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(10000u, h.Number(HTTP_QUERY_CONTENT_LENGTH, &ok));
    EXPECT_TRUE(ok);
    std::string got;
    EXPECT_TRUE(h.ReadAll(&got, 333));
    EXPECT_EQ(body, got);
    // The request as sent: HTTP/1.0, the session's agent, the accepted types, no caching.
    auto requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    std::string request = Lower(requests[0]);
    EXPECT_EQ(0u, request.find("get /files/version.ini http/1.0\r\n")) << requests[0];
    EXPECT_NE(std::string::npos, request.find("\r\nuser-agent: qvint\r\n"));
    EXPECT_NE(std::string::npos, request.find("\r\naccept: */*\r\n"));
    EXPECT_NE(std::string::npos, request.find("\r\npragma: no-cache\r\n"));
    EXPECT_NE(std::string::npos, request.find("\r\nhost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"));
}

TEST(WinInet, AnswersWithoutLengthOrWithAnErrorStatus)
{
    ScriptedHttpServer server;
    ScriptedHttpServer::Answer plain;
    plain.body = "no length here";
    plain.lineEnd = "\n";
    server.Script("/plain", plain);
    {
        Handles h(server.Port(), "/plain");
        ASSERT_TRUE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
        BOOL ok;
        h.Number(HTTP_QUERY_CONTENT_LENGTH, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(static_cast<DWORD>(ERROR_HTTP_HEADER_NOT_FOUND), GetLastError());
        std::string got;
        EXPECT_TRUE(h.ReadAll(&got));
        EXPECT_EQ("no length here", got);
    }
    {
        Handles h(server.Port(), "/missing");
        ASSERT_TRUE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0)); // any status is an answer
        BOOL ok;
        EXPECT_EQ(404u, h.Number(HTTP_QUERY_STATUS_CODE, &ok));
        char text[8];
        DWORD size = sizeof(text);
        ASSERT_TRUE(HttpQueryInfoA(h.request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr));
        EXPECT_STREQ("404", text);
        EXPECT_EQ(3u, size);
        size = 2;
        EXPECT_FALSE(HttpQueryInfoA(h.request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
        EXPECT_EQ(4u, size);
    }
}

TEST(WinInet, LengthHeadersThatDoNotFitAreRefused)
{
    ScriptedHttpServer server;
    ScriptedHttpServer::Answer huge;
    huge.headers = {"Content-Length: 4294967296"};
    huge.sendBytes = 0;
    server.Script("/huge", huge);
    Handles h(server.Port(), "/huge");
    ASSERT_TRUE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
    BOOL ok;
    h.Number(HTTP_QUERY_CONTENT_LENGTH, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(static_cast<DWORD>(ERROR_HTTP_INVALID_HEADER), GetLastError());
}

TEST(WinInet, ABodyShortOfItsLengthFailsTheRead)
{
    ScriptedHttpServer server;
    ScriptedHttpServer::Answer cut;
    cut.headers = {"Content-Length: 100"};
    cut.body = std::string(100, 'x');
    cut.sendBytes = 40;
    server.Script("/cut", cut);
    Handles h(server.Port(), "/cut");
    ASSERT_TRUE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
    std::string got;
    EXPECT_FALSE(h.ReadAll(&got, 4096));
    EXPECT_EQ(40u, got.size());
}

TEST(WinInet, RedirectsAreFollowedWithinHttp)
{
    ScriptedHttpServer server;
    ScriptedHttpServer::Answer moved;
    moved.statusLine = "HTTP/1.0 302 Found";
    moved.headers = {"Location: " + server.Url("/new/list.dat"), "Content-Length: 0"};
    server.Script("/old/list.dat", moved);
    server.ScriptBody("/new/list.dat", "moved body");
    ScriptedHttpServer::Answer elsewhere = moved;
    elsewhere.headers = {"Location: ftp://127.0.0.1/list.dat", "Content-Length: 0"};
    server.Script("/ftp", elsewhere);

    Handles h(server.Port(), "/old/list.dat");
    ASSERT_TRUE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
    BOOL ok;
    EXPECT_EQ(200u, h.Number(HTTP_QUERY_STATUS_CODE, &ok));
    std::string got;
    EXPECT_TRUE(h.ReadAll(&got));
    EXPECT_EQ("moved body", got);

    Handles other(server.Port(), "/ftp");
    EXPECT_FALSE(HttpSendRequestA(other.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_HTTP_REDIRECT_FAILED), GetLastError());
}

TEST(WinInet, RefusedConnectionsAndWrongHandles)
{
    Handles h(ScriptedHttpServer::ClosedPort(), "/x");
    EXPECT_FALSE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT), GetLastError());

    char byte;
    DWORD got = 5;
    EXPECT_FALSE(InternetReadFile(h.session, &byte, 1, &got));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_TYPE), GetLastError());
    EXPECT_EQ(0u, got);
    EXPECT_TRUE(InternetCloseHandle(h.request));
    EXPECT_FALSE(InternetReadFile(h.request, &byte, 1, &got));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_FALSE(InternetCloseHandle(h.request));
    h.request = nullptr;
    EXPECT_EQ(nullptr, InternetConnectA(h.session, "host", 80, "user", "", INTERNET_SERVICE_HTTP, 0, 0));
}

TEST(WinInet, ProxiesGivenOrPreconfigured)
{
    ScriptedHttpServer proxy;
    proxy.ScriptBody("http://patch.invalid:8080/version.ini", "through the proxy");
    std::string address = "127.0.0.1:" + std::to_string(proxy.Port());
    {
        Handles h(8080, "/version.ini", kPatchFlags, INTERNET_OPEN_TYPE_PROXY, address.c_str(), "patch.invalid");
        ASSERT_TRUE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0)) << GetLastError();
        std::string got;
        EXPECT_TRUE(h.ReadAll(&got));
        EXPECT_EQ("through the proxy", got);
    }
    {
        // The preconfigured proxy is libcurl's, from the environment.
        setenv("http_proxy", ("http://" + address).c_str(), 1);
        Handles h(8080, "/version.ini", kPatchFlags, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, "patch.invalid");
        BOOL sent = HttpSendRequestA(h.request, nullptr, 0, nullptr, 0);
        unsetenv("http_proxy");
        ASSERT_TRUE(sent) << GetLastError();
        std::string got;
        EXPECT_TRUE(h.ReadAll(&got));
        EXPECT_EQ("through the proxy", got);
    }
    EXPECT_EQ(2u, proxy.Requests().size());
}

// The secure flag speaks TLS: a server that answers in plain HTTP fails the send, never passes as
// an answer.
TEST(WinInet, SecureRequestsSpeakTls)
{
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof(a)));
    ASSERT_EQ(0, listen(listener, 1));
    int len = sizeof(a);
    getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len);
    auto plain = std::async(std::launch::async, [listener] {
        SOCKET c = accept(listener, nullptr, nullptr);
        const char answer[] = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";
        send(c, answer, sizeof(answer) - 1, 0);
        shutdown(c, SD_SEND);
        char buffer[512];
        while (recv(c, buffer, sizeof(buffer), 0) > 0)
        {
        }
        closesocket(c);
    });
    {
        Handles h(ntohs(a.sin_port), "/version.ini", kPatchFlags | INTERNET_FLAG_SECURE);
        EXPECT_FALSE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_SECURE_FAILURE), GetLastError());
    }
    EXPECT_EQ(std::future_status::ready, plain.wait_for(std::chrono::seconds(30)));
    closesocket(listener);
    WSACleanup();
}

TEST(WinInet, ClosingTheRequestFromAnotherThreadEndsATransfer)
{
    ScriptedHttpServer server;
    ScriptedHttpServer::Answer slow;
    slow.headers = {"Content-Length: 1000"};
    slow.body = std::string(1000, 'y');
    slow.sendBytes = 10;
    slow.stall = true;
    server.Script("/patch.cab", slow);
    Handles h(server.Port(), "/patch.cab");
    ASSERT_TRUE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
    char buffer[100];
    DWORD got = 0;
    ASSERT_TRUE(InternetReadFile(h.request, buffer, sizeof(buffer), &got));
    EXPECT_EQ(10u, got);
    auto reading = std::async(std::launch::async, [&] {
        DWORD n = 0;
        BOOL ok = InternetReadFile(h.request, buffer, sizeof(buffer), &n);
        return std::make_pair(ok, GetLastError());
    });
    EXPECT_EQ(std::future_status::timeout, reading.wait_for(std::chrono::milliseconds(100))); // it waits
    EXPECT_TRUE(InternetCloseHandle(h.request));
    ASSERT_EQ(std::future_status::ready, reading.wait_for(std::chrono::seconds(10)));
    auto [ok, error] = reading.get();
    EXPECT_FALSE(ok);
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED), error);
    h.request = nullptr;
}

TEST(WinInet, TheConnectedStateAndTheRouteProbe)
{
    HMODULE helper = LoadLibraryA("iphlpapi");
    ASSERT_NE(nullptr, helper) << "known once the internet library is loaded";
    auto best = reinterpret_cast<PGetBestInterface>(GetProcAddress(helper, "GetBestInterface"));
    ASSERT_NE(nullptr, best);
    DWORD index = 0;
    EXPECT_EQ(static_cast<DWORD>(NO_ERROR), best(inet_addr("127.0.0.1"), &index));
    EXPECT_NE(0u, index) << "the loopback interface holds the address";
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), best(inet_addr("127.0.0.1"), nullptr));

    DWORD flags = 0xFF;
    const BOOL connected = InternetGetConnectedState(&flags, 0);
    EXPECT_EQ(connected ? static_cast<DWORD>(INTERNET_CONNECTION_LAN) : 0u, flags);
    EXPECT_FALSE(InternetGetConnectedState(&flags, 1)) << "reserved must be 0";

    PlatformSetOfflineForTesting(true);
    EXPECT_FALSE(InternetGetConnectedState(&flags, 0));
    EXPECT_EQ(0u, flags);
    EXPECT_EQ(static_cast<DWORD>(ERROR_NETWORK_UNREACHABLE), best(inet_addr("127.0.0.1"), &index));
    PlatformSetOfflineForTesting(false);
    EXPECT_TRUE(FreeLibrary(helper));
}
