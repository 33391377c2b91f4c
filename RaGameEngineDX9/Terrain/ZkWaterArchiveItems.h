// The item readers and writers the water description's classes share: counts checked against the
// bytes the archive entry has left, and arrays of plain records stored as their bytes.
#pragma once

#include "ArCArchive.h"

#include <cstdint>
#include <vector>

// A count read from the archive, checked against the bytes left for that many items of at least
// itemSize bytes; -1 (the archive not OK) when it cannot be.
inline int ReadCount(ArCArchive &archive, uint64_t itemSize, const char *what)
{
    int count = 0;
    archive >> count;
    if (!archive.IsOK())
        return -1;
    if (!archive.CanRead(count < 0 ? ~0ull : uint64_t(count), itemSize, what))
        return -1;
    return count;
}

template <class T> void ReadRaw(ArCArchive &archive, std::vector<T> &items, int count)
{
    items.resize(size_t(count));
    if (count > 0)
        archive.Read(items.data(), unsigned(sizeof(T) * size_t(count)));
}

template <class T> void WriteRaw(ArCArchive &archive, const std::vector<T> &items)
{
    if (!items.empty())
        archive.Write(items.data(), unsigned(sizeof(T) * items.size()));
}
