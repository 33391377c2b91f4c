// The GDI font subset and the D3DX font on FreeType: cell heights, measuring, the registry of font
// files, and text drawn into an offscreen window (pixels, alignment, clipping, lines, bad bytes).
// The Korean faces come from fonts-nanum, which the test machine must have installed.
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3DX9.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Direct3D9/WinGdiFontTesting.h"

#include "TestSupport/OffscreenGL.h"
#include "TestSupport/ScratchDir.h"

#include <SDL2/SDL.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The tests compare this path as a string with the file a font opens, so it must be spelled
// exactly as fontconfig reports the installed file.
const char NANUM_FILE[] = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
const char NANUM_GOTHIC[] = "\xB3\xAA\xB4\xAE\xB0\xED\xB5\xF1"; // the family's Korean name in CP949
const char DEJAVU_SANS_FILE[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char DEJAVU_SERIF_FILE[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
// The literal is split because a hex escape takes in every hex digit after it: written in one
// piece, \xD1A would be a single escape too large for a char. Split, it is the three bytes C7 D1
// 41, one Hangul syllable and the letter A.
const char HAN_AND_A[] = "\xC7\xD1"
                         "A";
constexpr int WIDTH = 160, HEIGHT = 96;

// The pixels that are not black after a draw: how many, and the box around them, with right and
// bottom one past the last pixel as in any RECT.
struct Ink
{
    int count = 0;
    // The box starts inside out, so the first pixel sets all four edges through min and max. With
    // no ink it stays so, which is why tests look at count before they trust the box.
    RECT box = {WIDTH, HEIGHT, -1, -1};
};

// Gives each test its own hidden window and device, and helpers that draw text on black and read
// back where it landed.
class D3DXFontTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(NANUM_FILE)) << NANUM_FILE << " is missing: install fonts-nanum";
        // Has to come before SDL_InitSubSystem, since SDL picks its video driver there.
        UseOffscreenVideo();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        // The helper runs as an argument, so after video is up and before the window exists, and
        // what it returns joins the window's flags.
        m_pWindow =
            SDL_CreateWindow("D3DXFontTest", 0, 0, WIDTH, HEIGHT, PlatformD3D9PrepareWindow() | SDL_WINDOW_HIDDEN);
        ASSERT_NE(nullptr, m_pWindow) << SDL_GetError();
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.Windowed = TRUE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        ASSERT_EQ(D3D_OK, PlatformD3D9CreateDevice(m_pWindow, &parameters, &m_pDevice));
    }
    // Runs even when an assertion in SetUp failed, so the device or the window may still be null.
    // The device goes before the window it was made for.
    void TearDown() override
    {
        if (m_pDevice)
        {
            // A test that keeps a reference to the device, such as the one GetDevice hands out,
            // fails here.
            EXPECT_EQ(0u, m_pDevice->Release());
        }
        if (m_pWindow)
            SDL_DestroyWindow(m_pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The caller owns the font and must release it before the test ends. A failed creation is
    // recorded but does not stop the test, so callers check the result for null.
    ID3DXFont *MakeFont(const char *face, INT height)
    {
        D3DXFONT_DESCA desc = {};
        desc.Height = height;
        desc.Weight = FW_NORMAL;
        desc.CharSet = DEFAULT_CHARSET;
        // Copies at most LF_FACESIZE - 1 bytes. The zeroed descriptor supplies the terminating NUL
        // when a name fills the field.
        std::strncpy(desc.FaceName, face, LF_FACESIZE - 1);
        ID3DXFont *font = nullptr;
        EXPECT_EQ(D3D_OK, D3DXCreateFontIndirectA(m_pDevice, &desc, &font));
        return font;
    }
    void Clear()
    {
        // Opaque black is the ground against which InkOf finds text: a pixel with any colour left
        // in it counts as ink.
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
    }
    std::vector<uint32_t> Pixels()
    {
        // Filled row by row from the top, so pixel (x, y) is at y * WIDTH + x, the index InkOf
        // uses. Alpha is masked off, which turns the cleared 0xFF000000 into 0.
        std::vector<uint32_t> pixels;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                pixels.push_back(BackBufferPixel(x, y, HEIGHT) & 0xFFFFFF);
        return pixels;
    }
    static Ink InkOf(const std::vector<uint32_t> &pixels)
    {
        Ink ink;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                if (pixels[size_t(y) * WIDTH + x] != 0)
                {
                    ++ink.count;
                    // The + 1 makes right and bottom exclusive: a single pixel at (10, 12) gives
                    // {10, 12, 11, 13}. That lets tests compare the edges directly with those of
                    // the drawing rectangle.
                    ink.box = RECT{std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                                   std::max<LONG>(ink.box.right, x + 1), std::max<LONG>(ink.box.bottom, y + 1)};
                }
        return ink;
    }
    // The rectangle is taken by value because DrawTextA gets a pointer to it; the caller's copy
    // stays as it was. The drawn text stays in the back buffer until the next call, so a test can
    // still read it with Pixels().
    Ink DrawAndRead(ID3DXFont *font, const char *text, INT count, RECT rect, DWORD format, D3DCOLOR colour,
                    INT *height = nullptr)
    {
        Clear();
        const INT drawn = font->DrawTextA(nullptr, text, count, &rect, format, colour);
        if (height)
            *height = drawn;
        return InkOf(Pixels());
    }

    SDL_Window *m_pWindow = nullptr;
    IDirect3DDevice9 *m_pDevice = nullptr;
};

int MeasureCell(HDC dc, RECT &space)
{
    // Starting from an empty rectangle at the origin, right and bottom come back as the width and
    // height of the space.
    space = RECT{0, 0, 0, 0};
    return DrawTextA(dc, " ", 1, &space, DT_CALCRECT | DT_NOCLIP);
}

TEST_F(D3DXFontTest, GdiHeightsAreCellOrEmHeightsAndLinesBreakAtLineFeeds)
{
    LOGFONTA cell = {};
    // A positive height asks for the whole cell, a negative one for the em square, so 20 and -20
    // give fonts of different size from the same face.
    cell.lfHeight = 20;
    std::strcpy(cell.lfFaceName, NANUM_GOTHIC);
    LOGFONTA em = cell;
    em.lfHeight = -20;
    HFONT cellFont = CreateFontIndirectA(&cell), emFont = CreateFontIndirectA(&em);
    ASSERT_NE(nullptr, cellFont);
    ASSERT_NE(nullptr, emFont);
    HDC dc = CreateCompatibleDC(nullptr);
    // A new context has no font selected, so the first SelectObject returns null; the next one
    // returns the font it replaces.
    ASSERT_EQ(nullptr, SelectObject(dc, cellFont));
    RECT space;
    EXPECT_EQ(20, MeasureCell(dc, space));
    EXPECT_EQ(20, space.bottom);
    EXPECT_GT(space.right, 0);
    EXPECT_EQ(HGDIOBJ(cellFont), SelectObject(dc, emFont));
    EXPECT_GT(MeasureCell(dc, space), 20); // the cell holds the em and the room above and below it

    SelectObject(dc, cellFont);
    // An empty rectangle away from the origin shows that measuring grows it from its top: 7 plus
    // two lines of 20 is 47, while the returned height is 40 without the offset.
    RECT lines = {5, 7, 5, 7};
    EXPECT_EQ(40, DrawTextA(dc, "ab\ncd", -1, &lines, DT_CALCRECT));
    EXPECT_EQ(47, lines.bottom);
    RECT one = {5, 7, 5, 7};
    EXPECT_EQ(20, DrawTextA(dc, "ab\ncd", -1, &one, DT_CALCRECT | DT_SINGLELINE));
    // On a single line both halves stand side by side, so it is wider than the wider of the two
    // lines.
    EXPECT_GT(one.right - one.left, lines.right - lines.left);

    // A selected font is not deleted; once its context goes it is.
    EXPECT_FALSE(DeleteObject(cellFont));
    EXPECT_TRUE(DeleteDC(dc));
    // The same call failed while the context held the font. DeleteDC let go of it without deleting
    // it, so it can be deleted now.
    EXPECT_TRUE(DeleteObject(cellFont));
    EXPECT_TRUE(DeleteObject(emFont));
    EXPECT_FALSE(DeleteObject(emFont));
    EXPECT_EQ(nullptr, CreateFontIndirectA(nullptr));
}

TEST_F(D3DXFontTest, RegisteredFilesAreFoundByTheirKoreanNameUntilRemoved)
{
    ScratchDir scratch;
    // The copy carries the same family name as the installed file, so only the path tells which of
    // the two a font opened.
    const std::string copy = scratch.File("Copied.ttf");
    std::filesystem::copy_file(NANUM_FILE, copy);
    LOGFONTA logFont = {};
    logFont.lfHeight = 16;
    std::strcpy(logFont.lfFaceName, NANUM_GOTHIC);
    auto fileOf = [&]() {
        // Each call makes a new font, so the lookup reflects the files registered at that moment
        // and not an earlier answer.
        HFONT font = CreateFontIndirectA(&logFont);
        const std::string file = PlatformGdiFontFile(font);
        DeleteObject(font);
        return file;
    };
    EXPECT_EQ(NANUM_FILE, fileOf()); // installed, found through fontconfig by its Korean name

    EXPECT_EQ(1, AddFontResourceA(copy.c_str()));
    // A registered file wins over the installed one of the same name.
    EXPECT_EQ(copy, fileOf());
    EXPECT_TRUE(RemoveFontResourceA(copy.c_str()));
    EXPECT_EQ(NANUM_FILE, fileOf());
    // The first removal took the registration away, so a second finds nothing to remove.
    EXPECT_FALSE(RemoveFontResourceA(copy.c_str()));

    // What holds no face registers nothing.
    EXPECT_EQ(0, AddFontResourceA(scratch.Write("NotAFont.ttf", "plain text").c_str()));
    EXPECT_EQ(0, AddFontResourceA(scratch.File("Missing.ttf").c_str()));
    EXPECT_EQ(0, AddFontResourceA(nullptr));
}

// The file a font of the face and character set opens.
std::string FileOfFace(const char *face, BYTE charSet)
{
    LOGFONTA logFont = {};
    logFont.lfHeight = 16;
    logFont.lfCharSet = charSet;
    std::strncpy(logFont.lfFaceName, face, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&logFont);
    const std::string file = PlatformGdiFontFile(font);
    // The path is already copied into a string, so it outlives the font.
    DeleteObject(font);
    return file;
}

// The file fontconfig itself matches for the family.
std::string FontconfigFile(const char *family)
{
    // FcNameParse reads fontconfig's pattern syntax, in which a hyphen starts a size and a colon a
    // property, so the family passed here should hold neither unescaped.
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(family));
    // A null configuration means the current one, so the answer follows whatever
    // FcConfigSetCurrent last put in force. Both substitutions must be done before FcFontMatch.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    // Points into the match and is not owned here, so the path is copied before the match is
    // destroyed. Without a match the result is an empty string.
    FcChar8 *file = nullptr;
    std::string path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char *>(file);
    if (match)
        FcPatternDestroy(match);
    return path;
}

// The Windows faces the game names open the packaged DejaVu Sans, and the Hangul character set the
// Korean face, also where fontconfig is told that those names mean another face (as a package of
// metric twins tells it of "Arial").
TEST_F(D3DXFontTest, TheGamesFacesOpenThePackagedFilesWhateverFontconfigAliasesTheirNames)
{
    for (const char *file : {DEJAVU_SANS_FILE, DEJAVU_SERIF_FILE})
        ASSERT_TRUE(std::filesystem::exists(file)) << file << " is missing: install fonts-dejavu-core";
    // With the default character set the listed names, in any case and even empty, open DejaVu
    // Sans. With the Hangul character set the name no longer matters and the Korean face opens.
    const struct
    {
        const char *face;
        BYTE charSet;
        const char *file;
    } cases[] = {
        {"Arial", DEFAULT_CHARSET, DEJAVU_SANS_FILE},
        {"ARIAL", DEFAULT_CHARSET, DEJAVU_SANS_FILE},
        {"MS UI Gothic", DEFAULT_CHARSET, DEJAVU_SANS_FILE},
        {"MS Gothic", DEFAULT_CHARSET, DEJAVU_SANS_FILE},
        {"Gulim", DEFAULT_CHARSET, DEJAVU_SANS_FILE},
        {"", DEFAULT_CHARSET, DEJAVU_SANS_FILE},
        {"Arial", HANGUL_CHARSET, NANUM_FILE},
        {"MS UI Gothic", HANGUL_CHARSET, NANUM_FILE},
        {"No Such Face At All", HANGUL_CHARSET, NANUM_FILE},
    };
    const auto check = [&](const char *when) {
        for (const auto &c : cases)
            EXPECT_EQ(c.file, FileOfFace(c.face, c.charSet))
                << '"' << c.face << "\" " << int(c.charSet) << ", " << when;
    };
    check("as installed");

    ScratchDir scratch;
    // Includes the system configuration, so the same fonts stay installed and only the aliases
    // below are added.
    std::string conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                       "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n";
    // Each rule replaces the family asked for with DejaVu Serif, a face none of the cases expects,
    // so a lookup that followed the alias would show up as a wrong path.
    for (const char *name : {"Arial", "MS UI Gothic", "MS Gothic", "Gulim"})
        conf += std::string("<match target=\"pattern\"><test name=\"family\"><string>") + name +
                "</string></test><edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>DejaVu "
                "Serif</string></edit></match>\n";
    conf += "</fontconfig>\n";
    const std::string path = scratch.Write("aliases.conf", conf);
    FcConfig *aliased = FcConfigCreate();
    ASSERT_TRUE(FcConfigParseAndLoad(aliased, reinterpret_cast<const FcChar8 *>(path.c_str()), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(aliased));
    // Takes a reference to the configuration now in force. It must happen before the switch, which
    // could otherwise free the one to go back to.
    FcConfig *installed = FcConfigReference(nullptr);
    ASSERT_TRUE(FcConfigSetCurrent(aliased));
    FcConfigDestroy(aliased); // the current configuration holds it
    // Without this the second round could pass merely because the aliases had not taken effect.
    EXPECT_EQ(DEJAVU_SERIF_FILE, FontconfigFile("Arial")) << "the aliases are in force";
    check("with the names aliased");
    // The current configuration is shared by the whole process, so later tests depend on it being
    // put back.
    FcConfigSetCurrent(installed);
    FcConfigDestroy(installed);
    EXPECT_NE(DEJAVU_SERIF_FILE, FontconfigFile("Arial"));
}

TEST_F(D3DXFontTest, DrawsHangulAndLatinInTheColourInsideTheRectangle)
{
    ID3DXFont *font = MakeFont(NANUM_GOTHIC, 24);
    ASSERT_NE(nullptr, font);
    // The three channels differ, so swapped red and blue would fail the checks below.
    const D3DCOLOR colour = 0xFF40C080;
    const RECT rect = {10, 10, 150, 80};
    INT height = 0;
    const Ink ink = DrawAndRead(font, HAN_AND_A, -1, rect, DT_LEFT, colour, &height);
    EXPECT_EQ(24, height);
    ASSERT_GT(ink.count, 20);
    EXPECT_GE(ink.box.left, rect.left);
    EXPECT_GE(ink.box.top, rect.top);
    EXPECT_LE(ink.box.right, rect.right);
    // One line may fill only the 24 rows of its cell, although the rectangle is 70 high.
    EXPECT_LE(ink.box.bottom, rect.top + 24);
    // Blending over black never goes past the colour; fully covered pixels are the colour.
    int full = 0;
    // Reads the text drawn above, so it must come before the next DrawAndRead clears it. The
    // margin of 2 allows for rounding in the blend.
    for (uint32_t pixel : Pixels())
    {
        const int r = int(pixel >> 16) & 0xFF, g = int(pixel >> 8) & 0xFF, b = int(pixel) & 0xFF;
        EXPECT_LE(r, 0x40 + 2);
        EXPECT_LE(g, 0xC0 + 2);
        EXPECT_LE(b, 0x80 + 2);
        if (std::abs(r - 0x40) <= 2 && std::abs(g - 0xC0) <= 2 && std::abs(b - 0x80) <= 2)
            ++full;
    }
    EXPECT_GT(full, 10);

    // Right and centred alignment move the ink by what measuring gives.
    RECT measured = rect;
    EXPECT_EQ(24, font->DrawTextA(nullptr, HAN_AND_A, -1, &measured, DT_CALCRECT, colour));
    const LONG width = measured.right - measured.left;
    // Measuring keeps left and top and moves only right and bottom to fit the text.
    EXPECT_EQ(rect.left, measured.left);
    EXPECT_EQ(rect.top + 24, measured.bottom);
    ASSERT_GT(width, 0);
    const Ink right = DrawAndRead(font, HAN_AND_A, -1, rect, DT_RIGHT, colour);
    // The rectangle is 140 wide. If the text measured 40, right alignment would move the ink by
    // 100 and centring by 50; one pixel either way is allowed for rounding.
    EXPECT_NEAR(ink.box.left + (rect.right - rect.left - width), right.box.left, 1);
    const Ink centre = DrawAndRead(font, HAN_AND_A, -1, rect, DT_CENTER, colour);
    EXPECT_NEAR(ink.box.left + (rect.right - rect.left - width) / 2, centre.box.left, 1);
    // Moved but not clipped, the same glyphs leave the same number of pixels.
    EXPECT_EQ(ink.count, right.count);

    // Two lines are twice as high; a single line keeps the line feed out.
    INT twoLines = 0, single = 0;
    DrawAndRead(font, "A\nB", -1, rect, DT_LEFT, colour, &twoLines);
    EXPECT_EQ(48, twoLines);
    DrawAndRead(font, "A\nB", -1, rect, DT_SINGLELINE, colour, &single);
    EXPECT_EQ(24, single);
    font->Release();
}

TEST_F(D3DXFontTest, ClipsToTheRectangleUnlessTold)
{
    ID3DXFont *font = MakeFont("Nanum Gothic", 24);
    ASSERT_NE(nullptr, font);
    // Ten wide and twenty high, so it is too small for four letters and also for the 24 rows of
    // one line.
    const RECT narrow = {10, 10, 20, 30};
    const Ink clipped = DrawAndRead(font, "WWWW", -1, narrow, DT_LEFT, 0xFFFFFFFF);
    ASSERT_GT(clipped.count, 0);
    EXPECT_LE(clipped.box.right, narrow.right);
    EXPECT_LE(clipped.box.bottom, narrow.bottom);
    const Ink free = DrawAndRead(font, "WWWW", -1, narrow, DT_NOCLIP, 0xFFFFFFFF);
    // The ink must reach past x = 40, well beyond the edge at 20.
    EXPECT_GT(free.box.right, narrow.right + 20);
    font->Release();
}

TEST_F(D3DXFontTest, BadBytesAndCountsDrawNothingBeyondWhatConverts)
{
    ID3DXFont *font = MakeFont(NANUM_GOTHIC, 16);
    ASSERT_NE(nullptr, font);
    const RECT rect = {0, 0, 150, 40};
    struct Case
    {
        const char *text;
        INT count;
        const char *same; // draws as this (null: nothing)
    };
    // The counts are in bytes, and -1 means up to the NUL. In the fourth case a count of 3 covers
    // the A, the NUL and the B, yet drawing ends at the NUL.
    const Case cases[] = {
        {"\xFF\xFF", 2, nullptr}, // not CP949
        {"AB", 1, "A"},           // only the count
        {"A\xC7", 2, "A"},        // a lead byte without its trail
        {"A\0B", 3, "A"},         // up to a NUL within the count
        {"", -1, nullptr},        {"A", 0, nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.count);
        const Ink ink = DrawAndRead(font, c.text, c.count, rect, DT_LEFT, 0xFFFFFFFF);
        if (!c.same)
        {
            EXPECT_EQ(0, ink.count);
            // Filled with values other than zero, so the check below shows that measuring nothing
            // clears the whole rectangle, left and top included.
            RECT measured = {3, 4, 5, 6};
            EXPECT_EQ(0, font->DrawTextA(nullptr, c.text, c.count, &measured, DT_CALCRECT, 0xFFFFFFFF));
            EXPECT_EQ(0, measured.left | measured.top | measured.right | measured.bottom);
            continue;
        }
        const Ink expected = DrawAndRead(font, c.same, -1, rect, DT_LEFT, 0xFFFFFFFF);
        EXPECT_EQ(expected.count, ink.count);
        // An extra glyph to the right would move this edge, even if the pixel counts happened to
        // agree.
        EXPECT_EQ(expected.box.right, ink.box.right);
    }
    font->Release();
}

// The debug output's lines while it lives; the sink before it comes back after.
class DebugLines
{
  public:
    DebugLines()
    {
        PlatformGetDebugSink(&m_Sink, &m_pContext);
        PlatformSetDebugSink(&DebugLines::Take, this);
        PlatformGdiForgetStandIns();
    }
    ~DebugLines()
    {
        // The installed sink holds a pointer to this object, so it must be gone before the object
        // is.
        PlatformSetDebugSink(m_Sink, m_pContext);
    }
    std::vector<std::string> m_Lines;

  private:
    // Static, because the sink is a plain function pointer; the object comes back through the
    // context. The text is copied, so it need not outlive the call.
    static void Take(const char *text, void *context)
    {
        static_cast<DebugLines *>(context)->m_Lines.push_back(text);
    }
    PlatformDebugSink m_Sink = nullptr;
    void *m_pContext = nullptr;
};

// A face standing in for the one asked, and Hangul drawn with a face that has none, are told once
// each on the debug output, naming both; the packaged faces and the Korean one are not.
TEST_F(D3DXFontTest, AStandInFaceIsToldOnceNamingTheFaceAskedAndTheFaceDrawn)
{
    DebugLines debug;
    // The second round repeats all three lookups, so a report that was not remembered would give a
    // second line.
    for (int round = 0; round < 2; ++round)
    {
        FileOfFace("No Such Face At All", DEFAULT_CHARSET);
        FileOfFace("Arial", DEFAULT_CHARSET);
        FileOfFace("Arial", HANGUL_CHARSET);
    }
    ASSERT_EQ(1u, debug.m_Lines.size());
    const std::string &line = debug.m_Lines[0];
    EXPECT_NE(std::string::npos, line.find("Font \"No Such Face At All\": \"No Such Face At All\" is not installed"))
        << line;
    // Which face stands in depends on the machine, so the expected file is asked of fontconfig and
    // not written down.
    EXPECT_NE(std::string::npos, line.find(FontconfigFile("No Such Face At All"))) << line;

    // Without a Korean font (fontconfig knowing only DejaVu Serif) the Hangul character set draws
    // boxes, and that is said once.
    ASSERT_TRUE(std::filesystem::exists(DEJAVU_SERIF_FILE)) << DEJAVU_SERIF_FILE << " is missing";
    ScratchDir scratch;
    // Takes in the folder of the serif file but not the system configuration, so the Nanum folder
    // is out of reach. The cache goes into the scratch directory.
    const std::string conf =
        scratch.Write("serif.conf", std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                                "<fontconfig><dir>") +
                                        std::filesystem::path(DEJAVU_SERIF_FILE).parent_path().string() +
                                        "</dir><cachedir>" + scratch.Path() + "/cache" + "</cachedir></fontconfig>\n");
    FcConfig *serif = FcConfigCreate();
    ASSERT_TRUE(FcConfigParseAndLoad(serif, reinterpret_cast<const FcChar8 *>(conf.c_str()), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(serif));
    FcConfig *installed = FcConfigReference(nullptr);
    ASSERT_TRUE(FcConfigSetCurrent(serif));
    FcConfigDestroy(serif);
    // Drops the line from the first half, so the count below covers only the Hangul lookups.
    debug.m_Lines.clear();
    FileOfFace("MS UI Gothic", HANGUL_CHARSET);
    FileOfFace("MS UI Gothic", HANGUL_CHARSET);
    // Put back before the assertions, which would leave the test at once on failure.
    FcConfigSetCurrent(installed);
    FcConfigDestroy(installed);
    ASSERT_EQ(1u, debug.m_Lines.size());
    EXPECT_NE(std::string::npos, debug.m_Lines[0].find("Font \"MS UI Gothic\": no installed face holds Hangul"))
        << debug.m_Lines[0];
}

TEST_F(D3DXFontTest, UnknownFacesDrawWithAnInstalledOneAndLostFontsDrawNothing)
{
    ID3DXFont *font = MakeFont("No Such Face At All", 16);
    ASSERT_NE(nullptr, font);
    const RECT rect = {0, 0, 150, 40};
    EXPECT_GT(DrawAndRead(font, "Abc", -1, rect, DT_LEFT, 0xFFFFFFFF).count, 0);
    IDirect3DDevice9 *device = nullptr;
    EXPECT_EQ(D3D_OK, font->GetDevice(&device));
    EXPECT_EQ(m_pDevice, device);
    // GetDevice adds a reference, and unless it is given back the count in TearDown does not reach
    // zero.
    device->Release();
    EXPECT_NE(nullptr, font->GetDC());

    EXPECT_EQ(D3D_OK, font->OnLostDevice());
    // Starts at -1 so that the 0 expected below can only come from DrawTextA.
    INT height = -1;
    EXPECT_EQ(0, DrawAndRead(font, "Abc", -1, rect, DT_LEFT, 0xFFFFFFFF, &height).count);
    EXPECT_EQ(0, height);
    EXPECT_EQ(D3D_OK, font->OnResetDevice());
    EXPECT_GT(DrawAndRead(font, "Abc", -1, rect, DT_LEFT, 0xFFFFFFFF).count, 0);
    EXPECT_EQ(0u, font->Release());

    // Starts as a stale pointer that is never followed, so finding null afterwards shows that the
    // failed call cleared it.
    ID3DXFont *none = font;
    D3DXFONT_DESCA desc = {};
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFontIndirectA(nullptr, &desc, &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFontIndirectA(m_pDevice, nullptr, &none));
}
} // namespace
