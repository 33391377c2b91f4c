// WQAddress: a server address as the network client keeps it and as message bodies carry it: the
// IPv4 address in network byte order, then the TCP port. In a body it is 8 bytes, the last two
// padding.
#pragma once

#include <cstdint>

#pragma pack(push, 4)
struct WQAddress
{
    uint32_t ip = 0xFFFFFFFFu; // no address yet
    uint16_t port = 0;
};
#pragma pack(pop)

static_assert(sizeof(WQAddress) == 8, "WQAddress is 8 bytes in a body");
