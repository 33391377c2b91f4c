// Dialogs from templates in the standard binary form, their procedure "#32770" and their loops.
#include "Platform/Desktop/DesktopBackend.h"
#include "Platform/Desktop/WinDialog.h"
#include "Platform/Desktop/WinGdiDraw.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
// The layer's base units: dialog units are a quarter of the width and an eighth of the height.
constexpr int BASE_X = 6;
constexpr int BASE_Y = 13;

struct DialogState
{
    DLGPROC proc = nullptr;
    // EndDialog sets this while the window still exists; RunModal sees it and destroys the window
    // afterwards.
    bool ended = false;
    INT_PTR result = 0;
    LRESULT msgResult = 0;
};

// Guards g_dialogs. It is not recursive, so it is released before a dialog procedure or window
// call runs, as those can come back into EndDialog or DefDlgProcA.
std::mutex g_lock;
std::map<HWND, DialogState> g_dialogs;
// Hands the procedure from MakeDialog to DefDlgProcA, because the first messages arrive inside
// CreateWindowExA, before the new handle is known. Being per thread, it cannot bind to a dialog
// another thread is making.
thread_local DLGPROC t_pendingProc = nullptr;
// Kept apart from the pointer, since a dialog may be made with a null procedure.
thread_local bool t_pending = false;
// A count, so that a dialog made while another one's window is being created does not end the
// outer one's state.
thread_local int t_makingDialog = 0;

// A name or ordinal of the template: 0x0000 none, 0xFFFF and a number, or a UTF-16 text.
struct NameOrOrdinal
{
    bool present = false;
    bool ordinal = false;
    WORD number = 0;
    std::string text; // in the system code page
};

// A cursor over the template's bytes. Each read checks the bounds first and returns false when the
// data runs out; m_at never passes m_size, which the subtraction in Skip relies on.
class Reader
{
  public:
    Reader(const uint8_t *data, size_t size) : m_data(data), m_size(size)
    {
    }
    bool Word(WORD &value)
    {
        if (m_at + 2 > m_size)
            return false;
        // Put together from single bytes, low one first, so neither the host's byte order nor the
        // alignment of the data matters: 0x34 0x12 gives 0x1234.
        value = static_cast<WORD>(m_data[m_at] | (m_data[m_at + 1] << 8));
        m_at += 2;
        return true;
    }
    bool Dword(DWORD &value)
    {
        WORD low = 0, high = 0;
        if (!Word(low) || !Word(high))
            return false;
        value = static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16);
        return true;
    }
    bool Short(short &value)
    {
        WORD word = 0;
        if (!Word(word))
            return false;
        // Coordinates are signed: the word 0xFFFF becomes -1.
        value = static_cast<short>(word);
        return true;
    }
    // Reads UTF-16 up to and including its zero word and converts it to the system code page. Data
    // that ends before the zero is an error; an empty text is not.
    bool Text(std::string &text)
    {
        std::u16string units;
        for (;;)
        {
            WORD unit = 0;
            if (!Word(unit))
                return false;
            if (unit == 0)
                break;
            units.push_back(static_cast<char16_t>(unit));
        }
        text.clear();
        if (units.empty())
            return true;
        const auto *wide = reinterpret_cast<LPCWSTR>(units.data());
        const int count = static_cast<int>(units.size());
        // The first call only measures, the second converts. The count leaves out the zero word,
        // so the result holds no terminator of its own.
        const int length = WideCharToMultiByte(CP_ACP, 0, wide, count, nullptr, 0, "?", nullptr);
        if (length > 0)
        {
            text.assign(static_cast<size_t>(length), '\0');
            WideCharToMultiByte(CP_ACP, 0, wide, count, text.data(), length, "?", nullptr);
        }
        return true;
    }
    bool Name(NameOrOrdinal &name)
    {
        WORD first = 0;
        if (m_at + 2 > m_size)
            return false;
        // Looks at the word without moving on: if it is neither 0 nor 0xFFFF it is already the
        // first character of a text, and Text has to read it again.
        first = static_cast<WORD>(m_data[m_at] | (m_data[m_at + 1] << 8));
        if (first == 0)
        {
            m_at += 2;
            return true;
        }
        name.present = true;
        if (first == 0xFFFF)
        {
            m_at += 2;
            name.ordinal = true;
            return Word(name.number);
        }
        return Text(name.text);
    }
    bool Skip(size_t count)
    {
        // Compares with what is left instead of adding to m_at, so a large count cannot wrap
        // round.
        if (count > m_size - m_at)
            return false;
        m_at += count;
        return true;
    }
    bool AlignDword()
    {
        // Aligns the offset from the template's start, not the address. At offset 30 it skips 2
        // bytes, at 32 none, thanks to the outer remainder.
        return Skip((4 - m_at % 4) % 4);
    }

  private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// One control as the template has it; position and size are in dialog units until MakeDialog
// converts them.
struct ItemTemplate
{
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    NameOrOrdinal className;
    NameOrOrdinal title;
};

struct DialogTemplate
{
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal className;
    std::string title;
    WORD pointSize = 0;
    std::string face;
    // In the template's order, which is the order MakeDialog creates the controls in.
    std::vector<ItemTemplate> items;
};

// Reads the whole template into out before any window is made. On false, out may be partly filled
// and must not be used.
bool ParseTemplate(const void *bytes, size_t size, DialogTemplate &out)
{
    if (!bytes)
        return false;
    Reader reader(static_cast<const uint8_t *>(bytes), size);
    WORD count = 0;
    // The reads stand in the order of the fields in the data, and the first one that fails stops
    // the rest.
    if (!reader.Dword(out.style) || !reader.Dword(out.exStyle) || !reader.Word(count) || !reader.Short(out.x) ||
        !reader.Short(out.y) || !reader.Short(out.cx) || !reader.Short(out.cy))
        return false;
    // The extended form starts with version 1 and 0xFFFF: not the standard one.
    if ((out.style & 0xFFFF) == 1 && (out.style >> 16) == 0xFFFF)
        return false;
    NameOrOrdinal title;
    if (!reader.Name(out.menu) || !reader.Name(out.className) || !reader.Text(out.title))
        return false;
    // The point size and face are in the data only with this style; reading them without it would
    // eat into the first item.
    if (out.style & DS_SETFONT)
    {
        if (!reader.Word(out.pointSize) || !reader.Text(out.face))
            return false;
    }
    out.items.reserve(count);
    for (WORD i = 0; i < count; ++i)
    {
        ItemTemplate item;
        WORD extra = 0;
        // Items start on a multiple of four, so the padding is skipped before each one and not
        // after the last. The creation data at an item's end is stepped over, not kept.
        if (!reader.AlignDword() || !reader.Dword(item.style) || !reader.Dword(item.exStyle) || !reader.Short(item.x) ||
            !reader.Short(item.y) || !reader.Short(item.cx) || !reader.Short(item.cy) || !reader.Word(item.id) ||
            !reader.Name(item.className) || !reader.Name(item.title) || !reader.Word(extra) || !reader.Skip(extra))
            return false;
        out.items.push_back(std::move(item));
    }
    return true;
}

// Turns the template's numbers for the predefined classes into names CreateWindowExA takes. A
// class given as text passes through; an unknown number gives an empty name.
std::string ItemClass(const NameOrOrdinal &name)
{
    if (!name.ordinal)
        return name.text;
    switch (name.number)
    {
    case 0x80:
        return "BUTTON";
    case 0x81:
        return "EDIT";
    case 0x82:
        return "STATIC";
    case 0x83:
        return "LISTBOX";
    case 0x84:
        return "SCROLLBAR";
    case 0x85:
        return "COMBOBOX";
    default:
        return std::string();
    }
}

int ToPixelsX(int units)
{
    // Multiplies before dividing to lose less, then cuts towards zero: 50 units are 75 pixels, 3
    // units are 4.
    return units * BASE_X / 4;
}

int ToPixelsY(int units)
{
    // 14 units are 182 / 8, so 22 pixels.
    return units * BASE_Y / 8;
}

// The caller must hold g_lock and use the pointer only while holding it, since the entry can be
// erased as the window goes. Null for a window without dialog state.
DialogState *StateLocked(HWND dialog)
{
    auto it = g_dialogs.find(dialog);
    return it == g_dialogs.end() ? nullptr : &it->second;
}

LRESULT DialogClassProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcA(dialog, message, wParam, lParam);
}

HWND FirstTabStop(HWND dialog)
{
    HWND children[256];
    const int count = PlatformGetChildWindows(dialog, children, 256);
    // The count is checked against the array's size as well, so a larger number of children cannot
    // lead past its end.
    for (int i = 0; i < count && i < 256; ++i)
    {
        const LONG_PTR style = GetWindowLongPtrA(children[i], GWL_STYLE);
        // Visibility is not asked here, because MakeDialog calls this before it shows the dialog.
        if ((style & WS_TABSTOP) && !(style & WS_DISABLED) && IsWindowEnabled(children[i]))
            return children[i];
    }
    return nullptr;
}

// Creates the window hidden, then its controls, sends WM_INITDIALOG and only then shows it, so the
// procedure finds all controls in place and can fill them unseen. Returns null if the window or
// one control cannot be made, or if the procedure destroyed the dialog.
HWND MakeDialog(HINSTANCE instance, const DialogTemplate &dialogTemplate, HWND owner, DLGPROC proc, LPARAM param)
{
    std::string className = PLATFORM_DIALOG_CLASS;
    if (dialogTemplate.className.present)
    {
        if (dialogTemplate.className.ordinal)
        {
            OutputDebugStringA("CreateDialog: a dialog class by number is not known\n");
            return nullptr;
        }
        className = dialogTemplate.className.text;
    }
    // The window is made without a parent, so it cannot be a child. It also starts hidden and
    // enabled whatever the template says; WS_VISIBLE is honoured at the end.
    DWORD style = dialogTemplate.style & ~static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_DISABLED);
    const int width = ToPixelsX(dialogTemplate.cx);
    const int height = ToPixelsY(dialogTemplate.cy);
    int x = ToPixelsX(dialogTemplate.x);
    int y = ToPixelsY(dialogTemplate.y);
    // The template's position counts from the owner's client area. With x = 20 units, 30 pixels,
    // and a client area that starts at 400 on the screen, the dialog goes to 430.
    if (owner && !(dialogTemplate.style & DS_CENTER))
    {
        POINT origin{x, y};
        ClientToScreen(owner, &origin);
        x = origin.x;
        y = origin.y;
    }
    // Must be set before CreateWindowExA, which already sends messages that DefDlgProcA has to
    // pass to this procedure.
    t_pendingProc = proc;
    t_pending = true;
    ++t_makingDialog;
    HWND dialog = CreateWindowExA(dialogTemplate.exStyle, className.c_str(), dialogTemplate.title.c_str(), style, x, y,
                                  width, height, nullptr, nullptr, instance, nullptr);
    --t_makingDialog;
    // Cleared at once, so that no later window on this thread picks up this procedure.
    t_pending = false;
    t_pendingProc = nullptr;
    if (!dialog)
    {
        OutputDebugStringA(("CreateDialog: the dialog window of class \"" + className + "\" cannot be made\n").c_str());
        return nullptr;
    }
    {
        // A scope of its own, so the lock is free again before the controls are made and messages
        // reach DefDlgProcA.
        std::lock_guard<std::mutex> guard(g_lock);
        g_dialogs[dialog].proc = proc; // also when the class's procedure is not DefDlgProcA
    }
    for (const ItemTemplate &item : dialogTemplate.items)
    {
        const std::string itemClass = ItemClass(item.className);
        // A numbered title is no text; for a bitmap static it is used below to load the picture.
        std::string text = item.title.ordinal ? std::string() : item.title.text;
        // For a child window the menu argument carries the control's id, by which GetDlgItem finds
        // it. The control stays hidden until its picture and enabled state are set.
        HWND control = CreateWindowExA(item.exStyle, itemClass.c_str(), text.c_str(),
                                       (item.style | WS_CHILD) & ~static_cast<DWORD>(WS_VISIBLE), ToPixelsX(item.x),
                                       ToPixelsY(item.y), ToPixelsX(item.cx), ToPixelsY(item.cy), dialog,
                                       reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance, nullptr);
        if (!control)
        {
            OutputDebugStringA(("CreateDialog: a control of class \"" + itemClass + "\" cannot be made\n").c_str());
            // One control that fails takes the whole dialog with it, so the caller never gets a
            // partly built one.
            DestroyWindow(dialog);
            return nullptr;
        }
        if (item.title.ordinal && (item.style & SS_TYPEMASK) == SS_BITMAP)
        {
            // A bitmap static names its picture by number.
            HBITMAP picture = LoadBitmapA(instance, MAKEINTRESOURCEA(item.title.number));
            SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
        }
        if (item.style & WS_DISABLED)
            EnableWindow(control, FALSE);
        if (item.style & WS_VISIBLE)
            ShowWindow(control, SW_SHOW);
    }
    // A nonzero answer asks for the default focus; a procedure that has set the focus itself
    // returns FALSE and is left alone.
    if (SendMessageA(dialog, WM_INITDIALOG, 0, param))
    {
        if (HWND first = FirstTabStop(dialog))
            SetFocus(first);
    }
    if (!IsWindow(dialog))
        return nullptr; // the procedure ended it
    if (dialogTemplate.style & WS_VISIBLE)
        ShowWindow(dialog, SW_SHOW);
    return dialog;
}

// The path all the creating functions share. Parsing comes first, so a malformed template leaves
// no window behind.
HWND MakeFromBytes(HINSTANCE instance, const void *bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param)
{
    DialogTemplate dialogTemplate;
    if (!ParseTemplate(bytes, size, dialogTemplate))
    {
        OutputDebugStringA("CreateDialog: the dialog template is malformed or truncated\n");
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return MakeDialog(instance, dialogTemplate, owner, proc, param);
}

// Sets bytes and size only once the resource is loaded; the size becomes the limit of the parse.
bool FindTemplate(HINSTANCE instance, LPCSTR name, const void *&bytes, DWORD &size)
{
    HRSRC resource = FindResourceA(instance, name, RT_DIALOG);
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    if (!loaded)
        return false;
    bytes = LockResource(loaded);
    size = SizeofResource(instance, resource);
    return bytes != nullptr;
}

// Runs the thread's messages until EndDialog was called or the window is gone, then destroys what
// is left of the dialog. Returns -1 if there was no dialog to run, and 0 if it went without
// EndDialog.
INT_PTR RunModal(HWND dialog, HWND owner)
{
    if (!dialog)
        return -1;
    // Remembered so that an owner that was disabled before, as under another modal dialog, stays
    // disabled afterwards.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    INT_PTR result = 0;
    MSG msg{};
    // Asked before the first GetMessageA, since the procedure may have called EndDialog during
    // WM_INITDIALOG and there might be nothing to wait for.
    while (!PlatformDialogEnded(dialog, &result) && IsWindow(dialog))
    {
        // Takes messages for every window of the thread, so the others go on being painted and
        // answered.
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0)
        {
            // WM_QUIT is meant for the program's main loop too, so it is posted again with its
            // exit code before this loop ends.
            if (got == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessageA(dialog, &msg))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // Has to come before DestroyWindow, which lets the state be erased. Without EndDialog it
    // leaves the result at 0.
    PlatformDialogEnded(dialog, &result);
    // Enabled before the dialog is destroyed: on Windows, activation would otherwise pass over a
    // disabled owner to some other window.
    if (ownerWasEnabled)
        EnableWindow(owner, TRUE);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return result;
}

// Registers the dialog class while statics are initialised, so that no caller has to; the constant
// exists only to run the lambda.
const bool g_registered = [] {
    WNDCLASSA dialogClass{};
    dialogClass.lpfnWndProc = DialogClassProc;
    dialogClass.lpszClassName = PLATFORM_DIALOG_CLASS;
    RegisterClassA(&dialogClass);
    return true;
}();
} // namespace

bool DesktopBackend::MakingDialog()
{
    // True only on the creating thread and only during the dialog's own CreateWindowExA, not while
    // its controls are made.
    return t_makingDialog > 0;
}

HWND PlatformCreateDialogIndirect(HINSTANCE instance, const void *dialogTemplate, DWORD size, HWND owner, DLGPROC proc,
                                  LPARAM param)
{
    return MakeFromBytes(instance, dialogTemplate, size, owner, proc, param);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM param)
{
    // Without a size the template is trusted to be whole, as Windows trusts it.
    return MakeFromBytes(instance, dialogTemplate, static_cast<size_t>(-1) / 2, owner, proc, param);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    const void *bytes = nullptr;
    DWORD size = 0;
    if (!FindTemplate(instance, templateName, bytes, size))
        return nullptr;
    return MakeFromBytes(instance, bytes, size, owner, proc, param);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    return RunModal(CreateDialogParamA(instance, templateName, owner, proc, param), owner);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM param)
{
    return RunModal(CreateDialogIndirectParamA(instance, dialogTemplate, owner, proc, param), owner);
}

// Marks the dialog as ended and hides it, but does not destroy it: RunModal does that for a modal
// dialog, and the maker of a modeless one has to. FALSE for a window without dialog state.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        DialogState *state = StateLocked(dialog);
        if (!state)
            return FALSE;
        state->ended = true;
        state->result = result;
    }
    ShowWindow(dialog, SW_HIDE);
    // Wakes the modal loop, which looks at the flag with every message.
    PostMessageA(dialog, WM_NULL, 0, 0);
    return TRUE;
}

// When it returns FALSE it leaves *result untouched. The answer is available only until the window
// is destroyed and its state erased.
BOOL PlatformDialogEnded(HWND dialog, INT_PTR *result)
{
    std::lock_guard<std::mutex> guard(g_lock);
    DialogState *state = StateLocked(dialog);
    if (!state || !state->ended)
        return FALSE;
    if (result)
        *result = state->result;
    return TRUE;
}

// Offers each message to the dialog procedure first and handles by default what that leaves. The
// procedure is looked up under the lock but called without it, because it may call EndDialog.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DLGPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        DialogState *state = StateLocked(dialog);
        if (!state && t_pending)
        {
            // The first message of a dialog being made binds its procedure.
            state = &g_dialogs[dialog];
            state->proc = t_pendingProc;
        }
        if (state)
            proc = state->proc;
    }
    if (proc)
    {
        const INT_PTR handled = proc(dialog, message, wParam, lParam);
        switch (message)
        {
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_INITDIALOG:
            // For these the procedure's value is the answer itself, a brush or the choice about
            // the focus, so it is passed on even when it is 0.
            return handled;
        default:
            // For other messages nonzero only means handled, and the window procedure answers 0.
            // WM_NCCREATE is the exception, as 0 there would make the creation fail.
            if (handled)
                return message == WM_NCCREATE ? TRUE : 0;
            break;
        }
    }
    switch (message)
    {
    case WM_CLOSE: {
        // The close box is the Cancel button.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // Sent even without such a button, with a null handle then. Nothing is destroyed here; the
        // procedure decides whether to end the dialog.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NCDESTROY: {
        // Runs before the lock is taken. The state is erased after it, so a later window with the
        // same handle value does not inherit it.
        const LRESULT result = DefWindowProcA(dialog, message, wParam, lParam);
        std::lock_guard<std::mutex> guard(g_lock);
        g_dialogs.erase(dialog);
        return result;
    }
    case WM_INITDIALOG:
        // Without a procedure, or before one is bound, the dialog asks for the default focus.
        return TRUE;
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

namespace
{
bool IsButton(HWND window)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof(name));
    // Class names ignore case, and a template may spell this one its own way. A longer name cut to
    // 15 characters still cannot match.
    return strcasecmp(name, "BUTTON") == 0;
}

DWORD ButtonType(HWND window)
{
    // The types are numbers within the mask, not separate flags, so callers compare them with ==.
    return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)) & BS_TYPEMASK;
}

bool CanTakeFocus(HWND window)
{
    return IsWindowVisible(window) && IsWindowEnabled(window);
}

// The dialog's controls in their order (the template's).
std::vector<HWND> Controls(HWND dialog)
{
    HWND children[256];
    // The count is held between 0 and 256, so keyboard moves reach only the first 256 children.
    const int count = std::min(PlatformGetChildWindows(dialog, children, 256), 256);
    return std::vector<HWND>(children, children + std::max(0, count));
}

// The checked radio button of the group a radio button starts, or the button itself.
HWND CheckedOfGroup(const std::vector<HWND> &controls, size_t at)
{
    if (!IsButton(controls[at]) || ButtonType(controls[at]) != BS_AUTORADIOBUTTON ||
        SendMessageA(controls[at], BM_GETCHECK, 0, 0) == BST_CHECKED)
        return controls[at];
    // Looks forward only, up to the next WS_GROUP. With radio buttons A, B and C in one group and
    // C checked, a Tab that arrives at A puts the focus on C; with none checked it stays on A.
    for (size_t i = at + 1; i < controls.size(); ++i)
    {
        if (GetWindowLongPtrA(controls[i], GWL_STYLE) & WS_GROUP)
            break;
        if (IsButton(controls[i]) && ButtonType(controls[i]) == BS_AUTORADIOBUTTON && CanTakeFocus(controls[i]) &&
            SendMessageA(controls[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
            return controls[i];
    }
    return controls[at];
}

// Tab and Shift+Tab: the next or previous tab stop that can take the focus, round the dialog.
void MoveTab(HWND dialog, HWND from, bool back)
{
    const std::vector<HWND> controls = Controls(dialog);
    const size_t count = controls.size();
    if (count == 0)
        return;
    // The value count means that the focus is on none of the controls, for example on the dialog
    // itself.
    size_t at = count;
    for (size_t i = 0; i < count; ++i)
        if (controls[i] == from)
            at = i;
    // The last step comes back to the starting control, so the search ends even if no other one
    // can take the focus.
    for (size_t n = 1; n <= count; ++n)
    {
        size_t i = 0;
        // Without a starting point, Tab begins at the first control and Shift+Tab at the last.
        // Otherwise count is added before subtracting, to keep the unsigned index from going below
        // 0: from 0 back among 5 is (0 + 5 - 1) % 5 = 4.
        if (at == count)
            i = back ? count - n : n - 1;
        else
            i = back ? (at + count - n) % count : (at + n) % count;
        if ((GetWindowLongPtrA(controls[i], GWL_STYLE) & WS_TABSTOP) && CanTakeFocus(controls[i]))
        {
            SetFocus(CheckedOfGroup(controls, i));
            return;
        }
    }
}

// The arrows in a group of buttons: the next or previous button of the group, round it; an
// automatic radio button that gets the focus so is checked.
void MoveInGroup(HWND dialog, HWND from, bool back)
{
    const std::vector<HWND> controls = Controls(dialog);
    size_t at = controls.size();
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == from)
            at = i;
    if (at == controls.size())
        return;
    // The group runs from the nearest control with WS_GROUP at or before this one, or the first
    // control, to the one before the next WS_GROUP.
    size_t first = at, last = at;
    while (first > 0 && !(GetWindowLongPtrA(controls[first], GWL_STYLE) & WS_GROUP))
        --first;
    while (last + 1 < controls.size() && !(GetWindowLongPtrA(controls[last + 1], GWL_STYLE) & WS_GROUP))
        ++last;
    const size_t size = last - first + 1;
    // Stops short of size, so the button itself is not tried again and a group of one does
    // nothing.
    for (size_t n = 1; n < size; ++n)
    {
        // In a group at 3 to 5, going back from 3 gives 3 + (0 + 3 - 1) % 3 = 5.
        const size_t i = first + (back ? (at - first + size - n) % size : (at - first + n) % size);
        if (!CanTakeFocus(controls[i]))
            continue;
        SetFocus(controls[i]);
        // A click and not just a set check, so the button acts as if it had been pressed with the
        // mouse.
        if (IsButton(controls[i]) && ButtonType(controls[i]) == BS_AUTORADIOBUTTON)
            SendMessageA(controls[i], BM_CLICK, 0, 0);
        return;
    }
}

// Enter: the push button that has the focus, else the default button (IDOK without one).
int EnterId(HWND dialog, HWND focus)
{
    if (focus && GetParent(focus) == dialog && IsButton(focus) &&
        (ButtonType(focus) == BS_PUSHBUTTON || ButtonType(focus) == BS_DEFPUSHBUTTON))
        return GetDlgCtrlID(focus);
    // The styles are read at each key press, so a default button changed at run time counts. The
    // first one in order wins.
    for (HWND child : Controls(dialog))
        if (IsButton(child) && ButtonType(child) == BS_DEFPUSHBUTTON)
            return GetDlgCtrlID(child);
    return IDOK;
}
} // namespace

BOOL IsDialogMessageA(HWND dialog, LPMSG msg)
{
    // TRUE means the message is dealt with, dispatched where needed, and the caller must not
    // dispatch it again.
    if (!dialog || !msg || !msg->hwnd)
        return FALSE;
    // Only the dialog and its direct children count; a message for a window deeper inside a
    // control is left to the caller.
    if (msg->hwnd != dialog && GetParent(msg->hwnd) != dialog)
        return FALSE;
    if (msg->message == WM_KEYDOWN)
    {
        // What the control takes for itself it gets; the dialog's keys are the rest.
        const LRESULT code = msg->hwnd != dialog
                                 ? SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg))
                                 : 0;
        const bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
        switch (msg->wParam)
        {
        case VK_TAB:
            // Leaving the switch sends the key on to the control through the normal dispatch
            // below.
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
                break;
            MoveTab(dialog, msg->hwnd, GetKeyState(VK_SHIFT) < 0);
            return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS))
                break;
            // Left and Up go back, Right and Down forward. On a control that is no button, the key
            // is used up without effect.
            if (msg->hwnd != dialog && IsButton(msg->hwnd))
                MoveInGroup(dialog, msg->hwnd, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
            return TRUE;
        case VK_RETURN:
        case VK_ESCAPE: {
            if (wantsAll)
                break;
            const int id = msg->wParam == VK_RETURN ? EnterId(dialog, GetFocus()) : IDCANCEL;
            HWND control = GetDlgItem(dialog, id);
            // A missing control does not stop the command: Escape sends IDCANCEL in a dialog
            // without a Cancel button too.
            if (control && !IsWindowEnabled(control))
                return TRUE; // a disabled button cannot be pressed by its key either
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
            return TRUE;
        }
        default:
            break;
        }
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

BOOL MapDialogRect(HWND, LPRECT rect)
{
    // The base units are the same for all dialogs, so the window is not needed. {7, 7, 57, 21}
    // becomes {10, 11, 85, 34}.
    if (!rect)
        return FALSE;
    *rect = {ToPixelsX(rect->left), ToPixelsY(rect->top), ToPixelsX(rect->right), ToPixelsY(rect->bottom)};
    return TRUE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<BOOL>(SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text))) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
    {
        // Leaves an empty text for a missing control, so the caller's buffer is terminated if it
        // has room.
        if (text && size > 0)
            text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(
        SendMessageA(control, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    SendMessageA(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // A missing control gives 0, the same as an unchecked button.
    return control ? static_cast<UINT>(SendMessageA(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    // Ids without a control are passed over. With 10 to 12 and check 11, 10 and 12 are cleared and
    // 11 is set; a check outside the range clears them all.
    for (int id = first; id <= last; ++id)
        if (HWND control = GetDlgItem(dialog, id))
            SendMessageA(control, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    // The 0 for a missing control cannot be told from a control that answered 0.
    return control ? SendMessageA(control, message, wParam, lParam) : 0;
}
