// The UI's share of the 3D library on the Direct3D layer's real path (SDL offscreen, llvmpipe): the
// sprite, the font, the icon and UI texture tables and the animated GIFs, checked by the pixels
// they leave in the back buffer.
#include "VaCAnimatedGIFFrames.h"
#include "VaCVane3D3.h"

#include "KoCIRD.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/OffscreenGL.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestImages.h"
#include "TestSupport/TestPictures.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{
// The window and the back buffer have this size, so pixels can be read from 0 to 63 only, and of a
// larger texture just the part that falls there is seen.
const int WIDTH = 64;
const int HEIGHT = 64;

// The game's side: its archive 20.
class ArchiveCallbacks : public VaIGameCallbacks
{
  public:
    int GetCameraView(QxIObject *, VACAMERAVIEW &) override
    {
        return 0;
    }
    // An index other than 20 gets null, which the load from archive 7 relies on.
    KoCIRD *GetArchive(int index) override
    {
        return index == 20 ? archive : nullptr;
    }
    // Borrowed from the fixture, which sets it once the archive is open.
    KoCIRD *archive = nullptr;
};

// A 24-bit BMP, a 32-bit TGA and JPEG pictures in an archive made by the archive writer.
std::string Bmp(int width, int height, uint32_t rgb)
{
    // A 24-bit BMP stores blue first: 0xFF0000 is written as the bytes 00 00 FF.
    return TestBmp(width, height, 24, [rgb](int, int) {
        return std::string{char(rgb), char(rgb >> 8), char(rgb >> 16)};
    });
}

// Red at the top left, green at the top right, blue and white below them. A 1024 x 768 picture
// changes colour at x = 512 and y = 384.
uint32_t Quadrants(int x, int y, int width, int height)
{
    const bool right = x >= width / 2, bottom = y >= height / 2;
    return bottom ? (right ? 0xFFFFFF : 0x0000FF) : (right ? 0x00FF00 : 0xFF0000);
}

// Gives each test its own window, a newly packed archive and a library with a working device. A
// test draws through Draw and then reads the back buffer with Pixel or Ink, which see whatever the
// last Draw left.
class VaUITest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The offscreen driver is chosen before the SDL backend and the window, so that the window
        // is made on it.
        UseOffscreenVideo();
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "VaUITest";
        ASSERT_NE(0, RegisterClassA(&wc));
        m_hWnd =
            CreateWindowExA(0, "VaUITest", "", WS_OVERLAPPED, 0, 0, WIDTH, HEIGHT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hWnd);

        const std::string src = m_Dir.File("src");
        std::filesystem::create_directories(src + "/UI");
        std::filesystem::create_directories(src + "/Episode1");
        WriteWholeFile(src + "/UI/red.bmp", Bmp(4, 2, 0xFF0000));
        // Green at alpha 0x80, so drawing it also shows whether the file's alpha survives the
        // load.
        WriteWholeFile(src + "/UI/half.tga", TestTga32(3, 5, [](int, int) { return 0x8000FF00u; }));
        WriteWholeFile(src + "/UI/blue.jpg", TestJpeg(16, 8, [](int, int) { return 0x0000FFu; }));
        WriteWholeFile(src + "/UI/big.jpg",
                       TestJpeg(1024, 768, [](int x, int y) { return Quadrants(x, y, 1024, 768); }));
        // The same quadrants at another size, for the picture loader to bring to the size of
        // big.jpg.
        WriteWholeFile(src + "/UI/small.bmp", TestBmp(640, 480, 24, [](int x, int y) {
                           const uint32_t rgb = Quadrants(x, y, 640, 480);
                           return std::string{char(rgb), char(rgb >> 8), char(rgb >> 16)};
                       }));
        WriteWholeFile(src + "/UI/broken.jpg", TestJpeg(16, 16, [](int, int) { return 0x123456u; }).substr(0, 200));
        WriteWholeFile(src + "/Episode1/ep.bmp", Bmp(2, 2, 0x00FF00));
        const char *names[] = {"UI", "Episode1"};
        const std::string base = m_Dir.File("ui");
        ASSERT_EQ(1, m_Archive.MakeIRD(base.c_str(), src.c_str(), names, 2));
        ASSERT_EQ(1, m_Archive.OpenIRD(base.c_str(), 1));
        // Set before Init, so the archive can already be reached when the library first gets the
        // callbacks.
        m_Callbacks.archive = &m_Archive;

        VaINITINFO info = {m_hWnd, WIDTH, HEIGHT, 32, 0, 0, 0, 1, &m_Callbacks};
        ASSERT_EQ(1, m_pLib->Init(&info));
        ASSERT_EQ(1, m_pLib->InitDeviceObjects());
        // Fetched last, since the tables are there only while the library has its device.
        m_pUI = m_pLib->GetUIDB();
        m_pIcons = m_pLib->GetIconDB();
        ASSERT_NE(nullptr, m_pUI);
        ASSERT_NE(nullptr, m_pIcons);
    }
    void TearDown() override
    {
        // The library goes before the window it draws to, and the window before its class, which
        // cannot be unregistered while a window uses it. The backend returns to headless so that
        // later tests in the process do not inherit SDL.
        m_pLib->Release();
        DestroyWindow(m_hWnd);
        UnregisterClassA("VaUITest", nullptr);
        PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
    }

    // The back buffer cleared to the colour, then whatever draw puts on it.
    void Draw(const std::function<void(VaCSprite &)> &draw, DWORD clear = 0xFF000000)
    {
        // Clears first, so nothing of an earlier drawing remains, and presents nothing, so the
        // result stays in the back buffer for Pixel. No scene is opened here: a test that wants
        // one opens it around the call.
        IDirect3DDevice9 *device = m_pLib->GetDevice();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
        VaCSprite *sprite = m_pLib->GetSprite();
        sprite->Begin();
        draw(*sprite);
        sprite->End();
    }
    static DWORD Pixel(int x, int y)
    {
        // Drops the alpha, so results compare with plain 0xRRGGBB values.
        return BackBufferPixel(x, y, HEIGHT) & 0xFFFFFF;
    }
    static bool Near(DWORD a, DWORD b, int tolerance)
    {
        // Compares channel by channel. As whole numbers 0x00FFFF and 0x010000 are one apart, yet
        // two of their channels differ by 255.
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
                return false;
        return true;
    }
    // The box of the pixels within the rectangle that differ from black.
    static RECT Ink(RECT within)
    {
        // Starts inside out, so with no ink it stays {64, 64, -1, -1} and left < right fails.
        // Right and bottom are exclusive: a single pixel at (5, 7) gives {5, 7, 6, 8}. It works on
        // a black ground only.
        RECT box = {WIDTH, HEIGHT, -1, -1};
        for (int y = within.top; y < within.bottom; ++y)
            for (int x = within.left; x < within.right; ++x)
                if (Pixel(x, y) != 0)
                {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }

    // Declared first and so destroyed last, after the archive that was opened on files in it.
    ScratchDir m_Dir;
    KoCIRD m_Archive;
    ArchiveCallbacks m_Callbacks;
    HWND m_hWnd = nullptr;
    // Made with the fixture and not in SetUp, because TearDown also runs when an assertion stops
    // SetUp, and it calls Release on this pointer.
    VaCVane3D3 *m_pLib = new VaCVane3D3(nullptr);
    VaCUITextureDB *m_pUI = nullptr;
    VaCIconTextureDB *m_pIcons = nullptr;
};

// A 4 x 4 texture of distinct texels, made through the icon path's texture maker.
std::unique_ptr<VaCTexture> Checker(IDirect3DDevice9 *device)
{
    VaIMAGE image;
    image.width = image.height = 4;
    // Red tells the column and green the row, in the steps 20, 80, 140 and 200, so a shifted,
    // mirrored or swapped texel shows as a wrong colour.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.argb.push_back(0xFF000000u | uint32_t(x * 60 + 20) << 16 | uint32_t(y * 60 + 20) << 8 | 0x40);
    return std::unique_ptr<VaCTexture>(vaMakeTexture(device, image, 0, 0, 4, 4));
}

// The colour Checker gives the texel, without its alpha: (1, 2) is 0x508C40. The two formulas must
// change together.
DWORD Texel(int x, int y)
{
    return uint32_t(x * 60 + 20) << 16 | uint32_t(y * 60 + 20) << 8 | 0x40;
}

TEST_F(VaUITest, TheSpriteStretchesPlacesScalesAndBlends)
{
    auto texture = Checker(m_pLib->GetDevice());
    ASSERT_NE(nullptr, texture);
    const RECT source = {0, 0, 4, 4}, destination = {10, 20, 18, 28};
    Draw([&](VaCSprite &s) { s.Draw(texture.get(), &source, &destination, 0xFFFFFFFF, VaVector3(0, 0, 0)); });
    // Each texel covers exactly 2 x 2 pixels: pixel (13, 21) is 3 right and 1 down, so it shows
    // Texel(1, 0). The exact comparison leaves no room for blending between neighbours.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(Texel(x / 2, y / 2), Pixel(10 + x, 20 + y)) << x << "," << y;
    EXPECT_EQ(0u, Pixel(18, 20)) << "the right edge is outside";
    EXPECT_EQ(0u, Pixel(10, 28)) << "the bottom edge is outside";

    // Half white over white: each channel halfway.
    Draw([&](VaCSprite &s) { s.Draw(texture.get(), &source, &destination, 0x80FFFFFF, VaVector3(0, 0, 0)); },
         0xFFFFFFFF);
    for (int x = 0; x < 4; ++x)
    {
        // Row 22 is two pixels into the destination and so shows texel row 1. A channel of 20 over
        // white becomes (20 + 255) / 2 = 137. Alpha 0x80 is 128 of 255, slightly over half, hence
        // the tolerance of 1.
        const DWORD t = Texel(x, 1), blended = (((t >> 16 & 0xFF) + 255) / 2) << 16 |
                                               (((t >> 8 & 0xFF) + 255) / 2) << 8 | ((t & 0xFF) + 255) / 2;
        EXPECT_TRUE(Near(blended, Pixel(10 + 2 * x, 22), 1)) << std::hex << Pixel(10 + 2 * x, 22);
    }

    // A null source takes the whole texture, drawn here pixel for pixel.
    Draw([&](VaCSprite &s) { s.DrawAt(texture.get(), nullptr, 3, 5); });
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(Texel(x, y), Pixel(3 + x, 5 + y));
    // Texels 1 to 2 across and 2 to 3 down. Doubled to 4 x 4 pixels, the first one lands on (40,
    // 40) and the last ends at (43, 43).
    const RECT part = {1, 2, 3, 4};
    Draw([&](VaCSprite &s) { s.DrawSized(texture.get(), &part, 40, 40, 4, 4, 0xFFFFFFFF); });
    EXPECT_EQ(Texel(1, 2), Pixel(40, 40));
    EXPECT_EQ(Texel(2, 3), Pixel(43, 43));

    Draw([&](VaCSprite &s) {
        // The scale changes the size and not the position: the double copy fills 0 to 7, and the
        // half-size one still starts at (30, 30) and fills 30 to 31.
        s.DrawScaled(texture.get(), 0, 0, 2.0f, 2.0f, 0xFFFFFFFF);
        s.DrawScaled(texture.get(), 30, 30, 0.5f, 0.5f, 0xFFFFFFFF);
    });
    EXPECT_EQ(Texel(3, 3), Pixel(7, 7));
    EXPECT_EQ(0u, Pixel(8, 8));
    EXPECT_NE(0u, Pixel(31, 31));
    EXPECT_EQ(0u, Pixel(32, 32)) << "a half-size copy is 2 x 2";
}

TEST_F(VaUITest, PutTextMeasuresCentresAndDrawsHangul)
{
    VaCFont *font = m_pLib->CreateFont(0, 16, "Gulim", 400, 0, 0, 1);
    ASSERT_NE(nullptr, font);
    // Measuring gives an extent and draws nothing.
    RECT measured = {0, 0, WIDTH, HEIGHT};
    Draw([&](VaCSprite &) { EXPECT_GT(font->PutText("HH", -1, &measured, 1024, 0xFFFFFFFF), 0); });
    EXPECT_GT(measured.right - measured.left, 0);
    EXPECT_GT(measured.bottom - measured.top, 0);
    // Ink leaves left at WIDTH when it finds no pixel.
    EXPECT_EQ(WIDTH, Ink({0, 0, WIDTH, HEIGHT}).left) << "nothing drawn";

    // Centred: the ink's box sits in the middle of the rectangle within a pixel.
    RECT area = {4, 4, 60, 60};
    // PutText gets a copy, as it can write to the rectangle, and area is still needed for Ink and
    // the centre.
    RECT rect = area;
    Draw([&](VaCSprite &) { font->PutText("H", -1, &rect, 1, 0xFFFFFFFF); });
    RECT ink = Ink(area);
    // Checked first, because the empty box has a bottom of -1 and would pass the test against 32.
    ASSERT_LT(ink.left, ink.right);
    // The sums are twice the centres, so a difference of 2 is one pixel. For area the sum is 64, a
    // centre of 32.
    EXPECT_LE(std::abs((ink.left + ink.right) - (area.left + area.right)), 2);
    EXPECT_LT(ink.bottom, 32) << "format 1 keeps the text at the top";

    rect = area;
    Draw([&](VaCSprite &) { font->PutText("H", -1, &rect, 5, 0xFFFFFFFF); });
    ink = Ink(area);
    ASSERT_LT(ink.left, ink.right);
    EXPECT_LE(std::abs((ink.left + ink.right) - (area.left + area.right)), 2);
    EXPECT_GT(ink.top, 20) << "format 5 centres vertically too";
    // With the limit above, the ink lies within 12 pixels of the middle row, 32.
    EXPECT_LT(ink.bottom, 44);

    // A Hangul syllable of the system code page in its colour.
    rect = area;
    Draw([&](VaCSprite &) { font->PutText("\xC7\xD1" /* Han */, -1, &rect, 5, 0xFF00FF00); });
    ink = Ink(area);
    ASSERT_LT(ink.left, ink.right);
    bool green = false;
    // One pixel of the full colour is enough, since the edges of a glyph may be drawn fainter.
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x)
            green = green || Pixel(x, y) == 0x00FF00;
    EXPECT_TRUE(green);
    EXPECT_EQ(1u, m_pLib->GetFontCount());
    m_pLib->ReleaseFont(font);
    EXPECT_EQ(0u, m_pLib->GetFontCount());
}

TEST_F(VaUITest, TheUITableLoadsSharesAndReleasesByFile)
{
    const int red = m_pUI->LoadTexture(4, 2, "UI\\red.bmp", 20);
    const int half = m_pUI->LoadTexture(3, 5, "UI\\half.tga", 20);
    const int blue = m_pUI->LoadTexture(16, 8, "UI\\blue.jpg", 20);
    ASSERT_NE(0, red);
    ASSERT_NE(0, half);
    ASSERT_NE(0, blue);
    EXPECT_TRUE(red != half && half != blue && red != blue);
    // The TGA's green at alpha 128 of 255 over the black ground leaves 128, which is 0x008000. The
    // tolerance below allows for that rounding and for JPEG loss.
    const struct
    {
        int id, width, height;
        DWORD colour;
    } loaded[] = {{red, 4, 2, 0xFF0000}, {half, 3, 5, 0x008000}, {blue, 16, 8, 0x0000FF}};
    for (const auto &row : loaded)
    {
        VaCTexture *texture = m_pUI->GetTexture(row.id);
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(row.width, texture->GetWidth());
        EXPECT_EQ(row.height, texture->GetHeight());
        Draw([&](VaCSprite &s) { s.DrawAt(texture, nullptr, 0, 0); });
        EXPECT_TRUE(Near(row.colour, Pixel(1, 1), 2)) << std::hex << Pixel(1, 1);
    }

    // Two loads of one file: two ids on one texture, released apart.
    const int again = m_pUI->LoadTexture(4, 2, "ui/RED.bmp", 20);
    ASSERT_NE(0, again);
    EXPECT_NE(red, again);
    EXPECT_EQ(m_pUI->GetTexture(red), m_pUI->GetTexture(again));
    // Ends only this id. The texture is still held through the other one, so FreeUnusedTextures
    // must leave it alone.
    m_pUI->ReleaseTexture(red);
    EXPECT_EQ(nullptr, m_pUI->GetTexture(red));
    m_pUI->FreeUnusedTextures();
    ASSERT_NE(nullptr, m_pUI->GetTexture(again));
    Draw([&](VaCSprite &s) { s.DrawAt(m_pUI->GetTexture(again), nullptr, 0, 0); });
    EXPECT_EQ(0xFF0000u, Pixel(0, 0));

    // Released textures stay cached until freed.
    EXPECT_EQ(3u, m_pUI->GetTextureCount());
    m_pUI->ReleaseTexture(half);
    EXPECT_EQ(3u, m_pUI->GetTextureCount());
    // Only half has no id left. The red texture lives on through its second id, and blue was never
    // released.
    m_pUI->FreeUnusedTextures();
    EXPECT_EQ(2u, m_pUI->GetTextureCount());

    DebugCapture log;
    // A failed load gives id 0, be it for a missing file, a broken picture or, further down, an
    // archive index the game does not know.
    EXPECT_EQ(0, m_pUI->LoadTexture(8, 8, "UI\\missing.bmp", 20));
    EXPECT_NE(std::string::npos, log.Text().find("cannot load the texture \"UI\\missing.bmp\""));
    log.Reset();
    EXPECT_EQ(0, m_pUI->LoadTexture(16, 16, "UI\\broken.jpg", 20));
    EXPECT_NE(std::string::npos, log.Text().find("the JPEG is refused"));
    // The file does exist in archive 20, so the index alone makes this load fail.
    EXPECT_EQ(0, m_pUI->LoadTexture(2, 2, "Episode1\\ep.bmp", 7)) << "no archive of that index";
}

TEST_F(VaUITest, EpisodeTexturesGoAndTheRestStays)
{
    const int ui = m_pUI->LoadTexture(4, 2, "UI\\red.bmp", 20);
    const int episode = m_pUI->LoadTexture(2, 2, "Episode1\\ep.bmp", 20);
    ASSERT_NE(0, ui);
    ASSERT_NE(0, episode);
    // The episode texture goes although its id was never released, and without a call to
    // FreeUnusedTextures.
    m_pUI->ReleaseEpisodeTextures();
    EXPECT_EQ(nullptr, m_pUI->GetTexture(episode));
    EXPECT_NE(nullptr, m_pUI->GetTexture(ui));
    EXPECT_EQ(1u, m_pUI->GetTextureCount());
}

TEST_F(VaUITest, APictureComesInFourParts)
{
    for (const char *name : {"UI\\big.jpg", "UI\\small.bmp"})
    {
        SCOPED_TRACE(name);
        // The second round loads over the first picture with no UnloadPicture between them.
        ASSERT_EQ(1, m_pUI->LoadPicture(name, 20));
        // A picture of 1024 x 768 cut at column 512 and row 512, in the order top left, top right,
        // bottom left, bottom right. That leaves 768 - 512 = 256 rows for the lower parts. The 640
        // x 480 file has to give the same sizes.
        const int sizes[4][2] = {{512, 512}, {512, 512}, {512, 256}, {512, 256}};
        // Each part's top left, and part 0's and 1's rows below the picture's middle (384).
        const DWORD top[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        // The cut at row 512 lies below the colour change at 384, so the lower parts start in blue
        // and white, while parts 0 and 1 hold both colours of their side.
        for (int part = 0; part < 4; ++part)
        {
            VaCTexture *texture = m_pUI->GetPicturePart(part);
            ASSERT_NE(nullptr, texture);
            EXPECT_EQ(sizes[part][0], texture->GetWidth());
            EXPECT_EQ(sizes[part][1], texture->GetHeight());
            Draw([&](VaCSprite &s) { s.DrawAt(texture, nullptr, 0, 0); });
            EXPECT_TRUE(Near(top[part], Pixel(8, 8), 8)) << part << std::hex << " " << Pixel(8, 8);
        }
        // Moved up by 440, part 0 shows its row 448 at y = 8, past the change at 384 and so blue.
        Draw([&](VaCSprite &s) { s.DrawAt(m_pUI->GetPicturePart(0), nullptr, 0, -440); });
        EXPECT_TRUE(Near(0x0000FF, Pixel(8, 8), 8)) << std::hex << Pixel(8, 8);
        EXPECT_EQ(nullptr, m_pUI->GetPicturePart(4));
    }
    m_pUI->UnloadPicture();
    EXPECT_EQ(nullptr, m_pUI->GetPicturePart(0));
}

TEST_F(VaUITest, RenderTexturesAreNullUntilPrepared)
{
    EXPECT_EQ(nullptr, m_pUI->GetDanceMachineTexture());
    EXPECT_EQ(nullptr, m_pUI->GetInvenAvatarTexture());
    EXPECT_EQ(nullptr, m_pUI->GetEpisodeClearAvatarTexture());
    m_pUI->PrepareDanceMachineTexture();
    m_pUI->PrepareInvenAvatarTexture();
    m_pUI->PrepareEpisodeClearAvatarTexture();
    // Filled only now, after the Prepare calls, as the getters gave null before them.
    const struct
    {
        VaCTexture *texture;
        int size;
    } prepared[] = {{m_pUI->GetDanceMachineTexture(), 512},
                    {m_pUI->GetInvenAvatarTexture(), 256},
                    {m_pUI->GetEpisodeClearAvatarTexture(), 512}};
    for (const auto &row : prepared)
    {
        ASSERT_NE(nullptr, row.texture);
        EXPECT_EQ(row.size, row.texture->GetWidth());
        EXPECT_EQ(row.size, row.texture->GetHeight());
        // Transparent: drawing it leaves the background.
        Draw([&](VaCSprite &s) { s.DrawAt(row.texture, nullptr, 0, 0); }, 0xFF336699);
        // The coloured ground tells a transparent texture from one of opaque black, which would
        // read 0 here.
        EXPECT_EQ(0x336699u, Pixel(5, 5));
    }
    // Gone before a reset, until prepared again.
    ASSERT_EQ(1, m_pLib->InvalidateDeviceObjects());
    EXPECT_EQ(nullptr, m_pUI->GetInvenAvatarTexture());
}

TEST_F(VaUITest, IconsAreCountedAndBorrowed)
{
    VaCTexture *first = m_pIcons->CreateIconTexture(3, 1200, 0, 0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(32, first->GetWidth());
    // The same key gives the same texture and adds a reference: one live icon, two references.
    EXPECT_EQ(first, m_pIcons->CreateIconTexture(3, 1200, 0, 0));
    EXPECT_EQ(1u, m_pIcons->GetLiveCount());
    EXPECT_EQ(2, m_pIcons->GetReferenceCount());
    Draw([&](VaCSprite &s) { s.DrawAt(first, nullptr, 0, 0); });
    // Pixel (31, 31) is the last of the 32 x 32 icon and (32, 32) the first beyond it.
    EXPECT_EQ(VaCIconTextureDB::IconColour(3, 1200) & 0xFFFFFF, Pixel(31, 31));
    EXPECT_EQ(0u, Pixel(32, 32));

    DebugCapture log;
    // A key that was never created is logged, and the references of the other icon stay as they
    // are.
    m_pIcons->ReleaseIconTexture(3, 1201, 0, 0);
    EXPECT_NE(std::string::npos, log.Text().find("was never taken"));
    EXPECT_EQ(2, m_pIcons->GetReferenceCount());

    // Borrowed icons count nothing and stay.
    VaCTexture *borrowed = m_pIcons->GetIconTexture(3, 1200, 0, 0);
    ASSERT_NE(nullptr, borrowed);
    EXPECT_EQ(borrowed, m_pIcons->GetIconTexture(3, 1200, 0, 0));
    EXPECT_EQ(2, m_pIcons->GetReferenceCount());

    // Each CreateIconTexture needs its own release: the first leaves one reference and the icon
    // alive, the second ends it. The two borrowings hold nothing back.
    m_pIcons->ReleaseIconTexture(3, 1200, 0, 0);
    EXPECT_EQ(1u, m_pIcons->GetLiveCount());
    m_pIcons->ReleaseIconTexture(3, 1200, 0, 0);
    EXPECT_EQ(0u, m_pIcons->GetLiveCount());
    EXPECT_NE(VaCIconTextureDB::IconColour(3, 1200), VaCIconTextureDB::IconColour(3, 1201));
}

TEST_F(VaUITest, DigitAndKeyLabelIconsHaveInk)
{
    // Digits run from 0 to 9 and key labels from 0 to 10; one past the end gives null.
    EXPECT_EQ(nullptr, m_pIcons->GetDigitIcon(10));
    EXPECT_EQ(nullptr, m_pIcons->GetKeyLabelIcon(11));
    for (VaCTexture *glyph : {m_pIcons->GetDigitIcon(7), m_pIcons->GetKeyLabelIcon(10)})
    {
        ASSERT_NE(nullptr, glyph);
        EXPECT_EQ(16, glyph->GetWidth());
        // Drawn at (8, 8), the 16-pixel cell spans 8 to 23, so ink spilling out of it on either
        // side would show on the black around it.
        Draw([&](VaCSprite &s) { s.DrawAt(glyph, nullptr, 8, 8); });
        const RECT ink = Ink({0, 0, 32, 32});
        EXPECT_LT(ink.left, ink.right);
        EXPECT_GE(ink.left, 8) << "transparent around the ink";
        EXPECT_LE(ink.right, 24);
    }
    VaCTexture *overlay = m_pIcons->GetOverlayIcon();
    ASSERT_NE(nullptr, overlay);
    Draw([&](VaCSprite &s) { s.DrawAt(overlay, nullptr, 0, 0); }, 0xFFFFFFFF);
    // The overlay darkens what lies below to about half: white, 0xFF, comes out near 0x7F.
    EXPECT_TRUE(Near(0x7F7F7F, Pixel(4, 4), 2)) << std::hex << Pixel(4, 4);
}

// The game lays the digits of a stack count 7 pixels apart, ending at a 32-pixel slot's right edge
// and 23 pixels down it, and the key labels along its top: each glyph keeps to the top left 7 x 9 of
// its cell, so that a count stays on its icon, and is white inside a dark rim, read on any icon.
TEST_F(VaUITest, DigitAndKeyLabelGlyphsKeepToTheTopLeftOfTheirCellsWhiteInADarkRim)
{
    // Glyphs 0 to 9 are the digits and 10 to 20 the key labels, so a failure at glyph 12 means key
    // label 2.
    std::vector<VaCTexture *> glyphs;
    for (int i = 0; i <= 9; ++i)
        glyphs.push_back(m_pIcons->GetDigitIcon(i));
    for (int i = 0; i <= 10; ++i)
        glyphs.push_back(m_pIcons->GetKeyLabelIcon(i));
    // The pixels of the drawn glyph on a ground: how many pass the test, and the box of those that
    // differ from the ground.
    const auto drawnOn = [&](VaCTexture *glyph, DWORD ground, const std::function<bool(DWORD)> &counted, RECT &box) {
        Draw([&](VaCSprite &s) { s.DrawAt(glyph, nullptr, 8, 8); }, 0xFF000000 | ground);
        // Inside out at first, like the box in Ink, which cannot serve here because it takes every
        // ground for black.
        box = {32, 32, -1, -1};
        int count = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (const DWORD p = Pixel(x, y); p != ground)
                {
                    box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                           std::max<LONG>(box.bottom, y + 1)};
                    // Only pixels that differ from the ground reach the count, so a dark rim on
                    // black or a white stroke on white is not seen.
                    count += counted(p) ? 1 : 0;
                }
        return count;
    };
    // Both bounds keep clear of the 0x80 grey ground. The top channel needs no mask, as Pixel has
    // already dropped the alpha.
    const auto light = [](DWORD p) { return (p & 0xFF) >= 0x90 && (p >> 8 & 0xFF) >= 0x90 && (p >> 16) >= 0x90; };
    const auto dark = [](DWORD p) { return (p & 0xFF) <= 0x40 && (p >> 8 & 0xFF) <= 0x40 && (p >> 16) <= 0x40; };
    for (size_t g = 0; g < glyphs.size(); ++g)
    {
        ASSERT_NE(nullptr, glyphs[g]) << g;
        RECT box;
        // On grey both the strokes and the rim stand out, so the box takes in the whole glyph. The
        // count is not used here.
        drawnOn(glyphs[g], 0x808080, light, box);
        EXPECT_GE(box.left, 8) << "glyph " << g;
        EXPECT_GE(box.top, 8) << "glyph " << g;
        EXPECT_LE(box.right, 8 + 7) << "glyph " << g << " is wider than its advance";
        // Placed 23 pixels down a slot, 9 rows end at 23 + 9 = 32, exactly its bottom edge.
        EXPECT_LE(box.bottom, 8 + 9) << "glyph " << g << " runs below a slot's bottom";
        // Black shows the light strokes and white the dark rim, so each is counted on the ground
        // it differs from.
        EXPECT_GE(drawnOn(glyphs[g], 0x000000, light, box), 4) << "glyph " << g << " has no light strokes";
        EXPECT_GE(drawnOn(glyphs[g], 0xFFFFFF, dark, box), 4) << "glyph " << g << " has no dark rim";
    }
}

// The stack counts and key labels are asked for while a frame is being drawn, inside the device's
// scene: their glyphs are there then too, with their ink.
TEST_F(VaUITest, DigitIconsAskedForInsideASceneHaveInk)
{
    IDirect3DDevice9 *device = m_pLib->GetDevice();
    // The scene is opened before either glyph is asked for, and the fixture has not asked for them
    // earlier, so both requests fall inside it.
    ASSERT_EQ(D3D_OK, device->BeginScene());
    VaCTexture *four = m_pIcons->GetDigitIcon(4);
    VaCTexture *label = m_pIcons->GetKeyLabelIcon(3);
    ASSERT_NE(nullptr, four);
    ASSERT_NE(nullptr, label);
    Draw([&](VaCSprite &s) { s.DrawAt(four, nullptr, 8, 8); });
    EXPECT_EQ(D3D_OK, device->EndScene());
    const RECT ink = Ink({0, 0, 32, 32});
    EXPECT_LT(ink.left, ink.right) << "the 4 is drawn";
}

TEST_F(VaUITest, AnimatedGIFsFollowTheClock)
{
    // Both frames cover the whole screen for 100 ms each, so two.gif repeats every 200 ms.
    TestGifFrame red{0, 0, 4, 4, std::vector<uint8_t>(16, 1), 10, -1};
    TestGifFrame green{0, 0, 4, 4, std::vector<uint8_t>(16, 2), 10, -1};
    const std::vector<uint32_t> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    const std::string src = m_Dir.File("gif");
    std::filesystem::create_directories(src + "/NPC");
    WriteWholeFile(src + "/NPC/two.gif", TestGif(4, 4, colours, {red, green}));
    WriteWholeFile(src + "/NPC/one.gif", TestGif(4, 4, colours, {green}));
    // A separate archive, handed to LoadAnimatedGIF directly and not found through the game
    // callbacks.
    KoCIRD archive;
    const char *names[] = {"NPC"};
    const std::string base = m_Dir.File("npc");
    ASSERT_EQ(1, archive.MakeIRD(base.c_str(), src.c_str(), names, 1));
    ASSERT_EQ(1, archive.OpenIRD(base.c_str(), 1));

    // Switched before the loads, so that any start time they take comes from the clock the steps
    // below advance.
    PlatformUseFakeClock(true);
    VaCAnimatedGIF *two = m_pLib->LoadAnimatedGIF(&archive, "NPC\\two.gif");
    VaCAnimatedGIF *one = m_pLib->LoadAnimatedGIF(&archive, "NPC\\one.gif");
    ASSERT_NE(nullptr, two);
    ASSERT_NE(nullptr, one);
    // The advances add up to 0, 100, 200 and 350 ms. At 200 the loop begins again with red, and
    // 350 is 150 ms into the second round, where green shows.
    const struct
    {
        uint64_t advanceMs;
        DWORD colour;
    } steps[] = {{0, 0xFF0000}, {100, 0x00FF00}, {100, 0xFF0000}, {150, 0x00FF00}};
    for (const auto &step : steps)
    {
        // The fake clock is advanced in nanoseconds, a million to the millisecond.
        PlatformAdvanceFakeClock(step.advanceMs * 1000000);
        two->Animate(0);
        one->Animate(0);
        Draw([&](VaCSprite &s) {
            s.DrawAt(two->GetTexture(), nullptr, 0, 0);
            s.DrawAt(one->GetTexture(), nullptr, 10, 0);
        });
        EXPECT_EQ(step.colour, Pixel(1, 1));
        // A GIF of one frame keeps showing it, however far the clock runs.
        EXPECT_EQ(0x00FF00u, Pixel(11, 1));
    }
    PlatformUseFakeClock(false);
    EXPECT_EQ(nullptr, m_pLib->LoadAnimatedGIF(&archive, "NPC\\none.gif"));
    // The failed load has added nothing to the count.
    EXPECT_EQ(2u, m_pLib->GetAnimatedGIFCount());
    m_pLib->ReleaseAnimatedGIF(two);
    m_pLib->ReleaseAnimatedGIF(one);
    EXPECT_EQ(0u, m_pLib->GetAnimatedGIFCount());
}

TEST_F(VaUITest, WithoutADeviceThereIsNoFontSpriteOrTable)
{
    VaCVane3D3 *bare = new VaCVane3D3(nullptr);
    // This library never had Init called, so each request answers null and Release still ends it.
    EXPECT_EQ(nullptr, bare->CreateFont(0, 12, "Gulim", 400, 0, 0, 1));
    EXPECT_EQ(nullptr, bare->GetSprite());
    EXPECT_EQ(nullptr, bare->GetIconTextureDB());
    EXPECT_EQ(nullptr, bare->GetUITextureDB());
    bare->Release();
    // GetUITextureDB hands out the fixture's own table through its interface, hence the cast for
    // the comparison.
    EXPECT_EQ(static_cast<RaIUITextureDB *>(m_pUI), m_pLib->GetUITextureDB());
    // Finish takes the table away, so m_pUI must not be used from here on. TearDown still calls
    // Release on the library afterwards.
    m_pLib->Finish();
    EXPECT_EQ(nullptr, m_pLib->GetUITextureDB());
    EXPECT_EQ(nullptr, m_pLib->GetSprite());
}
} // namespace
