// Dialogs from templates and the standard controls, headless.
#include "DialogTemplateBuilder.h"

#include "Platform/Desktop/WinDialog.h"
#include "Platform/Window/WinUserTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks dialogs and their controls without a display, by sending and posting the messages a
// user's actions would cause. The fixture selects the headless backend before each test. Most
// tests build a template with DialogTemplateBuilder, create the dialog with RecordingProc as its
// procedure, and then compare control state and the recorded messages with what Windows would
// give. The dialog and the test share the global g_recorder, so a test points it at its own
// Recorder before creating a dialog and sets it back to null before that Recorder goes away.
class DialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    }
};

// Every control kind, ids 100..108.
DialogTemplateBuilder EveryKind()
{
    // The order of the items matters: OK is the first tab stop, and a radio group runs from one
    // WS_GROUP item to the next, so 101 to 103 form one group that the group box 104 ends.
    DialogTemplateBuilder builder(DS_SETFONT | WS_POPUP, 200, 120, "Setup");
    builder.Item(IDOK, 0x80, "", BS_DEFPUSHBUTTON | WS_TABSTOP, "OK")
        .Item(IDCANCEL, 0x80, "", BS_PUSHBUTTON | WS_TABSTOP, "Cancel")
        .Item(100, 0x80, "", BS_AUTOCHECKBOX | WS_TABSTOP, "Window mode")
        .Item(101, 0x80, "", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "Low")
        .Item(102, 0x80, "", BS_AUTORADIOBUTTON, "Mid")
        .Item(103, 0x80, "", BS_AUTORADIOBUTTON, "High")
        .Item(104, 0x80, "", BS_GROUPBOX | WS_GROUP, "Quality")
        .Item(105, 0x80, "", BS_OWNERDRAW, "Skin")
        .Item(106, 0x82, "", SS_RIGHT, "Version 1.0")
        .Item(107, 0x85, "", CBS_DROPDOWNLIST | WS_TABSTOP, "")
        .Item(108, 0, TRACKBAR_CLASSA, TBS_HORZ, "", 0, 0, 100, 12)
        .Item(109, 0, PROGRESS_CLASSA, 0, "", 0, 0, 100, 12);
    return builder;
}

// Returning std::string makes EXPECT_EQ against a literal compare the characters rather than the
// pointers.
std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

// The text is fetched by message, so this works for the dialog and its controls alike; anything
// past 127 characters would be cut to fit the buffer.
std::string TextOf(HWND window)
{
    char text[128] = {};
    SendMessageA(window, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
    return text;
}

// Sends the press and the release straight to the control, both at client point (1, 1), so the
// release falls inside the button and counts as a click.
void Click(HWND control)
{
    SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
}

// What a dialog procedure saw, in order of arrival: each pair is the message and its wParam, while
// the lParam is dropped.
struct Recorder
{
    std::vector<std::pair<UINT, WPARAM>> messages;
    INT_PTR initAnswer = TRUE;
};
// Not owned: it points at a local of the running test. It must be set before a dialog using
// RecordingProc is created, because the answer to WM_INITDIALOG is read through it.
Recorder *g_recorder = nullptr;

// Records the messages the tests ask about and ends the dialog on OK or Cancel. Other messages are
// answered FALSE, which leaves them to the default handling; that is how WM_CLOSE comes back as an
// IDCANCEL command.
INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (g_recorder && (message == WM_INITDIALOG || message == WM_COMMAND || message == WM_HSCROLL ||
                       message == WM_DRAWITEM || message == WM_TIMER))
        g_recorder->messages.emplace_back(message, wParam);
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    {
        // The codes 41 and 42 differ from IDOK and IDCANCEL, so a test can tell that the value
        // given to EndDialog came back and not the button's id.
        EndDialog(dialog, LOWORD(wParam) == IDOK ? 41 : 42);
        return TRUE;
    }
    return message == WM_INITDIALOG ? g_recorder->initAnswer : FALSE;
}
} // namespace

TEST_F(DialogTest, TemplateWithEveryControlKindLoadsItsControlsById)
{
    Recorder recorder;
    g_recorder = &recorder;
    const std::vector<uint8_t> bytes = EveryKind().Bytes();
    HWND dialog = PlatformCreateDialogIndirect(nullptr, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr,
                                               RecordingProc, 0);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(PLATFORM_DIALOG_CLASS, ClassOf(dialog));
    EXPECT_EQ("Setup", TextOf(dialog));
    struct Expected
    {
        int id;
        const char *className;
        const char *text;
    } expected[] = {{IDOK, "BUTTON", "OK"},     {100, "BUTTON", "Window mode"}, {103, "BUTTON", "High"},
                    {105, "BUTTON", "Skin"},    {106, "STATIC", "Version 1.0"}, {107, "COMBOBOX", ""},
                    {108, TRACKBAR_CLASSA, ""}, {109, PROGRESS_CLASSA, ""}};
    for (const Expected &e : expected)
    {
        HWND control = GetDlgItem(dialog, e.id);
        ASSERT_NE(nullptr, control) << e.id;
        EXPECT_EQ(e.className, ClassOf(control));
        EXPECT_EQ(e.text, TextOf(control));
        EXPECT_EQ(dialog, GetParent(control));
        EXPECT_EQ(e.id, GetDlgCtrlID(control));
    }
    EXPECT_EQ(nullptr, GetDlgItem(dialog, 999));
    // Dialog units: 100 across is 150 pixels, 12 down is 19.
    RECT slider{};
    GetClientRect(GetDlgItem(dialog, 108), &slider);
    EXPECT_EQ(150, slider.right);
    EXPECT_EQ(19, slider.bottom);
    // WM_INITDIALOG came first; its TRUE gave the focus to the first tab stop.
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(static_cast<UINT>(WM_INITDIALOG), recorder.messages.front().first);
    EXPECT_EQ(GetDlgItem(dialog, IDOK), GetFocus());
    DestroyWindow(dialog);
    g_recorder = nullptr;
}

TEST_F(DialogTest, TemplatesCutShortAreRefusedAtEveryLength)
{
    const std::vector<uint8_t> bytes = EveryKind().Bytes();
    // The loop begins with an empty template and stops one byte short of the full one, which is
    // the first length that would be accepted.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        // The last item's extra-byte count is what ends the template: every shorter cut fails.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(nullptr, PlatformCreateDialogIndirect(nullptr, cut.data(), static_cast<DWORD>(cut.size()), nullptr,
                                                        nullptr, 0))
            << length;
    }
    // A count of items beyond those present is refused as well.
    std::vector<uint8_t> inflated = bytes;
    // Byte 8 is the low byte of the item count, after the two four-byte style fields. The count
    // goes from 12 to 255 while the data still ends after the twelfth item.
    inflated[8] = 0xFF;
    EXPECT_EQ(nullptr, PlatformCreateDialogIndirect(nullptr, inflated.data(), static_cast<DWORD>(inflated.size()),
                                                    nullptr, nullptr, 0));
}

TEST_F(DialogTest, ButtonsComboSliderAndProgressKeepTheirState)
{
    Recorder recorder;
    g_recorder = &recorder;
    const std::vector<uint8_t> bytes = EveryKind().Bytes();
    HWND dialog = PlatformCreateDialogIndirect(nullptr, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr,
                                               RecordingProc, 0);
    ASSERT_NE(nullptr, dialog);
    // Drops what creation recorded, WM_INITDIALOG among it, so that the searches below see just
    // the effects of the input sent here.
    recorder.messages.clear();

    Click(GetDlgItem(dialog, 100));
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(dialog, 100));
    Click(GetDlgItem(dialog, 100));
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), IsDlgButtonChecked(dialog, 100));
    // A press let go outside the button is no click.
    SendMessageA(GetDlgItem(dialog, 100), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    // The button is 40 dialog units wide, about 60 pixels, so x = 500 lies well outside it.
    SendMessageA(GetDlgItem(dialog, 100), WM_LBUTTONUP, 0, MAKELPARAM(500, 1));
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), IsDlgButtonChecked(dialog, 100));

    // Radio buttons of one group exclude each other; the group box starts another group.
    Click(GetDlgItem(dialog, 101));
    Click(GetDlgItem(dialog, 103));
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), IsDlgButtonChecked(dialog, 101));
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(dialog, 103));
    // A disabled button takes no click.
    EnableWindow(GetDlgItem(dialog, 102), FALSE);
    // Had 102 taken this click, it would have unchecked 103, its neighbour in the group.
    Click(GetDlgItem(dialog, 102));
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(dialog, 103));

    int clicks = 0;
    // A WM_COMMAND carries the notification code in the high word of wParam and the control's id
    // in the low word.
    for (const auto &m : recorder.messages)
        if (m.first == WM_COMMAND && HIWORD(m.second) == BN_CLICKED)
            ++clicks;
    EXPECT_EQ(4, clicks); // two checks, two radios; not the press let go outside, not the disabled one

    HWND combo = GetDlgItem(dialog, 107);
    EXPECT_EQ(CB_ERR, SendMessageA(combo, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(0, SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("640x480")));
    EXPECT_EQ(1, SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("800x600")));
    // Inserting at 0 moves the others down: the list is now 320x240, 640x480, 800x600, so index 2
    // below is 800x600.
    EXPECT_EQ(0, SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("320x240")));
    EXPECT_EQ(3, SendMessageA(combo, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(2, SendMessageA(combo, CB_SETCURSEL, 2, 0));
    char text[32] = {};
    // The result is the text's length without its terminator, 7 for "800x600".
    EXPECT_EQ(7, SendMessageA(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)));
    EXPECT_STREQ("800x600", text);
    // An index past the end fails and also clears the selection made before, as the next line
    // shows.
    EXPECT_EQ(CB_ERR, SendMessageA(combo, CB_SETCURSEL, 9, 0));
    EXPECT_EQ(CB_ERR, SendMessageA(combo, CB_GETCURSEL, 0, 0));
    // A start index of -1 searches from the top, and the match ignores case: "640X480" finds the
    // entry at index 1.
    EXPECT_EQ(1, SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("640X480")));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    // The arrow key stands for the user's choice: it moves the selection from 0 to 1 and has to
    // tell the parent with CBN_SELCHANGE.
    SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(1, SendMessageA(combo, CB_GETCURSEL, 0, 0));
    bool selChange = false;
    for (const auto &m : recorder.messages)
        selChange =
            selChange || (m.first == WM_COMMAND && HIWORD(m.second) == CBN_SELCHANGE && LOWORD(m.second) == 107);
    EXPECT_TRUE(selChange);

    HWND slider = GetDlgItem(dialog, 108);
    // The range is packed as minimum in the low word and maximum in the high word. Position 9 is
    // then pulled back to 4, and one step left gives 3.
    SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 4));
    SendMessageA(slider, TBM_SETPOS, TRUE, 9);
    EXPECT_EQ(4, SendMessageA(slider, TBM_GETPOS, 0, 0)); // kept inside the range
    SendMessageA(slider, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(3, SendMessageA(slider, TBM_GETPOS, 0, 0));
    // An arrow is a line's move, as Windows reports it (the position is the thumb's codes' only).
    bool scrolled = false;
    for (const auto &m : recorder.messages)
        scrolled = scrolled || (m.first == WM_HSCROLL && m.second == MAKEWPARAM(TB_LINEUP, 0));
    EXPECT_TRUE(scrolled);

    HWND progress = GetDlgItem(dialog, 109);
    SendMessageA(progress, PBM_SETRANGE32, 0, 1000);
    // PBM_SETPOS answers the position it replaces, here still 0; the new one is read back with
    // PBM_GETPOS.
    EXPECT_EQ(0, SendMessageA(progress, PBM_SETPOS, 500, 0));
    EXPECT_EQ(500, SendMessageA(progress, PBM_GETPOS, 0, 0));
    SendMessageA(progress, PBM_SETPOS, 5000, 0);
    EXPECT_EQ(1000, SendMessageA(progress, PBM_GETPOS, 0, 0));
    // With FALSE as wParam the answer is the upper limit; TRUE would ask for the lower.
    EXPECT_EQ(1000, SendMessageA(progress, PBM_GETRANGE, FALSE, 0));

    // Painting an owner-draw button asks its parent to draw it.
    recorder.messages.clear();
    InvalidateRect(GetDlgItem(dialog, 105), nullptr, TRUE);
    // InvalidateRect just marks the button; UpdateWindow paints it at once, so the WM_DRAWITEM is
    // recorded before the next line looks for it.
    UpdateWindow(GetDlgItem(dialog, 105));
    ASSERT_EQ(1u, recorder.messages.size());
    EXPECT_EQ(static_cast<UINT>(WM_DRAWITEM), recorder.messages[0].first);
    EXPECT_EQ(105u, recorder.messages[0].second);
    DestroyWindow(dialog);
    g_recorder = nullptr;
}

TEST_F(DialogTest, ModalDialogReturnsEndDialogsCodeForEnterEscapeAndClose)
{
    Recorder recorder;
    g_recorder = &recorder;
    const std::vector<uint8_t> bytes = EveryKind().Bytes();
    // One way of closing the modal dialog: the message to post, its wParam, and the code the call
    // must return.
    struct Case
    {
        UINT message;
        WPARAM wParam;
        INT_PTR result;
    } cases[] = {{WM_KEYDOWN, VK_RETURN, 41}, {WM_KEYDOWN, VK_ESCAPE, 42}, {WM_CLOSE, 0, 42}};
    for (const Case &c : cases)
    {
        // The key arrives through the queue, as a user's key would, once the loop runs.
        static const Case *s_case = nullptr;
        // The pointer is static because a lambda can become a plain dialog procedure only without
        // captures. Its initializer runs once, so it is assigned anew for each case.
        s_case = &c;
        auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
            // Posting from WM_INITDIALOG is the test's chance to act, since the call below does
            // not return until the dialog ends. The keys go to the check box 100, so Enter must be
            // turned into the default button's command and Escape into Cancel's.
            if (message == WM_INITDIALOG)
                PostMessageA(s_case->message == WM_CLOSE ? dialog : GetDlgItem(dialog, 100), s_case->message,
                             s_case->wParam, 0);
            return RecordingProc(dialog, message, wParam, lParam);
        };
        EXPECT_EQ(c.result,
                  DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), nullptr, proc, 0));
    }
    // No template has the id 4321: a dialog that cannot be created answers -1, which no case above
    // returns.
    EXPECT_EQ(-1, DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4321), nullptr, RecordingProc, 0));
    g_recorder = nullptr;
}

TEST_F(DialogTest, TimersFireAndStop)
{
    DialogTemplateBuilder builder(WS_POPUP, 50, 50, "Timer");
    Recorder recorder;
    g_recorder = &recorder;
    HWND dialog = PlatformCreateDialogIndirect(nullptr, builder.Bytes().data(),
                                               static_cast<DWORD>(builder.Bytes().size()), nullptr, RecordingProc, 0);
    ASSERT_NE(nullptr, dialog);
    // Without a timer procedure, each tick arrives through the queue as a WM_TIMER whose wParam is
    // the timer's id, 7.
    ASSERT_NE(0u, SetTimer(dialog, 7, 10, nullptr));
    MSG msg{};
    int ticks = 0;
    // The tick count is tested first, so the loop does not wait for another message after the
    // second tick. Two ticks show that the timer repeats.
    while (ticks < 2 && GetMessageA(&msg, nullptr, 0, 0))
    {
        if (msg.message == WM_TIMER)
        {
            EXPECT_EQ(dialog, msg.hwnd);
            EXPECT_EQ(7u, msg.wParam);
            ++ticks;
        }
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(2, ticks);
    EXPECT_TRUE(KillTimer(dialog, 7));
    // The first call removed the timer, so a second one finds nothing to stop.
    EXPECT_FALSE(KillTimer(dialog, 7));
    PostMessageA(dialog, WM_NULL, 0, 0);
    // Thirty milliseconds is three periods of the timer; if it were still running, a tick would be
    // due when the queue is emptied below.
    Sleep(30);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        EXPECT_NE(static_cast<UINT>(WM_TIMER), msg.message);
    DestroyWindow(dialog);
    g_recorder = nullptr;
}

TEST_F(DialogTest, FindWindowFindsADialogOfARegisteredCopyOfTheDialogClass)
{
    WNDCLASSA copy{};
    ASSERT_TRUE(GetClassInfoA(nullptr, PLATFORM_DIALOG_CLASS, &copy));
    EXPECT_NE(nullptr, copy.lpfnWndProc);
    // The copy keeps the dialog class's window procedure and changes just the name, so windows of
    // the new class still behave as dialogs.
    copy.lpszClassName = "SorbetingTestPatcher";
    ASSERT_NE(0, RegisterClassA(&copy));
    WNDCLASSA missing{};
    EXPECT_FALSE(GetClassInfoA(nullptr, "NoSuchClass", &missing));

    Recorder recorder;
    g_recorder = &recorder;
    DialogTemplateBuilder builder(WS_POPUP, 50, 50, "Patcher", "SorbetingTestPatcher");
    builder.Item(IDOK, 0x80, "", BS_PUSHBUTTON, "OK");
    HWND dialog = PlatformCreateDialogIndirect(nullptr, builder.Bytes().data(),
                                               static_cast<DWORD>(builder.Bytes().size()), nullptr, RecordingProc, 0);
    ASSERT_NE(nullptr, dialog);
    // The class name matches whatever its case, and a null argument matches anything; when both
    // are given, both must match.
    EXPECT_EQ(dialog, FindWindowA("sorbetingtestpatcher", nullptr));
    EXPECT_EQ(dialog, FindWindowA(nullptr, "Patcher"));
    EXPECT_EQ(nullptr, FindWindowA("SorbetingTestPatcher", "Other"));
    // Its procedure is the dialog's: OK reaches RecordingProc, which ends it.
    SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    INT_PTR result = 0;
    // EndDialog on a dialog without a modal loop leaves its result to be asked for here; the
    // window itself is destroyed by the test.
    EXPECT_TRUE(PlatformDialogEnded(dialog, &result));
    EXPECT_EQ(41, result);
    DestroyWindow(dialog);
    // The window has to be gone before its class can be unregistered.
    EXPECT_EQ(nullptr, FindWindowA("SorbetingTestPatcher", nullptr));
    EXPECT_TRUE(UnregisterClassA("SorbetingTestPatcher", nullptr));
    g_recorder = nullptr;
}
