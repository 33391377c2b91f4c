// The log window on GTK, on a virtual display (run under xvfb-run).
#include "KoLogger3.h"
#include "KoLogger3Win.h"

#include "Platform/Desktop/DesktopTesting.h"
#include "Platform/Desktop/RichEdit.h"
#include "Platform/Desktop/WinClipboard.h"
#include "Platform/Window/WinUserTesting.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <thread>

namespace
{
// Asks the control for its length first, then for its bytes. WM_GETTEXTLENGTH leaves out the
// terminator and WM_GETTEXT counts it in the buffer size, hence the + 1; the copied count then
// trims the string, so a three-byte text uses a buffer of 4 and ends with size 3.
std::string ControlText(HWND control)
{
    std::string text(static_cast<size_t>(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    text.resize(
        static_cast<size_t>(SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// Runs for the whole given time even when the queue is empty, because output may still be on its
// way. A WM_QUIT is taken off the queue and dropped.
void Pump(int milliseconds)
{
    const DWORD until = GetTickCount() + static_cast<DWORD>(milliseconds);
    MSG msg;
    while (GetTickCount() < until)
    {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT)
                DispatchMessageA(&msg);
        PlatformDesktopSettle(5);
    }
}

// The window last made by the factory, kept so that the test can reach its handles; the test never
// deletes it.
KoLogger3Win *g_made = nullptr;
KoLogWinSink *RememberingFactory()
{
    g_made = new KoLogger3Win;
    return g_made;
}
} // namespace

TEST(KoLogger3WinXvfb, TheWindowShowsTheLogAndItsMenusWork)
{
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    KoLogger3::SetLogWinFactory(&RememberingFactory);
    KoLogger3 log;
    ASSERT_EQ(1, log.Open(nullptr, 1));
    ASSERT_EQ(1, log.CreateLogWin(nullptr, "KoLogWinXvfb", "Log", nullptr));
    ASSERT_TRUE(PlatformDesktopRunning());
    HWND frame = g_made->GetHWnd();
    HWND edit = g_made->GetRichEdit();
    EXPECT_FALSE(IsWindowVisible(frame));
    log.ShowLogWin(1);
    log.Print("first line\n");
    // Korean and a byte that is no character: shown, and kept as logged.
    log.Print("\xC7\xD1\xB1\xDB \x80 end\n");
    // The printed text is read only after messages have been dispatched.
    Pump(300);
    EXPECT_TRUE(IsWindowVisible(frame));
    const std::string text = ControlText(edit);
    EXPECT_NE(std::string::npos, text.find("first line\n\xC7\xD1\xB1\xDB \x80 end\n"));

    // The frame's size reached the control.
    RECT frameRect{}, editRect{};
    GetClientRect(frame, &frameRect);
    GetClientRect(edit, &editRect);
    EXPECT_GT(editRect.right, 100);
    EXPECT_EQ(frameRect.right, editRect.right);
    EXPECT_EQ(frameRect.bottom, editRect.bottom);

    // Lines from another thread arrive through the window's own thread.
    std::thread printer([&] {
        for (int i = 0; i < 20; ++i)
            log.Print("worker %d\n", i);
    });
    // Joining while this thread dispatches nothing also shows that Print does not wait for the
    // window's thread.
    printer.join();
    Pump(200);
    const std::string after = ControlText(edit);
    // Each search starts at the previous hit, so the lines must be in order. The newline in the
    // pattern keeps "worker 1" from matching "worker 10".
    size_t at = 0;
    for (int i = 0; i < 20; ++i)
    {
        const size_t next = after.find("worker " + std::to_string(i) + "\n", at);
        ASSERT_NE(std::string::npos, next) << i;
        at = next;
    }

    // The context menu really opens on the desktop; the scripted choice copies the selection.
    {
        PlatformScriptedPopupMenus popups{KoLogger3Win::ID_EDIT_COPY};
        // The offset comes from the text read before the worker lines; it still holds because
        // those were appended behind it.
        const int first = static_cast<int>(text.find("first"));
        SendMessageA(edit, EM_SETSEL, first, first + 5);
        SendMessageA(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(40, 40));
        Pump(100);
        ASSERT_EQ(1u, popups.Popups().size());
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        // GTK hands over a newly allocated string, which the caller must free with g_free.
        gchar *copied = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
        ASSERT_NE(nullptr, copied);
        EXPECT_STREQ("first", copied);
        g_free(copied);
    }

    log.Close();
    EXPECT_FALSE(IsWindow(frame));
    KoLogger3::SetLogWinFactory(nullptr);
}
