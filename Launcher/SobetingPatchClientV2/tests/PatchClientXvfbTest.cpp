// The patch client's window on a virtual display (run under xvfb-run) with its real worker against
// a local patch server whose patch fails: the worker's failure reaches the player as one message
// box of the desktop, shown by the window's thread. A screenshot of each box is left beside the
// test program.
#include "CPatchClientDlg.h"
#include "PatchWorkerState.h"

#include "Platform/Base/WinModuleTesting.h"
#include "Platform/Desktop/DesktopTesting.h"
#include "Platform/Files/WinReg.h"
#include "Platform/Files/WinRegTesting.h"
#include "Tools/TestSupport/GcabCabinet.h"
#include "Tools/TestSupport/ScratchDir.h"
#include "Tools/TestSupport/ScriptedHttpServer.h"
#include "Tools/TestSupport/WholeFile.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The desktop's message boxes seen on the screen: their texts, each answered after a screenshot.
struct SeenBoxes
{
    std::string screenshot; // path of the first box's screenshot
    std::vector<std::string> texts;
    GtkWidget *current = nullptr;
    int ticks = 0;
    // How far each box's middle stands from its owner's, or the screen's for a box without one.
    std::vector<std::pair<int, int>> offCentre;
};

gboolean LookForBoxes(gpointer data)
{
    auto *seen = static_cast<SeenBoxes *>(data);
    GList *windows = gtk_window_list_toplevels();
    GtkWidget *box = nullptr;
    for (GList *at = windows; at; at = at->next)
    {
        GtkWidget *widget = GTK_WIDGET(at->data);
        if (GTK_IS_MESSAGE_DIALOG(widget) && gtk_widget_get_mapped(widget))
            box = widget;
    }
    g_list_free(windows);
    if (!box)
    {
        seen->current = nullptr;
        return G_SOURCE_CONTINUE;
    }
    if (box != seen->current)
    {
        // A new box: looked at on the next tick, once it is drawn.
        seen->current = box;
        seen->ticks = 0;
        return G_SOURCE_CONTINUE;
    }
    if (++seen->ticks < 3)
        return G_SOURCE_CONTINUE;
    int x = 0, y = 0, left = 0, top = 0;
    gdk_window_get_origin(gtk_widget_get_window(box), &x, &y);
    GdkWindow *under = gdk_get_default_root_window();
    if (GtkWindow *owner = gtk_window_get_transient_for(GTK_WINDOW(box)))
    {
        under = gtk_widget_get_window(GTK_WIDGET(owner));
        gdk_window_get_origin(under, &left, &top);
    }
    seen->offCentre.emplace_back(x + gtk_widget_get_allocated_width(box) / 2 - left - gdk_window_get_width(under) / 2,
                                 y + gtk_widget_get_allocated_height(box) / 2 - top - gdk_window_get_height(under) / 2);
    gchar *text = nullptr;
    g_object_get(box, "text", &text, nullptr);
    seen->texts.push_back(text ? text : "");
    g_free(text);
    if (seen->texts.size() == 1)
    {
        GdkWindow *root = gdk_get_default_root_window();
        if (GdkPixbuf *shot =
                gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root)))
        {
            gdk_pixbuf_save(shot, seen->screenshot.c_str(), "png", nullptr, nullptr);
            g_object_unref(shot);
        }
    }
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    seen->current = nullptr;
    return G_SOURCE_CONTINUE;
}

// The window of a program in the scratch install; it ends a while after its worker has ended.
class ShownWindow : public CPatchClientDlg
{
  public:
    std::string m_programPath;
    int m_quietTicks = 0;
    int m_ticks = 0;
    int m_labelRows = -1; // rows of the screen that show the "AUTO START" label's colour

    // The label beside the check box (337, 454), as the screen shows the window's picture.
    int LabelRows() const
    {
        int left = 0, top = 0;
        if (!PlatformDesktopScreenOrigin(GetSafeHwnd(), &left, &top))
            return -1;
        GdkPixbuf *shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), left + 355, top + 440, 110, 35);
        if (!shot)
            return -1;
        const int channels = gdk_pixbuf_get_n_channels(shot), stride = gdk_pixbuf_get_rowstride(shot);
        const guchar *pixels = gdk_pixbuf_get_pixels(shot);
        int rows = 0;
        for (int y = 0; y < gdk_pixbuf_get_height(shot); ++y)
        {
            bool label = false;
            for (int x = 0; x < gdk_pixbuf_get_width(shot) && !label; ++x)
            {
                const guchar *p = pixels + y * stride + x * channels;
                label = p[0] == 200 && p[1] == 200 && p[2] == 220;
            }
            rows += label ? 1 : 0;
        }
        g_object_unref(shot);
        return rows;
    }

    BOOL OnInitDialog() override
    {
        const BOOL result = CPatchClientDlg::OnInitDialog();
        SetTimer(9, 200, nullptr);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == 9)
        {
            const bool ended = !g_PatchWorker.thread || WaitForSingleObject(g_PatchWorker.thread, 0) == WAIT_OBJECT_0;
            m_quietTicks = ended ? m_quietTicks + 1 : 0;
            if (m_labelRows < 0 && m_ticks >= 1)
                m_labelRows = LabelRows();
            // A second after the worker's end every message has been shown; a minute at most.
            if (m_quietTicks > 5 || ++m_ticks > 300)
            {
                KillTimer(9);
                EndDialog(IDOK);
            }
            return 0;
        }
        return CPatchClientDlg::WindowProc(message, wParam, lParam);
    }

  protected:
    std::string GetProgramPath() const override
    {
        return m_programPath;
    }
    void ShowNoticePage(const RECT &) override
    {
    }
};

std::string PatchList(uint32_t version)
{
    std::string bytes(12, '\0');
    for (int i = 0; i < 4; ++i)
    {
        bytes[i] = static_cast<char>(version >> (8 * i));
        bytes[4 + i] = static_cast<char>(10 >> (8 * i));
    }
    return bytes;
}
} // namespace

TEST(PatchClientXvfb, AFailedPatchShowsOneMessageOfTheDesktop)
{
    const struct
    {
        const char *what;
        bool cabinetServed; // else the server answers 404 for it
        const char *message;
        const char *screenshot;
    } cases[] = {
        {"an archive that cannot be made", true, "failed to create IRD file", "SobetingPatchClientV2-archive.png"},
        {"a cabinet the server does not have", false, "unknown error", "SobetingPatchClientV2-no-cabinet.png"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string install = dir.Path() + "/install";
        std::filesystem::create_directories(install + "/Models");
        // A file where the archive's folder belongs: the archive can be neither opened nor made.
        WriteWholeFile(install + "/Models/Avatar", "in the way");
        std::filesystem::create_directories(dir.Path() + "/config");
        PlatformSetRegistryFolder((dir.Path() + "/config").c_str());
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quarnetz\\Sorbeting", 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
        const std::string installPath = install + "/";
        RegSetValueExA(key, "InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE *>(installPath.c_str()),
                       static_cast<DWORD>(installPath.size() + 1));
        RegCloseKey(key);
        PlatformSetModuleFolder(install.c_str());

        ScriptedHttpServer server;
        server.ScriptBody("/sg/version.ini", "[VERSION]\nSelfUpdateVersion=0\nLatestVersion=1\n[PATH]\nRegRoot=x\n"
                                             "PatchRoot=" +
                                                 server.Url("/sg/") + "\n");
        server.ScriptBody("/sg/patchinfo.dat", PatchList(1));
        if (c.cabinetServed)
        {
            const std::string cab =
                MakeGcabCabinet(dir.Path(), "1.cab", {{"Models/Avatar.IRD/x.tga", "x"}, {"after.txt", "y"}}, true);
            ASSERT_FALSE(cab.empty());
            server.ScriptBody("/sg/new/1.cab", ReadWholeFile(cab));
        }
        WriteWholeFile(install + "/verurl.ini", "[URL]\nversionurl=" + server.Url("/sg/version.ini") + "\n");

        const std::filesystem::path oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(install);
        SeenBoxes seen;
        seen.screenshot = (oldFolder / c.screenshot).string();
        {
            CWinApp app("SobetingPatchClientV2");
            ShownWindow window;
            window.m_programPath = install + "/Sorbeting.exe";
            const guint look = g_timeout_add(100, &LookForBoxes, &seen);
            app.m_pMainWnd = &window;
            EXPECT_EQ(IDOK, window.DoModal());
            app.m_pMainWnd = nullptr;
            // The label's letters stand as high as a line of text, not a few pixels.
            EXPECT_GE(window.m_labelRows, 9);
            g_source_remove(look);
        }
        std::filesystem::current_path(oldFolder);
        PlatformSetModuleFolder(nullptr);
        PlatformSetRegistryFolder(nullptr);

        ASSERT_TRUE(PlatformDesktopRunning());
        EXPECT_EQ(std::vector<std::string>{c.message}, seen.texts) << "one box, on the screen";
        for (const auto &off : seen.offCentre)
        {
            EXPECT_LE(std::abs(off.first), 2) << "the box stands in the middle of its owner or the screen";
            EXPECT_LE(std::abs(off.second), 2);
        }
        EXPECT_TRUE(std::filesystem::exists(seen.screenshot));
        EXPECT_FALSE(std::filesystem::exists(install + "/after.txt")) << "the extraction stopped at the failure";
        EXPECT_FALSE(std::filesystem::exists(install + "/verinfo.pkg"));
    }
}
