/*
 * Fetches one address over a TCP socket with a hand-written HTTP/1.0 request. Request resolves the
 * host, connects, sends the GET and parses the head; after it succeeds, Read delivers the body.
 * Head and body bytes both pass through Receive, which waits in WaitReady before it calls recv, so
 * the time limits hold for both. The socket sits in an atomic that Close swaps for INVALID_SOCKET,
 * and the waits look at it again and again to notice a stop. Every failure inside Request closes
 * the socket.
 */
#include "SocketClient.h"
#include "PatchDownload.h"
#include "PatchWorkerState.h"

#include "KoLogger3.h"

#include <algorithm>
#include <cstring>

namespace
{
// Includes the terminating zero, so a head line may hold 4095 characters.
const int kLineSize = 4096;
// How often a wait looks whether a stop has closed the socket.
const long long kWaitSliceMs = 50;

const char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 5.0; Harbix)";

void SendText(SOCKET s, const char *text)
{
    send(s, text, static_cast<int>(std::strlen(text)), 0);
}

// Control bytes in the host or the path would let an address write lines of its own into the
// request.
bool HasControlBytes(const char *text)
{
    for (; *text; text++)
    {
        // Where char is signed, a byte such as 0xE9 would be negative without the cast and count
        // as below 0x20.
        unsigned char c = static_cast<unsigned char>(*text);
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}
} // namespace

SocketClient::SocketClient() : m_socket(INVALID_SOCKET), m_started(false)
{
    WSADATA data;
    // Remembered so that the destructor calls WSACleanup only for a startup that succeeded.
    m_started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        g_Log.Print("SocketClient: no socket (error %d)\n", WSAGetLastError());
    m_socket = s;
}

SocketClient::SocketClient(NoSocket) : m_socket(INVALID_SOCKET), m_started(false)
{
}

SocketClient::~SocketClient()
{
    Close();
    if (m_started)
        WSACleanup();
}

void SocketClient::Close()
{
    // The exchange gives the handle to one caller only, so a stop and the destructor cannot both
    // close the same socket.
    SOCKET s = m_socket.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET)
        closesocket(s);
}

// Waits in slices against a fixed end time: 120 ms becomes about 50, 50 and 20. The socket is
// loaded anew for each slice, so a Close from the other thread is seen at the next slice at the
// latest.
int SocketClient::WaitReady(bool forWrite, DWORD ms)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        const SOCKET s = m_socket.load();
        if (s == INVALID_SOCKET)
            return -1;
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            return 0;
        const long long slice = std::min(left, kWaitSliceMs);
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(s, &ready);
        fd_set failed;
        FD_ZERO(&failed);
        FD_SET(s, &failed);
        timeval timeout{static_cast<LONG>(slice / 1000), static_cast<LONG>(slice % 1000 * 1000)};
        // Winsock reports a failed non-blocking connection in the exception set, not the write
        // set. Without that set a refused connection would look like a time-out.
        const int r = select(0, forWrite ? nullptr : &ready, forWrite ? &ready : nullptr, &failed, &timeout);
        if (r == SOCKET_ERROR)
            return -1;
        if (r > 0)
            return 1;
    }
}

int SocketClient::Receive(char *buffer, int size)
{
    SOCKET s = m_socket.load();
    if (s == INVALID_SOCKET)
        return -1; // closed by a stop: the body is not complete
    // Outside the head each wait gets the full silence limit. Inside it the wait is cut to what is
    // left before the deadline: with a limit of 10000 ms and 4000 ms spent, 6000 ms remain. A
    // deadline already passed gives 0, which skips the wait and counts as a time-out.
    const DWORD silence = GetPatchDownloadLimits().silenceMs;
    DWORD wait = silence;
    if (m_inHead)
    {
        const long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_headDeadline - std::chrono::steady_clock::now())
                .count();
        wait = left <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left, silence));
    }
    const int ready = wait ? WaitReady(false, wait) : 0;
    if (ready == 0)
    {
        if (m_inHead)
            g_Log.Print("SocketClient: the answer's head did not come whole within %u ms\n", silence);
        else
            g_Log.Print("SocketClient: no byte came for %u ms\n", silence);
        return -1;
    }
    // Loaded again because Close may have swapped the socket out during the wait.
    s = m_socket.load();
    if (ready < 0 || s == INVALID_SOCKET)
        return -1;
    return recv(s, buffer, size, 0);
}

bool SocketClient::Connect(const sockaddr_in &remote, const char *host, int port)
{
    const SOCKET s = m_socket.load();
    ULONG nonBlocking = 1;
    // Non-blocking mode makes connect return at once with WSAEWOULDBLOCK, so the connect limit and
    // a stop can end the attempt.
    ioctlsocket(s, FIONBIO, &nonBlocking);
    int error = 0;
    if (connect(s, reinterpret_cast<const sockaddr *>(&remote), sizeof(remote)) != 0)
    {
        error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK)
        {
            const DWORD limit = GetPatchDownloadLimits().connectMs;
            const int ready = WaitReady(true, limit);
            int length = sizeof(error);
            // When the socket is ready, SO_ERROR replaces the WSAEWOULDBLOCK kept in error: 0
            // means connected, anything else is the reason it failed.
            if (ready > 0 && getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &length) != 0)
                error = WSAGetLastError();
            else if (ready == 0)
            {
                g_Log.Print("SocketClient: no connection to %s:%d within %u ms\n", host, port, limit);
                return false;
            }
            else if (ready < 0)
                error = WSAENOTSOCK;
        }
    }
    if (error != 0)
    {
        g_Log.Print("SocketClient: cannot connect to %s:%d (error %d)\n", host, port, error);
        return false;
    }
    ULONG blocking = 0;
    // Blocking mode is restored so that the sends of the request wait for buffer space instead of
    // failing with WSAEWOULDBLOCK. A socket closed meanwhile counts as no connection.
    if (m_socket.load() == INVALID_SOCKET || ioctlsocket(s, FIONBIO, &blocking) != 0)
        return false;
    return true;
}

int SocketClient::Read(char *buffer, int size)
{
    return Receive(buffer, size);
}

int SocketClient::Request(const char *address, bool acceptPartial, DWORD *length)
{
    PatchUrl url;
    SplitUrl(address, &url);
    if (HasControlBytes(url.host) || HasControlBytes(url.path))
    {
        g_Log.Print("SocketClient: refused an address with control characters\n");
        Close();
        return 0;
    }
    SOCKET s = m_socket.load();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    bind(s, reinterpret_cast<sockaddr *>(&local), sizeof(local));

    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<u_short>(url.port));
    // Dotted addresses are converted directly; other text gives INADDR_NONE and goes to the name
    // lookup.
    remote.sin_addr.s_addr = static_cast<ULONG>(inet_addr(url.host));
    if (remote.sin_addr.s_addr == INADDR_NONE)
    {
        hostent *host = gethostbyname(url.host);
        if (!host)
        {
            g_Log.Print("SocketClient: cannot resolve %s\n", url.host);
            Close();
            return 0;
        }
        // Takes the first address of the lookup, which is already in network byte order.
        std::memcpy(&remote.sin_addr.s_addr, host->h_addr, sizeof(remote.sin_addr.s_addr));
    }
    if (!Connect(remote, url.host, url.port))
    {
        Close();
        return 0;
    }
    SendText(s, "GET ");
    SendText(s, url.path);
    // With HTTP/1.0 and Connection: Close the server ends the body by closing, so Read's 0 marks
    // the end even when no length is announced.
    SendText(s, " HTTP/1.0\r\nConnection: Close\r\nUser-Agent: ");
    SendText(s, kUserAgent);
    SendText(s, "\r\nHost: ");
    SendText(s, url.host);
    SendText(s, "\r\n\r\n");
    // The whole head within one silence limit: a head sent a byte at a time is no answer.
    m_inHead = true;
    m_headDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(GetPatchDownloadLimits().silenceMs);
    const int head = ReadResponseHead(acceptPartial, length);
    // Cleared before the result is looked at, so the body's reads go back to a fresh silence limit
    // for each wait.
    m_inHead = false;
    if (!head)
    {
        Close();
        return 0;
    }
    return 1;
}

// One line, byte by byte, up to "\n" ("\r" skipped); *ended is false when the connection closed
// first. 1 with the line, 0 on a receive error or a line longer than the buffer.
int SocketClient::ReadLine(char *line, int size, bool *ended)
{
    int used = 0;
    *ended = false;
    for (;;)
    {
        char c;
        // Reading single bytes leaves the first body byte in the socket for Read once the empty
        // line has been taken.
        int r = Receive(&c, 1);
        if (r < 0)
        {
            g_Log.Print("SocketClient: receive error in the answer's head\n");
            return 0;
        }
        if (r == 0)
            break;
        if (c == '\n')
        {
            *ended = true;
            break;
        }
        if (c == '\r')
            continue;
        // Checked before storing, which keeps the last place of the buffer for the terminating
        // zero.
        if (used == size - 1)
        {
            g_Log.Print("SocketClient: a line of the answer's head is longer than %d bytes\n", size - 1);
            return 0;
        }
        line[used++] = c;
    }
    line[used] = '\0';
    return 1;
}

int SocketClient::ReadResponseHead(bool acceptPartial, DWORD *length)
{
    *length = kNoAnnouncedLength;
    char line[kLineSize];
    bool ended;
    if (!ReadLine(line, sizeof(line), &ended))
        return 0;
    if (!ended)
    {
        g_Log.Print("SocketClient: the connection closed in the status line\n");
        return 0;
    }
    const char *blank = std::strchr(line, ' ');
    DWORD status = 0;
    // In "HTTP/1.0 200 OK" parsing starts at "200". A line without a blank or a number leaves 0,
    // which is refused below.
    if (!blank || !ParseDecimal(blank + 1, &status))
        status = 0;
    if (status != 200 && !(status == 206 && acceptPartial))
    {
        g_Log.Print("SocketClient: answer %u refused\n", status);
        return 0;
    }
    for (;;)
    {
        if (!ReadLine(line, sizeof(line), &ended))
            return 0;
        if (!ended || line[0] == '\0')
            return 1; // an empty line, or the connection's end, ends the head
        static const char kName[] = "Content-Length";
        if (std::strncmp(line, kName, sizeof(kName) - 1) != 0)
            continue;
        const char *digit = line + sizeof(kName) - 1;
        // Skips the colon and blanks, so "Content-Length: 512" is parsed from the "5". A header
        // without a digit is passed over and changes nothing.
        while (*digit && (*digit < '0' || *digit > '9'))
            digit++;
        if (!*digit)
            continue;
        DWORD value;
        // 4294967295 is refused although it fits 32 bits, because it is the mark for no announced
        // length.
        if (!ParseDecimal(digit, &value) || value == kNoAnnouncedLength)
        {
            g_Log.Print("SocketClient: length header out of range\n");
            return 0;
        }
        *length = value;
    }
}
