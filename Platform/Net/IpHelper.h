// The IP helper library's routing question, as the built-in module "iphlpapi" offers it: the
// module is known to LoadLibraryA once libPlatformInternet.so is loaded, and GetProcAddress finds
// "GetBestInterface" in it.
#pragma once

#include "Platform/Base/WinTypes.h"

typedef DWORD IPAddr; // an IPv4 address in network byte order

#ifndef NO_ERROR
#define NO_ERROR 0L
#endif
#define ERROR_NETWORK_UNREACHABLE 1231L

// NO_ERROR (0) with the index of the interface the system would send through when it has a route
// to the address (a UDP socket connected to it, nothing sent); ERROR_NETWORK_UNREACHABLE when it
// has none, ERROR_INVALID_PARAMETER for a null index.
DWORD GetBestInterface(IPAddr destination, LPDWORD bestIfIndex);
typedef DWORD (*PGetBestInterface)(IPAddr destination, LPDWORD bestIfIndex);
