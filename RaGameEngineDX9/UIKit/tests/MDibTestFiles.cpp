/*
 * Builds BMP and TGA files in memory and runs a bitmap's loaders, savers and payload reader over
 * them through memory streams. Both Bytes methods append the header fields in file order and then
 * the pixels, or a counting pattern when the test gave none. Loading puts a buffered stream over
 * the bytes; saving goes through one template that collects what was written and turns a negative
 * result into a marker string.
 */
#include "MDibTestFiles.h"

#include "MBufferedStream.h"
#include "MMemoryReadStream.h"
#include "MMemoryWriteStream.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Copies the value as it lies in memory, so the fields come out little-endian on x86, as both
// formats store them. Calls name T, because its size is the field's width.
template <typename T> void Put(std::string &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof(value));
}

template <typename Save> std::string Saved(Save save)
{
    void *buffer = nullptr;
    int32_t size = 0;
    int32_t result;
    {
        // Both streams are gone before buffer and size are read, so bytes handed over on
        // destruction count too.
        MMemoryWriteStream sink(&buffer, &size);
        MBufferedStream stream(&sink, 0);
        result = save(&stream);
    }
    std::string bytes = result < 0 ? "<failed>" : std::string(static_cast<const char *>(buffer), size);
    std::free(buffer);
    return bytes;
}
} // namespace

int32_t MTestStride(int32_t width, int32_t bits)
{
    // Rounds a row up to whole groups of four bytes: 2 pixels of 24 bits are 6 bytes, (6 + 3) / 4
    // * 4 = 8.
    return (width * bits / 8 + 3) / 4 * 4;
}

std::string MTestCounting(size_t count, int start)
{
    std::string bytes;
    for (size_t i = 0; i < count; ++i)
        bytes += static_cast<char>(start + i);
    return bytes;
}

std::string MTestBmp::Bytes() const
{
    const std::string data =
        pixels.empty() ? MTestCounting(static_cast<size_t>(MTestStride(width, bits)) * (height < 0 ? -height : height))
                       : pixels;
    std::string out = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header; the default 2 x 2 file has 54 +
    // 16 = 70 bytes.
    Put<uint32_t>(out, static_cast<uint32_t>(data.size() + paletteEntries * 4 + 54));
    Put<uint32_t>(out, 0);
    Put<uint32_t>(out, static_cast<uint32_t>(paletteEntries * 4 + 54));
    Put<uint32_t>(out, 40);
    Put<int32_t>(out, width);
    Put<int32_t>(out, height);
    Put<uint16_t>(out, 1);
    Put<uint16_t>(out, bits);
    Put<uint32_t>(out, compression);
    Put<uint32_t>(out, 0);
    Put<int32_t>(out, 0);
    Put<int32_t>(out, 0);
    Put<uint32_t>(out, colorsUsed);
    Put<uint32_t>(out, 0);
    // The modulus keeps each colour byte from carrying into the next: 3 * 79 + 0x10 = 253.
    for (int32_t i = 0; i < paletteEntries; ++i)
        Put<uint32_t>(out, 0x00010203u * static_cast<uint32_t>(i % 80) + 0x00402010u);
    return out + data;
}

std::string MTestTga::Bytes() const
{
    std::string out;
    Put<uint8_t>(out, static_cast<uint8_t>(id.size()));
    Put<uint8_t>(out, colorMapType);
    Put<uint8_t>(out, type);
    // Colour map specification (5 bytes) and image origin (4), all zero.
    out.append(9, '\0');
    Put<uint16_t>(out, width);
    Put<uint16_t>(out, height);
    Put<uint8_t>(out, bits);
    Put<uint8_t>(out, descriptor);
    return out + id + (pixels.empty() ? MTestCounting(static_cast<size_t>(width) * bits / 8 * height) : pixels);
}

int32_t MTestLoadBMP(MDib &dib, const std::string &bytes)
{
    MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
    MBufferedStream stream(&source, 16);
    return dib.LoadBMP(&stream);
}

int32_t MTestLoadTGA(MDib &dib, const std::string &bytes)
{
    MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
    MBufferedStream stream(&source, 16);
    return dib.LoadTGA(&stream);
}

std::string MTestSaveBMP(MDib &dib)
{
    return Saved([&dib](MStream *stream) { return dib.SaveBMP(stream); });
}

std::string MTestSaveTGA(MDib &dib)
{
    return Saved([&dib](MStream *stream) { return dib.SaveTGA(stream); });
}

std::string MTestPayload(MDib &dib)
{
    return Saved([&dib](MStream *stream) { return dib.WritePayloadTo(stream); });
}

int32_t MTestReadPayload(MDib &dib, const std::string &bytes, int32_t size)
{
    MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
    MBufferedStream stream(&source, 0);
    return static_cast<MIObject &>(dib).Read(&stream, size);
}

std::string MTestBits(MDib &dib)
{
    const uint8_t *bits = static_cast<const MDib &>(dib).GetBits();
    return bits ? std::string(reinterpret_cast<const char *>(bits), static_cast<size_t>(dib.GetImageSize())) : "";
}
