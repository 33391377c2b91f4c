// The log window on the headless desktop: its window, text, menus and commands, and the logger
// with it.
#include "KoLogger3.h"
#include "KoLogger3Win.h"

#include "Platform/Desktop/CommDlgTesting.h"
#include "Platform/Desktop/DesktopTesting.h"
#include "Platform/Desktop/RichEdit.h"
#include "Platform/Desktop/WinClipboard.h"
#include "Platform/Desktop/WinMenu.h"
#include "Platform/Window/WinUserTesting.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// The tests register this same name again and again, which works because Destroy and a failed
// window creation in Create both unregister it.
const char *const kClass = "KoLogWinTest";

// WM_GETTEXT needs room for the terminating NUL but leaves it out of its result, hence the extra
// byte and the second resize.
std::string ControlText(HWND control)
{
    std::string text(static_cast<size_t>(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    text.resize(
        static_cast<size_t>(SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// The log window the logger made last.
KoLogger3Win *g_made = nullptr;
// Does the same as KoLogger3Win::Factory but keeps the pointer. The logger owns the object, so
// g_made must not be used once the logger has deleted it.
KoLogWinSink *RememberingFactory()
{
    g_made = new KoLogger3Win;
    return g_made;
}

// Runs whatever is queued for this thread and returns when the queue is empty, without waiting for
// more. A quit message is skipped, so the messages behind it are still dispatched.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
            continue;
        DispatchMessageA(&msg);
    }
}

class KoLogger3WinTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Set for each test, because the last one switches to another backend.
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        // Null empties the clipboard, so text cut or copied in one test cannot enable pasting in
        // the next.
        PlatformSetClipboardText(nullptr);
    }
    void TearDown() override
    {
        // Destroy comes before the queue is emptied, so that messages posted during the
        // destruction are removed as well. It checks each handle, so tests that made no window can
        // run it too.
        m_win.Destroy();
        // A quit posted by a destroyed frame must not reach the next test.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
    }
    void CreateWindow()
    {
        // A failing ASSERT leaves only this helper, and the calling test would go on without a
        // window.
        ASSERT_EQ(1, m_win.Create(nullptr, kClass, "Log", nullptr));
        MoveWindow(m_win.GetHWnd(), 0, 0, 640, 480, TRUE);
    }
    HWND Edit() const
    {
        return m_win.GetRichEdit();
    }
    // The end is exclusive: 0 to 4 selects the first four characters, and equal values only place
    // the caret.
    void Select(int start, int end)
    {
        SendMessageA(Edit(), EM_SETSEL, start, end);
    }

    // Its destructor calls Destroy a second time after TearDown, which by then finds only null
    // handles.
    KoLogger3Win m_win;
};
} // namespace

TEST_F(KoLogger3WinTest, CreateRefusesMissingNamesAndFailedRegistrationOrWindow)
{
    // Both refusals happen before a class is registered, so there is nothing to undo.
    EXPECT_EQ(0, m_win.Create(nullptr, nullptr, "Log", nullptr));
    EXPECT_EQ(0, m_win.Create(nullptr, kClass, nullptr, nullptr));

    // Taking the name first makes the RegisterClassA call in Create fail.
    WNDCLASSA taken{};
    taken.lpfnWndProc = DefWindowProcA;
    taken.lpszClassName = "KoLogWinTaken";
    ASSERT_NE(0, RegisterClassA(&taken));
    EXPECT_EQ(0, m_win.Create(nullptr, "KoLogWinTaken", "Log", nullptr));
    // Create returned before reaching its own UnregisterClassA, so the class registered here must
    // still be there to remove.
    EXPECT_TRUE(UnregisterClassA("KoLogWinTaken", nullptr));

    // A procedure that fails the creation fails Create, and the class goes again.
    auto failing = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        return m == WM_CREATE ? -1 : DefWindowProcA(w, m, wp, lp);
    };
    // The -1 for WM_CREATE makes CreateWindowExA return null. Create stores m_hWnd only after
    // success, so the handle checked next is still null.
    EXPECT_EQ(0, m_win.Create(nullptr, kClass, "Log", failing));
    EXPECT_EQ(nullptr, m_win.GetHWnd());
}

TEST_F(KoLogger3WinTest, CreateRegistersDllProcAndKeepsTheWindowHiddenUntilShown)
{
    CreateWindow();
    HWND frame = m_win.GetHWnd();
    ASSERT_NE(nullptr, frame);
    // Passing null for the procedure selects DllProc, and the user data holds the object that
    // DllProc looks up.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&KoLogger3Win::DllProc), GetWindowLongPtrA(frame, GWLP_WNDPROC));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&m_win), GetWindowLongPtrA(frame, GWLP_USERDATA));
    EXPECT_NE(nullptr, GetMenu(frame)) << "the class's menu 101 is the menu bar";
    EXPECT_EQ(ES_READONLY, GetWindowLongPtrA(Edit(), GWL_STYLE) & ES_READONLY);
    EXPECT_FALSE(IsWindowVisible(frame));

    KoLogger3 log;
    KoLogger3::SetLogWinFactory(nullptr);
    // 1 is SW_SHOWNORMAL and 0 is SW_HIDE.
    m_win.ShowWindow(1);
    EXPECT_TRUE(IsWindowVisible(frame));
    m_win.ShowWindow(0);
    EXPECT_FALSE(IsWindowVisible(frame));
}

TEST_F(KoLogger3WinTest, SetTextAppendsInOrderAndRefusesWithoutWindowOrText)
{
    // Before Create there is no control, and SetText reports this with 0.
    EXPECT_EQ(0, m_win.SetText("no window\n"));
    CreateWindow();
    EXPECT_EQ(0, m_win.SetText(nullptr));
    EXPECT_EQ(1, m_win.SetText("first\n"));
    EXPECT_EQ(1, m_win.SetText("second\n"));
    // An empty text counts as success, but Append returns before it touches the control. All these
    // calls come from the creating thread, so the text can be read without running messages.
    EXPECT_EQ(1, m_win.SetText(""));
    EXPECT_EQ("first\nsecond\n", ControlText(Edit()));
    EXPECT_FALSE(SendMessageA(Edit(), EM_CANUNDO, 0, 0)) << "logged text is not undoable";
}

TEST_F(KoLogger3WinTest, SetTextKeepsTheUsersSelection)
{
    CreateWindow();
    m_win.SetText("alpha beta\n");
    // Selects "beta". The append moves the caret to 11, inserts there, and must then select 6 to
    // 10 again.
    Select(6, 10);
    m_win.SetText("gamma\n");
    DWORD start = 0, end = 0;
    SendMessageA(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(6u, start);
    EXPECT_EQ(10u, end);
    EXPECT_EQ("alpha beta\ngamma\n", ControlText(Edit()));
}

TEST_F(KoLogger3WinTest, SetTextColorColoursAllText)
{
    CreateWindow();
    m_win.SetText("red text\n");
    m_win.SetTextColor(200, 10, 20);
    CHARFORMATA format{};
    format.cbSize = sizeof(format);
    // SetTextColor applies its format with SCF_ALL, and the test expects the default format to
    // have changed with it, so that text logged later gets the colour too.
    SendMessageA(Edit(), EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(RGB(200, 10, 20), format.crTextColor);
    EXPECT_EQ(0u, format.dwEffects & CFE_AUTOCOLOR);
}

TEST_F(KoLogger3WinTest, InitMenuGreysWhatCannotBeDone)
{
    CreateWindow();
    HMENU menu = m_win.GetContextMenu();
    ASSERT_NE(nullptr, menu);
    m_win.SetText("some logged text\n");
    struct Case
    {
        const char *name;
        int selStart, selEnd;
        const char *clipboard;
        bool makeUndo;
        // These say what must be enabled. "cut" stands for copy and clear as well, since
        // OnInitMenu gives the three one state.
        bool undo, cut, paste;
    } cases[] = {
        {"nothing selected, empty clipboard", 3, 3, nullptr, false, false, false, false},
        {"a selection", 0, 4, nullptr, false, false, true, false},
        {"text on the clipboard", 2, 2, "x", false, false, false, true},
        {"an undoable change", 0, 0, "pasted", true, true, false, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformSetClipboardText(c.clipboard);
        if (c.makeUndo)
        {
            // Logged text cannot be undone, so a paste command creates the change for undo. The
            // caret at 0 makes it insert without replacing anything. No step clears the undo
            // history, so this case has to be the last.
            Select(0, 0);
            SendMessageA(m_win.GetHWnd(), WM_COMMAND, KoLogger3Win::ID_EDIT_PASTE, 0);
        }
        Select(c.selStart, c.selEnd);
        // Sends what the system sends when a menu opens; OnInitMenu updates the menu given in
        // wParam.
        SendMessageA(m_win.GetHWnd(), WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        auto grey = [&](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
        EXPECT_EQ(!c.undo, grey(KoLogger3Win::ID_EDIT_UNDO));
        EXPECT_EQ(!c.cut, grey(KoLogger3Win::ID_EDIT_CUT));
        EXPECT_EQ(!c.cut, grey(KoLogger3Win::ID_EDIT_COPY));
        EXPECT_EQ(!c.cut, grey(KoLogger3Win::ID_EDIT_CLEAR));
        EXPECT_EQ(!c.paste, grey(KoLogger3Win::ID_EDIT_PASTE));
    }
}

TEST_F(KoLogger3WinTest, SaveCommandsWriteTheTextByteForByte)
{
    CreateWindow();
    // The first line takes 10 bytes with its newline, so the selection from 10 to 13 below covers
    // exactly the three bytes that start the second line.
    ScratchDir dir;
    // Korean text and bytes that are no character of the code page, as logged.
    const std::string logged = "\xC7\xD1\xB1\xDB line\n\x80\xFF\xC7 odd\n";
    m_win.SetText(logged.c_str());
    struct Case
    {
        const char *name;
        WPARAM command;
        int selStart, selEnd;
        const char *file; // null: cancel
        std::string expected;
    } cases[] = {
        {"save as: the whole text", KoLogger3Win::ID_FILE_SAVEAS, 0, 0, "all.log", logged},
        {"save as without extension", KoLogger3Win::ID_FILE_SAVEAS, 0, 0, "noext", logged},
        {"select save: the selection", KoLogger3Win::ID_EDIT_SELECTSAVE, 0, 4, "sel.log", logged.substr(0, 4)},
        {"select save: empty selection", KoLogger3Win::ID_EDIT_SELECTSAVE, 5, 5, "empty.log", ""},
        {"select save: invalid bytes", KoLogger3Win::ID_EDIT_SELECTSAVE, 10, 13, "odd.log", logged.substr(10, 3)},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformScriptedFileDialogs dialogs;
        // The scripted answer takes the place of a user, so GetSaveFileNameA returns without
        // waiting.
        dialogs.AddPath(dir.File(c.file));
        Select(c.selStart, c.selEnd);
        SendMessageA(m_win.GetHWnd(), WM_COMMAND, c.command, 0);
        ASSERT_EQ(1u, dialogs.Dialogs().size());
        // The filter is recorded with a bar where SaveText has a NUL between the description and
        // the pattern.
        EXPECT_EQ("Log file (*.log)|*.log", dialogs.Dialogs()[0].filter);
        EXPECT_EQ("log", dialogs.Dialogs()[0].defaultExtension);
        EXPECT_TRUE(dialogs.Dialogs()[0].flags & OFN_OVERWRITEPROMPT);
        // The dialog adds the default extension only when the name has none: "noext" is saved as
        // "noext.log", while "all.log" stays as it is.
        const std::string path = dir.File(c.file) + (std::string(c.file).find('.') == std::string::npos ? ".log" : "");
        EXPECT_EQ(c.expected, ReadWholeFile(path));
        // SaveText creates the file even for an empty selection, so its existence is checked apart
        // from its content.
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

TEST_F(KoLogger3WinTest, SaveWritesNothingWhenCancelledOrTheFileCannotBeMade)
{
    CreateWindow();
    ScratchDir dir;
    m_win.SetText("text\n");
    {
        PlatformScriptedFileDialogs dialogs;
        // On cancel SaveText returns before CreateFileA, so the folder must stay empty.
        dialogs.AddCancel();
        SendMessageA(m_win.GetHWnd(), WM_COMMAND, KoLogger3Win::ID_FILE_SAVEAS, 0);
        EXPECT_EQ(1u, dialogs.Dialogs().size());
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    }
    {
        PlatformScriptedFileDialogs dialogs;
        // CreateFileA does not create missing folders, so this path makes it fail and SaveText
        // reports it through OutputDebugStringA.
        dialogs.AddPath(dir.File("missing/folder/x.log"));
        DebugCapture debug;
        SendMessageA(m_win.GetHWnd(), WM_COMMAND, KoLogger3Win::ID_FILE_SAVEAS, 0);
        EXPECT_NE(std::string::npos, debug.Text().find("cannot be created"));
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    }
}

TEST_F(KoLogger3WinTest, EditCommandsWorkOnTheReadOnlyControlAndLeaveItReadOnly)
{
    CreateWindow();
    HWND frame = m_win.GetHWnd();
    m_win.SetText("hello world\n");
    // SendMessageA returns only after OnCommand has finished, so each result can be checked at
    // once.
    auto command = [&](WPARAM id) { SendMessageA(frame, WM_COMMAND, id, 0); };
    auto readOnly = [&] { return (GetWindowLongPtrA(Edit(), GWL_STYLE) & ES_READONLY) != 0; };

    // Cuts "hello " with its blank, which leaves "world\n". The clipboard keeps those six
    // characters for the paste further down.
    Select(0, 6);
    command(KoLogger3Win::ID_EDIT_CUT);
    EXPECT_EQ("world\n", ControlText(Edit()));
    EXPECT_TRUE(readOnly());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

    command(KoLogger3Win::ID_EDIT_UNDO);
    EXPECT_EQ("hello world\n", ControlText(Edit()));
    EXPECT_TRUE(readOnly());

    // Removes " world". WM_CLEAR does not touch the clipboard, so the next paste still inserts
    // "hello " and gives "hello hello\n".
    Select(5, 11);
    command(KoLogger3Win::ID_EDIT_CLEAR);
    EXPECT_EQ("hello\n", ControlText(Edit()));
    EXPECT_TRUE(readOnly());

    Select(0, 0);
    command(KoLogger3Win::ID_EDIT_PASTE);
    EXPECT_EQ("hello hello\n", ControlText(Edit()));
    EXPECT_TRUE(readOnly());

    command(KoLogger3Win::ID_EDIT_SELECTALL);
    // Starts at 1 so that the expected 0 can only come from the control. The end is 12: eleven
    // characters and the newline.
    DWORD start = 1, end = 0;
    SendMessageA(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(0u, start);
    EXPECT_EQ(12u, end);

    // With the clipboard emptied, the paste that follows can insert only what ID_EDIT_COPY put
    // there.
    PlatformSetClipboardText(nullptr);
    // Selects the second "hello" without its newline; pasted at the front, it gives "hellohello
    // hello\n".
    Select(6, 11);
    command(KoLogger3Win::ID_EDIT_COPY);
    EXPECT_EQ("hello hello\n", ControlText(Edit()));
    Select(0, 0);
    command(KoLogger3Win::ID_EDIT_PASTE);
    EXPECT_EQ("hellohello hello\n", ControlText(Edit()));
}

TEST_F(KoLogger3WinTest, ExitDestroysTheFrameAndPostsQuit)
{
    CreateWindow();
    HWND frame = m_win.GetHWnd();
    // The command destroys the frame before SendMessageA returns, and DllProc answers WM_DESTROY
    // with PostQuitMessage(0). The 0 is the wParam checked at the end.
    SendMessageA(frame, WM_COMMAND, KoLogger3Win::ID_FILE_EXIT, 0);
    EXPECT_FALSE(IsWindow(frame));
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(0u, msg.wParam);
}

TEST_F(KoLogger3WinTest, SizeFocusAndContextMenu)
{
    CreateWindow();
    HWND frame = m_win.GetHWnd();
    // The control has to fill the whole client area. The expected numbers rely on the headless
    // desktop giving the frame a client area as large as the window.
    MoveWindow(frame, 0, 0, 300, 200, TRUE);
    RECT rect{};
    ASSERT_TRUE(GetClientRect(Edit(), &rect));
    EXPECT_EQ(300, rect.right);
    EXPECT_EQ(200, rect.bottom);

    // DllProc passes the focus on to the control, so the frame never keeps it.
    SetFocus(frame);
    EXPECT_EQ(Edit(), GetFocus());

    // Scripts the user's choice, so TrackPopupMenu returns without waiting for a click.
    PlatformScriptedPopupMenus popups{KoLogger3Win::ID_EDIT_SELECTALL};
    m_win.SetText("abc\n");
    // The control passes the right click's menu on to the frame.
    SendMessageA(Edit(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Edit()), MAKELPARAM(120, 45));
    ASSERT_EQ(1u, popups.Popups().size());
    EXPECT_EQ(m_win.GetContextMenu(), popups.Popups()[0].menu);
    EXPECT_EQ(frame, popups.Popups()[0].owner);
    EXPECT_EQ(120, popups.Popups()[0].x);
    EXPECT_EQ(45, popups.Popups()[0].y);
    Pump(); // the chosen command arrives posted
    DWORD start = 1, end = 0;
    SendMessageA(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(0u, start);
    // "abc\n" has four characters, so selecting everything ends at 4.
    EXPECT_EQ(4u, end);
}

TEST_F(KoLogger3WinTest, LoggerShowsItsLinesAndCloseDestroysTheWindow)
{
    KoLogger3::SetLogWinFactory(&RememberingFactory);
    {
        KoLogger3 log;
        ASSERT_EQ(1, log.Open(nullptr, 1));
        ASSERT_EQ(1, log.CreateLogWin(nullptr, kClass, "Log", nullptr));
        log.Print("one\n");
        log.PrintS("two\n");
        log.Print("three\n");
        ASSERT_NE(nullptr, g_made);
        HWND found = g_made->GetRichEdit();
        ASSERT_NE(nullptr, found);
        const std::string text = ControlText(found);
        EXPECT_NE(std::string::npos, text.find("KoLogger3 started on logging process."));
        // The two blanks before "three" are not in the text given to Print, so the logger must
        // have put them there.
        const size_t one = text.find("one\n"), two = text.find("two\n"), three = text.find("  three\n");
        EXPECT_TRUE(one != std::string::npos && two > one && three > two) << text;

        // A second thread's lines: the printer never waits for this thread, and they appear in
        // order once this thread runs its messages.
        std::thread printer([&] {
            for (int i = 0; i < 50; ++i)
                log.Print("thread line %d\n", i);
        });
        // Joining before Pump proves that the printer can finish while this thread handles no
        // messages. Its lines wait in m_pending until then.
        printer.join();
        // On this thread SetText flushes the queue before it appends, so the fifty lines land
        // ahead of this one. The wake message that Pump dispatches then finds nothing left.
        log.Print("after the thread\n");
        Pump();
        const std::string after = ControlText(found);
        size_t at = 0;
        for (int i = 0; i < 50; ++i)
        {
            const size_t next = after.find("thread line " + std::to_string(i) + "\n", at);
            ASSERT_NE(std::string::npos, next) << i;
            at = next;
        }
        EXPECT_GT(after.find("after the thread"), at);

        // The frame must be looked up before Close, because afterwards the control has no parent
        // to ask for.
        HWND frame = GetParent(found);
        log.Close();
        EXPECT_FALSE(IsWindow(frame));
        EXPECT_FALSE(IsWindow(found));
    }
    // The factory is set for the whole class and not for one logger, so it is taken back for the
    // tests that follow.
    KoLogger3::SetLogWinFactory(nullptr);
}

TEST_F(KoLogger3WinTest, WithoutADisplayCreateLogWinFailsAndTheLogGoesOn)
{
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    // With a display the window could really open, and the failure expected below would not occur.
    if (getenv("DISPLAY") || getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "a display is there";
    ScratchDir dir;
    KoLogger3::SetLogWinFactory(&KoLogger3Win::Factory);
    {
        DebugCapture debug;
        KoLogger3 log;
        ASSERT_EQ(1, log.Open(dir.File("x.log").c_str(), 1));
        // The library cannot be loaded, so OnCreate returns -1, CreateWindowExA fails, and Create
        // and CreateLogWin return 0. The captured message shows that it failed at this step.
        EXPECT_EQ(0, log.CreateLogWin(nullptr, kClass, "Log", nullptr));
        EXPECT_NE(std::string::npos, debug.Text().find("RICHED32.DLL cannot be loaded"));
        // The logger has no window now, but its line must still reach both the debug output and
        // the file.
        log.Print("still logging\n");
        log.Close();
        EXPECT_NE(std::string::npos, debug.Text().find("still logging"));
        EXPECT_NE(std::string::npos, ReadWholeFile(dir.File("x.log")).find("still logging"));
    }
    KoLogger3::SetLogWinFactory(nullptr);
}
