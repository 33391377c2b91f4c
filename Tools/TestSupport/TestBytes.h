// Byte strings for tests: spelled out as numbers (B), joined (Concat), read from hex text
// (HexBytes) and shown as hex (HexDump, which SameBytes.h uses to show two that differ).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

Bytes B(std::initializer_list<int> values);
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes HexBytes(const std::string &text);
std::string HexDump(const Bytes &bytes);
