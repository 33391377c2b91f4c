/*
 * Implements the Winsock 2 calls for IPv4 TCP sockets on top of NetSys; a SOCKET is the descriptor
 * number itself. Most calls check their arguments, call NetSys and, on failure, leave a per-thread
 * error for WSAGetLastError. Network events are emulated: WSAEventSelect binds an event and a mask
 * to a socket, WSAWaitForMultipleEvents polls the bound sockets beside the events' own
 * descriptors, and what Record finds is kept until WSAEnumNetworkEvents hands it out. recv, send
 * and connect arm the next notification. socket and gethostbyname fail until WSAStartup has been
 * called.
 */
#include "Platform/Net/WinSock2.h"
#include "Platform/Net/NetSys.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
// Successful calls leave this untouched, so it tells something only right after a call that
// failed.
thread_local int t_lastError = 0;
std::atomic<int> g_startCount{0};

// Kept apart from g_lock, because gethostbyname holds it through a whole lookup, which would
// otherwise hold up every receive and event call.
std::mutex g_hookLock;
PlatformHostLookup g_hostLookup = nullptr;
void *g_hostLookupContext = nullptr;

// A manual-reset event: the flag is the state; the eventfd wakes the threads that wait on it.
struct EventObject
{
    int fd;
    // Changes only together with the eventfd, through Signal and Reset, under g_lock.
    bool signalled;
};

// What WSAEventSelect bound to a socket, and the network events recorded but not yet enumerated.
struct SocketEvents
{
    // Null once WSACloseEvent has destroyed the event; the binding itself stays and waits skip it.
    EventObject *event = nullptr;
    LONG mask = 0;
    // Cleared when FD_READ is recorded and set again by recv, so unread data is announced once and
    // not on every poll.
    bool readArmed = true;
    // Set on binding, by a connect that succeeds and by a send that would block; cleared when
    // FD_WRITE is recorded.
    bool writeArmed = false;
    // FD_CLOSE is recorded once per binding; only a new WSAEventSelect makes it possible again.
    bool closeDone = false;
    LONG recorded = 0;
    // Indexed by the FD_..._BIT numbers; only the FD_CLOSE_BIT slot is ever filled.
    int errors[FD_MAX_EVENTS] = {};
};

std::mutex g_lock; // guards every EventObject and the maps
// Keyed by descriptor. An entry must be gone before its descriptor is closed, or a new socket that
// gets the same number would inherit the binding.
std::unordered_map<int, SocketEvents> g_bound;

// Receives under way on a socket, so that a closesocket from another thread can end them. On Linux
// closing a descriptor does not wake a thread blocked on it: closesocket shuts the socket down
// (which wakes the receive), and the last receive to come back closes the descriptor, so its number
// is never reused while a receive may still use it.
struct SocketCalls
{
    // Number of threads between the two locked sections of recv; the map entry exists only while
    // this is above 0.
    int receiving = 0;
    // Set by closesocket. From then on new receives are refused, and closing the descriptor is
    // left to the last receive under way.
    bool closed = false;
};
std::unordered_map<int, SocketCalls> g_calls;

int Fail(int error)
{
    t_lastError = error;
    return SOCKET_ERROR;
}

int Fd(SOCKET s)
{
    // INVALID_SOCKET has all bits set and so becomes -1, which ValidSocket turns down before
    // asking the system.
    return s > 0x7fffffff ? -1 : static_cast<int>(s);
}

bool ValidSocket(SOCKET s)
{
    return Fd(s) >= 0 && NetSys::IsSocket(Fd(s));
}

// The poll bits a bound socket waits for (under g_lock).
int Wanted(const SocketEvents &b)
{
    int bits = 0;
    // A bit is asked for only while its event is armed. Poll reports a state, not a change, so
    // data left unread would otherwise end every wait at once.
    if ((b.mask & FD_READ) && b.readArmed)
        bits |= NetSys::kIn;
    if ((b.mask & FD_WRITE) && b.writeArmed)
        bits |= NetSys::kOut;
    if ((b.mask & FD_CLOSE) && !b.closeDone)
        bits |= NetSys::kHup;
    return bits;
}

// Records what poll found on a bound socket; true when a new event was recorded (under g_lock).
bool Record(int fd, SocketEvents &b, int revents)
{
    // The result compares before and after: an event that was already recorded and not yet
    // enumerated does not count as new.
    LONG before = b.recorded;
    if ((revents & (NetSys::kIn | NetSys::kHup | NetSys::kErr)) && (b.mask & FD_READ) && b.readArmed)
    {
        // A socket whose peer has closed also polls as readable, but with 0 bytes pending. Asking
        // for the count keeps that end out of FD_READ and leaves it to FD_CLOSE; data that arrived
        // before the end is still announced.
        unsigned long pending = 0;
        NetSys::Readable(fd, &pending);
        if (pending > 0)
        {
            b.recorded |= FD_READ;
            b.readArmed = false;
        }
    }
    // A connect that failed can poll as writable and in error at once; it must not pass for a
    // socket ready to send.
    if ((revents & NetSys::kOut) && !(revents & NetSys::kErr) && (b.mask & FD_WRITE) && b.writeArmed)
    {
        b.recorded |= FD_WRITE;
        b.writeArmed = false;
    }
    if ((revents & (NetSys::kHup | NetSys::kErr)) && (b.mask & FD_CLOSE) && !b.closeDone)
    {
        // Stays 0 when the connection ended without an error, which is how the caller tells an
        // orderly close from a broken one.
        int error = 0;
        NetSys::GetOpt(fd, SOL_SOCKET, SO_ERROR, &error);
        b.recorded |= FD_CLOSE;
        b.errors[FD_CLOSE_BIT] = error;
        b.closeDone = true;
    }
    return b.recorded != before;
}

// Call with g_lock held. The flag keeps an event that is already set from writing to its eventfd
// again.
void Signal(EventObject *e)
{
    if (!e->signalled)
    {
        e->signalled = true;
        NetSys::EventSignal(e->fd);
    }
}

void Reset(EventObject *e)
{
    e->signalled = false;
    NetSys::EventReset(e->fd);
}
} // namespace

// ---- start and errors ----------------------------------------------------------------------------

int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    // The low byte is the major version. A request for 1.1 (0x0101) is answered with 1.1, one for
    // 2.0 (0x0002) or higher with 2.2. The error is returned directly and does not go through
    // WSAGetLastError.
    if ((versionRequested & 0xff) < 1)
        return WSAVERNOTSUPPORTED;
    if (data)
    {
        std::memset(data, 0, sizeof(*data));
        data->wVersion = (versionRequested & 0xff) >= 2 ? MAKEWORD(2, 2) : versionRequested;
        data->wHighVersion = MAKEWORD(2, 2);
        std::strcpy(data->szDescription, "WinSock 2.0");
        std::strcpy(data->szSystemStatus, "Running");
    }
    // Starts are counted: each successful one needs its own WSACleanup.
    g_startCount.fetch_add(1);
    return 0;
}

int WSACleanup()
{
    // Takes one from the count without ever going below zero. A failed exchange reloads count, so
    // when two threads clean up a count of 1, one brings it to 0 and the other then sees 0 and
    // fails. Open sockets are not closed here.
    int count = g_startCount.load();
    while (count > 0 && !g_startCount.compare_exchange_weak(count, count - 1))
    {
    }
    if (count <= 0)
        return Fail(WSANOTINITIALISED);
    return 0;
}

int WSAGetLastError()
{
    return t_lastError;
}

void WSASetLastError(int error)
{
    t_lastError = error;
}

// ---- addresses -----------------------------------------------------------------------------------

unsigned long inet_addr(const char *cp)
{
    return NetSys::InetAddr(cp);
}

void PlatformSetHostLookup(PlatformHostLookup lookup, void *context)
{
    std::lock_guard<std::mutex> hold(g_hookLock);
    g_hostLookup = lookup;
    g_hostLookupContext = context;
}

// The result points into a record owned by the calling thread and is overwritten by that thread's
// next successful lookup, so callers copy what they want to keep. It always holds exactly one
// address.
struct hostent *gethostbyname(const char *name)
{
    struct Record
    {
        hostent host;
        char name[256];
        char *aliases[1];
        ULONG address;
        char *addresses[2];
    };
    thread_local Record t_record;
    if (g_startCount.load() <= 0)
    {
        t_lastError = WSANOTINITIALISED;
        return nullptr;
    }
    if (!name)
    {
        t_lastError = WSAEFAULT;
        return nullptr;
    }
    ULONG ip;
    {
        // Held during the lookup, so once PlatformSetHostLookup returns, no call with the former
        // function and context is still running. The lock is not recursive: a hook must not call
        // gethostbyname or PlatformSetHostLookup itself.
        std::lock_guard<std::mutex> hold(g_hookLock);
        ip = g_hostLookup ? g_hostLookup(name, g_hostLookupContext) : NetSys::Lookup(name);
    }
    if (ip == INADDR_NONE)
    {
        t_lastError = WSAHOST_NOT_FOUND;
        return nullptr;
    }
    Record &r = t_record;
    // The zeroes also end things: aliases[0] and addresses[1] stay null as list ends, and a name
    // cut at 255 characters keeps its NUL.
    std::memset(&r, 0, sizeof(r));
    std::strncpy(r.name, name, sizeof(r.name) - 1);
    r.address = ip;
    r.addresses[0] = reinterpret_cast<char *>(&r.address);
    r.host.h_name = r.name;
    r.host.h_aliases = r.aliases;
    r.host.h_addrtype = AF_INET;
    r.host.h_length = 4;
    r.host.h_addr_list = r.addresses;
    return &r.host;
}

// ---- sockets -------------------------------------------------------------------------------------

SOCKET socket(int af, int type, int protocol)
{
    if (g_startCount.load() <= 0)
    {
        t_lastError = WSANOTINITIALISED;
        return INVALID_SOCKET;
    }
    if (af != AF_INET)
    {
        t_lastError = WSAEAFNOSUPPORT;
        return INVALID_SOCKET;
    }
    // Only TCP is served; protocol 0 means the default for a stream socket, which is TCP.
    if (type != SOCK_STREAM || (protocol != 0 && protocol != IPPROTO_TCP))
    {
        t_lastError = WSAEPROTONOSUPPORT;
        return INVALID_SOCKET;
    }
    int fd = NetSys::Socket();
    if (fd < 0)
    {
        t_lastError = NetSys::Wsa();
        return INVALID_SOCKET;
    }
    return static_cast<SOCKET>(fd);
}

// Closes at once when no receive is under way; otherwise it only marks the socket and wakes the
// receivers, and the last recv to return does the closing.
int closesocket(SOCKET s)
{
    int fd = Fd(s);
    if (!ValidSocket(s))
        return Fail(WSAENOTSOCK);
    {
        std::lock_guard<std::mutex> hold(g_lock);
        // Dropped while the number still belongs to this socket.
        g_bound.erase(fd);
        auto it = g_calls.find(fd);
        if (it != g_calls.end())
        {
            // The descriptor is still open at this point, so ValidSocket accepted it, but for the
            // caller the socket is already gone.
            if (it->second.closed)
                return Fail(WSAENOTSOCK);
            it->second.closed = true;
            // Ends the blocked receives. The call reports success although the descriptor lives on
            // until they are back.
            NetSys::Shutdown(fd, SD_BOTH);
            return 0;
        }
    }
    if (NetSys::Close(fd) < 0)
        return Fail(NetSys::Wsa());
    return 0;
}

int shutdown(SOCKET s, int how)
{
    if (how < SD_RECEIVE || how > SD_BOTH)
        return Fail(WSAEINVAL);
    if (!ValidSocket(s))
        return Fail(WSAENOTSOCK);
    if (NetSys::Shutdown(Fd(s), how) < 0)
        return Fail(NetSys::Wsa());
    return 0;
}

// Unpacks an IPv4 address: the IP stays in network order, the port is turned to host order. A null
// pointer, a short length and another family all give false, which callers report as WSAEFAULT.
static bool Address(const struct sockaddr *name, int namelen, uint32_t *ip, uint16_t *port)
{
    if (!name || namelen < static_cast<int>(sizeof(sockaddr_in)))
        return false;
    const sockaddr_in *in = reinterpret_cast<const sockaddr_in *>(name);
    if (in->sin_family != AF_INET)
        return false;
    *ip = in->sin_addr.s_addr;
    *port = ntohs(in->sin_port);
    return true;
}

// Writes nothing when the buffer is absent or too small, so accept still succeeds without giving
// the peer's address.
static void FillAddress(struct sockaddr *addr, int *addrlen, uint32_t ip, uint16_t port)
{
    if (!addr || !addrlen || *addrlen < static_cast<int>(sizeof(sockaddr_in)))
        return;
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = ip;
    std::memcpy(addr, &in, sizeof(in));
    *addrlen = sizeof(in);
}

int bind(SOCKET s, const struct sockaddr *name, int namelen)
{
    uint32_t ip;
    uint16_t port;
    if (!Address(name, namelen, &ip, &port))
        return Fail(WSAEFAULT);
    if (!ValidSocket(s))
        return Fail(WSAENOTSOCK);
    if (NetSys::Bind(Fd(s), ip, port) < 0)
        return Fail(NetSys::Wsa());
    return 0;
}

int listen(SOCKET s, int backlog)
{
    if (!ValidSocket(s))
        return Fail(WSAENOTSOCK);
    // SOMAXCONN asks for the largest sensible queue rather than giving a length, so it is replaced
    // by a real number.
    if (NetSys::Listen(Fd(s), backlog == SOMAXCONN ? 4096 : backlog) < 0)
        return Fail(NetSys::Wsa());
    return 0;
}

SOCKET accept(SOCKET s, struct sockaddr *addr, int *addrlen)
{
    if (!ValidSocket(s))
    {
        t_lastError = WSAENOTSOCK;
        return INVALID_SOCKET;
    }
    uint32_t ip = 0;
    uint16_t port = 0;
    int fd = NetSys::Accept(Fd(s), &ip, &port);
    if (fd < 0)
    {
        t_lastError = NetSys::Wsa();
        return INVALID_SOCKET;
    }
    FillAddress(addr, addrlen, ip, port);
    return static_cast<SOCKET>(fd);
}

int connect(SOCKET s, const struct sockaddr *name, int namelen)
{
    uint32_t ip;
    uint16_t port;
    if (!Address(name, namelen, &ip, &port))
        return Fail(WSAEFAULT);
    if (!ValidSocket(s))
        return Fail(WSAENOTSOCK);
    if (NetSys::Connect(Fd(s), ip, port) < 0)
        return Fail(NetSys::Wsa());
    // Reached only when the connection stands on return. FD_WRITE may have been used up before
    // that, so it is armed again for the new connection.
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_bound.find(Fd(s));
    if (it != g_bound.end())
        it->second.writeArmed = true;
    return 0;
}

int getsockname(SOCKET s, struct sockaddr *name, int *namelen)
{
    // Unlike in accept, the address is all this call yields, so a missing or short buffer is an
    // error.
    if (!name || !namelen || *namelen < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    if (!ValidSocket(s))
        return Fail(WSAENOTSOCK);
    uint32_t ip = 0;
    uint16_t port = 0;
    if (NetSys::GetSockName(Fd(s), &ip, &port) < 0)
        return Fail(NetSys::Wsa());
    FillAddress(name, namelen, ip, port);
    return 0;
}

// Registers the receive in g_calls, receives without the lock so that closesocket can get in, then
// signs off and, if it is the last one on a closed socket, closes the descriptor.
int recv(SOCKET s, char *buf, int len, int flags)
{
    if (len < 0 || (!buf && len > 0) || flags != 0)
        return Fail(flags != 0 ? WSAEOPNOTSUPP : WSAEFAULT);
    int fd = Fd(s);
    {
        std::lock_guard<std::mutex> hold(g_lock);
        SocketCalls &calls = g_calls[fd];
        // A closed entry is still there only because other receives have not come back; joining
        // them would put off the close.
        if (calls.closed)
            return Fail(WSAENOTSOCK);
        calls.receiving++;
    }
    long r = NetSys::Recv(fd, buf, static_cast<unsigned long>(len));
    // Fetched straight after the call, before the locking and closing below can change the
    // system's error.
    int error = r < 0 ? NetSys::Wsa() : 0;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        // Always found: this call's own count has kept the entry alive.
        auto calls = g_calls.find(fd);
        bool closed = calls->second.closed;
        // With two receives under way on a closed socket, the count goes from 2 to 1 in the first,
        // which leaves the descriptor open, and to 0 in the second, which closes it.
        if (--calls->second.receiving == 0)
        {
            g_calls.erase(calls);
            if (closed)
                NetSys::Close(fd);
        }
        if (closed)
        {
            // Closed by another thread while receiving: the receive was interrupted, whatever
            // the shut-down socket answered.
            t_lastError = WSAEINTR;
            return SOCKET_ERROR;
        }
        // Armed after every receive, failed ones included. If 10 of 100 waiting bytes were read,
        // the next poll finds the other 90 and records FD_READ again.
        auto it = g_bound.find(fd);
        if (it != g_bound.end())
            it->second.readArmed = true;
    }
    if (r < 0)
        return Fail(error);
    return static_cast<int>(r);
}

int send(SOCKET s, const char *buf, int len, int flags)
{
    if (len < 0 || (!buf && len > 0) || flags != 0)
        return Fail(flags != 0 ? WSAEOPNOTSUPP : WSAEFAULT);
    // May take fewer bytes than asked; the caller sends the rest.
    long r = NetSys::Send(Fd(s), buf, static_cast<unsigned long>(len));
    if (r >= 0)
        return static_cast<int>(r);
    int error = NetSys::Wsa();
    // The send buffer is full. Arming here makes FD_WRITE come once there is room again; after a
    // successful send there is nothing to announce.
    if (error == WSAEWOULDBLOCK)
    {
        std::lock_guard<std::mutex> hold(g_lock);
        auto it = g_bound.find(Fd(s));
        if (it != g_bound.end())
            it->second.writeArmed = true;
    }
    return Fail(error);
}

int ioctlsocket(SOCKET s, long cmd, ULONG *argp)
{
    if (!argp)
        return Fail(WSAEFAULT);
    if (!ValidSocket(s))
        return Fail(WSAENOTSOCK);
    if (cmd == FIONBIO)
    {
        if (NetSys::SetNonBlocking(Fd(s), *argp != 0) < 0)
            return Fail(NetSys::Wsa());
        return 0;
    }
    if (cmd == FIONREAD)
    {
        // Counted in the system's wider type and then capped at 0xffffffff to fit the caller's
        // ULONG.
        unsigned long count = 0;
        if (NetSys::Readable(Fd(s), &count) < 0)
            return Fail(NetSys::Wsa());
        *argp = static_cast<ULONG>(std::min<unsigned long>(count, 0xffffffffu));
        return 0;
    }
    return Fail(WSAEINVAL);
}

int getsockopt(SOCKET s, int level, int optname, char *optval, int *optlen)
{
    // Options pass as a single int here, so the buffer must hold at least that much.
    if (!optval || !optlen || *optlen < static_cast<int>(sizeof(int)))
        return Fail(WSAEFAULT);
    if (!ValidSocket(s))
        return Fail(WSAENOTSOCK);
    int value = 0;
    if (NetSys::GetOpt(Fd(s), level, optname, &value) < 0)
        return Fail(WSAEINVAL);
    std::memcpy(optval, &value, sizeof(value));
    *optlen = sizeof(value);
    return 0;
}

int setsockopt(SOCKET s, int level, int optname, const char *optval, int optlen)
{
    if (!optval || optlen < static_cast<int>(sizeof(int)))
        return Fail(WSAEFAULT);
    if (!ValidSocket(s))
        return Fail(WSAENOTSOCK);
    // Copied rather than read through a cast, since optval need not be aligned for an int.
    int value;
    std::memcpy(&value, optval, sizeof(value));
    if (NetSys::SetOpt(Fd(s), level, optname, value) < 0)
        return Fail(WSAEINVAL);
    return 0;
}

// ---- select --------------------------------------------------------------------------------------

int __WSAFDIsSet(SOCKET s, fd_set *set)
{
    // The second bound keeps the loop inside fd_array even if fd_count was never set up. A null
    // set contains nothing.
    for (u_int i = 0; set && i < set->fd_count && i < FD_SETSIZE; ++i)
        if (set->fd_array[i] == s)
            return 1;
    return 0;
}

void PlatformFdSetAdd(SOCKET s, fd_set *set)
{
    // A socket already in the set and a full set are both passed over silently.
    if (__WSAFDIsSet(s, set) || set->fd_count >= FD_SETSIZE)
        return;
    set->fd_array[set->fd_count++] = s;
}

void PlatformFdSetRemove(SOCKET s, fd_set *set)
{
    for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i)
        if (set->fd_array[i] == s)
        {
            // The last entry fills the gap, so order is not kept: removing 5 from {5, 7, 9} leaves
            // {9, 7}.
            set->fd_array[i] = set->fd_array[--set->fd_count];
            return;
        }
}

// Merges the three sets into one poll list, waits, then rewrites each set to hold only its ready
// sockets. The first parameter is ignored, as in Winsock. On an error the sets are left as they
// were.
int select(int, fd_set *readfds, fd_set *writefds, fd_set *exceptfds, const struct timeval *timeout)
{
    std::vector<NetSys::PollFd> fds;
    auto add = [&](fd_set *set, int bits) {
        for (u_int i = 0; set && i < set->fd_count && i < FD_SETSIZE; ++i)
        {
            if (!ValidSocket(set->fd_array[i]))
                return false;
            int fd = Fd(set->fd_array[i]);
            // One entry per descriptor: a socket in both the read and the write set gets a single
            // entry with the bits of both.
            auto it = std::find_if(fds.begin(), fds.end(), [fd](const NetSys::PollFd &p) { return p.fd == fd; });
            if (it == fds.end())
                fds.push_back({fd, bits, 0});
            else
                it->events |= bits;
        }
        return true;
    };
    // The exception set asks for no bits because poll reports errors unasked; its sockets must
    // still be in the list to be looked at.
    if (!add(readfds, NetSys::kIn | NetSys::kHup) || !add(writefds, NetSys::kOut) || !add(exceptfds, 0))
        return Fail(WSAENOTSOCK);
    // Winsock treats a select without sockets as an error, so it cannot serve as a sleep.
    if (fds.empty())
        return Fail(WSAEINVAL);
    if (timeout && (timeout->tv_sec < 0 || timeout->tv_usec < 0))
        return Fail(WSAEINVAL);
    // -1 waits without limit, for a null timeout. Microseconds are rounded up, so 1 µs gives (1 +
    // 999) / 1000 = 1 ms and not an immediate return, while 0 stays 0; 2 s and 500 µs give 2001
    // ms.
    int ms = -1;
    if (timeout)
        ms = static_cast<int>(std::min<long long>(
            static_cast<long long>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000, 0x7fffffff));
    if (NetSys::Poll(fds.data(), static_cast<unsigned>(fds.size()), ms) < 0)
        return Fail(NetSys::Wsa());
    auto revents = [&](SOCKET s) {
        int fd = Fd(s);
        for (const NetSys::PollFd &p : fds)
            if (p.fd == fd)
                return p.revents;
        return 0;
    };
    int total = 0;
    // Runs after a time-out too, which empties the sets and leaves the total at 0. A socket ready
    // in two sets counts twice.
    auto keep = [&](fd_set *set, auto ready) {
        if (!set)
            return;
        fd_set kept;
        kept.fd_count = 0;
        for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i)
            if (ready(revents(set->fd_array[i])))
                kept.fd_array[kept.fd_count++] = set->fd_array[i];
        total += static_cast<int>(kept.fd_count);
        *set = kept;
    };
    // A failed connect is reported in the exception set only, as Windows does.
    keep(readfds, [](int r) { return (r & (NetSys::kIn | NetSys::kHup)) && !(r & NetSys::kErr); });
    keep(writefds, [](int r) { return (r & NetSys::kOut) && !(r & NetSys::kErr); });
    keep(exceptfds, [](int r) { return (r & NetSys::kErr) != 0; });
    return total;
}

// ---- network events ------------------------------------------------------------------------------

WSAEVENT WSACreateEvent()
{
    int fd = NetSys::EventCreate();
    if (fd < 0)
    {
        t_lastError = WSAENOBUFS;
        return WSA_INVALID_EVENT;
    }
    // The handle is the object's address; the caller owns it until WSACloseEvent.
    return new EventObject{fd, false};
}

// No thread may still be waiting on the event: a wait reads the object again after its poll.
BOOL WSACloseEvent(WSAEVENT event)
{
    if (!event)
    {
        t_lastError = WSAEINVAL;
        return FALSE;
    }
    EventObject *e = static_cast<EventObject *>(event);
    {
        std::lock_guard<std::mutex> hold(g_lock);
        // Bindings outlive the event, so their pointers are cleared before the delete; otherwise
        // the next network event would signal freed memory.
        for (auto &entry : g_bound)
            if (entry.second.event == e)
                entry.second.event = nullptr;
    }
    NetSys::Close(e->fd);
    delete e;
    return TRUE;
}

BOOL WSASetEvent(WSAEVENT event)
{
    if (!event)
        return FALSE;
    std::lock_guard<std::mutex> hold(g_lock);
    // The eventfd write also wakes a thread that is already inside the poll of
    // WSAWaitForMultipleEvents.
    Signal(static_cast<EventObject *>(event));
    return TRUE;
}

BOOL WSAResetEvent(WSAEVENT event)
{
    if (!event)
        return FALSE;
    std::lock_guard<std::mutex> hold(g_lock);
    Reset(static_cast<EventObject *>(event));
    return TRUE;
}

int WSAEventSelect(SOCKET s, WSAEVENT event, LONG networkEvents)
{
    if (!ValidSocket(s))
        return Fail(WSAENOTSOCK);
    if (networkEvents != 0 && !event)
        return Fail(WSAEINVAL);
    // Binding makes the socket non-blocking, as on Windows, and it stays so after a call with
    // networkEvents 0 removes the binding.
    if (NetSys::SetNonBlocking(Fd(s), true) < 0)
        return Fail(NetSys::Wsa());
    std::lock_guard<std::mutex> hold(g_lock);
    if (networkEvents == 0)
    {
        g_bound.erase(Fd(s));
        return 0;
    }
    SocketEvents &b = g_bound[Fd(s)];
    // A new binding starts afresh: events recorded but not enumerated are dropped, and FD_CLOSE
    // can be reported once more.
    b = SocketEvents{};
    b.event = static_cast<EventObject *>(event);
    b.mask = networkEvents;
    // A connected socket can send at once: Windows signals FD_WRITE on binding.
    b.writeArmed = true;
    return 0;
}

// Hands over the recorded events and clears them, so each is reported once. An unbound socket
// yields an empty result, not an error.
int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, LPWSANETWORKEVENTS networkEvents)
{
    if (!networkEvents)
        return Fail(WSAEFAULT);
    if (!ValidSocket(s))
        return Fail(WSAENOTSOCK);
    std::lock_guard<std::mutex> hold(g_lock);
    std::memset(networkEvents, 0, sizeof(*networkEvents));
    auto it = g_bound.find(Fd(s));
    if (it != g_bound.end())
    {
        SocketEvents &b = it->second;
        // A poll with no waiting time adds what has happened since the last wait, so events are
        // found even if no thread waited. Record's result does not matter here, as everything
        // recorded is handed out just below.
        NetSys::PollFd p{Fd(s), Wanted(b), 0};
        if (p.events && NetSys::Poll(&p, 1, 0) > 0)
            Record(p.fd, b, p.revents);
        networkEvents->lNetworkEvents = b.recorded;
        std::memcpy(networkEvents->iErrorCode, b.errors, sizeof(b.errors));
        b.recorded = 0;
        std::memset(b.errors, 0, sizeof(b.errors));
    }
    // Done under the same lock as the hand-over, so no event can be recorded in between and then
    // lose its signal.
    if (event)
        Reset(static_cast<EventObject *>(event));
    return 0;
}

// Returns the index of the first signalled event. The event stays signalled, so the caller must
// reset it, directly or through WSAEnumNetworkEvents, before waiting again.
DWORD WSAWaitForMultipleEvents(DWORD count, const WSAEVENT *events, BOOL, DWORD timeout, BOOL)
{
    if (count == 0 || count > WSA_MAXIMUM_WAIT_EVENTS || !events)
    {
        t_lastError = WSAEINVAL;
        return WSA_WAIT_FAILED;
    }
    for (DWORD i = 0; i < count; ++i)
        if (!events[i])
        {
            t_lastError = WSAEINVAL;
            return WSA_WAIT_FAILED;
        }
    auto start = std::chrono::steady_clock::now();
    std::vector<int> quiet; // sockets that poll keeps reporting for nothing asked: not waited on again
    for (;;)
    {
        std::vector<NetSys::PollFd> fds;
        {
            std::lock_guard<std::mutex> hold(g_lock);
            for (DWORD i = 0; i < count; ++i)
                if (static_cast<EventObject *>(events[i])->signalled)
                    return WSA_WAIT_EVENT_0 + i;
            for (DWORD i = 0; i < count; ++i)
            {
                EventObject *e = static_cast<EventObject *>(events[i]);
                // The event's own descriptor is in the list so that WSASetEvent on another thread
                // ends the poll.
                fds.push_back({e->fd, NetSys::kIn, 0});
                // Sockets are picked anew in each round, since what they wait for changes as
                // events are recorded and armed.
                for (auto &entry : g_bound)
                    if (entry.second.event == e && Wanted(entry.second) &&
                        std::find(quiet.begin(), quiet.end(), entry.first) == quiet.end())
                        fds.push_back({entry.first, Wanted(entry.second), 0});
            }
        }
        int ms = -1;
        if (timeout != WSA_INFINITE)
        {
            // The time left is worked out in every round, so early wake-ups do not stretch the
            // wait: with a timeout of 500 and 120 ms spent, the next poll gets 380.
            auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            long long left = static_cast<long long>(timeout) - spent.count();
            ms = left > 0 ? static_cast<int>(std::min<long long>(left, 0x7fffffff)) : 0;
        }
        if (NetSys::Poll(fds.data(), static_cast<unsigned>(fds.size()), ms) < 0)
        {
            t_lastError = NetSys::Wsa();
            return WSA_WAIT_FAILED;
        }
        // The poll ran without the lock, so bindings may have changed meanwhile and each one is
        // looked up again.
        std::lock_guard<std::mutex> hold(g_lock);
        for (const NetSys::PollFd &p : fds)
        {
            if (!p.revents)
                continue;
            // Also passes over the events' own descriptors, which are not in g_bound; their flags
            // are checked below.
            auto it = g_bound.find(p.fd);
            if (it == g_bound.end() || !it->second.event)
                continue;
            // Poll reports a hang-up even when it was not asked for. For a socket bound without
            // FD_CLOSE nothing is recorded, and polling it again would make this loop spin, so it
            // is left out for the rest of this call.
            if (Record(p.fd, it->second, p.revents))
                Signal(it->second.event);
            else
                quiet.push_back(p.fd); // an end the socket's mask does not ask for
        }
        for (DWORD i = 0; i < count; ++i)
            if (static_cast<EventObject *>(events[i])->signalled)
                return WSA_WAIT_EVENT_0 + i;
        // Tested only after the events, so one that arrives in the last poll still counts, and a
        // timeout of 0 makes one full check.
        if (ms == 0)
            return WSA_WAIT_TIMEOUT;
    }
}
