// The rich-edit control: its text, selection, undo, limit, colour and read-only flag kept here, and
// shown, under GTK, in a text view. The built-in module "RICHED32.DLL" registers the class.
#include "Platform/Desktop/RichEdit.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Desktop/DesktopBackend.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace
{
// A position of the text: its byte offset and the number of characters before it (what GTK counts).
struct Spot
{
    size_t byte = 0;
    size_t units = 0;
};

// Keeps the text as code-page bytes and mirrors it into a GTK buffer when there is one. The bytes
// are the master copy: text changes go from here to the screen, and only the selection is read
// back. Each selection offset in messages and members counts bytes, while GTK counts characters,
// so Locate and LocateUnits convert between them.
class RichEditControl
{
  public:
    explicit RichEditControl(HWND window);
    ~RichEditControl();

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    // The last undoable change: at position, removed was taken out and inserted now stands in its
    // place. Undoing swaps the two, so one record is enough for both undo and redo.
    struct Undo
    {
        bool valid = false;
        size_t position = 0;
        std::string removed;
        std::string inserted;
    };

    bool ReadOnly() const;
    size_t UnitLength(size_t at) const;
    Spot Locate(size_t byte);
    Spot LocateUnits(size_t units);
    void Remember(const Spot &spot);
    void Forget();
    void SetSelection(size_t start, size_t end);
    void PullSelection();
    void PushSelection();
    // Replaces [start, end) with text (cut back to the limit); returns the bytes inserted.
    size_t Replace(size_t start, size_t end, std::string text, bool undoable);
    void Render();
    void Append(const std::string &text);
    void ApplyColour();
    std::string Selected();

    HWND m_window;
    std::string m_text;
    size_t m_selStart = 0;
    size_t m_selEnd = 0;
    // Counted in bytes of the whole text, not of one insertion.
    size_t m_limit = PLATFORM_RICHEDIT_DEFAULT_LIMIT;
    DWORD m_eventMask = 0;
    COLORREF m_colour = 0;
    bool m_autoColour = true;
    Undo m_undo;
    size_t m_units = 0;          // characters of the whole text
    bool m_endsLoneLead = false; // the last byte is a lead byte standing alone
    // The last positions looked up, overwritten in turn. They are valid only while the bytes
    // before them stay unchanged, so an edit inside the text must call Forget.
    Spot m_cache[4];
    size_t m_cacheNext = 0;
    // Non-zero for bytes that can begin a two-byte character in the active code page. Entries
    // below 0x80 stay 0.
    BYTE m_lead[256] = {};
    // GTK's parts; null without GTK.
    GtkWidget *m_scrolled = nullptr;
    GtkTextView *m_view = nullptr;
    GtkTextBuffer *m_buffer = nullptr;
    GtkCssProvider *m_css = nullptr;
};

// Guards only the map, not the controls. It is not recursive, so it must be free while a message
// is handled, or a handler that reaches RichEditProc again would block on itself.
std::mutex g_controlsLock;
std::map<HWND, RichEditControl *> g_controls;

RichEditControl *ControlOf(HWND window)
{
    std::lock_guard<std::mutex> guard(g_controlsLock);
    auto it = g_controls.find(window);
    return it == g_controls.end() ? nullptr : it->second;
}

// Turns a right click into WM_CONTEXTMENU with screen coordinates. Returning TRUE stops GTK's own
// handling of the click; other buttons return FALSE, so selecting with the mouse still works.
gboolean OnButtonPress(GtkWidget *, GdkEventButton *event, gpointer data)
{
    if (event->type != GDK_BUTTON_PRESS || event->button != 3)
        return FALSE;
    HWND window = static_cast<HWND>(data);
    SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(static_cast<int>(event->x_root), static_cast<int>(event->y_root)));
    return TRUE;
}

gboolean OnPopupKey(GtkWidget *, gpointer data)
{
    HWND window = static_cast<HWND>(data);
    // The keyboard's menu key: the position -1, -1, as Windows gives it.
    SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), static_cast<LPARAM>(0xFFFFFFFF));
    return TRUE;
}

RichEditControl::RichEditControl(HWND window) : m_window(window)
{
    const UINT codePage = GetACP();
    // Filled before the GTK check below, because characters have to be counted without a screen
    // too.
    for (int b = 0x80; b < 0x100; ++b)
        m_lead[b] = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(b)) ? 1 : 0;
    // Off the GTK thread the widget pointers stay null. The control still keeps its text,
    // selection and undo, and the methods that touch GTK test for null first.
    if (!DesktopBackend::OnGtkThread())
        return;
    m_scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_ALWAYS);
    m_view = GTK_TEXT_VIEW(gtk_text_view_new());
    // GTK must not edit the buffer itself, as typing there would change the shown text and leave
    // m_text behind. This holds whatever the read-only style says.
    gtk_text_view_set_editable(m_view, FALSE);
    gtk_text_view_set_cursor_visible(m_view, TRUE);
    gtk_text_view_set_wrap_mode(m_view, GTK_WRAP_WORD_CHAR);
    m_buffer = gtk_text_view_get_buffer(m_view);
    // The provider starts empty and is filled by ApplyColour. The control holds its own reference,
    // which the destructor gives up.
    m_css = gtk_css_provider_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(m_view)), GTK_STYLE_PROVIDER(m_css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_container_add(GTK_CONTAINER(m_scrolled), GTK_WIDGET(m_view));
    g_signal_connect(m_view, "button-press-event", G_CALLBACK(OnButtonPress), window);
    g_signal_connect(m_view, "popup-menu", G_CALLBACK(OnPopupKey), window);
    DesktopBackend::AttachWidget(window, m_scrolled);
}

RichEditControl::~RichEditControl()
{
    // The widget itself goes with the window's desktop part.
    if (m_css)
        g_object_unref(m_css);
}

// The window style is the only place where this flag is kept, so a change made directly to the
// style counts as much as EM_SETREADONLY.
bool RichEditControl::ReadOnly() const
{
    return (GetWindowLongPtrA(m_window, GWL_STYLE) & ES_READONLY) != 0;
}

// A character is a lead byte with a trail byte after it, or one byte.
size_t RichEditControl::UnitLength(size_t at) const
{
    const BYTE byte = static_cast<BYTE>(m_text[at]);
    if (!m_lead[byte] || at + 1 >= m_text.size())
        return 1;
    const BYTE next = static_cast<BYTE>(m_text[at + 1]);
    return next >= 0x40 && next != 0x7F && next != 0xFF ? 2 : 1;
}

// The character boundary at or before the byte, with the characters before it. Scans from the
// nearest position known; the end and the remembered ones cost nothing.
Spot RichEditControl::Locate(size_t byte)
{
    byte = std::min(byte, m_text.size());
    // The total is kept up to date, so the end needs no scan. That makes appending to a long text
    // cheap.
    if (byte == m_text.size())
        return {byte, m_units};
    // The scan can only run forwards from a known boundary, because a byte alone does not show
    // whether it is the second half of a character.
    Spot from;
    for (const Spot &known : m_cache)
    {
        if (known.byte == byte)
            return known;
        if (known.byte < byte && known.byte > from.byte)
            from = known;
    }
    Spot spot = from;
    while (spot.byte < byte)
    {
        const size_t length = UnitLength(spot.byte);
        // The byte asked for lies inside a character, so the scan stops before it. If a two-byte
        // character stands at 0, asking for byte 1 gives 0.
        if (spot.byte + length > byte)
            break;
        spot.byte += length;
        ++spot.units;
    }
    Remember(spot);
    return spot;
}

// The reverse of Locate: from a GTK character offset to a byte offset. It uses the same remembered
// positions, and an offset past the end gives the end.
Spot RichEditControl::LocateUnits(size_t units)
{
    if (units >= m_units)
        return {m_text.size(), m_units};
    Spot from;
    for (const Spot &known : m_cache)
    {
        if (known.units == units && (known.byte || !units))
            return known;
        if (known.units < units && known.byte > from.byte)
            from = known;
    }
    Spot spot = from;
    while (spot.units < units && spot.byte < m_text.size())
    {
        spot.byte += UnitLength(spot.byte);
        ++spot.units;
    }
    Remember(spot);
    return spot;
}

void RichEditControl::Remember(const Spot &spot)
{
    m_cache[m_cacheNext] = spot;
    m_cacheNext = (m_cacheNext + 1) % 4;
}

// Resetting the slots to the start of the text needs no separate mark for empty ones, since a scan
// from there is always correct.
void RichEditControl::Forget()
{
    for (Spot &spot : m_cache)
        spot = Spot{};
}

// Both ends are moved back to character boundaries, so a selection never holds half a character.
// The order is kept: start may be greater than end, and readers sort the two.
void RichEditControl::SetSelection(size_t start, size_t end)
{
    m_selStart = Locate(start).byte;
    m_selEnd = Locate(end).byte;
    PushSelection();
}

// The user may have selected other text on the screen.
void RichEditControl::PullSelection()
{
    if (!m_buffer)
        return;
    GtkTextIter start, end;
    gtk_text_buffer_get_selection_bounds(m_buffer, &start, &end);
    m_selStart = LocateUnits(static_cast<size_t>(gtk_text_iter_get_offset(&start))).byte;
    m_selEnd = LocateUnits(static_cast<size_t>(gtk_text_iter_get_offset(&end))).byte;
}

// Sends the stored selection to the screen. The buffer must already show the present text, as the
// offsets refer to it.
void RichEditControl::PushSelection()
{
    if (!m_buffer)
        return;
    GtkTextIter start, end;
    gtk_text_buffer_get_iter_at_offset(m_buffer, &start, static_cast<gint>(Locate(m_selStart).units));
    gtk_text_buffer_get_iter_at_offset(m_buffer, &end, static_cast<gint>(Locate(m_selEnd).units));
    // The caret is the selection's end, as in the Windows control.
    gtk_text_buffer_select_range(m_buffer, &end, &start);
}

// Counts and shows the whole text anew. The count comes first because Locate relies on m_units,
// and the remembered positions are dropped because any byte may have changed. Replacing the buffer
// disturbs the selection on screen, so callers set it again afterwards.
void RichEditControl::Render()
{
    m_units = 0;
    m_endsLoneLead = false;
    for (size_t at = 0; at < m_text.size();)
    {
        const size_t length = UnitLength(at);
        m_endsLoneLead = length == 1 && m_lead[static_cast<BYTE>(m_text[at])] && at + 1 == m_text.size();
        at += length;
        ++m_units;
    }
    Forget();
    if (!m_buffer)
        return;
    const std::string utf8 = DesktopBackend::ToUtf8(m_text.data(), m_text.size());
    gtk_text_buffer_set_text(m_buffer, utf8.data(), static_cast<gint>(utf8.size()));
}

// Text added at the end: only the new characters are converted and shown (the common case, a log).
void RichEditControl::Append(const std::string &text)
{
    size_t from = m_text.size() - text.size();
    size_t units = m_units;
    if (m_endsLoneLead)
    {
        // The lead byte left alone at the end may pair with the first new byte: show it again.
        from -= 1;
        // The lone byte had been counted as one character. If the text was 5 bytes ending in a
        // lead byte, counting restarts at byte 4, and that byte with a fitting new one becomes a
        // single character.
        units -= 1;
        if (m_buffer)
        {
            GtkTextIter start, end;
            gtk_text_buffer_get_iter_at_offset(m_buffer, &start, static_cast<gint>(units));
            gtk_text_buffer_get_end_iter(m_buffer, &end);
            gtk_text_buffer_delete(m_buffer, &start, &end);
        }
        // Positions remembered at the old end may now sit inside a character.
        Forget();
    }
    m_endsLoneLead = false;
    for (size_t at = from; at < m_text.size();)
    {
        const size_t length = UnitLength(at);
        // Stays true only if the very last byte is a lead byte, so that the next append knows it
        // has to look back.
        m_endsLoneLead = length == 1 && m_lead[static_cast<BYTE>(m_text[at])] && at + 1 == m_text.size();
        at += length;
        ++units;
    }
    m_units = units;
    if (!m_buffer)
        return;
    const std::string utf8 = DesktopBackend::ToUtf8(m_text.data() + from, m_text.size() - from);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(m_buffer, &end);
    gtk_text_buffer_insert(m_buffer, &end, utf8.data(), static_cast<gint>(utf8.size()));
}

// Edits to the text come through here, so the limit, undo, screen and caret are handled in one
// place. The range is moved to character boundaries and sorted first.
size_t RichEditControl::Replace(size_t start, size_t end, std::string text, bool undoable)
{
    start = Locate(start).byte;
    end = Locate(end).byte;
    if (end < start)
        std::swap(start, end);
    const size_t kept = m_text.size() - (end - start);
    // The limit applies to what remains plus what is added. With a limit of 10, 8 bytes of text
    // and 3 of them replaced, 5 are kept and 5 may come in. A text already over the limit leaves
    // no room, instead of wrapping below zero.
    const size_t room = m_limit > kept ? m_limit - kept : 0;
    if (text.size() > room)
    {
        // Cut back to whole characters.
        size_t cut = 0;
        for (size_t at = 0; at < text.size();)
        {
            const BYTE byte = static_cast<BYTE>(text[at]);
            const size_t length = m_lead[byte] && at + 1 < text.size() ? 2 : 1;
            // A character that would cross the limit is left out whole. With room for 5 bytes,
            // four single bytes and a two-byte character are cut to 4.
            if (at + length > room)
                break;
            at += length;
            cut = at;
        }
        text.resize(cut);
    }
    // Nothing would change, so the undo record is left as it is.
    if (start == end && text.empty())
        return 0;
    std::string removed = m_text.substr(start, end - start);
    if (undoable)
        m_undo = Undo{true, start, removed, text};
    else if (m_undo.valid && start < m_undo.position + m_undo.inserted.size())
        m_undo.valid = false; // a change before the last undoable one moves what it would undo
    // Worked out before the text changes, since afterwards the old end can no longer be seen.
    const bool atEnd = start == m_text.size() && removed.empty();
    m_text.replace(start, end - start, text);
    if (atEnd)
        Append(text);
    else
        Render();
    // Located only after Append or Render, which bring m_units up to date. The caret ends up
    // behind the new text.
    m_selStart = m_selEnd = Locate(start + text.size()).byte;
    PushSelection();
    // Only text added at the end scrolls the view, which keeps a growing log in sight.
    if (m_view && atEnd)
        gtk_text_view_scroll_to_mark(m_view, gtk_text_buffer_get_insert(m_buffer), 0.0, FALSE, 0.0, 0.0);
    return text.size();
}

// Also refreshes the stored selection, which WM_CUT relies on when it removes the same range
// straight afterwards.
std::string RichEditControl::Selected()
{
    PullSelection();
    return m_text.substr(std::min(m_selStart, m_selEnd),
                         std::max(m_selStart, m_selEnd) - std::min(m_selStart, m_selEnd));
}

// Shows the colour through a style sheet for the whole view: RGB(255, 128, 0) becomes #ff8000.
// Loading the empty rule takes away an earlier colour and returns to the theme's.
void RichEditControl::ApplyColour()
{
    if (!m_css)
        return;
    char css[96] = "textview text { }";
    if (!m_autoColour)
        std::snprintf(css, sizeof(css), "textview text { color: #%02x%02x%02x; }", GetRValue(m_colour),
                      GetGValue(m_colour), GetBValue(m_colour));
    gtk_css_provider_load_from_data(m_css, css, -1, nullptr);
}

LRESULT RichEditControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case EM_GETSEL: {
        PullSelection();
        const size_t start = std::min(m_selStart, m_selEnd), end = std::max(m_selStart, m_selEnd);
        if (wParam)
            *reinterpret_cast<DWORD *>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD *>(lParam) = static_cast<DWORD>(end);
        // The return value has only 16 bits for each end, so a larger offset gives -1. The full
        // values go out through the two pointers, either of which may be null.
        return end > 0xFFFF ? -1 : static_cast<LRESULT>(MAKELONG(start, end));
    }
    case EM_SETSEL: {
        // Going through int brings back the sign of a -1 that arrived as a 32-bit value in a wider
        // parameter.
        const long start = static_cast<long>(static_cast<int>(wParam));
        const long end = static_cast<long>(static_cast<int>(lParam));
        // A negative start drops the selection and leaves the caret at its end, taken from the
        // screen first.
        if (start < 0)
        {
            PullSelection();
            SetSelection(m_selEnd, m_selEnd);
            return 0;
        }
        // A negative end means the end of the text, so 0 and -1 select everything.
        const size_t to = end < 0 ? m_text.size() : static_cast<size_t>(end);
        SetSelection(static_cast<size_t>(start), to);
        return 0;
    }
    case EM_REPLACESEL: {
        PullSelection();
        const char *text = reinterpret_cast<const char *>(lParam);
        // The read-only style is not asked here: it stops cutting, clearing, pasting and undoing,
        // while a program can still add text. wParam says whether the change can be undone.
        Replace(m_selStart, m_selEnd, text ? text : "", wParam != 0);
        return 0;
    }
    case WM_SETTEXT: {
        const char *text = reinterpret_cast<const char *>(lParam);
        m_undo.valid = false;
        m_text.clear();
        // Resets the counts and remembered positions for the empty text before Replace uses them.
        Render();
        m_selStart = m_selEnd = 0;
        // Going through Replace applies the limit to the new text as well. It leaves the caret at
        // the end, so the selection is then set back to the start.
        Replace(0, 0, text ? text : "", false);
        SetSelection(0, 0);
        return TRUE;
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(m_text.size());
    case WM_GETTEXT: {
        char *buffer = reinterpret_cast<char *>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // One byte of the caller's size is kept for the NUL: a size of 10 gives at most 9 bytes of
        // text. The count returned leaves out the NUL.
        const size_t count = std::min(m_text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buffer, m_text.data(), count);
        buffer[count] = '\0';
        return static_cast<LRESULT>(count);
    }
    case EM_GETSELTEXT: {
        char *buffer = reinterpret_cast<char *>(lParam);
        if (!buffer)
            return 0;
        // The message carries no buffer size, so the caller must provide room for the selection
        // and a NUL, for example from the offsets EM_GETSEL gives.
        const std::string selected = Selected();
        std::memcpy(buffer, selected.data(), selected.size());
        buffer[selected.size()] = '\0';
        return static_cast<LRESULT>(selected.size());
    }
    case EM_LIMITTEXT:
        // Zero selects a default of 65536 bytes. Text already longer is not cut; the limit acts on
        // the next insertion.
        m_limit = wParam ? static_cast<size_t>(wParam) : 65536;
        return 0;
    case EM_SETEVENTMASK: {
        const DWORD previous = m_eventMask;
        m_eventMask = static_cast<DWORD>(lParam);
        return previous;
    }
    case EM_GETEVENTMASK:
        return m_eventMask;
    case EM_CANUNDO:
        return m_undo.valid ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO: {
        if (!m_undo.valid || ReadOnly())
            return FALSE;
        // A copy, because Replace writes a new record into m_undo while the old one is still
        // needed below.
        const Undo undo = m_undo;
        Replace(undo.position, undo.position + undo.inserted.size(), undo.removed, true);
        // Undoing again redoes.
        m_undo = Undo{true, undo.position, undo.inserted, undo.removed};
        // Selects the text that was put back. If "cat" had been replaced by "dog", undoing
        // restores and selects "cat", and the record now holds "dog" as the text to bring back.
        SetSelection(undo.position, undo.position + undo.removed.size());
        return TRUE;
    }
    case EM_SETREADONLY: {
        const LONG_PTR style = GetWindowLongPtrA(m_window, GWL_STYLE);
        SetWindowLongPtrA(m_window, GWL_STYLE,
                          wParam ? style | ES_READONLY : style & ~static_cast<LONG_PTR>(ES_READONLY));
        return TRUE;
    }
    case WM_COPY:
    case WM_CUT: {
        const std::string selected = Selected();
        // An empty selection leaves the clipboard's contents alone. A read-only control refuses to
        // cut but still copies.
        if (selected.empty() || (message == WM_CUT && ReadOnly()))
            return 0;
        DesktopBackend::ClipboardSetText(selected);
        if (message == WM_CUT)
            Replace(m_selStart, m_selEnd, std::string(), true);
        return 0;
    }
    case WM_CLEAR:
        PullSelection();
        if (!ReadOnly() && m_selStart != m_selEnd)
            Replace(m_selStart, m_selEnd, std::string(), true);
        return 0;
    case WM_PASTE: {
        if (ReadOnly())
            return 0;
        std::string text;
        if (!DesktopBackend::ClipboardGetText(text))
            return 0;
        // The control holds text up to its first NUL, as a C string would give it.
        text.resize(std::strlen(text.c_str()));
        PullSelection();
        Replace(m_selStart, m_selEnd, text, true);
        return 0;
    }
    case EM_GETCHARFORMAT: {
        auto *format = reinterpret_cast<CHARFORMATA *>(lParam);
        if (!format || format->cbSize < sizeof(CHARFORMATA))
            return 0;
        // The caller's size is saved over the clearing. Only the CHARFORMATA part is cleared, so a
        // larger structure keeps its remaining bytes.
        const UINT size = format->cbSize;
        std::memset(format, 0, sizeof(CHARFORMATA));
        format->cbSize = size;
        format->dwMask = CFM_COLOR;
        format->dwEffects = m_autoColour ? CFE_AUTOCOLOR : 0;
        format->crTextColor = m_colour;
        return format->dwMask;
    }
    case EM_SETCHARFORMAT: {
        auto *format = reinterpret_cast<const CHARFORMATA *>(lParam);
        // One format holds for all the text: the default and all text set it, a selection cannot.
        if (!format || format->cbSize < sizeof(CHARFORMATA) || (wParam & SCF_SELECTION))
            return FALSE;
        // The mask says which fields the caller filled in. Only the colour is taken; other
        // attributes are passed over and the call still returns TRUE.
        if (format->dwMask & CFM_COLOR)
        {
            m_autoColour = (format->dwEffects & CFE_AUTOCOLOR) != 0;
            m_colour = format->crTextColor;
            ApplyColour();
        }
        return TRUE;
    }
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

// Ties a control to its window: made at WM_NCCREATE, found in the map for later messages and
// deleted at WM_NCDESTROY. Messages that come without a control go to the default procedure.
LRESULT RichEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        // Built before the lock is taken, so the widget calls in the constructor run without it.
        auto *control = new RichEditControl(window);
        std::lock_guard<std::mutex> guard(g_controlsLock);
        g_controls[window] = control;
        return TRUE;
    }
    if (message == WM_NCDESTROY)
    {
        RichEditControl *control = nullptr;
        {
            std::lock_guard<std::mutex> guard(g_controlsLock);
            auto it = g_controls.find(window);
            if (it != g_controls.end())
            {
                control = it->second;
                // Taken out of the map first, so that a message arriving during the deletion finds
                // no control. The deletion itself runs outside the lock.
                g_controls.erase(it);
            }
        }
        delete control;
        return 0;
    }
    if (message == WM_CREATE && lParam)
    {
        // The text of the creation is the control's first text.
        const auto *create = reinterpret_cast<const CREATESTRUCTA *>(lParam);
        if (create->lpszName && *create->lpszName)
            SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(create->lpszName));
        return 0;
    }
    RichEditControl *control = ControlOf(window);
    return control ? control->Handle(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

// Prepares the module: makes sure there is a desktop unless running headless, then registers the
// window class. On failure it sets the last error and returns FALSE.
BOOL LoadRichEdit()
{
    // On the screen the control needs GTK; headless it needs nothing.
    if (!DesktopBackend::Headless() && !DesktopBackend::Start())
    {
        OutputDebugStringA("RICHED32.DLL: no desktop to show text on\n");
        SetLastError(ERROR_DLL_INIT_FAILED);
        return FALSE;
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RichEditProc;
    windowClass.lpszClassName = RICHEDIT_CLASSA;
    if (!RegisterClassA(&windowClass))
    {
        OutputDebugStringA("RICHED32.DLL: the class cannot be registered\n");
        SetLastError(ERROR_DLL_INIT_FAILED);
        return FALSE;
    }
    return TRUE;
}

void UnloadRichEdit()
{
    UnregisterClassA(RICHEDIT_CLASSA, nullptr);
}

// Runs at load time and only registers the module's name with its two functions. Starting the
// desktop and registering the class are left to LoadRichEdit.
__attribute__((constructor)) void AddRichEditModule()
{
    PlatformAddBuiltinModule("RICHED32.DLL", LoadRichEdit, UnloadRichEdit);
}
} // namespace
