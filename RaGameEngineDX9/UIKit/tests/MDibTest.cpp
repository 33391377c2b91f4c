/*
 * Checks MDib in memory and in its chunk form: pixel access, format conversion, colour keys,
 * trimming, clipped copies, flips, resizing, and writing and reading bitmaps and lists of them.
 * The helpers at the top read and write single pixels as byte vectors, so that one comparison
 * covers both value and depth. Many expectations rest on Create giving zeroed pixels and on y = 0
 * being the last stored row, whichever way up the bitmap is. The chunk tests write a payload, read
 * it into another bitmap and compare the two, then damage single header fields and expect -1 with
 * a logged message.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MDibList.h"
#include "MTestBmp.h"
#include "MFileDescriptorStream.h"
#include "MFileStream.h"
#include "MKitClasses.h"
#include "MMemoryReadStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The bytes of one pixel as stored, lowest first; the size tells the depth, from one byte at 8
// bits to four at 32.
typedef std::vector<uint8_t> Pixel;

// Gives an empty Pixel when the read is refused, which differs from a pixel of zeros, so tests can
// tell "outside" from "black".
Pixel At(MDib &dib, int32_t x, int32_t y)
{
    uint8_t bytes[4] = {};
    // Goes in as the room in the buffer and comes back as the bytes the pixel takes.
    int32_t length = sizeof(bytes);
    if (!dib.GetPixel(x, y, bytes, &length))
        return {};
    return Pixel(bytes, bytes + length);
}

void Put(MDib &dib, int32_t x, int32_t y, Pixel pixel)
{
    // A failed ASSERT leaves this helper but not the test that called it; the test is marked
    // failed and carries on. The same holds for the other helpers that assert.
    ASSERT_TRUE(dib.SetPixel(x, y, pixel.data(), static_cast<int32_t>(pixel.size())));
}

// A bitmap of one pixel in the format.
void OnePixel(MDib &dib, int32_t format, Pixel pixel)
{
    // Creating again replaces what the bitmap held, so a test can use one MDib for several formats
    // in turn.
    ASSERT_TRUE(dib.CreateByFormat(1, 1, format, true));
    Put(dib, 0, 0, pixel);
}

Pixel Le16(uint16_t v)
{
    // The low byte comes first, as in the buffer: 0x1CA3 gives A3 1C.
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}

// A 3 x 2 bitmap whose pixels hold their coordinates: x, y, 0x50 + x + 3 y.
void Coordinates(MDib &dib, bool bottomUp)
{
    // The third byte runs from 0x50 at (0, 0) to 0x50 + 2 + 3 = 0x55 at (2, 1). It differs for
    // each pixel and is never zero, so a copied pixel cannot be mistaken for an untouched one.
    ASSERT_TRUE(dib.Create(3, 2, 24, bottomUp));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            Put(dib, x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(0x50 + x + 3 * y)});
}
} // namespace

TEST(MDib, NewBitmapIsEmpty)
{
    MDib dib;
    EXPECT_FALSE(dib.IsValid());
    EXPECT_EQ(MDIB_NONE, dib.GetFormat());
    EXPECT_EQ(1000, dib.GetDuration());
    EXPECT_EQ(static_cast<uint32_t>(MIDib::FLAG_STORED), dib.GetFlags());
    EXPECT_EQ(0x00000020u, static_cast<MIObject &>(dib).GetClassID());
    void *itf = nullptr;
    ASSERT_TRUE(dib.QueryInterface(&MIID_DIB, &itf));
    // QueryInterface hands out a void pointer, which must hold the address of the MIDib base. The
    // cast matters because MDib has more than one base and their addresses can differ.
    EXPECT_EQ(static_cast<MIDib *>(&dib), itf);
    // Gives back the reference QueryInterface took. The bitmap itself is a local variable and
    // keeps the one it began with.
    dib.Release();
}

TEST(MDib, ConversionsAsATable)
{
    // Blue 0x18, green 0x28, red 0x38. Shifted right by three they are 3, 5 and 7, so 555 gives 7
    // << 10 | 5 << 5 | 3 = 0x1CA3. With six bits green is 0x28 >> 2 = 10, so 565 gives 7 << 11 |
    // 10 << 5 | 3 = 0x3943. The low three bits are clear in all of them, which lets the values go
    // both ways without loss.
    const Pixel bgr = {0x18, 0x28, 0x38};
    const Pixel p555 = Le16(0x1CA3); // red 7, green 5, blue 3
    const Pixel p565 = Le16(0x3943); // red 7, green 10, blue 3
    struct Case
    {
        int32_t from;
        Pixel in;
        int32_t to;
        Pixel out;
    };
    const Case cases[] = {
        {MDIB_INDEX8, {1}, MDIB_555, p555},  {MDIB_INDEX8, {1}, MDIB_565, p565},
        {MDIB_INDEX8, {1}, MDIB_BGR24, bgr}, {MDIB_555, p555, MDIB_565, p565},
        {MDIB_555, p555, MDIB_BGR24, bgr},   {MDIB_565, p565, MDIB_555, p555},
        {MDIB_565, p565, MDIB_BGR24, bgr},   {MDIB_BGR24, bgr, MDIB_555, p555},
        {MDIB_BGR24, bgr, MDIB_565, p565},   {MDIB_BGR24, {0x1f, 0x2f, 0x3f}, MDIB_555, p555}, // low bits dropped
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        MDib dib;
        OnePixel(dib, c.from, c.in);
        // Entry 0 is black and entry 1 is the test colour; the indexed pixels hold 1, so using the
        // wrong entry would show.
        const uint8_t entry[8] = {0, 0, 0, 0, 0x18, 0x28, 0x38, 0};
        if (c.from == MDIB_INDEX8)
            dib.SetPalette(entry, 2);
        ASSERT_TRUE(dib.ConvertFormat(c.to));
        EXPECT_EQ(c.to, dib.GetFormat());
        // Conversion from 8 bits drops the palette, as the colours are now in the pixels
        // themselves.
        EXPECT_EQ(0, dib.GetPaletteCount());
        EXPECT_EQ(MDibFormatBits(c.to), dib.GetBitsPerPixel());
        // One pixel of two or three bytes is padded to four, so the stride is the same for all the
        // target formats.
        EXPECT_EQ(4, dib.GetStride());
        EXPECT_TRUE(dib.IsValid());
        EXPECT_EQ(c.out, At(dib, 0, 0));
    }
}

TEST(MDib, ConversionRoundTrips)
{
    MDib dib;
    OnePixel(dib, MDIB_565, Le16(0xFFFF));
    ASSERT_TRUE(dib.ConvertFormat(MDIB_BGR24));
    ASSERT_TRUE(dib.ConvertFormat(MDIB_565));
    // The trip through 24 bits costs green its sixth bit: 63 comes back as 62, while red and blue
    // stay at 31.
    EXPECT_EQ(Le16(0xFFDF), At(dib, 0, 0)); // all but green's lowest bit

    OnePixel(dib, MDIB_555, Le16(0xD2B5));
    ASSERT_TRUE(dib.ConvertFormat(MDIB_BGR24));
    ASSERT_TRUE(dib.ConvertFormat(MDIB_555));
    // The three five-bit fields, 20, 21 and 21, return unchanged; the spare top bit has no place
    // in a 24-bit pixel.
    EXPECT_EQ(Le16(0x52B5), At(dib, 0, 0)); // bit 15 becomes 0

    // An index past the palette gives zero.
    ASSERT_TRUE(dib.Create(2, 1, 8, true));
    const uint8_t entries[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    dib.SetPalette(entries, 2);
    Put(dib, 0, 0, {1});
    // Index 5 in a palette of two entries.
    Put(dib, 1, 0, {5});
    ASSERT_TRUE(dib.ConvertFormat(MDIB_BGR24));
    EXPECT_EQ(Pixel({4, 5, 6}), At(dib, 0, 0));
    EXPECT_EQ(Pixel({0, 0, 0}), At(dib, 1, 0));
}

TEST(MDib, UnsupportedConversionsChangeNothing)
{
    const std::pair<int32_t, int32_t> pairs[] = {
        {MDIB_BGRA32, MDIB_BGR24}, {MDIB_BGR24, MDIB_BGRA32}, {MDIB_INDEX8, MDIB_BGRA32}, {MDIB_16, MDIB_555},
        {MDIB_555, MDIB_INDEX8},   {MDIB_BGR24, MDIB_INDEX8}, {MDIB_565, MDIB_16},        {MDIB_555, 9},
    };
    for (auto [from, to] : pairs)
    {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        MDib dib;
        ASSERT_TRUE(dib.CreateByFormat(3, 2, from, true));
        // Fills the padding too, so a conversion that touches any byte before giving up is
        // noticed.
        std::memset(dib.GetBits(), 0x5A, dib.GetImageSize());
        const std::string before = MTestBits(dib);
        const int32_t palette = dib.GetPaletteCount();
        EXPECT_FALSE(dib.ConvertFormat(to));
        EXPECT_EQ(from, dib.GetFormat());
        EXPECT_EQ(before, MTestBits(dib));
        EXPECT_EQ(palette, dib.GetPaletteCount());
        EXPECT_TRUE(dib.ConvertFormat(from)); // the same code is success
    }
    MDib empty;
    // A bitmap cannot be made without a format; the failed call leaves it empty.
    EXPECT_FALSE(empty.CreateByFormat(2, 2, MDIB_NONE, true));
    EXPECT_FALSE(empty.IsValid());
}

TEST(MDib, ColorKey)
{
    MDib dib;
    ASSERT_TRUE(dib.Create(2, 2, 8, true));
    EXPECT_EQ(0xFF000000u, dib.GetColorKey()); // no key
    // Entry 3 is the one with a colour; the three before it are black.
    const uint8_t entries[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x20, 0x30, 0x40};
    dib.SetPalette(entries, 4);
    const uint8_t index = 3;
    dib.SetKeyBytes(&index, 1);
    EXPECT_TRUE(dib.HasColorKey());
    // For 8 bits the key is an index, and the colour is its palette entry read low byte first,
    // with the fourth byte kept: 10 20 30 40 gives 0x40302010.
    EXPECT_EQ(0x40302010u, dib.GetColorKey());
    const uint8_t past = 9; // no such entry
    dib.SetKeyBytes(&past, 1);
    EXPECT_EQ(0xFF000000u, dib.GetColorKey());

    ASSERT_TRUE(dib.Create(2, 2, 24, true));
    EXPECT_FALSE(dib.HasColorKey()); // Create clears it
    const uint8_t key[4] = {0x11, 0x22, 0x33, 0x44};
    dib.SetKeyBytes(key, 4);
    // A 24-bit pixel has three bytes, so the fourth one passed in, 0x44, is dropped and the top
    // byte is 0.
    EXPECT_EQ(0x00332211u, dib.GetColorKey());
    uint8_t out[4] = {};
    // The length is the room offered. Two bytes cannot take a three-byte key, so the call fails;
    // with four it succeeds and sets the length to 3.
    int32_t length = 2;
    EXPECT_FALSE(dib.GetKeyBytes(out, &length)); // too small
    length = 4;
    ASSERT_TRUE(dib.GetKeyBytes(out, &length));
    EXPECT_EQ(3, length);
    EXPECT_EQ(0, std::memcmp(out, key, 3));

    Put(dib, 1, 0, {7, 8, 9});
    dib.SetColorKeyFromPixel(1, 0);
    // The key is taken from the pixel's bytes 7, 8, 9, lowest first.
    EXPECT_EQ(0x00090807u, dib.GetColorKey());
    dib.SetColorKeyFromPixel(2, 0); // outside: the key goes
    EXPECT_FALSE(dib.HasColorKey());
    EXPECT_EQ(0xFF000000u, dib.GetColorKey());

    ASSERT_TRUE(dib.Create(1, 1, 32, true));
    dib.SetKeyBytes(key, 4);
    EXPECT_EQ(0xFF000000u, dib.GetColorKey()); // other formats have no key colour
    dib.ClearColorKey();
    EXPECT_FALSE(dib.GetKeyBytes(out, &length));
}

TEST(MDib, TrimsMoveTheHotSpot)
{
    for (bool bottomUp : {true, false})
    {
        SCOPED_TRACE(bottomUp);
        MDib dib;
        ASSERT_TRUE(dib.Create(4, 4, 24, bottomUp));
        // New pixels are zero, so with black as the key the bitmap is all background until the two
        // pixels below are put in.
        const uint8_t key[3] = {0, 0, 0};
        dib.SetKeyBytes(key, 3);
        Put(dib, 1, 0, {1, 1, 1});
        Put(dib, 2, 1, {2, 2, 2});
        const POINT hot = {2, 2};
        dib.SetHotSpot(&hot);
        // The pixels left are (1, 0) and (2, 1), so the box is x 1 to 2 and y 0 to 1. The new (0,
        // 0) is the old (1, 0).
        dib.TrimToKey();
        EXPECT_EQ(2, dib.GetWidth());
        EXPECT_EQ(2, dib.GetHeight());
        // One column is cut on the left: 2 - 1 = 1.
        EXPECT_EQ(1, dib.GetHotSpot()->x);
        // Pixel y counts from the last stored row either way up, so the two rows cut are the first
        // two in memory. Those are the bottom of a bottom-up picture, where the hot spot stays at
        // 2, and the top of a top-down one, where it moves to 2 - 2 = 0.
        EXPECT_EQ(bottomUp ? 2 : 0, dib.GetHotSpot()->y);
        EXPECT_EQ(Pixel({1, 1, 1}), At(dib, 0, 0));
        EXPECT_EQ(Pixel({2, 2, 2}), At(dib, 1, 1));
        EXPECT_TRUE(dib.HasColorKey());
        EXPECT_TRUE(dib.IsValid());
    }

    // Every pixel keyed: no box, nothing changes.
    MDib keyed;
    ASSERT_TRUE(keyed.Create(3, 3, 24, true));
    const uint8_t zero[3] = {};
    keyed.SetKeyBytes(zero, 3);
    keyed.TrimToKey();
    EXPECT_EQ(3, keyed.GetWidth());
    EXPECT_TRUE(keyed.IsValid());

    MDib alpha;
    ASSERT_TRUE(alpha.Create(3, 3, 32, true));
    alpha.TrimToAlpha(); // all transparent
    EXPECT_EQ(3, alpha.GetWidth());
    EXPECT_TRUE(alpha.IsValid());
    // Alpha 1 is enough to count as visible.
    Put(alpha, 2, 2, {9, 9, 9, 1});
    alpha.TrimToAlpha();
    EXPECT_EQ(1, alpha.GetWidth());
    EXPECT_EQ(1, alpha.GetHeight());
    EXPECT_EQ(Pixel({9, 9, 9, 1}), At(alpha, 0, 0));
    // The hot spot was at 0 and two columns went from the left, so it now lies outside the
    // picture; it is not clamped.
    EXPECT_EQ(-2, alpha.GetHotSpot()->x);

    MDib rgb;
    ASSERT_TRUE(rgb.Create(3, 3, 24, true));
    Put(rgb, 1, 1, {5, 5, 5});
    rgb.TrimToAlpha(); // only 32-bit bitmaps have alpha
    EXPECT_EQ(3, rgb.GetWidth());
    EXPECT_EQ(3, rgb.GetHeight());
}

TEST(MDib, PixelsAddressRowsFromTheEnd)
{
    for (bool bottomUp : {true, false})
    {
        MDib dib;
        ASSERT_TRUE(dib.Create(2, 3, 24, bottomUp));
        Put(dib, 1, 0, {1, 2, 3});
        // A row of two pixels takes 6 bytes, padded to 8. Row 0 is the last of three, so the pixel
        // at x = 1 is at 2 * 8 + 3 = 19, for both orientations.
        EXPECT_EQ(0, std::memcmp(dib.GetBits() + 2 * dib.GetStride() + 3, "\1\2\3", 3));
        const uint8_t p[3] = {};
        // The first column and the first row past the edge, then a negative x: each is refused and
        // not wrapped into a neighbouring row.
        EXPECT_FALSE(dib.SetPixel(2, 0, p, 3));
        EXPECT_FALSE(dib.SetPixel(0, 3, p, 3));
        EXPECT_FALSE(dib.SetPixel(-1, 0, p, 3));
        uint8_t out[4];
        // Two bytes of room for a three-byte pixel: refused, not cut.
        int32_t length = 2;
        EXPECT_FALSE(dib.GetPixel(1, 0, out, &length));
        // An empty Pixel means the read failed.
        EXPECT_EQ(Pixel(), At(dib, 0, -1));
    }
}

TEST(MDib, BlitsAreClippedToBothBitmaps)
{
    MDib source;
    Coordinates(source, true);
    // The target position and source rectangle of a copy, with a few pixels to look at afterwards.
    // The rectangle's right and bottom are exclusive.
    struct Case
    {
        const char *what;
        int32_t x, y;
        RECT rect;
        // destination pixel -> source pixel, or {-1, -1} for untouched
        std::vector<std::pair<POINT, POINT>> expect;
    };
    // A negative target position moves the start in the source by the same amount: at x = -1,
    // target column 0 gets source column 1. Moved by three, the start is past the 3-pixel source
    // and nothing is copied. A rectangle {1, 1, 40, 40} shrinks to the 2 x 1 pixels the source has
    // there.
    const Case cases[] = {
        {"whole", 1, 1, {0, 0, 3, 2}, {{{1, 1}, {0, 0}}, {{3, 2}, {2, 1}}, {{0, 0}, {-1, -1}}}},
        {"negative x cuts the start", -1, 0, {0, 0, 3, 2}, {{{0, 0}, {1, 0}}, {{1, 1}, {2, 1}}, {{2, 0}, {-1, -1}}}},
        {"negative y", 0, -1, {0, 0, 3, 2}, {{{0, 0}, {0, 1}}, {{2, 0}, {2, 1}}, {{0, 1}, {-1, -1}}}},
        {"past the source", 0, 0, {1, 1, 40, 40}, {{{0, 0}, {1, 1}}, {{1, 0}, {2, 1}}, {{2, 0}, {-1, -1}}}},
        {"past the destination", 3, 2, {0, 0, 3, 2}, {{{3, 2}, {0, 0}}, {{3, 3}, {0, 1}}, {{2, 2}, {-1, -1}}}},
        {"starts outside the source", 0, 0, {3, 0, 4, 2}, {{{0, 0}, {-1, -1}}}},
        {"cut start outside the source", -3, 0, {0, 0, 3, 2}, {{{0, 0}, {-1, -1}}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        MDib target;
        ASSERT_TRUE(target.Create(4, 4, 24, true));
        target.BlitRect(c.x, c.y, &source, &c.rect);
        // A negative source x stands for a pixel that must still hold the zeros of Create.
        for (const auto &[to, from] : c.expect)
            EXPECT_EQ(from.x < 0 ? Pixel({0, 0, 0}) : At(source, from.x, from.y), At(target, to.x, to.y))
                << to.x << "," << to.y;
    }

    MDib target;
    ASSERT_TRUE(target.Create(4, 4, 24, true));
    // At (2, 3) the 4 x 4 target has room for two pixels of one row, so the copy is cut to 2 x 1.
    target.Blit(2, 3, &source);
    EXPECT_EQ(At(source, 0, 0), At(target, 2, 3));
    EXPECT_EQ(At(source, 1, 0), At(target, 3, 3));
    target.Blit(-1, 0, &source); // Blit takes no negative offsets
    EXPECT_EQ(Pixel({0, 0, 0}), At(target, 0, 0));
    MDib other;
    ASSERT_TRUE(other.Create(3, 2, 24, false));
    target.Blit(0, 0, &other); // another orientation
    MDib deeper;
    ASSERT_TRUE(deeper.Create(3, 2, 32, true));
    target.Blit(0, 0, &deeper); // another depth
    EXPECT_EQ(Pixel({0, 0, 0}), At(target, 0, 0));
}

TEST(MDib, FlipsAndOrientation)
{
    MDib dib;
    Coordinates(dib, true);
    const POINT hot = {1, 0};
    dib.SetHotSpot(&hot);
    const Pixel corner = At(dib, 0, 0);
    dib.FlipVertical();
    EXPECT_EQ(corner, At(dib, 0, 1));
    // The hot spot flips as height - y, so 0 becomes 2 and not 1: it is treated as a point on the
    // pixel edges, not as a pixel.
    EXPECT_EQ(2, dib.GetHotSpot()->y);
    dib.FlipHorizontal();
    EXPECT_EQ(corner, At(dib, 2, 1));
    // Likewise width - x: 3 - 1 = 2.
    EXPECT_EQ(2, dib.GetHotSpot()->x);
    // The pixels turn and the corner is back at (0, 0), but the hot spot stays at (2, 2), unlike
    // in the two flips.
    dib.Rotate180();
    EXPECT_EQ(corner, At(dib, 0, 0));
    EXPECT_EQ(2, dib.GetHotSpot()->x);
    EXPECT_EQ(2, dib.GetHotSpot()->y);

    const std::string rows = MTestBits(dib);
    dib.SetBottomUp(true); // already: nothing
    EXPECT_EQ(rows, MTestBits(dib));
    dib.SetBottomUp(false);
    EXPECT_FALSE(dib.IsBottomUp());
    // Changing the orientation reorders the stored rows; with two rows, the second now comes
    // first.
    EXPECT_EQ(rows.substr(dib.GetStride()) + rows.substr(0, dib.GetStride()), MTestBits(dib));
}

TEST(MDib, ResizeAndCopyFrom)
{
    MDib dib;
    Coordinates(dib, true);
    const POINT hot = {1, 1};
    dib.SetHotSpot(&hot);
    // One column wider and one row lower: the new column is zero, and the hot spot's x does not
    // move.
    dib.Resize(4, 1);
    EXPECT_EQ(4, dib.GetWidth());
    EXPECT_EQ(1, dib.GetHeight());
    EXPECT_EQ(Pixel({2, 0, 0x52}), At(dib, 2, 0)); // the top row stays
    EXPECT_EQ(Pixel({0, 0, 0}), At(dib, 3, 0));
    EXPECT_EQ(1, dib.GetHotSpot()->x);

    MDib source;
    // Top-down and 565, so that a copy falling back to the usual orientation or to 555 would be
    // caught.
    ASSERT_TRUE(source.CreateByFormat(2, 2, MDIB_565, false));
    std::memset(source.GetBits(), 0x3C, source.GetImageSize());
    const uint8_t key[2] = {0x3C, 0x3C};
    source.SetKeyBytes(key, 2);
    MDib copy;
    copy.CopyFrom(&source);
    EXPECT_EQ(MDIB_565, copy.GetFormat());
    EXPECT_EQ(source.GetFlags(), copy.GetFlags());
    EXPECT_FALSE(copy.IsBottomUp());
    EXPECT_EQ(MTestBits(source), MTestBits(copy));
    uint8_t out[4];
    int32_t length = 4;
    ASSERT_TRUE(copy.GetKeyBytes(out, &length));
    EXPECT_EQ(0, std::memcmp(out, key, 2));
}

// Tests of the stored form of a bitmap: a 40-byte header, then the palette, then the pixels.
class MDibChunk : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The classes must be registered before a chunk is read, as its header is resolved to a
        // class record that then makes the object.
        MRegisterKitClasses();
    }

    // A keyed 8-bit bitmap with a palette, hot spot and duration.
    static void Keyed(MDib &dib, int seed)
    {
        // Three 8-bit pixels make a stride of 4, so there are 8 bytes of pixels to fill, padding
        // included.
        ASSERT_TRUE(dib.Create(3, 2, 8, true));
        for (int32_t i = 0; i < dib.GetImageSize(); ++i)
            dib.GetBits()[i] = static_cast<uint8_t>(seed + i);
        // The products wrap at 256, which is harmless here: the seed has only to make the palettes
        // of different bitmaps differ.
        for (int32_t i = 0; i < 256 * 4; ++i)
            dib.GetPalette()[i] = static_cast<uint8_t>(i * seed);
        const uint8_t key = static_cast<uint8_t>(seed);
        dib.SetKeyBytes(&key, 1);
        // The negative y shows that the sign survives storage.
        const POINT hot = {seed, -seed};
        dib.SetHotSpot(&hot);
        dib.SetDuration(100 + seed);
    }

    static void ExpectSame(MDib &a, MDib &b)
    {
        EXPECT_EQ(a.GetWidth(), b.GetWidth());
        EXPECT_EQ(a.GetHeight(), b.GetHeight());
        EXPECT_EQ(a.GetFormat(), b.GetFormat());
        EXPECT_EQ(a.GetFlags(), b.GetFlags());
        EXPECT_EQ(a.GetDuration(), b.GetDuration());
        EXPECT_EQ(a.GetHotSpot()->x, b.GetHotSpot()->x);
        EXPECT_EQ(a.GetHotSpot()->y, b.GetHotSpot()->y);
        EXPECT_EQ(a.GetColorKey(), b.GetColorKey());
        EXPECT_EQ(MTestBits(a), MTestBits(b));
        // Asserted and not just expected, as the comparison below reads that many entries from
        // both palettes.
        ASSERT_EQ(a.GetPaletteCount(), b.GetPaletteCount());
        EXPECT_EQ(0, std::memcmp(a.GetPalette(), b.GetPalette(), a.GetPaletteCount() * 4));
    }

    ScratchDir m_Dir;
};

TEST_F(MDibChunk, KeyedPalettisedBitmapRoundTrips)
{
    auto *dib = new MDib;
    Keyed(*dib, 3);
    const std::string path = m_Dir.File("bitmap.chunk");
    {
        MFileDescriptorStream file;
        ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        // An 8-byte chunk header, the 40-byte bitmap header, 256 palette entries of 4 bytes and 8
        // bytes of pixels: 1080 in all.
        EXPECT_EQ(8 + 40 + 1024 + 8, static_cast<MIObject *>(dib)->Write(&file, 0));
    }
    MFileStream file;
    ASSERT_TRUE(file.Open(path.c_str(), MFileStream::MODE_READ));
    MClassRecord *record = nullptr;
    int32_t payload = 0;
    ASSERT_EQ(8, ReadChunkHeader(&file, &record, &payload));
    ASSERT_EQ(&MDib::s_Class, record);
    void *made = nullptr;
    ASSERT_TRUE(record->CreateInstance(&MIID_DIB, &made));
    // The void pointer holds an MIDib address, so it must be cast to MIDib first; going straight
    // to MDib could give a wrong address.
    auto *read = static_cast<MDib *>(static_cast<MIDib *>(made));
    void *object = nullptr;
    ASSERT_TRUE(read->QueryInterface(&MIID_OBJECT, &object));
    // Reading through the MIObject base must take exactly the bytes the chunk header announced, or
    // a following chunk would be read from the wrong place.
    EXPECT_EQ(payload, static_cast<MIObject *>(object)->Read(&file, payload));
    // This returns the reference from QueryInterface; the one from CreateInstance is released
    // after the comparison.
    static_cast<MIObject *>(object)->Release();
    ExpectSame(*dib, *read);
    EXPECT_TRUE(read->HasColorKey());
    static_cast<MIDib *>(read)->Release();
    static_cast<MIDib *>(dib)->Release();
}

TEST_F(MDibChunk, ListOfThreeFramesRoundTrips)
{
    auto *list = new MDibList;
    MDib *frames[3];
    for (int i = 0; i < 3; ++i)
    {
        frames[i] = new MDib;
        // Seeds 1, 2 and 3, so frames that are swapped or repeated on reading do not compare
        // equal.
        Keyed(*frames[i], i + 1);
        list->Append(frames[i]);
    }
    const std::string path = m_Dir.File("frames");
    int32_t written;
    {
        MFileDescriptorStream file;
        ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        written = list->WritePayload(&file);
        // A four-byte count, then three frames of 1072 bytes with no chunk header of their own:
        // 3220.
        EXPECT_EQ(4 + 3 * (40 + 1024 + 8), written);
    }
    MDibList read;
    MFileStream file;
    ASSERT_TRUE(file.Open(path.c_str(), MFileStream::MODE_READ));
    EXPECT_EQ(written, read.ReadFrames(&file, written));
    ASSERT_EQ(3, read.GetCount());
    for (int i = 0; i < 3; ++i)
        ExpectSame(*frames[i], *static_cast<MDib *>(read.GetAt(i)));
    // The first index past the end gives null.
    EXPECT_EQ(nullptr, read.GetAt(3));
    // The test holds on to the frames it made until they have been compared.
    for (MDib *frame : frames)
        static_cast<MIDib *>(frame)->Release();
    static_cast<MIObject *>(list)->Release();

    // Made through a given record.
    MFileStream again;
    ASSERT_TRUE(again.Open(path.c_str(), MFileStream::MODE_READ));
    // The list already holds three frames. The count is still three afterwards, so reading
    // replaces the contents and does not append.
    EXPECT_EQ(written, read.ReadFrames(&again, written, &MDib::s_Class));
    EXPECT_EQ(3, read.GetCount());
}

TEST_F(MDibChunk, EmptyBitmapReadsBackEmpty)
{
    MDib empty;
    const std::string bytes = MTestPayload(empty);
    EXPECT_EQ(40u, bytes.size());
    MDib read;
    // Begins with a real picture, so the test shows that reading an empty bitmap clears the old
    // one.
    ASSERT_TRUE(read.Create(2, 2, 24, true));
    EXPECT_EQ(40, MTestReadPayload(read, bytes, 40));
    EXPECT_FALSE(read.IsValid());
    EXPECT_EQ(0, read.GetWidth());
    EXPECT_EQ(MDIB_NONE, read.GetFormat());
}

TEST_F(MDibChunk, BadPayloadsAreRefusedBeforeAnyBufferIsMade)
{
    MDib good;
    ASSERT_TRUE(good.Create(2, 2, 24, true));
    const std::string bytes = MTestPayload(good); // 40 + 16
    ASSERT_EQ(56u, bytes.size());
    // Overwrites one 32-bit header field: width at 0, height at 4, depth at 8, palette count at
    // 12, format at 16.
    auto with = [&bytes](size_t offset, int32_t value) {
        std::string changed = bytes;
        std::memcpy(&changed[offset], &value, 4);
        return changed;
    };
    struct Case
    {
        const char *what;
        std::string payload;
        int32_t size;
    };
    // The last number is the payload size told to the reader, which can differ from the bytes the
    // stream has. A height of 16384 with a stride of 8 needs 131072 bytes where 16 follow the
    // header, so the size has to be checked against the payload.
    const Case cases[] = {
        {"header cut", bytes, 39},
        {"negative width", with(0, -2), 56},
        {"negative height", with(4, -2), 56},
        {"too wide", with(0, 16385), 56},
        {"12 bits", with(8, 12), 56},
        {"depth without its format", with(16, MDIB_INDEX8), 56},
        {"palette of 257", with(12, 257), 56},
        {"negative palette", with(12, -1), 56},
        {"pixels past the payload", bytes, 55},
        {"huge bitmap in a small payload", with(4, 16384), 56},
        {"stream shorter than the payload", bytes.substr(0, 50), 56},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        DebugCapture log;
        MDib dib;
        EXPECT_EQ(-1, MTestReadPayload(dib, c.payload, c.size));
        EXPECT_NE(std::string::npos, log.Text().find("Bitmap chunk"));
    }
    // An empty bitmap whose format code does not fit its depth would mislead later conversions.
    MDib empty;
    std::string mismatched = MTestPayload(empty);
    // Depth 8 with a 16-bit format. There are no pixels here whose size could give the mismatch
    // away, so the two fields must be checked against each other.
    const int32_t bits = 8, format = MDIB_555;
    std::memcpy(&mismatched[8], &bits, 4);
    std::memcpy(&mismatched[16], &format, 4);
    {
        DebugCapture log;
        MDib dib;
        EXPECT_EQ(-1, MTestReadPayload(dib, mismatched, 40));
    }

    MDib dib;
    EXPECT_EQ(56, MTestReadPayload(dib, bytes, 60)); // room to spare is the caller's to skip
    EXPECT_EQ(MTestBits(good), MTestBits(dib));
}

TEST_F(MDibChunk, ListCountIsCheckedAgainstTheBytesLeft)
{
    MDib frame;
    const std::string one = MTestPayload(frame);
    // One 40-byte frame follows the count: two frames do not fit, a negative count makes no sense,
    // and 0x7fffffff * 40 overflows 32 bits, so a check that multiplies must not do it in an
    // int32_t.
    for (int32_t count : {2, -1, 0x7fffffff})
    {
        SCOPED_TRACE(count);
        std::string bytes(reinterpret_cast<const char *>(&count), 4);
        bytes += one;
        // The stream reads from the string's memory, and the buffered stream reads through this
        // one, so they are declared in that order and destroyed in reverse.
        MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
        MBufferedStream stream(&source, 0);
        DebugCapture log;
        MDibList list;
        EXPECT_EQ(-1, list.ReadFrames(&stream, static_cast<int32_t>(bytes.size())));
        EXPECT_NE(std::string::npos, log.Text().find("Bitmap list"));
    }
}
