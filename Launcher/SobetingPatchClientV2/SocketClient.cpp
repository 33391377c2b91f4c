#include "SocketClient.h"
#include "PatchDownload.h"
#include "PatchWorkerState.h"

#include "KoLogger3.h"

#include <cstring>

namespace
{
const int kLineSize = 4096;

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
    SOCKET s = m_socket.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET)
        closesocket(s);
}

int SocketClient::Receive(char *buffer, int size)
{
    SOCKET s = m_socket.load();
    if (s == INVALID_SOCKET)
        return -1; // closed by a stop: the body is not complete
    return recv(s, buffer, size, 0);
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
        std::memcpy(&remote.sin_addr.s_addr, host->h_addr, sizeof(remote.sin_addr.s_addr));
    }
    if (connect(s, reinterpret_cast<sockaddr *>(&remote), sizeof(remote)) != 0)
    {
        g_Log.Print("SocketClient: cannot connect to %s:%d (error %d)\n", url.host, url.port, WSAGetLastError());
        Close();
        return 0;
    }
    SendText(s, "GET ");
    SendText(s, url.path);
    SendText(s, " HTTP/1.0\r\nConnection: Close\r\nUser-Agent: ");
    SendText(s, kUserAgent);
    SendText(s, "\r\nHost: ");
    SendText(s, url.host);
    SendText(s, "\r\n\r\n");
    if (!ReadResponseHead(acceptPartial, length))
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
        while (*digit && (*digit < '0' || *digit > '9'))
            digit++;
        if (!*digit)
            continue;
        DWORD value;
        if (!ParseDecimal(digit, &value) || value == kNoAnnouncedLength)
        {
            g_Log.Print("SocketClient: length header out of range\n");
            return 0;
        }
        *length = value;
    }
}
