// The arithmetic the item containers share: an item's 64-bit serial as the two 32-bit halves the
// messages carry, and counts and money that stop at the limits of their widths instead of wrapping
// when the server's amounts add up past them.
#pragma once

#include <cstdint>
#include <limits>

inline uint64_t RaSerial(int serialLo, int serialHi)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(serialHi)) << 32 | static_cast<uint32_t>(serialLo);
}

inline int RaSerialLo(uint64_t serial)
{
    return static_cast<int32_t>(static_cast<uint32_t>(serial));
}

inline int RaSerialHi(uint64_t serial)
{
    return static_cast<int32_t>(static_cast<uint32_t>(serial >> 32));
}

template <class T> T RaAddSaturated(T a, T b)
{
    T sum;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <class T> T RaSubSaturated(T a, T b)
{
    T difference;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}
