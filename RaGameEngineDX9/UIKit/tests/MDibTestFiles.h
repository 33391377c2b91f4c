// Byte writers of the bitmap tests: BMP and TGA files and bitmap chunk payloads spelled out field
// by field, and helpers that load and save bitmaps through memory streams.
#pragma once

#include "MDib.h"

#include <cstdint>
#include <string>
#include <vector>

struct MTestBmp
{
    int32_t width = 2;
    int32_t height = 2;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    int32_t paletteEntries = 0; // written after the info header
    std::string pixels;         // as stored; empty: stride x height bytes counting up
    // A file of the savers' form: sizes and offsets as SaveBMP writes them.
    std::string Bytes() const;
};

struct MTestTga
{
    uint8_t type = 2;
    uint8_t colorMapType = 0;
    std::string id;
    uint16_t width = 2;
    uint16_t height = 2;
    uint8_t bits = 32;
    uint8_t descriptor = 8;
    std::string pixels; // unpadded rows; empty: width x bytes per pixel x height bytes counting up
    std::string Bytes() const;
};

int32_t MTestStride(int32_t width, int32_t bits);
std::string MTestCounting(size_t count, int start = 1);
// The loader's result over the bytes.
int32_t MTestLoadBMP(MDib &dib, const std::string &bytes);
int32_t MTestLoadTGA(MDib &dib, const std::string &bytes);
// What the saver wrote, or "<failed>".
std::string MTestSaveBMP(MDib &dib);
std::string MTestSaveTGA(MDib &dib);
// The bitmap's chunk payload and its reading back.
std::string MTestPayload(MDib &dib);
int32_t MTestReadPayload(MDib &dib, const std::string &bytes, int32_t size);
std::string MTestBits(MDib &dib);
