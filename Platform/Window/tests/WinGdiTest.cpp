// The GDI icon subset: bitmaps from bits, icons holding copies of them, and their pixels read
// back as 32-bit rows.
#include "Platform/Window/WinGdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Reads a bitmap as 32-bit pixels through GetDIBits, whatever depth it was made with. The result
// holds width * height values, so pixel (x, y) of the output is at y * width + x.
std::vector<uint32_t> Rows(HBITMAP bitmap, int width, int height, bool topDown)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // In a bitmap header a negative height asks for the top row first, a positive one for the
    // bottom row first.
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    // The filler is no black or white pixel, so one that GetDIBits skipped would show in the
    // comparisons.
    std::vector<uint32_t> rows(size_t(width) * height, 0xDEADBEEF);
    EXPECT_EQ(height, GetDIBits(dc, bitmap, 0, UINT(height), rows.data(), &info, DIB_RGB_COLORS));
    EXPECT_TRUE(DeleteDC(dc));
    return rows;
}

TEST(WinGdi, MonochromeBitsReadBackAsBlackAndWhiteRows)
{
    // 10 pixels wide: rows of 2 bytes padded to 16 bits.
    const uint8_t bits[] = {0x80, 0x40, 0x00, 0x00, 0xFF, 0xC0};
    HBITMAP bitmap = CreateBitmap(10, 3, 1, 1, bits);
    ASSERT_NE(nullptr, bitmap);
    BITMAP record = {};
    ASSERT_EQ(int(sizeof(BITMAP)), GetObjectA(bitmap, sizeof(record), &record));
    EXPECT_EQ(10, record.bmWidth);
    EXPECT_EQ(3, record.bmHeight);
    EXPECT_EQ(2, record.bmWidthBytes);
    EXPECT_EQ(1, record.bmBitsPixel);

    const std::vector<uint32_t> top = Rows(bitmap, 10, 3, true);
    EXPECT_EQ(0x00FFFFFFu, top[0]);
    EXPECT_EQ(0u, top[1]);
    // The highest bit is the leftmost pixel. In the first row 0x80 sets pixel 0, and 0x40 in the
    // second byte sets pixel 8 + 1 = 9.
    EXPECT_EQ(0x00FFFFFFu, top[9]);
    EXPECT_EQ(0u, top[10]);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(0x00FFFFFFu, top[20 + x]) << x;
    // Bottom-up output starts with the last row.
    const std::vector<uint32_t> bottom = Rows(bitmap, 10, 3, false);
    EXPECT_EQ(top[20], bottom[0]);
    // Index 21 is pixel 1 of the third output row, which bottom-up is the bitmap's first row.
    EXPECT_EQ(top[1], bottom[21]);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap));
}

TEST(WinGdi, IconsKeepCopiesOfTheirBitmaps)
{
    const uint32_t colour[4] = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};
    // Two rows of 2 bytes each: 0x80 sets the left pixel of the first, 0x40 the right pixel of the
    // second.
    const uint8_t mask[] = {0x80, 0x00, 0x40, 0x00};
    HBITMAP colourBitmap = CreateBitmap(2, 2, 1, 32, colour);
    HBITMAP maskBitmap = CreateBitmap(2, 2, 1, 1, mask);
    ICONINFO info = {TRUE, 1, 0, maskBitmap, colourBitmap};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(nullptr, icon);
    // Deleted before the icon is read, so the pixels below can come only from the icon's own
    // copies.
    EXPECT_TRUE(DeleteObject(colourBitmap));
    EXPECT_TRUE(DeleteObject(maskBitmap));

    ICONINFO read = {};
    ASSERT_TRUE(GetIconInfo(icon, &read));
    EXPECT_EQ(1u, read.xHotspot);
    ASSERT_NE(nullptr, read.hbmColor);
    const std::vector<uint32_t> pixels = Rows(read.hbmColor, 2, 2, true);
    EXPECT_EQ(std::vector<uint32_t>(colour, colour + 4), pixels);
    const std::vector<uint32_t> maskPixels = Rows(read.hbmMask, 2, 2, true);
    EXPECT_EQ((std::vector<uint32_t>{0x00FFFFFF, 0, 0, 0x00FFFFFF}), maskPixels);
    // GetIconInfo makes new bitmaps on each call, and the caller has to delete them.
    EXPECT_TRUE(DeleteObject(read.hbmColor));
    EXPECT_TRUE(DeleteObject(read.hbmMask));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(GetIconInfo(icon, &read));

    // Nothing is made of what is not a bitmap, and odd depths are refused.
    ICONINFO bad = {TRUE, 0, 0, reinterpret_cast<HBITMAP>(&info), nullptr};
    EXPECT_EQ(nullptr, CreateIconIndirect(&bad));
    EXPECT_EQ(nullptr, CreateBitmap(2, 2, 1, 24, nullptr));
    EXPECT_EQ(nullptr, CreateBitmap(0, 2, 1, 1, nullptr));
    // The address of a local structure is no GDI object, so the size returned is 0.
    EXPECT_EQ(0, GetObjectA(&info, sizeof(BITMAP), &read));
}

TEST(WinGdi, StockBrushesAreTheirOwnAndStay)
{
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    ASSERT_NE(nullptr, black);
    EXPECT_EQ(black, GetStockObject(BLACK_BRUSH));
    EXPECT_NE(black, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(nullptr, GetStockObject(-1));
    EXPECT_EQ(nullptr, GetStockObject(NULL_BRUSH + 1));
    // A stock object is never freed.
    EXPECT_FALSE(DeleteObject(black));
    // The handle is valid but names a brush, so there is no BITMAP to describe.
    EXPECT_EQ(0, GetObjectA(black, sizeof(BITMAP), nullptr));
}
} // namespace
