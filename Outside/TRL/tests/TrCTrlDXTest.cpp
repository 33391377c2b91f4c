// The rich-text control drawn through the 3D library's fonts on the Direct3D layer's real path (SDL
// offscreen, llvmpipe), checked by the pixels left in the back buffer.
#include "TrCTrlDX.h"

#include "VaCVane3D3.h"

#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/OffscreenGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
const int WIDTH = 400;
const int HEIGHT = 300;
const DWORD WHITE = 0xFFFFFFFF;

// Each test gets its own library object, window, device and control. The library object is made by
// the member initialiser, so it exists before SetUp runs and TearDown can ask it for its font
// count even when SetUp stopped early.
class TrCTrlDXTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        UseOffscreenVideo();
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "TrCTrlDXTest";
        ASSERT_NE(0, RegisterClassA(&wc));
        m_hWnd = CreateWindowExA(0, "TrCTrlDXTest", "", WS_OVERLAPPED, 0, 0, WIDTH, HEIGHT, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        VaINITINFO info = {m_hWnd, WIDTH, HEIGHT, 32, 0, 0, 0, 1, nullptr};
        ASSERT_EQ(1, m_pLib->Init(&info));
        ASSERT_EQ(1, m_pLib->InitDeviceObjects());
        m_pText = new TrCTrlDX;
        m_pText->SetVane3D3(m_pLib);
        m_pText->SetOS(0);
        m_pText->SetDefaultFont("Gulim", 24, WHITE);
    }
    // The control goes first, because its destructor gives its fonts back to the library; only
    // then can the count be zero and the library be released. The window outlives the library that
    // was set up on it.
    void TearDown() override
    {
        delete m_pText;
        EXPECT_EQ(0u, m_pLib->GetFontCount()) << "the control gives its fonts back";
        m_pLib->Release();
        DestroyWindow(m_hWnd);
        UnregisterClassA("TrCTrlDXTest", nullptr);
        // The backend is a setting of the whole process, so it is put back for the tests that run
        // after this one.
        PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
    }

    // Clears to black before drawing, since Ink takes every pixel that is not black for text and
    // would otherwise also find what an earlier Draw left. A failed assertion in here ends this
    // helper only, not the test that called it.
    void Draw()
    {
        m_pLib->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(1, m_pText->Draw(0));
    }
    // The mask drops the alpha byte, so colours are compared as plain RRGGBB: white reads as
    // 0xFFFFFF.
    static DWORD Pixel(int x, int y)
    {
        return BackBufferPixel(x, y, HEIGHT) & 0xFFFFFF;
    }
    // The box of the pixels within the rectangle that differ from black.
    static RECT Ink(RECT within = {0, 0, WIDTH, HEIGHT})
    {
        // The box starts inside out, so a rectangle without ink returns left 400 and right -1;
        // tests assert left < right to rule that out. Right and bottom are exclusive: a single
        // pixel at (5, 7) gives {5, 7, 6, 8}.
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
    // Only exact matches count. A pixel blended with the background has another value, so the
    // tests ask for more than a few pixels of a glyph's colour rather than for a full shape.
    static int Count(RECT within, DWORD colour)
    {
        int count = 0;
        for (int y = within.top; y < within.bottom; ++y)
            for (int x = within.left; x < within.right; ++x)
                count += Pixel(x, y) == colour;
        return count;
    }
    static RECT Box(const TrRun &run)
    {
        return RECT{run.x, run.y, run.x + run.width, run.y + run.height};
    }

    HWND m_hWnd = nullptr;
    VaCVane3D3 *m_pLib = new VaCVane3D3(nullptr);
    TrCTrlDX *m_pText = nullptr;
};

TEST_F(TrCTrlDXTest, AColourRunThenTheDefaultColour)
{
    m_pText->SetDisplayRect(RECT{10, 10, 390, 290});
    ASSERT_EQ(1, m_pText->ParseMemory(0, "<font color=FF0000>HH</font>HH"));
    const auto &runs = m_pText->GetLayout().Runs();
    ASSERT_EQ(2u, runs.size());
    ASSERT_GT(runs[0].width, 0);
    ASSERT_GT(runs[0].height, 0);
    // The second run begins exactly where the first ends, so the boxes do not overlap and each can
    // be searched for the other's colour.
    EXPECT_EQ(runs[0].x + runs[0].width, runs[1].x);
    Draw();
    EXPECT_GT(Count(Box(runs[0]), 0xFF0000), 10);
    EXPECT_EQ(0, Count(Box(runs[0]), 0xFFFFFF));
    EXPECT_GT(Count(Box(runs[1]), 0xFFFFFF), 10);
    EXPECT_EQ(0, Count(Box(runs[1]), 0xFF0000));
    // Bold text asks for a font of weight 700 of its own; the fonts are kept for the next parse.
    EXPECT_EQ(1u, m_pLib->GetFontCount());
    ASSERT_EQ(1, m_pText->ParseMemory(0, "<font color=FF0000>HH</font><b>HH</b>"));
    Draw();
    EXPECT_EQ(2u, m_pLib->GetFontCount());
    // The same two fonts in the other order: both are found among those already made, so the count
    // stays at 2. No Draw is needed to see this, because the parse already asks for the fonts to
    // measure the text.
    ASSERT_EQ(1, m_pText->ParseMemory(0, "<b>HH</b>HH"));
    EXPECT_EQ(2u, m_pLib->GetFontCount());
}

TEST_F(TrCTrlDXTest, UnderlineIsALineUnderTheRun)
{
    m_pText->SetDisplayRect(RECT{10, 10, 390, 290});
    ASSERT_EQ(1, m_pText->ParseMemory(0, "<u><font color=00FF00>ab</font></u>"));
    ASSERT_EQ(1u, m_pText->GetLayout().Runs().size());
    // A copy, not a reference: the next ParseMemory makes new runs, and the box is still used
    // after it.
    const TrRun run = m_pText->GetLayout().Runs()[0];
    Draw();
    // The last row inside the run's box: with y 10 and a height of 24 it is row 33.
    const int row = run.y + run.height - 1;
    // Every pixel of the row across the run is green and the first one past it is black, so the
    // line is exactly as wide as the run.
    EXPECT_EQ(run.width, Count(RECT{run.x, row, run.x + run.width, row + 1}, 0x00FF00));
    EXPECT_EQ(0u, Pixel(run.x + run.width, row));

    ASSERT_EQ(1, m_pText->ParseMemory(0, "<font color=00FF00>ab</font>"));
    Draw();
    // Without the tag, glyphs may still touch this row, but they fill less than half of it. The
    // old box still fits because text, font and rectangle are the same.
    EXPECT_LT(Count(RECT{run.x, row, run.x + run.width, row + 1}, 0x00FF00), run.width / 2);
}

TEST_F(TrCTrlDXTest, CentredTextSitsInTheMiddle)
{
    const RECT area = {40, 30, 360, 270};
    m_pText->SetDisplayRect(area);
    m_pText->SetDefaultTextAlign(TRALIGN_CENTER);
    m_pText->SetDefaultTextVertAlign(TRVALIGN_CENTER);
    ASSERT_EQ(1, m_pText->ParseMemory(0, "HHH<br>HHHHH"));
    Draw();
    const RECT ink = Ink();
    ASSERT_LT(ink.left, ink.right);
    // Sums of opposite edges are compared, which avoids halving odd numbers. Here left plus right
    // is 400, so a difference of 2 is one pixel of the centre. Vertically 12 allows 6 pixels, as
    // the ink need not fill the height of its lines.
    EXPECT_LE(std::abs((ink.left + ink.right) - (area.left + area.right)), 2) << ink.left << ".." << ink.right;
    EXPECT_LE(std::abs((ink.top + ink.bottom) - (area.top + area.bottom)), 12) << ink.top << ".." << ink.bottom;
}

TEST_F(TrCTrlDXTest, MoveShiftsTheDrawnTextWithoutANewLayout)
{
    m_pText->SetDisplayRect(RECT{0, 0, 200, 100});
    ASSERT_EQ(1, m_pText->ParseMemory(0, "go <a href=help>HH</a><br>xy"));
    int width = 0, height = 0;
    m_pText->GetWidthHeight(&width, &height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    Draw();
    const RECT before = Ink();
    ASSERT_LT(before.left, before.right);
    // The runs are "go ", "HH" and "xy", so index 1 is the link. The copy keeps the place from
    // before the move, which the later checks add their offsets to.
    const TrRun link = m_pText->GetLayout().Runs()[1];
    EXPECT_STREQ("help", m_pText->HitHL(link.x + 1, link.y + 1));

    m_pText->Move(300, 200);
    Draw();
    const RECT after = Ink();
    // The text was laid out at (0, 0), so moving its corner to (300, 200) shifts the ink by just
    // that much.
    EXPECT_EQ(before.left + 300, after.left);
    EXPECT_EQ(before.top + 200, after.top);
    EXPECT_EQ(before.right - before.left, after.right - after.left);
    EXPECT_LE(after.left - 300, 3) << "the ink starts at the new corner";
    EXPECT_LE(after.top - 200, 8);
    EXPECT_EQ(1, m_pText->GetParseCount());
    int movedWidth = 0, movedHeight = 0;
    m_pText->GetWidthHeight(&movedWidth, &movedHeight);
    EXPECT_EQ(width, movedWidth);
    EXPECT_EQ(height, movedHeight);
    EXPECT_STREQ("help", m_pText->HitHL(link.x + 301, link.y + 201));
    EXPECT_EQ(nullptr, m_pText->HitHL(link.x + 1, link.y + 1));

    // Move takes a place, not a distance: asking for the same point again must leave the text
    // where it is.
    m_pText->Move(300, 200);
    Draw();
    const RECT again = Ink();
    EXPECT_EQ(after.left, again.left);
    EXPECT_EQ(after.top, again.top);
    EXPECT_EQ(1, m_pText->GetParseCount());

    // A new rectangle and a new parse lay out again, at the rectangle.
    m_pText->SetDisplayRect(RECT{50, 50, 250, 150});
    ASSERT_EQ(1, m_pText->ParseMemory(0, "go <a href=help>HH</a><br>xy"));
    EXPECT_EQ(2, m_pText->GetParseCount());
    Draw();
    // The first layout began at x 0 and this one begins at 50, so the ink sits 50 further right;
    // nothing of the move to 300 remains.
    EXPECT_EQ(before.left + 50, Ink().left);

    m_pText->Clear();
    // This point is one pixel inside the link's box in the layout just cleared, so only the
    // clearing can make it miss.
    EXPECT_EQ(nullptr, m_pText->HitHL(link.x + 51, link.y + 51));
    m_pText->GetWidthHeight(&width, &height);
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, height);
    Draw();
    EXPECT_EQ(WIDTH, Ink().left) << "nothing drawn";
}

TEST_F(TrCTrlDXTest, HangulIsMeasuredAndDrawnWhole)
{
    m_pText->SetDisplayRect(RECT{10, 10, 390, 290});
    ASSERT_EQ(1, m_pText->ParseMemory(0, "\xC7\xD1\xB1\xB9" /* Hanguk */));
    ASSERT_EQ(1u, m_pText->GetLayout().Runs().size());
    const TrRun run = m_pText->GetLayout().Runs()[0];
    EXPECT_GT(run.width, 24) << "two syllables of a 24-pixel font";
    Draw();
    const RECT ink = Ink();
    ASSERT_LT(ink.left, ink.right);
    EXPECT_GE(ink.left, run.x);
    // The ink may reach one pixel past the measured width.
    EXPECT_LE(ink.right, run.x + run.width + 1);

    // A blank takes room between words.
    ASSERT_EQ(1, m_pText->ParseMemory(0, "HH"));
    const int close = m_pText->GetLayout().Width();
    // A blank leaves no ink, so its advance is checked through the layout's width instead of the
    // pixels.
    ASSERT_EQ(1, m_pText->ParseMemory(0, "H H"));
    EXPECT_GT(m_pText->GetLayout().Width(), close);
}
} // namespace
