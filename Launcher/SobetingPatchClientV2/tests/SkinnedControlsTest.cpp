// The shaded progress bar and the transparent label, painted headless into their windows'
// pictures and compared pixel by pixel.
#include "CShadedProgressCtrl.h"
#include "CTransparentLabel.h"

#include "Platform/Window/WinUserTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Each test gets its own 200 by 100 window without a display, and its controls are made as
// children of that window.
class SkinnedControlsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The backend is chosen before the first window call, so the window made below is a
        // headless one.
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "SkinTestWindow";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, "SkinTestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_NE(nullptr, m_window);
    }
    void TearDown() override
    {
        // The window goes first, because a class cannot be unregistered while a window of it
        // exists. Destroying it also takes the children a test left behind.
        DestroyWindow(m_window);
        UnregisterClassA("SkinTestWindow", nullptr);
    }
    HWND Child(const char *className, DWORD style, int x, int y, int width, int height)
    {
        // The HMENU argument of a child window is its control id. Ids count up from 100, so no two
        // children of one test share one.
        return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, x, y, width, height, m_window,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(100 + m_children++)), nullptr, nullptr);
    }
    HWND m_window = nullptr;
    int m_children = 0;
};

// The window's picture, cell by cell.
struct Picture
{
    // Declared before old, so the DC exists by the time the constructor's initialiser selects the
    // window's picture into it.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old;
    explicit Picture(HWND window) : old(SelectObject(dc, PlatformGetWindowPicture(window)))
    {
    }
    ~Picture()
    {
        // The bitmap must leave the DC before the DC is deleted; it belongs to the window, so it
        // is not deleted here.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    COLORREF operator()(int x, int y) const
    {
        return GetPixel(dc, x, y);
    }
};

// The bar's cells as the table gives them, for a bar filled to R of a control w by h: each rule
// in the table's order over the button face and the fill.
std::vector<COLORREF> ExpectedBar(const CShadedProgressCtrl &bar, int w, int h, int R)
{
    // Cells lie row by row: in a bar 40 wide, cell 5,2 is at 2 * 40 + 5 = 85.
    std::vector<COLORREF> cells(static_cast<size_t>(w * h), GetSysColor(COLOR_BTNFACE));
    if (R <= 0)
        return cells;
    // Both corners are included, and cells outside the control are dropped. A rule whose end lies
    // before its start writes nothing: with R = 1, the top dark rule would run from 2 to 0.
    auto put = [&](int x0, int y0, int x1, int y1, COLORREF c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h)
                    cells[static_cast<size_t>(y * w + x)] = c;
    };
    const int L = 0, T = 0, B = h;
    // The fill goes down first and each later rule overwrites what it crosses, so the order of
    // these calls is part of the expected result.
    put(L, T, R - 1, B - 1, bar.m_crLight3);
    put(L, T, L + 1, T, bar.m_crBase);
    put(L + 2, T, R - 1, T, bar.m_crDark1);
    put(L + 2, T + 1, R - 2, T + 1, bar.m_crBase);
    put(L + 2, T + 2, R - 3, T + 2, bar.m_crLight1);
    put(L + 2, T + 3, R - 3, T + 3, bar.m_crLight2);
    put(L + 2, B - 5, R - 4, B - 5, bar.m_crLight2);
    put(L + 2, B - 4, R - 3, B - 4, bar.m_crLight1);
    put(L + 2, B - 3, R - 3, B - 3, bar.m_crBase);
    put(L + 2, B - 2, R - 3, B - 2, bar.m_crDark1);
    put(L + 2, B - 1, R - 2, B - 1, bar.m_crDark2);
    put(L, T + 1, L, B - 1, bar.m_crBase);
    const COLORREF column[] = {bar.m_crLight1, bar.m_crLight2, bar.m_crLight2,
                               bar.m_crLight1, bar.m_crBase,   bar.m_crDark1};
    // The rows between T + 2 and B - 4 are left out and keep the fill in this column. For h = 12
    // the rows written are 1, 2, 8, 9, 10 and 11.
    const int rows[] = {T + 1, T + 2, B - 4, B - 3, B - 2, B - 1};
    for (int i = 0; i < 6; ++i)
        put(L + 1, rows[i], L + 1, rows[i], column[i]);
    put(R - 3, T + 4, R - 3, B - 5, bar.m_crLight2);
    put(R - 2, T + 2, R - 2, B - 2, bar.m_crDark1);
    // On a very short bar the right edge wins over the left one. With R = 1 this is column 0, so
    // its cells from row 1 down turn from base to dark2.
    put(R - 1, T + 1, R - 1, B - 1, bar.m_crDark2);
    // The mid and shadow columns lie just right of the filled part. With R equal to w, both are
    // clipped away.
    put(R, T, R, B - 1, bar.m_crMid);
    put(R + 1, T, R + 1, B - 1, bar.m_crShadow);
    return cells;
}

void ExpectBar(HWND window, const CShadedProgressCtrl &bar, int w, int h, int R, const char *what)
{
    // All wrong cells are counted, but just the first five are printed, so a shifted bar does not
    // flood the log.
    const std::vector<COLORREF> expected = ExpectedBar(bar, w, h, R);
    const Picture picture(window);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (picture(x, y) != expected[static_cast<size_t>(y * w + x)] && ++wrong <= 5)
                ADD_FAILURE() << what << ": cell " << x << "," << y << " is " << std::hex << picture(x, y)
                              << ", the table says " << expected[static_cast<size_t>(y * w + x)];
    EXPECT_EQ(0, wrong) << what;
}
} // namespace

TEST_F(SkinnedControlsTest, ShadesOfTheBaseColour)
{
    // A channel moves by 51 if the result still fits in a byte, and otherwise keeps its value
    // instead of being clamped. Here 184 becomes 235 and 74 becomes 125, while 255 stays.
    EXPECT_EQ(RGB(255, 235, 125), CShadedProgressCtrl::LightenColor(RGB(255, 184, 74), 51));
    EXPECT_EQ(RGB(61, 255, 255), CShadedProgressCtrl::LightenColor(RGB(10, 204, 255), 51)); // blue unchanged past 255
    // The same rule downwards: 51 reaches exactly 0, 50 would fall below it and stays, and 255
    // becomes 204.
    EXPECT_EQ(RGB(0, 50, 204), CShadedProgressCtrl::DarkenColor(RGB(51, 50, 255), 51));

    CShadedProgressCtrl bar;
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), bar.m_crBase); // before any colour is set
    bar.SetBarColor(RGB(255, 184, 74));
    EXPECT_EQ(RGB(255, 235, 125), bar.m_crLight1);
    // The shades go on in steps of 51 from one another: blue runs 125, 176, 227, while green stays
    // at 235, since 286 would not fit.
    EXPECT_EQ(RGB(255, 235, 176), bar.m_crLight2);
    EXPECT_EQ(RGB(255, 235, 227), bar.m_crLight3);
    EXPECT_EQ(RGB(204, 133, 23), bar.m_crDark1);
    // Blue went from 74 to 23 in the first dark shade and cannot go down another 51, so it stays
    // at 23.
    EXPECT_EQ(RGB(153, 82, 23), bar.m_crDark2);
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), bar.m_crDeep);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), bar.m_crShadow);
    // 160 + (105 - 160) / 2 rounded down: 132.
    EXPECT_EQ(RGB(132, 132, 132), bar.m_crMid);
}

TEST_F(SkinnedControlsTest, BarPaintsTheTableCellByCell)
{
    const int w = 40, h = 12;
    HWND window = Child(PROGRESS_CLASSA, 0, 10, 10, w, h);
    CShadedProgressCtrl bar;
    ASSERT_TRUE(bar.SubclassWindow(window));
    bar.SetRange32(0, 1000);
    bar.SetBarColor(RGB(255, 184, 74));
    struct Case
    {
        int position;
        // The filled width in cells, position * 40 / 1000: 500 gives 20 and 25 gives 1.
        int right;
        const char *what;
    } cases[] = {
        {0, 0, "at the low end: only the button face"},
        {500, 20, "half"},
        {25, 1, "one step"},
        {1000, 40, "full: the mid and shadow columns fall outside"},
    };
    for (const Case &c : cases)
    {
        bar.SetPos(c.position);
        // No message loop runs in this test, so the repaint has to happen inside the call before
        // the cells are read.
        bar.RedrawWindow();
        ExpectBar(window, bar, w, h, c.right, c.what);
    }
    // Spot checks against the table's own words, for the half bar.
    bar.SetPos(500);
    bar.RedrawWindow();
    {
        // These colours are written out by hand, so they also catch a mistake that ExpectedBar
        // would share with the control. The block lets go of the picture before the next repaint.
        const Picture picture(window);
        EXPECT_EQ(RGB(255, 184, 74), picture(0, 0));   // row T, column L: base
        EXPECT_EQ(RGB(204, 133, 23), picture(19, 0));  // row T up to R-1: dark1
        EXPECT_EQ(RGB(255, 235, 227), picture(5, 5));  // the fill: light3
        EXPECT_EQ(RGB(153, 82, 23), picture(19, 6));   // column R-1: dark2
        EXPECT_EQ(RGB(132, 132, 132), picture(20, 6)); // column R: mid
        EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), picture(21, 6));
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), picture(22, 6));
    }
    // A new colour shows at once, without a message loop.
    bar.SetBarColor(RGB(0, 0, 255));
    // The temporary Picture is gone at the end of the statement, before ExpectBar selects the same
    // bitmap again.
    EXPECT_EQ(RGB(0, 0, 255), Picture(window)(0, 0));
    ExpectBar(window, bar, w, h, 20, "after SetBarColor");
    // An empty range draws no bar.
    bar.SetRange32(5, 5);
    // With equal ends the range has no width to scale the position by, so the control must show
    // the bare button face.
    bar.RedrawWindow();
    ExpectBar(window, bar, w, h, 0, "empty range");
}

TEST_F(SkinnedControlsTest, LabelDrawsWhiteTextOverThePictureUnderIt)
{
    // A dark picture with a pattern, so that a wrong offset shows.
    CBitmap background;
    background.CreateCompatibleBitmap(nullptr, 200, 100);
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HGDIOBJ old = dc.SelectObject(&background);
        // Red stays below 50 and green below 40, so white text can only raise them. The label's
        // cell 0,0 lies over 20,10 and must show red 20 and green 10; a picture drawn without the
        // offset would show 0 and 0 there.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                SetPixel(dc, x, y, RGB(x % 50, y % 40, 30));
        dc.SelectObject(old);
    }
    // Reads one cell of the background in window coordinates. The bitmap is selected for that read
    // alone and is free again afterwards.
    auto under = [&background](int x, int y) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HGDIOBJ old = dc.SelectObject(&background);
        const COLORREF colour = dc.GetPixel(x, y);
        dc.SelectObject(old);
        return colour;
    };
    // The window as the patch client's dialog stands for it: owner-draw notifications are
    // reflected to the controls.
    CWnd parent;
    ASSERT_TRUE(parent.SubclassWindow(m_window));
    struct Case
    {
        DWORD style;
        const char *text;
        const char *what;
    } cases[] = {{SS_LEFT, "Ready", "left-aligned"},
                 {SS_RIGHT, "Ready", "right-aligned"},
                 {SS_LEFT, "A long line of text that never wraps onto a second line", "no wrap"}};
    for (const Case &c : cases)
    {
        const int left = 20, top = 10, w = 120, h = 40;
        HWND window = Child("STATIC", c.style, left, top, w, h);
        CTransparentLabel label;
        ASSERT_TRUE(label.SubclassWindow(window));
        label.SetBackground(&background);
        label.SetText(c.text);
        EXPECT_EQ(c.text, label.GetText());
        UpdateWindow(window); // SetText invalidated it
        const Picture picture(window);
        // The bounds start outside the label, so the first text cell replaces them. If no text was
        // drawn, they stay there and the white count below fails.
        int white = 0, firstTextColumn = w, lastTextColumn = -1, lowestTextRow = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const COLORREF colour = picture(x, y);
                const COLORREF behind = under(left + x, top + y);
                if (colour == behind)
                    continue;
                // Anything else is text: white, or white blended over the picture at a glyph's edge.
                EXPECT_GE(GetRValue(colour), GetRValue(behind)) << c.what << " at " << x << "," << y;
                EXPECT_GE(GetGValue(colour), GetGValue(behind)) << c.what << " at " << x << "," << y;
                if (colour == RGB(255, 255, 255))
                    ++white;
                firstTextColumn = std::min(firstTextColumn, x);
                lastTextColumn = std::max(lastTextColumn, x);
                lowestTextRow = std::max(lowestTextRow, y);
            }
        // Requires fully white cells, since blended edges alone would not prove that the text
        // colour is white.
        EXPECT_GT(white, 10) << c.what;
        if (c.style == SS_RIGHT)
        {
            EXPECT_GT(firstTextColumn, w / 2) << c.what;
            EXPECT_GE(lastTextColumn, w - 4) << c.what;
        }
        else
        {
            EXPECT_LE(firstTextColumn, 3) << c.what;
        }
        // The second letter tells "Ready" from the long line, which has a space there. The long
        // line may run to the label's right edge, so it is not held to the left half.
        if (c.style == SS_LEFT && c.text[1] == 'e')
        {
            EXPECT_LT(lastTextColumn, w / 2) << c.what;
        }
        // One line at the top: the lower half is the picture alone.
        EXPECT_LT(lowestTextRow, h / 2) << c.what;
        // Its draw-item notification draws nothing.
        HDC dc = GetDC(window);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.hwndItem = window;
        item.hDC = dc;
        item.rcItem = {0, 0, w, h};
        // The picture object still has the window's bitmap selected, so reading the same corner
        // again after the message shows whether anything was drawn over it.
        const COLORREF before = picture(w - 1, h - 1);
        SendMessageA(m_window, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(before, picture(w - 1, h - 1));
        ReleaseDC(window, dc);
        // The label is detached while its window still exists, and a new label and window are made
        // for the next case.
        label.UnsubclassWindow();
        DestroyWindow(window);
    }
    // Gives the window its own procedure back before the local parent object ends; TearDown
    // destroys the window afterwards.
    parent.UnsubclassWindow();
}
