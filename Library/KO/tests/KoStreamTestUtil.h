// Helpers of the stream and KoDB tests: file contents spelled out byte by byte.
#pragma once

#include <initializer_list>
#include <string>

inline std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}
