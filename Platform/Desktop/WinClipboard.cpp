// The clipboard: the desktop's (GTK) or, headless, one of the process.
#include "Platform/Desktop/WinClipboard.h"

#include "Platform/Base/WinError.h"
#include "Platform/Desktop/DesktopBackend.h"
#include "Platform/Desktop/DesktopTesting.h"

#include <gtk/gtk.h>

#include <cctype>
#include <map>
#include <mutex>
#include <string>

namespace
{
// Guards the variables below. The GTK clipboard calls are made without it, because the
// gtk_clipboard_wait functions run the main loop, and a handler entered there that locked this
// non-recursive mutex again would deadlock.
std::mutex g_lock;
std::map<std::string, UINT> g_formats; // by upper-case name
// Next number to hand out, from 0xC000 to 0xFFFF; 0 means the range is used up.
UINT g_nextFormat = 0xC000;
HWND g_owner = nullptr;
DWORD g_ownerThread = 0;
bool g_open = false;

// The process's own clipboard (headless), and under GTK what this process last put on the
// desktop's, so that its bytes come back unchanged.
bool g_hasText = false;
std::string g_text;
// The UTF-8 form of g_text as given to GTK, kept so that ClipboardGetText can recognise this
// process's own text.
std::string g_textUtf8;

bool UseGtk()
{
    return DesktopBackend::OnGtkThread();
}
} // namespace

UINT RegisterClipboardFormatA(LPCSTR name)
{
    if (!name || !*name)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string key(name);
    // The cast keeps bytes above 0x7F from reaching toupper as negative values, which is
    // undefined. "Text" and "TEXT" end up as one key.
    for (char &c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_formats.find(key);
    if (it != g_formats.end())
        return it->second;
    if (g_nextFormat == 0)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const UINT format = g_nextFormat;
    // After 0xFFFF the counter turns to 0 and new names fail, while names already registered are
    // still found by the lookup above.
    g_nextFormat = g_nextFormat == 0xFFFF ? 0 : g_nextFormat + 1;
    g_formats[key] = format;
    return format;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (format != CF_TEXT)
        return FALSE;
    if (UseGtk())
        return gtk_clipboard_wait_is_text_available(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)) ? TRUE : FALSE;
    std::lock_guard<std::mutex> guard(g_lock);
    return g_hasText ? TRUE : FALSE;
}

BOOL OpenClipboard(HWND owner)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // The same window on the same thread may open it again. Opens are not counted, so one
    // CloseClipboard ends them all.
    if (g_open && (g_owner != owner || g_ownerThread != GetCurrentThreadId()))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    g_open = true;
    g_owner = owner;
    g_ownerThread = GetCurrentThreadId();
    return TRUE;
}

BOOL CloseClipboard()
{
    std::lock_guard<std::mutex> guard(g_lock);
    // Only the thread is compared, so the owner window plays no part in closing.
    if (!g_open || g_ownerThread != GetCurrentThreadId())
    {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    g_open = false;
    g_owner = nullptr;
    g_ownerThread = 0;
    return TRUE;
}

BOOL EmptyClipboard()
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_open || g_ownerThread != GetCurrentThreadId())
        {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return FALSE;
        }
        g_hasText = false;
        g_text.clear();
        g_textUtf8.clear();
    }
    if (UseGtk())
        gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    return TRUE;
}

void DesktopBackend::ClipboardSetText(const std::string &text)
{
    std::string utf8 = UseGtk() ? ToUtf8(text.data(), text.size()) : std::string();
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_hasText = true;
        g_text = text;
        g_textUtf8 = utf8;
    }
    if (UseGtk())
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.data(), static_cast<gint>(utf8.size()));
}

bool DesktopBackend::ClipboardGetText(std::string &text)
{
    if (!UseGtk())
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // With no text held, this leaves the caller's string empty; the GTK path leaves it
        // untouched on failure.
        text = g_text;
        return g_hasText;
    }
    gchar *utf8 = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (!utf8)
        return false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // Equal UTF-8 means the desktop still holds what was set here, so the original bytes are
        // returned, even those a round trip through UTF-8 would change. Other text is converted.
        if (g_hasText && g_textUtf8 == utf8)
            text = g_text;
        else
            text = FromUtf8(utf8);
    }
    // GTK hands over a newly allocated string that the caller must free.
    g_free(utf8);
    return true;
}

void PlatformSetClipboardText(const char *text)
{
    // An empty string still counts as text; only null empties the clipboard, and unlike
    // EmptyClipboard this needs no OpenClipboard first.
    if (text)
    {
        DesktopBackend::ClipboardSetText(text);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_hasText = false;
        g_text.clear();
        g_textUtf8.clear();
    }
    if (UseGtk())
        gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
}
