// An HTTP server for tests: it listens on 127.0.0.1 at a free port from construction on, records
// the bytes of every request it reads (the head up to its empty line, then as many body bytes as
// its Content-Length header announces) and answers each by its path (as asked, else without its
// query) with what the test scripted: a status line, header lines (ended by CR LF or by LF), a
// body, and optionally an early close, a stall, a head that trickles in or no answer at all. A path
// without a script gets a 404. Every connection has a thread of its own, so a stalled answer holds
// up no other. The destructor (or Stop) ends the stalls, closes every connection and joins the
// threads, so the server stops by itself at the end of the test that owns it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedHttpServer
{
  public:
    // What the server answers on one path.
    struct Answer
    {
        std::string statusLine = "HTTP/1.0 200 OK";
        std::vector<std::string> headers; // whole lines, without their ends
        std::string lineEnd = "\r\n";     // ends the status line, each header and the head
        std::string body;
        // Body bytes sent before the connection closes (the rest is never sent): 0 closes right
        // after the head. SIZE_MAX sends the whole body.
        size_t sendBytes = SIZE_MAX;
        // After sending, wait until the client closes or the server stops, instead of closing.
        bool stall = false;
        // Send nothing at all, not even the head (and stall): a server that takes the request and
        // never answers.
        bool silent = false;
        // Wait this long before each header line and before the head's end: a head that trickles in.
        int lineGapMs = 0;
    };

    ScriptedHttpServer();
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer &) = delete;
    ScriptedHttpServer &operator=(const ScriptedHttpServer &) = delete;

    void Script(const std::string &path, const Answer &answer);
    // Shorthand: 200 with a Content-Length header and the body.
    void ScriptBody(const std::string &path, const std::string &body);
    // Every file under the folder as it is now, each at prefix + its relative path ("/" between
    // folders): prefix "/" serves the folder at the server's root.
    void ServeFolder(const std::string &prefix, const std::string &folder);

    uint16_t Port() const;
    // "http://127.0.0.1:<port><path>"
    std::string Url(const std::string &path) const;
    // The bytes of every request read so far, in the order they arrived.
    std::vector<std::string> Requests() const;
    // Waits up to timeoutMs for at least count requests; true when they came.
    bool WaitForRequests(size_t count, int timeoutMs) const;
    // Waits up to timeoutMs until a connection stalls as scripted; true when one does.
    bool WaitForStall(int timeoutMs) const;

    void Stop();

    // A loopback port that nothing listens on (connections to it are refused).
    static uint16_t ClosedPort();

  private:
    void AcceptLoop();
    void Serve(int connection);
    bool SendAll(int connection, const std::string &bytes);
    // The head line by line, each after the answer's gap; false when the client left or the server
    // stops.
    bool SendTrickled(int connection, const Answer &answer);

    int m_listener = -1;
    int m_wake[2] = {-1, -1}; // a pipe whose write end wakes every poll at Stop
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<std::string, Answer> m_answers;
    std::vector<std::string> m_requests;
    int m_stalls = 0;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};
