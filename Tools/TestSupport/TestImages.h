// Image files built byte by byte for the tests and fuzz seeds of the image readers: uncompressed
// BMP files of any depth (with a palette for 8 bits) and 32-bit true-colour TGA files. Header only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Appends value as count little-endian bytes.
inline void PutLittleEndian(std::string &out, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// A bottom-up BMP of the depth; pixel(x, y) (y from the top) gives the bytes of one pixel.
template <typename Pixel>
std::string TestBmp(int width, int height, int bits, Pixel pixel, const std::vector<uint32_t> &palette = {})
{
    const int stride = (width * bits / 8 + 3) & ~3;
    const uint32_t offset = 54 + uint32_t(palette.size()) * 4;
    std::string out = "BM";
    PutLittleEndian(out, offset + uint32_t(stride * height), 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, offset, 4);
    PutLittleEndian(out, 40, 4);
    PutLittleEndian(out, uint32_t(width), 4);
    PutLittleEndian(out, uint32_t(height), 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, uint32_t(bits), 2);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, uint32_t(stride * height), 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, uint32_t(palette.size()), 4);
    PutLittleEndian(out, 0, 4);
    for (uint32_t entry : palette)
        PutLittleEndian(out, entry, 4);
    for (int y = height - 1; y >= 0; --y)
    {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += pixel(x, y);
        row.resize(size_t(stride), '\0');
        out += row;
    }
    return out;
}

// A bottom-up 32-bit TGA with 8 alpha bits; pixel(x, y) (y from the top) gives its ARGB.
inline std::string TestTga32(int width, int height, uint32_t (*pixel)(int, int))
{
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = char(width);
    out[14] = char(height);
    out[16] = 32;
    out[17] = 8;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            PutLittleEndian(out, pixel(x, y), 4);
    return out;
}
