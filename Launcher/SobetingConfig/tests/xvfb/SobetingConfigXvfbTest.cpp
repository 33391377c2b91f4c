// The settings dialog on a virtual display (run under xvfb-run), started in a copy of the sample
// install: it shows its controls and its icon (a screenshot is left beside the test program) and OK
// writes the options file.
#include "CSobetingConfigDlg.h"

#include "LauncherMessages.h"

#include "Platform/Desktop/DesktopTesting.h"
#include "Platform/Window/MessageBoxTesting.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <set>
#include <string>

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
