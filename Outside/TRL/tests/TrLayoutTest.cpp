// The rich-text layout measured with a font double of fixed cells (a single-byte character half
// the size wide, a double-byte one the size, lines the size high): lines, wrapping, sizes, tags and
// bad texts; and the control's own bookkeeping (moves, links, clearing, when it lays out again).
#include "TrCTrl.h"
#include "TrCLayout.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/TrFixedCellFonts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{
const uint32_t WHITE = 0xFFFFFFFF;

TrStyle Default(int size = 10)
{
    TrStyle style;
    style.font.face = "Gulim";
    style.font.size = size;
    style.colour = WHITE;
    return style;
}

// The runs' texts joined per line, lines told apart by their bottoms.
std::vector<std::string> Lines(const TrCLayout &layout)
{
    // Runs of different heights on one line share their bottom, not their top, so the bottom is
    // the key. The map sorts by it, which gives the lines from top to bottom. A line without runs
    // leaves no entry: "a<br><br>b" has bottoms 10 and 30 and yields two texts.
    std::map<int, std::string> byBottom;
    for (const TrRun &run : layout.Runs())
        byBottom[run.y + run.height] += run.text;
    std::vector<std::string> lines;
    for (auto &[bottom, text] : byBottom)
        lines.push_back(text);
    return lines;
}

// The length includes the string's closing zero, where the parse ends. A width of 0 means no
// wrapping. The font double dies when this returns while the layout lives on, so a layout must not
// need its fonts after Parse.
TrCLayout Lay(const std::string &text, int width, int align = TRALIGN_LEFT, int vertAlign = TRVALIGN_TOP)
{
    TrFixedCellFonts fonts;
    TrCLayout layout;
    layout.Parse(text.c_str(), text.size() + 1, Default(), align, vertAlign, RECT{0, 0, width, 0}, fonts);
    return layout;
}

// Written as bytes, so that the text does not depend on the encoding of the source file.
const std::string HAN = "\xC7\xD1"; // Han
const std::string GUK = "\xB1\xB9"; // Guk

TEST(TrLayout, LinesWrapsAndSizes)
{
    // The sizes follow from the cells. "aaa bbb ccc" would be 55 wide; in 40 the first two words
    // fit with 35 and the third goes down. "aa" and one double-byte character take 20 of 25, and
    // the next would need 30, so it moves whole. In the tallest-run case the widths are 5 + 10 +
    // 15 + 10 + 5 = 45 and the largest font gives the line its height of 30. Three lines, one of
    // them empty, make 30.
    struct Case
    {
        const char *name;
        std::string text;
        int width;
        std::vector<std::string> lines;
        int textWidth, textHeight;
    } cases[] = {
        {"break", "abc<br>defgh", 0, {"abc", "defgh"}, 25, 20},
        {"break, any case", "ab<BR>c", 0, {"ab", "c"}, 10, 20},
        {"wraps at the last blank", "aaa bbb ccc", 40, {"aaa bbb", "ccc"}, 35, 20},
        {"blanks at the wrap go", "aaa    bbb", 25, {"aaa", "bbb"}, 15, 20},
        {"long word between characters", "abcdefghijkl", 40, {"abcdefgh", "ijkl"}, 40, 20},
        {"double-byte stays whole", "aa" + HAN + GUK, 25, {"aa" + HAN, GUK}, 20, 20},
        {"double-byte fills exactly", "a" + HAN + HAN + GUK, 25, {"a" + HAN + HAN, GUK}, 25, 20},
        {"empty", "", 100, {}, 0, 0},
        {"only tags", "<b></b>", 100, {}, 0, 0},
        {"tallest run", "a<font size=20>b<font size=30>c</font>d</font>e", 0, {"abcde"}, 45, 30},
        {"line feed breaks", "ab\ncd", 0, {"ab", "cd"}, 10, 20},
        {"empty line keeps its height", "a<br><br>b", 0, {"a", "b"}, 5, 30},
    };
    for (const Case &c : cases)
    {
        const TrCLayout layout = Lay(c.text, c.width);
        EXPECT_EQ(c.lines, Lines(layout)) << c.name;
        EXPECT_EQ(c.textWidth, layout.Width()) << c.name;
        EXPECT_EQ(c.textHeight, layout.Height()) << c.name;
        // With width 0 nothing wraps, so there is no edge for the runs to keep within.
        if (c.width > 0)
        {
            for (const TrRun &run : layout.Runs())
            {
                EXPECT_LE(run.x + run.width, c.width) << c.name << ": every line fits";
            }
        }
    }
}

TEST(TrLayout, RunsSitOnTheBottomOfTheirLine)
{
    const TrCLayout layout = Lay("a<font size=30>b</font>c", 0);
    ASSERT_EQ(3u, layout.Runs().size());
    EXPECT_EQ(20, layout.Runs()[0].y);
    EXPECT_EQ(0, layout.Runs()[1].y);
    EXPECT_EQ(20, layout.Runs()[2].y);
    EXPECT_EQ(layout.Styles()[size_t(layout.Runs()[0].style)].font.size,
              layout.Styles()[size_t(layout.Runs()[2].style)].font.size)
        << "the inner font restores the outer one";
}

// With 20 x 10 text in a 110 x 100 rectangle at (10, 20), the centre gives x = 10 + (110 - 20) / 2
// = 55 and y = 20 + (100 - 10) / 2 = 65. Right and bottom give 120 - 20 = 100 and 120 - 10 = 110.
// TRALIGN_LEFT2 places text just as TRALIGN_LEFT does.
TEST(TrLayout, AlignmentsPlaceLinesInTheRectangle)
{
    TrFixedCellFonts fonts;
    struct Case
    {
        int align, vertAlign;
        int x, y;
    } cases[] = {
        {TRALIGN_LEFT, TRVALIGN_TOP, 10, 20},
        {TRALIGN_LEFT2, TRVALIGN_TOP, 10, 20},
        {TRALIGN_CENTER, TRVALIGN_CENTER, 55, 65},
        {TRALIGN_RIGHT, TRVALIGN_BOTTOM, 100, 110},
    };
    for (const Case &c : cases)
    {
        TrCLayout layout; // 20 x 10 text in a 110 x 100 rectangle
        layout.Parse("abcd", 5, Default(), c.align, c.vertAlign, RECT{10, 20, 120, 120}, fonts);
        ASSERT_EQ(1u, layout.Runs().size());
        EXPECT_EQ(c.x, layout.Runs()[0].x) << c.align;
        EXPECT_EQ(c.y, layout.Runs()[0].y) << c.vertAlign;
        EXPECT_EQ(c.x, layout.Left());
        EXPECT_EQ(c.y, layout.Top());
    }

    // <center> and <right> hold whole lines of their own.
    const TrCLayout tags = Lay("ab<center>cd</center>ef<right>gh</right>", 100);
    EXPECT_EQ((std::vector<std::string>{"ab", "cd", "ef", "gh"}), Lines(tags));
    ASSERT_EQ(4u, tags.Runs().size());
    EXPECT_EQ(0, tags.Runs()[0].x);
    EXPECT_EQ(45, tags.Runs()[1].x);
    EXPECT_EQ(0, tags.Runs()[2].x);
    EXPECT_EQ(90, tags.Runs()[3].x);
}

// Edges are held to 2^24 either side of zero. The difference of the raw edges would not fit in 32
// bits, while that of the held ones is at most 2^25. Right-aligned text in the widest rectangle so
// starts at reach - 20, and centred text at -10, half its width left of zero. In the inside-out
// rectangle the text starts at the left top corner, held to reach, whatever the alignment.
TEST(TrLayout, ARectangleAtTheEndsOf32BitsIsKeptWithinReach)
{
    TrFixedCellFonts fonts;
    const int32_t reach = 1 << 24;
    struct Case
    {
        RECT rect;
        int align, vertAlign;
        int x, y; // of the first run
    } cases[] = {
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, TRALIGN_LEFT, TRVALIGN_TOP, -reach, -reach},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, TRALIGN_RIGHT, TRVALIGN_BOTTOM, reach - 20, reach - 10},
        {{INT32_MIN, 0, INT32_MAX, 10}, TRALIGN_CENTER, TRVALIGN_CENTER, -10, 0},
        {{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, TRALIGN_RIGHT, TRVALIGN_BOTTOM, reach, reach},
        {{10, 20, 120, 120}, TRALIGN_RIGHT, TRVALIGN_BOTTOM, 100, 110}, // as it was
    };
    for (const Case &c : cases)
    {
        TrCLayout layout; // 20 x 10 text
        layout.Parse("abcd", 5, Default(), c.align, c.vertAlign, c.rect, fonts);
        ASSERT_EQ(1u, layout.Runs().size());
        EXPECT_EQ(c.x, layout.Runs()[0].x) << c.rect.left << "," << c.align;
        EXPECT_EQ(c.y, layout.Runs()[0].y) << c.rect.top << "," << c.vertAlign;
    }
}

TEST(TrLayout, TagsAndStyles)
{
    const TrCLayout layout =
        Lay("<FONT Color=ff0000>a<font color='00FF00' face=\"Dotum Che\">b</font>c</Font>d<b>e<i>f<u>g</u></i></b>", 0);
    ASSERT_EQ(7u, layout.Runs().size());
    // A run holds only an index into the layout's style table; this looks the style up and returns
    // a copy.
    auto style = [&](int run) { return layout.Styles()[size_t(layout.Runs()[size_t(run)].style)]; };
    // Six digits carry no alpha; the parse adds a full one, so ff0000 becomes 0xFFFF0000.
    EXPECT_EQ(0xFFFF0000u, style(0).colour);
    EXPECT_EQ(0xFF00FF00u, style(1).colour);
    EXPECT_EQ("Dotum Che", style(1).font.face);
    // After the inner closer the outer tag's colour returns along with the default face, which the
    // outer tag never changed.
    EXPECT_EQ(0xFFFF0000u, style(2).colour);
    EXPECT_EQ("Gulim", style(2).font.face);
    EXPECT_EQ(WHITE, style(3).colour);
    EXPECT_TRUE(style(4).font.bold);
    EXPECT_FALSE(style(4).italic);
    EXPECT_TRUE(style(5).italic);
    EXPECT_TRUE(style(6).underline && style(6).italic && style(6).font.bold);
}

// Unknown tags and closers without an opener vanish, while a "<" that starts no complete tag is
// drawn. In "a<<b>>c" the first "<" is text, "<b>" is a tag and the second ">" is text, which
// leaves "a<>c". In the last case the second "<" shows that the font tag was never closed, so that
// tag is drawn as text and "<b>" is still obeyed.
TEST(TrLayout, OddTagsAreSkippedOrDrawnAsText)
{
    struct Case
    {
        std::string text, drawn;
    } cases[] = {
        {"a<blink>b</blink>c<p/>d", "abcd"},
        {"ab<font color=FF0000", "ab<font color=FF0000"},
        {"a</font>b</a></center>c", "abc"},
        {"ab<", "ab<"},
        {"a < b > c", "a < b > c"},
        {"a<<b>>c", "a<>c"},
        {"<3 and </ and <1>", "<3 and </ and <1>"},
        {"x<font color=FF0000<b>y", "x<font color=FF0000y"},
    };
    for (const Case &c : cases)
    {
        DebugCapture log;
        const TrCLayout layout = Lay(c.text, 0);
        // A text may be split into several runs, as where bold begins, so the runs are joined
        // before comparing.
        std::string drawn;
        for (const TrRun &run : layout.Runs())
            drawn += run.text;
        EXPECT_EQ(c.drawn, drawn) << c.text;
    }
}

TEST(TrLayout, LinksAreHitInTheirBoxAndMoveWithTheText)
{
    TrCLayout layout = Lay("go <a href=help/3>here</a> now", 0);
    ASSERT_EQ(1u, layout.Links().size());
    // "go " is 15 wide, "here" 20.
    EXPECT_STREQ("help/3", layout.HitLink(15, 0));
    EXPECT_STREQ("help/3", layout.HitLink(34, 9));
    EXPECT_EQ(nullptr, layout.HitLink(14, 5));
    EXPECT_EQ(nullptr, layout.HitLink(35, 5));
    EXPECT_EQ(nullptr, layout.HitLink(20, 10));
    // Move puts the text's top left at the point, so the link's box now starts at 100 + 15 = 115.
    layout.Move(100, 50);
    EXPECT_STREQ("help/3", layout.HitLink(115, 50));
    EXPECT_EQ(nullptr, layout.HitLink(15, 0));
    EXPECT_EQ(100, layout.Left());
    EXPECT_EQ(50, layout.Top());
}

TEST(TrLayout, BadTextsAreBoundedAndLoggedOncePerParse)
{
    // A colour that is not six hexadecimal digits, a size out of range: ignored.
    {
        DebugCapture log;
        const TrCLayout layout = Lay("<font color=FF00 size=0>a</font><font color=GG0000 size=999>b", 0);
        // With every attribute ignored, both letters keep the default style and so share one run,
        // although tags stand between them.
        ASSERT_EQ(1u, layout.Runs().size());
        EXPECT_EQ(WHITE, layout.Styles()[0].colour);
        EXPECT_EQ(10, layout.Styles()[0].font.size);
        const std::string text = log.Text();
        EXPECT_NE(std::string::npos, text.find("not six hexadecimal digits"));
        // The first and the last find meet at the same place only when the message occurs once,
        // though two colours were bad.
        EXPECT_EQ(text.find("not six hexadecimal digits"), text.rfind("not six hexadecimal digits")) << "once";
        EXPECT_NE(std::string::npos, text.find("font size out of range"));
    }
    // An attribute value is cut at 63 bytes.
    {
        DebugCapture log;
        const TrCLayout layout = Lay("<a href=" + std::string(100, 'x') + ">l</a>", 0);
        ASSERT_EQ(1u, layout.Links().size());
        EXPECT_EQ(std::string(63, 'x'), layout.Links()[0]);
        EXPECT_NE(std::string::npos, log.Text().find("longer than 63 bytes"));
    }
    // Font tags deeper than 32 levels are ignored, and so are their closers.
    {
        DebugCapture log;
        std::string text;
        // These 32 tags use up the depth allowed, so the green one after them is the first to be
        // ignored. "x" therefore stays red and joins "y" in one run, and the 32 closers bring "z"
        // back to the default white.
        for (int i = 0; i < 32; ++i)
            text += "<font color=FF0000>";
        text += "<font color=00FF00>x</font>y";
        for (int i = 0; i < 32; ++i)
            text += "</font>";
        text += "z";
        const TrCLayout layout = Lay(text, 0);
        ASSERT_EQ(2u, layout.Runs().size());
        EXPECT_EQ("xy", layout.Runs()[0].text);
        EXPECT_EQ(0xFFFF0000u, layout.Styles()[size_t(layout.Runs()[0].style)].colour);
        EXPECT_EQ("z", layout.Runs()[1].text);
        EXPECT_EQ(WHITE, layout.Styles()[size_t(layout.Runs()[1].style)].colour);
        EXPECT_NE(std::string::npos, log.Text().find("deeper than 32"));
    }
    // More than 64 KiB: laid out to that length.
    {
        DebugCapture log;
        const TrCLayout layout = Lay(std::string(70000, 'a'), 0);
        // All on one unwrapped line, so the width counts the characters kept: 65536 x 5 = 327680,
        // not the 350000 of the whole text.
        EXPECT_EQ(int(TR_MAX_TEXT) * 5, layout.Width());
        EXPECT_NE(std::string::npos, log.Text().find("longer than 65536"));
    }
    // The length-bounded form reads no further than its length, nor past a zero byte.
    {
        TrFixedCellFonts fonts;
        TrCLayout layout;
        // The array has no closing zero, so only the length can stop the parse; "d" is there to
        // show up if it reads one byte too many.
        const char bytes[] = {'a', 'b', 'c', 'd'};
        layout.Parse(bytes, 3, Default(), 0, 0, RECT{0, 0, 0, 0}, fonts);
        EXPECT_EQ((std::vector<std::string>{"abc"}), Lines(layout));
        // The length reaches past the zero byte to "cd", yet the text ends at the zero. The same
        // layout object is used again, and each Parse replaces the lines of the one before.
        layout.Parse("ab\0cd", 5, Default(), 0, 0, RECT{0, 0, 0, 0}, fonts);
        EXPECT_EQ((std::vector<std::string>{"ab"}), Lines(layout));
        // A lead byte at the end stands alone.
        const char lead[] = {'a', '\xC7'};
        layout.Parse(lead, 2, Default(), 0, 0, RECT{0, 0, 0, 0}, fonts);
        // Two single cells of 5. Taken as half of a double-byte character, the lead byte would
        // make the width 15.
        EXPECT_EQ(10, layout.Width());
    }
}

// The control over the font double; its drawing is the renderer's.
class FixedCtrl : public TrCTrl
{
  public:
    // The control is given the address of a member. Members are built before this body runs, so
    // the source is ready here; on destruction the member goes before the base class, whose
    // destructor must therefore not measure text.
    FixedCtrl()
    {
        SetFontSource(&m_Fonts);
    }
    int Draw(int) override
    {
        return 1;
    }

  private:
    TrFixedCellFonts m_Fonts;
};

TEST(TrCTrl, LaysOutOnlyWhenAskedAndClears)
{
    FixedCtrl ctrl;
    ctrl.SetDefaultFont("Gulim", 10, WHITE);
    ctrl.SetDisplayRect(RECT{0, 0, 100, 100});
    ASSERT_EQ(1, ctrl.ParseMemory(0, "<a href=x>link</a>"));
    EXPECT_EQ(1, ctrl.GetParseCount());
    EXPECT_STREQ("x", ctrl.HitHL(5, 5));
    ctrl.Draw(0);
    EXPECT_EQ(1, ctrl.GetParseCount());
    // Only the rectangle is stored here; runs and links stay at the old place until ParseMemory
    // lays out again. After that the link's 20 x 10 box starts at (50, 50), so (5, 5) misses and
    // (55, 55) hits.
    ctrl.SetDisplayRect(RECT{50, 50, 150, 150});
    EXPECT_EQ(1, ctrl.GetParseCount()) << "a new rectangle waits for the next parse";
    ctrl.ParseMemory(0, "<a href=x>link</a>");
    EXPECT_EQ(2, ctrl.GetParseCount());
    EXPECT_EQ(nullptr, ctrl.HitHL(5, 5));
    EXPECT_STREQ("x", ctrl.HitHL(55, 55));
    ctrl.Clear();
    EXPECT_EQ(nullptr, ctrl.HitHL(55, 55));
    EXPECT_EQ(0, ctrl.GetLayout().Width());
    EXPECT_EQ(0, ctrl.GetLayout().Height());
    // A null text is refused with 0, where a parsed one returns 1.
    EXPECT_EQ(0, ctrl.ParseMemory(0, nullptr));
}

TEST(TrCTrl, ParsesAFileByPath)
{
    const std::string path = testing::TempDir() + "TrCTrlTest.txt";
    // Binary mode writes the bytes as they are, without line-end conversion.
    FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("abc<br>de", file);
    std::fclose(file);
    FixedCtrl ctrl;
    ctrl.SetDefaultFont("Gulim", 10, WHITE);
    ASSERT_EQ(1, ctrl.ParseFile(0, path.c_str()));
    // No rectangle was set, so nothing wraps: the longer line "abc" is 15 wide and the two lines
    // are 20 high.
    EXPECT_EQ(15, ctrl.GetLayout().Width());
    EXPECT_EQ(20, ctrl.GetLayout().Height());
    std::remove(path.c_str());
    // The capture starts after the successful parse, and the file is gone by now, so the log
    // belongs to the failed open alone.
    DebugCapture log;
    EXPECT_EQ(0, ctrl.ParseFile(0, path.c_str()));
    EXPECT_NE(std::string::npos, log.Text().find("TRL: cannot open"));
}
} // namespace
