// The desktop layer without a display (the headless back end): menus, the rich-edit control, the
// save dialog's answers, desktop windows and the built-in module.
#include "Platform/Base/WinModule.h"
#include "Platform/Desktop/CommDlgTesting.h"
#include "Platform/Desktop/DesktopTesting.h"
#include "Platform/Desktop/RichEdit.h"
#include "Platform/Desktop/WinClipboard.h"
#include "Platform/Desktop/WinMenu.h"
#include "Platform/Window/WinUserTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Tests the desktop layer through the same Windows calls and messages a program would use, on the
// headless back end. The menu tests build templates byte by byte with Tpl and need no window. The
// DesktopTest fixture makes a frame with a rich-edit child for each test, and its helpers read the
// control's text and selection back through messages. The save dialog test queues its answers in
// advance, and they are used up in order, one per dialog.
std::vector<uint8_t> Word(uint16_t w)
{
    // Low byte first, as the template wants: 4008 is 0x0FA8 and becomes A8, 0F.
    return {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
}

// A template from parts: words and ASCII texts (each with its NUL).
struct Tpl
{
    std::vector<uint8_t> bytes;
    // Returns the object itself, so a template can be written as one chain of calls.
    Tpl &W(uint16_t w)
    {
        auto b = Word(w);
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    Tpl &T(const char *text)
    {
        // Going through uint8_t keeps a character above 0x7F from being sign-extended. "x" becomes
        // 78 00 00 00, and an empty text is the NUL word alone.
        for (; *text; ++text)
            W(static_cast<uint8_t>(*text));
        return W(0);
    }
};

// One popup, "dummy", holding Undo, a separator, Copy and Select All at positions 0 to 3. Select
// All's MF_END closes the popup's level, and the popup's own MF_END closes the top one.
Tpl ContextMenu()
{
    Tpl t;
    t.W(0).W(0);
    t.W(MF_POPUP | MF_END).T("dummy");
    t.W(0).W(4008).T("&Undo");
    t.W(0).W(0).T("");
    t.W(0).W(4006).T("&Copy");
    t.W(MF_END).W(4010).T("Select &All");
    return t;
}

class DesktopTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The back end is chosen before any window is made.
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        // Loading the module is what makes the rich-edit class available, so it comes before the
        // control is created.
        m_module = LoadLibraryA("RICHED32.DLL");
        ASSERT_NE(nullptr, m_module);
        WNDCLASSA frameClass{};
        frameClass.lpfnWndProc = DefWindowProcA;
        frameClass.lpszClassName = "DesktopTestFrame";
        RegisterClassA(&frameClass);
        m_frame = CreateWindowExA(0, "DesktopTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(nullptr, m_frame);
        // For a child window the menu argument carries the control's id, here 1.
        m_edit = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | ES_MULTILINE, 0, 0, 100, 100, m_frame,
                                 reinterpret_cast<HMENU>(1), nullptr, nullptr);
        ASSERT_NE(nullptr, m_edit);
        PlatformSetClipboardText(nullptr);
    }
    void TearDown() override
    {
        // A test may have destroyed the frame itself. Windows go first, then their class, then the
        // module that the control's class comes from.
        if (IsWindow(m_frame))
            DestroyWindow(m_frame);
        UnregisterClassA("DesktopTestFrame", nullptr);
        FreeLibrary(m_module);
    }
    std::string Text()
    {
        // The extra byte is for the NUL that WM_GETTEXT writes; the count it returns leaves the
        // NUL out, so resizing trims it.
        std::string text(static_cast<size_t>(SendMessageA(m_edit, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
        text.resize(
            static_cast<size_t>(SendMessageA(m_edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
        return text;
    }
    std::pair<DWORD, DWORD> Sel()
    {
        DWORD start = 0, end = 0;
        SendMessageA(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    std::string SelText()
    {
        // EM_GETSELTEXT is given no buffer size, so the buffer has room for the largest possible
        // selection, the whole text and its NUL.
        std::string text(Text().size() + 1, '\0');
        text.resize(static_cast<size_t>(SendMessageA(m_edit, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()))));
        return text;
    }
    // With undo left FALSE the replacement is not recorded as something to undo.
    void Replace(const char *text, BOOL undo = FALSE)
    {
        SendMessageA(m_edit, EM_REPLACESEL, undo, reinterpret_cast<LPARAM>(text));
    }

    HMODULE m_module = nullptr;
    HWND m_frame = nullptr;
    HWND m_edit = nullptr;
};
} // namespace

TEST(DesktopMenus, MalformedOrTruncatedTemplatesAreRefused)
{
    // The template's last byte belongs to the NUL of its last text, so even a cut of one byte
    // leaves it incomplete.
    const Tpl good = ContextMenu();
    HMENU menu = LoadMenuIndirectA(good.bytes.data(), static_cast<DWORD>(good.bytes.size()));
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(4, GetMenuItemCount(GetSubMenu(menu, 0)));
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(DestroyMenu(menu)) << "a destroyed menu is no menu";

    // Every cut of a good template is truncated.
    for (size_t size = 0; size < good.bytes.size(); ++size)
        EXPECT_EQ(nullptr, LoadMenuIndirectA(good.bytes.data(), static_cast<DWORD>(size))) << size;
    // Each case breaks one rule. Version 1 is not read at all; a header size of 200 starts the
    // items at byte 204, past the end; without MF_END the reader looks for another item where the
    // bytes stop; and a popup's own MF_END closes the level around it, not the level of its items.
    struct Case
    {
        const char *name;
        Tpl tpl;
    } cases[] = {
        {"extended version", Tpl().W(1).W(4).W(0).W(0).W(MF_END).W(1).T("x")},
        {"header size past the end", Tpl().W(0).W(200).W(MF_END).W(1).T("x")},
        {"no end flag", Tpl().W(0).W(0).W(0).W(1).T("x")},
        {"popup without end", Tpl().W(0).W(0).W(MF_POPUP | MF_END).T("p").W(0).W(1).T("x")},
    };
    for (Case &c : cases)
        EXPECT_EQ(nullptr, LoadMenuIndirectA(c.tpl.bytes.data(), static_cast<DWORD>(c.tpl.bytes.size()))) << c.name;
    // Nesting deeper than menus go.
    Tpl deep;
    deep.W(0).W(0);
    // The bytes are complete and every level is closed, so depth alone makes the reader refuse
    // this one, at its seventeenth nested popup.
    for (int i = 0; i < 40; ++i)
        deep.W(MF_POPUP | MF_END).T("p");
    deep.W(MF_END).W(1).T("x");
    EXPECT_EQ(nullptr, LoadMenuIndirectA(deep.bytes.data(), static_cast<DWORD>(deep.bytes.size())));
    EXPECT_EQ(nullptr, LoadMenuA(nullptr, MAKEINTRESOURCEA(999)));
}

TEST(DesktopMenus, ItemStatesByCommandAndPosition)
{
    const Tpl tpl = ContextMenu();
    HMENU menu = LoadMenuIndirectA(tpl.bytes.data(), static_cast<DWORD>(tpl.bytes.size()));
    HMENU popup = GetSubMenu(menu, 0);
    // Asked of the top menu, the command is found inside the popup; the value returned is the
    // state before the change.
    EXPECT_EQ(static_cast<BOOL>(MF_ENABLED), EnableMenuItem(menu, 4006, MF_BYCOMMAND | MF_GRAYED));
    EXPECT_EQ(static_cast<UINT>(MF_GRAYED), GetMenuState(popup, 4006, MF_BYCOMMAND));
    // Position 2 is Copy, since the separator counts as an item.
    EXPECT_EQ(static_cast<BOOL>(MF_GRAYED), EnableMenuItem(popup, 2, MF_BYPOSITION | MF_ENABLED));
    EXPECT_EQ(static_cast<UINT>(MF_ENABLED), GetMenuState(popup, 4006, MF_BYCOMMAND));
    EXPECT_EQ(-1, EnableMenuItem(menu, 9999, MF_BYCOMMAND | MF_GRAYED));
    // The right side is -1 only when the id is 0, so this passes exactly for an id of 0.
    EXPECT_EQ(static_cast<UINT>(-1), GetMenuItemID(popup, 1) == 0 ? static_cast<UINT>(-1) : 0u)
        << "the separator has no command";
    // Undo is a plain command, and position 5 is past the single item of the top menu.
    EXPECT_EQ(nullptr, GetSubMenu(popup, 0));
    EXPECT_EQ(nullptr, GetSubMenu(menu, 5));
    DestroyMenu(menu);
}

TEST_F(DesktopTest, WindowsOfTheDesktopAndTheBuiltInModule)
{
    EXPECT_EQ(nullptr, GetProcAddress(m_module, "DllMain"));
    EXPECT_EQ(m_frame, GetParent(m_edit));
    // The id given in SetUp comes back.
    EXPECT_EQ(1, GetWindowLongPtrA(m_edit, GWLP_ID));
    EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(m_edit, nullptr));
    // A child without a parent is refused.
    EXPECT_EQ(nullptr,
              CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    // The class stays while a control lives; destroying the frame destroys the control.
    DestroyWindow(m_frame);
    EXPECT_FALSE(IsWindow(m_edit));
    // The name matches without its extension and in lower case. This load is paired with its own
    // FreeLibrary; the fixture's reference is released in TearDown.
    HMODULE again = LoadLibraryA("riched32");
    EXPECT_EQ(m_module, again);
    EXPECT_TRUE(FreeLibrary(again));
}

TEST_F(DesktopTest, AWindowComingIntoViewOrResizedIsPaintedWhole)
{
    RECT area{};
    BOOL erase = FALSE;
    // Clears whatever creation left waiting, so that the area seen next comes from showing the
    // window.
    ASSERT_TRUE(ValidateRect(m_frame, nullptr));
    EXPECT_FALSE(PlatformGetInvalid(m_frame, nullptr, nullptr));
    ShowWindow(m_frame, SW_SHOW);
    ASSERT_TRUE(PlatformGetInvalid(m_frame, &area, &erase));
    // The area is the full 300 by 200 the frame was created with.
    EXPECT_EQ(300, area.right - area.left);
    EXPECT_EQ(200, area.bottom - area.top);
    EXPECT_TRUE(erase);
    // Shown again while in view: nothing to paint.
    ValidateRect(m_frame, nullptr);
    ShowWindow(m_frame, SW_SHOW);
    EXPECT_FALSE(PlatformGetInvalid(m_frame, nullptr, nullptr));
    // A child shown, then moved without a new size, then given one.
    ShowWindow(m_edit, SW_SHOW);
    EXPECT_TRUE(PlatformGetInvalid(m_edit, nullptr, nullptr));
    ValidateRect(m_edit, nullptr);
    // The control was created 100 by 100, so this changes its place only.
    MoveWindow(m_edit, 10, 10, 100, 100, TRUE);
    EXPECT_FALSE(PlatformGetInvalid(m_edit, nullptr, nullptr));
    // A new size makes the whole control invalid, not just the strip that was added.
    MoveWindow(m_edit, 10, 10, 120, 90, TRUE);
    ASSERT_TRUE(PlatformGetInvalid(m_edit, &area, nullptr));
    EXPECT_EQ(120, area.right - area.left);
    EXPECT_EQ(90, area.bottom - area.top);
}

TEST_F(DesktopTest, ReplaceSelectionSelectionAndLimit)
{
    // Nothing is selected yet, so the text is inserted, and the caret ends up behind its 11 bytes.
    Replace("hello world");
    EXPECT_EQ("hello world", Text());
    EXPECT_EQ(std::make_pair(11u, 11u), Sel());
    SendMessageA(m_edit, EM_SETSEL, 6, 11);
    EXPECT_EQ("world", SelText());
    Replace("there");
    EXPECT_EQ("hello there", Text());
    SendMessageA(m_edit, EM_SETSEL, 9, 2); // reversed
    EXPECT_EQ(std::make_pair(2u, 9u), Sel());
    // An end of -1 stands for the end of the text.
    SendMessageA(m_edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(std::make_pair(0u, 11u), Sel());
    // A start of -1 drops the selection and leaves the caret at its end, here 11.
    SendMessageA(m_edit, EM_SETSEL, -1, 0);
    EXPECT_EQ(std::make_pair(11u, 11u), Sel());

    // The text has 11 bytes, so 3 remain. The second two-byte character would make 16 and is left
    // out whole rather than split.
    SendMessageA(m_edit, EM_LIMITTEXT, 14, 0);
    Replace("!\xC7\xD1\xB1\xDB"); // room for 3 bytes: "!" and one whole character
    EXPECT_EQ("hello there!\xC7\xD1", Text());
    // At the limit of 14 nothing more goes in.
    Replace("more");
    EXPECT_EQ("hello there!\xC7\xD1", Text());
}

TEST_F(DesktopTest, PositionsNeverSplitACharacterAndOddBytesStay)
{
    // Korean pairs, a lone lead byte and bytes no character starts with.
    const std::string text = "a\xC7\xD1\xB1\xDB\x80\xFF"
                             "b\xC7";
    Replace(text.c_str());
    EXPECT_EQ(text, Text());
    // The bytes are: a at 0, pairs at 1 and 3, the odd bytes at 5 and 6, b at 7 and the lone lead
    // byte at 8. Both ends move back to the start of their pair, 2 to 1 and 4 to 3.
    SendMessageA(m_edit, EM_SETSEL, 2, 4); // inside the first and second pair
    EXPECT_EQ(std::make_pair(1u, 3u), Sel());
    EXPECT_EQ("\xC7\xD1", SelText());
    // The text is 9 bytes long, so an end of 10 is taken as 9.
    SendMessageA(m_edit, EM_SETSEL, 5, 10);
    // The literal is split because a hex escape takes in every hex digit after it, and b is one.
    EXPECT_EQ("\x80\xFF"
              "b\xC7",
              SelText());
    // A lone lead byte at the end pairs with a trail byte added after it.
    SendMessageA(m_edit, EM_SETSEL, -1, 0);
    Replace("\xA1z");
    EXPECT_EQ(text + "\xA1z", Text());
    // The lead byte at 8 and the added A1 at 9 now form one character, so a start of 9 moves back
    // to 8.
    SendMessageA(m_edit, EM_SETSEL, 9, 11);
    EXPECT_EQ(std::make_pair(8u, 11u), Sel());
}

TEST_F(DesktopTest, UndoReadOnlyAndTheClipboard)
{
    Replace("one two", FALSE);
    EXPECT_FALSE(SendMessageA(m_edit, EM_CANUNDO, 0, 0));
    // Selects " two", the space included, so the cut leaves "one".
    SendMessageA(m_edit, EM_SETSEL, 3, 7);
    SendMessageA(m_edit, WM_CUT, 0, 0);
    EXPECT_EQ("one", Text());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(SendMessageA(m_edit, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessageA(m_edit, EM_UNDO, 0, 0));
    EXPECT_EQ("one two", Text());
    EXPECT_TRUE(SendMessageA(m_edit, EM_UNDO, 0, 0)); // again: redo
    EXPECT_EQ("one", Text());
    // Text logged at the end keeps the undo.
    SendMessageA(m_edit, EM_SETSEL, 3, 3);
    Replace(" three");
    EXPECT_TRUE(SendMessageA(m_edit, EM_CANUNDO, 0, 0));

    SendMessageA(m_edit, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(GetWindowLongPtrA(m_edit, GWL_STYLE) & ES_READONLY);
    // Something is selected, so a cut or clear that was let through would change the text.
    SendMessageA(m_edit, EM_SETSEL, 0, 3);
    for (UINT refused : {WM_CUT, WM_CLEAR, WM_PASTE})
        SendMessageA(m_edit, refused, 0, 0);
    // The control still had something to undo a moment ago; being read-only is what refuses it.
    EXPECT_FALSE(SendMessageA(m_edit, EM_UNDO, 0, 0));
    EXPECT_EQ("one three", Text());
    SendMessageA(m_edit, WM_COPY, 0, 0); // copying is reading
    SendMessageA(m_edit, EM_SETREADONLY, FALSE, 0);
    // 9 is the end of "one three". The paste brings the "one" copied while the control was
    // read-only.
    SendMessageA(m_edit, EM_SETSEL, 9, 9);
    SendMessageA(m_edit, WM_PASTE, 0, 0);
    EXPECT_EQ("one threeone", Text());

    ASSERT_TRUE(OpenClipboard(m_frame));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    // The clipboard is already closed, so a second close fails.
    EXPECT_FALSE(CloseClipboard());
    const UINT rtf = RegisterClipboardFormatA("Rich Text Format");
    // Registered formats are numbered from 0xC000 up, clear of the predefined ones such as
    // CF_TEXT.
    EXPECT_GE(rtf, 0xC000u);
    // Names are compared without regard to case, so the same number comes back.
    EXPECT_EQ(rtf, RegisterClipboardFormatA("rich text format"));
    EXPECT_EQ(0u, RegisterClipboardFormatA(""));
    EXPECT_FALSE(IsClipboardFormatAvailable(rtf));
}

TEST_F(DesktopTest, CharacterFormatIsOneColourForAllText)
{
    CHARFORMATA format{};
    format.cbSize = sizeof(format);
    // The returned mask names the colour as the only attribute the control reports.
    EXPECT_EQ(static_cast<LRESULT>(CFM_COLOR),
              SendMessageA(m_edit, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
    EXPECT_TRUE(format.dwEffects & CFE_AUTOCOLOR);
    format.dwMask = CFM_COLOR;
    // The automatic colour has to be switched off for crTextColor to count.
    format.dwEffects = 0;
    format.crTextColor = RGB(1, 2, 3);
    EXPECT_TRUE(SendMessageA(m_edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format)));
    // A colour for the selection alone is refused, as the control keeps one for all its text.
    EXPECT_FALSE(SendMessageA(m_edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
    CHARFORMATA small = format;
    // A size that matches no form of the structure is refused.
    small.cbSize = 20;
    EXPECT_FALSE(SendMessageA(m_edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&small)));
    CHARFORMATA read{};
    read.cbSize = sizeof(read);
    SendMessageA(m_edit, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(RGB(1, 2, 3), read.crTextColor);
    // Setting the mask returns the former one, which is 0 for a new control.
    EXPECT_EQ(0, SendMessageA(m_edit, EM_SETEVENTMASK, 0, ENM_KEYEVENTS));
    EXPECT_EQ(ENM_KEYEVENTS, SendMessageA(m_edit, EM_GETEVENTMASK, 0, 0));
}

TEST(DesktopSaveDialog, ScriptedAnswersDefaultExtensionAndSmallBuffers)
{
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    // Room for 15 characters and the NUL: "/tmp/a.log" fits with its 10, while the third scripted
    // path has 21.
    char path[16] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    // Pairs of a name and a pattern, each ended by a NUL, with an empty string after the last
    // pair.
    ofn.lpstrFilter = "Log file (*.log)\0*.log\0Any\0*.*\0\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof(path);
    ofn.lpstrDefExt = "log";
    EXPECT_FALSE(GetSaveFileNameA(&ofn)) << "no desktop, no script: cancelled";
    // An error code tells a dialog that could not open from one the user cancelled, which gives 0
    // further down.
    EXPECT_EQ(static_cast<DWORD>(CDERR_INITIALIZATION), CommDlgExtendedError());

    PlatformScriptedFileDialogs dialogs;
    dialogs.AddPath("/tmp/a");
    dialogs.AddPath("/tmp/b.txt");
    dialogs.AddPath("/tmp/a/very/long/name");
    dialogs.AddCancel();
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_STREQ("/tmp/a.log", path);
    // Both offsets count from the start of the path: the name "a" begins at 5 and "log" at 7,
    // after the dot.
    EXPECT_EQ(5, ofn.nFileOffset);
    EXPECT_EQ(7, ofn.nFileExtension);
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    // The path already has an extension, so the default one is not added.
    EXPECT_STREQ("/tmp/b.txt", path);
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(static_cast<DWORD>(FNERR_BUFFERTOOSMALL), CommDlgExtendedError());
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(0u, CommDlgExtendedError());
    // The call made before the script existed is not recorded; the one that failed and the one
    // cancelled are.
    ASSERT_EQ(4u, dialogs.Dialogs().size());
    EXPECT_EQ("Log file (*.log)|*.log|Any|*.*", dialogs.Dialogs()[0].filter);
}
