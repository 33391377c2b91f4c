// The standard controls: their state kept here, driven by their messages, painted with GDI into
// their window's picture.
#include "Platform/Desktop/DesktopBackend.h"
#include "Platform/Desktop/WinDialog.h"
#include "Platform/Desktop/WinGdiDraw.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
struct ComboItem
{
    std::string text;
    LPARAM data = 0;
};

struct ControlState
{
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool captured = false;
    HGDIOBJ image = nullptr;
    std::vector<ComboItem> items;
    int selection = CB_ERR;
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
};

std::recursive_mutex g_lock;
std::map<HWND, ControlState> g_controls;

ControlState &State(HWND window)
{
    return g_controls[window];
}

DWORD StyleOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
}

void Notify(HWND window, WORD code)
{
    if (HWND parent = GetParent(window))
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), reinterpret_cast<LPARAM>(window));
}

std::string TitleOf(HWND window)
{
    const LRESULT length = DefWindowProcA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    DefWindowProcA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

void DrawLabel(HDC dc, const std::string &text, RECT rect, UINT format, COLORREF colour)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextA(dc, text.c_str(), -1, &rect, format | DT_SINGLELINE);
}

// The group of a radio button: from the WS_GROUP at or before it to the next WS_GROUP.
std::vector<HWND> RadioGroup(HWND button)
{
    HWND children[512];
    const int count = std::min(PlatformGetChildWindows(GetParent(button), children, 512), 512);
    int at = 0;
    while (at < count && children[at] != button)
        ++at;
    int first = at;
    while (first > 0 && !(StyleOf(children[first]) & WS_GROUP))
        --first;
    std::vector<HWND> group;
    for (int i = first; i < count; ++i)
    {
        if (i > first && (StyleOf(children[i]) & WS_GROUP))
            break;
        group.push_back(children[i]);
    }
    return group;
}

void Click(HWND window)
{
    const DWORD type = StyleOf(window) & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX)
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(window);
        state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    }
    else if (type == BS_AUTO3STATE)
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(window);
        state.check = (state.check + 1) % 3;
    }
    else if (type == BS_AUTORADIOBUTTON)
    {
        for (HWND other : RadioGroup(window))
        {
            char name[16] = {};
            GetClassNameA(other, name, sizeof(name));
            if (other != window && strcasecmp(name, "BUTTON") == 0 &&
                (StyleOf(other) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        SendMessageA(window, BM_SETCHECK, BST_CHECKED, 0);
    }
    InvalidateRect(window, nullptr, FALSE);
    Notify(window, BN_CLICKED);
}

void PaintButton(HWND window)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    const DWORD style = StyleOf(window);
    UINT check = 0;
    bool pushed = false;
    HGDIOBJ image = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(window);
        check = state.check;
        pushed = state.pushed;
        image = state.image;
    }
    const bool enabled = IsWindowEnabled(window) != FALSE;
    if ((style & BS_TYPEMASK) == BS_OWNERDRAW)
    {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState =
            (pushed ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) | (GetFocus() == window ? ODS_FOCUS : 0);
        item.hwndItem = window;
        item.hDC = dc;
        item.rcItem = client;
        if (HWND parent = GetParent(window))
            SendMessageA(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        EndPaint(window, &paint);
        return;
    }
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &client, face);
    const COLORREF text = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
    const std::string title = TitleOf(window);
    switch (style & BS_TYPEMASK)
    {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: {
        HPEN edge = CreatePen(PS_SOLID, 1, GetSysColor(pushed ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
        HGDIOBJ old = SelectObject(dc, edge);
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, client.right - 1, 0);
        LineTo(dc, client.right - 1, client.bottom - 1);
        LineTo(dc, 0, client.bottom - 1);
        LineTo(dc, 0, 0);
        SelectObject(dc, old);
        DeleteObject(edge);
        if ((style & BS_BITMAP) && image)
        {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ previous = SelectObject(memory, image);
            BITMAP info{};
            GetObjectA(image, sizeof(info), &info);
            BitBlt(dc, (client.right - info.bmWidth) / 2, (client.bottom - info.bmHeight) / 2, info.bmWidth,
                   info.bmHeight, memory, 0, 0, SRCCOPY);
            SelectObject(memory, previous);
            DeleteDC(memory);
        }
        else
        {
            RECT label = client;
            label.top = (client.bottom - 16) / 2;
            DrawLabel(dc, title, label, DT_CENTER, text);
        }
        break;
    }
    case BS_GROUPBOX:
        DrawLabel(dc, title, RECT{8, 0, client.right, client.bottom}, DT_LEFT, text);
        break;
    default: {
        // Check boxes and radio buttons: the box, a mark, the text.
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        RECT box{0, (client.bottom - 13) / 2, 13, (client.bottom - 13) / 2 + 13};
        FillRect(dc, &box, white);
        DeleteObject(white);
        if (check)
        {
            HBRUSH mark = CreateSolidBrush(text);
            RECT inner{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
            FillRect(dc, &inner, mark);
            DeleteObject(mark);
        }
        DrawLabel(dc, title, RECT{17, (client.bottom - 16) / 2, client.right, client.bottom}, DT_LEFT, text);
        break;
    }
    }
    EndPaint(window, &paint);
}

void PaintStatic(HWND window)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    const DWORD style = StyleOf(window);
    HGDIOBJ image = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        image = State(window).image;
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
    if (HWND parent = GetParent(window))
        if (LRESULT answer =
                SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)))
            brush = reinterpret_cast<HBRUSH>(answer);
    if ((style & SS_TYPEMASK) == SS_BITMAP)
    {
        if (image)
        {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ previous = SelectObject(memory, image);
            BITMAP info{};
            GetObjectA(image, sizeof(info), &info);
            BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
            SelectObject(memory, previous);
            DeleteDC(memory);
        }
    }
    else
    {
        FillRect(dc, &client, brush);
        UINT format = DT_LEFT;
        if ((style & SS_TYPEMASK) == SS_RIGHT)
            format = DT_RIGHT;
        else if ((style & SS_TYPEMASK) == SS_CENTER)
            format = DT_CENTER;
        SetBkMode(dc, TRANSPARENT);
        const std::string title = TitleOf(window);
        DrawTextA(dc, title.c_str(), -1, &client, format);
    }
    EndPaint(window, &paint);
}

void PaintRange(HWND window, bool progress)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    int low = 0, high = 0, position = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(window);
        low = state.low, high = state.high, position = state.position;
    }
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const int span = high > low ? high - low : 1;
    const int reach = static_cast<int>(static_cast<long long>(position - low) * client.right / span);
    if (progress)
    {
        RECT bar{0, 0, reach, client.bottom};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    else
    {
        RECT channel{4, client.bottom / 2 - 2, client.right - 4, client.bottom / 2 + 2};
        FillRect(dc, &channel, GetSysColorBrush(COLOR_BTNSHADOW));
        RECT thumb{std::max(0, reach - 4), 0, std::max(0, reach - 4) + 8, client.bottom};
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    EndPaint(window, &paint);
}

LRESULT ComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::unique_lock<std::recursive_mutex> lock(g_lock);
    ControlState &state = State(window);
    const int count = static_cast<int>(state.items.size());
    switch (message)
    {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        if (!lParam)
            return CB_ERR;
        int at = message == CB_ADDSTRING ? count : static_cast<int>(wParam);
        if (at == -1 || at > count)
            at = count;
        state.items.insert(state.items.begin() + at, ComboItem{reinterpret_cast<LPCSTR>(lParam), 0});
        if (state.selection >= at)
            ++state.selection;
        return at;
    }
    case CB_DELETESTRING: {
        const int at = static_cast<int>(wParam);
        if (at < 0 || at >= count)
            return CB_ERR;
        state.items.erase(state.items.begin() + at);
        if (state.selection == at)
            state.selection = CB_ERR;
        else if (state.selection > at)
            --state.selection;
        return count - 1;
    }
    case CB_RESETCONTENT:
        state.items.clear();
        state.selection = CB_ERR;
        return 0;
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return state.selection;
    case CB_SETCURSEL: {
        const int at = static_cast<int>(static_cast<int32_t>(wParam));
        state.selection = at >= 0 && at < count ? at : CB_ERR;
        lock.unlock();
        InvalidateRect(window, nullptr, FALSE);
        return at >= 0 && at < count ? at : CB_ERR;
    }
    case CB_GETLBTEXTLEN: {
        const int at = static_cast<int>(wParam);
        return at >= 0 && at < count ? static_cast<LRESULT>(state.items[static_cast<size_t>(at)].text.size()) : CB_ERR;
    }
    case CB_GETLBTEXT: {
        const int at = static_cast<int>(wParam);
        if (at < 0 || at >= count || !lParam)
            return CB_ERR;
        const std::string &text = state.items[static_cast<size_t>(at)].text;
        std::copy(text.begin(), text.end(), reinterpret_cast<char *>(lParam));
        reinterpret_cast<char *>(lParam)[text.size()] = '\0';
        return static_cast<LRESULT>(text.size());
    }
    case CB_GETITEMDATA:
    case CB_SETITEMDATA: {
        const int at = static_cast<int>(wParam);
        if (at < 0 || at >= count)
            return CB_ERR;
        if (message == CB_GETITEMDATA)
            return state.items[static_cast<size_t>(at)].data;
        state.items[static_cast<size_t>(at)].data = lParam;
        return TRUE;
    }
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
        if (!lParam)
            return CB_ERR;
        const int start = static_cast<int>(static_cast<int32_t>(wParam));
        const std::string wanted = reinterpret_cast<LPCSTR>(lParam);
        for (int n = 0; n < count; ++n)
        {
            const int at = (start + 1 + n + count) % count;
            const std::string &text = state.items[static_cast<size_t>(at)].text;
            const bool match = message == CB_FINDSTRINGEXACT
                                   ? strcasecmp(text.c_str(), wanted.c_str()) == 0
                                   : strncasecmp(text.c_str(), wanted.c_str(), wanted.size()) == 0;
            if (match)
            {
                if (message == CB_SELECTSTRING)
                    state.selection = at;
                return at;
            }
        }
        return CB_ERR;
    }
    case WM_KEYDOWN: {
        // The arrows choose the neighbouring item, as the user's choice.
        if (wParam != VK_UP && wParam != VK_DOWN)
            break;
        const int next = std::clamp(state.selection + (wParam == VK_DOWN ? 1 : -1), 0, count - 1);
        if (count == 0 || next == state.selection)
            return 0;
        state.selection = next;
        lock.unlock();
        InvalidateRect(window, nullptr, FALSE);
        Notify(window, CBN_SELCHANGE);
        return 0;
    }
    case WM_PAINT: {
        lock.unlock();
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &client, white);
        DeleteObject(white);
        char text[256] = {};
        const int at = static_cast<int>(SendMessageA(window, CB_GETCURSEL, 0, 0));
        if (at >= 0 && SendMessageA(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) < 256)
            SendMessageA(window, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
        DrawLabel(dc, text, RECT{3, 2, client.right - 3, client.bottom}, DT_LEFT, GetSysColor(COLOR_WINDOWTEXT));
        EndPaint(window, &paint);
        return 0;
    }
    case WM_NCDESTROY:
        g_controls.erase(window);
        break;
    default:
        break;
    }
    lock.unlock();
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT RangeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool progress)
{
    std::unique_lock<std::recursive_mutex> lock(g_lock);
    ControlState &state = State(window);
    auto clampPosition = [&state] {
        state.position = std::clamp(state.position, state.low, std::max(state.low, state.high));
    };
    LRESULT result = 0;
    bool repaint = true;
    if (progress)
    {
        switch (message)
        {
        case PBM_SETRANGE:
        case PBM_SETRANGE32:
            result = MAKELONG(static_cast<WORD>(state.low), static_cast<WORD>(state.high));
            if (message == PBM_SETRANGE)
                state.low = LOWORD(lParam), state.high = HIWORD(lParam);
            else
                state.low = static_cast<int>(wParam), state.high = static_cast<int>(lParam);
            clampPosition();
            break;
        case PBM_SETPOS:
            result = state.position;
            state.position = static_cast<int>(wParam);
            clampPosition();
            break;
        case PBM_DELTAPOS:
            result = state.position;
            state.position += static_cast<int>(wParam);
            clampPosition();
            break;
        case PBM_SETSTEP:
            result = state.step;
            state.step = static_cast<int>(wParam);
            repaint = false;
            break;
        case PBM_STEPIT:
            result = state.position;
            state.position += state.step;
            // Stepping past the end starts again at the beginning, as Windows' bar does.
            if (state.position > state.high)
                state.position = state.low + (state.position - state.high);
            clampPosition();
            break;
        case PBM_GETRANGE:
            return wParam ? state.low : state.high;
        case PBM_GETPOS:
            return state.position;
        case WM_PAINT:
            lock.unlock();
            PaintRange(window, true);
            return 0;
        case WM_NCDESTROY:
            g_controls.erase(window);
            lock.unlock();
            return DefWindowProcA(window, message, wParam, lParam);
        default:
            lock.unlock();
            return DefWindowProcA(window, message, wParam, lParam);
        }
    }
    else
    {
        switch (message)
        {
        case TBM_GETPOS:
            return state.position;
        case TBM_GETRANGEMIN:
            return state.low;
        case TBM_GETRANGEMAX:
            return state.high;
        case TBM_SETPOS:
            state.position = static_cast<int>(lParam);
            clampPosition();
            repaint = wParam != 0;
            break;
        case TBM_SETRANGE:
            state.low = LOWORD(lParam), state.high = HIWORD(lParam);
            clampPosition();
            repaint = wParam != 0;
            break;
        case TBM_SETRANGEMIN:
            state.low = static_cast<int>(lParam);
            clampPosition();
            repaint = wParam != 0;
            break;
        case TBM_SETRANGEMAX:
            state.high = static_cast<int>(lParam);
            clampPosition();
            repaint = wParam != 0;
            break;
        case TBM_SETTICFREQ:
        case TBM_SETPAGESIZE:
            return 0;
        case WM_KEYDOWN: {
            // The arrows move the thumb by one, as the user's move.
            if (wParam != VK_LEFT && wParam != VK_RIGHT && wParam != VK_UP && wParam != VK_DOWN)
                break;
            state.position += (wParam == VK_RIGHT || wParam == VK_DOWN) ? 1 : -1;
            clampPosition();
            const int position = state.position;
            lock.unlock();
            InvalidateRect(window, nullptr, FALSE);
            const UINT scroll = (StyleOf(window) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
            if (HWND parent = GetParent(window))
            {
                SendMessageA(parent, scroll, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(window));
                SendMessageA(parent, scroll, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(window));
            }
            return 0;
        }
        case WM_PAINT:
            lock.unlock();
            PaintRange(window, false);
            return 0;
        case WM_NCDESTROY:
            g_controls.erase(window);
            break;
        default:
            break;
        }
        if (message < WM_USER && message != WM_KEYDOWN)
        {
            lock.unlock();
            return DefWindowProcA(window, message, wParam, lParam);
        }
        if (message == WM_KEYDOWN)
        {
            lock.unlock();
            return DefWindowProcA(window, message, wParam, lParam);
        }
    }
    lock.unlock();
    if (repaint)
        InvalidateRect(window, nullptr, FALSE);
    return result;
}

LRESULT ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RangeProc(window, message, wParam, lParam, true);
}

LRESULT TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RangeProc(window, message, wParam, lParam, false);
}

const bool g_registered = [] {
    struct
    {
        const char *name;
        WNDPROC proc;
    } classes[] = {{"BUTTON", PlatformButtonProc},
                   {"STATIC", PlatformStaticProc},
                   {"COMBOBOX", ComboProc},
                   {TRACKBAR_CLASSA, TrackbarProc},
                   {PROGRESS_CLASSA, ProgressProc}};
    for (const auto &entry : classes)
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = entry.proc;
        windowClass.lpszClassName = entry.name;
        RegisterClassA(&windowClass);
    }
    return true;
}();
} // namespace

LRESULT PlatformButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case BM_GETCHECK: {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        return State(window).check;
    }
    case BM_SETCHECK: {
        {
            std::lock_guard<std::recursive_mutex> guard(g_lock);
            State(window).check = static_cast<UINT>(wParam) & 3;
        }
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case BM_GETSTATE: {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(window);
        return state.check | (state.pushed ? BST_PUSHED : 0) | (GetFocus() == window ? BST_FOCUS : 0);
    }
    case BM_SETSTATE: {
        {
            std::lock_guard<std::recursive_mutex> guard(g_lock);
            State(window).pushed = wParam != 0;
        }
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case BM_SETSTYLE: {
        const DWORD style = (StyleOf(window) & ~static_cast<DWORD>(0xFFFF)) | (static_cast<DWORD>(wParam) & 0xFFFF);
        SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(style));
        if (lParam)
            InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case BM_CLICK:
        if (IsWindowEnabled(window))
            Click(window);
        return 0;
    case BM_GETIMAGE:
    case BM_SETIMAGE: {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(window);
        HGDIOBJ previous = state.image;
        if (message == BM_SETIMAGE)
            state.image = reinterpret_cast<HGDIOBJ>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_LBUTTONDOWN:
        if (!IsWindowEnabled(window))
            return 0;
        {
            std::lock_guard<std::recursive_mutex> guard(g_lock);
            ControlState &state = State(window);
            state.pushed = true;
            state.captured = true;
        }
        SetCapture(window);
        SetFocus(window);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP: {
        bool click = false;
        {
            std::lock_guard<std::recursive_mutex> guard(g_lock);
            ControlState &state = State(window);
            RECT client{};
            GetClientRect(window, &client);
            const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
            click = state.captured && x >= 0 && y >= 0 && x < client.right && y < client.bottom;
            state.pushed = false;
            state.captured = false;
        }
        if (GetCapture() == window)
            ReleaseCapture();
        InvalidateRect(window, nullptr, FALSE);
        if (click && IsWindowEnabled(window))
            Click(window);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && IsWindowEnabled(window))
        {
            Click(window);
            return 0;
        }
        break;
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, FALSE);
        return message == WM_SETTEXT ? result : 0;
    }
    case WM_PAINT:
        PaintButton(window);
        return 0;
    case WM_NCDESTROY: {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        g_controls.erase(window);
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT PlatformStaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case STM_SETIMAGE:
    case STM_GETIMAGE: {
        HGDIOBJ previous = nullptr;
        {
            std::lock_guard<std::recursive_mutex> guard(g_lock);
            ControlState &state = State(window);
            previous = state.image;
            if (message == STM_SETIMAGE)
                state.image = reinterpret_cast<HGDIOBJ>(lParam);
        }
        if (message == STM_SETIMAGE)
        {
            // A bitmap static takes its picture's size.
            BITMAP info{};
            if ((StyleOf(window) & SS_TYPEMASK) == SS_BITMAP && lParam &&
                GetObjectA(reinterpret_cast<HGDIOBJ>(lParam), sizeof(info), &info))
                SetWindowPos(window, nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER);
            InvalidateRect(window, nullptr, TRUE);
        }
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return result;
    }
    case WM_LBUTTONUP:
        if (StyleOf(window) & SS_NOTIFY)
            Notify(window, 0);
        return 0;
    case WM_PAINT:
        PaintStatic(window);
        return 0;
    case WM_NCDESTROY: {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        g_controls.erase(window);
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
