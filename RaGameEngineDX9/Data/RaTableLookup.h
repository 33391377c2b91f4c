// Lookups over the game's tables (hash tables from a 32-bit id to a record): by key, and by
// position in the table's own order, which callers use only to visit every record once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>

template <class T> const T *RaFindIn(const std::unordered_map<int32_t, T> &table, int key)
{
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

// Null outside 0 to count - 1; walks from the first record.
template <class T> const T *RaTableAt(const std::unordered_map<int32_t, T> &table, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= table.size())
        return nullptr;
    return &std::next(table.begin(), index)->second;
}

template <class T> int RaTableCount(const std::unordered_map<int32_t, T> &table)
{
    return static_cast<int>(table.size());
}
