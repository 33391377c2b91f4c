/*
 * Runs an HTTP server on the loopback address whose answers a test sets by path, including slow,
 * cut and stalled ones. An accept thread gives each connection its own thread, where Serve reads
 * one request, records it, sends the answer or a 404 and closes. m_lock guards the answers,
 * requests, stall count and thread list, and m_changed wakes waiting tests. Stop writes one byte
 * to the wake pipe; nobody reads it, so it ends the polls of all threads. FullListener instead
 * fills its own queue and never accepts.
 */
#include "TestSupport/ScriptedHttpServer.h"
#include "TestSupport/WholeFile.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Requests are read up to this many bytes; a longer head is recorded cut.
const size_t kMaxRequest = 65536;

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Asks the socket itself, since after a bind to port 0 only the system knows which port it chose.
uint16_t PortOf(int fd)
{
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    return ntohs(a.sin_port);
}

// The path of a request line "GET /path HTTP/1.0".
std::string PathOf(const std::string &request)
{
    size_t start = request.find(' ');
    if (start == std::string::npos)
        return "";
    // For "GET /a?x=1 HTTP/1.0" start is 3 and end is 10, which gives the 6 characters "/a?x=1";
    // the query stays in.
    size_t end = request.find_first_of(" \r\n", start + 1);
    return request.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}
// The value of a head's Content-Length header; 0 without one.
size_t ContentLengthOf(const std::string &head)
{
    // Headers are looked for after each newline, which passes over the request line. The 16 is the
    // newline plus the 15 characters of the name; strtoul skips the blank before the number.
    for (size_t at = head.find('\n'); at != std::string::npos; at = head.find('\n', at + 1))
        if (strncasecmp(head.c_str() + at + 1, "Content-Length:", 15) == 0)
            return std::strtoul(head.c_str() + at + 16, nullptr, 10);
    return 0;
}
} // namespace

ScriptedHttpServer::ScriptedHttpServer()
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0 ||
        listen(m_listener, 16) != 0 || pipe2(m_wake, O_CLOEXEC) != 0)
        throw std::runtime_error("ScriptedHttpServer: cannot listen on 127.0.0.1");
    m_port = PortOf(m_listener);
    // Started last, because the thread uses the listener and the wake pipe at once.
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    // Stop joins the threads that poll the pipe, so its ends may be closed only afterwards.
    Stop();
    close(m_wake[0]);
    close(m_wake[1]);
}

void ScriptedHttpServer::Script(const std::string &path, const Answer &answer)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_answers[path] = answer;
}

void ScriptedHttpServer::ScriptBody(const std::string &path, const std::string &body)
{
    Answer answer;
    answer.headers.push_back("Content-Length: " + std::to_string(body.size()));
    answer.body = body;
    Script(path, answer);
}

void ScriptedHttpServer::ScriptUnannounced(const std::string &path, const std::string &body)
{
    // With no Content-Length header, the client learns where the body ends only when the
    // connection closes.
    Answer answer;
    answer.body = body;
    Script(path, answer);
}

void ScriptedHttpServer::ServeFolder(const std::string &prefix, const std::string &folder)
{
    std::error_code ec;
    // The files are read now, so later changes to them are not served. The relative path has no
    // leading slash, so the prefix must end in one: "/f/" and a/b.txt give "/f/a/b.txt". A folder
    // that cannot be opened adds nothing.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file())
            ScriptBody(prefix + std::filesystem::relative(entry.path(), folder).generic_string(),
                       ReadWholeFile(entry.path().string()));
}

uint16_t ScriptedHttpServer::Port() const
{
    return m_port;
}

std::string ScriptedHttpServer::Url(const std::string &path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> ScriptedHttpServer::Requests() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_requests;
}

bool ScriptedHttpServer::WaitForRequests(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> hold(m_lock);
    // Counts the requests since the server started, so it returns at once when enough have come;
    // false means the time ran out.
    return m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= count; });
}

bool ScriptedHttpServer::WaitForStall(int timeoutMs) const
{
    std::unique_lock<std::mutex> hold(m_lock);
    // m_stalls only grows, so a stall that has already ended still counts.
    return m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return m_stalls > 0; });
}

void ScriptedHttpServer::Stop()
{
    // Only the first call does the work; the destructor's call after an explicit Stop returns
    // here.
    if (m_stopping.exchange(true))
        return;
    char byte = 0;
    if (write(m_wake[1], &byte, 1) < 0)
        std::perror("ScriptedHttpServer: wake");
    // Joined before the list is taken, as the acceptor is the one that adds threads to it.
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::vector<std::thread> threads;
    {
        // Only the swap is done under the lock: Serve takes m_lock too, so joining while holding
        // it could wait forever.
        std::lock_guard<std::mutex> hold(m_lock);
        threads.swap(m_threads);
    }
    for (std::thread &t : threads)
        t.join();
    close(m_listener);
}

uint16_t ScriptedHttpServer::ClosedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a));
    uint16_t port = PortOf(fd);
    close(fd); // bound but never listening: the port refuses connections
    return port;
}

void ScriptedHttpServer::AcceptLoop()
{
    for (;;)
    {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // An interrupted poll leaves both revents at 0, so the loop just polls again.
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents || m_stopping)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::lock_guard<std::mutex> hold(m_lock);
        // A finished thread stays in the list until Stop joins it.
        m_threads.emplace_back([this, connection] { Serve(connection); });
    }
}

bool ScriptedHttpServer::SendAll(int connection, const std::string &bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        // send may take only part of the bytes, so the loop goes on from sent. MSG_NOSIGNAL makes
        // a client that left an error here, where SIGPIPE would end the test program.
        ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

uint64_t ScriptedHttpServer::FillBytesSent() const
{
    return m_fillSent.load();
}

bool ScriptedHttpServer::SendFill(int connection, uint64_t count)
{
    std::string piece(65536, '\0');
    // A repeating pattern, cut to eight bits: bytes 0, 1 and 2 are 1, 8 and 15, and byte 37 is 260
    // - 256 = 4.
    for (size_t i = 0; i < piece.size(); i++)
        piece[i] = static_cast<char>(i * 7 + 1);
    while (count > 0 && !m_stopping)
    {
        // The last piece is shorter: for 100000 bytes, 65536 and then 34464 when each send takes
        // all it is given.
        const size_t size = count < piece.size() ? static_cast<size_t>(count) : piece.size();
        pollfd fds[2] = {{connection, POLLOUT, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return false;
        if (fds[1].revents || (fds[0].revents & (POLLERR | POLLHUP)))
            return false;
        if (!(fds[0].revents & POLLOUT))
            continue;
        // Writable may mean room for only part of the piece. A blocking send would then wait for
        // the client where the wake pipe cannot reach it.
        ssize_t n = send(connection, piece.data(), size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        // Counted as the bytes go out, so a test can read FillBytesSent while the fill is still
        // running.
        m_fillSent += static_cast<uint64_t>(n);
        count -= static_cast<uint64_t>(n);
    }
    // False when a stop ended the loop early, which keeps Serve from going on to the stall.
    return count == 0;
}

bool ScriptedHttpServer::SendTrickled(int connection, const Answer &answer)
{
    std::vector<std::string> lines = answer.headers;
    // The empty line that ends the head is trickled like the others.
    lines.push_back("");
    if (!SendAll(connection, answer.statusLine + answer.lineEnd))
        return false;
    for (const std::string &line : lines)
    {
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // The poll serves as the timer: 0 means the gap passed with nothing happening, and only
        // then does the next line go out. Three headers with a gap of 50 ms make four gaps, 200 ms
        // in all.
        if (poll(fds, 2, answer.lineGapMs) != 0 || !SendAll(connection, line + answer.lineEnd))
            return false; // woken by the stop, or the client sent more or left
    }
    return true;
}

void ScriptedHttpServer::Serve(int connection)
{
    // The request head: up to the empty line (CR LF or LF), the connection's end or the limit.
    std::string request;
    char buffer[4096];
    while (request.size() < kMaxRequest && request.find("\r\n\r\n") == std::string::npos &&
           request.find("\n\n") == std::string::npos)
    {
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (fds[1].revents)
            break;
        ssize_t n = recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
    }
    // The body of the length the head announces (a POST's form), as far as it comes.
    const size_t headEnd = request.find("\r\n\r\n") != std::string::npos ? request.find("\r\n\r\n") + 4
                           : request.find("\n\n") != std::string::npos   ? request.find("\n\n") + 2
                                                                         : request.size();
    // A head of 120 bytes announcing 30 gives 150. Without the header the length is 0 and the loop
    // below does not run; an announced length above kMaxRequest is cut to it.
    const size_t wanted = headEnd + std::min(ContentLengthOf(request.substr(0, headEnd)), kMaxRequest);
    while (request.size() < wanted)
    {
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (fds[1].revents)
            break;
        ssize_t n = recv(connection, buffer, std::min(sizeof(buffer), wanted - request.size()), 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
    }
    Answer answer;
    bool scripted = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Recorded before anything is sent, so a client that has its answer can count on finding
        // its request in Requests.
        m_requests.push_back(request);
        // The path as asked, else without its query.
        const std::string path = PathOf(request);
        auto it = m_answers.find(path);
        // "/a?x=1" falls back to the answer for "/a", while an answer scripted with the query
        // wins. Without a '?' this repeats the same lookup.
        if (it == m_answers.end())
            it = m_answers.find(path.substr(0, path.find('?')));
        if (it != m_answers.end())
        {
            // Copied, so the sending, which may be slow, runs without the lock and a later Script
            // does not change it midway.
            answer = it->second;
            scripted = true;
        }
    }
    m_changed.notify_all();
    if (!scripted)
    {
        answer.statusLine = "HTTP/1.0 404 Not Found";
        answer.headers = {"Content-Length: 0"};
    }
    std::string head = answer.statusLine + answer.lineEnd;
    for (const std::string &line : answer.headers)
        head += line + answer.lineEnd;
    head += answer.lineEnd;
    auto sendHead = [&] { return answer.lineGapMs > 0 ? SendTrickled(connection, answer) : SendAll(connection, head); };
    // Cuts the body but not the headers: ScriptBody's answer of 100 bytes with sendBytes 40 still
    // announces 100, and the client gets 40.
    size_t bodyBytes = answer.sendBytes < answer.body.size() ? answer.sendBytes : answer.body.size();
    // Read from left to right: a silent answer sends nothing and stalls; otherwise head, body and
    // fill must all go out before stall is looked at. A failed step or no stall leads straight to
    // the close.
    if (answer.silent || (sendHead() && SendAll(connection, answer.body.substr(0, bodyBytes)) &&
                          SendFill(connection, answer.fillBytes) && answer.stall))
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // Counted only now, so when WaitForStall returns true, all that the answer was to send
            // has been handed to the socket.
            m_stalls++;
        }
        m_changed.notify_all();
        // Until the server stops or the client goes away (whatever it still sends is dropped).
        for (;;)
        {
            pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                break;
            if (fds[1].revents)
                break;
            if (fds[0].revents & (POLLERR | POLLHUP))
                break;
            if ((fds[0].revents & POLLIN) && recv(connection, buffer, sizeof(buffer), 0) <= 0)
                break;
        }
    }
    close(connection);
}

FullListener::FullListener()
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    // A backlog of 0 asks for the shortest queue, so that a few fillers can take it up.
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0 ||
        listen(m_listener, 0) != 0)
        throw std::runtime_error("FullListener: cannot listen on 127.0.0.1");
    m_port = PortOf(m_listener);
    a = Loopback(m_port);
    for (int &filler : m_fillers)
    {
        // Non-blocking, because a connect to a full queue would hang the constructor; EINPROGRESS
        // is therefore an expected result.
        filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (filler >= 0 && connect(filler, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0 && errno != EINPROGRESS)
            std::perror("FullListener: filler");
    }
    // The fillers' handshakes take the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

FullListener::~FullListener()
{
    for (int filler : m_fillers)
        if (filler >= 0)
            close(filler);
    close(m_listener);
}

std::string FullListener::Url(const std::string &path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}
