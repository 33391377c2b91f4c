/*
 * Runs the WinInet calls against scripted HTTP servers on the loopback address and checks both
 * what the caller gets back and what the server recorded. The usual path is session, connection,
 * request, send, then header queries, then reads until one succeeds with zero bytes. An expected
 * failure is followed at once by a check of GetLastError, since a later call may overwrite it.
 * Where the scripted server cannot play the part, the tests build a bare listener with the Winsock
 * calls. The proxy variable and the offline switch outlive a single call, so the tests that set
 * them also put them back.
 */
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
// The sum is checked against its Windows value in the first test, so a change to the flags here
// has to be matched there.
const DWORD kPatchFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_PRAGMA_NOCACHE;

// A session, a connection to the server and a GET request for the path, as the patch client opens
// them; closed in reverse order.
struct Handles
{
    // Each handle is opened from the one before. Nothing is checked here, so a failed open shows
    // up only when the test asserts on the request or sends it.
    Handles(uint16_t port, const char *path, DWORD flags = kPatchFlags, DWORD access = INTERNET_OPEN_TYPE_PRECONFIG,
            const char *proxy = nullptr, const char *host = "127.0.0.1")
    {
        session = InternetOpenA("Qvint", access, proxy, nullptr, 0);
        connection = InternetConnectA(session, host, port, "", "", INTERNET_SERVICE_HTTP, 0, 0);
        // The list of accepted types has no count; the null entry ends it.
        LPCSTR types[] = {"*/*", nullptr};
        request = HttpOpenRequestA(connection, "GET", path, "HTTP/1.0", "", types, flags, 0);
    }
    // Closes children before their parents. A test that closes the request itself must set the
    // member to null afterwards, or it would be closed a second time here.
    ~Handles()
    {
        if (request)
            InternetCloseHandle(request);
        InternetCloseHandle(connection);
        InternetCloseHandle(session);
    }
    // Asks for a header as a number. `ok` must not be null, and on failure the reason stays in
    // GetLastError for the test to check.
    DWORD Number(DWORD query, BOOL *ok)
    {
        // The odd starting value keeps a query that wrote nothing from looking like a genuine 0 or
        // 200.
        DWORD value = 0xDEADBEEF, size = sizeof(value);
        *ok = HttpQueryInfoA(request, query | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr);
        return value;
    }
    // The whole body in reads of up to `piece` bytes; false when a read fails.
    bool ReadAll(std::string *body, DWORD piece = 7)
    {
        // `piece` must not exceed these 4096 bytes, because it is passed on as the read size
        // without a check.
        char buffer[4096];
        for (;;)
        {
            DWORD got = 0;
            if (!InternetReadFile(request, buffer, piece, &got))
                return false;
            // A successful read of zero bytes is the end of the body. A failed read returns false
            // above, and what was appended before it stays in `body`, so a test can count the
            // bytes that did arrive.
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
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

TEST(WinInet, FlagValuesAreWindows)
{
    // The four flags are separate bits: 0x80000000, 0x04000000, 0x00400000 and 0x00000100 combine
    // to 0x84400100.
    EXPECT_EQ(0x84400100u, kPatchFlags);
    EXPECT_EQ(0x00800000u, static_cast<DWORD>(INTERNET_FLAG_SECURE));
    EXPECT_EQ(0x00200000u, static_cast<DWORD>(INTERNET_FLAG_NO_AUTO_REDIRECT));
}

TEST(WinInet, GetsABodyWithStatusAndLength)
{
    ScriptedHttpServer server;
    // The pattern i * 7, cut to a byte, runs through all 256 values before it repeats, so zero
    // bytes and line ends occur inside the body. A client that treated it as text would fail the
    // comparison below.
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
    // 333 does not divide 10000: thirty full reads give 9990 bytes and leave 10, so the last piece
    // is a short one.
    EXPECT_TRUE(h.ReadAll(&got, 333));
    EXPECT_EQ(body, got);
    // The request as sent: HTTP/1.0, the session's agent, the accepted types, no caching.
    auto requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    // Header names are case-insensitive, so the copy is lowered and compared with lower-case text;
    // the untouched request is kept for the failure message.
    std::string request = Lower(requests[0]);
    // Position 0, not merely found: the request line has to be the very start of what was sent.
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
    // Bare line feeds instead of CR LF: the head has to be understood with these too.
    plain.lineEnd = "\n";
    server.Script("/plain", plain);
    {
        Handles h(server.Port(), "/plain");
        ASSERT_TRUE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
        BOOL ok;
        // The returned number means nothing when the header is absent, so only `ok` and the error
        // are looked at.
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
        // Two bytes cannot hold "404". The failed call reports 4, the three digits and the
        // terminator, while the successful one above reported 3, the length without it.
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
    // This is 2 to the power 32, one more than a DWORD can hold. Cut to 32 bits it would read as
    // 0, so the query must fail rather than return a number. The send itself still succeeds.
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
    // The head promises 100 bytes and 40 are sent. The early end must come back as a failed read,
    // not as the zero-byte success that marks a complete body, or a cut download would pass for a
    // whole one.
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
    // Copied from `moved` to keep the 302 status line; only the target changes, to a scheme other
    // than HTTP.
    ScriptedHttpServer::Answer elsewhere = moved;
    elsewhere.headers = {"Location: ftp://127.0.0.1/list.dat", "Content-Length: 0"};
    server.Script("/ftp", elsewhere);

    Handles h(server.Port(), "/old/list.dat");
    ASSERT_TRUE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
    BOOL ok;
    // The status belongs to the last answer in the chain, so the 302 is not seen by the caller.
    EXPECT_EQ(200u, h.Number(HTTP_QUERY_STATUS_CODE, &ok));
    std::string got;
    EXPECT_TRUE(h.ReadAll(&got));
    EXPECT_EQ("moved body", got);

    Handles other(server.Port(), "/ftp");
    // Here the send itself fails, because the redirect is resolved before it returns.
    EXPECT_FALSE(HttpSendRequestA(other.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_HTTP_REDIRECT_FAILED), GetLastError());
}

// With the flag a redirect is the answer: the other port gets nothing, not a get and not a post's
// body. Without it the same redirect is followed there.
TEST(WinInet, RedirectsStayUnfollowedWithTheFlag)
{
    ScriptedHttpServer board;
    ScriptedHttpServer other;
    other.ScriptBody("/bbs/list", "0\nanother server's list");
    other.ScriptBody("/bbs/post", "0");
    struct Case
    {
        const char *verb;
        const char *path;
        const char *statusLine;
        DWORD status;
    };
    // A 307 keeps the method and the body, so the POST case can show whether the form reaches the
    // second server. A 302 is enough for the GET.
    const Case cases[] = {
        {"GET", "/bbs/list", "HTTP/1.0 302 Found", 302},
        {"POST", "/bbs/post", "HTTP/1.0 307 Temporary Redirect", 307},
    };
    const std::string form = "bsrl=17&GUSN=512&WorldSN=3&FP=f&wdesc=Me&subj=Hi&content=secret&";
    for (const Case &c : cases)
    {
        ScriptedHttpServer::Answer moved;
        moved.statusLine = c.statusLine;
        moved.headers = {"Location: " + other.Url(c.path), "Content-Length: 5"};
        moved.body = "moved";
        board.Script(c.path, moved);
        for (const bool follow : {false, true})
        {
            // `other` serves all the rounds and its list of requests keeps growing, so each round
            // compares with the count taken before it.
            const size_t before = other.Requests().size();
            HINTERNET session = InternetOpenA("Qvint", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
            HINTERNET connection =
                InternetConnectA(session, "127.0.0.1", board.Port(), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
            HINTERNET request =
                HttpOpenRequestA(connection, c.verb, c.path, "HTTP/1.0", nullptr, nullptr,
                                 INTERNET_FLAG_RELOAD | (follow ? 0 : INTERNET_FLAG_NO_AUTO_REDIRECT), 0);
            std::string body = std::string(c.verb) == "POST" ? form : "";
            ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, body.empty() ? nullptr : body.data(),
                                         static_cast<DWORD>(body.size())))
                << c.path << " " << GetLastError();
            DWORD status = 0, size = sizeof(status);
            ASSERT_TRUE(
                HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr));
            std::string got;
            char buffer[256];
            // Starting at 1 only gets the loop going; the read that sets `n` to 0 ends it after
            // appending nothing.
            for (DWORD n = 1; n != 0;)
            {
                ASSERT_TRUE(InternetReadFile(request, buffer, sizeof(buffer), &n));
                got.append(buffer, n);
            }
            if (follow)
            {
                EXPECT_EQ(200u, status) << c.path;
                ASSERT_EQ(before + 1, other.Requests().size()) << c.path;
                if (!body.empty())
                {
                    EXPECT_NE(std::string::npos, other.Requests().back().find(form)) << "a 307 sends the post again";
                }
            }
            else
            {
                EXPECT_EQ(c.status, status) << c.path;
                EXPECT_EQ("moved", got) << "the redirect's own body";
                EXPECT_EQ(before, other.Requests().size()) << c.path;
            }
            InternetCloseHandle(request);
            InternetCloseHandle(connection);
            InternetCloseHandle(session);
        }
    }
    // Two verbs, each with and without following, make four rounds, and each asks the first server
    // exactly once.
    EXPECT_EQ(4u, board.Requests().size());
}

TEST(WinInet, RefusedConnectionsAndWrongHandles)
{
    Handles h(ScriptedHttpServer::ClosedPort(), "/x");
    EXPECT_FALSE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT), GetLastError());

    char byte;
    // Starts at 5 so that the 0 expected below proves the failed read cleared the count.
    DWORD got = 5;
    // A session is a live handle of the wrong kind, which is a different error from the closed
    // handle tried further down.
    EXPECT_FALSE(InternetReadFile(h.session, &byte, 1, &got));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_TYPE), GetLastError());
    EXPECT_EQ(0u, got);
    EXPECT_TRUE(InternetCloseHandle(h.request));
    EXPECT_FALSE(InternetReadFile(h.request, &byte, 1, &got));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_FALSE(InternetCloseHandle(h.request));
    // The request is already closed; null keeps the destructor from closing it again.
    h.request = nullptr;
    // A connection with a user name is refused with a null handle, while the empty name used by
    // Handles is accepted.
    EXPECT_EQ(nullptr, InternetConnectA(h.session, "host", 80, "user", "", INTERNET_SERVICE_HTTP, 0, 0));
}

TEST(WinInet, ProxiesGivenOrPreconfigured)
{
    ScriptedHttpServer proxy;
    // A client sends a proxy the whole URL in its request line, so the script is keyed by the URL
    // and not by the path. Names under .invalid never resolve, so an answer can only have come
    // through the proxy.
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
        // Removed before the assertion, which leaves the test when it fails and would otherwise
        // keep the proxy set for the tests that follow.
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
    // Creating a socket needs a counted start, which the WSACleanup at the end gives back.
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The braces zero the port, so bind picks a free one; getsockname below writes it back into
    // the same record for the client to use.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof(a)));
    ASSERT_EQ(0, listen(listener, 1));
    int len = sizeof(a);
    getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len);
    // The server side needs its own thread, because the send below blocks until it has an answer.
    // It takes one connection and replies without waiting for anything from the client.
    auto plain = std::async(std::launch::async, [listener] {
        SOCKET c = accept(listener, nullptr, nullptr);
        const char answer[] = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";
        // The size less one leaves out the string's terminator.
        send(c, answer, sizeof(answer) - 1, 0);
        shutdown(c, SD_SEND);
        char buffer[512];
        // Reads until the client closes. Closing with unread data could reset the connection, and
        // the client might then lose the plain answer before seeing it.
        while (recv(c, buffer, sizeof(buffer), 0) > 0)
        {
        }
        closesocket(c);
    });
    {
        // The inner scope closes the handles before the wait below, so the server's read loop is
        // not kept waiting by an open client connection.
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
    // Ten of the promised 1000 bytes arrive and then nothing more, with the connection left open.
    // The first read can succeed while a second has nothing to return.
    slow.sendBytes = 10;
    slow.stall = true;
    server.Script("/patch.cab", slow);
    Handles h(server.Port(), "/patch.cab");
    ASSERT_TRUE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
    char buffer[100];
    DWORD got = 0;
    ASSERT_TRUE(InternetReadFile(h.request, buffer, sizeof(buffer), &got));
    // The read returns the 10 bytes that are there instead of waiting to fill the buffer of 100.
    EXPECT_EQ(10u, got);
    // The last error belongs to the thread that made the call, so it is collected inside the
    // lambda and returned with the result.
    auto reading = std::async(std::launch::async, [&] {
        DWORD n = 0;
        BOOL ok = InternetReadFile(h.request, buffer, sizeof(buffer), &n);
        return std::make_pair(ok, GetLastError());
    });
    // The time-out is the wanted outcome: it shows the read is blocked before the handle is closed
    // under it.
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

    // Starts with bits set so that the checks show the call overwrote them, with 0 when not
    // connected.
    DWORD flags = 0xFF;
    const BOOL connected = InternetGetConnectedState(&flags, 0);
    // The machine running the test may or may not have a network, so the flags are checked against
    // the result instead of a fixed answer.
    EXPECT_EQ(connected ? static_cast<DWORD>(INTERNET_CONNECTION_LAN) : 0u, flags);
    EXPECT_FALSE(InternetGetConnectedState(&flags, 1)) << "reserved must be 0";

    // From here until it is switched back, even the loopback address counts as unreachable. Left
    // on, it would affect later tests.
    PlatformSetOfflineForTesting(true);
    EXPECT_FALSE(InternetGetConnectedState(&flags, 0));
    EXPECT_EQ(0u, flags);
    EXPECT_EQ(static_cast<DWORD>(ERROR_NETWORK_UNREACHABLE), best(inet_addr("127.0.0.1"), &index));
    PlatformSetOfflineForTesting(false);
    EXPECT_TRUE(FreeLibrary(helper));
}

TEST(WinInet, ExtraHeadersAndABodyReachTheServerAsGiven)
{
    ScriptedHttpServer server;
    server.ScriptBody("/bbs/post", "0");
    ScriptedHttpServer::Answer missing;
    // The wording differs from the standard phrase, so the query below passes only if it returns
    // the server's own text.
    missing.statusLine = "HTTP/1.0 404 Not Found Here";
    missing.headers = {"Content-Length: 0"};
    server.Script("/gone", missing);

    HINTERNET session = InternetOpenA("Qvint", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection =
        InternetConnectA(session, "127.0.0.1", server.Port(), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET post = HttpOpenRequestA(connection, "POST", "/bbs/post", "HTTP/1.0", nullptr, nullptr,
                                      INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    const std::string headers = "Accept: text/html\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    std::string form = "bsrl=17&subj=a+b%26c&";
    form += std::string(2000, 'x'); // long enough that a client would ask for a go-ahead first
    ASSERT_TRUE(
        HttpSendRequestA(post, headers.c_str(), static_cast<DWORD>(-1), form.data(), static_cast<DWORD>(form.size())));
    char text[64];
    DWORD size = sizeof(text);
    ASSERT_TRUE(HttpQueryInfoA(post, HTTP_QUERY_STATUS_TEXT, text, &size, nullptr));
    EXPECT_STREQ("OK", text);
    ASSERT_EQ(1u, server.Requests().size());
    const std::string request = server.Requests()[0];
    EXPECT_EQ(0u, request.find("POST /bbs/post HTTP/1.0\r\n")) << request;
    EXPECT_NE(std::string::npos, request.find("\r\nAccept: text/html\r\n")) << request;
    EXPECT_EQ(std::string::npos, request.find("*/*")) << "the extra Accept line takes the default's place";
    EXPECT_NE(std::string::npos, request.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"));
    EXPECT_NE(std::string::npos, request.find("\r\nContent-Length: " + std::to_string(form.size()) + "\r\n"));
    EXPECT_EQ(std::string::npos, request.find("Expect:")) << request;
    ASSERT_GE(request.size(), form.size());
    // The tail taken is the form plus four bytes, the blank line that ends the head, so nothing
    // may stand between the head and the body or after it.
    EXPECT_EQ("\r\n\r\n" + form, request.substr(request.size() - form.size() - 4)) << "the body, byte for byte";

    HINTERNET get = HttpOpenRequestA(connection, "GET", "/gone", "HTTP/1.0", nullptr, nullptr, 0, 0);
    // Here the length is given: 17 is exactly "Accept: text/html", and the line has no line end of
    // its own.
    ASSERT_TRUE(HttpSendRequestA(get, "Accept: text/html", 17, nullptr, 0));
    // The size goes in as the room available and comes back as the length of the text, so it is
    // set again before each query.
    size = sizeof(text);
    ASSERT_TRUE(HttpQueryInfoA(get, HTTP_QUERY_STATUS_TEXT, text, &size, nullptr));
    EXPECT_STREQ("Not Found Here", text);
    DWORD number = 0;
    size = sizeof(number);
    // A status text cannot be read as a number, and asking for one is an invalid query rather than
    // a missing header.
    EXPECT_FALSE(HttpQueryInfoA(get, HTTP_QUERY_STATUS_TEXT | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_HTTP_INVALID_QUERY_REQUEST), GetLastError());
    // Header lines without a name are refused.
    EXPECT_FALSE(HttpSendRequestA(get, "no colon here\r\n", static_cast<DWORD>(-1), nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    InternetCloseHandle(get);
    InternetCloseHandle(post);
    InternetCloseHandle(connection);
    InternetCloseHandle(session);
}

TEST(WinInet, TimeOutsSetAsOptionsEndSilentAndStalledAnswers)
{
    ScriptedHttpServer server;
    ScriptedHttpServer::Answer silent;
    silent.silent = true;
    server.Script("/silent", silent);
    ScriptedHttpServer::Answer stalled;
    stalled.headers = {"Content-Length: 1000"};
    stalled.body = std::string(1000, 'y');
    stalled.sendBytes = 10;
    stalled.stall = true;
    server.Script("/stalled", stalled);

    // The request is opened before the option is set on its session, so a value copied only at
    // opening would miss it.
    Handles h(server.Port(), "/silent");
    DWORD ms = 400;
    EXPECT_FALSE(InternetSetOptionA(h.session, 77, &ms, sizeof(ms)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_INVALID_OPTION), GetLastError());
    // Two bytes are too few for a DWORD, so the length is refused although the option is known.
    EXPECT_FALSE(InternetSetOptionA(h.session, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, 2));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_BAD_OPTION_LENGTH), GetLastError());
    // Set on the session, the request takes it.
    ASSERT_TRUE(InternetSetOptionA(h.session, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms)));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_TIMEOUT), GetLastError());
    auto took = std::chrono::steady_clock::now() - start;
    // The lower bound shows the set time was really waited for. The upper one is loose, to allow
    // for a slow machine.
    EXPECT_GE(took, std::chrono::milliseconds(400));
    EXPECT_LT(took, std::chrono::seconds(10));

    // A body that stops coming: the read gives up after the request's own time-out.
    Handles s(server.Port(), "/stalled");
    ms = 300;
    ASSERT_TRUE(InternetSetOptionA(s.request, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms)));
    // The head arrives in full, so the send succeeds; the stall is met only by the second read.
    ASSERT_TRUE(HttpSendRequestA(s.request, nullptr, 0, nullptr, 0));
    char buffer[100];
    DWORD got = 0;
    ASSERT_TRUE(InternetReadFile(s.request, buffer, sizeof(buffer), &got));
    EXPECT_EQ(10u, got);
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(InternetReadFile(s.request, buffer, sizeof(buffer), &got));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_TIMEOUT), GetLastError());
    took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::seconds(10));
}

TEST(WinInet, AConnectTimeOutEndsAConnectionNobodyTakes)
{
    // A listener whose queue of connections is full and that never takes one: a further connection
    // is left unanswered by the system.
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)));
    // The smallest backlog, so that a few connections are enough to fill the queue.
    ASSERT_EQ(0, listen(listener, 0));
    int length = sizeof(address);
    ASSERT_EQ(0, getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length));
    std::vector<SOCKET> fillers;
    for (int i = 0; i < 4; ++i)
    {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        ULONG nonBlocking = 1;
        // Without this a connect that is left unanswered would block the test itself.
        ioctlsocket(s, FIONBIO, &nonBlocking);
        // The result is ignored because a non-blocking connect normally reports that it would
        // block. The sockets stay open until the end to hold their places in the queue.
        connect(s, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        fillers.push_back(s);
    }
    Handles h(ntohs(address.sin_port), "/nothing");
    DWORD ms = 500;
    // Set on the connection this time, the level between the session and the request.
    ASSERT_TRUE(InternetSetOptionA(h.connection, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof(ms)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_TIMEOUT), GetLastError());
    const auto took = std::chrono::steady_clock::now() - start;
    // A little under the 500 set, to leave room for a timer that fires slightly early.
    EXPECT_GE(took, std::chrono::milliseconds(450));
    EXPECT_LT(took, std::chrono::seconds(10));
    for (SOCKET s : fillers)
        closesocket(s);
    closesocket(listener);
    WSACleanup();
}

// A receive time-out the caller sets is a deadline for the head: a server that keeps sending a
// line now and then cannot hold the send past it. Without one, such a head is waited for.
TEST(WinInet, ASetReceiveTimeOutBoundsAHeadThatTrickles)
{
    ScriptedHttpServer server;
    ScriptedHttpServer::Answer trickle;
    for (int i = 0; i < 60; ++i)
        trickle.headers.push_back("X-Line-" + std::to_string(i) + ": wait");
    trickle.lineGapMs = 500; // 30 s for the whole head
    server.Script("/trickle", trickle);
    ScriptedHttpServer::Answer shortTrickle;
    shortTrickle.headers = {"X-A: 1", "X-B: 2", "Content-Length: 2"};
    shortTrickle.body = "ok";
    shortTrickle.lineGapMs = 200;
    server.Script("/short", shortTrickle);

    Handles h(server.Port(), "/trickle");
    // Three times the 500 ms between lines, so a time-out that began again with each line would
    // never run out. Only a limit on the whole head can end this send.
    DWORD ms = 1500;
    ASSERT_TRUE(InternetSetOptionA(h.connection, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(HttpSendRequestA(h.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_TIMEOUT), GetLastError());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "long before the head's end";

    // No time-out is set on these handles, so the slow but complete head is waited for and the
    // body read as usual.
    Handles unset(server.Port(), "/short");
    ASSERT_TRUE(HttpSendRequestA(unset.request, nullptr, 0, nullptr, 0)) << GetLastError();
    std::string got;
    EXPECT_TRUE(unset.ReadAll(&got));
    EXPECT_EQ("ok", got);
}

// Followed redirects count against the same deadline: twenty slow ones end when it has passed,
// while the same chain answered at once is followed to its end.
TEST(WinInet, ASetReceiveTimeOutBoundsTheRedirectsFollowed)
{
    ScriptedHttpServer server;
    for (const std::string chain : {"/slow", "/fast"})
    {
        for (int i = 0; i < 20; ++i)
        {
            ScriptedHttpServer::Answer hop;
            hop.statusLine = "HTTP/1.0 302 Found";
            // The hops run from 0 to 19, each pointing to the next, and the last leads both chains
            // to the same end.
            const std::string next = i == 19 ? "/end" : chain + std::to_string(i + 1);
            hop.headers = {"Location: " + server.Url(next), "X-Hop: " + std::to_string(i), "Content-Length: 0"};
            // The gap applies to each line of the head: the status line and three headers make
            // four, so 4 x 250 ms is the second given here.
            hop.lineGapMs = chain == "/slow" ? 250 : 0; // 1 s a hop
            server.Script(chain + std::to_string(i), hop);
        }
    }
    server.ScriptBody("/end", "the end");
    DWORD ms = 1500;
    {
        Handles fast(server.Port(), "/fast0");
        ASSERT_TRUE(InternetSetOptionA(fast.request, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms)));
        ASSERT_TRUE(HttpSendRequestA(fast.request, nullptr, 0, nullptr, 0)) << GetLastError();
        std::string got;
        EXPECT_TRUE(fast.ReadAll(&got));
        EXPECT_EQ("the end", got);
        // Twenty hops and the final page. The slow chain's requests are added to this same count
        // below.
        EXPECT_EQ(21u, server.Requests().size());
    }
    Handles slow(server.Port(), "/slow0");
    ASSERT_TRUE(InternetSetOptionA(slow.request, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(HttpSendRequestA(slow.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_TIMEOUT), GetLastError());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "long before the chain's end";
    // 1500 ms covers one whole hop and half of the second, so about two requests are expected, and
    // the limit of three leaves one to spare.
    EXPECT_LE(server.Requests().size(), 21u + 3u) << "only the first hops of the slow chain were asked for";
}
