/*
 * Checks the test helpers themselves through their public calls. The HTTP tests go through Ask,
 * which uses a plain socket and reads until the connection ends, so it yields the raw answer and
 * its return shows that the server let go. The tests of the scratch folder, the fixed clock and
 * the standard error capture put the helper in an inner block and look again after it, because
 * what the destructor undoes is part of what they check.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/SameBytes.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/ScriptedHttpServer.h"
#include "TestSupport/StderrCapture.h"
#include "TestSupport/TestBytes.h"
#include "TestSupport/WholeFile.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinNls.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
// One request over a plain socket; the whole answer, up to the server's close (or "" when the
// connection cannot be made).
std::string Ask(uint16_t port, const std::string &request)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // The request must go out in a single send; a short count leaves the answer empty.
    // MSG_NOSIGNAL makes a closed peer an error instead of a SIGPIPE that would end the test
    // process.
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()))
    {
        char buffer[1024];
        ssize_t n;
        // recv gives 0 at the server's orderly close and -1 on an error; either ends the loop with
        // what has arrived.
        while ((n = recv(fd, buffer, sizeof(buffer), 0)) > 0)
            answer.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return answer;
}

TEST(ScriptedHttpServer, RecordsRequestsAndAnswersAsScripted)
{
    ScriptedHttpServer server;
    ScriptedHttpServer::Answer cut;
    cut.statusLine = "HTTP/1.0 206 Partial";
    cut.headers = {"Content-Length: 10", "X-A: b"};
    cut.lineEnd = "\n";
    cut.body = "0123456789";
    // Only four of the ten announced bytes are sent, so the answer ends in 0123.
    cut.sendBytes = 4;
    server.Script("/cut", cut);
    server.ScriptBody("/whole", "body");
    // This request ends its lines with LF alone, so the server must recognise an empty line
    // without CR as the end of the head.
    EXPECT_EQ("HTTP/1.0 206 Partial\nContent-Length: 10\nX-A: b\n\n0123", Ask(server.Port(), "GET /cut HTTP/1.0\n\n"));
    EXPECT_EQ("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nbody",
              Ask(server.Port(), "GET /whole HTTP/1.0\r\nHost: h\r\n\r\n"));
    EXPECT_EQ("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", Ask(server.Port(), "GET /none HTTP/1.0\r\n\r\n"));
    ASSERT_TRUE(server.WaitForRequests(3, 1000));
    // Each Ask returned before the next began, so the order of the records is fixed.
    auto requests = server.Requests();
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ("GET /cut HTTP/1.0\n\n", requests[0]);
    EXPECT_EQ("GET /whole HTTP/1.0\r\nHost: h\r\n\r\n", requests[1]);
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(server.Port()) + "/x", server.Url("/x"));
}

// A stalled answer holds its connection open until the server stops, which its destructor does.
TEST(ScriptedHttpServer, AStallLastsUntilTheServerStops)
{
    // Declared outside the block, since the client thread still writes to them while the server is
    // being destroyed.
    std::string answer;
    std::atomic<bool> answered{false};
    std::thread client;
    {
        ScriptedHttpServer server;
        ScriptedHttpServer::Answer stall;
        stall.body = "partial";
        stall.stall = true;
        server.Script("/stall", stall);
        uint16_t port = server.Port();
        client = std::thread([&answer, &answered, port] {
            answer = Ask(port, "GET /stall HTTP/1.0\r\n\r\n");
            answered = true;
        });
        // Without this wait, the check below could pass merely because the request had not been
        // answered yet.
        ASSERT_TRUE(server.WaitForStall(10000));
        // Leaves time for a connection closed too early to reach the client and set the flag.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(answered); // still reading
    }
    // The server's end closed the connection, which ends the loop in Ask. The join also puts the
    // client's write to answer before the read below.
    client.join();
    EXPECT_EQ("HTTP/1.0 200 OK\r\n\r\npartial", answer);
    EXPECT_EQ("", Ask(ScriptedHttpServer::ClosedPort(), "GET / HTTP/1.0\r\n\r\n"));
}

TEST(ScratchDir, GivesEachAFreshFolderAndRemovesItWithEverythingInIt)
{
    std::string path;
    {
        ScratchDir one;
        ScratchDir two;
        // Kept as a copy, because the folder's owner is gone when the path is checked after the
        // block.
        path = one.Path();
        EXPECT_NE(one.Path(), two.Path());
        EXPECT_TRUE(std::filesystem::is_directory(path));
        EXPECT_TRUE(std::filesystem::is_empty(path));
        // The explicit length keeps the zero byte, at which the literal alone would end. The
        // folder was empty just before, so Write has to create a and b.
        const std::string file = one.Write("a/b/c.bin", std::string("x\0y", 3));
        EXPECT_EQ(one.File("a/b/c.bin"), file);
        EXPECT_EQ(std::string("x\0y", 3), ReadWholeFile(file));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(WholeFile, ReplacesTheFileAndReadsNothingFromAMissingOne)
{
    ScratchDir scratch;
    const std::string path = scratch.File("f");
    WriteWholeFile(path, "longer text");
    // Shorter than the first text, so leftovers would show if the file were not truncated.
    WriteWholeFile(path, "short");
    EXPECT_EQ("short", ReadWholeFile(path));
    EXPECT_EQ("", ReadWholeFile(scratch.File("missing")));
}

TEST(TestBytes, SpellsJoinsReadsAndShowsBytes)
{
    EXPECT_EQ(Bytes({0x00, 0x7F, 0x80, 0xFF}), B({0, 0x7F, 0x80, 0xFF}));
    EXPECT_EQ(Bytes({1, 2, 3}), Concat({B({1}), B({}), B({2, 3})}));
    EXPECT_EQ(B({0x0A, 0xBC, 0xDE}), HexBytes("0aBCde"));
    // Parentheses give 17 bytes of 0xAB; braces would give two bytes. One more than 16 makes the
    // bar appear.
    Bytes seventeen(17, 0xAB);
    EXPECT_EQ("ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab | ab", HexDump(seventeen));
    EXPECT_EQ("", HexDump(Bytes()));
}

TEST(SameBytes, NamesTheFirstDifferenceAndShowsBothInHex)
{
    EXPECT_TRUE(SameBytes("e", "a", B({1, 2}), B({1, 2})));
    // Offsets count from zero: bytes 0 and 1 agree, and byte 2 is 3 against 4.
    const ::testing::AssertionResult differ = SameBytes("e", "a", B({1, 2, 3}), B({1, 2, 4, 5}));
    ASSERT_FALSE(differ);
    const std::string message = differ.message();
    EXPECT_NE(std::string::npos, message.find("differ from byte 2")) << message;
    EXPECT_NE(std::string::npos, message.find("(3): 01 02 03")) << message;
    EXPECT_NE(std::string::npos, message.find("(4): 01 02 04 05")) << message;
    // A shorter string that matches as far as it goes differs where it ends.
    EXPECT_NE(std::string::npos, std::string(SameBytes("e", "a", B({1}), B({1, 9})).message()).find("byte 1"));
}

TEST(DebugCapture, CollectsTheDebuggerOutputWhileItLives)
{
    DebugCapture capture;
    OutputDebugStringA("one ");
    OutputDebugStringA("two");
    EXPECT_EQ("one two", capture.Text());
    capture.Reset();
    OutputDebugStringA("three");
    EXPECT_EQ("three", capture.Text());
}

TEST(FixedLocalTime, StopsTheLocalClockWhileItLives)
{
    SYSTEMTIME t{};
    {
        FixedLocalTime fixed;
        GetLocalTime(&t);
        EXPECT_EQ(2006, t.wYear);
        EXPECT_EQ(3, t.wMonth);
        EXPECT_EQ(5, t.wDay);
        EXPECT_EQ(0, t.wDayOfWeek); // a Sunday
        EXPECT_EQ(15, t.wHour);
        EXPECT_EQ(4, t.wMinute);
        EXPECT_EQ(5, t.wSecond);
    }
    GetLocalTime(&t);
    // Tells the real clock by its year, so it relies on the machine's date not being in 2006.
    EXPECT_NE(2006, t.wYear);
}
TEST(StderrCapture, TakesTheEchoAsTheLocalesTerminalWouldAndGivesTheSinkBack)
{
    // Installed first, so that it is the sink StderrCapture has to set aside and put back.
    DebugCapture sink;
    {
        StderrCapture terminal("C.UTF-8");
        // "한" in code page 949, as the log writes it: the terminal gets it in UTF-8.
        OutputDebugStringA("echo \xC7\xD1\n");
        EXPECT_EQ("echo \xED\x95\x9C\n", terminal.Text());
    }
    // The echo went to standard error alone, so the outer sink saw nothing of it.
    EXPECT_EQ("", sink.Text());
    OutputDebugStringA("after\n");
    EXPECT_EQ("after\n", sink.Text());
}
} // namespace
