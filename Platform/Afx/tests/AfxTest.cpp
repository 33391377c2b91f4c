// The dialog classes, headless, with the dialogs and pictures of tests/AfxTest.rc.txt.
#include "Platform/Afx/AfxWin.h"
#include "Platform/Window/MessageBoxTesting.h"
#include "Platform/Window/WinUserTesting.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Drives dialogs, a picture button and the application message box through the headless window
// backend, with no user present. A settings dialog fills its controls from its members when it
// opens, and each test then opens it modally or modelessly. In the modal runs, a hook called at
// the end of initialisation queues input messages, which the modal loop handles until OK or Escape
// ends it. The tests then compare members, return codes, pixels or recorded boxes with fixed
// values.
constexpr UINT IDD_SETTINGS = 201;

// Counts the key messages that reach a control.
class KeyCounter : public CWnd
{
  public:
    int keys = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN)
            ++keys;
        // Passing the key on keeps the combo working: without this, the Down arrow would be
        // counted but the selection would stay at 1.
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class SettingsDialog : public CDialog
{
  public:
    SettingsDialog() : CDialog(IDD_SETTINGS)
    {
    }
    // The starting values differ from those expected after OK, so each exchange shows: 1 to 0, 2
    // to 1, 3 to 4 and 1 to 2.
    int m_window = 1;
    int m_quality = 2;
    int m_detail = 3;
    int m_resolution = 1;
    int m_dropped = 0;
    KeyCounter m_combo;
    std::function<void(SettingsDialog &)> m_onInit;

    void DoDataExchange(CDataExchange *dx) override
    {
        // Attaches m_combo to the control's window, so its messages pass through
        // KeyCounter::WindowProc.
        DDX_Control(dx, 1006, m_combo);
        DDX_Check(dx, 1001, m_window);
        // The value is a zero-based index in the group starting at 1002: 2 checks 1004, and a
        // click on 1003 reads back as 1.
        DDX_Radio(dx, 1002, m_quality);
        DDX_Slider(dx, 1005, m_detail);
        DDX_CBIndex(dx, 1006, m_resolution);
    }
    BOOL OnInitDialog() override
    {
        SendDlgItemMessageA(m_hWnd, 1005, TBM_SETRANGE, FALSE, MAKELPARAM(0, 4));
        for (const char *size : {"640x480", "800x600", "1024x768"})
            SendDlgItemMessageA(m_hWnd, 1006, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
        // The base class runs DoDataExchange to load the controls, so the strings must already be
        // there: index 1 cannot be selected in an empty list.
        CDialog::OnInitDialog();
        // Tests that use Create leave the hook empty, and calling an empty std::function throws.
        if (m_onInit)
            m_onInit(*this);
        return TRUE;
    }
    // F5 never reaches the controls.
    BOOL PreTranslateMessage(MSG *msg) override
    {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F5)
        {
            ++m_dropped;
            // TRUE marks the message as handled, so the loop does not dispatch it and KeyCounter
            // never sees it.
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }
};

class AfxTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    }
    CWinApp m_app{"Sorbeting Setup"};
};

COLORREF PixelOf(HWND window, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, PlatformGetWindowPicture(window));
    const COLORREF colour = GetPixel(dc, x, y);
    // The bitmap is deselected before the DC goes; it is not deleted here because the helper only
    // borrows it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}
} // namespace

TEST_F(AfxTest, DoModalExchangesDataBothWaysAndReturnsEndDialogsCode)
{
    SettingsDialog dialog;
    bool initialised = false;
    dialog.m_onInit = [&initialised](SettingsDialog &d) {
        initialised = true;
        // UpdateData(FALSE) put the values into the controls.
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(d.m_hWnd, 1001));
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(d.m_hWnd, 1004));
        EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), IsDlgButtonChecked(d.m_hWnd, 1002));
        EXPECT_EQ(3, SendDlgItemMessageA(d.m_hWnd, 1005, TBM_GETPOS, 0, 0));
        EXPECT_EQ(1, SendDlgItemMessageA(d.m_hWnd, 1006, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(d.m_combo.m_hWnd, GetDlgItem(d.m_hWnd, 1006));
        // The user's changes, through the queue as the user's input would come.
        PostMessageA(GetDlgItem(d.m_hWnd, 1001), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        PostMessageA(GetDlgItem(d.m_hWnd, 1001), WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
        PostMessageA(GetDlgItem(d.m_hWnd, 1003), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        PostMessageA(GetDlgItem(d.m_hWnd, 1003), WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
        PostMessageA(GetDlgItem(d.m_hWnd, 1005), WM_KEYDOWN, VK_RIGHT, 0);
        PostMessageA(d.m_combo.m_hWnd, WM_KEYDOWN, VK_F5, 0);
        PostMessageA(d.m_combo.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
        // Posted last, so the earlier input is handled before OK reads the controls back and
        // closes the dialog.
        PostMessageA(GetDlgItem(d.m_hWnd, IDOK), BM_CLICK, 0, 0);
    };
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(initialised);
    EXPECT_EQ(0, dialog.m_window);
    EXPECT_EQ(1, dialog.m_quality);
    EXPECT_EQ(4, dialog.m_detail);
    EXPECT_EQ(2, dialog.m_resolution);
    EXPECT_EQ(1, dialog.m_dropped);
    EXPECT_EQ(1, dialog.m_combo.keys); // the arrow, not F5
    EXPECT_EQ(nullptr, dialog.m_hWnd);

    // Escape cancels, and Cancel keeps the values as they were.
    SettingsDialog cancelled;
    cancelled.m_onInit = [](SettingsDialog &d) {
        PostMessageA(GetDlgItem(d.m_hWnd, 1001), BM_CLICK, 0, 0);
        PostMessageA(d.m_combo.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    // The click did clear the box, but Cancel skips the read back, so the member keeps 1.
    EXPECT_EQ(1, cancelled.m_window);

    // A template that is not there.
    CDialog missing(999);
    EXPECT_EQ(-1, missing.DoModal());
}

TEST_F(AfxTest, PictureButtonShowsThePictureOfItsStateAndFallsBackToUp)
{
    SettingsDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_SETTINGS));
    CBitmapButton button;
    ASSERT_TRUE(button.AutoLoad(1007, &dialog));
    // Sized to the up picture.
    CRect rect;
    button.GetClientRect(rect);
    EXPECT_EQ(30, rect.Width());
    EXPECT_EQ(12, rect.Height());
    EXPECT_EQ(nullptr, button.m_bitmapFocus.m_hObject);

    struct Case
    {
        const char *state;
        std::function<void()> set;
        COLORREF colour;
    } cases[] = {
        {"up", [] {}, RGB(0, 128, 0)},
        {"pressed", [&button] { button.SetState(TRUE); }, RGB(128, 0, 0)},
        {"focused, no focus picture", [&button] { button.SetState(FALSE), button.SetFocus(); }, RGB(0, 128, 0)},
        {"disabled", [&button] { ::SetFocus(nullptr), button.EnableWindow(FALSE); }, RGB(128, 128, 128)},
    };
    // The cases run in order on one button, so each must undo the last: the focus case releases
    // the press, and the disabled case drops the focus first.
    for (const Case &c : cases)
    {
        c.set();
        button.RedrawWindow();
        // The point (15, 6) is the middle of the 30 by 12 button.
        EXPECT_EQ(c.colour, PixelOf(button.m_hWnd, 15, 6)) << c.state;
    }
    dialog.DestroyWindow();
    EXPECT_EQ(nullptr, dialog.m_hWnd);
}

TEST_F(AfxTest, MessageBoxIsTheApplicationsExclamationOverTheMainWindow)
{
    SettingsDialog main;
    ASSERT_TRUE(main.Create(IDD_SETTINGS));
    m_app.m_pMainWnd = &main;
    PlatformScriptedMessageBoxes boxes({IDOK});
    EXPECT_EQ(IDOK, AfxMessageBox("The patch server cannot be reached."));
    // Stops the test here on a wrong count, since the next line indexes the first box.
    ASSERT_EQ(1u, boxes.Boxes().size());
    const auto box = boxes.Boxes()[0];
    EXPECT_EQ(main.m_hWnd, box.owner);
    EXPECT_EQ("Sorbeting Setup", box.caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION), box.type);
    // m_app belongs to the fixture and outlives the local dialog, so the pointer is cleared before
    // it dangles.
    m_app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}
