/*
 * Answers whether the machine is connected and which interface leads to an address, both from the
 * system's own state and without sending anything. The connected state comes from the list of
 * interfaces; the best interface comes from the route the system picks for a UDP socket, whose
 * local address is then looked up in that list. One atomic switch lets tests make both calls
 * answer as if off line. The routing call is also registered as an export of a built-in module
 * when the library loads.
 */
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Net/IpHelper.h"
#include "Platform/Net/NetStateTesting.h"
#include "Platform/Net/WinInet.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace
{
std::atomic<bool> s_offline{false};

BOOL LoadIpHelper()
{
    return TRUE;
}

// The module is known from the library's load on.
__attribute__((constructor)) void RegisterIpHelper()
{
    // The module is added first and its export second; both calls name the same module.
    PlatformAddBuiltinModule("iphlpapi", &LoadIpHelper, nullptr);
    PlatformAddBuiltinExport("iphlpapi", "GetBestInterface", reinterpret_cast<FARPROC>(&GetBestInterface));
}

// The index of the interface that holds this IPv4 address, 0 when none does.
DWORD InterfaceOf(const in_addr &address)
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    DWORD index = 0;
    for (ifaddrs *a = list; a && !index; a = a->ifa_next)
    {
        // An entry may have no address at all, so the pointer is tested before the family. The
        // loop ends at the first interface with a non-zero index.
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET &&
            reinterpret_cast<const sockaddr_in *>(a->ifa_addr)->sin_addr.s_addr == address.s_addr)
            index = if_nametoindex(a->ifa_name);
    }
    freeifaddrs(list);
    return index;
}
} // namespace

void PlatformSetOfflineForTesting(bool offline)
{
    s_offline = offline;
}

BOOL InternetGetConnectedState(LPDWORD flags, DWORD reserved)
{
    // Cleared before the checks, so every FALSE leaves 0 in the caller's flags.
    if (flags)
        *flags = 0;
    if (reserved != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (s_offline)
        return FALSE;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return FALSE;
    bool connected = false;
    for (ifaddrs *a = list; a && !connected; a = a->ifa_next)
    {
        // Loopback is passed over, since it is up even on a machine with no network.
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        connected = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    if (connected && flags)
        *flags = INTERNET_CONNECTION_LAN;
    return connected ? TRUE : FALSE;
}

DWORD GetBestInterface(IPAddr destination, LPDWORD bestIfIndex)
{
    if (!bestIfIndex)
        return ERROR_INVALID_PARAMETER;
    if (s_offline)
        return ERROR_NETWORK_UNREACHABLE;
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return ERROR_NETWORK_UNREACHABLE;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9); // any port: a UDP connect only picks the route
    // Already in network byte order, unlike the port, which needs htons.
    to.sin_addr.s_addr = destination;
    DWORD result = ERROR_NETWORK_UNREACHABLE;
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    // After the connect, getsockname tells which local address the system chose for this route.
    if (connect(s, reinterpret_cast<const sockaddr *>(&to), sizeof(to)) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr *>(&local), &length) == 0)
    {
        *bestIfIndex = InterfaceOf(local.sin_addr);
        result = NO_ERROR;
    }
    close(s);
    return result;
}
