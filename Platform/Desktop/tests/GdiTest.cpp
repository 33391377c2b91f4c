// GDI on memory device contexts: fills, lines, copies, text and bitmap resources, with no display.
#include "Platform/Desktop/WinGdiDraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Holds a memory device context with a bitmap of the given size selected into it for the length of
// a test. Members initialise in declaration order, so both handles exist before the constructor
// body selects one into the other.
struct MemoryDc
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ old;
    MemoryDc(int width, int height) : bitmap(CreateCompatibleBitmap(nullptr, width, height))
    {
        old = SelectObject(dc, bitmap);
    }
    ~MemoryDc()
    {
        // The original bitmap goes back first: GDI does not delete an object that is still
        // selected into a context.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

// A bitmap resource: header, palette, rows (bottom-up unless the height is negative).
std::vector<uint8_t> Dib(int width, int height, WORD bits, const std::vector<uint32_t> &palette,
                         const std::vector<uint8_t> &rows)
{
    // Value-initialising leaves biCompression at 0 (BI_RGB), so the rows are read as plain
    // uncompressed pixels.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biClrUsed = static_cast<DWORD>(palette.size());
    std::vector<uint8_t> out(sizeof(header));
    std::memcpy(out.data(), &header, sizeof(header));
    // Entries go out low byte first, the blue, green, red, reserved order of an RGBQUAD:
    // 0x000000FF becomes FF 00 00 00, which is pure blue.
    for (uint32_t entry : palette)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(entry >> (8 * i)));
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}
} // namespace

TEST(Gdi, FillRectAndHollowBrushAndSystemColours)
{
    MemoryDc memory(8, 6);
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(memory.dc, 3, 3)); // a new bitmap is black
    HBRUSH red = CreateSolidBrush(RGB(200, 10, 20));
    // Covers x 2 to 4 and y 1 to 3, so (2,1) and (4,3) are its opposite corners.
    RECT area{2, 1, 5, 4};
    EXPECT_EQ(1, FillRect(memory.dc, &area, red));
    EXPECT_EQ(RGB(200, 10, 20), GetPixel(memory.dc, 2, 1));
    EXPECT_EQ(RGB(200, 10, 20), GetPixel(memory.dc, 4, 3));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(memory.dc, 5, 3)); // right and bottom are outside
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(memory.dc, 4, 4));
    RECT all{0, 0, 8, 6};
    // A hollow brush paints nothing, so the red from the earlier fill must survive.
    FillRect(memory.dc, &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(RGB(200, 10, 20), GetPixel(memory.dc, 3, 2));
    FillRect(memory.dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetPixel(memory.dc, 7, 5));
    // The bitmap is 8 wide, so x = 8 is the first column outside it.
    EXPECT_EQ(CLR_INVALID, GetPixel(memory.dc, 8, 0));
    EXPECT_TRUE(DeleteObject(red));
    // The handle died with the first call, so a second delete must report failure.
    EXPECT_FALSE(DeleteObject(red));
}

TEST(Gdi, LinesLeaveOutTheirLastPixel)
{
    MemoryDc memory(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(memory.dc, pen);
    MoveToEx(memory.dc, 1, 2, nullptr);
    LineTo(memory.dc, 6, 2);
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(RGB(255, 0, 0), GetPixel(memory.dc, x, 2)) << x;
    // The end point stays unpainted but becomes the current position, where the next LineTo
    // starts.
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(memory.dc, 6, 2));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(memory.dc, 0, 2));
    // Vertical, upwards, from the current position.
    LineTo(memory.dc, 6, 0);
    // Black a moment ago, this pixel is now painted as the first of the second line, which runs
    // from y = 2 to y = 1 and stops short of 0.
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(memory.dc, 6, 2));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(memory.dc, 6, 1));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(memory.dc, 6, 0));
    // A pen still selected is not deleted.
    EXPECT_FALSE(DeleteObject(pen));
    SelectObject(memory.dc, old);
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(Gdi, BitBltCopiesBetweenMemoryContexts)
{
    MemoryDc source(4, 4), target(6, 6);
    SetPixel(source.dc, 0, 0, RGB(1, 2, 3));
    SetPixel(source.dc, 3, 3, RGB(9, 8, 7));
    EXPECT_TRUE(BitBlt(target.dc, 2, 1, 4, 4, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(RGB(1, 2, 3), GetPixel(target.dc, 2, 1));
    // Source (3,3) shifted by the destination origin (2,1) lands on (5,4).
    EXPECT_EQ(RGB(9, 8, 7), GetPixel(target.dc, 5, 4));
    // A part of the source.
    EXPECT_TRUE(BitBlt(target.dc, 0, 0, 1, 1, source.dc, 3, 3, SRCCOPY));
    EXPECT_EQ(RGB(9, 8, 7), GetPixel(target.dc, 0, 0));
    // Next to the single copied pixel and left of the first copy, so neither blit may touch it.
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(target.dc, 1, 1));
}

TEST(Gdi, DrawTextDrawsInTheTextColourInsideItsRectangle)
{
    MemoryDc memory(80, 30);
    SetTextColor(memory.dc, RGB(255, 255, 255));
    // With no background box painted, each pixel that is not black must come from a glyph.
    SetBkMode(memory.dc, TRANSPARENT);
    RECT rect{40, 0, 80, 30};
    EXPECT_GT(DrawTextA(memory.dc, "WWW", -1, &rect, DT_LEFT | DT_SINGLELINE), 0);
    int inside = 0, outside = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
        {
            const COLORREF c = GetPixel(memory.dc, x, y);
            if (c == RGB(0, 0, 0))
                continue;
            (x >= 40 ? inside : outside)++;
            EXPECT_EQ(GetRValue(c), GetGValue(c)); // white blended over black: greys only
        }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(0, outside);
}

TEST(Gdi, BitmapResourcesLoadAndDamagedOnesAreRefused)
{
    // 2 x 2, 24 bits, bottom-up: rows padded to 8 bytes.
    const auto dib = Dib(2, 2, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0, /* bottom */ 255, 0, 0, 1, 2, 3, 0, 0});
    // Two 3-byte pixels make 6 bytes, and DIB rows are padded to a multiple of 4, hence 8.
    HBITMAP bitmap = PlatformLoadBitmapFromMemory(dib.data(), dib.size());
    ASSERT_NE(nullptr, bitmap);
    BITMAP info{};
    ASSERT_EQ(static_cast<int>(sizeof(info)), GetObjectA(bitmap, sizeof(info), &info));
    EXPECT_EQ(2, info.bmWidth);
    EXPECT_EQ(2, info.bmHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Pixels are stored blue, green, red: bytes 255, 0, 0 read back as RGB(0, 0, 255), and 1, 2, 3
    // as RGB(3, 2, 1).
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 0, 0)); // top row is stored last
    EXPECT_EQ(RGB(3, 2, 1), GetPixel(dc, 1, 0));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 0, 1));
    EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, 1, 1));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);

    // 8 bits with a palette of two; an index past the table is black.
    const auto paletted = Dib(2, -1, 8, {0x00FF8000, 0x000000FF}, {1, 7, 0, 0});
    // Height -1 means a single top-down row. Its two index bytes are padded to 4; index 1 picks
    // the blue entry, and 7 lies beyond the two entries.
    bitmap = PlatformLoadBitmapFromMemory(paletted.data(), paletted.size());
    ASSERT_NE(nullptr, bitmap);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 1, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);

    // Tries each shorter length of the 56-byte resource (40 of header, 16 of rows), so a cut in
    // the header and a cut in the pixels must both be refused.
    for (size_t length = 0; length < dib.size(); ++length)
        EXPECT_EQ(nullptr, PlatformLoadBitmapFromMemory(dib.data(), length)) << length;
    auto huge = dib;
    // Bytes 4 to 7 hold biWidth, low byte first, giving 0x7FFFFFFF; at 24 bits a pixel, a row size
    // worked out in 32 bits would overflow.
    huge[4] = 0xFF, huge[5] = 0xFF, huge[6] = 0xFF, huge[7] = 0x7F; // width past any size
    EXPECT_EQ(nullptr, PlatformLoadBitmapFromMemory(huge.data(), huge.size()));
    auto compressed = dib;
    // Byte 16 is the low byte of biCompression, and 1 is BI_RLE8.
    compressed[16] = 1; // run-length encoded: not a form we read
    EXPECT_EQ(nullptr, PlatformLoadBitmapFromMemory(compressed.data(), compressed.size()));
}
