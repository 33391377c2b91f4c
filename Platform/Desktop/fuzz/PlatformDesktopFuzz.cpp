// Random bytes as a menu template (LoadMenuIndirectA, then the menus' states), as text of the
// rich-edit control (EM_REPLACESEL, then EM_GETSELTEXT and the text as a save writes it), as a
// dialog template (its controls made and painted), as a bitmap resource (drawn into a memory
// context) and as an icon's picture, on the headless desktop.
#include "Platform/Base/WinModule.h"
#include "Platform/Desktop/RichEdit.h"
#include "Platform/Desktop/WinDialog.h"
#include "Platform/Desktop/WinGdiDraw.h"
#include "Platform/Desktop/WinMenu.h"
#include "Platform/Window/WinUserTesting.h"
#include "TestSupport/FuzzScratch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
HWND g_frame = nullptr;
HWND g_edit = nullptr;

void Setup()
{
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
    if (!LoadLibraryA("RICHED32.DLL"))
        std::abort();
    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = DefWindowProcA;
    frameClass.lpszClassName = "FuzzFrame";
    RegisterClassA(&frameClass);
    g_frame =
        CreateWindowExA(0, "FuzzFrame", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    g_edit = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | ES_MULTILINE, 0, 0, 100, 100, g_frame, nullptr, nullptr,
                             nullptr);
    if (!g_edit)
        std::abort();
    std::atexit([] { DestroyWindow(g_frame); });
}

void WalkMenu(HMENU menu, int depth)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && depth < 20; ++i)
    {
        GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        EnableMenuItem(menu, GetMenuItemID(menu, i), MF_BYCOMMAND | MF_GRAYED);
        if (HMENU sub = GetSubMenu(menu, i))
            WalkMenu(sub, depth + 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        // A context menu of two items and a line of Korean text with an odd byte.
        static const uint8_t menu[] = {0, 0,   0, 0, 0x90, 0,    'p', 0, 0, 0,   0, 0, 1,
                                       0, 'a', 0, 0, 0,    0x80, 0,   2, 0, 'b', 0, 0, 0};
        SbFuzz::WriteSeed(folder, "menu", std::string(reinterpret_cast<const char *>(menu), sizeof(menu)));
        SbFuzz::WriteSeed(folder, "text", "log \xC7\xD1\xB1\xDB \x80\xFF line\n");
        // A dialog with a check box and a progress bar.
        static const uint8_t dialog[] = {
            0,    0,   0,   0x80, 0, 0,   0,    0,    2,    0,   0,   0,    0, 0,   40, 0,   20, 0,   0, 0,
            0,    0,   'D', 0,    0, 0,   0,    0,    3,    0,   0,   0x50, 0, 0,   0,  0,   1,  0,   1, 0,
            30,   0,   8,   0,    9, 0,   0xFF, 0xFF, 0x80, 0,   'c', 0,    0, 0,   0,  0,   0,  0,   0, 0,
            0x50, 0,   0,   0,    0, 1,   0,    10,   0,    30,  0,   8,    0, 10,  0,  'm', 0,  's', 0, 'c',
            0,    't', 0,   'l',  0, 's', 0,    '_',  0,    'p', 0,   'r',  0, 'o', 0,  'g', 0,  'r', 0, 'e',
            0,    's', 0,   's',  0, '3', 0,    '2',  0,    0,   0,   0,    0, 0,   0};
        SbFuzz::WriteSeed(folder, "dialog", std::string(reinterpret_cast<const char *>(dialog), sizeof(dialog)));
        // A 2 x 2 bitmap of 8 bits with two colours.
        static const uint8_t bitmap[] = {40, 0, 0, 0, 2,   0, 0,   0, 2, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0,
                                         0,  0, 0, 0, 0,   0, 0,   0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0,
                                         0,  0, 0, 0, 255, 0, 255, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0};
        SbFuzz::WriteSeed(folder, "bitmap", std::string(reinterpret_cast<const char *>(bitmap), sizeof(bitmap)));
        std::exit(0);
    }
    SbFuzz::Scratch(); // quiet logging
    Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (HMENU menu = LoadMenuIndirectA(data, static_cast<DWORD>(size)))
    {
        WalkMenu(menu, 0);
        DestroyMenu(menu);
    }
    if (HWND dialog = PlatformCreateDialogIndirect(nullptr, data, static_cast<DWORD>(size), nullptr, nullptr, 0))
    {
        HWND children[64];
        const int count = PlatformGetChildWindows(dialog, children, 64);
        for (int i = 0; i < count && i < 64; ++i)
        {
            InvalidateRect(children[i], nullptr, TRUE);
            UpdateWindow(children[i]);
        }
        DestroyWindow(dialog);
    }
    if (HBITMAP bitmap = PlatformLoadBitmapFromMemory(data, size))
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP target = CreateCompatibleBitmap(dc, 16, 16);
        HGDIOBJ old = SelectObject(dc, target);
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ oldSource = SelectObject(source, bitmap);
        BitBlt(dc, 0, 0, 16, 16, source, 0, 0, SRCCOPY);
        SelectObject(source, oldSource);
        SelectObject(dc, old);
        DeleteDC(source);
        DeleteDC(dc);
        DeleteObject(target);
        DeleteObject(bitmap);
    }
    if (HICON icon = CreateIconFromResource(data, static_cast<DWORD>(size), TRUE, 0x30000))
        DestroyIcon(icon);
    const std::string text(reinterpret_cast<const char *>(data), size);
    SendMessageA(g_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    SendMessageA(g_edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    const size_t stored = static_cast<size_t>(SendMessageA(g_edit, WM_GETTEXTLENGTH, 0, 0));
    if (stored != std::strlen(text.c_str()))
        std::abort(); // no byte may be dropped
    // A selection from the input's first bytes, as a user might make one.
    const int start = size > 0 ? data[0] % (static_cast<int>(stored) + 1) : 0;
    const int end = size > 1 ? data[1] % (static_cast<int>(stored) + 1) : 0;
    SendMessageA(g_edit, EM_SETSEL, start, end);
    std::string selected(stored + 1, '\0');
    const LRESULT got = SendMessageA(g_edit, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected.data()));
    if (got < 0 || static_cast<size_t>(got) > stored)
        std::abort();
    std::string whole(stored + 1, '\0');
    whole.resize(
        static_cast<size_t>(SendMessageA(g_edit, WM_GETTEXT, whole.size(), reinterpret_cast<LPARAM>(whole.data()))));
    if (whole != text.substr(0, stored))
        std::abort(); // saved back unchanged
    SendMessageA(g_edit, WM_CUT, 0, 0);
    SendMessageA(g_edit, EM_UNDO, 0, 0);
    return 0;
}
