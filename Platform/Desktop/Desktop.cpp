// The desktop back end of the window layer on GTK 3: frame windows and their children, the GLib
// main context run by the message loop of the thread that owns them, and the message boxes.
#include "Platform/Desktop/DesktopBackend.h"
#include "Platform/Desktop/DesktopTesting.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"
#include "Platform/Base/WinSync.h"
#include "Platform/Desktop/WinGdiDraw.h"
#include "Platform/Desktop/WinMenu.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/WinUserDesktop.h"

#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
enum class GtkState
{
    NotTried,
    Running,
    Failed
};

std::mutex g_startLock;
GtkState g_state = GtkState::NotTried;
std::atomic<DWORD> g_gtkThread{0};
std::atomic<bool> g_running{false};
} // namespace

bool DesktopBackend::Headless()
{
    return WinUserDesktopHeadless();
}

bool DesktopBackend::Start()
{
    if (Headless())
        return false;
    std::lock_guard<std::mutex> guard(g_startLock);
    if (g_state == GtkState::NotTried)
    {
        // GTK's own warnings about a missing accessibility bus or settings store are no failure of ours.
        // The process keeps its "C" locale (case conversion and number formats of a to z and a point),
        // which GTK's start would set from the environment.
        gtk_disable_setlocale();
        if (gtk_init_check(nullptr, nullptr))
        {
            g_state = GtkState::Running;
            g_gtkThread = GetCurrentThreadId();
            g_running = true;
        }
        else
        {
            g_state = GtkState::Failed;
            OutputDebugStringA("Desktop: GTK cannot start (no display)\n");
        }
    }
    return g_state == GtkState::Running && g_gtkThread == GetCurrentThreadId();
}

bool DesktopBackend::OnGtkThread()
{
    return g_running && g_gtkThread == GetCurrentThreadId();
}

// ---- windows -------------------------------------------------------------------------------------

namespace
{
gboolean OnDelete(GtkWidget *, GdkEvent *, gpointer data)
{
    // The close box is the window's WM_CLOSE, as the system menu's Close is on Windows.
    HWND window = static_cast<DesktopBackend::Part *>(data)->window;
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
}

gboolean OnFocusIn(GtkWidget *, GdkEvent *, gpointer data)
{
    HWND window = static_cast<DesktopBackend::Part *>(data)->window;
    HWND focus = GetFocus();
    // The frame or one of its children has the focus already: nothing changes.
    if (focus != window && (!focus || GetParent(focus) != window))
        SetFocus(window);
    return FALSE;
}

gboolean ReportSize(gpointer data)
{
    auto *part = static_cast<DesktopBackend::Part *>(data);
    WinUserDesktopResized(part->window, part->clientWidth, part->clientHeight);
    InvalidateRect(part->window, nullptr, TRUE);
    return G_SOURCE_REMOVE;
}

void OnClientAllocate(GtkWidget *client, GdkRectangle *area, gpointer data)
{
    auto *part = static_cast<DesktopBackend::Part *>(data);
    // The layout's own surface covers the whole client area, so its picture and children show
    // everywhere in it.
    guint width = 0, height = 0;
    gtk_layout_get_size(GTK_LAYOUT(client), &width, &height);
    if (static_cast<int>(width) != area->width || static_cast<int>(height) != area->height)
        gtk_layout_set_size(GTK_LAYOUT(client), static_cast<guint>(area->width), static_cast<guint>(area->height));
    if (area->width == part->clientWidth && area->height == part->clientHeight)
        return;
    part->clientWidth = area->width;
    part->clientHeight = area->height;
    // Told after the allocation: the window procedure moves children, which must not happen
    // while GTK lays the window out. The part lives until the source is removed on destruction.
    g_idle_add_full(G_PRIORITY_HIGH_IDLE, ReportSize, part, nullptr);
}

// A window's picture on the screen: painted first (WM_PAINT) when it waits to be painted.
gboolean OnDrawPicture(GtkWidget *, cairo_t *cr, gpointer data)
{
    auto *part = static_cast<DesktopBackend::Part *>(data);
    part->painting = true;
    if (PlatformGetInvalid(part->window, nullptr, nullptr))
        SendMessageA(part->window, WM_PAINT, 0, 0);
    part->painting = false;
    int width = 0, height = 0;
    BYTE *bits = PlatformGdiBitmapBits(PlatformGetWindowPicture(part->window), &width, &height);
    if (!bits)
        return FALSE;
    cairo_surface_t *surface = cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_RGB24, width, height, width * 4);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
    return FALSE; // a frame's children are drawn over it
}

// ---- input -------------------------------------------------------------------------------------

// The screen position of a window's client area as the display has it; false before it is shown.
bool ScreenOrigin(DesktopBackend::Part *part, int &x, int &y)
{
    GtkWidget *widget = GTK_WIDGET(part->toplevel ? part->client : part->widget);
    if (!widget || !gtk_widget_get_realized(widget))
        return false;
    GdkWindow *surface = part->toplevel ? gtk_layout_get_bin_window(GTK_LAYOUT(widget)) : gtk_widget_get_window(widget);
    if (!surface)
        return false;
    gdk_window_get_origin(surface, &x, &y);
    return true;
}

WPARAM MouseKeys(guint state)
{
    WPARAM keys = 0;
    if (state & GDK_BUTTON1_MASK)
        keys |= MK_LBUTTON;
    if (state & GDK_BUTTON2_MASK)
        keys |= MK_MBUTTON;
    if (state & GDK_BUTTON3_MASK)
        keys |= MK_RBUTTON;
    if (state & GDK_SHIFT_MASK)
        keys |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK)
        keys |= MK_CONTROL;
    return keys;
}

// A mouse message at a point of the screen: to the window that has the mouse captured (an open
// drop list takes the clicks around it), else to the window under the pointer, in its client
// coordinates.
void SendMouse(DesktopBackend::Part *part, UINT message, WPARAM keys, double rootX, double rootY)
{
    if (HWND capture = GetCapture(); capture && capture != part->window)
        if (DesktopBackend::Part *captured = DesktopBackend::PartOf(capture))
            part = captured;
    int x = 0, y = 0;
    if (!ScreenOrigin(part, x, y))
        return;
    const LPARAM at = MAKELPARAM(static_cast<int>(rootX) - x, static_cast<int>(rootY) - y);
    SendMessageA(part->window, message, keys, at);
}

gboolean OnPictureButton(GtkWidget *, GdkEventButton *event, gpointer data)
{
    // A double press is two presses on Windows unless the class asks for double clicks.
    if (event->button != 1 || (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE))
        return FALSE;
    const bool down = event->type == GDK_BUTTON_PRESS;
    WPARAM keys = MouseKeys(event->state);
    keys = down ? keys | MK_LBUTTON : keys & ~static_cast<WPARAM>(MK_LBUTTON);
    SendMouse(static_cast<DesktopBackend::Part *>(data), down ? WM_LBUTTONDOWN : WM_LBUTTONUP, keys, event->x_root,
              event->y_root);
    return TRUE;
}

gboolean OnPictureMotion(GtkWidget *, GdkEventMotion *event, gpointer data)
{
    SendMouse(static_cast<DesktopBackend::Part *>(data), WM_MOUSEMOVE, MouseKeys(event->state), event->x_root,
              event->y_root);
    return TRUE;
}

gboolean OnPictureScroll(GtkWidget *, GdkEventScroll *event, gpointer data)
{
    int delta = 0;
    if (event->direction == GDK_SCROLL_UP)
        delta = WHEEL_DELTA;
    else if (event->direction == GDK_SCROLL_DOWN)
        delta = -WHEEL_DELTA;
    else if (event->direction == GDK_SCROLL_SMOOTH)
        delta = static_cast<int>(-event->delta_y * WHEEL_DELTA);
    if (delta == 0)
        return FALSE;
    // The wheel's point is on the screen, as on Windows.
    auto *part = static_cast<DesktopBackend::Part *>(data);
    HWND target = GetCapture();
    if (!target || !DesktopBackend::PartOf(target))
        target = part->window;
    SendMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(event->state), delta),
                 MAKELPARAM(static_cast<int>(event->x_root), static_cast<int>(event->y_root)));
    return TRUE;
}

void TakeMouse(GtkWidget *widget, DesktopBackend::Part *part)
{
    gtk_widget_add_events(widget,
                          GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK);
    g_signal_connect(widget, "button-press-event", G_CALLBACK(OnPictureButton), part);
    g_signal_connect(widget, "button-release-event", G_CALLBACK(OnPictureButton), part);
    g_signal_connect(widget, "motion-notify-event", G_CALLBACK(OnPictureMotion), part);
    g_signal_connect(widget, "scroll-event", G_CALLBACK(OnPictureScroll), part);
}

// A key as Windows reports it: the virtual key, the scan code of the PC keyboard's set 1 (0: the
// one X reports) and whether it is one of the extended keys (bit 24 of the key messages' lParam).
struct KeyCode
{
    UINT vk;
    UINT scan;
    bool extended;
};

bool TranslateKey(const GdkEventKey *event, KeyCode &key)
{
    // The key's own symbol, without Shift or Num Lock: Shift+Tab is Tab, Shift+1 is 1.
    guint symbol = event->keyval;
    GdkKeymap *keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    guint plain = 0;
    if (keymap && gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(0), event->group,
                                                      &plain, nullptr, nullptr, nullptr))
        symbol = plain;
    symbol = gdk_keyval_to_upper(symbol);
    // On X the keyboard's codes are the kernel's plus 8, which are set 1's scan codes for the main keys.
    const UINT ownScan = event->hardware_keycode > 8 && event->hardware_keycode - 8 < 0x59
                             ? static_cast<UINT>(event->hardware_keycode - 8)
                             : 0;
    if ((symbol >= GDK_KEY_A && symbol <= GDK_KEY_Z) || (symbol >= GDK_KEY_0 && symbol <= GDK_KEY_9))
    {
        key = {static_cast<UINT>(symbol), ownScan, false};
        return true;
    }
    if (symbol >= GDK_KEY_F1 && symbol <= GDK_KEY_F12)
    {
        key = {static_cast<UINT>(VK_F1 + (symbol - GDK_KEY_F1)), ownScan, false};
        return true;
    }
    static const struct
    {
        guint symbol;
        KeyCode key;
    } s_keys[] = {
        {GDK_KEY_Return, {VK_RETURN, 0x1C, false}},
        {GDK_KEY_KP_Enter, {VK_RETURN, 0x1C, true}},
        {GDK_KEY_Escape, {VK_ESCAPE, 0x01, false}},
        {GDK_KEY_BackSpace, {VK_BACK, 0x0E, false}},
        {GDK_KEY_Tab, {VK_TAB, 0x0F, false}},
        {GDK_KEY_ISO_Left_Tab, {VK_TAB, 0x0F, false}},
        {GDK_KEY_space, {VK_SPACE, 0x39, false}},
        {GDK_KEY_Insert, {VK_INSERT, 0x52, true}},
        {GDK_KEY_Delete, {VK_DELETE, 0x53, true}},
        {GDK_KEY_Home, {VK_HOME, 0x47, true}},
        {GDK_KEY_End, {VK_END, 0x4F, true}},
        {GDK_KEY_Page_Up, {VK_PRIOR, 0x49, true}},
        {GDK_KEY_Page_Down, {VK_NEXT, 0x51, true}},
        {GDK_KEY_Left, {VK_LEFT, 0x4B, true}},
        {GDK_KEY_Right, {VK_RIGHT, 0x4D, true}},
        {GDK_KEY_Up, {VK_UP, 0x48, true}},
        {GDK_KEY_Down, {VK_DOWN, 0x50, true}},
        // The keypad's cursor keys (Num Lock off) are the same keys, not extended.
        {GDK_KEY_KP_Home, {VK_HOME, 0x47, false}},
        {GDK_KEY_KP_End, {VK_END, 0x4F, false}},
        {GDK_KEY_KP_Page_Up, {VK_PRIOR, 0x49, false}},
        {GDK_KEY_KP_Page_Down, {VK_NEXT, 0x51, false}},
        {GDK_KEY_KP_Left, {VK_LEFT, 0x4B, false}},
        {GDK_KEY_KP_Right, {VK_RIGHT, 0x4D, false}},
        {GDK_KEY_KP_Up, {VK_UP, 0x48, false}},
        {GDK_KEY_KP_Down, {VK_DOWN, 0x50, false}},
        {GDK_KEY_Shift_L, {VK_SHIFT, 0x2A, false}},
        {GDK_KEY_Shift_R, {VK_SHIFT, 0x36, false}},
        {GDK_KEY_Control_L, {VK_CONTROL, 0x1D, false}},
        {GDK_KEY_Control_R, {VK_CONTROL, 0x1D, true}},
        {GDK_KEY_Alt_L, {VK_MENU, 0x38, false}},
        {GDK_KEY_Alt_R, {VK_MENU, 0x38, true}},
        {GDK_KEY_Menu, {VK_APPS, 0x5D, true}},
    };
    for (const auto &entry : s_keys)
        if (entry.symbol == symbol)
        {
            key = entry.key;
            return true;
        }
    return false;
}

// Whether a frame's key is the frame's (its window with the focus, or itself, takes it from the
// queue): not while GTK's own widget of a control (a text view) has the focus and takes the key.
bool FrameTakesKey(HWND frame)
{
    HWND focus = GetFocus();
    bool inFrame = false;
    for (HWND window = focus; window && !inFrame; window = GetParent(window))
        inFrame = window == frame;
    if (!inFrame)
        return true;
    if (DesktopBackend::Part *part = DesktopBackend::PartOf(focus))
        if (part->widget && !GTK_IS_DRAWING_AREA(part->widget))
            return false;
    return true;
}

// A key of a frame reaches its window as the key messages of Windows, through the queue, so that
// the message loop (IsDialogMessageA, PreTranslateMessage) sees it first.
gboolean OnKey(GtkWidget *, GdkEventKey *event, gpointer data)
{
    static bool s_down[256] = {};
    auto *part = static_cast<DesktopBackend::Part *>(data);
    KeyCode key{};
    if (!TranslateKey(event, key))
        return FALSE;
    if (!FrameTakesKey(part->window))
        return FALSE;
    const bool down = event->type == GDK_KEY_PRESS;
    const bool alt = (event->state & GDK_MOD1_MASK) != 0 || (down && key.vk == VK_MENU);
    const bool ctrl = (event->state & GDK_CONTROL_MASK) != 0;
    // Alt with a key (Alt itself included) and F10 are system keys, unless Ctrl is down too.
    const bool system = !ctrl && (alt || key.vk == VK_MENU || key.vk == VK_F10);
    DWORD flags = key.scan | (key.extended ? KF_EXTENDED : 0);
    if (alt)
        flags |= KF_ALTDOWN;
    if (!down || s_down[key.vk & 0xFF])
        flags |= KF_REPEAT;
    if (!down)
        flags |= KF_UP;
    s_down[key.vk & 0xFF] = down;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    WinUserDesktopPostKey(part->window, message, key.vk, MAKELPARAM(1, flags));
    // A menu bar keeps GTK's own keys (its mnemonics and F10).
    return part->menuBar == nullptr;
}

// A child shown without a widget of its own shows its picture, and takes the mouse.
void GivePictureWidget(DesktopBackend::Part *part)
{
    DesktopBackend::Part *parent = DesktopBackend::PartOf(part->parent);
    if (part->widget || !parent || !parent->client || !DesktopBackend::OnGtkThread())
        return;
    GtkWidget *area = gtk_drawing_area_new();
    g_signal_connect(area, "draw", G_CALLBACK(OnDrawPicture), part);
    TakeMouse(area, part);
    DesktopBackend::AttachWidget(part->window, area);
}

bool Claims(HINSTANCE, LPCSTR classMenu, DWORD style)
{
    return classMenu || (style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW || DesktopBackend::MakingDialog();
}

void *Create(HWND window, HWND parent, const CREATESTRUCTA &create, HINSTANCE classInstance, LPCSTR classMenu)
{
    auto *part = new DesktopBackend::Part;
    part->window = window;
    part->parent = parent;
    part->x = create.x == CW_USEDEFAULT ? 0 : create.x;
    part->y = create.y == CW_USEDEFAULT ? 0 : create.y;
    part->width = create.cx;
    part->height = create.cy;
    if (!parent && classMenu)
    {
        part->menuBar = LoadMenuA(classInstance, classMenu);
        if (!part->menuBar)
            OutputDebugStringA("Desktop: the class's menu cannot be loaded; the window has no menu bar\n");
    }
    if (parent || !DesktopBackend::Start())
    {
        // Children get their widgets from their controls; without GTK the window has no screen.
        return part;
    }
    GtkWidget *top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(top), DesktopBackend::ToUtf8(create.lpszName ? create.lpszName : "",
                                                                 std::strlen(create.lpszName ? create.lpszName : ""))
                                              .c_str());
    gtk_window_set_default_size(GTK_WINDOW(top), create.cx, create.cy);
    // A pop-up without a caption (a skinned dialog) draws its own frame; it keeps the system
    // menu's and the taskbar's ways to minimise and close it.
    if ((create.style & WS_POPUP) && !(create.style & WS_CAPTION))
        gtk_window_set_decorated(GTK_WINDOW(top), FALSE);
    if (!(create.style & WS_THICKFRAME))
        gtk_window_set_resizable(GTK_WINDOW(top), FALSE);
    if (create.x != CW_USEDEFAULT && create.y != CW_USEDEFAULT)
        gtk_window_move(GTK_WINDOW(top), create.x, create.y);
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(top), box);
    if (part->menuBar)
    {
        if (auto *bar = static_cast<GtkWidget *>(DesktopBackend::MakeMenuBar(part->menuBar, window)))
            gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    }
    GtkWidget *client = gtk_layout_new(nullptr, nullptr);
    gtk_box_pack_start(GTK_BOX(box), client, TRUE, TRUE, 0);
    g_signal_connect(top, "delete-event", G_CALLBACK(OnDelete), part);
    g_signal_connect(top, "focus-in-event", G_CALLBACK(OnFocusIn), part);
    g_signal_connect(client, "size-allocate", G_CALLBACK(OnClientAllocate), part);
    g_signal_connect(client, "draw", G_CALLBACK(OnDrawPicture), part);
    g_signal_connect(top, "key-press-event", G_CALLBACK(OnKey), part);
    g_signal_connect(top, "key-release-event", G_CALLBACK(OnKey), part);
    // The frame's own area takes the mouse too: a press there reaches the frame (or the window
    // that has the mouse captured).
    TakeMouse(client, part);
    gtk_widget_show_all(box);
    part->toplevel = top;
    part->client = client;
    return part;
}

void Destroy(void *data)
{
    auto *part = static_cast<DesktopBackend::Part *>(data);
    while (g_idle_remove_by_data(part))
    {
    }
    DesktopBackend::ForgetPicture(part->window);
    if (part->toplevel)
        gtk_widget_destroy(GTK_WIDGET(part->toplevel));
    else if (part->widget)
        gtk_widget_destroy(GTK_WIDGET(part->widget));
    if (part->menuBar)
        DesktopBackend::DestroyMenuHandle(part->menuBar);
    delete part;
}

void Show(void *data, int command)
{
    auto *part = static_cast<DesktopBackend::Part *>(data);
    const bool wasVisible = part->visible;
    part->visible = command != SW_HIDE;
    if (part->visible && !part->toplevel)
        GivePictureWidget(part);
    // A window that comes into view is painted whole, as on Windows: until then its picture holds
    // nothing it drew.
    if (part->visible && !wasVisible)
        InvalidateRect(part->window, nullptr, TRUE);
    GtkWidget *widget = GTK_WIDGET(part->toplevel ? part->toplevel : part->widget);
    if (!widget)
        return;
    if (command == SW_HIDE)
        gtk_widget_hide(widget);
    else if (part->toplevel && command == SW_MINIMIZE)
        gtk_window_iconify(GTK_WINDOW(widget));
    else if (part->toplevel)
    {
        gtk_widget_show(widget);
        gtk_window_present(GTK_WINDOW(widget));
    }
    else
        gtk_widget_show_all(widget);
}

void Move(void *data, int x, int y, int width, int height)
{
    auto *part = static_cast<DesktopBackend::Part *>(data);
    // A new size gives the window a new, empty picture: it is painted whole again.
    const bool resized = part->width != width || part->height != height;
    part->x = x;
    part->y = y;
    part->width = width;
    part->height = height;
    if (part->toplevel)
    {
        gtk_window_move(GTK_WINDOW(part->toplevel), x, y);
        gtk_window_resize(GTK_WINDOW(part->toplevel), width > 0 ? width : 1, height > 0 ? height : 1);
    }
    else if (part->widget)
    {
        DesktopBackend::Part *parent = DesktopBackend::PartOf(part->parent);
        if (parent && parent->client)
            gtk_layout_move(GTK_LAYOUT(parent->client), GTK_WIDGET(part->widget), x, y);
        gtk_widget_set_size_request(GTK_WIDGET(part->widget), width, height);
    }
    if (resized)
        InvalidateRect(part->window, nullptr, TRUE);
}

void Focus(void *data)
{
    auto *part = static_cast<DesktopBackend::Part *>(data);
    if (part->widget)
    {
        GtkWidget *widget = GTK_WIDGET(part->widget);
        // A scrolled window passes the focus to the view inside it.
        if (GTK_IS_BIN(widget) && gtk_bin_get_child(GTK_BIN(widget)))
            widget = gtk_bin_get_child(GTK_BIN(widget));
        gtk_widget_grab_focus(widget);
    }
}

void SetTitle(void *data, LPCSTR title)
{
    auto *part = static_cast<DesktopBackend::Part *>(data);
    if (part->toplevel)
        gtk_window_set_title(GTK_WINDOW(part->toplevel), DesktopBackend::ToUtf8(title, std::strlen(title)).c_str());
}

HMENU Menu(void *data)
{
    return static_cast<DesktopBackend::Part *>(data)->menuBar;
}

void Pump()
{
    if (!DesktopBackend::OnGtkThread())
        return;
    // Bounded, so that a source that always has work cannot hold the loop here.
    for (int i = 0; i < 256 && g_main_context_iteration(nullptr, FALSE); ++i)
    {
    }
}

bool IsEventThread()
{
    return DesktopBackend::OnGtkThread();
}

gboolean EndWait(gpointer)
{
    return G_SOURCE_REMOVE;
}

void Wait(int milliseconds)
{
    if (!DesktopBackend::OnGtkThread())
        return;
    const guint timer = milliseconds >= 0 ? g_timeout_add(static_cast<guint>(milliseconds), EndWait, nullptr) : 0;
    g_main_context_iteration(nullptr, TRUE);
    if (GSource *source = timer ? g_main_context_find_source_by_id(nullptr, timer) : nullptr)
        g_source_destroy(source);
}

void Wake()
{
    if (g_running)
        g_main_context_wakeup(nullptr);
}

bool Pending(DWORD thread)
{
    return g_running && thread == g_gtkThread && g_main_context_pending(nullptr);
}

DWORD WaitSlice()
{
    return DesktopBackend::OnGtkThread() ? 10 : 0;
}

// ---- message boxes -------------------------------------------------------------------------------

struct BoxRun
{
    bool answered = false;
    int response = GTK_RESPONSE_NONE;
};

void OnBoxResponse(GtkDialog *, gint response, gpointer data)
{
    auto *run = static_cast<BoxRun *>(data);
    run->answered = true;
    run->response = response;
}

int GtkMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (!DesktopBackend::Start())
        return 0;
    GtkMessageType kind = GTK_MESSAGE_OTHER;
    switch (type & MB_ICONMASK)
    {
    case MB_ICONHAND:
        kind = GTK_MESSAGE_ERROR;
        break;
    case MB_ICONQUESTION:
        kind = GTK_MESSAGE_QUESTION;
        break;
    case MB_ICONEXCLAMATION:
        kind = GTK_MESSAGE_WARNING;
        break;
    case MB_ICONASTERISK:
        kind = GTK_MESSAGE_INFO;
        break;
    default:
        break;
    }
    GtkWindow *parent = nullptr;
    if (DesktopBackend::Part *part = DesktopBackend::PartOf(owner))
        parent = GTK_WINDOW(part->toplevel);
    const std::string body = DesktopBackend::ToUtf8(text ? text : "", std::strlen(text ? text : ""));
    GtkWidget *dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_NONE, "%s", body.c_str());
    // Placed as Windows places a box, centred on its owner or on the screen, also where no window
    // manager places it.
    gtk_window_set_position(GTK_WINDOW(dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    const std::string title =
        DesktopBackend::ToUtf8(caption ? caption : "Error", std::strlen(caption ? caption : "Error"));
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    struct Button
    {
        const char *label;
        int answer;
    };
    static const Button ok[] = {{"_OK", IDOK}};
    static const Button okCancel[] = {{"_OK", IDOK}, {"_Cancel", IDCANCEL}};
    static const Button abortRetryIgnore[] = {{"_Abort", IDABORT}, {"_Retry", IDRETRY}, {"_Ignore", IDIGNORE}};
    static const Button yesNoCancel[] = {{"_Yes", IDYES}, {"_No", IDNO}, {"_Cancel", IDCANCEL}};
    static const Button yesNo[] = {{"_Yes", IDYES}, {"_No", IDNO}};
    static const Button retryCancel[] = {{"_Retry", IDRETRY}, {"_Cancel", IDCANCEL}};
    static const Button cancelTryContinue[] = {
        {"_Cancel", IDCANCEL}, {"_Try Again", IDTRYAGAIN}, {"C_ontinue", IDCONTINUE}};
    const Button *buttons = ok;
    size_t count = 1;
    switch (type & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        buttons = okCancel, count = 2;
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = abortRetryIgnore, count = 3;
        break;
    case MB_YESNOCANCEL:
        buttons = yesNoCancel, count = 3;
        break;
    case MB_YESNO:
        buttons = yesNo, count = 2;
        break;
    case MB_RETRYCANCEL:
        buttons = retryCancel, count = 2;
        break;
    case MB_CANCELTRYCONTINUE:
        buttons = cancelTryContinue, count = 3;
        break;
    default:
        break;
    }
    for (size_t i = 0; i < count; ++i)
        gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].label, buttons[i].answer);
    const size_t defaultButton = ((type >> 8) & 3) < count ? (type >> 8) & 3 : 0;
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), buttons[defaultButton].answer);
    BoxRun run;
    g_signal_connect(dialog, "response", G_CALLBACK(OnBoxResponse), &run);
    gtk_widget_show(dialog);
    // As the box's own loop does on Windows: a quit posted to this thread (the host's answer to
    // SIGTERM) ends the box and stays in the queue for the thread's message loop, which ends.
    MSG quit{};
    while (!run.answered && !PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
        g_main_context_iteration(nullptr, TRUE);
    const int response = run.answered ? run.response : GTK_RESPONSE_NONE;
    gtk_widget_destroy(dialog);
    Pump();
    // Closing the box without a button gives the safe answer, as Escape does on Windows.
    return response > 0 ? response : PlatformMessageBoxSafeAnswer(type);
}

void Enable(void *data, bool enabled)
{
    auto *part = static_cast<DesktopBackend::Part *>(data);
    part->enabled = enabled;
    if (void *widget = part->toplevel ? part->toplevel : part->widget)
        gtk_widget_set_sensitive(GTK_WIDGET(widget), enabled);
}

void Invalidate(void *data)
{
    auto *part = static_cast<DesktopBackend::Part *>(data);
    if (void *widget = part->toplevel ? part->client : part->widget)
        gtk_widget_queue_draw(GTK_WIDGET(widget));
}

void BeginMove(void *data)
{
    auto *part = static_cast<DesktopBackend::Part *>(data);
    if (!part->toplevel || !DesktopBackend::OnGtkThread())
        return;
    GdkDisplay *display = gdk_display_get_default();
    GdkSeat *seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice *pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer)
        return;
    gint x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(GTK_WINDOW(part->toplevel), 1, x, y, GDK_CURRENT_TIME);
}

// The rows of a bitmap of the icon, top first, as 0x00RRGGBB (colour) or 0 / 0x00FFFFFF (mask).
bool IconRows(HDC dc, HBITMAP bitmap, int width, int height, std::vector<uint32_t> &rows)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    rows.assign(size_t(width) * size_t(height), 0);
    return GetDIBits(dc, bitmap, 0, UINT(height), rows.data(), &info, DIB_RGB_COLORS) == height;
}

// The icon as the window manager shows it: its colour bitmap, transparent where the mask is set
// (or by its own alpha when it has one). Null for an icon that is none or cannot be read.
GdkPixbuf *IconPixbuf(HICON icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return nullptr;
    GdkPixbuf *pixbuf = nullptr;
    BITMAP colour{};
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<uint32_t> pixels, mask;
    if (dc && info.hbmColor && GetObjectA(info.hbmColor, sizeof(colour), &colour) == int(sizeof(colour)) &&
        colour.bmWidth > 0 && colour.bmHeight > 0 && colour.bmWidth <= 1024 && colour.bmHeight <= 1024 &&
        IconRows(dc, info.hbmColor, colour.bmWidth, colour.bmHeight, pixels))
    {
        const bool masked = info.hbmMask && IconRows(dc, info.hbmMask, colour.bmWidth, colour.bmHeight, mask);
        bool ownAlpha = false;
        for (uint32_t pixel : pixels)
            ownAlpha = ownAlpha || (pixel >> 24) != 0;
        pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, colour.bmWidth, colour.bmHeight);
        if (pixbuf)
        {
            guchar *out = gdk_pixbuf_get_pixels(pixbuf);
            const int stride = gdk_pixbuf_get_rowstride(pixbuf);
            for (int y = 0; y < colour.bmHeight; ++y)
                for (int x = 0; x < colour.bmWidth; ++x)
                {
                    const size_t at = size_t(y) * size_t(colour.bmWidth) + size_t(x);
                    const uint32_t pixel = pixels[at];
                    guchar *cell = out + size_t(y) * size_t(stride) + size_t(x) * 4;
                    cell[0] = guchar(pixel >> 16);
                    cell[1] = guchar(pixel >> 8);
                    cell[2] = guchar(pixel);
                    cell[3] = ownAlpha ? guchar(pixel >> 24) : (masked && mask[at] != 0 ? 0 : 255);
                }
        }
    }
    if (dc)
        DeleteDC(dc);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return pixbuf;
}

void SetIcon(void *data, HICON icon)
{
    auto *part = static_cast<DesktopBackend::Part *>(data);
    if (!part->toplevel)
        return;
    GdkPixbuf *pixbuf = IconPixbuf(icon);
    gtk_window_set_icon(GTK_WINDOW(part->toplevel), pixbuf);
    if (pixbuf)
        g_object_unref(pixbuf);
}

const WinUserDesktopHooks g_hooks = {
    Claims, Create,        Destroy, Show, Move,    Focus,  SetTitle,   Menu,      DesktopBackend::DestroyMenuHandle,
    Pump,   IsEventThread, Wait,    Wake, Pending, Enable, Invalidate, BeginMove, SetIcon};

__attribute__((constructor)) void InstallDesktop()
{
    WinUserSetDesktopHooks(&g_hooks);
    PlatformSetMessageWaitSlice(&WaitSlice);
    // Boxes become GTK dialogs where GTK can run (not in the headless back end, not without a
    // display); elsewhere the window layer's own answer stands.
    PlatformSetMessageBoxProc(&GtkMessageBox);
}
} // namespace

void DesktopBackend::PictureChanged(Part *part)
{
    if (!part || part->painting || !OnGtkThread())
        return;
    if (void *widget = part->toplevel ? part->client : part->widget)
        gtk_widget_queue_draw(GTK_WIDGET(widget));
}

DesktopBackend::Part *DesktopBackend::PartOf(HWND window)
{
    return static_cast<Part *>(WinUserDesktopPart(window));
}

void DesktopBackend::AttachWidget(HWND child, void *widget)
{
    Part *part = PartOf(child);
    if (!part)
        return;
    part->widget = widget;
    Part *parent = PartOf(part->parent);
    if (!parent || !parent->client)
        return;
    gtk_widget_set_size_request(GTK_WIDGET(widget), part->width, part->height);
    gtk_layout_put(GTK_LAYOUT(parent->client), GTK_WIDGET(widget), part->x, part->y);
    if (part->visible)
        gtk_widget_show_all(GTK_WIDGET(widget));
}

void DesktopBackend::Raise(HWND window)
{
    Part *part = PartOf(window);
    if (!part || !part->widget || !OnGtkThread())
        return;
    if (GdkWindow *surface = gtk_widget_get_window(GTK_WIDGET(part->widget)))
        gdk_window_raise(surface);
}

// ---- code-page text for GTK ----------------------------------------------------------------------

std::string DesktopBackend::ToUtf8(const char *text, size_t length)
{
    std::string utf8;
    utf8.reserve(length);
    const UINT codePage = GetACP();
    size_t i = 0;
    while (i < length)
    {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80)
        {
            utf8.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        size_t unit = 1;
        const unsigned char next = i + 1 < length ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (IsDBCSLeadByteEx(codePage, byte) && next >= 0x40 && next != 0x7F && next != 0xFF)
            unit = 2;
        WCHAR wide[2] = {};
        const int count =
            MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text + i, static_cast<int>(unit), wide, 2);
        gunichar character = count == 1 ? wide[0] : 0xFFFD;
        if (character >= 0xD800 && character < 0xE000)
            character = 0xFFFD;
        char buffer[8];
        utf8.append(buffer, static_cast<size_t>(g_unichar_to_utf8(character, buffer)));
        i += unit;
    }
    return utf8;
}

std::string DesktopBackend::FromUtf8(const char *utf8)
{
    if (!utf8 || !*utf8)
        return std::string();
    const int wideLength = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (wideLength <= 0)
        return std::string();
    std::u16string wide(static_cast<size_t>(wideLength), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, reinterpret_cast<LPWSTR>(wide.data()), wideLength);
    const int length =
        WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.data()), -1, nullptr, 0, "?", nullptr);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.data()), -1, text.data(), length, "?", nullptr);
    text.resize(static_cast<size_t>(length - 1));
    return text;
}

// ---- test hooks ------------------------------------------------------------------------------------

bool PlatformDesktopRunning()
{
    return g_running;
}

bool PlatformDesktopScreenPixel(HWND window, int x, int y, DWORD *colour)
{
    DesktopBackend::Part *part = DesktopBackend::PartOf(window);
    if (!part || !part->client || !colour || !DesktopBackend::OnGtkThread())
        return false;
    GdkWindow *surface = gtk_layout_get_bin_window(GTK_LAYOUT(part->client));
    GdkPixbuf *pixels = surface ? gdk_pixbuf_get_from_window(surface, x, y, 1, 1) : nullptr;
    if (!pixels)
        return false;
    const guchar *cell = gdk_pixbuf_get_pixels(pixels);
    *colour = static_cast<DWORD>(cell[0]) | (static_cast<DWORD>(cell[1]) << 8) | (static_cast<DWORD>(cell[2]) << 16);
    g_object_unref(pixels);
    return true;
}

bool PlatformDesktopScreenOrigin(HWND window, int *x, int *y)
{
    DesktopBackend::Part *part = DesktopBackend::PartOf(window);
    return part && x && y && DesktopBackend::OnGtkThread() && ScreenOrigin(part, *x, *y);
}

bool PlatformDesktopWindowIcon(HWND window, int *width, int *height, DWORD *pixel, int x, int y)
{
    DesktopBackend::Part *part = DesktopBackend::PartOf(window);
    if (!part || !part->toplevel || !DesktopBackend::OnGtkThread())
        return false;
    GdkPixbuf *icon = gtk_window_get_icon(GTK_WINDOW(part->toplevel));
    if (!icon)
        return false;
    *width = gdk_pixbuf_get_width(icon);
    *height = gdk_pixbuf_get_height(icon);
    if (x < 0 || y < 0 || x >= *width || y >= *height || gdk_pixbuf_get_n_channels(icon) != 4)
        return false;
    const guchar *cell =
        gdk_pixbuf_get_pixels(icon) + size_t(y) * size_t(gdk_pixbuf_get_rowstride(icon)) + size_t(x) * 4;
    *pixel = DWORD(cell[0]) | DWORD(cell[1]) << 8 | DWORD(cell[2]) << 16 | DWORD(cell[3]) << 24;
    return true;
}

void PlatformDesktopSettle(int milliseconds)
{
    if (!DesktopBackend::OnGtkThread())
        return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until)
    {
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(2000);
    }
}
