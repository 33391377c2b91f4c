/*
 * Reads and writes through binary streams, so no byte is translated; a failed open reads as an
 * empty string.
 */
#include "TestSupport/WholeFile.h"

#include <fstream>
#include <iterator>

std::string ReadWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
