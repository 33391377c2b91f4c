// The skinned controls and a picture button over a background picture, on a real display: the
// screen's pixels read back at a few places.
#include "CNoticePage.h"
#include "CShadedProgressCtrl.h"
#include "CTransparentLabel.h"

#include "Platform/Base/ObjBase.h"
#include "Platform/Desktop/DesktopTesting.h"
#include "Platform/Web/WebTesting.h"
#include "Tools/TestSupport/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace
{
// The window paints its background picture; owner-draw buttons are reflected to their objects.
class SkinWindow : public CWnd
{
  public:
    CBitmap m_background;

  protected:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        HGDIOBJ old = memory.SelectObject(&m_background);
        dc.BitBlt(0, 0, 240, 160, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    }
    BOOL OnEraseBkgnd(CDC *) override
    {
        return TRUE;
    }
};

void Fill(CBitmap &bitmap, int width, int height, COLORREF colour)
{
    bitmap.CreateCompatibleBitmap(nullptr, width, height);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(&bitmap);
    CRect all(0, 0, width, height);
    dc.FillSolidRect(all, colour);
    dc.SelectObject(old);
}

DWORD Screen(HWND window, int x, int y)
{
    DWORD colour = 0xFFFFFFFF;
    EXPECT_TRUE(PlatformDesktopScreenPixel(window, x, y, &colour)) << x << "," << y;
    return colour;
}

// Lets the desktop run until the screen shows the colour at the point, or the time is up.
bool ScreenShows(HWND window, int x, int y, COLORREF colour)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (Screen(window, x, y) != colour && std::chrono::steady_clock::now() < until)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        PlatformDesktopSettle(20);
    }
    const DWORD shown = Screen(window, x, y);
    EXPECT_EQ(colour, shown) << "at " << x << "," << y;
    return shown == colour;
}
} // namespace

TEST(SkinnedControlsXvfb, BarLabelAndPictureButtonOverTheBackground)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "SkinXvfbWindow";
    ASSERT_NE(0, RegisterClassA(&windowClass));
    HWND window = CreateWindowExA(0, "SkinXvfbWindow", "Patch", WS_OVERLAPPEDWINDOW, 0, 0, 240, 160, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(PlatformDesktopRunning());
    SkinWindow skin;
    Fill(skin.m_background, 240, 160, RGB(20, 30, 60));
    ASSERT_TRUE(skin.SubclassWindow(window));

    CShadedProgressCtrl bar;
    ASSERT_TRUE(bar.SubclassWindow(CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD, 10, 10, 100, 12, window,
                                                   reinterpret_cast<HMENU>(101), nullptr, nullptr)));
    bar.SetRange32(0, 1000);
    bar.SetPos(500);
    bar.SetBarColor(RGB(255, 184, 74));

    CTransparentLabel label;
    ASSERT_TRUE(label.SubclassWindow(CreateWindowExA(0, "STATIC", "", WS_CHILD, 10, 40, 150, 30, window,
                                                     reinterpret_cast<HMENU>(102), nullptr, nullptr)));
    label.SetBackground(&skin.m_background);
    label.SetText("Checking files");

    CBitmapButton button;
    ASSERT_TRUE(button.SubclassWindow(CreateWindowExA(0, "BUTTON", "play", WS_CHILD | BS_OWNERDRAW, 10, 100, 40, 20,
                                                      window, reinterpret_cast<HMENU>(103), nullptr, nullptr)));
    Fill(button.m_bitmap, 40, 20, RGB(0, 160, 0));
    Fill(button.m_bitmapSel, 40, 20, RGB(160, 0, 0));
    button.SizeToContent();

    for (HWND child : {bar.m_hWnd, label.m_hWnd, button.m_hWnd})
        ShowWindow(child, SW_SHOW);
    ShowWindow(window, SW_SHOW);
    PlatformDesktopSettle(500);

    EXPECT_EQ(RGB(20, 30, 60), Screen(window, 200, 150));           // the background
    EXPECT_EQ(RGB(255, 184, 74), Screen(window, 10, 10));           // the bar's first cell: base
    EXPECT_EQ(RGB(255, 235, 227), Screen(window, 30, 16));          // its fill: light3
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Screen(window, 100, 16)); // past its half
    EXPECT_EQ(RGB(20, 30, 60), Screen(window, 155, 65));            // the label's picture, right of its text
    EXPECT_EQ(RGB(0, 160, 0), Screen(window, 30, 110));             // the button's up picture
    // Pressed, it shows the pressed picture on the screen.
    button.SetState(TRUE);
    button.UpdateWindow();
    PlatformDesktopSettle(200);
    EXPECT_EQ(RGB(160, 0, 0), Screen(window, 30, 110));

    bar.UnsubclassWindow();
    label.UnsubclassWindow();
    button.UnsubclassWindow();
    skin.UnsubclassWindow();
    DestroyWindow(window);
    UnregisterClassA("SkinXvfbWindow", nullptr);
}

TEST(SkinnedControlsXvfb, TheBarIsStillDrawnBesideTheNoticePage)
{
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    ScriptedHttpServer server;
    server.ScriptBody("/notice", "<html><body style='margin:0;background:rgb(0,200,0)'></body></html>");
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "SkinXvfbNoticeWindow";
    ASSERT_NE(0, RegisterClassA(&windowClass));
    HWND window = CreateWindowExA(0, "SkinXvfbNoticeWindow", "Patch", WS_OVERLAPPEDWINDOW, 0, 0, 480, 320, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(PlatformDesktopRunning());
    SkinWindow skin;
    Fill(skin.m_background, 480, 320, RGB(20, 30, 60));
    ASSERT_TRUE(skin.SubclassWindow(window));
    CShadedProgressCtrl bar;
    ASSERT_TRUE(bar.SubclassWindow(CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 12,
                                                   window, reinterpret_cast<HMENU>(101), nullptr, nullptr)));
    bar.SetRange32(0, 1000);
    bar.SetPos(0);
    bar.SetBarColor(RGB(255, 184, 74));
    // The page in the right part of the window as the window shows, as the patch client places its
    // notice page.
    ShowWindow(window, SW_SHOW);
    CNoticePage notice;
    const RECT place{200, 40, 460, 300};
    ASSERT_TRUE(notice.Show(window, place, server.Url("/notice").c_str()));
    ASSERT_NE(0u, PlatformWebDesktopFrameX11(window)); // the X window the page's view goes into
    EXPECT_TRUE(ScreenShows(window, 80, 16, GetSysColor(COLOR_BTNFACE)));
    EXPECT_TRUE(ScreenShows(window, 330, 170, RGB(0, 200, 0)));
    // The bar filled to the end reaches the screen beside the page, and the page stays.
    bar.SetPos(1000);
    EXPECT_TRUE(ScreenShows(window, 80, 16, RGB(255, 235, 227)));
    EXPECT_TRUE(ScreenShows(window, 330, 170, RGB(0, 200, 0)));
    EXPECT_EQ(RGB(20, 30, 60), Screen(window, 150, 100));

    notice.Close();
    bar.UnsubclassWindow();
    skin.UnsubclassWindow();
    DestroyWindow(window);
    UnregisterClassA("SkinXvfbNoticeWindow", nullptr);
    CoUninitialize();
}
