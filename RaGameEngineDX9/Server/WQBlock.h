// WQBlock: the unit of every byte queue of the network client, 1024 data bytes with the count
// filled and the read position. Blocks come from and go back to the one WQBlockPool.
#pragma once

#include <cstdint>

struct WQBlock
{
    enum
    {
        SIZE = 1024
    };

    WQBlock *pNext;
    uint32_t nFilled; // bytes in data; the block is full at SIZE
    uint32_t nRead;   // bytes already taken out; used up when it reaches nFilled
    uint8_t data[SIZE];
};
