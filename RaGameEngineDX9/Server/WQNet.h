// The network client's process-wide pieces: Winsock's counted start, the settings read from the
// client's ini file, the protocol version, the link clock and the resolution of a server address.
#pragma once

#include "WQAddress.h"

#include <cstdint>
#include <string>

// The version every link announces first with MSG_CHECK_VERSION_NTF; the servers share it.
constexpr uint32_t WQ_PROTOCOL_VERSION = 20061220u;

// The client's ini file and its section.
#define WQ_INI_FILE "C:\\SbCLI.ini"
#define WQ_INI_SECTION "SbCLI"

// What a link reads from the ini file at each Connect.
struct WQNetSettings
{
    int nSocketKind;          // "Socket": 1 the event kind, any other value the select kind
    uint32_t nMaxBody;        // "MaxBodySize": the largest body a frame may announce
    uint32_t nConnectLimitMs; // "ConnectTimeout": how long a blocking connect may wait
};

constexpr uint32_t WQ_DEFAULT_MAX_BODY = 1024u * 1024u;
constexpr uint32_t WQ_DEFAULT_CONNECT_LIMIT_MS = 10000u;
constexpr uint32_t WQ_COMMUNITY_CONNECT_LIMIT_MS = 3000u;

WQNetSettings WQReadSettings();

// Starts and clean-ups are counted: only the first start and the last clean-up reach Winsock.
// The library starts it once when it is loaded and cleans up when it is unloaded.
int WQStartup();
void WQCleanup();

// Milliseconds of the performance counter, cut to 32 bits.
uint32_t WQClock();

// The host tried as a dotted IPv4 address, else looked up (its first address); the address
// stays 0xFFFFFFFF when the lookup fails. The port is the decimal value of its text. Returns 1
// when an address was found.
int WQResolveAddress(const char *pszHost, const char *pszPort, WQAddress *pAddress);

// Test hook: the send and receive buffer size of new sockets (0: the system's).
void WQSetSocketBufferSize(int nBytes);
int WQGetSocketBufferSize();
