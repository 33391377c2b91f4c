// Winsock 2: the socket calls the system makes, with Windows' names, constants and error codes,
// on BSD sockets, poll and eventfd. A SOCKET is the descriptor's number; INVALID_SOCKET is ~0.
//
// The C library already declares its own fd_set, timeval and select wherever <cstdlib> is
// included; this header's are Windows' (a count and an array of sockets, 32-bit fields), so
// those three names stand for ours from here on. A source that includes this header includes no
// socket header of the system.
//
// Differences from Windows, kept small on purpose:
// - WSAWaitForMultipleEvents takes alertable waits, but nothing queues calls to a thread, so a
//   wait never ends with WSA_WAIT_IO_COMPLETION.
// - A network event is recorded when a wait or WSAEnumNetworkEvents looks at the socket, not
//   when the stack sees it. FD_READ is re-armed by recv, FD_WRITE is signalled once the socket
//   is connected and then only after a send that would have blocked, FD_CLOSE once.
// - send never raises SIGPIPE; a send to a closed connection fails with WSAECONNRESET.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <sys/select.h>
#include <sys/types.h>

typedef UINT_PTR SOCKET;
typedef HANDLE WSAEVENT;
// u_short and u_int are the C library's, of Windows' widths; its u_long is 64 bits wide, so the
// 32-bit values Windows types as u_long are ULONG here.

#define INVALID_SOCKET ((SOCKET)(~0))
#define SOCKET_ERROR (-1)

// ---- start and errors ----------------------------------------------------------------------------

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

typedef struct WSAData
{
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char *lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
} WSADATA, *LPWSADATA;

// Starts are counted. Creating a socket and looking up a host need one (WSANOTINITIALISED
// otherwise); the other calls do not check.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEMSGSIZE 10040
#define WSAEPROTONOSUPPORT 10043
#define WSAEOPNOTSUPP 10045
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSANO_DATA 11004

// ---- addresses -----------------------------------------------------------------------------------

#define AF_INET 2
#define SOCK_STREAM 1
#define IPPROTO_TCP 6
#define INADDR_ANY ((ULONG)0x00000000)
#define INADDR_LOOPBACK ((ULONG)0x7f000001)
#define INADDR_NONE 0xffffffff

struct in_addr
{
    ULONG s_addr; // network byte order
};

struct sockaddr
{
    u_short sa_family;
    char sa_data[14];
};

struct sockaddr_in
{
    short sin_family;
    u_short sin_port; // network byte order
    struct in_addr sin_addr;
    char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16 && sizeof(sockaddr) == 16, "Winsock's address records are 16 bytes");

typedef struct hostent
{
    char *h_name;
    char **h_aliases;
    short h_addrtype;
    short h_length;
    char **h_addr_list;
} HOSTENT;
#define h_addr h_addr_list[0]

inline u_short htons(u_short v)
{
    return __builtin_bswap16(v);
}
inline u_short ntohs(u_short v)
{
    return __builtin_bswap16(v);
}
inline ULONG htonl(ULONG v)
{
    return __builtin_bswap32(v);
}
inline ULONG ntohl(ULONG v)
{
    return __builtin_bswap32(v);
}

// A dotted address (the forms inet_aton takes) in network order, or INADDR_NONE.
unsigned long inet_addr(const char *cp);
// The host's IPv4 addresses, the first first; the record belongs to the calling thread and lasts
// until its next call. Null with WSAHOST_NOT_FOUND when the name does not resolve.
struct hostent *gethostbyname(const char *name);

// Test hook: answers host lookups in place of the resolver (no DNS in tests). It returns the
// address in network order, or INADDR_NONE for a name that does not resolve. Null restores the
// resolver.
typedef ULONG (*PlatformHostLookup)(const char *name, void *context);
void PlatformSetHostLookup(PlatformHostLookup lookup, void *context);

// ---- sockets -------------------------------------------------------------------------------------

#define SOL_SOCKET 0xffff
#define SO_REUSEADDR 0x0004
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002
#define SO_ERROR 0x1007
#define TCP_NODELAY 0x0001

#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2

#define SOMAXCONN 0x7fffffff

#define FIONBIO ((long)0x8004667eu)
#define FIONREAD ((long)0x4004667fu)

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int shutdown(SOCKET s, int how);
int bind(SOCKET s, const struct sockaddr *name, int namelen);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, struct sockaddr *addr, int *addrlen);
int connect(SOCKET s, const struct sockaddr *name, int namelen);
int getsockname(SOCKET s, struct sockaddr *name, int *namelen);
int recv(SOCKET s, char *buf, int len, int flags);
int send(SOCKET s, const char *buf, int len, int flags);
int ioctlsocket(SOCKET s, long cmd, ULONG *argp);
int getsockopt(SOCKET s, int level, int optname, char *optval, int *optlen);
int setsockopt(SOCKET s, int level, int optname, const char *optval, int optlen);

// ---- select --------------------------------------------------------------------------------------

#undef FD_SETSIZE
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#undef FD_ZERO
#define fd_set SbWinFdSet
#define timeval SbWinTimeval
#define select SbWinSelect

#define FD_SETSIZE 64

typedef struct fd_set
{
    u_int fd_count;
    SOCKET fd_array[FD_SETSIZE];
} fd_set;

struct timeval
{
    LONG tv_sec;
    LONG tv_usec;
};

int __WSAFDIsSet(SOCKET s, fd_set *set);
void PlatformFdSetAdd(SOCKET s, fd_set *set);
void PlatformFdSetRemove(SOCKET s, fd_set *set);

#define FD_ZERO(set) (((fd_set *)(set))->fd_count = 0)
#define FD_SET(s, set) PlatformFdSetAdd((SOCKET)(s), (fd_set *)(set))
#define FD_CLR(s, set) PlatformFdSetRemove((SOCKET)(s), (fd_set *)(set))
#define FD_ISSET(s, set) __WSAFDIsSet((SOCKET)(s), (fd_set *)(set))

// nfds is ignored, as on Windows. Each set is left holding its ready sockets. A null timeout waits
// without limit. Returns the number of ready sockets, 0 on timeout, SOCKET_ERROR on failure.
int select(int nfds, fd_set *readfds, fd_set *writefds, fd_set *exceptfds, const struct timeval *timeout);

// ---- network events ------------------------------------------------------------------------------

#define FD_READ_BIT 0
#define FD_READ (1 << FD_READ_BIT)
#define FD_WRITE_BIT 1
#define FD_WRITE (1 << FD_WRITE_BIT)
#define FD_OOB_BIT 2
#define FD_OOB (1 << FD_OOB_BIT)
#define FD_ACCEPT_BIT 3
#define FD_ACCEPT (1 << FD_ACCEPT_BIT)
#define FD_CONNECT_BIT 4
#define FD_CONNECT (1 << FD_CONNECT_BIT)
#define FD_CLOSE_BIT 5
#define FD_CLOSE (1 << FD_CLOSE_BIT)
#define FD_MAX_EVENTS 10

typedef struct _WSANETWORKEVENTS
{
    LONG lNetworkEvents;
    int iErrorCode[FD_MAX_EVENTS];
} WSANETWORKEVENTS, *LPWSANETWORKEVENTS;

#define WSA_INVALID_EVENT ((WSAEVENT) nullptr)
#define WSA_MAXIMUM_WAIT_EVENTS 64
#define WSA_INFINITE 0xFFFFFFFFu
#define WSA_WAIT_EVENT_0 0u
#define WSA_WAIT_IO_COMPLETION 0xC0u
#define WSA_WAIT_TIMEOUT 258u
#define WSA_WAIT_FAILED 0xFFFFFFFFu

// A manual-reset event object; WSAEventSelect binds a socket's network events to it and makes the
// socket non-blocking (mask 0 unbinds it).
WSAEVENT WSACreateEvent();
BOOL WSACloseEvent(WSAEVENT event);
BOOL WSASetEvent(WSAEVENT event);
BOOL WSAResetEvent(WSAEVENT event);
int WSAEventSelect(SOCKET s, WSAEVENT event, LONG networkEvents);
// The events recorded for the socket since the last call; resets them and the event object.
int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, LPWSANETWORKEVENTS networkEvents);
DWORD WSAWaitForMultipleEvents(DWORD count, const WSAEVENT *events, BOOL waitAll, DWORD timeout, BOOL alertable);
