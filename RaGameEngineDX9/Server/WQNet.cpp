/*
 * Keeps Winsock started by counting starts and clean-ups under one lock; a static object holds one
 * of those counts from load to unload. Connecting code draws on the rest: the ini settings, read
 * anew at every call with zero limits replaced by defaults, and the host and port turned into an
 * address. The clock is independent of both and needs no start.
 */
#include "WQNet.h"
#include "WQBlockPool.h"

#include "Platform/Files/ProfileApi.h"
#include "Platform/Net/WinSock2.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
std::atomic<int> s_nStarts{0};
std::atomic<int> s_nBufferSize{0};
CRITICAL_SECTION *StartLock()
{
    // Made on first use, so a static initializer elsewhere may call WQStartup before this file's
    // own statics exist. It is not deleted, so a late WQCleanup can still enter it.
    static CRITICAL_SECTION s_cs;
    static bool s_bMade = (InitializeCriticalSection(&s_cs), true);
    (void)s_bMade;
    return &s_cs;
}

// Winsock for as long as the library is loaded.
struct WQLibraryLife
{
    WQLibraryLife()
    {
        WQStartup();
    }
    ~WQLibraryLife()
    {
        WQCleanup();
    }
};
} // namespace

// The block pool first, so that it outlives everything that may still hold blocks at unload.
WQBlockPool g_WQBlockPool;
static WQLibraryLife s_Life;

WQNetSettings WQReadSettings()
{
    WQNetSettings settings;
    settings.nSocketKind = static_cast<int>(GetPrivateProfileIntA(WQ_INI_SECTION, "Socket", 0, WQ_INI_FILE));
    settings.nMaxBody = GetPrivateProfileIntA(WQ_INI_SECTION, "MaxBodySize", WQ_DEFAULT_MAX_BODY, WQ_INI_FILE);
    settings.nConnectLimitMs =
        GetPrivateProfileIntA(WQ_INI_SECTION, "ConnectTimeout", WQ_DEFAULT_CONNECT_LIMIT_MS, WQ_INI_FILE);
    if (settings.nMaxBody == 0)
        settings.nMaxBody = WQ_DEFAULT_MAX_BODY; // no frame could carry a body at all
    if (settings.nConnectLimitMs == 0)
        settings.nConnectLimitMs = WQ_DEFAULT_CONNECT_LIMIT_MS;
    return settings;
}

int WQStartup()
{
    EnterCriticalSection(StartLock());
    int nResult = 1;
    // Tested under the lock, so a second caller cannot return before the first WSAStartup has
    // finished. A failed start leaves the count at 0: the next call tries again, and no clean-up
    // is owed.
    if (s_nStarts == 0)
    {
        WSADATA data;
        nResult = WSAStartup(MAKEWORD(2, 2), &data) == 0 ? 1 : 0;
    }
    if (nResult)
        ++s_nStarts;
    LeaveCriticalSection(StartLock());
    return nResult;
}

void WQCleanup()
{
    EnterCriticalSection(StartLock());
    // A clean-up without a start finds 0 and does nothing, so the count cannot go negative.
    if (s_nStarts > 0 && --s_nStarts == 0)
        WSACleanup();
    LeaveCriticalSection(StartLock());
}

uint32_t WQClock()
{
    static LARGE_INTEGER s_Frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        // Keeps WQClock from dividing by zero.
        if (f.QuadPart <= 0)
            f.QuadPart = 1000;
        return f;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    uint64_t c = static_cast<uint64_t>(count.QuadPart);
    uint64_t f = static_cast<uint64_t>(s_Frequency.QuadPart);
    // Whole seconds and remainder are scaled apart, so count times 1000 cannot overflow 64 bits.
    // With f = 10,000,000 and c = 25,000,000: 2 * 1000 + 5,000,000 * 1000 / 10,000,000 = 2500 ms.
    // The result wraps after about 49.7 days, so compare readings by unsigned difference.
    return static_cast<uint32_t>(c / f * 1000 + c % f * 1000 / f);
}

int WQResolveAddress(const char *pszHost, const char *pszPort, WQAddress *pAddress)
{
    pAddress->ip = 0xFFFFFFFFu;
    pAddress->port = 0;
    if (pszPort)
    {
        char *pEnd = nullptr;
        unsigned long nPort = std::strtoul(pszPort, &pEnd, 10);
        // Text without digits, or a value above 65535, gives port 0; the return value speaks for
        // the host alone.
        pAddress->port = static_cast<uint16_t>(nPort <= 0xFFFF ? nPort : 0);
    }
    if (!pszHost || !pszHost[0])
        return 0;
    uint32_t ip = static_cast<uint32_t>(inet_addr(pszHost));
    if (ip == INADDR_NONE)
    {
        hostent *pHost = gethostbyname(pszHost);
        if (!pHost || pHost->h_addrtype != AF_INET || pHost->h_length != 4 || !pHost->h_addr_list[0])
            return 0;
        std::memcpy(&ip, pHost->h_addr_list[0], 4);
    }
    pAddress->ip = ip;
    return ip != 0xFFFFFFFFu ? 1 : 0;
}

void WQSetSocketBufferSize(int nBytes)
{
    s_nBufferSize = nBytes;
}

int WQGetSocketBufferSize()
{
    return s_nBufferSize;
}
