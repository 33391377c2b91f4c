// The downloads against the scripted HTTP server on 127.0.0.1: address splitting, the raw client's
// request and head reading, the tries of both clients with their codes, the progress pair and its
// coalesced message, stops from another thread and the file helpers.
#include "PatchConnection.h"
#include "PatchDownload.h"
#include "PatchFile.h"
#include "PatchWorkerState.h"
#include "SocketClient.h"

#include "PatchProcedure.h"
#include "HostileAnswers.h"

#include "Platform/Files/DiskSpaceTesting.h"
#include "Platform/Net/WinSock2.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/ScriptedHttpServer.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// SetUp hands both numbers to the worker state and Drain sorts the queue by them. They have to
// differ: Drain tests for the code message first, so with equal numbers a progress message would
// be read as a code.
const UINT kProgressMessage = 1124;
const UINT kCodeMessage = 1125;

// The worker state pointed at a headless window of the test's thread, with the messages it posts
// read back from that thread's queue.
class Downloads : public ::testing::Test
{
  protected:
    // The window is created on the test's own thread, so messages posted to it from a fetch on
    // another thread still land in the queue that Drain reads. g_PatchWorker is one global for the
    // whole program, so every field a fetch reads or leaves behind is set again here.
    void SetUp() override
    {
        // The backend is chosen before the window is created, so that these tests need no display.
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "PatchDownloadTest";
        RegisterClassA(&wc); // once per program; later tests find it registered
        m_window = CreateWindowExA(0, "PatchDownloadTest", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(nullptr, m_window);
        PatchWorkerState &w = g_PatchWorker;
        w.window = m_window;
        w.progressMessage = kProgressMessage;
        w.codeMessage = kCodeMessage;
        w.cancel = false;
        std::memset(&w.live, 0, sizeof(w.live));
        std::memset(&w.snapshot, 0, sizeof(w.snapshot));
        // A true left from an earlier test would hold back the next progress message, because a
        // publication posts nothing while one is pending.
        w.messagePending = false;
        w.lastCode = 0;
    }
    // The worker state lets go of the window before the window is destroyed, so no later
    // publication aims at a dead handle. The queue belongs to the thread and outlives the test,
    // hence the last Drain: the next test must not find this one's messages.
    void TearDown() override
    {
        PlatformSetHostLookup(nullptr, nullptr);
        g_PatchWorker.window = nullptr;
        g_PatchWorker.cancel = false;
        Drain();
        DestroyWindow(m_window);
    }
    // Takes every waiting message; returns the codes posted, in order, and counts progress messages.
    std::vector<int> Drain(int *progress = nullptr)
    {
        std::vector<int> codes;
        int count = 0;
        MSG msg;
        // PeekMessageA returns at once when the queue is empty, so Drain never waits for a
        // message. Call it after the fetch has returned or its future is ready, otherwise codes
        // still to come are missed. The null window takes messages of every window of this thread,
        // and those with other numbers are dropped.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == kCodeMessage)
                codes.push_back(static_cast<int>(msg.lParam));
            else if (msg.message == kProgressMessage)
                count++;
        }
        // The count is overwritten, not added to, so one variable can serve several calls.
        if (progress)
            *progress = count;
        return codes;
    }
    static PatchPair Download()
    {
        // A copy of the live pair, read without the snapshot's lock, so it is for use once the
        // fetch has ended.
        return g_PatchWorker.live.download;
    }

    HWND m_window = nullptr;
};

// "patch.test" is 127.0.0.1 for the raw client; every lookup is counted.
std::atomic<int> g_lookups{0};
// The address goes back in network byte order, as INADDR_NONE also does for any other name. The
// counter is atomic because a lookup runs on whichever thread is fetching.
ULONG PatchTestHost(const char *name, void *)
{
    g_lookups++;
    return std::strcmp(name, "patch.test") == 0 ? htonl(INADDR_LOOPBACK) : INADDR_NONE;
}

// A repeatable pattern in which lost, doubled or shifted bytes show up. The i / 256 term makes
// neighbouring blocks differ: byte 0 is 0, while byte 256 is 256 * 131 + 1, which is 1 once cut to
// eight bits. The pattern starts over after 65536 bytes, so the comparisons of whole bodies rely
// on the length as well.
std::string Bytes(size_t count)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; i++)
        bytes[i] = static_cast<char>(i * 131 + i / 256);
    return bytes;
}

// Sets an environment variable for one scope.
class ScopedEnv
{
  public:
    // Keeps the pointer and not a copy of the name, so the name must outlive the object; a string
    // literal does. The destructor removes the variable and does not bring back an earlier value.
    ScopedEnv(const char *name, const std::string &value) : m_name(name)
    {
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        unsetenv(m_name);
    }

  private:
    const char *m_name;
};

// Download limits short enough for a test, the defaults given back at the end.
class ShortLimits
{
  public:
    // Both limits are in milliseconds: first how long a connection may take, then how long the
    // server may stay silent.
    ShortLimits(DWORD connectMs, DWORD silenceMs)
    {
        SetPatchDownloadLimits({connectMs, silenceMs});
    }
    ~ShortLimits()
    {
        SetPatchDownloadLimits({0, 0});
        // Cleared here as well because a failed ASSERT leaves the test in the middle of its rows,
        // and a scripted free space would otherwise reach the tests that follow.
        PlatformClearScriptedDiskFreeSpace();
    }
};

// A file's size, or -1 when there is none.
long long SizeOnDisk(const std::string &path)
{
    // With an error code the call does not throw for a file that is not there. The -1 lies below
    // every real size, so a row that allows at most -1 demands that no file is left.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(size);
}

} // namespace

TEST(SplitUrl, SplitsAsThePatchServerAddressesAreWritten)
{
    // The port is 80 when there is no colon, but 0 when a colon is followed by no digits or by a
    // number too large for a port, as in "h:99999/y"; the path is still split off in those cases.
    // A colon in first place starts no port: ":80/x" stays whole as the host, while the path is
    // "/x" all the same.
    struct Row
    {
        std::string address;
        const char *host;
        int port;
        const char *path;
    } rows[] = {
        {"http://h/p", "h", 80, "/p"},
        {"HTTP://h/p", "h", 80, "/p"},
        {"h/p", "h", 80, "/p"},
        {"h:8080", "h", 8080, "/"},
        {"h:8080/x/y", "h", 8080, "/x/y"},
        {"http://patch.host:81/new/5.cab", "patch.host", 81, "/new/5.cab"},
        {"h", "h", 80, "/"},
        {"h:", "h", 0, "/"},
        {"h:x/y", "h", 0, "/y"},
        {"h:99999/y", "h", 0, "/y"},
        {":80/x", ":80/x", 80, "/x"},
        {"", "", 80, "/"},
    };
    for (const Row &row : rows)
    {
        PatchUrl url;
        SplitUrl(row.address.c_str(), &url);
        EXPECT_STREQ(row.host, url.host) << row.address;
        EXPECT_EQ(row.port, url.port) << row.address;
        EXPECT_STREQ(row.path, url.path) << row.address;
    }
    // A long address is taken up to 4095 characters.
    std::string longPath = "/" + std::string(4999, 'a');
    PatchUrl url;
    SplitUrl(("h" + longPath).c_str(), &url);
    EXPECT_STREQ("h", url.host);
    // Of the 5001 characters given, 4095 are taken: one is the host "h", which leaves 4094 for the
    // path.
    EXPECT_EQ(4094u, std::strlen(url.path));
    SplitUrl(std::string(5000, 'b').c_str(), &url);
    // Without a slash the whole allowance goes to the host.
    EXPECT_EQ(4095u, std::strlen(url.host));
}

TEST_F(Downloads, TheRawRequestIsSentAsTheServersExpectIt)
{
    ScriptedHttpServer server;
    server.ScriptBody("/patch/patchinfo.dat", "twelve bytes");
    char buffer[64];
    // The result is the number of body bytes stored, and 0 stands for failure. The buffer is
    // compared by that length, not as a terminated string.
    EXPECT_EQ(12u, RawFetchToMemory(server.Url("/patch/patchinfo.dat").c_str(), buffer, sizeof(buffer)));
    EXPECT_EQ("twelve bytes", std::string(buffer, 12));
    auto requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    // The request is compared byte for byte, with the order of its header lines. The Host line
    // carries the host alone, without the port the server listens on.
    EXPECT_EQ("GET /patch/patchinfo.dat HTTP/1.0\r\n"
              "Connection: Close\r\n"
              "User-Agent: Mozilla/4.0 (compatible; MSIE 5.0; Harbix)\r\n"
              "Host: 127.0.0.1\r\n"
              "\r\n",
              requests[0]);
}

TEST_F(Downloads, AnAddressWithControlCharactersIsNotSent)
{
    ScriptedHttpServer server;
    // Sent as it stands, the line break in the path would end the request line early and turn the
    // rest into a header line of its own. The fetch has to give up before anything reaches the
    // server, which is why the list of requests must stay empty.
    std::string address = server.Url("/a\r\nX-Injected: 1\r\n/b");
    char buffer[16];
    EXPECT_EQ(0u, RawFetchToMemory(address.c_str(), buffer, sizeof(buffer)));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Downloads, HeadsAsTheRawClientReadsThem)
{
    const std::string body = Bytes(5000);
    auto answer = [&](const char *status, std::vector<std::string> headers, const char *lineEnd = "\r\n") {
        ScriptedHttpServer::Answer a;
        a.statusLine = status;
        a.headers = std::move(headers);
        a.lineEnd = lineEnd;
        a.body = body;
        return a;
    };
    // With sendBytes at 0 the connection closes right after the head. To a file that is a success
    // with an empty file; to memory it is a failure, since a count of 0 cannot be told from one.
    ScriptedHttpServer::Answer afterHead = answer("HTTP/1.0 200 OK", {"Server: test"});
    afterHead.sendBytes = 0;
    // The name, colon and blank take 8 characters, so this line is 4108 long and over the limit.
    // The one that just fits has 8 + 4087 = 4095.
    ScriptedHttpServer::Answer longLine = answer("HTTP/1.0 200 OK", {"X-Long: " + std::string(4100, 'l')});
    ScriptedHttpServer::Answer longStatus = answer(("HTTP/1.0 200 " + std::string(4100, 'k')).c_str(), {});
    ScriptedHttpServer::Answer lineJustFits = answer("HTTP/1.0 200 OK", {"X-Fits: " + std::string(4087, 'f')});
    // The total is what the live pair must hold afterwards, for refused answers too. Three rows
    // are easy to get wrong: 206 is accepted for a file but not for memory; the header name is
    // matched with its case, so "content-length" leaves the length unknown and the body is read
    // until the server closes; and 4294967296, one more than 32 bits hold, refuses the answer
    // instead of wrapping to 0.
    struct Row
    {
        const char *name;
        ScriptedHttpServer::Answer answer;
        bool toFile;
        bool ok;
        uint32_t total;
        std::string received; // the file's bytes, or the buffer's
    } rows[] = {
        {"200 to file", answer("HTTP/1.0 200 OK", {"Content-Length: 5000"}), true, true, 5000, body},
        {"200 to memory", answer("HTTP/1.1 200 OK", {"Content-Length: 5000"}), false, true, 5000, body},
        {"206 to file", answer("HTTP/1.0 206 Partial Content", {"Content-Length: 5000"}), true, true, 5000, body},
        {"206 to memory", answer("HTTP/1.0 206 Partial Content", {"Content-Length: 5000"}), false, false,
         kNoAnnouncedLength, ""},
        {"404", answer("HTTP/1.0 404 Not Found", {"Content-Length: 5000"}), true, false, kNoAnnouncedLength, ""},
        {"no blank in the status line", answer("HTTP/1.0-200", {}), true, false, kNoAnnouncedLength, ""},
        {"lower-case length", answer("HTTP/1.0 200 OK", {"content-length: 5000"}), true, true, kNoAnnouncedLength,
         body},
        {"LF line ends", answer("HTTP/1.0 200 OK", {"Content-Length: 5000"}, "\n"), false, true, 5000, body},
        {"length after other headers", answer("HTTP/1.0 200 OK", {"Date: x", "Content-Length:   5000", "A: b"}), true,
         true, 5000, body},
        {"length without digits", answer("HTTP/1.0 200 OK", {"Content-Length: none"}), true, true, kNoAnnouncedLength,
         body},
        {"length past 32 bits", answer("HTTP/1.0 200 OK", {"Content-Length: 4294967296"}), true, false,
         kNoAnnouncedLength, ""},
        {"closed after the head, to file", afterHead, true, true, kNoAnnouncedLength, ""},
        {"closed after the head, to memory", afterHead, false, false, kNoAnnouncedLength, ""},
        {"header line past 4096 bytes", longLine, true, false, kNoAnnouncedLength, ""},
        {"status line past 4096 bytes", longStatus, true, false, kNoAnnouncedLength, ""},
        {"header line of 4095 bytes", lineJustFits, true, true, kNoAnnouncedLength, body},
    };
    ScratchDir scratch;
    for (Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer server;
        server.Script("/f", row.answer);
        // Values no row expects, so it shows afterwards whether the fetch wrote the pair. The
        // total has to change in every row, the current count only once a body is begun.
        g_PatchWorker.live.download = {777, 777};
        int ok;
        std::string received;
        if (row.toFile)
        {
            // The rows share one file name, so a refused row that expects no bytes also proves
            // that an earlier row's body is gone.
            std::string path = scratch.File("f.bin");
            ok = RawFetchToFile(server.Url("/f").c_str(), path.c_str(), kNoDownloadLimit, kNoDownloadLimit);
            received = ReadWholeFile(path);
        }
        else
        {
            std::unique_ptr<char[]> buffer(new char[body.size()]);
            DWORD count = RawFetchToMemory(server.Url("/f").c_str(), buffer.get(), body.size());
            ok = count > 0;
            received.assign(buffer.get(), count);
        }
        EXPECT_EQ(row.ok, ok != 0);
        EXPECT_EQ(row.total, Download().total);
        EXPECT_EQ(row.received.size(), received.size());
        EXPECT_TRUE(row.received == received);
        // The answer that closes after its head is left out by the sendBytes test: its head was
        // accepted, so its count did start even though the fetch to memory failed.
        if (!row.ok && row.received.empty() && row.answer.sendBytes != 0)
        {
            // A refused head reads no body: the count was never started.
            EXPECT_EQ(777u, Download().current);
        }
        Drain();
    }
}

TEST_F(Downloads, RefusedRawConnectionsGiveWayToTheSecondClient)
{
    // The raw client reaches patch.test on 127.0.0.1, where the port is closed; the second client
    // goes through the preconfigured proxy, the scripted server.
    PlatformSetHostLookup(&PatchTestHost, nullptr);
    g_lookups = 0;
    ScriptedHttpServer proxy;
    std::string address = "http://patch.test:" + std::to_string(ScriptedHttpServer::ClosedPort()) + "/version.ini";
    proxy.ScriptBody(address, "[VERSION]\r\nLatestVersion=3\r\n");
    ScopedEnv env("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.Port()));
    ScratchDir scratch;
    std::string path = scratch.File("version.ini");
    EXPECT_EQ(1, FetchToFile(address.c_str(), path.c_str(), kNoDownloadLimit, kNoDownloadLimit));
    EXPECT_EQ(3, g_lookups.load()); // three raw tries
    // One request is enough: the first try of the second client succeeds and ends the fetch.
    EXPECT_EQ(1u, proxy.Requests().size());
    EXPECT_EQ("[VERSION]\r\nLatestVersion=3\r\n", ReadWholeFile(path));
    // 11 bytes for the first line and 17 for the second, line ends included.
    EXPECT_EQ(28u, Download().total);
    EXPECT_TRUE(Drain().empty()); // a fetch to file posts nothing for refused connections

    // A fetch to memory posts 9 for each refused raw try.
    char buffer[64];
    EXPECT_EQ(28u, FetchToMemory(address.c_str(), buffer, sizeof(buffer)));
    EXPECT_EQ((std::vector<int>{9, 9, 9}), Drain());
    EXPECT_EQ(2u, proxy.Requests().size());
}

TEST_F(Downloads, FailedTriesPostTheirCodes)
{
    ScriptedHttpServer server;
    // Announces 10000 bytes and closes after 6000. Every try connects and gets a good head, then
    // fails in the body.
    ScriptedHttpServer::Answer cut;
    cut.headers = {"Content-Length: 10000"};
    cut.body = Bytes(10000);
    cut.sendBytes = 6000;
    server.Script("/cut.cab", cut);
    std::string closed = "http://127.0.0.1:" + std::to_string(ScriptedHttpServer::ClosedPort()) + "/patchinfo.dat";
    ScratchDir scratch;
    char buffer[20000];

    // A fetch to memory that cannot connect at all: 9 for each raw try, 7 for each second try.
    EXPECT_EQ(0u, FetchToMemory(closed.c_str(), buffer, sizeof(buffer)));
    EXPECT_EQ((std::vector<int>{9, 9, 9, 7, 7, 7}), Drain());
    // The last code posted stays in the worker state after the messages have been taken.
    EXPECT_EQ(7, g_PatchWorker.lastCode);

    // Bodies cut short of their length: read failures, 8 (raw) and 6 (second client) to file.
    EXPECT_EQ(0, FetchToFile(server.Url("/cut.cab").c_str(), scratch.File("patch.cab").c_str(), kNoDownloadLimit,
                             kNoDownloadLimit));
    EXPECT_EQ((std::vector<int>{8, 8, 8, 6, 6, 6}), Drain());
    // Three raw tries and three of the second client, each of which reached the server.
    EXPECT_EQ(6u, server.Requests().size());
    EXPECT_EQ(0u, FetchToMemory(server.Url("/cut.cab").c_str(), buffer, sizeof(buffer)));
    // A fetch to memory posts the same codes for a body cut short as for a refused connection; a
    // fetch to file tells the two apart.
    EXPECT_EQ((std::vector<int>{9, 9, 9, 7, 7, 7}), Drain());

    // A fetch to file posts nothing for a refused connection or a file it cannot create.
    EXPECT_EQ(0, FetchToFile(closed.c_str(), scratch.File("x").c_str(), kNoDownloadLimit, kNoDownloadLimit));
    WriteWholeFile(scratch.File("plain"), "a file, not a folder");
    EXPECT_EQ(0, FetchToFile(server.Url("/cut.cab").c_str(), scratch.File("plain/patch.cab").c_str(), kNoDownloadLimit,
                             kNoDownloadLimit));
    EXPECT_TRUE(Drain().empty());
    // The count is 6 for the cut file and 6 for the cut body to memory. The last fetch adds none
    // because the file is created before a request goes out.
    EXPECT_EQ(12u, server.Requests().size()); // no request for the file that could not be made
}

TEST_F(Downloads, ABodyLongerThanTheBufferFailsWithoutWritingPastIt)
{
    ScriptedHttpServer server;
    const std::string body = Bytes(10000);
    server.ScriptBody("/list", body);
    server.ScriptUnannounced("/unannounced", body);
    for (const char *path : {"/list", "/unannounced"})
    {
        SCOPED_TRACE(path);
        std::unique_ptr<char[]> small(new char[9999]); // exactly the buffer: the sanitizer sees any byte past it
        EXPECT_EQ(0u, RawFetchToMemory(server.Url(path).c_str(), small.get(), 9999));
        // One code and not three: the raw and second clients called directly make a single try,
        // and the repeats belong to FetchToMemory and FetchToFile.
        EXPECT_EQ(std::vector<int>{9}, Drain());
        EXPECT_EQ(0u, WinInetFetchToMemory(server.Url(path).c_str(), small.get(), 9999));
        EXPECT_EQ(std::vector<int>{7}, Drain());
        // A body that fills the buffer to its last byte is a success. In the unannounced case the
        // client must still learn that the body ends there, since one byte more has to be a
        // failure.
        std::unique_ptr<char[]> exact(new char[10000]);
        EXPECT_EQ(10000u, RawFetchToMemory(server.Url(path).c_str(), exact.get(), 10000));
        EXPECT_EQ(0, std::memcmp(body.data(), exact.get(), 10000));
        EXPECT_EQ(10000u, WinInetFetchToMemory(server.Url(path).c_str(), exact.get(), 10000));
        EXPECT_TRUE(Drain().empty());
    }
}

TEST_F(Downloads, HostileServersEndWithinTheLimitsAndLeaveNoFileOverItsCap)
{
    ShortLimits limits(2000, 300);
    using namespace HostileAnswers;
    const ScriptedHttpServer::Answer twoGigabytes = TwoGigabytes(true);
    const ScriptedHttpServer::Answer unannounced = TwoGigabytes(false);
    const ScriptedHttpServer::Answer bigVersionFile = LargeVersionFile(true);
    const ScriptedHttpServer::Answer bigUnannounced = LargeVersionFile(false);
    const ScriptedHttpServer::Answer silent = Silent();
    // Every line well within the silence limit, the head as a whole far past it.
    const ScriptedHttpServer::Answer trickled = Trickled("ok");
    // Sends 5000 of the 100000 bytes announced and then holds the connection open, so the silence
    // limit is what ends each try, not a close by the server.
    ScriptedHttpServer::Answer stopping;
    stopping.headers = {"Content-Length: 100000"};
    stopping.body = Bytes(100000);
    stopping.sendBytes = 5000;
    stopping.stall = true;
    const std::vector<int> readFailures = {8, 8, 8, 6, 6, 6};
    // The answer is held by reference, so the answers above must outlive the rows. The limit caps
    // the file; the expected size takes over as the bound when no length is announced, as in the
    // row that stops at 20000. Rows without codes are those whose head never comes whole: to a
    // file that counts like a failed connection, which posts nothing. Their 9 requests are 3 raw
    // tries plus 3 tries of the second client at 2 requests each.
    struct Row
    {
        const char *name;
        const ScriptedHttpServer::Answer &answer;
        DWORD limit;
        DWORD expected;
        uint64_t freeBytes; // the disk's free space; 0: as it is
        std::vector<int> codes;
        const char *logged;
        long long largest; // the most the file may hold on disk
        size_t requests;   // the second client sends a request whose head does not come twice
    } rows[] = {
        {"2 GB announced for the version file", twoGigabytes, kVersionFileCapacity, kVersionFileCapacity, 0,
         readFailures, "2147483648 bytes announced", -1, 6},
        {"2 GB announced for a cabinet, 1 MB free", twoGigabytes, kNoDownloadLimit, 5000, 1048576, readFailures,
         "its disk has 1048576 free", -1, 6},
        {"2 GB unannounced for a cabinet of 20000 bytes", unannounced, kNoDownloadLimit, 20000, 0, readFailures,
         "runs past the 20000 bytes", -1, 6},
        {"a version file past its cap", bigVersionFile, kVersionFileCapacity, kVersionFileCapacity, 0, readFailures,
         "bytes announced", -1, 6},
        {"a version file past its cap, unannounced", bigUnannounced, kVersionFileCapacity, kVersionFileCapacity, 0,
         readFailures, "runs past the 65536 bytes", -1, 6},
        {"a silent server",
         silent,
         kVersionFileCapacity,
         kVersionFileCapacity,
         0,
         {},
         "did not come whole within 300",
         0,
         9},
        {"a trickled head",
         trickled,
         kVersionFileCapacity,
         kVersionFileCapacity,
         0,
         {},
         "did not come whole within 300",
         0,
         9},
        {"a body that stops", stopping, kNoDownloadLimit, kNoDownloadLimit, 0, readFailures, "no byte came for 300 ms",
         5000, 6},
    };
    ScratchDir scratch;
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer server;
        server.Script("/f", row.answer);
        // The other branch matters as much: without it a row would inherit the free space scripted
        // for the row before.
        if (row.freeBytes)
            PlatformScriptDiskFreeSpace(row.freeBytes, false);
        else
            PlatformClearScriptedDiskFreeSpace();
        const std::string path = scratch.File("f.bin");
        DebugCapture log;
        // The fetch runs on a thread of its own so that its time can be held against a bound. Its
        // codes still arrive here, because the window belongs to this thread.
        auto fetch = std::async(std::launch::async, [&] {
            return FetchToFile(server.Url("/f").c_str(), path.c_str(), row.limit, row.expected);
        });
        // Six tries, each within its limits: nowhere near this.
        ASSERT_EQ(std::future_status::ready, fetch.wait_for(std::chrono::seconds(30)));
        EXPECT_EQ(0, fetch.get());
        EXPECT_EQ(row.requests, server.Requests().size());
        EXPECT_EQ(row.codes, Drain());
        EXPECT_NE(std::string::npos, log.Text().find(row.logged)) << log.Text();
        // For the rows that allow -1 no file may be left at all; the stopped body may leave the
        // 5000 bytes that came.
        EXPECT_LE(SizeOnDisk(path), row.largest);
        // 64 MiB for all tries of a row together, against 2 GB offered in each. The bound is
        // generous because the server can push bytes into socket buffers that the client never
        // reads.
        EXPECT_LT(server.FillBytesSent(), 64ull << 20) << "the client stopped early";
        server.Stop();
    }
}

TEST_F(Downloads, AServerThatTakesNoConnectionEndsWithinTheConnectLimit)
{
    // The silence limit is far longer than the connect limit, so the "within 300 ms" looked for in
    // the log can come from the connect limit alone.
    ShortLimits limits(300, 5000);
    FullListener listener;
    ScratchDir scratch;
    DebugCapture log;
    char buffer[16];
    // Neither result is negative, so a sum of 0 means that both fetches failed.
    auto fetch = std::async(std::launch::async, [&] {
        return RawFetchToFile(listener.Url("/version.ini").c_str(), scratch.File("v").c_str(), kVersionFileCapacity,
                              kVersionFileCapacity) +
               static_cast<int>(RawFetchToMemory(listener.Url("/patchinfo.dat").c_str(), buffer, sizeof(buffer)));
    });
    ASSERT_EQ(std::future_status::ready, fetch.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(0, fetch.get());
    // The single 9 is from the fetch to memory; the fetch to file posts nothing when it cannot
    // connect.
    EXPECT_EQ(std::vector<int>{9}, Drain());
    EXPECT_NE(std::string::npos, log.Text().find("within 300 ms")) << log.Text();
}

TEST_F(Downloads, AFileWithinItsLimitsIsFetchedWhole)
{
    ScriptedHttpServer server;
    const std::string body = Bytes(20000);
    server.ScriptBody("/known", body);
    server.ScriptUnannounced("/unannounced", body);
    ScratchDir scratch;
    const std::string path = scratch.File("patch.cab");
    // Exactly the limit, or the size expected without a length; the announced length goes before
    // the size expected (a list record's, for progress).
    EXPECT_EQ(1, FetchToFile(server.Url("/known").c_str(), path.c_str(), 20000, kNoDownloadLimit));
    EXPECT_TRUE(body == ReadWholeFile(path));
    // An expected size of 5 does not cut the body, because the server announces 20000.
    EXPECT_EQ(1, FetchToFile(server.Url("/known").c_str(), path.c_str(), kNoDownloadLimit, 5));
    EXPECT_TRUE(body == ReadWholeFile(path));
    EXPECT_EQ(1, FetchToFile(server.Url("/unannounced").c_str(), path.c_str(), kNoDownloadLimit, 20000));
    EXPECT_TRUE(body == ReadWholeFile(path));
    // The second client is called directly, since FetchToFile stops at the raw client's success
    // and would never reach it.
    EXPECT_EQ(1, WinInetFetchToFile(server.Url("/unannounced").c_str(), path.c_str(), 20000, 20000));
    EXPECT_TRUE(body == ReadWholeFile(path));
    EXPECT_TRUE(Drain().empty());
    // One request for each fetch so far, so none of them passed by way of a second try.
    EXPECT_EQ(4u, server.Requests().size());
    // A disk that cannot be asked leaves the size to the writes.
    PlatformScriptDiskFreeSpace(0, true);
    // The true makes the question for free space fail, and the fetch has to succeed regardless.
    EXPECT_EQ(1, FetchToFile(server.Url("/known").c_str(), path.c_str(), kNoDownloadLimit, kNoDownloadLimit));
    PlatformClearScriptedDiskFreeSpace();
}

TEST_F(Downloads, AMemoryBodyIsHeldToItsAnnouncedLength)
{
    ScriptedHttpServer server;
    ScriptedHttpServer::Answer longer;
    longer.headers = {"Content-Length: 12"};
    longer.body = Bytes(24);
    server.Script("/list", longer);
    char buffer[64];
    // The buffer has room for all 24 bytes, so it is the announced 12 that makes this a failure.
    // The surplus is not cut off to yield the first 12 as a good body.
    EXPECT_EQ(0u, RawFetchToMemory(server.Url("/list").c_str(), buffer, sizeof(buffer)));
    EXPECT_EQ(std::vector<int>{9}, Drain());
}

TEST_F(Downloads, CancelBeforeATryEndsTheFetch)
{
    ScriptedHttpServer server;
    server.ScriptBody("/version.ini", "x");
    ScratchDir scratch;
    // The flag is looked at before a try begins, so neither client connects. A fetch ended this
    // way posts no code either: a stop before a try is not reported as a failure.
    g_PatchWorker.cancel = true;
    char buffer[8];
    EXPECT_EQ(0, FetchToFile(server.Url("/version.ini").c_str(), scratch.File("v").c_str(), kNoDownloadLimit,
                             kNoDownloadLimit));
    EXPECT_EQ(0u, FetchToMemory(server.Url("/version.ini").c_str(), buffer, sizeof(buffer)));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Drain().empty());
}

TEST_F(Downloads, ProgressIsPublishedAfterEveryReadAndCoalesced)
{
    ScriptedHttpServer server;
    const std::string body = Bytes(300000);
    server.ScriptBody("/new/7.cab", body);
    ScratchDir scratch;
    for (int client = 0; client < 2; client++)
    {
        SCOPED_TRACE(client ? "second client" : "raw client");
        std::string path = scratch.File("patch.cab");
        int ok =
            client
                ? WinInetFetchToFile(server.Url("/new/7.cab").c_str(), path.c_str(), kNoDownloadLimit, kNoDownloadLimit)
                : RawFetchToFile(server.Url("/new/7.cab").c_str(), path.c_str(), kNoDownloadLimit, kNoDownloadLimit);
        EXPECT_EQ(1, ok);
        EXPECT_TRUE(body == ReadWholeFile(path));
        // Many reads, one waiting message; the snapshot holds the last read's count.
        int progress = 0;
        // Drain takes the message off the queue without running the window's procedure, so nothing
        // has marked the snapshot as read yet. The lock and unlock below play the window's part.
        EXPECT_TRUE(Drain(&progress).empty());
        EXPECT_EQ(1, progress);
        const PatchStatus *snapshot = LockStatusSnapshot();
        EXPECT_EQ(300000u, snapshot->download.current);
        EXPECT_EQ(300000u, snapshot->download.total);
        UnlockStatusSnapshot();
        // Reading the snapshot is what clears the flag and lets the next publication post. Without
        // that the second round of the loop would find no message.
        EXPECT_FALSE(g_PatchWorker.messagePending);
    }
    // Once the window has read the snapshot, the next publication posts again.
    PublishStatus();
    PublishStatus();
    int progress = 0;
    Drain(&progress);
    EXPECT_EQ(1, progress);

    // An empty body: the count starts at 0, the total is what was announced, nothing is published.
    ScriptedHttpServer::Answer empty;
    empty.headers = {"Content-Length: 0"};
    server.Script("/empty", empty);
    // The two publications above left a message marked as pending. It is cleared here because a
    // pending flag would also keep the count at 0 below, and the empty body would prove nothing.
    LockStatusSnapshot();
    UnlockStatusSnapshot();
    g_PatchWorker.live.download = {555, 555};
    EXPECT_EQ(
        1, RawFetchToFile(server.Url("/empty").c_str(), scratch.File("e").c_str(), kNoDownloadLimit, kNoDownloadLimit));
    // The 555 is gone, so the count was started although no byte came.
    EXPECT_EQ(0u, Download().current);
    EXPECT_EQ(0u, Download().total);
    Drain(&progress);
    EXPECT_EQ(0, progress);
}

TEST_F(Downloads, AStopEndsAWaitingRawReadAndNoFurtherTryStarts)
{
    ScriptedHttpServer server;
    ScriptedHttpServer::Answer slow;
    slow.headers = {"Content-Length: 100000"};
    slow.body = Bytes(100000);
    slow.sendBytes = 5000;
    slow.stall = true;
    server.Script("/new/8.cab", slow);
    ScratchDir scratch;
    std::string path = scratch.File("patch.cab");
    auto worker = std::async(std::launch::async, [&] {
        return FetchToFile(server.Url("/new/8.cab").c_str(), path.c_str(), kNoDownloadLimit, kNoDownloadLimit);
    });
    // Waits until the server has sent its 5000 bytes and holds back the rest, so that the stop
    // meets a transfer already under way.
    ASSERT_TRUE(server.WaitForStall(10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let the worker block in its read
    // What the window thread's stop does.
    g_PatchWorker.cancel = true;
    SetCurrentConnection(nullptr);
    ASSERT_EQ(std::future_status::ready, worker.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(0, worker.get());
    // One request and one code: the interrupted try is reported as a read failure, and neither a
    // repeat nor the second client follows.
    EXPECT_EQ(1u, server.Requests().size());
    EXPECT_EQ(nullptr, g_PatchWorker.currentConnection);
    EXPECT_EQ(std::vector<int>{8}, Drain());
}

TEST_F(Downloads, AStopEndsASecondClientTransferToo)
{
    ScriptedHttpServer server;
    ScriptedHttpServer::Answer slow;
    slow.headers = {"Content-Length: 100000"};
    slow.body = Bytes(100000);
    slow.sendBytes = 5000;
    slow.stall = true;
    server.Script("/patchinfo.dat", slow);
    // Twice the announced length, so the failure below cannot come from a full buffer.
    std::unique_ptr<char[]> buffer(new char[200000]);
    auto worker = std::async(std::launch::async, [&] {
        return WinInetFetchToMemory(server.Url("/patchinfo.dat").c_str(), buffer.get(), 200000);
    });
    ASSERT_TRUE(server.WaitForStall(10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    g_PatchWorker.cancel = true;
    SetCurrentConnection(nullptr);
    ASSERT_EQ(std::future_status::ready, worker.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(0u, worker.get());
    // A direct call makes one try, hence one code. What is shown here is that dropping the
    // connection ends the second client's wait as well.
    EXPECT_EQ(std::vector<int>{7}, Drain());
}

// A stop that lands between two reads closes the socket: the next read is a failure, not the end
// of the body.
TEST_F(Downloads, AReadOnAClosedConnectionFails)
{
    SocketClient client;
    char byte;
    client.Close();
    // The result must be negative, because a 0 would pass for the end of the body, and a download
    // without an announced length would then count as whole. The second read shows that the
    // failure lasts.
    EXPECT_LT(client.Read(&byte, 1), 0);
    EXPECT_LT(client.Read(&byte, 1), 0);
}

TEST(PatchFile, CreateFileWithFoldersMakesTheFoldersAndReplacesTheFile)
{
    ScratchDir scratch;
    // Both kinds of separator are mixed on purpose of the test: each has to part folders, and the
    // file is read back below through a path with forward slashes alone.
    std::string path = scratch.Path() + "\\Data\\Sub/inner\\file.bin";
    HANDLE file = CreateFileWithFolders(path.c_str());
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_EQ(5u, FileWrite(file, "hello", 5));
    EXPECT_EQ(5u, FileSize(file));
    // The seek returns the new position. The read after it asks for 8 bytes and gets the 4 that
    // remain, and the zeroed buffer supplies the end of the string.
    EXPECT_EQ(1u, FileSeek(file, 1, FILE_BEGIN));
    char text[8] = {};
    EXPECT_EQ(4u, FileRead(file, text, sizeof(text)));
    EXPECT_STREQ("ello", text);
    FileClose(file);
    EXPECT_EQ("hello", ReadWholeFile(scratch.Path() + "/Data/Sub/inner/file.bin"));

    // Again over the existing file: replaced, empty.
    file = CreateFileWithFolders(path.c_str());
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_EQ(0u, FileSize(file));
    FileClose(file);

    HANDLE reading = FileOpenRead(path.c_str());
    ASSERT_NE(INVALID_HANDLE_VALUE, reading);
    EXPECT_EQ(0u, FileRead(reading, text, sizeof(text)));
    // A failed write returns 0xFFFFFFFF and not 0, so callers must compare with that value. Here
    // it fails because the handle was opened for reading.
    EXPECT_EQ(0xFFFFFFFFu, FileWrite(reading, "x", 1));
    FileClose(reading);
    // Opening for reading creates nothing: a file that is not there gives INVALID_HANDLE_VALUE.
    EXPECT_EQ(INVALID_HANDLE_VALUE, FileOpenRead((scratch.Path() + "/missing").c_str()));
}
