/*
 * Wraps the system's socket calls so that a caller can speak in Winsock's option numbers and error
 * codes without seeing the system's headers. A wrapper fails as the system does, with -1 and
 * errno, and the caller then asks Wsa for the translated code on the same thread, before another
 * call changes errno. Addresses pass through in network byte order while ports are in host order
 * and are swapped here. The event functions use an eventfd, a descriptor that can wait in the same
 * Poll as the sockets.
 */
#include "Platform/Net/NetSys.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace NetSys
{
namespace
{
sockaddr_in Address(uint32_t ip, uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = ip;
    sa.sin_port = htons(port);
    return sa;
}

// Several system errors fold into one code, such as EPIPE and ECONNRESET into 10054, so the
// mapping cannot be turned back. An error without a case of its own becomes 10022, the same code
// as EINVAL.
int ToWsa(int e)
{
    switch (e)
    {
    case 0:
        return 0;
    case EINTR:
        return 10004; // WSAEINTR
    case EBADF:
    case ENOTSOCK:
        return 10038; // WSAENOTSOCK
    case EACCES:
    case EPERM:
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
    case ENFILE:
        return 10024;
    case EAGAIN:
    case EINPROGRESS: // a non-blocking connect under way: Windows says would-block
        return 10035;
    case EALREADY:
        return 10037;
    case EMSGSIZE:
        return 10040;
    case EPROTONOSUPPORT:
        return 10043;
    case EOPNOTSUPP:
        return 10045;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
    case EPIPE:
        return 10054;
    case ENOBUFS:
    case ENOMEM:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ESHUTDOWN:
        return 10058;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTUNREACH:
    case EHOSTDOWN:
        return 10065;
    default:
        return 10022;
    }
}

// Translates a Winsock level and name into the system's pair. On false the outputs may be unset or
// only half set, so callers must not use them.
bool Option(int level, int name, int *sysLevel, int *sysName)
{
    if (level == 0xffff)
    {
        *sysLevel = SOL_SOCKET;
        switch (name)
        {
        case 0x0004:
            *sysName = SO_REUSEADDR;
            return true;
        case 0x1001:
            *sysName = SO_SNDBUF;
            return true;
        case 0x1002:
            *sysName = SO_RCVBUF;
            return true;
        case 0x1007:
            *sysName = SO_ERROR;
            return true;
        }
        return false;
    }
    if (level == 6 && name == 0x0001)
    {
        *sysLevel = IPPROTO_TCP;
        *sysName = TCP_NODELAY;
        return true;
    }
    return false;
}
} // namespace

int Wsa()
{
    return ToWsa(errno);
}

int Socket()
{
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
}

int Close(int fd)
{
    return ::close(fd);
}

int Shutdown(int fd, int how)
{
    return ::shutdown(fd, how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR);
}

// The present flags are read first and only O_NONBLOCK is changed; setting the bit alone would
// drop the others.
int SetNonBlocking(int fd, bool on)
{
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return -1;
    return ::fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

int Connect(int fd, uint32_t ip, uint16_t port)
{
    sockaddr_in sa = Address(ip, port);
    int r;
    do
        r = ::connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof(sa));
    while (r < 0 && errno == EINTR);
    return r;
}

int Bind(int fd, uint32_t ip, uint16_t port)
{
    sockaddr_in sa = Address(ip, port);
    return ::bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof(sa));
}

int Listen(int fd, int backlog)
{
    return ::listen(fd, backlog);
}

int Accept(int fd, uint32_t *ip, uint16_t *port)
{
    sockaddr_in sa{};
    socklen_t len = sizeof(sa);
    // Close-on-exec is set in the same call, so no other thread can start a program in between
    // that inherits the descriptor.
    int r = ::accept4(fd, reinterpret_cast<sockaddr *>(&sa), &len, SOCK_CLOEXEC);
    // The peer's address is handed out only on success; on failure the caller's variables keep
    // what they held.
    if (r >= 0)
    {
        *ip = sa.sin_addr.s_addr;
        *port = ntohs(sa.sin_port);
    }
    return r;
}

int GetSockName(int fd, uint32_t *ip, uint16_t *port)
{
    sockaddr_in sa{};
    socklen_t len = sizeof(sa);
    int r = ::getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len);
    if (r == 0)
    {
        *ip = sa.sin_addr.s_addr;
        *port = ntohs(sa.sin_port);
    }
    return r;
}

long Recv(int fd, void *buf, unsigned long len)
{
    return ::recv(fd, buf, len, 0);
}

long Send(int fd, const void *buf, unsigned long len)
{
    // Without MSG_NOSIGNAL, sending to a peer that has gone would raise SIGPIPE and by default end
    // the process. This way the call fails with EPIPE, which Wsa reports as 10054.
    return ::send(fd, buf, len, MSG_NOSIGNAL);
}

int Readable(int fd, unsigned long *count)
{
    int n = 0;
    int r = ::ioctl(fd, FIONREAD, &n);
    *count = r == 0 && n > 0 ? static_cast<unsigned long>(n) : 0;
    return r;
}

int GetOpt(int fd, int level, int name, int *value)
{
    int sysLevel, sysName;
    if (!Option(level, name, &sysLevel, &sysName))
    {
        // No system call has run here, so errno is set by hand for Wsa to find.
        errno = ENOPROTOOPT;
        return -1;
    }
    socklen_t len = sizeof(*value);
    if (::getsockopt(fd, sysLevel, sysName, value, &len) < 0)
        return -1;
    // This option's value is itself a system error number, so it needs the same translation: a
    // refused connect reads as 10061 and no error stays 0.
    if (sysLevel == SOL_SOCKET && sysName == SO_ERROR)
        *value = ToWsa(*value);
    return 0;
}

int SetOpt(int fd, int level, int name, int value)
{
    int sysLevel, sysName;
    if (!Option(level, name, &sysLevel, &sysName))
    {
        errno = ENOPROTOOPT;
        return -1;
    }
    return ::setsockopt(fd, sysLevel, sysName, &value, sizeof(value));
}

// The system answers SO_TYPE for sockets alone, so a closed descriptor or one of an ordinary file
// gives false.
bool IsSocket(int fd)
{
    int type = 0;
    socklen_t len = sizeof(type);
    return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0;
}

int Poll(PollFd *fds, unsigned count, int timeoutMs)
{
    pollfd sys[128];
    // The translated records live in a fixed array on the stack. More than 128 are refused whole
    // instead of being cut short.
    if (count > 128)
    {
        errno = EINVAL;
        return -1;
    }
    for (unsigned i = 0; i < count; ++i)
    {
        sys[i].fd = fds[i].fd;
        sys[i].events =
            static_cast<short>(((fds[i].events & kIn) ? POLLIN : 0) | ((fds[i].events & kOut) ? POLLOUT : 0) |
                               ((fds[i].events & kHup) ? POLLRDHUP : 0));
        sys[i].revents = 0;
    }
    int r;
    // A signal is not passed on to the caller; the wait begins again with the same timeout.
    do
        r = ::poll(sys, count, timeoutMs);
    while (r < 0 && errno == EINTR);
    if (r < 0)
        return r;
    for (unsigned i = 0; i < count; ++i)
    {
        // The system reports hang-ups and errors even when they were not asked for, so kHup and
        // kErr can appear in revents without being in events.
        short e = sys[i].revents;
        fds[i].revents = ((e & POLLIN) ? kIn : 0) | ((e & POLLOUT) ? kOut : 0) |
                         ((e & (POLLHUP | POLLRDHUP)) ? kHup : 0) | ((e & (POLLERR | POLLNVAL)) ? kErr : 0);
    }
    return r;
}

int EventCreate()
{
    // Non-blocking, so that EventReset on an event that is not signalled returns at once instead
    // of waiting for a signal.
    return ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

// Adds one to the eventfd's counter, which keeps the descriptor readable until a reset. Signals
// are not queued: three of them are cleared by one EventReset.
void EventSignal(int fd)
{
    uint64_t one = 1;
    ssize_t r = ::write(fd, &one, sizeof(one));
    (void)r;
}

void EventReset(int fd)
{
    uint64_t value;
    // One read takes the whole count and sets it back to 0. The result is dropped, since failing
    // on a zero count only means there was nothing to reset.
    ssize_t r = ::read(fd, &value, sizeof(value));
    (void)r;
}

uint32_t InetAddr(const char *text)
{
    in_addr a{};
    if (!text || ::inet_aton(text, &a) == 0)
        return 0xFFFFFFFFu;
    return a.s_addr;
}

uint32_t Lookup(const char *name)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &list) != 0 || !list)
        return 0xFFFFFFFFu;
    uint32_t ip = 0xFFFFFFFFu;
    for (addrinfo *p = list; p; p = p->ai_next)
        if (p->ai_family == AF_INET)
        {
            // Copied out before the list is freed, since the address lies inside it.
            ip = reinterpret_cast<sockaddr_in *>(p->ai_addr)->sin_addr.s_addr;
            break;
        }
    ::freeaddrinfo(list);
    return ip;
}
} // namespace NetSys
