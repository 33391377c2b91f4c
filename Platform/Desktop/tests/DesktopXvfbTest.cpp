// The desktop layer's GTK back end on a virtual display (run under xvfb-run).
#include "Platform/Base/WinModule.h"
#include "Platform/Desktop/DesktopTesting.h"
#include "Platform/Desktop/RichEdit.h"
#include "Platform/Desktop/WinMenu.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/WinGdi.h"
#include "Platform/Window/WinUserTesting.h"

#include <gtest/gtest.h>

#include <clocale>
#include <gtk/gtk.h>

#include <string>
#include <thread>
#include <utility>

namespace
{
// The frame of the tests: its rich-edit control fills its client area.
LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static HWND s_edit = nullptr;
    switch (message)
    {
    case WM_CREATE:
        s_edit = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 0, 0, 0, 0,
                                 window, reinterpret_cast<HMENU>(1), nullptr, nullptr);
        return s_edit ? 0 : -1;
    case WM_SIZE:
        MoveWindow(s_edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

GtkTextView *FindTextView(GtkWidget *widget)
{
    if (GTK_IS_TEXT_VIEW(widget))
        return GTK_TEXT_VIEW(widget);
    GtkTextView *found = nullptr;
    if (GTK_IS_CONTAINER(widget))
    {
        GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList *node = children; node && !found; node = node->next)
            found = FindTextView(GTK_WIDGET(node->data));
        g_list_free(children);
    }
    return found;
}

GtkTextView *TheTextView()
{
    GList *tops = gtk_window_list_toplevels();
    GtkTextView *found = nullptr;
    for (GList *node = tops; node && !found; node = node->next)
        found = FindTextView(GTK_WIDGET(node->data));
    g_list_free(tops);
    return found;
}

gboolean AnswerBox(gpointer)
{
    GList *tops = gtk_window_list_toplevels();
    for (GList *node = tops; node; node = node->next)
        if (GTK_IS_MESSAGE_DIALOG(node->data) && gtk_widget_get_visible(GTK_WIDGET(node->data)))
            gtk_dialog_response(GTK_DIALOG(node->data), IDNO);
    g_list_free(tops);
    return G_SOURCE_CONTINUE;
}
} // namespace

TEST(DesktopXvfb, FramesControlsMenusAndBoxesOnGtk)
{
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    HMODULE module = LoadLibraryA("RICHED32.DLL");
    ASSERT_NE(nullptr, module) << "GTK starts on the virtual display";
    ASSERT_TRUE(PlatformDesktopRunning());
    EXPECT_STREQ("C", std::setlocale(LC_ALL, nullptr)) << "GTK's start leaves the process's locale";
    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = FrameProc;
    frameClass.lpszClassName = "DesktopXvfbFrame";
    ASSERT_NE(0, RegisterClassA(&frameClass));
    HWND frame = CreateWindowExA(0, "DesktopXvfbFrame", "Desktop test", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, frame);
    ShowWindow(frame, SW_SHOW);
    PlatformDesktopSettle(300);
    HWND edit = nullptr;
    for (uintptr_t h = reinterpret_cast<uintptr_t>(frame) + 2; !edit && h < reinterpret_cast<uintptr_t>(frame) + 64;
         h += 2)
        if (GetParent(reinterpret_cast<HWND>(h)) == frame)
            edit = reinterpret_cast<HWND>(h);
    ASSERT_NE(nullptr, edit);

    // The frame's client size reached the control through WM_SIZE.
    RECT client{}, control{};
    GetClientRect(frame, &client);
    GetClientRect(edit, &control);
    EXPECT_GT(client.right, 300);
    EXPECT_EQ(client.right, control.right);
    EXPECT_EQ(client.bottom, control.bottom);

    // The text is shown through the code page; what does not convert shows as U+FFFD.
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("ab \xC7\xD1 \x80\n"));
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\xC7"));
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\xD1!"));
    GtkTextView *view = TheTextView();
    ASSERT_NE(nullptr, view);
    GtkTextBuffer *buffer = gtk_text_view_get_buffer(view);
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar *shown = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    EXPECT_STREQ("ab \xED\x95\x9C \xEF\xBF\xBD\n\xED\x95\x9C!", shown);
    g_free(shown);

    // A selection made on the screen is the control's.
    gtk_text_buffer_get_iter_at_offset(buffer, &start, 3);
    gtk_text_buffer_get_iter_at_offset(buffer, &end, 4);
    gtk_text_buffer_select_range(buffer, &start, &end);
    DWORD selStart = 0, selEnd = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    EXPECT_EQ(3u, selStart);
    EXPECT_EQ(5u, selEnd);

    // A popup menu really opens; the scripted item is chosen in it.
    static const uint8_t menuTemplate[] = {0, 0,   0, 0, 0x90, 0,    'p', 0, 0, 0,   0, 0, 7,
                                           0, 'a', 0, 0, 0,    0x80, 0,   8, 0, 'b', 0, 0, 0};
    HMENU menu = LoadMenuIndirectA(menuTemplate, sizeof(menuTemplate));
    ASSERT_NE(nullptr, menu);
    {
        PlatformScriptedPopupMenus popups{8};
        EXPECT_EQ(8, TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD, 50, 50, 0, frame, nullptr));
        EXPECT_EQ(1u, popups.Popups().size());
    }
    DestroyMenu(menu);

    // A message box is a GTK dialog; its answer comes back.
    const guint answering = g_timeout_add(100, AnswerBox, nullptr);
    EXPECT_EQ(IDNO, MessageBoxA(frame, "Go on?", "Question", MB_YESNO | MB_ICONQUESTION));
    g_source_remove(answering);

    // The close box: WM_CLOSE destroys the frame and its control.
    gtk_window_close(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))));
    PlatformDesktopSettle(200);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_TRUE(UnregisterClassA("DesktopXvfbFrame", nullptr));
    EXPECT_TRUE(FreeLibrary(module));
}

namespace
{
// An 8 x 8 icon: red on the left half, blue on the right, its top row masked out.
HICON MakeIcon(uint32_t left, uint32_t right)
{
    uint32_t colour[64];
    for (int i = 0; i < 64; ++i)
        colour[i] = (i % 8) < 4 ? left : right;
    uint8_t mask[16] = {0xFF}; // rows of 2 bytes; bit set: transparent
    HBITMAP colourBitmap = CreateBitmap(8, 8, 1, 32, colour);
    HBITMAP maskBitmap = CreateBitmap(8, 8, 1, 1, mask);
    ICONINFO info{TRUE, 4, 4, maskBitmap, colourBitmap};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colourBitmap);
    DeleteObject(maskBitmap);
    return icon;
}
} // namespace

// WM_SETICON keeps the icon of each kind and answers the one replaced; the desktop shows the big
// icon, else the small one, transparent where the mask is set.
TEST(DesktopXvfb, TheWindowsIconIsShownByTheDesktop)
{
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    ASSERT_NE(nullptr, LoadLibraryA("RICHED32.DLL")) << "GTK starts on the virtual display";
    ASSERT_TRUE(PlatformDesktopRunning());
    EXPECT_STREQ("C", std::setlocale(LC_ALL, nullptr)) << "GTK's start leaves the process's locale";
    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = DefWindowProcA;
    frameClass.lpszClassName = "DesktopXvfbIconFrame";
    ASSERT_NE(0, RegisterClassA(&frameClass));
    HWND frame = CreateWindowExA(0, "DesktopXvfbIconFrame", "Icon test", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, frame);
    ShowWindow(frame, SW_SHOW);
    PlatformDesktopSettle(100);
    int width = 0, height = 0;
    DWORD pixel = 0;
    EXPECT_FALSE(PlatformDesktopWindowIcon(frame, &width, &height, &pixel, 0, 0)) << "no icon yet";

    HICON small = MakeIcon(0x00FF0000, 0x000000FF);
    HICON big = MakeIcon(0x0000FF00, 0x00FFFF00);
    EXPECT_EQ(0, SendMessageA(frame, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)));
    ASSERT_TRUE(PlatformDesktopWindowIcon(frame, &width, &height, &pixel, 1, 5));
    EXPECT_EQ(8, width);
    EXPECT_EQ(8, height);
    EXPECT_EQ(0xFF0000FFu, pixel) << "red, opaque";
    ASSERT_TRUE(PlatformDesktopWindowIcon(frame, &width, &height, &pixel, 6, 5));
    EXPECT_EQ(0xFFFF0000u, pixel) << "blue, opaque";
    ASSERT_TRUE(PlatformDesktopWindowIcon(frame, &width, &height, &pixel, 1, 0));
    EXPECT_EQ(0u, pixel >> 24) << "the masked row is transparent";

    // The big icon is the one shown; setting it again answers the one it replaces.
    EXPECT_EQ(0, SendMessageA(frame, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(small)));
    EXPECT_EQ(reinterpret_cast<LRESULT>(small),
              SendMessageA(frame, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)));
    ASSERT_TRUE(PlatformDesktopWindowIcon(frame, &width, &height, &pixel, 1, 5));
    EXPECT_EQ(0xFF00FF00u, pixel) << "green, from the big icon";
    EXPECT_EQ(reinterpret_cast<LRESULT>(big), SendMessageA(frame, WM_GETICON, ICON_BIG, 0));
    EXPECT_EQ(reinterpret_cast<LRESULT>(small), SendMessageA(frame, WM_GETICON, ICON_SMALL, 0));
    EXPECT_EQ(reinterpret_cast<LRESULT>(small), SendMessageA(frame, WM_GETICON, ICON_SMALL2, 0));
    EXPECT_EQ(0, SendMessageA(frame, WM_SETICON, 7, reinterpret_cast<LPARAM>(big))) << "no such kind";

    // Without the big icon the small one shows again; without either, none.
    SendMessageA(frame, WM_SETICON, ICON_BIG, 0);
    ASSERT_TRUE(PlatformDesktopWindowIcon(frame, &width, &height, &pixel, 1, 5));
    EXPECT_EQ(0xFF0000FFu, pixel);
    SendMessageA(frame, WM_SETICON, ICON_SMALL, 0);
    EXPECT_FALSE(PlatformDesktopWindowIcon(frame, &width, &height, &pixel, 1, 5));
    EXPECT_EQ(0, SendMessageA(frame, WM_GETICON, ICON_SMALL2, 0));

    DestroyWindow(frame);
    DestroyIcon(small);
    DestroyIcon(big);
    EXPECT_TRUE(UnregisterClassA("DesktopXvfbIconFrame", nullptr));
}

namespace
{
// Once a message box is shown, another thread (as the host's signal watcher does) posts the quit
// to the thread that shows it.
gboolean QuitFromElsewhere(gpointer data)
{
    GList *tops = gtk_window_list_toplevels();
    bool shown = false;
    for (GList *node = tops; node; node = node->next)
        shown = shown || (GTK_IS_MESSAGE_DIALOG(node->data) && gtk_widget_get_visible(GTK_WIDGET(node->data)));
    g_list_free(tops);
    if (!shown)
        return G_SOURCE_CONTINUE;
    auto *posted = static_cast<std::pair<DWORD, bool> *>(data);
    const DWORD thread = posted->first;
    std::thread([thread] { PostThreadMessageA(thread, WM_QUIT, 0, 0); }).join();
    posted->second = true;
    return G_SOURCE_REMOVE;
}
} // namespace

TEST(DesktopXvfb, AQuitPostedWhileABoxIsOpenEndsTheBoxAndStaysForTheMessageLoop)
{
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    ASSERT_NE(nullptr, LoadLibraryA("RICHED32.DLL")) << "GTK starts on the virtual display";
    ASSERT_TRUE(PlatformDesktopRunning());
    std::pair<DWORD, bool> posted{GetCurrentThreadId(), false};
    const guint quitting = g_timeout_add(100, QuitFromElsewhere, &posted);
    // Nobody answers the boxes: the quit ends each with its safe answer. (A box that would wait on
    // is answered No after a while, so the test ends.)
    const guint late = g_timeout_add(3000, AnswerBox, nullptr);
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, "The game's files are damaged.", "ERROR", MB_OK));
    if (!posted.second)
        g_source_remove(quitting);
    EXPECT_TRUE(posted.second) << "the box ended before the quit came";
    MSG msg{};
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the quit waits for the message loop";
    // A box opened while the quit waits ends at once, and the quit still waits.
    EXPECT_EQ(IDNO, MessageBoxA(nullptr, "Go on?", "Question", MB_YESNO));
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    g_source_remove(late);
}
