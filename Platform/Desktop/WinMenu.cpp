// Menus: the binary menu template read with every bound checked, the items' states, the GTK menu
// bar of a frame and the popup menus.
#include "Platform/Desktop/WinMenu.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"
#include "Platform/Desktop/DesktopBackend.h"
#include "Platform/Desktop/DesktopTesting.h"

#include <gtk/gtk.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Keeps menus as trees of items behind opaque handles and shows them through GTK. Loading parses
// template bytes into a tree and registers each menu in it, popups included, in g_menus; calls
// that take a menu handle look it up there, under g_lock, before following it. GTK widgets are
// built from the tree when a bar or popup is needed, so a state change lands in the tree, not on
// screen. A choice comes back as a command id: a bar posts WM_COMMAND, while TrackPopupMenu runs a
// nested loop, checks the id against the tree, then posts or returns it.
struct HMENU__
{
    struct Item
    {
        // The template's MF_ flags without MF_END, plus MF_SEPARATOR where ReadLevel inferred it.
        UINT flags = 0;
        // Stays 0 for a popup, whose template entry has no id word.
        UINT id = 0;
        std::string label; // UTF-8, '&' marks the mnemonic
        // Owned by this item: DestroyLocked frees it together with the menu that holds the item.
        HMENU popup = nullptr;
    };
    std::vector<Item> items;
};

namespace
{
// Menus nest no deeper than this; a deeper template is taken for a malformed one.
const int MAX_DEPTH = 16;

// Guards g_menus and the trees behind the handles. ReadLevel and the functions with Locked in
// their name expect the caller to hold it. WM_INITMENU is sent with it released, since the owner's
// handler may do anything with its menus.
std::recursive_mutex g_lock;
std::set<HMENU> g_menus;

// Compares the pointer with the registered ones without following it, so the handle of a destroyed
// menu is refused rather than read.
bool ValidLocked(HMENU menu)
{
    return menu && g_menus.count(menu);
}

// Recurses into the popups first and unregisters each menu before freeing it, so g_menus names
// live menus only. An item elsewhere that still points to this menu must be detached by the caller
// beforehand.
void DestroyLocked(HMENU menu)
{
    for (HMENU__::Item &item : menu->items)
        if (item.popup)
            DestroyLocked(item.popup);
    g_menus.erase(menu);
    delete menu;
}

// Reads one level of items at offset; false for a malformed or truncated template.
bool ReadLevel(const BYTE *data, size_t size, size_t &offset, HMENU menu, int depth)
{
    // The top level is read at depth 0, so depth 16 is still accepted and depth 17 refused. This
    // bounds the recursion, which the input's bytes drive.
    if (depth > MAX_DEPTH)
        return false;
    for (;;)
    {
        // Each word is checked before it is read. An offset already past the end, as a large
        // header size gives, fails here too.
        if (offset + 2 > size)
            return false;
        HMENU__::Item item;
        // Words are little-endian and put together from bytes, so the data needs no alignment:
        // 0x90, 0x00 gives 0x0090, MF_POPUP with MF_END.
        const WORD flags = static_cast<WORD>(data[offset] | data[offset + 1] << 8);
        offset += 2;
        if (!(flags & MF_POPUP))
        {
            if (offset + 2 > size)
                return false;
            item.id = static_cast<WORD>(data[offset] | data[offset + 1] << 8);
            offset += 2;
        }
        std::u16string text;
        for (;;)
        {
            if (offset + 2 > size)
                return false;
            const char16_t unit = static_cast<char16_t>(data[offset] | data[offset + 1] << 8);
            offset += 2;
            if (!unit)
                break;
            text.push_back(unit);
        }
        // MF_END only describes the item's place in the template. Left in, it would show up in the
        // state that GetMenuState returns.
        item.flags = flags & ~MF_END;
        // A template writes a separator as an item with no flags, id 0 and an empty text. The
        // explicit flag lets the later code test one bit.
        if (!(flags & MF_POPUP) && item.id == 0 && text.empty())
            item.flags |= MF_SEPARATOR;
        if (!text.empty())
        {
            // The first call measures and the second converts. The length is passed explicitly, so
            // no terminating NUL is counted or written into the label.
            const int length = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(text.data()),
                                                   static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
            item.label.resize(length > 0 ? static_cast<size_t>(length) : 0);
            if (length > 0)
                WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()),
                                    item.label.data(), length, nullptr, nullptr);
        }
        if (flags & MF_POPUP)
        {
            item.popup = new HMENU__;
            g_menus.insert(item.popup);
            // The popup is registered and attached before its items are read. If they turn out
            // malformed, destroying the top menu then frees the half-read popup as well.
            menu->items.push_back(item);
            if (!ReadLevel(data, size, offset, item.popup, depth + 1))
                return false;
        }
        else
            menu->items.push_back(item);
        // For a popup this is reached after its own items, and the flags are still those of the
        // popup's entry. With 0x90 the nested level closes by its own last item, then this level
        // closes here.
        if (flags & MF_END)
            return true;
    }
}

// A position counts in this menu alone, while a command id is searched depth first through the
// popups, the first match winning. Popups and separators never match an id. The pointer leads into
// the items vector, so it is good only while the lock is held and the items stay.
HMENU__::Item *FindItemLocked(HMENU menu, UINT item, UINT flags)
{
    if (flags & MF_BYPOSITION)
        return item < menu->items.size() ? &menu->items[item] : nullptr;
    for (HMENU__::Item &entry : menu->items)
    {
        if (entry.popup)
        {
            if (HMENU__::Item *found = FindItemLocked(entry.popup, item, flags))
                return found;
        }
        else if (!(entry.flags & MF_SEPARATOR) && entry.id == item)
            return &entry;
    }
    return nullptr;
}

// "&File" is "_File" to GTK; "&&" is a plain '&', and '_' must be doubled. What follows a tab is
// the key's name, which GTK shows from accelerators it does not have here.
std::string MnemonicLabel(const std::string &label)
{
    // For example, "Save &As\tF12" becomes "Save _As", and "A&&B_c" becomes "A&B__c".
    std::string out;
    for (size_t i = 0; i < label.size(); ++i)
    {
        const char c = label[i];
        if (c == '\t')
            break;
        if (c == '&')
        {
            if (i + 1 < label.size() && label[i + 1] == '&')
            {
                out.push_back('&');
                ++i;
            }
            else
                out.push_back('_');
        }
        else if (c == '_')
            out.append("__");
        else
            out.push_back(c);
    }
    return out;
}

// One is allocated for each connected item and freed by FreeActivation with the signal's closure,
// so it lives as long as the connection.
struct Activation
{
    HWND owner;
    UINT id;
    UINT *chosen; // popup menus note the choice here; menu bars post it
};

void OnItemActivate(GtkMenuItem *, gpointer data)
{
    auto *activation = static_cast<Activation *>(data);
    if (activation->chosen)
        *activation->chosen = activation->id;
    else
        PostMessageA(activation->owner, WM_COMMAND, MAKEWPARAM(activation->id, 0), 0);
}

// GLib calls this when the closure goes, which happens at the latest when the widget is destroyed.
void FreeActivation(gpointer data, GClosure *)
{
    delete static_cast<Activation *>(data);
}

// The GTK form of a menu's items, in a menu shell, as the menu stands now.
void FillShell(GtkWidget *shell, HMENU menu, HWND owner, UINT *chosen)
{
    // One widget is appended per item, in order. FindGtkItem relies on this to pair widgets with
    // items by index.
    for (const HMENU__::Item &item : menu->items)
    {
        GtkWidget *widget = nullptr;
        if (item.flags & MF_SEPARATOR)
            widget = gtk_separator_menu_item_new();
        else
        {
            widget = gtk_menu_item_new_with_mnemonic(MnemonicLabel(item.label).c_str());
            if (item.popup)
            {
                // Nested popups share the same chosen pointer, so a choice at any depth reaches
                // the same place.
                GtkWidget *sub = gtk_menu_new();
                FillShell(sub, item.popup, owner, chosen);
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), sub);
            }
            else
                g_signal_connect_data(widget, "activate", G_CALLBACK(OnItemActivate),
                                      new Activation{owner, item.id, chosen}, FreeActivation, GConnectFlags(0));
            gtk_widget_set_sensitive(widget, !(item.flags & (MF_GRAYED | MF_DISABLED)));
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), widget);
    }
    gtk_widget_show_all(shell);
}

// The data of a bar item's "select" handler; it holds the popup's handle, which may be destroyed
// before the handler runs.
struct BarMenu
{
    HMENU menu;
    HWND owner;
    GtkWidget *item;
};

// Before a menu of the bar opens, the owner sets the items' states (WM_INITMENU), and the menu is
// made again from them.
void OnBarSelect(GtkMenuItem *, gpointer data)
{
    auto *bar = static_cast<BarMenu *>(data);
    // The owner is told of the window's whole menu, not of the popup about to open.
    HMENU top = GetMenu(bar->owner);
    SendMessageA(bar->owner, WM_INITMENU, reinterpret_cast<WPARAM>(top), 0);
    GtkWidget *sub = gtk_menu_new();
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        // The message handler may have destroyed the popup, so the handle is checked again after
        // the message.
        if (!ValidLocked(bar->menu))
            return;
        // With no place to note a choice, the items post WM_COMMAND to the owner.
        FillShell(sub, bar->menu, bar->owner, nullptr);
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(bar->item), sub);
}

void FreeBarMenu(gpointer data, GClosure *)
{
    delete static_cast<BarMenu *>(data);
}

// Guards g_script. It is taken before a script's own m_lock, and held while Choose runs, so the
// script's destructor waits for it.
std::mutex g_scriptLock;
PlatformScriptedPopupMenus *g_script = nullptr;

// Lives on the stack of RunGtkPopup; the signal handler and the timer hold its address only while
// that function runs.
struct PopupRun
{
    GMainLoop *loop;
    GtkWidget *menu;
    GtkWidget *item; // the scripted item to activate, or null to close
};

// Quitting makes the nested loop return once the current dispatch is over.
void OnPopupDone(GtkMenuShell *, gpointer data)
{
    g_main_loop_quit(static_cast<PopupRun *>(data)->loop);
}

gboolean PlayScript(gpointer data)
{
    auto *run = static_cast<PopupRun *>(data);
    // Activation runs OnItemActivate, which notes the id; closing the popup then ends the loop
    // through OnPopupDone.
    if (run->item)
        gtk_menu_item_activate(GTK_MENU_ITEM(run->item));
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(run->menu));
    return G_SOURCE_REMOVE;
}

// Walks the widgets and the menu's items side by side, descending into submenus; null when the id
// is not there.
GtkWidget *FindGtkItem(GtkWidget *shell, HMENU menu, UINT id)
{
    GList *children = gtk_container_get_children(GTK_CONTAINER(shell));
    GtkWidget *found = nullptr;
    size_t index = 0;
    for (GList *node = children; node && !found && index < menu->items.size(); node = node->next, ++index)
    {
        const HMENU__::Item &item = menu->items[index];
        if (item.popup)
        {
            if (GtkWidget *sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(node->data)))
                found = FindGtkItem(sub, item.popup, id);
        }
        else if (!(item.flags & MF_SEPARATOR) && item.id == id)
            found = GTK_WIDGET(node->data);
    }
    // The list belongs to the caller, the widgets in it to the container.
    g_list_free(children);
    return found;
}

// Shows the popup under GTK and runs until it closes; the chosen id, 0 for none.
UINT RunGtkPopup(HMENU menu, HWND owner, int x, int y, bool scripted, UINT scriptedId)
{
    DesktopBackend::Part *part = DesktopBackend::PartOf(owner);
    // The owner may be a child control, but the popup needs the GDK window of a toplevel, so the
    // parents are climbed to one.
    while (part && !part->toplevel && part->parent)
        part = DesktopBackend::PartOf(part->parent);
    if (!part || !part->toplevel || !gtk_widget_get_realized(GTK_WIDGET(part->toplevel)))
        return 0;
    UINT chosen = 0;
    GtkWidget *popup = gtk_menu_new();
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        // The items keep the address of the local variable, so the popup has to be destroyed
        // before this function returns.
        FillShell(popup, menu, owner, &chosen);
    }
    GdkWindow *window = gtk_widget_get_window(GTK_WIDGET(part->toplevel));
    int originX = 0, originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    // GTK wants the place relative to the window: screen 500, 300 with the window's origin at 420,
    // 250 gives 80, 50.
    GdkRectangle at = {x - originX, y - originY, 1, 1};
    PopupRun run{g_main_loop_new(nullptr, FALSE), popup, nullptr};
    g_signal_connect(popup, "deactivate", G_CALLBACK(OnPopupDone), &run);
    gtk_menu_popup_at_rect(GTK_MENU(popup), window, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
    if (scripted)
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        run.item = scriptedId ? FindGtkItem(popup, menu, scriptedId) : nullptr;
        // The timer fires from inside the nested loop, so the script acts on a popup that is
        // already up.
        g_timeout_add(50, PlayScript, &run);
    }
    // If GTK did not show the popup, no "deactivate" would come to end the loop and it would run
    // forever.
    if (gtk_widget_get_visible(popup))
        g_main_loop_run(run.loop);
    // A timer that has not fired yet still holds the address of run and must go before the
    // variable does.
    while (g_source_remove_by_user_data(&run))
    {
    }
    g_main_loop_unref(run.loop);
    gtk_widget_destroy(popup);
    return chosen;
}
} // namespace

// ---- the calls -------------------------------------------------------------------------------------

HMENU LoadMenuIndirectA(const void *menuTemplate, DWORD size)
{
    const BYTE *data = static_cast<const BYTE *>(menuTemplate);
    if (!data || size < 4)
    {
        OutputDebugStringA("LoadMenu: the menu template is truncated\n");
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // The header is two words: the version and the number of further header bytes to skip before
    // the first item.
    const WORD version = static_cast<WORD>(data[0] | data[1] << 8);
    const WORD headerSize = static_cast<WORD>(data[2] | data[3] << 8);
    size_t offset = 4 + static_cast<size_t>(headerSize);
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    auto *menu = new HMENU__;
    g_menus.insert(menu);
    // The menu is registered before reading, so one DestroyLocked cleans up after either failure.
    // An unknown version is refused without reading items.
    if (version != 0 || !ReadLevel(data, size, offset, menu, 0))
    {
        DestroyLocked(menu);
        OutputDebugStringA("LoadMenu: the menu template is malformed or truncated\n");
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return menu;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    HRSRC resource = FindResourceA(instance, name, RT_MENU);
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    if (!loaded)
        return nullptr;
    // A null pointer from LockResource is refused there as a truncated template.
    return LoadMenuIndirectA(LockResource(loaded), SizeofResource(instance, resource));
}

HMENU GetSubMenu(HMENU menu, int position)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (!ValidLocked(menu) || position < 0 || static_cast<size_t>(position) >= menu->items.size())
        return nullptr;
    return menu->items[static_cast<size_t>(position)].popup;
}

int GetMenuItemCount(HMENU menu)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (!ValidLocked(menu))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return static_cast<int>(menu->items.size());
}

UINT GetMenuItemID(HMENU menu, int position)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    // A separator gives its own id, normally 0, while a popup gives -1.
    if (!ValidLocked(menu) || position < 0 || static_cast<size_t>(position) >= menu->items.size() ||
        menu->items[static_cast<size_t>(position)].popup)
        return static_cast<UINT>(-1);
    return menu->items[static_cast<size_t>(position)].id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    HMENU__::Item *found = ValidLocked(menu) ? FindItemLocked(menu, item, flags) : nullptr;
    if (!found)
        return static_cast<UINT>(-1);
    // A popup with 4 items and only MF_POPUP set gives 0x0410: the count in the high byte, the
    // flags in the low one.
    if (found->popup)
        return (static_cast<UINT>(found->popup->items.size()) << 8) | (found->flags & 0xFF);
    return found->flags;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    // The same argument carries the way of looking up and the new state; the mask below keeps
    // MF_BYPOSITION out of the item's flags.
    HMENU__::Item *found = ValidLocked(menu) ? FindItemLocked(menu, item, enable) : nullptr;
    if (!found)
        return -1;
    const UINT previous = found->flags & (MF_GRAYED | MF_DISABLED);
    // MF_ENABLED is 0, so enabling just clears both bits. The other flags, such as MF_CHECKED,
    // stay.
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

// Without the detaching, the owning item would keep a pointer to freed memory, and destroying the
// owner would free the popup a second time.
BOOL DesktopBackend::DestroyMenuHandle(HMENU menu)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (!ValidLocked(menu))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A popup of another menu goes with its owner: detach it first.
    for (HMENU other : g_menus)
        for (HMENU__::Item &entry : other->items)
            if (entry.popup == menu)
                entry.popup = nullptr;
    DestroyLocked(menu);
    return TRUE;
}

// An id of 0 means that nothing was chosen throughout, so an item with id 0 cannot be reported as
// a choice.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT *)
{
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        if (!ValidLocked(menu))
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    if (!IsWindow(owner))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The owner can gray or enable items here, before the popup is built from them.
    SendMessageA(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    UINT chosen = 0;
    bool scripted = false;
    UINT scriptedId = 0;
    {
        std::lock_guard<std::mutex> guard(g_scriptLock);
        if (g_script)
        {
            scripted = true;
            // The script is asked once per popup, with or without GTK, so its record and its
            // choices advance alike.
            scriptedId = g_script->Choose({menu, owner, x, y, flags});
        }
    }
    if (DesktopBackend::OnGtkThread() && DesktopBackend::PartOf(owner))
        chosen = RunGtkPopup(menu, owner, x, y, scripted, scriptedId);
    else if (scripted)
        chosen = scriptedId;
    if (chosen)
    {
        // Only an enabled command can be chosen.
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        // A scripted id need not exist in the menu, and the menu may have been destroyed while the
        // popup was open; both end as nothing chosen.
        HMENU__::Item *item = ValidLocked(menu) ? FindItemLocked(menu, chosen, MF_BYCOMMAND) : nullptr;
        if (!item || (item->flags & (MF_GRAYED | MF_DISABLED)))
            chosen = 0;
    }
    if (!chosen)
        return FALSE;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

void *DesktopBackend::MakeMenuBar(HMENU menu, HWND owner)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (!ValidLocked(menu))
        return nullptr;
    GtkWidget *bar = gtk_menu_bar_new();
    for (const HMENU__::Item &item : menu->items)
    {
        GtkWidget *widget = gtk_menu_item_new_with_mnemonic(MnemonicLabel(item.label).c_str());
        if (item.popup)
        {
            // A placeholder, so that GTK opens it; its items are made as it opens.
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), gtk_menu_new());
            // The popup's handle is kept rather than its items, so that each opening shows their
            // current state.
            g_signal_connect_data(widget, "select", G_CALLBACK(OnBarSelect), new BarMenu{item.popup, owner, widget},
                                  FreeBarMenu, GConnectFlags(0));
        }
        else if (!(item.flags & MF_SEPARATOR))
            g_signal_connect_data(widget, "activate", G_CALLBACK(OnItemActivate),
                                  new Activation{owner, item.id, nullptr}, FreeActivation, GConnectFlags(0));
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), widget);
    }
    return bar;
}

// ---- scripted popups -------------------------------------------------------------------------------

PlatformScriptedPopupMenus::PlatformScriptedPopupMenus(std::initializer_list<UINT> choices) : m_choices(choices)
{
    // The newest script takes over from an earlier one.
    std::lock_guard<std::mutex> guard(g_scriptLock);
    g_script = this;
}

PlatformScriptedPopupMenus::~PlatformScriptedPopupMenus()
{
    std::lock_guard<std::mutex> guard(g_scriptLock);
    // An older script that ends after a newer one was set must not switch the newer one off.
    if (g_script == this)
        g_script = nullptr;
}

std::vector<PlatformScriptedPopupMenus::Shown> PlatformScriptedPopupMenus::Popups() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_shown;
}

UINT PlatformScriptedPopupMenus::Choose(const Shown &shown)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_shown.push_back(shown);
    // Once the choices are used up, each further popup closes without one: with {4006}, the first
    // popup gets 4006 and the second 0.
    return m_next < m_choices.size() ? m_choices[m_next++] : 0;
}
