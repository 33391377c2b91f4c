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
    // The application's own value for the item, set by CB_SETITEMDATA and returned unread; a new
    // item starts with 0.
    LPARAM data = 0;
};

// One record serves all the control classes here, and each class uses just its own part of it. It
// comes into being with these defaults at the first State call for a window and is erased on
// WM_NCDESTROY.
struct ControlState
{
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    // A mouse press began on this control and has not ended yet. A button needs it to accept the
    // release as a click, a slider to report the end of a move.
    bool captured = false;
    // Borrowed: the set-image messages replace the handle and return the old one, and nothing here
    // deletes it.
    HGDIOBJ image = nullptr;
    std::vector<ComboItem> items;
    // An index into items, or CB_ERR for no selection. Inserting and deleting items must shift it
    // so that it stays with the same item.
    int selection = CB_ERR;
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
    // A slider's moves: its page (-1: a fifth of the range) and line, the drag of its thumb (where
    // the pointer took it), a press that pages, the wheel's share of a notch.
    int page = -1;
    int line = 1;
    bool dragging = false;
    int grab = 0;
    int wheel = 0;
    // A drop list: whether it is open, the item under the pointer or the keys, its window, and
    // for that window the combo box it lists.
    bool dropped = false;
    int hot = -1;
    HWND list = nullptr;
    HWND owner = nullptr;
};

// Guards g_controls and the states in it. Being recursive, it can be taken again by a helper on a
// thread that already holds it. Code that sends messages, notifies a parent or paints lets it go
// first, since those calls run other window procedures that may wait on another thread.
std::recursive_mutex g_lock;
// References into a std::map stay valid while other windows are added or removed. SliderMouse
// relies on that when it keeps its state reference across an unlock.
std::map<HWND, ControlState> g_controls;

// Call with g_lock held, and keep using the reference only under the lock. A window not yet in the
// map is added with default values, so this is no test of whether a window is known; use count for
// that.
ControlState &State(HWND window)
{
    return g_controls[window];
}

DWORD StyleOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
}

// Sends rather than posts: the parent's handler has finished when this returns and may have
// changed the control or its items. Update the state before the call, and do not rely on values
// copied earlier after it. Without a parent nothing is sent.
void Notify(HWND window, WORD code)
{
    if (HWND parent = GetParent(window))
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), reinterpret_cast<LPARAM>(window));
}

// Asks the default procedure directly, so the control's own procedure is not entered again. The
// buffer has one byte more than the text for the NUL, which is cut off again at the end.
std::string TitleOf(HWND window)
{
    const LRESULT length = DefWindowProcA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    DefWindowProcA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// The rectangle is taken by value because DrawTextA wants one it may write to. Transparent mode
// keeps the background already painted behind the letters.
void DrawLabel(HDC dc, const std::string &text, RECT rect, UINT format, COLORREF colour)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextA(dc, text.c_str(), -1, &rect, format | DT_SINGLELINE);
}

// A one-pixel frame just inside the rectangle.
void Outline(HDC dc, const RECT &rect, COLORREF colour)
{
    // A RECT's right and bottom lie outside it, hence the - 1. LineTo leaves out its end point,
    // and the next line starts exactly there, so the four lines close the frame. The old pen goes
    // back before DeleteObject, as GDI objects must not be deleted while selected.
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, rect.left, rect.top, nullptr);
    LineTo(dc, rect.right - 1, rect.top);
    LineTo(dc, rect.right - 1, rect.bottom - 1);
    LineTo(dc, rect.left, rect.bottom - 1);
    LineTo(dc, rect.left, rect.top);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A white field in a frame, as lists and drop lists stand.
void WhiteField(HDC dc, const RECT &rect, COLORREF frame)
{
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &rect, white);
    DeleteObject(white);
    Outline(dc, rect, frame);
}

// The dotted frame of the control with the keyboard focus.
void DrawFocus(HDC dc, const RECT &rect)
{
    const COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
    for (int x = rect.left; x < rect.right; x += 2)
    {
        SetPixel(dc, x, rect.top, colour);
        SetPixel(dc, x, rect.bottom - 1, colour);
    }
    for (int y = rect.top; y < rect.bottom; y += 2)
    {
        SetPixel(dc, rect.left, y, colour);
        SetPixel(dc, rect.right - 1, y, colour);
    }
}

bool Focused(HWND window)
{
    return GetFocus() == window;
}

// The group of a radio button: from the WS_GROUP at or before it to the next WS_GROUP.
std::vector<HWND> RadioGroup(HWND button)
{
    HWND children[512];
    // The count is capped at the array's size so that the loops below stay inside children.
    const int count = std::min(PlatformGetChildWindows(GetParent(button), children, 512), 512);
    int at = 0;
    while (at < count && children[at] != button)
        ++at;
    int first = at;
    // Without any WS_GROUP before the button the walk stops at the first child. For children A
    // (WS_GROUP), B and C (WS_GROUP), the group of B is A and B: the walk back stops at A, the
    // walk forward before C.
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

// Common to the mouse, the space key and BM_CLICK. The automatic types change their check mark
// first and notify last, so a parent that asks for the state in its BN_CLICKED handler gets the
// new one. Other types only repaint and notify.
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
        // Runs through unchecked, checked and indeterminate: 0, 1, 2 and back to 0.
        state.check = (state.check + 1) % 3;
    }
    else if (type == BS_AUTORADIOBUTTON)
    {
        // No lock is held here because BM_SETCHECK goes out as a message to each button. The class
        // is compared as well as the style: the group may hold other controls, whose low style
        // bits mean something else.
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

// Copies what it needs under the lock and draws without it. That matters most for an owner-drawn
// button, whose parent does the drawing inside WM_DRAWITEM and may send messages back.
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
        // The parent gets the paint DC itself and draws the whole button, so neither background
        // nor focus frame is added here. EndPaint still has to run on this early way out.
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
        Outline(dc, client, GetSysColor(pushed ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
        if ((style & BS_BITMAP) && image)
        {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ previous = SelectObject(memory, image);
            BITMAP info{};
            GetObjectA(image, sizeof(info), &info);
            // Centres the picture: one 60 wide on a button 100 wide starts at 20. A larger picture
            // gets a negative start and is cut evenly on both sides.
            BitBlt(dc, (client.right - info.bmWidth) / 2, (client.bottom - info.bmHeight) / 2, info.bmWidth,
                   info.bmHeight, memory, 0, 0, SRCCOPY);
            // The image is taken out of the memory DC before that is deleted, so it is free to be
            // selected again for the next paint.
            SelectObject(memory, previous);
            DeleteDC(memory);
        }
        else
        {
            RECT label = client;
            // Centres a text line taken as 16 pixels high: on a button 24 high the label starts at
            // 4.
            label.top = (client.bottom - 16) / 2;
            DrawLabel(dc, title, label, DT_CENTER, text);
        }
        if (Focused(window))
            DrawFocus(dc, RECT{3, 3, client.right - 3, client.bottom - 3});
        break;
    }
    case BS_GROUPBOX:
        DrawLabel(dc, title, RECT{8, 0, client.right, client.bottom}, DT_LEFT, text);
        break;
    default: {
        // Check boxes and radio buttons: the box, a mark, the text.
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        // A box of 13 by 13 pixels, centred in height: in a control 17 high it runs from 2 to 15.
        // The text begins at 17, which leaves a gap of 4.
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
        if (Focused(window))
            DrawFocus(dc, RECT{15, std::max(0, (client.bottom - 16) / 2), client.right,
                               std::min(client.bottom, (client.bottom - 16) / 2 + 16)});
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
    // Set before the parent is asked, so whatever colours it puts into the DC in WM_CTLCOLORSTATIC
    // win over these defaults. An answer of 0 also keeps the default brush.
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
        // Unlike DrawLabel this sets no DT_SINGLELINE, so line breaks in the text start new lines.
        // A returned brush is only used for filling; it stays the parent's.
        DrawTextA(dc, title.c_str(), -1, &client, format);
    }
    EndPaint(window, &paint);
}

void PaintProgress(HWND window)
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
    // An empty range counts as a span of 1, which avoids a division by zero.
    const int span = high > low ? high - low : 1;
    // Multiplied as long long since a wide range times the width can exceed an int. For the range
    // 0 to 200, position 50 and a width of 100, the bar reaches 25.
    const int reach = static_cast<int>(static_cast<long long>(position - low) * client.right / span);
    RECT bar{0, 0, reach, client.bottom};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
    EndPaint(window, &paint);
}

// ---- the drop list -------------------------------------------------------------------------------

constexpr int ITEM_HEIGHT = 16;
constexpr int ARROW_WIDTH = 16;
const char LIST_CLASS[] = "ComboLBox";

// The open list's place in the combo box's client coordinates: below the box, or above it when
// the dialog has no room below.
RECT ListRect(HWND combo, int count)
{
    RECT box{};
    GetClientRect(combo, &box);
    // Three items give 3 * 16 + 2 = 50; the 2 is the one-pixel frame above and below. An empty
    // list still gets the height of one row.
    const int height = std::max(1, count) * ITEM_HEIGHT + 2;
    RECT below{0, box.bottom, box.right, box.bottom + height};
    HWND parent = GetParent(combo);
    RECT area{};
    POINT corner{0, 0};
    // The box's corner goes through screen coordinates into the parent's, where the room is
    // measured. With a box 20 high at 170 in a parent 200 high, a list of 50 would end at 240;
    // since 170 - 50 is not negative it opens above, from -50 to 0. With too little room on both
    // sides it stays below.
    if (parent && GetClientRect(parent, &area) && ClientToScreen(combo, &corner) && ScreenToClient(parent, &corner) &&
        corner.y + below.bottom > area.bottom && corner.y - height >= 0)
        return RECT{0, -height, box.right, 0};
    return below;
}

// Takes the point and the list in the box's coordinates and returns the item's index, or -1 for
// the frame, the outside or an empty row. Below the frame line, offsets 1 to 16 from the top are
// item 0 and 17 starts item 1.
int ItemAt(const RECT &list, int count, int x, int y)
{
    if (x < list.left || x >= list.right || y < list.top + 1 || y >= list.bottom - 1)
        return -1;
    const int at = (y - list.top - 1) / ITEM_HEIGHT;
    return at < count ? at : -1;
}

void ShowList(HWND combo)
{
    HWND list = nullptr;
    int count = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(combo);
        if (state.dropped)
            return;
        // Set under the lock before anything is sent, so a second request that arrives during
        // CBN_DROPDOWN returns at once instead of opening the list twice.
        state.dropped = true;
        state.hot = state.selection;
        count = static_cast<int>(state.items.size());
        list = state.list;
    }
    Notify(combo, CBN_DROPDOWN);
    HWND parent = GetParent(combo);
    // ListRect answers in the box's coordinates, but the list is a child of the box's parent so
    // that it can reach beyond the box. Its corner is therefore converted before the window is
    // placed.
    const RECT place = ListRect(combo, count);
    POINT corner{place.left, place.top};
    ClientToScreen(combo, &corner);
    ScreenToClient(parent, &corner);
    if (!list)
    {
        // Made at the first opening and kept hidden between uses. Until the two links below are
        // set, the new window's messages find no owner.
        list = CreateWindowExA(0, LIST_CLASS, "", WS_CHILD | WS_BORDER, corner.x, corner.y, place.right - place.left,
                               place.bottom - place.top, parent, nullptr, nullptr, nullptr);
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        State(combo).list = list;
        State(list).owner = combo;
    }
    else
        MoveWindow(list, corner.x, corner.y, place.right - place.left, place.bottom - place.top, FALSE);
    ShowWindow(list, SW_SHOW);
    // Lifts the list over its siblings, which would otherwise cover it in the dialog.
    DesktopBackend::Raise(list);
    InvalidateRect(list, nullptr, TRUE);
    InvalidateRect(combo, nullptr, FALSE);
    // Every click goes to the box while its list is open: one outside closes it.
    SetCapture(combo);
}

// Closes the list; a chosen item (not -1) becomes the selection, with its notification.
void CloseList(HWND combo, int chosen)
{
    HWND list = nullptr;
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(combo);
        if (!state.dropped)
            return;
        // Cleared before the capture is released: the release brings WM_CAPTURECHANGED back to the
        // box, which would otherwise close the list a second time and send CBN_CLOSEUP twice.
        state.dropped = false;
        list = state.list;
        // Choosing the item that is already selected closes the list without CBN_SELCHANGE. An
        // index that no longer fits the items is ignored too.
        if (chosen >= 0 && chosen < static_cast<int>(state.items.size()) && chosen != state.selection)
        {
            state.selection = chosen;
            changed = true;
        }
    }
    if (GetCapture() == combo)
        ReleaseCapture();
    if (list)
        ShowWindow(list, SW_HIDE);
    InvalidateRect(combo, nullptr, FALSE);
    if (changed)
        Notify(combo, CBN_SELCHANGE);
    Notify(combo, CBN_CLOSEUP);
}

// Moves the highlight only; the selection waits for CloseList. An unchanged item returns early, so
// pointer moves within one row cause no repaint.
void SetHot(HWND combo, int hot)
{
    HWND list = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(combo);
        if (state.hot == hot)
            return;
        state.hot = hot;
        list = state.list;
    }
    if (list)
        InvalidateRect(list, nullptr, FALSE);
}

void PaintCombo(HWND window)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    std::string text;
    bool dropped = false;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(window);
        // Without a valid selection the field is painted empty.
        if (state.selection >= 0 && state.selection < static_cast<int>(state.items.size()))
            text = state.items[static_cast<size_t>(state.selection)].text;
        dropped = state.dropped;
    }
    const bool enabled = IsWindowEnabled(window) != FALSE;
    // The box's edge and its arrow button.
    WhiteField(dc, client, GetSysColor(COLOR_BTNSHADOW));
    // The button keeps one pixel off the edge on all outer sides, so the frame drawn before stays
    // visible. The max covers a box narrower than the arrow.
    RECT button{std::max(1, client.right - ARROW_WIDTH), 1, client.right - 1, client.bottom - 1};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    HPEN arrow = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ old = SelectObject(dc, arrow);
    const int middle = (button.left + button.right) / 2, top = client.bottom / 2 - 2;
    // Four rows, each shorter by a pixel at both ends, make a triangle pointing down: 7, 5, 3 and
    // 1 pixels, as LineTo leaves out its end point.
    for (int row = 0; row < 4; ++row)
    {
        MoveToEx(dc, middle - 3 + row, top + row, nullptr);
        LineTo(dc, middle + 4 - row, top + row);
    }
    SelectObject(dc, old);
    DeleteObject(arrow);
    // The chosen item; with the focus (and the list closed) it stands highlighted, as on Windows.
    RECT field{2, 2, button.left - 1, client.bottom - 2};
    COLORREF colour = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    if (Focused(window) && !dropped && enabled)
    {
        FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
        colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
        DrawFocus(dc, field);
    }
    DrawLabel(dc, text, RECT{field.left + 2, (client.bottom - 16) / 2, field.right, client.bottom}, DT_LEFT, colour);
    EndPaint(window, &paint);
}

LRESULT ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND combo = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        // Null while CreateWindowExA is still running in ShowList, since the owner is stored only
        // after it returns. The mouse branch and the final cleanup test for that.
        combo = State(window).owner;
    }
    switch (message)
    {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        std::vector<std::string> items;
        int hot = -1;
        {
            std::lock_guard<std::recursive_mutex> guard(g_lock);
            ControlState &state = State(combo);
            // The texts are copied so that the drawing below runs without the lock.
            for (const ComboItem &item : state.items)
                items.push_back(item.text);
            hot = state.hot;
        }
        WhiteField(dc, client, GetSysColor(COLOR_WINDOWTEXT));
        for (size_t i = 0; i < items.size(); ++i)
        {
            RECT row{1, 1 + static_cast<int>(i) * ITEM_HEIGHT, client.right - 1,
                     1 + static_cast<int>(i + 1) * ITEM_HEIGHT};
            COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
            if (static_cast<int>(i) == hot)
            {
                FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
                colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
            }
            DrawLabel(dc, items[i], RECT{row.left + 2, row.top, row.right, row.bottom}, DT_LEFT, colour);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        // The list is the box's: a press on it that did not reach the box through its capture
        // is passed on in the box's coordinates.
        if (!combo)
            return 0;
        // The casts to short keep the sign: a point left of or above the window arrives as a large
        // unsigned word and must become negative again.
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(window, &at);
        ScreenToClient(combo, &at);
        return SendMessageA(combo, message, wParam, MAKELPARAM(at.x, at.y));
    }
    case WM_NCDESTROY: {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        // The box may be gone already. State would add a fresh entry for it, so count is asked
        // first; a box that still lives forgets the window and makes a new one at its next
        // opening.
        if (combo && g_controls.count(combo))
            State(combo).list = nullptr;
        g_controls.erase(window);
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The keys of a closed box move its selection; of an open list, its highlight.
LRESULT ComboKey(HWND window, WPARAM key, bool alt)
{
    // Returns 0 when the key was used and 1 when ComboProc should pass it to the default
    // procedure. The values are copied so that the lock is free for ShowList, CloseList and the
    // notification.
    int count = 0, selection = CB_ERR, hot = -1;
    bool dropped = false;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(window);
        count = static_cast<int>(state.items.size());
        selection = state.selection;
        hot = state.hot;
        dropped = state.dropped;
    }
    // F4 and Alt with an arrow open the list, or close it with the highlighted item chosen.
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP)))
    {
        if (dropped)
            CloseList(window, hot);
        else
            ShowList(window);
        return 0;
    }
    // Other keys with Alt are left to the system, for instance for menus.
    if (alt)
        return 1;
    if (dropped && (key == VK_RETURN || key == VK_ESCAPE))
    {
        CloseList(window, key == VK_RETURN ? hot : -1);
        return 0;
    }
    if (count == 0)
        return 1;
    // The same arithmetic serves both cases. From 3, Page Down gives 11; with 10 items the clamp
    // below makes that 9. With nothing selected (-1), Down gives 0 and Page Down 7.
    const int from = dropped ? hot : selection;
    int next = from;
    switch (key)
    {
    case VK_UP:
    case VK_LEFT:
        next = from < 0 ? 0 : from - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        next = from + 1;
        break;
    case VK_PRIOR:
        next = from - 8;
        break;
    case VK_NEXT:
        next = from < 0 ? 7 : from + 8;
        break;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = count - 1;
        break;
    default:
        return 1;
    }
    next = std::clamp(next, 0, count - 1);
    // In an open list the keys move just the highlight, without a notification; Enter, F4 or Alt
    // with an arrow then chooses it.
    if (dropped)
    {
        SetHot(window, next);
        return 0;
    }
    // At either end of the list the selection does not move, so no CBN_SELCHANGE is sent, though
    // the key still counts as used.
    if (next == selection)
        return 0;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        State(window).selection = next;
    }
    InvalidateRect(window, nullptr, FALSE);
    Notify(window, CBN_SELCHANGE);
    return 0;
}

LRESULT ComboMouse(HWND window, UINT message, LPARAM lParam)
{
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    int count = 0;
    bool dropped = false;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(window);
        count = static_cast<int>(state.items.size());
        dropped = state.dropped;
    }
    // The box holds the capture while its list is open, so points on the list arrive here in the
    // box's coordinates, beyond its own edge. ListRect gives the list in the same coordinates.
    const RECT list = ListRect(window, count);
    const int item = ItemAt(list, count, x, y);
    switch (message)
    {
    case WM_LBUTTONDOWN:
        if (!IsWindowEnabled(window))
            return 0;
        // A press on an item does nothing yet, since the release chooses. A press on the list's
        // frame or an empty row is no item but still inside the list, so it does not close it
        // either.
        if (!dropped)
        {
            SetFocus(window);
            ShowList(window);
        }
        else if (item < 0 && !(x >= list.left && x < list.right && y >= list.top && y < list.bottom))
            CloseList(window, -1); // a click on the box again, or outside
        return 0;
    case WM_MOUSEMOVE:
        if (dropped && item >= 0)
            SetHot(window, item);
        return 0;
    case WM_LBUTTONUP:
        // The press that opened the list leaves it open when it ends on the box; ended on an
        // item, it chooses it.
        if (dropped && item >= 0)
            CloseList(window, item);
        return 0;
    default:
        return 0;
    }
}

// The lock is held from the start, which lets the plain CB_ messages read and change the state and
// return directly. Branches that call out unlock first, and they copy or compute what they need
// from state before doing so.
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
        // CB_INSERTSTRING with -1, or with an index past the end, appends like CB_ADDSTRING.
        int at = message == CB_ADDSTRING ? count : static_cast<int>(wParam);
        if (at == -1 || at > count)
            at = count;
        state.items.insert(state.items.begin() + at, ComboItem{reinterpret_cast<LPCSTR>(lParam), 0});
        // Keeps the same item selected: with the selection at 2, an insertion at 1 moves it to 3.
        // No selection (-1) stays as it is, because at is not negative for an ordinary index.
        if (state.selection >= at)
            ++state.selection;
        return at;
    }
    case CB_DELETESTRING: {
        const int at = static_cast<int>(wParam);
        if (at < 0 || at >= count)
            return CB_ERR;
        state.items.erase(state.items.begin() + at);
        // Deleting the selected item leaves none selected; deleting one before it moves the index
        // down, from 3 to 2.
        if (state.selection == at)
            state.selection = CB_ERR;
        else if (state.selection > at)
            --state.selection;
        // count is still the old number, so count - 2 is the last index left. After the only item
        // has gone this gives -1, no highlight.
        state.hot = std::min(state.hot, count - 2);
        return count - 1;
    }
    case CB_RESETCONTENT:
        state.items.clear();
        state.selection = CB_ERR;
        state.hot = -1;
        return 0;
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return state.selection;
    case CB_SETCURSEL: {
        // Cut to 32 bits so that a -1 passed as an unsigned 32-bit value is negative again; it
        // clears the selection, and the answer is then CB_ERR too. No CBN_SELCHANGE is sent, as
        // that reports the user's choices.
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
        // The message carries no buffer size: the caller must provide the length from
        // CB_GETLBTEXTLEN plus one byte for the NUL.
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
            // The search starts behind the given item and wraps around. With 5 items and a start
            // of 3 the order is 4, 0, 1, 2, 3, so the start itself comes last; a start of -1
            // begins at 0. With no items the loop does not run, so count is never a zero divisor
            // here.
            const int at = (start + 1 + n + count) % count;
            const std::string &text = state.items[static_cast<size_t>(at)].text;
            // CB_FINDSTRINGEXACT compares the whole text, CB_SELECTSTRING only as many characters
            // as were asked for, so "lo" finds "Log". Neither looks at upper and lower case.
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
    case CB_GETDROPPEDSTATE:
        return state.dropped ? TRUE : FALSE;
    case CB_SHOWDROPDOWN:
        lock.unlock();
        if (wParam)
            ShowList(window);
        else
            CloseList(window, -1);
        return TRUE;
    case WM_GETDLGCODE: {
        // An open list takes Enter and Esc for itself.
        const auto *msg = reinterpret_cast<const MSG *>(lParam);
        const bool own = state.dropped && msg && msg->message == WM_KEYDOWN &&
                         (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (own ? DLGC_WANTMESSAGE : 0);
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        lock.unlock();
        if (ComboKey(window, wParam, message == WM_SYSKEYDOWN) == 0)
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        lock.unlock();
        return ComboMouse(window, message, lParam);
    case WM_KILLFOCUS:
    case WM_CAPTURECHANGED: {
        // Decided while the lock is held, for state must not be read after the unlock. A capture
        // change that names this same window is no loss of the capture and leaves the list open.
        const bool close = state.dropped && (message == WM_KILLFOCUS || reinterpret_cast<HWND>(lParam) != window);
        lock.unlock();
        if (close)
            CloseList(window, -1);
        InvalidateRect(window, nullptr, FALSE);
        return message == WM_KILLFOCUS ? DefWindowProcA(window, message, wParam, lParam) : 0;
    }
    case WM_SETFOCUS:
    case WM_ENABLE:
        lock.unlock();
        InvalidateRect(window, nullptr, FALSE);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_PAINT:
        lock.unlock();
        PaintCombo(window);
        return 0;
    case WM_NCDESTROY: {
        // Copied first, because erase destroys the entry that state refers to.
        HWND list = state.list;
        g_controls.erase(window);
        lock.unlock();
        if (GetCapture() == window)
            ReleaseCapture();
        // The list is a child of the box's parent, not of the box, so it does not go away with the
        // box. When the whole dialog closes the parent may have destroyed it earlier, hence
        // IsWindow.
        if (list && IsWindow(list))
            DestroyWindow(list);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    default:
        break;
    }
    lock.unlock();
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- the slider ----------------------------------------------------------------------------------

constexpr int THUMB = 10; // the thumb's width along the channel
constexpr int MARGIN = 6; // from the control's ends to the channel's ends

bool Vertical(HWND window)
{
    return (StyleOf(window) & TBS_VERT) != 0;
}

// The length of the channel's axis and where the thumb's middle stands on it.
int AxisLength(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return Vertical(window) ? client.bottom : client.right;
}

int ThumbMiddle(const ControlState &state, int length)
{
    const int span = state.high - state.low;
    const int usable = std::max(0, length - 2 * MARGIN);
    if (span <= 0)
        return MARGIN;
    // With a range of 0 to 100 and a length of 212 there are 200 usable pixels, so position 25
    // stands at 6 + 50 = 56. long long keeps the product from overflowing.
    return MARGIN + static_cast<int>(static_cast<long long>(state.position - state.low) * usable / span);
}

// The position whose thumb stands nearest to a point of the axis.
int PositionAt(const ControlState &state, int length, int at)
{
    const int span = state.high - state.low;
    const int usable = std::max(0, length - 2 * MARGIN);
    if (span <= 0 || usable == 0)
        return state.low;
    // The reverse of ThumbMiddle, rounded to the nearest position by adding half a divisor. With
    // the same 0 to 100 on 212 pixels, a point at 57 is offset 51, and (5100 + 100) / 200 gives
    // 26. Points beyond the channel's ends count as its ends.
    const long long offset = std::clamp(at - MARGIN, 0, usable);
    return state.low + static_cast<int>((offset * span + usable / 2) / usable);
}

int PageOf(const ControlState &state)
{
    // For 0 to 100 the default page is 20. A range shorter than 5 would give 0, so at least 1 is
    // used and a page still moves the thumb.
    return state.page >= 0 ? state.page : std::max(1, (state.high - state.low) / 5);
}

// Tells the parent of the user's move, as a slider does: WM_HSCROLL, or WM_VSCROLL for a vertical
// one, with the code (and the position for the thumb's codes).
void Scrolled(HWND window, WORD code, int position)
{
    HWND parent = GetParent(window);
    if (!parent)
        return;
    // The position travels in the high word, so it is cut to 16 bits; a parent with a larger range
    // has to ask with TBM_GETPOS.
    const WORD at = code == TB_THUMBPOSITION || code == TB_THUMBTRACK ? static_cast<WORD>(position) : 0;
    SendMessageA(parent, Vertical(window) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, at),
                 reinterpret_cast<LPARAM>(window));
}

// Moves the thumb as the user did and tells the parent.
void UserMove(HWND window, int position, WORD code)
{
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(window);
        // std::clamp needs its low bound not above the high one; the max ensures that even when
        // the range is turned round. The clamped value is what the parent is told.
        state.position = std::clamp(position, state.low, std::max(state.low, state.high));
        position = state.position;
    }
    // By now the new position is stored, so a parent that answers the scroll message with
    // TBM_GETPOS reads the new value.
    InvalidateRect(window, nullptr, FALSE);
    Scrolled(window, code, position);
}

void PaintSlider(HWND window)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    const bool vertical = Vertical(window);
    int middle = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        middle = ThumbMiddle(State(window), vertical ? client.bottom : client.right);
    }
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const int across = vertical ? client.right : client.bottom;
    const int length = vertical ? client.bottom : client.right;
    // Both rectangles are worked out as if the slider lay flat, along its length and across it.
    // For a vertical one the coordinates are swapped in pairs afterwards. The max keeps a very
    // small control from getting a channel of negative width.
    RECT channel{MARGIN, across / 2 - 2, std::max(MARGIN, length - MARGIN), across / 2 + 2};
    RECT thumb{middle - THUMB / 2, 2, middle + THUMB / 2, std::max(2, across - 2)};
    if (vertical)
    {
        channel = {channel.top, channel.left, channel.bottom, channel.right};
        thumb = {thumb.top, thumb.left, thumb.bottom, thumb.right};
    }
    FillRect(dc, &channel, GetSysColorBrush(COLOR_BTNSHADOW));
    const bool enabled = IsWindowEnabled(window) != FALSE;
    FillRect(dc, &thumb, GetSysColorBrush(enabled ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
    if (Focused(window))
        DrawFocus(dc, client);
    EndPaint(window, &paint);
}

LRESULT SliderMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // From here on only the coordinate along the channel counts. It is signed, because a captured
    // pointer may be left of or above the control.
    const int along = Vertical(window) ? static_cast<short>(HIWORD(lParam)) : static_cast<short>(LOWORD(lParam));
    const int length = AxisLength(window);
    std::unique_lock<std::recursive_mutex> lock(g_lock);
    ControlState &state = State(window);
    switch (message)
    {
    case WM_LBUTTONDOWN: {
        // SetFocus and SetCapture send messages, so they run without the lock. The position is
        // looked at only after it is taken again, as a handler may have moved the thumb in
        // between.
        lock.unlock();
        if (!IsWindowEnabled(window))
            return 0;
        SetFocus(window);
        SetCapture(window);
        lock.lock();
        const int middle = ThumbMiddle(state, length);
        state.captured = true;
        if (along >= middle - THUMB / 2 && along < middle + THUMB / 2)
        {
            // The thumb follows the pointer from where it was taken.
            state.dragging = true;
            // With the thumb's middle at 56 and a press at 58, grab is 2; the pointer at 78 then
            // asks for the position at 76, so the thumb does not jump when it is taken.
            state.grab = along - middle;
            return 0;
        }
        // A press on the channel moves a page toward it.
        const bool before = along < middle;
        // May lie outside the range; UserMove clamps it.
        const int position = state.position + (before ? -PageOf(state) : PageOf(state));
        lock.unlock();
        UserMove(window, position, before ? TB_PAGEUP : TB_PAGEDOWN);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!state.dragging || !(wParam & MK_LBUTTON))
            return 0;
        const int position = PositionAt(state, length, along - state.grab);
        // Several pixels can mean the same position; without this the parent would get a
        // TB_THUMBTRACK for each of them.
        if (position == state.position)
            return 0;
        lock.unlock();
        UserMove(window, position, TB_THUMBTRACK);
        return 0;
    }
    case WM_LBUTTONUP: {
        // Copied and cleared before ReleaseCapture, whose WM_CAPTURECHANGED clears both flags as
        // well. A drag ends with TB_THUMBPOSITION and then TB_ENDTRACK, a press that paged with
        // TB_ENDTRACK alone.
        const bool dragged = state.dragging, captured = state.captured;
        const int position = state.position;
        state.dragging = state.captured = false;
        lock.unlock();
        if (GetCapture() == window)
            ReleaseCapture();
        if (dragged)
            Scrolled(window, TB_THUMBPOSITION, position);
        if (captured)
            Scrolled(window, TB_ENDTRACK, position);
        return 0;
    }
    default:
        return 0;
    }
}

// Returns 0 for a key it used and 1 for one that TrackbarProc should pass on. Left and Up go
// toward the low end. The sums may leave the range, since UserMove clamps them.
LRESULT SliderKey(HWND window, WPARAM key, bool up)
{
    int position = 0, low = 0, high = 0, line = 1, page = 1;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        ControlState &state = State(window);
        position = state.position, low = state.low, high = state.high, line = state.line, page = PageOf(state);
    }
    WORD code = 0;
    switch (key)
    {
    case VK_LEFT:
    case VK_UP:
        code = TB_LINEUP, position -= line;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        code = TB_LINEDOWN, position += line;
        break;
    case VK_PRIOR:
        code = TB_PAGEUP, position -= page;
        break;
    case VK_NEXT:
        code = TB_PAGEDOWN, position += page;
        break;
    case VK_HOME:
        code = TB_TOP, position = low;
        break;
    case VK_END:
        code = TB_BOTTOM, position = high;
        break;
    default:
        return 1;
    }
    // The move is the key's press; its release ends the move.
    if (up)
        Scrolled(window, TB_ENDTRACK, position);
    else
        UserMove(window, position, code);
    return 0;
}

// A slider's or a bar's position kept inside its range (an empty range holds its low end).
void ClampPosition(ControlState &state)
{
    state.position = std::clamp(state.position, state.low, std::max(state.low, state.high));
}

LRESULT TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::unique_lock<std::recursive_mutex> lock(g_lock);
    ControlState &state = State(window);
    // In the messages that set the position or the range, wParam says whether to redraw. Only the
    // branches that break out of the switch get as far as using it.
    bool repaint = wParam != 0;
    LRESULT result = 0;
    switch (message)
    {
    case TBM_GETPOS:
        return state.position;
    case TBM_GETRANGEMIN:
        return state.low;
    case TBM_GETRANGEMAX:
        return state.high;
    case TBM_GETPAGESIZE:
        return PageOf(state);
    case TBM_GETLINESIZE:
        return state.line;
    case TBM_SETPOS:
        state.position = static_cast<int>(lParam);
        ClampPosition(state);
        break;
    case TBM_SETRANGE:
        // The two ends are packed as unsigned words, so this message covers 0 to 65535. The
        // separate minimum and maximum messages take a full int, negative values included.
        state.low = LOWORD(lParam), state.high = HIWORD(lParam);
        ClampPosition(state);
        break;
    case TBM_SETRANGEMIN:
        state.low = static_cast<int>(lParam);
        ClampPosition(state);
        break;
    case TBM_SETRANGEMAX:
        state.high = static_cast<int>(lParam);
        ClampPosition(state);
        break;
    case TBM_SETTICFREQ:
        return 0;
    case TBM_SETPAGESIZE:
        // Taken before the change, as the answer is the former page. A negative new value brings
        // back the default of a fifth of the range.
        result = PageOf(state);
        state.page = static_cast<int>(lParam);
        return result;
    case TBM_SETLINESIZE:
        result = state.line;
        state.line = static_cast<int>(lParam);
        return result;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
    case WM_KEYUP:
        lock.unlock();
        if (SliderKey(window, wParam, message == WM_KEYUP) == 0)
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        lock.unlock();
        return SliderMouse(window, message, wParam, lParam);
    case WM_MOUSEWHEEL: {
        // A notch up moves a line toward the start; parts of notches add up.
        state.wheel += GET_WHEEL_DELTA_WPARAM(wParam);
        // Two turns of 60 make one notch of 120: the first leaves 60 in wheel, the second
        // completes it. Division truncates toward zero, so -150 gives -1 and keeps -30.
        const int notches = state.wheel / WHEEL_DELTA;
        state.wheel %= WHEEL_DELTA;
        if (notches == 0 || !IsWindowEnabled(window))
            return 0;
        const int position = state.position - notches * state.line;
        lock.unlock();
        UserMove(window, position, notches > 0 ? TB_LINEUP : TB_LINEDOWN);
        Scrolled(window, TB_ENDTRACK, 0);
        return 0;
    }
    // Another window took the capture, so the drag is dropped where it stands and the parent gets
    // no closing message.
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != window)
            state.dragging = state.captured = false;
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        lock.unlock();
        InvalidateRect(window, nullptr, FALSE);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_PAINT:
        lock.unlock();
        PaintSlider(window);
        return 0;
    case WM_NCDESTROY:
        g_controls.erase(window);
        lock.unlock();
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        lock.unlock();
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Reached by the setters only; InvalidateRect is called once the lock is free.
    lock.unlock();
    if (repaint)
        InvalidateRect(window, nullptr, FALSE);
    return 0;
}

LRESULT ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::unique_lock<std::recursive_mutex> lock(g_lock);
    ControlState &state = State(window);
    LRESULT result = 0;
    bool repaint = true;
    switch (message)
    {
    case PBM_SETRANGE:
    case PBM_SETRANGE32:
        // The answer is the former range, so it is packed before the new one is stored, and each
        // end is cut to 16 bits.
        result = MAKELONG(static_cast<WORD>(state.low), static_cast<WORD>(state.high));
        if (message == PBM_SETRANGE)
            state.low = LOWORD(lParam), state.high = HIWORD(lParam);
        else
            state.low = static_cast<int>(wParam), state.high = static_cast<int>(lParam);
        ClampPosition(state);
        break;
    case PBM_SETPOS:
        result = state.position;
        state.position = static_cast<int>(wParam);
        ClampPosition(state);
        break;
    case PBM_DELTAPOS:
        result = state.position;
        state.position += static_cast<int>(wParam);
        ClampPosition(state);
        break;
    case PBM_SETSTEP:
        result = state.step;
        state.step = static_cast<int>(wParam);
        // The step does not show in the picture, so no repaint is needed.
        repaint = false;
        break;
    case PBM_STEPIT:
        result = state.position;
        state.position += state.step;
        // Stepping past the end starts again at the beginning, as Windows' bar does.
        if (state.position > state.high)
            state.position = state.low + (state.position - state.high);
        ClampPosition(state);
        break;
    case PBM_GETRANGE:
        return wParam ? state.low : state.high;
    case PBM_GETPOS:
        return state.position;
    case WM_PAINT:
        lock.unlock();
        PaintProgress(window);
        return 0;
    case WM_NCDESTROY:
        g_controls.erase(window);
        lock.unlock();
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        lock.unlock();
        return DefWindowProcA(window, message, wParam, lParam);
    }
    lock.unlock();
    if (repaint)
        InvalidateRect(window, nullptr, FALSE);
    return result;
}

// Initialising this constant registers the window classes during static initialisation, before a
// dialog can create a control. It stands behind the lock and the map, which are therefore
// constructed earlier.
const bool g_registered = [] {
    struct
    {
        const char *name;
        WNDPROC proc;
    } classes[] = {{"BUTTON", PlatformButtonProc},  {"STATIC", PlatformStaticProc},  {"COMBOBOX", ComboProc},
                   {TRACKBAR_CLASSA, TrackbarProc}, {PROGRESS_CLASSA, ProgressProc}, {LIST_CLASS, ListProc}};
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

// The lock is taken in short blocks around the state alone. Messages that break out of the switch
// end at the default procedure, and those that return have been dealt with here.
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
    // Changes only the pressed look: no capture is taken and no click follows.
    case BM_SETSTATE: {
        {
            std::lock_guard<std::recursive_mutex> guard(g_lock);
            State(window).pushed = wParam != 0;
        }
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case BM_SETSTYLE: {
        // The low 16 bits hold the button's own styles and are replaced; the high ones, such as
        // WS_VISIBLE and WS_CHILD, belong to the window and are kept.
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
            // Both flags are set before SetCapture and SetFocus, whose messages may cause a paint
            // that must already show the button pressed.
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
            // A click needs a press that began here and a release inside the client area. Dragging
            // off the button before letting go therefore cancels it; the signed coordinates make
            // points left of or above it fail the test.
            click = state.captured && x >= 0 && y >= 0 && x < client.right && y < client.bottom;
            state.pushed = false;
            state.captured = false;
        }
        if (GetCapture() == window)
            ReleaseCapture();
        InvalidateRect(window, nullptr, FALSE);
        // Click comes last because the parent's handler may destroy the button, and nothing after
        // it touches the window.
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
        // The default procedure runs first so that the repaint sees the new text or state.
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

// Like the button's procedure, but with the picture as its only state here; the text is kept by
// the default procedure.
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
            // Only for a real bitmap: a null handle or a failed GetObjectA leaves the size alone.
            // SWP_NOMOVE makes the two zeros before the size count for nothing. The picture is
            // stored by then, so a paint caused by the resize already shows it.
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
    // Without SS_NOTIFY a click is swallowed silently. The code 0 is STN_CLICKED, and as with a
    // button it is the release that counts.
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
