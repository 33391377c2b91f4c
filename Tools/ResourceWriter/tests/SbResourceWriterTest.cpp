// The resource writer's menu templates, read back by the desktop layer's menu loader.
#include "SbResourceWriter.h"

#include "Platform/Desktop/WinDialog.h"
#include "Platform/Desktop/WinGdiDraw.h"
#include "Platform/Desktop/WinMenu.h"
#include "Platform/Window/WinUserTesting.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

namespace
{
const char *const kSource = R"(# two menus
101 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "Save &As ...", 4001
        MENUITEM SEPARATOR
        MENUITEM "&Exit", 4003, GRAYED
    END
    POPUP "&Help"
    BEGIN
        MENUITEM "&About ""this""", 4004, CHECKED
    END
END
102 MENU
BEGIN
    MENUITEM "한", 7
END
)";
} // namespace

TEST(SbResourceWriter, MenusBecomeTemplatesTheLoaderReads)
{
    // The backend is chosen before the first menu call, so the test needs no display.
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    std::vector<SbResource> resources;
    std::string error;
    ASSERT_TRUE(SbParseResources(kSource, resources, error)) << error;
    // The checks below rely on the resources coming in source order: index 0 is menu 101, index 1
    // is menu 102.
    ASSERT_EQ(2u, resources.size());
    EXPECT_EQ("#4", resources[0].type);
    EXPECT_EQ("#101", resources[0].name);
    // 102: header, one item (flags MF_END, id 7, U+D55C and its NUL).
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0x80, 0, 7, 0, 0x5C, 0xD5, 0, 0}), resources[1].data);

    HMENU menu = LoadMenuIndirectA(resources[0].data.data(), static_cast<DWORD>(resources[0].data.size()));
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(2, GetMenuItemCount(menu));
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_EQ(3, GetMenuItemCount(file));
    EXPECT_EQ(4001u, GetMenuItemID(file, 0));
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    // A lookup by command also searches the popups, so the top menu finds 4003 inside "&File".
    // Comparing the whole state, not one bit, also shows that no other flag was set.
    EXPECT_EQ(static_cast<UINT>(MF_GRAYED), GetMenuState(menu, 4003, MF_BYCOMMAND));
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), GetMenuState(menu, 4004, MF_BYCOMMAND));
    // Destroying a menu destroys its popups too, so the handle in file needs no call of its own
    // and is dead after this.
    EXPECT_TRUE(DestroyMenu(menu));

    ScratchDir dir;
    ASSERT_TRUE(SbWriteResources(resources, dir.File("libX.so.res"), error)) << error;
    // The template starts with zero bytes, so the expected string is built from the range; built
    // from a C string it would be empty.
    EXPECT_EQ(std::string(resources[1].data.begin(), resources[1].data.end()),
              ReadWholeFile(dir.File("libX.so.res/#4/#102")));
}

TEST(SbResourceWriter, MistakesNameTheirLine)
{
    struct Case
    {
        const char *source;
        const char *message;
    } cases[] = {
        {"101 MENU\nBEGIN\n MENUITEM \"x\", 1\n", "line 2: BEGIN without END"},
        {"MENU 101\n", "line 1: expected \"<number> MENU\""},
        {"101 MENU\nBEGIN\n MENUITEM \"x\", 70000\nEND\n", "line 3: a command id"},
        {"101 MENU\nBEGIN\n MENUITEM \"x, 1\nEND\n", "line 3: a text without its closing quote"},
        {"101 MENU\nBEGIN\nEND\n", "line 1: a menu without items"},
        {"101 MENU\nBEGIN\n MENUITEM \"x\", 1, BOLD\nEND\n", "line 3: unknown option \"BOLD\""},
        {"101 MENU\nBEGIN\n POPUP \"p\"\n BEGIN\n END\nEND\n", "line 3: a popup without items"},
    };
    for (const Case &c : cases)
    {
        std::vector<SbResource> resources;
        std::string error;
        EXPECT_FALSE(SbParseResources(c.source, resources, error)) << c.source;
        // Position 0 means the error begins with the expected text; what follows it is left open.
        EXPECT_EQ(0u, error.find(c.message)) << error;
    }
}

namespace
{
// The styles are split by "|" with and without blanks, ids are given as numbers and as names, and
// the static's text "#301" refers to the bitmap below. In the icon each SIZE begins another
// picture.
const char *const kPictures = R"(201 DIALOG 0, 0, 120, 60
STYLE WS_POPUP | WS_SYSMENU|WS_MINIMIZEBOX
CAPTION "Patch"
CLASS "SbTestPatcher"
FONT 9, "Gulim"
BEGIN
    CONTROL "Start", IDOK, "BUTTON", BS_OWNERDRAW | WS_TABSTOP, 4, 40, 30, 14
    CONTROL "Full screen", 1001, "BUTTON", BS_AUTOCHECKBOX, 4, 4, 60, 10
    CONTROL "#301", IDC_STATIC, "STATIC", SS_BITMAP, 70, 4, 10, 10
    CONTROL "", 1002, "msctls_progress32", 0x1, 4, 20, 100, 8
END
301 BITMAP
BEGIN
    SIZE 20, 10
    FILL 0, 0, 128
    BORDER 1, 255, 255, 255
    TEXT "OK", 3, 2, 1, 255, 255, 0
END
1 ICON
BEGIN
    SIZE 16, 16
    FILL 255, 0, 0
    SIZE 32, 32
    FILL 0, 255, 0
END
)";
} // namespace

TEST(SbResourceWriter, DialogsBitmapsAndIconsBecomeResourcesThePlatformReads)
{
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    std::vector<SbResource> resources;
    std::string error;
    ASSERT_TRUE(SbParseResources(kPictures, resources, error)) << error;
    ScratchDir dir;
    // Only the success of writing is checked here; the checks below read the bytes in memory.
    ASSERT_TRUE(SbWriteResources(resources, dir.File("res"), error)) << error;
    // These point into resources, so the vector must not change while they are used.
    const SbResource *dialog = nullptr, *bitmap = nullptr, *group = nullptr;
    for (const SbResource &r : resources)
    {
        if (r.type == "#5")
            dialog = &r;
        if (r.type == "#2")
            bitmap = &r;
        if (r.type == "#14")
            group = &r;
    }
    ASSERT_TRUE(dialog && bitmap && group);
    EXPECT_EQ("#201", dialog->name);
    EXPECT_EQ("#301", bitmap->name);
    // The group lists two pictures, each written as an RT_ICON resource.
    ASSERT_EQ(6u + 2u * 14u, group->data.size());
    // The count is a little-endian word at offset 4 of the 6-byte header; this is its low byte.
    EXPECT_EQ(2, group->data[4]);

    // The bitmap: dark blue with a white frame and yellow letters.
    HBITMAP picture = PlatformLoadBitmapFromMemory(bitmap->data.data(), bitmap->data.size());
    ASSERT_NE(nullptr, picture);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // The picture is 20 x 10, so 0, 0 and 19, 9 are opposite corners of the frame. The frame is
    // one pixel wide, which makes 1, 1 the first pixel of the fill.
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 0, 0));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 19, 9));
    EXPECT_EQ(RGB(0, 0, 128), GetPixel(dc, 1, 1));
    EXPECT_EQ(RGB(255, 255, 0), GetPixel(dc, 4, 2)); // the O's top
    EXPECT_EQ(RGB(0, 0, 128), GetPixel(dc, 4, 3));   // and its hollow middle
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);

    // The dialog: its class copied from the system's, its controls by id.
    WNDCLASSA copy{};
    // The template names its own window class, which must be registered before the dialog is
    // created. The copy keeps the system dialog's window procedure and changes only the name.
    ASSERT_TRUE(GetClassInfoA(nullptr, PLATFORM_DIALOG_CLASS, &copy));
    copy.lpszClassName = "SbTestPatcher";
    ASSERT_NE(0, RegisterClassA(&copy));
    HWND window = PlatformCreateDialogIndirect(nullptr, dialog->data.data(), static_cast<DWORD>(dialog->data.size()),
                                               nullptr, nullptr, 0);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(window, FindWindowA("SbTestPatcher", "Patch"));
    // The source names three styles; DS_SETFONT goes with its FONT line and marks a template that
    // carries font data.
    EXPECT_EQ(static_cast<DWORD>(WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT),
              static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)));
    ASSERT_NE(nullptr, GetDlgItem(window, IDOK));
    // The mask drops the top byte, where WS_CHILD and WS_VISIBLE lie, and keeps the styles the
    // source gave: 0xB for BS_OWNERDRAW and 0x10000 for WS_TABSTOP.
    EXPECT_EQ(BS_OWNERDRAW | WS_TABSTOP, GetWindowLongPtrA(GetDlgItem(window, IDOK), GWL_STYLE) & 0xFFFFFF);
    ASSERT_NE(nullptr, GetDlgItem(window, 1001));
    // An auto check box toggles itself, so one click on the unchecked box must leave it checked.
    SendMessageA(GetDlgItem(window, 1001), BM_CLICK, 0, 0);
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(window, 1001));
    EXPECT_NE(nullptr, GetDlgItem(window, 1002));
    // The window goes first: a class cannot be unregistered while a window of it exists.
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA("SbTestPatcher", nullptr));

    // The icon nearest 32 pixels is the green one.
    for (const SbResource &r : resources)
        if (r.type == "#3" && r.data.size() > 8 && r.data[4] == 32)
        {
            // An icon picture starts with a bitmap header whose width is at offset 4, so the value
            // 32 picks the second picture.
            HICON icon = CreateIconFromResource(r.data.data(), static_cast<DWORD>(r.data.size()), TRUE, 0x30000);
            ASSERT_NE(nullptr, icon);
            ICONINFO info{};
            ASSERT_TRUE(GetIconInfo(icon, &info));
            HDC iconDc = CreateCompatibleDC(nullptr);
            HGDIOBJ previous = SelectObject(iconDc, info.hbmColor);
            EXPECT_EQ(RGB(0, 255, 0), GetPixel(iconDc, 31, 31));
            SelectObject(iconDc, previous);
            DeleteDC(iconDc);
            // GetIconInfo hands out copies of both bitmaps, which the caller deletes apart from
            // the icon.
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
            DestroyIcon(icon);
            // Data cut short at 0, 97, 194 and so on must be refused at every length tried.
            for (size_t cut = 0; cut < r.data.size(); cut += 97)
                EXPECT_EQ(nullptr, CreateIconFromResource(r.data.data(), static_cast<DWORD>(cut), TRUE, 0x30000));
        }
}

TEST(SbResourceWriter, MistakesInDialogsAndPicturesNameTheirLine)
{
    // The same form as the menu cases. A second SIZE is refused in a BITMAP, which holds one
    // picture, and FILL before SIZE has no picture to paint.
    struct Case
    {
        const char *source;
        const char *message;
    } cases[] = {
        {"1 DIALOG 0, 0, 10\nBEGIN\nEND\n", "line 1: expected \"<number> DIALOG"},
        {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_FANCY\nBEGIN\nEND\n", "line 2: a style"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n CONTROL \"a\", 1, \"BUTTON\", 0, 1, 2, 3\nEND\n", "line 3: expected CONTROL"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n CONTROL \"a\", 99999, \"BUTTON\", 0, 1, 2, 3, 4\nEND\n",
         "line 3: a control id"},
        {"1 BITMAP\nBEGIN\n FILL 1, 2, 3\nEND\n", "line 3: SIZE width, height"},
        {"1 BITMAP\nBEGIN\n SIZE 2, 2\n SIZE 3, 3\nEND\n", "line 4: expected SIZE, FILL"},
        {"1 BITMAP\nBEGIN\nEND\n", "line 1: a picture without SIZE"},
        {"1 ICON\nBEGIN\n SIZE 2000, 2\nEND\n", "line 3: SIZE width, height"},
    };
    for (const Case &c : cases)
    {
        std::vector<SbResource> resources;
        std::string error;
        EXPECT_FALSE(SbParseResources(c.source, resources, error)) << c.source;
        // Some expected texts stop in mid-message, so only the line number and the start of the
        // reason are fixed.
        EXPECT_EQ(0u, error.find(c.message)) << error;
    }
}
