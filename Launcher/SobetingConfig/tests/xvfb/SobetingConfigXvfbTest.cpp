// The settings dialog on a virtual display (run under xvfb-run), started in a copy of the sample
// install: it shows its controls and its icon (a screenshot is left beside the test program) and OK
// writes the options file.
#include "CSobetingConfigDlg.h"

#include "LauncherMessages.h"

#include "Platform/Desktop/DesktopTesting.h"
#include "Platform/Desktop/tests/XTestInput.h"
#include "Platform/Window/MessageBoxTesting.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
// Looks at itself once it is on the screen, then presses OK.
class ShownDialog : public CSobetingConfigDlg
{
  public:
    std::string m_screenshot;
    bool m_looked = false;
    bool m_controlsShown = true;
    size_t m_colours = 0;
    int m_iconWidth = 0; // of the icon the desktop shows for the dialog

    BOOL OnInitDialog() override
    {
        const BOOL result = CSobetingConfigDlg::OnInitDialog();
        SetTimer(1, 700, nullptr);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == 1)
        {
            KillTimer(1);
            Look();
            PostMessageA(GetDlgItemHandle(IDC_OUTLINE), BM_CLICK, 0, 0);
            PostMessageA(GetDlgItemHandle(IDOK), BM_CLICK, 0, 0);
            return 0;
        }
        return CSobetingConfigDlg::WindowProc(message, wParam, lParam);
    }

  private:
    void Look()
    {
        m_looked = true;
        int height = 0;
        DWORD pixel = 0;
        if (!PlatformDesktopWindowIcon(GetSafeHwnd(), &m_iconWidth, &height, &pixel, 0, 0))
            m_iconWidth = 0;
        for (const LauncherControlText &control : kSbSetupControlTexts)
            if (!IsWindowVisible(GetDlgItemHandle(control.control)))
                m_controlsShown = false;
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        GdkWindow *root = gdk_get_default_root_window();
        GdkPixbuf *shot =
            gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
        if (!shot)
            return;
        gdk_pixbuf_save(shot, m_screenshot.c_str(), "png", nullptr, nullptr);
        // A drawn dialog has many colours (text, frames, sliders); an empty screen has one.
        std::set<uint32_t> colours;
        const int channels = gdk_pixbuf_get_n_channels(shot);
        const guchar *pixels = gdk_pixbuf_get_pixels(shot);
        const int stride = gdk_pixbuf_get_rowstride(shot);
        for (int y = 0; y < gdk_pixbuf_get_height(shot); y += 2)
            for (int x = 0; x < gdk_pixbuf_get_width(shot); x += 2)
            {
                const guchar *p = pixels + y * stride + x * channels;
                colours.insert(static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
            }
        m_colours = colours.size();
        g_object_unref(shot);
    }
};
} // namespace

TEST(SobetingConfigXvfb, DialogInACopyOfTheSampleInstallShowsItsControlsAndOkWritesTheFile)
{
    ScratchDir install;
    const std::string sample = SB_SAMPLE_INSTALL;
    for (const char *name : {"Sobeting.qcf", "SbSetup.clt"})
        std::filesystem::copy_file(sample + "/" + name, install.File(name));
    const std::string before = ReadWholeFile(install.File("Sobeting.qcf"));
    ASSERT_EQ(100u, before.size());
    const std::filesystem::path oldFolder = std::filesystem::current_path();
    std::filesystem::current_path(install.Path());

    CWinApp app("SobetingConfig");
    ShownDialog dialog;
    dialog.m_screenshot = (oldFolder / "SobetingConfig-dialog.png").string();
    PlatformScriptedMessageBoxes boxes;
    app.m_pMainWnd = &dialog;
    EXPECT_EQ(IDOK, dialog.DoModal());
    app.m_pMainWnd = nullptr;
    std::filesystem::current_path(oldFolder);

    EXPECT_TRUE(dialog.m_looked);
    EXPECT_TRUE(dialog.m_controlsShown);
    EXPECT_GT(dialog.m_colours, 8u);
    EXPECT_GT(dialog.m_iconWidth, 0) << "the desktop shows the dialog's icon";
    EXPECT_TRUE(std::filesystem::exists(dialog.m_screenshot));
    EXPECT_TRUE(boxes.Boxes().empty());
    // OK wrote the file with the outline (index 8) switched.
    std::string expected = before;
    expected[4 + 8 * 4] = before[4 + 8 * 4] ? 0 : 1;
    EXPECT_EQ(expected, ReadWholeFile(install.File("Sobeting.qcf")));
}

namespace
{
// Set by a user on the screen: every step is the pointer's and the keyboard's input as the X
// server delivers it (XTest), one step a tick, what the step before did looked at first.
class UsedDialog : public CSobetingConfigDlg
{
  public:
    std::vector<std::function<void(UsedDialog &)>> m_steps;
    size_t m_step = 0;
    int m_glowHalfway = -1;

    HWND Item(int id) const
    {
        return GetDlgItemHandle(id);
    }
    int Position(int id) const
    {
        return static_cast<int>(::SendMessageA(Item(id), TBM_GETPOS, 0, 0));
    }
    int Selection(int id) const
    {
        return static_cast<int>(::SendMessageA(Item(id), CB_GETCURSEL, 0, 0));
    }
    bool Dropped(int id) const
    {
        return ::SendMessageA(Item(id), CB_GETDROPPEDSTATE, 0, 0) != 0;
    }
    RECT Client(int id) const
    {
        RECT rect{};
        ::GetClientRect(Item(id), &rect);
        return rect;
    }

    BOOL OnInitDialog() override
    {
        const BOOL result = CSobetingConfigDlg::OnInitDialog();
        SetTimer(1, 150, nullptr);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == 1)
        {
            if (m_step < m_steps.size())
                m_steps[m_step++](*this);
            else if (++m_step > m_steps.size() + 20)
            {
                ADD_FAILURE() << "the dialog did not end on OK";
                CDialog::EndDialog(-2);
            }
            return 0;
        }
        return CSobetingConfigDlg::WindowProc(message, wParam, lParam);
    }
};

// The colour the screen shows at a point of a window's client area.
uint32_t ScreenColour(HWND window, int x, int y)
{
    int left = 0, top = 0;
    if (!PlatformDesktopScreenOrigin(window, &left, &top))
        return 0xFFFFFFFF;
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    GdkPixbuf *shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), left + x, top + y, 1, 1);
    if (!shot)
        return 0xFFFFFFFF;
    const guchar *p = gdk_pixbuf_get_pixels(shot);
    const uint32_t colour = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    g_object_unref(shot);
    return colour;
}

bool Dark(uint32_t colour)
{
    return ((colour >> 16) & 0xFF) < 80 && ((colour >> 8) & 0xFF) < 80 && (colour & 0xFF) < 80;
}
} // namespace

TEST(SobetingConfigXvfb, SlidersListsAndKeysSetByTheUserReachTheFile)
{
    using Dlg = CSobetingConfigDlg;
    ScratchDir install;
    const std::string sample = SB_SAMPLE_INSTALL;
    for (const char *name : {"Sobeting.qcf", "SbSetup.clt"})
        std::filesystem::copy_file(sample + "/" + name, install.File(name));
    const std::string before = ReadWholeFile(install.File("Sobeting.qcf"));
    ASSERT_EQ(100u, before.size());
    const std::filesystem::path oldFolder = std::filesystem::current_path();
    std::filesystem::current_path(install.Path());

    CWinApp app("SobetingConfig");
    UsedDialog dialog;
    auto focusIs = [](UsedDialog &d, int id) { EXPECT_EQ(d.Item(id), ::GetFocus()) << "focus on " << id; };
    // The first item of an open list, in the box's own coordinates.
    auto firstItem = [](UsedDialog &d, int id) { xinput::Click(d.Item(id), 20, d.Client(id).bottom + 9); };
    dialog.m_steps = {
        // The keys go to the dialog under the pointer; the first tab stop has the focus.
        [&](UsedDialog &d) {
            focusIs(d, Dlg::IDC_RESOLUTION);
            xinput::MoveTo(d.GetSafeHwnd(), 3, 3);
            xinput::Press(XK_Tab);
        },
        // Tab passes the disabled Full Screen box; Shift+Tab goes back.
        [&](UsedDialog &d) {
            focusIs(d, Dlg::IDC_COLORDEPTH);
            xinput::Press(XK_Tab, {XK_Shift_L});
        },
        // A click opens the resolution list; a click on its entry picks it.
        [&](UsedDialog &d) {
            focusIs(d, Dlg::IDC_RESOLUTION);
            xinput::Click(d.Item(Dlg::IDC_RESOLUTION), 20, 8);
        },
        [&](UsedDialog &d) {
            EXPECT_TRUE(d.Dropped(Dlg::IDC_RESOLUTION));
            firstItem(d, Dlg::IDC_RESOLUTION);
        },
        [&](UsedDialog &d) {
            EXPECT_FALSE(d.Dropped(Dlg::IDC_RESOLUTION));
            EXPECT_EQ(0, d.Selection(Dlg::IDC_RESOLUTION));
            xinput::Click(d.Item(Dlg::IDC_COLORDEPTH), 20, 8);
        },
        // Color Quality by the mouse: "16".
        [&](UsedDialog &d) {
            EXPECT_TRUE(d.Dropped(Dlg::IDC_COLORDEPTH));
            focusIs(d, Dlg::IDC_COLORDEPTH);
            firstItem(d, Dlg::IDC_COLORDEPTH);
        },
        // By the keys: Alt+Down opens, Down highlights "32", Alt+Up closes on it.
        [&](UsedDialog &d) {
            EXPECT_FALSE(d.Dropped(Dlg::IDC_COLORDEPTH));
            EXPECT_EQ(0, d.Selection(Dlg::IDC_COLORDEPTH));
            xinput::Press(XK_Down, {XK_Alt_L});
        },
        [&](UsedDialog &d) {
            EXPECT_TRUE(d.Dropped(Dlg::IDC_COLORDEPTH));
            xinput::Press(XK_Down);
        },
        [&](UsedDialog &d) {
            EXPECT_EQ(0, d.Selection(Dlg::IDC_COLORDEPTH)) << "the highlight is no choice yet";
            xinput::Press(XK_Up, {XK_Alt_L});
        },
        // A closed list's arrow chooses at once: back to "16".
        [&](UsedDialog &d) {
            EXPECT_FALSE(d.Dropped(Dlg::IDC_COLORDEPTH));
            EXPECT_EQ(1, d.Selection(Dlg::IDC_COLORDEPTH));
            xinput::Press(XK_Up);
        },
        // Opened again, a click beside it closes it and changes nothing.
        [&](UsedDialog &d) {
            EXPECT_EQ(0, d.Selection(Dlg::IDC_COLORDEPTH));
            xinput::Click(d.Item(Dlg::IDC_COLORDEPTH), 20, 8);
        },
        [&](UsedDialog &d) {
            EXPECT_TRUE(d.Dropped(Dlg::IDC_COLORDEPTH));
            xinput::Click(d.GetSafeHwnd(), 3, 3);
        },
        // Glow: its thumb (at 0) dragged halfway, past the end, and back.
        [&](UsedDialog &d) {
            EXPECT_FALSE(d.Dropped(Dlg::IDC_COLORDEPTH));
            EXPECT_EQ(0, d.Selection(Dlg::IDC_COLORDEPTH));
            EXPECT_EQ(0, d.Position(Dlg::IDC_GLOW));
            xinput::MoveTo(d.Item(Dlg::IDC_GLOW), 6, 9);
            xinput::Button(1, true);
        },
        [&](UsedDialog &d) { xinput::MoveTo(d.Item(Dlg::IDC_GLOW), d.Client(Dlg::IDC_GLOW).right / 2, 9); },
        [&](UsedDialog &d) {
            d.m_glowHalfway = d.Position(Dlg::IDC_GLOW);
            EXPECT_GT(d.m_glowHalfway, 100);
            EXPECT_LT(d.m_glowHalfway, 155);
            xinput::MoveTo(d.Item(Dlg::IDC_GLOW), d.Client(Dlg::IDC_GLOW).right + 40, 30);
        },
        [&](UsedDialog &d) {
            EXPECT_EQ(255, d.Position(Dlg::IDC_GLOW)) << "the drag goes on outside the slider";
            xinput::MoveTo(d.Item(Dlg::IDC_GLOW), d.Client(Dlg::IDC_GLOW).right / 2, 9);
        },
        [&](UsedDialog &d) {
            xinput::Button(1, false);
            focusIs(d, Dlg::IDC_GLOW);
        },
        // The focused slider shows its focus; a click on Shadow's track beyond its thumb pages.
        [&](UsedDialog &d) {
            EXPECT_EQ(d.m_glowHalfway, d.Position(Dlg::IDC_GLOW));
            EXPECT_TRUE(Dark(ScreenColour(d.Item(Dlg::IDC_GLOW), 0, 0))) << "the focus frame";
            EXPECT_EQ(1, d.Position(Dlg::IDC_SHADOW));
            xinput::Click(d.Item(Dlg::IDC_SHADOW), d.Client(Dlg::IDC_SHADOW).right - 3, 9);
        },
        // Sound Volume: two notches of the wheel up.
        [&](UsedDialog &d) {
            EXPECT_EQ(2, d.Position(Dlg::IDC_SHADOW));
            EXPECT_FALSE(Dark(ScreenColour(d.Item(Dlg::IDC_GLOW), 0, 0))) << "no focus frame once it left";
            xinput::Wheel(d.Item(Dlg::IDC_SOUNDVOLUME), d.Client(Dlg::IDC_SOUNDVOLUME).right / 2, 9, 2);
        },
        // Texture Detail: a click on its thumb gives it the focus, Home moves it to the start.
        [&](UsedDialog &d) {
            EXPECT_EQ(253, d.Position(Dlg::IDC_SOUNDVOLUME));
            xinput::Click(d.Item(Dlg::IDC_TEXTUREDETAIL), d.Client(Dlg::IDC_TEXTUREDETAIL).right - 6, 9);
        },
        [&](UsedDialog &d) {
            focusIs(d, Dlg::IDC_TEXTUREDETAIL);
            EXPECT_EQ(1, d.Position(Dlg::IDC_TEXTUREDETAIL)) << "a press on the thumb moves nothing";
            xinput::Press(XK_Home);
        },
        // Tab on to Visibility Range, two to the left.
        [&](UsedDialog &d) {
            EXPECT_EQ(0, d.Position(Dlg::IDC_TEXTUREDETAIL));
            xinput::Press(XK_Tab);
            xinput::Press(XK_Left);
            xinput::Press(XK_Left);
        },
        // Character Range, a page on.
        [&](UsedDialog &d) {
            focusIs(d, Dlg::IDC_VISIBILITY);
            EXPECT_EQ(2, d.Position(Dlg::IDC_VISIBILITY));
            xinput::Press(XK_Tab);
            xinput::Press(XK_Page_Down);
        },
        // BGM Volume past Sound Volume and Mute Sound: End, then four to the left.
        [&](UsedDialog &d) {
            focusIs(d, Dlg::IDC_CHARACTERRANGE);
            EXPECT_EQ(3, d.Position(Dlg::IDC_CHARACTERRANGE));
            for (int i = 0; i < 3; ++i)
                xinput::Press(XK_Tab);
            xinput::Press(XK_End);
            for (int i = 0; i < 4; ++i)
                xinput::Press(XK_Left);
        },
        // Mute BGM: Space checks it.
        [&](UsedDialog &d) {
            focusIs(d, Dlg::IDC_BGMVOLUME);
            EXPECT_EQ(251, d.Position(Dlg::IDC_BGMVOLUME));
            xinput::Press(XK_Tab);
            xinput::Press(XK_space);
        },
        // Neither Esc nor Enter closes this dialog.
        [&](UsedDialog &d) {
            focusIs(d, Dlg::IDC_MUTEBGM);
            EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(d.GetSafeHwnd(), Dlg::IDC_MUTEBGM));
            xinput::Press(XK_Escape);
        },
        [&](UsedDialog &d) {
            EXPECT_TRUE(IsWindowVisible(d.GetSafeHwnd()));
            xinput::Press(XK_Return);
        },
        [&](UsedDialog &d) {
            EXPECT_TRUE(IsWindowVisible(d.GetSafeHwnd()));
            const RECT ok = d.Client(IDOK);
            xinput::Click(d.Item(IDOK), ok.right / 2, ok.bottom / 2);
        },
    };
    PlatformScriptedMessageBoxes boxes;
    app.m_pMainWnd = &dialog;
    EXPECT_EQ(IDOK, dialog.DoModal());
    app.m_pMainWnd = nullptr;
    std::filesystem::current_path(oldFolder);
    EXPECT_EQ(dialog.m_steps.size(), dialog.m_step);
    EXPECT_TRUE(boxes.Boxes().empty());

    // OK wrote what the user set, and only that.
    std::string expected = before;
    auto put = [&expected](int index, int32_t value) {
        for (int i = 0; i < 4; ++i)
            expected[static_cast<size_t>(4 + 4 * index + i)] = static_cast<char>(value >> (8 * i));
    };
    put(4, 16);                    // colour depth
    put(6, 0);                     // texture detail
    put(9, 2);                     // shadow
    put(10, dialog.m_glowHalfway); // glow
    put(11, 2);                    // visibility range
    put(12, 3);                    // character range
    put(14, 0);                    // music on: Mute BGM checked
    put(15, 253);                  // sound volume
    put(16, 251);                  // music volume
    const std::string written = ReadWholeFile(install.File("Sobeting.qcf"));
    EXPECT_EQ(expected, written);
    std::string hex;
    for (unsigned char c : written)
    {
        char two[4];
        std::snprintf(two, sizeof two, "%02X", c);
        hex += two;
    }
    RecordProperty("written", hex);
    std::printf("Sobeting.qcf as OK wrote it: %s\n", hex.c_str());
}
