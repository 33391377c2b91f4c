// Images in memory made into textures: the BMP depths and TGA of the kit's bitmaps, the colour
// key, the texture's format, and refusals of images whose sizes do not fit their bytes.
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3DX9.h"
#include "Platform/Direct3D9/D3DXImage.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/OffscreenGL.h"
#include "TestSupport/TestImage.h"
#include "TestSupport/TestImages.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Decodes BMP and TGA images held in memory, makes textures from them and compares the pixels with
// pictures worked out by formula. The images are byte strings from the test builders;
// D3DXDecodeImage turns them into image.argb, where pixel (x, y) sits at y * width + x with y
// counted from the top. Refused images are mostly good ones with a header field overwritten or the
// end cut off. The fixture at the end takes the same kind of bytes through a device and reads the
// texels back with LockRect.
std::string Bytes(uint32_t value, int count)
{
    std::string out;
    PutLittleEndian(out, value, count);
    return out;
}

// Gives neighbouring pixels different values in all four channels, so swapped axes or channels
// show up. (2, 1) gives alpha 0x40 + 0x60 = 0xA0, red 80, green 50 and blue 3: 0xA0503203. Keep x
// at 3 or less, since x = 4 makes the alpha 0x100, which no longer fits its byte.
uint32_t Argb(int x, int y)
{
    return uint32_t(0x40 + x * 0x30) << 24 | uint32_t(x * 40) << 16 | uint32_t(y * 50) << 8 | uint32_t(x + y);
}

TEST(D3DXImage, DecodesTheDepthsTheKitWrites)
{
    D3DXImage image;
    // The entries have a top byte of 0, yet the pixels are expected with 0xFF there: a palette
    // colour counts as opaque.
    const std::vector<uint32_t> palette = {0x00102030, 0x00405060, 0x00708090};
    // The image is built twice, once for its address and once for its size. Both temporaries live
    // until the whole expression ends, so the pointer stays valid during the call.
    ASSERT_TRUE(D3DXDecodeImage(TestBmp(
                                    3, 2, 8, [](int x, int y) { return Bytes(uint32_t((x + y) % 3), 1); }, palette)
                                    .data(),
                                TestBmp(
                                    3, 2, 8, [](int x, int y) { return Bytes(uint32_t((x + y) % 3), 1); }, palette)
                                    .size(),
                                image));
    EXPECT_EQ(3u, image.width);
    EXPECT_EQ(0xFF405060u, image.argb[1]);     // (1, 0): index 1
    EXPECT_EQ(0xFF102030u, image.argb[3 + 2]); // (2, 1): index 0
    EXPECT_FALSE(image.alpha);

    // 16-bit pixels hold five bits a channel: 0x001F is full blue and 0x7C00 full red, and 31 has
    // to widen to 255, not to 248.
    const std::string sixteen = TestBmp(2, 2, 16, [](int x, int) { return Bytes(x ? 0x7C00 : 0x001F, 2); });
    ASSERT_TRUE(D3DXDecodeImage(sixteen.data(), sixteen.size(), image));
    EXPECT_EQ(0xFF0000FFu, image.argb[0]);
    EXPECT_EQ(0xFFFF0000u, image.argb[1]);

    // The value lands in the lowest byte, which is blue: (2, 1) gives 21, or 0x15.
    const std::string rgb = TestBmp(3, 2, 24, [](int x, int y) { return Bytes(uint32_t(x * 10 + y), 3); });
    ASSERT_TRUE(D3DXDecodeImage(rgb.data(), rgb.size(), image));
    EXPECT_EQ(0xFF000015u, image.argb[3 + 2]); // (2, 1), rows of 9 bytes padded to 12

    const std::string tga = TestTga32(3, 2, Argb);
    // The image still holds the previous picture, whose alpha was not set, so the checks below
    // also show that a decode replaces the old contents.
    ASSERT_TRUE(D3DXDecodeImage(tga.data(), tga.size(), image));
    EXPECT_TRUE(image.alpha);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Argb(x, y), image.argb[size_t(y * 3 + x)]);
}

TEST(D3DXImage, ImagesWhoseSizesDoNotFitTheirBytesAreRefused)
{
    // Has to exist before the first decode, as the log text is searched at the end.
    DebugCapture log;
    // Rows of 4 pixels take 12 bytes and need no padding, so cutting one byte off the file below
    // removes part of a pixel.
    const std::string good = TestBmp(4, 4, 24, [](int, int) { return Bytes(0, 3); });
    const std::string tga = TestTga32(2, 2, Argb);
    // Works on a copy and replaces as many bytes as it writes, so the good image stays whole and
    // the file keeps its length; only the field at that offset differs.
    auto with = [](std::string bytes, size_t at, uint32_t value, int count) {
        return bytes.replace(at, size_t(count), Bytes(value, count));
    };
    // In the BMP entries, offset 10 is the start of the pixels, 14 the information header's size,
    // 18 the width, 28 the bits per pixel, 30 the compression and 46 the number of colours. In the
    // TGA entries, byte 0 is the length of the image id, 1 the colour map type and 2 the image
    // type. The two huge values sit near the top of 32 bits, where adding to them in 32-bit
    // arithmetic would wrap round to a small offset.
    const std::string bad[] = {
        good.substr(0, 40),                     // shorter than its headers
        good.substr(0, good.size() - 1),        // pixels past the end
        with(good, 18, 0, 4),                   // width 0
        with(good, 18, 100000, 4),              // width above the largest
        with(good, 28, 4, 2),                   // 4 bits
        with(good, 30, 1, 4),                   // run-length compressed
        with(good, 10, 0xFFFFFFF0, 4),          // pixels far past the end
        with(good, 14, 0xFFFFFF00, 4),          // a header past the end
        with(with(good, 28, 8, 2), 46, 300, 4), // a palette of 300 colours
        tga.substr(0, 20),                      // TGA pixels past the end
        with(tga, 2, 10, 1),                    // TGA run-length type
        with(tga, 1, 1, 1),                     // TGA with a colour map
        with(tga, 0, 255, 1),                   // an image id past the end
        "",
    };
    D3DXImage image;
    for (const std::string &bytes : bad)
        EXPECT_FALSE(D3DXDecodeImage(bytes.data(), bytes.size(), image)) << bytes.size();
    // Shows only that refusals reach the log; the reason given for each one is checked in
    // RefusalsAreLoggedByName.
    EXPECT_NE(std::string::npos, log.Text().find("D3DX: the image in memory is refused"));
}

// The bytes in a buffer of their own size, so that a read past the end shows under the sanitizers.
bool Decode(const std::string &bytes, D3DXImage &image)
{
    // A std::string keeps a null character after its last byte, which would let a read one past
    // the end go unseen.
    const std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    return D3DXDecodeImage(exact.data(), exact.size(), image);
}

TEST(D3DXImage, ImageFilesDecodeIntoThePicturesTheyHold)
{
    size_t decoded = 0;
    for (const TestImage &file : TestImageFiles())
    {
        SCOPED_TRACE(file.name);
        // A fresh image for each file, so nothing decoded earlier can satisfy the checks.
        D3DXImage image;
        ASSERT_TRUE(Decode(file.Bytes(), image));
        EXPECT_EQ(UINT(file.width), image.width);
        EXPECT_EQ(UINT(file.height), image.height);
        EXPECT_EQ(file.bits == 32, image.alpha);
        EXPECT_EQ(file.tga ? D3DXIFF_TGA : D3DXIFF_BMP, image.file);
        // An ASSERT, because the loops below index argb by the file's width and height and would
        // read outside a shorter array.
        ASSERT_EQ(size_t(file.width) * file.height, image.argb.size());
        for (int y = 0; y < file.height; ++y)
            for (int x = 0; x < file.width; ++x)
                EXPECT_EQ(file.Colour(x, y), image.argb[size_t(y) * file.width + x]) << x << ", " << y;
        ++decoded;
    }
    EXPECT_EQ(TestImageFiles().size(), decoded);
}

// A BMP normally stores its bottom row first, and a negative height marks the opposite order.
// Either way row 0 of argb is the top of the picture, so the comparison is the same as for the
// other files.
TEST(D3DXImage, TopDownBmpsDecodeIntoThePicturesTheyHold)
{
    const TestImage files[] = {
        {.name = "24 bits", .width = 5, .height = 3, .topDown = true},
        {.name = "24 bits, the last row without its padding", .width = 3, .dropLastPadding = true, .topDown = true},
        {.name = "8 bits, 124-byte header, 16 colours, a gap",
         .bits = 8,
         .headerSize = 124,
         .colorsUsed = 16,
         .gap = 4,
         .topDown = true},
    };
    for (const TestImage &file : files)
    {
        SCOPED_TRACE(file.name);
        D3DXImage image;
        ASSERT_TRUE(Decode(file.Bytes(), image));
        ASSERT_EQ(size_t(file.width) * file.height, image.argb.size());
        for (int y = 0; y < file.height; ++y)
            for (int x = 0; x < file.width; ++x)
                EXPECT_EQ(file.Colour(x, y), image.argb[size_t(y) * file.width + x]) << x << ", " << y;
    }
}

// Pairs each bad image with the exact reason expected in the log. The cases come from the shared
// table of BMP refusals and from headers altered here, and are gathered into one list so that a
// single loop checks them all.
TEST(D3DXImage, RefusalsAreLoggedByName)
{
    std::vector<std::pair<std::string, std::string>> cases; // bytes, the line's end
    for (const TestImageRefusal &bad : TestImageRefusals())
        cases.push_back({bad.image.Bytes(), std::string("BMP: ") + bad.why});
    auto with = [](std::string bytes, size_t at, uint32_t value, int count) {
        return bytes.replace(at, size_t(count), Bytes(value, count));
    };
    const std::string bmp = TestImage{}.Bytes(), tga = TestImage{.tga = true}.Bytes();
    // BMP offset 30 is the compression, 28 the bits per pixel and 14 the header size; TGA byte 2
    // is the image type and 16 the bits per pixel. Compressions 3 and 6 share the bit-field
    // message, while 2 and 5 each have their own wording.
    const std::pair<std::string, const char *> named[] = {
        {with(bmp, 30, 3, 4), "BMP: bit-field pixels are not read"},
        {with(bmp, 30, 6, 4), "BMP: bit-field pixels are not read"},
        {with(bmp, 30, 2, 4), "BMP: run-length compressed pixels are not read"},
        {with(bmp, 30, 5, 4), "BMP: compressed pixels are not read"},
        {with(bmp, 28, 1, 2), "BMP: only 8-, 16-, 24- and 32-bit files are read"},
        {with(bmp, 14, 12, 4),
         "BMP: an information header of a size other than 40, 52, 56, 108 or 124 bytes is not read"},
        {with(tga, 2, 3, 1), "TGA: grey files are not read"},
        {with(tga, 2, 1, 1), "TGA: colour-mapped files are not read"},
        {with(tga, 2, 10, 1), "TGA: run-length compressed files are not read"},
        {with(tga, 16, 16, 1), "TGA: only 24- and 32-bit files are read"},
        {tga.substr(0, tga.size() - 1), "TGA: the pixels lie past the end of the file"},
    };
    for (const auto &[bytes, why] : named)
        cases.push_back({bytes, why});
    for (const auto &[bytes, why] : cases)
    {
        SCOPED_TRACE(why);
        // A new capture for each case, so that a line logged for an earlier image cannot pass for
        // this one's.
        DebugCapture log;
        D3DXImage image;
        EXPECT_FALSE(Decode(bytes, image));
        EXPECT_NE(std::string::npos, log.Text().find("D3DX: the image in memory is refused: " + why)) << log.Text();
    }
}

// Supplies a device on a hidden window for the tests that make textures. A test has to release its
// textures itself; the fixture owns only the window and one device reference.
class D3DXTextureFromFileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        UseOffscreenVideo();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        m_pWindow =
            SDL_CreateWindow("D3DXTextureFromFileTest", 0, 0, 32, 32, PlatformD3D9PrepareWindow() | SDL_WINDOW_HIDDEN);
        ASSERT_NE(nullptr, m_pWindow);
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.Windowed = TRUE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        ASSERT_EQ(D3D_OK, PlatformD3D9CreateDevice(m_pWindow, &parameters, &m_pDevice));
    }
    void TearDown() override
    {
        // Null when SetUp stopped at a failed ASSERT, since TearDown runs even then.
        if (m_pDevice)
        {
            // The device goes before the window it was created on, and 0 means that no reference
            // to it was left over.
            EXPECT_EQ(0u, m_pDevice->Release());
        }
        if (m_pWindow)
            SDL_DestroyWindow(m_pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Leaves size and format to the image: default width and height, one level, an unknown format
    // and no filtering. A key of 0 turns colour keying off. A failed creation is recorded but does
    // not stop the test, so callers check for null before use, and they own the texture returned.
    IDirect3DTexture9 *Make(const std::string &file, D3DCOLOR key, D3DXIMAGE_INFO *info = nullptr)
    {
        IDirect3DTexture9 *texture = nullptr;
        EXPECT_EQ(D3D_OK, D3DXCreateTextureFromFileInMemoryEx(m_pDevice, file.data(), UINT(file.size()), D3DX_DEFAULT,
                                                              D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                              D3DX_FILTER_NONE, D3DX_FILTER_NONE, key, info, nullptr,
                                                              &texture));
        return texture;
    }

    SDL_Window *m_pWindow = nullptr;
    IDirect3DDevice9 *m_pDevice = nullptr;
};

TEST_F(D3DXTextureFromFileTest, TexturesKeepTheImagesSizeTexelsAndKey)
{
    // One pixel, (1, 1), has the colour that is later used as the key; the others share a second
    // colour.
    const std::string rgb =
        TestBmp(5, 3, 24, [](int x, int y) { return Bytes(x == 1 && y == 1 ? 0xFF00FF : 0x102030, 3); });
    D3DXIMAGE_INFO info = {};
    IDirect3DTexture9 *plain = Make(rgb, 0, &info);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(5u, info.Width);
    EXPECT_EQ(D3DXIFF_BMP, info.ImageFileFormat);
    D3DSURFACE_DESC desc = {};
    plain->GetLevelDesc(0, &desc);
    EXPECT_EQ(D3DFMT_X8R8G8B8, desc.Format);
    EXPECT_EQ(5u, desc.Width);
    EXPECT_EQ(3u, desc.Height);
    EXPECT_EQ(D3DPOOL_MANAGED, desc.Pool);
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(D3D_OK, plain->LockRect(0, &locked, nullptr, 0));
    EXPECT_EQ(0xFF102030u, static_cast<uint32_t *>(locked.pBits)[0]);
    // Pitch counts bytes and may be more than the 5 * 4 = 20 a row needs, so the step to row 1 is
    // made on a byte pointer before the cast to texels.
    EXPECT_EQ(0xFFFF00FFu, reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(locked.pBits) + locked.Pitch)[1]);
    plain->UnlockRect(0);
    plain->Release();

    // Keyed: texels of the key become transparent black, and the texture takes alpha.
    IDirect3DTexture9 *keyed = Make(rgb, 0xFFFF00FF);
    ASSERT_NE(nullptr, keyed);
    keyed->GetLevelDesc(0, &desc);
    EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
    ASSERT_EQ(D3D_OK, keyed->LockRect(0, &locked, nullptr, 0));
    // The key 0xFFFF00FF includes an alpha of 0xFF, and it matches because 24-bit pixels decode as
    // opaque. The texel at (1, 1) becomes 0, its colour cleared along with its alpha.
    EXPECT_EQ(0u, reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(locked.pBits) + locked.Pitch)[1]);
    EXPECT_EQ(0xFF102030u, static_cast<uint32_t *>(locked.pBits)[0]);
    keyed->UnlockRect(0);
    keyed->Release();

    IDirect3DTexture9 *alpha = Make(TestTga32(3, 2, Argb), 0, &info);
    ASSERT_NE(nullptr, alpha);
    EXPECT_EQ(D3DXIFF_TGA, info.ImageFileFormat);
    alpha->GetLevelDesc(0, &desc);
    EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
    ASSERT_EQ(D3D_OK, alpha->LockRect(0, &locked, nullptr, 0));
    // The file's own alpha has to survive: the texel is 0xA0503203, not an opaque version of it.
    EXPECT_EQ(Argb(2, 1), reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(locked.pBits) + locked.Pitch)[2]);
    alpha->UnlockRect(0);
    alpha->Release();

    IDirect3DTexture9 *none = nullptr;
    const std::string junk = "not an image at all";
    // Called directly because Make expects success.
    EXPECT_EQ(D3DXERR_INVALIDDATA,
              D3DXCreateTextureFromFileInMemoryEx(m_pDevice, junk.data(), UINT(junk.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                                                  1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                  D3DX_FILTER_NONE, 0, nullptr, nullptr, &none));
    EXPECT_EQ(nullptr, none);
}
} // namespace
