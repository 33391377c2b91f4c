// The web browser control on WebKitGTK: an in-process server (DllGetClassObject) of
// CLSID_WebBrowser, which CoCreateInstance loads on the first page a program shows. The browser's
// window is a child of its in-place site's window ("Shell Embedding"); WebKit's view lives in a
// GTK pop-up window of its own, put into the X window of that window's top-level window (a
// desktop frame's client area or the game's SDL window) at the child's place, and moved, sized,
// shown and destroyed with it.
#include "Platform/Web/ExDisp.h"
#include "Platform/Web/MsHtmHst.h"
#include "Platform/Web/MsHtml.h"
#include "Platform/Web/WebTesting.h"

#include "Platform/Base/ComObject.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Desktop/DesktopBackend.h"
#include "Platform/Window/WinUserNative.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <X11/Xlib.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// RegisterWindowClass and DoVerb both use this name, so the window made in DoVerb finds the
// procedure registered under it.
const char kWindowClass[] = "Shell Embedding";

void Log(const std::string &line)
{
    OutputDebugStringA(("Web: " + line + "\n").c_str());
}

// Invalid UTF-8 makes GLib return null, so bad input gives the same empty string as null input.
// The length GLib reports counts 16-bit units without the terminator.
std::u16string Utf16(const char *utf8)
{
    std::u16string text;
    if (!utf8)
        return text;
    glong length = 0;
    gunichar2 *wide = g_utf8_to_utf16(utf8, -1, nullptr, &length, nullptr);
    if (wide)
    {
        text.assign(reinterpret_cast<const char16_t *>(wide), static_cast<size_t>(length));
        g_free(wide);
    }
    return text;
}

// The length counts 16-bit units, as SysStringLen gives it. Text with an unpaired surrogate cannot
// be converted and comes back empty, which WebAddress then refuses for want of a colon.
std::string Utf8(const OLECHAR *text, size_t length)
{
    std::string utf8;
    if (!text)
        return utf8;
    glong written = 0;
    gchar *converted = g_utf16_to_utf8(reinterpret_cast<const gunichar2 *>(text), static_cast<glong>(length), nullptr,
                                       &written, nullptr);
    if (converted)
    {
        utf8.assign(converted, static_cast<size_t>(written));
        g_free(converted);
    }
    return utf8;
}

// Pages come from the web: http, https, and about for the empty page. Anything else (files,
// scripts, data, other programs' schemes) is refused.
bool WebAddress(const std::string &address)
{
    // Everything before the first colon counts as the scheme, so "host:8080" has the scheme "host"
    // and is refused, as is a bare host name without a colon.
    const size_t colon = address.find(':');
    if (colon == std::string::npos)
        return false;
    // The scheme is compared in lower case, so "HTTP" passes like "http". The ASCII conversion
    // does not depend on the user's locale.
    std::string scheme = address.substr(0, colon);
    for (char &c : scheme)
        c = static_cast<char>(g_ascii_tolower(c));
    return scheme == "http" || scheme == "https" || scheme == "about";
}

// What the log may say of a refused address: its scheme and nothing more, since the rest can carry
// an account or a session. Empty when the text before the first colon is no scheme.
std::string SchemeOf(const std::string &address)
{
    // A scheme begins with a letter, and the limit of 32 characters bounds what reaches the log.
    // Text such as "?a:b" fails on its first character and gives an empty string.
    const size_t colon = address.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 32 || !g_ascii_isalpha(address[0]))
        return std::string();
    for (size_t i = 0; i < colon; ++i)
        if (!g_ascii_isalnum(address[i]) && address[i] != '+' && address[i] != '-' && address[i] != '.')
            return std::string();
    return address.substr(0, colon);
}

// Declared ahead because the window and document objects below hold a pointer to the browser,
// whose class needs them in turn.
class CWebBrowser;

// The document shown and its window: what IWebBrowser2::get_Document hands out. Both keep the
// browser alive while a container holds them.
class CHtmlWindow : public ComObject<IHTMLWindow2>
{
  public:
    explicit CHtmlWindow(CWebBrowser *browser);
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        // Answer is given just the one interface id below, so IDispatch, a base of that interface,
        // has to be answered here first.
        if (object && riid == IID_IDispatch)
        {
            AddRef();
            *object = static_cast<IDispatch *>(this);
            return S_OK;
        }
        return Answer(riid, IID_IHTMLWindow2, object);
    }
    HRESULT GetTypeInfoCount(UINT *) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPCOLESTR *, UINT, LCID, DISPID *) override
    {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return E_NOTIMPL;
    }
    HRESULT resizeTo(LONG x, LONG y) override;

  private:
    ~CHtmlWindow() override;
    // Holds one reference, taken in the constructor and released in the destructor, so the pointer
    // stays valid even after the browser has been closed.
    CWebBrowser *m_browser;
};

class CHtmlDocument : public ComObject<IHTMLDocument2>
{
  public:
    explicit CHtmlDocument(CWebBrowser *browser);
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        // As in CHtmlWindow, the base interface is answered apart from the one id passed to
        // Answer.
        if (object && riid == IID_IDispatch)
        {
            AddRef();
            *object = static_cast<IDispatch *>(this);
            return S_OK;
        }
        return Answer(riid, IID_IHTMLDocument2, object);
    }
    HRESULT GetTypeInfoCount(UINT *) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPCOLESTR *, UINT, LCID, DISPID *) override
    {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return E_NOTIMPL;
    }
    HRESULT get_title(BSTR *title) override;
    // Makes a new window object on each call, so two calls give two different pointers that act on
    // the same browser. Callers cannot compare them to tell pages apart.
    HRESULT get_parentWindow(IHTMLWindow2 **window) override
    {
        if (!window)
            return E_POINTER;
        *window = new CHtmlWindow(m_browser);
        return S_OK;
    }

  private:
    ~CHtmlDocument() override;
    CWebBrowser *m_browser;
};

// The browser object: the OLE object its container places, the browser interface, the keyboard
// entry and the connection point of DWebBrowserEvents2, all on the thread GTK runs on.
class CWebBrowser final : public IOleObject,
                          public IOleInPlaceActiveObject,
                          public IWebBrowser2,
                          public IConnectionPointContainer,
                          public IConnectionPoint
{
  public:
    CWebBrowser();
    // Whether the page's view still exists (a page that closed itself took it away).
    bool Ready() const
    {
        return m_popup != nullptr;
    }

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void **object) override;
    // A plain counter, not an atomic one: it relies on all callers being on GTK's thread.
    ULONG AddRef() override
    {
        return ++m_references;
    }
    ULONG Release() override
    {
        // The count is kept in a local because the object, and the member with it, no longer
        // exists after the delete.
        const ULONG count = --m_references;
        if (count == 0)
            delete this;
        return count;
    }

    // IOleObject
    HRESULT SetClientSite(IOleClientSite *site) override;
    HRESULT GetClientSite(IOleClientSite **site) override;
    HRESULT Close(DWORD saveOption) override;
    HRESULT DoVerb(LONG verb, MSG *msg, IOleClientSite *site, LONG index, HWND parent, const RECT *position) override;

    // IOleWindow, IOleInPlaceActiveObject
    HRESULT GetWindow(HWND *window) override
    {
        // The window exists from a successful DoVerb until Close or the window's own destruction.
        // Outside that time the caller gets a null handle and E_FAIL.
        if (!window)
            return E_POINTER;
        *window = m_window;
        return m_window ? S_OK : E_FAIL;
    }
    HRESULT ContextSensitiveHelp(BOOL) override
    {
        return E_NOTIMPL;
    }
    HRESULT TranslateAccelerator(MSG *msg) override;
    HRESULT OnFrameWindowActivate(BOOL) override
    {
        return S_OK;
    }
    HRESULT OnDocWindowActivate(BOOL) override
    {
        return S_OK;
    }
    HRESULT ResizeBorder(const RECT *, IOleInPlaceUIWindow *, BOOL) override
    {
        return S_OK;
    }
    HRESULT EnableModeless(BOOL) override
    {
        return S_OK;
    }

    // IDispatch, IWebBrowser2
    HRESULT GetTypeInfoCount(UINT *) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPCOLESTR *, UINT, LCID, DISPID *) override
    {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT Navigate2(VARIANT *URL, VARIANT *flags, VARIANT *frame, VARIANT *postData, VARIANT *headers) override;
    HRESULT get_Document(IDispatch **document) override;
    HRESULT get_LocationURL(BSTR *url) override;

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints **) override
    {
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint **point) override;

    // IConnectionPoint (of DWebBrowserEvents2)
    HRESULT GetConnectionInterface(IID *iid) override
    {
        if (!iid)
            return E_POINTER;
        *iid = DIID_DWebBrowserEvents2;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer **container) override
    {
        if (!container)
            return E_POINTER;
        // The browser is its own connection point and its own container, so the reference handed
        // out is one on the browser itself.
        AddRef();
        *container = this;
        return S_OK;
    }
    HRESULT Advise(IUnknown *sink, DWORD *cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections **) override
    {
        return E_NOTIMPL;
    }

    // The document's window asked for a fixed size of the view.
    void SetPageSize(LONG width, LONG height);
    std::u16string Title() const;
    // Puts the view where the browser's window is now, at its size (or the page size).
    void Place();
    void WindowGone();
    bool ViewGeometry(PlatformWebViewPlace *place) const;
    int ContextMenus() const
    {
        return m_contextMenus;
    }
    bool Click(int x, int y, int button);

  private:
    // Private, so that the browser can be ended through Release but not by a delete from outside
    // or by a local variable going out of scope.
    ~CWebBrowser();
    void AskHostInfo();
    // Sends an event to every sink; the Cancel argument (rgvarg[0], when cancellable) is read back.
    bool Fire(DISPID id, std::vector<VARIANT> &arguments, bool cancellable);
    void DestroyView();
    void Unparent();
    void SendKey(guint keyval, bool press);

  public:
    // Public because BrowserWindowProc, a free function, has to forward to it.
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    static void OnTitle(GObject *, GParamSpec *, gpointer self);
    static gboolean OnDecidePolicy(WebKitWebView *, WebKitPolicyDecision *decision, WebKitPolicyDecisionType type,
                                   gpointer self);
    static GtkWidget *OnCreate(WebKitWebView *, WebKitNavigationAction *action, gpointer self);
    static void OnClose(WebKitWebView *, gpointer self);
    static gboolean OnContextMenu(WebKitWebView *, WebKitContextMenu *, GdkEvent *event, WebKitHitTestResult *,
                                  gpointer self);
    static gboolean OnTick(gpointer self);

    // Starts at one for the creator. The factory drops that reference once QueryInterface has
    // taken the caller's.
    ULONG m_references = 1;
    // Null means closed: DestroyView clears it and nothing builds it again, so DoVerb, Navigate2
    // and get_Document fail from then on.
    GtkWidget *m_popup = nullptr; // the GTK window holding the view
    // Held by a reference of its own and not cleared by DestroyView, so it is still set after the
    // page is closed. A test for a live page therefore has to look at m_popup too.
    GtkWidget *m_view = nullptr;  // WebKitWebView
    // Kept for the browser's life because AskHostInfo swaps the style sheets in it before
    // navigations.
    WebKitUserContentManager *m_content = nullptr;
    // A counted reference, replaced or dropped in SetClientSite.
    IOleClientSite *m_site = nullptr;
    // Set while the browser is active in place. Its being set is what makes Close send the
    // deactivation calls that match DoVerb's activation.
    IOleInPlaceSite *m_inPlace = nullptr;
    // Taken from the client site by query. Null when the site does not offer it, in which case
    // pages keep their scroll bars and WebKit shows its own menus.
    IDocHostUIHandler *m_ui = nullptr;
    HWND m_window = nullptr; // the browser's window, a child of the site's window
    // The size a page asked for through resizeTo. Zero on an axis means that the browser window's
    // client size is used on that axis.
    LONG m_pageWidth = 0, m_pageHeight = 0;
    // Zero means the view sits in no parent, which makes the next Place put it into one.
    unsigned long m_parentX = 0; // the X window the view sits in
    // The x, y, width and height last applied. Place compares against them so that a tick without
    // a change costs no resize or redraw.
    int m_placed[4] = {0, 0, 0, 0};
    // Set by DoVerb and cleared when the view or the window goes. Place does nothing while it is
    // false.
    bool m_shown = false;
    // The GLib source id of the timer, zero when there is none. It must be removed before the
    // browser is freed, since the timer holds a plain pointer to it.
    guint m_tick = 0;
    // Holds a counted reference to each sink by cookie. The map is sorted by cookie, so events go
    // out in the order in which the sinks were advised.
    std::map<DWORD, IDispatch *> m_sinks;
    // Raised before use, so the first cookie is 1. Numbers are not reused after Unadvise.
    DWORD m_lastCookie = 0;
    // Counts the menus left to WebKit, not those the host took over.
    int m_contextMenus = 0;
};

// Plain pointers without references: the constructor adds a browser and the destructor takes it
// out. The lookups by window and by IUnknown at the end of the code search this list.
std::vector<CWebBrowser *> g_browsers; // on GTK's thread only

CHtmlWindow::CHtmlWindow(CWebBrowser *browser) : m_browser(browser)
{
    m_browser->AddRef();
}
CHtmlWindow::~CHtmlWindow()
{
    m_browser->Release();
}
HRESULT CHtmlWindow::resizeTo(LONG x, LONG y)
{
    // Zero is accepted and hands that axis back to the browser's window: resizeTo(800, 0) gives a
    // view 800 wide and as high as the window's client area.
    if (x < 0 || y < 0)
        return E_INVALIDARG;
    m_browser->SetPageSize(x, y);
    return S_OK;
}

CHtmlDocument::CHtmlDocument(CWebBrowser *browser) : m_browser(browser)
{
    m_browser->AddRef();
}
CHtmlDocument::~CHtmlDocument()
{
    m_browser->Release();
}
HRESULT CHtmlDocument::get_title(BSTR *title)
{
    if (!title)
        return E_POINTER;
    // A page without a title gives an empty BSTR and S_OK. A null result from the allocation means
    // that memory ran out.
    const std::u16string text = m_browser->Title();
    *title = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *title ? S_OK : E_OUTOFMEMORY;
}

// ---- creation and the view --------------------------------------------------------------------

LRESULT CALLBACK BrowserWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The class is looked up first because a second browser in the same process would otherwise fail
// when it registers the same name again.
bool RegisterWindowClass()
{
    WNDCLASSA existing{};
    if (GetClassInfoA(nullptr, kWindowClass, &existing))
        return true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &BrowserWindowProc;
    wc.lpszClassName = kWindowClass;
    return RegisterClassA(&wc) != 0;
}

// Builds the view and its pop-up window but shows nothing: the pop-up stays hidden until DoVerb
// has given the browser a window and Place has put the view there.
CWebBrowser::CWebBrowser()
{
    m_content = webkit_user_content_manager_new();
    m_view = webkit_web_view_new_with_user_content_manager(m_content);
    // A new widget has a floating reference. Sinking it makes this one ours, apart from the one
    // the pop-up takes below, so the view object outlives the pop-up.
    g_object_ref_sink(m_view);
    WebKitSettings *settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(m_view));
    webkit_settings_set_enable_javascript(settings, TRUE);
    // Mesa's software renderer is all a game's desktop may have: pages are drawn without the GPU.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Lets a script's window.open reach OnCreate, where the container hears of it through an event
    // although no window is opened.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    // The handlers get a plain pointer to this browser, without a reference. DestroyView
    // disconnects them before the pop-up is destroyed.
    g_signal_connect(m_view, "notify::title", G_CALLBACK(OnTitle), this);
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
    g_signal_connect(m_view, "create", G_CALLBACK(OnCreate), this);
    g_signal_connect(m_view, "close", G_CALLBACK(OnClose), this);
    g_signal_connect(m_view, "context-menu", G_CALLBACK(OnContextMenu), this);
    // WebKit lets a script close only a window that a script opened or that has no history; the
    // control reports every window.close of a page. The page's close becomes a navigation to an
    // address of our own, which the navigation policy takes as the close and never loads (no
    // script value crosses into this process).
    WebKitUserScript *script = webkit_user_script_new(
        "window.close = function() { window.location.href = 'x-sb-window-closing:'; };",
        WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, script);
    // The content manager holds its own reference to the script, so ours is given up here.
    webkit_user_script_unref(script);
    m_popup = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_container_add(GTK_CONTAINER(m_popup), m_view);
    gtk_widget_show(m_view);
    // Realizing creates the pop-up's GdkWindow without showing it. Place needs that window to move
    // it into the parent, and returns early without it.
    gtk_widget_realize(m_popup);
    g_browsers.push_back(this);
}

CWebBrowser::~CWebBrowser()
{
    // Does the whole teardown of view, window and site, and has nothing left to do if the
    // container has closed the browser before.
    Close(OLECLOSE_NOSAVE);
    // Close leaves the sinks advised, so those that were not unadvised are released here.
    for (auto &sink : m_sinks)
        sink.second->Release();
    if (m_view)
        g_object_unref(m_view);
    if (m_content)
        g_object_unref(m_content);
    // Must happen before the memory goes, or BrowserOf and PlatformWebBrowserOfWindow would walk
    // over a dead pointer.
    for (size_t i = 0; i < g_browsers.size(); ++i)
        if (g_browsers[i] == this)
            g_browsers.erase(g_browsers.begin() + static_cast<std::ptrdiff_t>(i));
}

HRESULT CWebBrowser::QueryInterface(REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    // The class inherits IUnknown five times over, so each answer needs a cast to the right base;
    // a bare this would be ambiguous. IUnknown is given as the IOleObject base each time, which
    // keeps the object's COM identity the same for comparisons.
    if (riid == IID_IUnknown || riid == IID_IOleObject)
        *object = static_cast<IOleObject *>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceActiveObject)
        *object = static_cast<IOleInPlaceActiveObject *>(this);
    else if (riid == IID_IDispatch || riid == IID_IWebBrowser2)
        *object = static_cast<IWebBrowser2 *>(this);
    else if (riid == IID_IConnectionPointContainer)
        *object = static_cast<IConnectionPointContainer *>(this);
    else
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// Ends the page for good but leaves the browser's own window and site in place. Called again it
// finds nothing left to do. Close uses it, and so does OnClose when no sink keeps the page.
void CWebBrowser::DestroyView()
{
    // The timer goes first, so that no tick can call Place on a view that is being taken apart.
    if (m_tick)
        g_source_remove(m_tick);
    m_tick = 0;
    Unparent();
    if (m_popup)
    {
        // The view survives the pop-up through our reference, so its signals are cut here;
        // otherwise it could still call back into this object while it is destroyed.
        if (m_view)
            g_signal_handlers_disconnect_by_data(m_view, this);
        gtk_widget_destroy(m_popup);
        m_popup = nullptr;
    }
    m_shown = false;
    m_parentX = 0;
}

// Null is allowed and drops both the site and the UI handler; Close ends with that call.
HRESULT CWebBrowser::SetClientSite(IOleClientSite *site)
{
    if (m_site)
        m_site->Release();
    if (m_ui)
        m_ui->Release();
    m_site = site;
    m_ui = nullptr;
    if (m_site)
    {
        m_site->AddRef();
        void *ui = nullptr;
        // A successful query already returns a counted reference, so there is no AddRef as there
        // is for the site above.
        if (SUCCEEDED(m_site->QueryInterface(IID_IDocHostUIHandler, &ui)))
            m_ui = static_cast<IDocHostUIHandler *>(ui);
    }
    return S_OK;
}

HRESULT CWebBrowser::GetClientSite(IOleClientSite **site)
{
    // Having no site is not an error: the caller gets null and S_OK. Otherwise the reference added
    // below is the caller's to release.
    if (!site)
        return E_POINTER;
    *site = m_site;
    if (m_site)
        m_site->AddRef();
    return S_OK;
}

// Shows the browser in place. The first call activates it at the site and creates its window;
// later calls move the existing window. The three verbs accepted are treated alike.
HRESULT CWebBrowser::DoVerb(LONG verb, MSG *, IOleClientSite *site, LONG, HWND parent, const RECT *position)
{
    if (verb != OLEIVERB_SHOW && verb != OLEIVERB_PRIMARY && verb != OLEIVERB_INPLACEACTIVATE)
        return OLEOBJ_S_INVALIDVERB;
    if (!m_popup)
        return E_UNEXPECTED; // closed
    // A site given with the verb replaces the current one. The comparison spares the site already
    // set a needless release and a second query for its UI handler.
    if (site && site != m_site)
        SetClientSite(site);
    if (!m_site)
        return E_UNEXPECTED;
    // Runs once per activation: a further DoVerb finds m_inPlace set and does not announce the
    // activation again.
    if (!m_inPlace)
    {
        void *inPlace = nullptr;
        if (FAILED(m_site->QueryInterface(IID_IOleInPlaceSite, &inPlace)) || !inPlace)
        {
            Log("the container has no in-place site; the browser shows only in place");
            return E_NOINTERFACE;
        }
        m_inPlace = static_cast<IOleInPlaceSite *>(inPlace);
        // Compared with S_OK because a site says no with S_FALSE, which the SUCCEEDED test would
        // take for a yes.
        if (m_inPlace->CanInPlaceActivate() != S_OK)
        {
            // Dropping the site here lets a later DoVerb ask again, and keeps Close from sending
            // deactivation calls for an activation that did not happen.
            m_inPlace->Release();
            m_inPlace = nullptr;
            return E_FAIL;
        }
        m_inPlace->OnInPlaceActivate();
    }
    // A parent window given by the caller wins; the site is asked for its window when there is
    // none.
    HWND siteWindow = parent;
    if (!siteWindow && FAILED(m_inPlace->GetWindow(&siteWindow)))
        siteWindow = nullptr;
    // The site hands out counted pointers to its frame and document windows. Nothing here uses
    // them, so they are released at once and only the position is kept.
    IOleInPlaceFrame *frame = nullptr;
    IOleInPlaceUIWindow *document = nullptr;
    RECT place{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    if (SUCCEEDED(m_inPlace->GetWindowContext(&frame, &document, &place, &clip, &info)))
    {
        if (frame)
            frame->Release();
        if (document)
            document->Release();
    }
    // The caller's rectangle overrides the site's. If neither gives one, the rectangle stays empty
    // and the window gets no size.
    if (position)
        place = *position;
    if (!siteWindow || !IsWindow(siteWindow))
    {
        Log("the in-place site has no window");
        return E_FAIL;
    }
    if (!m_window)
    {
        if (!RegisterWindowClass())
            return E_FAIL;
        // The rectangle holds edges and the window call wants a size: left 10, top 20, right 650,
        // bottom 500 gives a 640 by 480 window at (10, 20).
        m_window = CreateWindowExA(0, kWindowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                   place.left, place.top, place.right - place.left, place.bottom - place.top,
                                   siteWindow, nullptr, nullptr, nullptr);
        if (!m_window)
        {
            Log("the browser's window cannot be made");
            return E_FAIL;
        }
        // Stored after creation, so messages sent while the window is being made find no browser
        // and get the default handling.
        SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    else
        MoveWindow(m_window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    m_inPlace->OnUIActivate();
    // Must be set before Place, which otherwise returns without doing anything.
    m_shown = true;
    Place();
    // The window procedure reacts to WM_SIZE and WM_DESTROY alone. Moves, hidden parents and a
    // changed top-level window are noticed by this timer, 20 times a second.
    if (!m_tick)
        m_tick = g_timeout_add(50, OnTick, this);
    return S_OK;
}

// Undoes DoVerb in reverse: view, window, site. The pop-up is not built again, so a closed browser
// cannot be shown a second time. The save option is ignored, as there is nothing to save.
HRESULT CWebBrowser::Close(DWORD)
{
    // The view has to leave the parent's X window before the windows around it are destroyed.
    DestroyView();
    if (m_window)
    {
        // The member and the window's user data are cleared before DestroyWindow, so the
        // WM_DESTROY it sends finds no browser and WindowGone does not run in the middle of Close.
        HWND window = m_window;
        m_window = nullptr;
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        if (IsWindow(window))
            DestroyWindow(window);
    }
    if (m_inPlace)
    {
        // The order mirrors the activation: the UI state ends first, then the in-place state, and
        // the reference goes last because both calls need it.
        m_inPlace->OnUIDeactivate(FALSE);
        m_inPlace->OnInPlaceDeactivate();
        m_inPlace->Release();
        m_inPlace = nullptr;
    }
    SetClientSite(nullptr);
    return S_OK;
}

// Runs when the window is destroyed from outside, for instance along with its parent. The view
// itself survives, so a later DoVerb can create a new window and put the page into it.
void CWebBrowser::WindowGone()
{
    m_window = nullptr;
    Unparent();
    m_shown = false;
}

// Puts the view's pop-up window into another X window at (x, y), at the X level only: GDK keeps
// taking it for a top-level window, with its own frame clock and drawing. Handing GDK the new
// parent instead makes the view a child in GDK's own tree whenever GDK knows that window (a
// desktop frame's): GDK then drops the pop-up's top-level state and the page is not drawn. False
// when the X server refused (the parent is gone).
bool ReparentX(GdkWindow *own, unsigned long parentX, int x, int y)
{
    GdkDisplay *display = gdk_window_get_display(own);
    // X errors arrive asynchronously, and without a trap GDK ends the process on one. Popping the
    // trap waits for the server's answer, so the result is known on return.
    gdk_x11_display_error_trap_push(display);
    XReparentWindow(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(own), parentX, x, y);
    return gdk_x11_display_error_trap_pop(display) == 0;
}

// Takes the view out of its parent's X window, at once: the parent's owner (SDL, or GTK for a
// frame) may destroy that window right after, with the view inside.
void CWebBrowser::Unparent()
{
    if (!m_popup || !m_parentX)
        return;
    GdkWindow *own = gtk_widget_get_window(m_popup);
    gtk_widget_hide(m_popup);
    // The root window at -10000 is a parking place off the screen that does not go away with the
    // container's windows.
    if (own)
        ReparentX(own, GDK_WINDOW_XID(gdk_screen_get_root_window(gtk_widget_get_screen(m_popup))), -10000, -10000);
    // Zero makes the next Place put the view into a parent again, even if that is the same X
    // window as before.
    m_parentX = 0;
}

LRESULT CALLBACK CWebBrowser::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null before DoVerb has stored the pointer and after Close has cleared it; such messages go
    // straight to the default procedure.
    auto *self = reinterpret_cast<CWebBrowser *>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && message == WM_DESTROY)
        self->WindowGone();
    else if (self && message == WM_SIZE)
        self->Place();
    return DefWindowProcA(window, message, wParam, lParam);
}

gboolean CWebBrowser::OnTick(gpointer data)
{
    static_cast<CWebBrowser *>(data)->Place();
    // Keeps the timer running. It ends when DestroyView removes it by its id.
    return G_SOURCE_CONTINUE;
}

// Whether the window and all its parents are shown.
bool Showing(HWND window)
{
    for (HWND w = window; w; w = GetParent(w))
        if (!IsWindowVisible(w))
            return false;
    // A null window skips the loop and must count as not shown.
    return window != nullptr;
}

// The X window the views of the top-level window's children sit in, and where the window's client
// area (where its children's places count from) lies in it. A desktop frame gives its own X
// window: its client area is a GtkLayout whose surface GDK draws inside the frame's, and asking
// GDK for that surface's X window would make it a native window of its own, which the frame's
// drawing then no longer reaches on the screen.
unsigned long ParentX(HWND top, int *originX, int *originY)
{
    *originX = *originY = 0;
    // A window with a desktop part belongs to a GTK frame. Any other top-level window is looked up
    // as an SDL window below, whose client area starts at (0, 0).
    if (DesktopBackend::Part *part = DesktopBackend::PartOf(top))
    {
        // Zero tells Place that there is nowhere to put the view yet; it returns and tries again
        // on a later tick.
        if (!part->client || !part->toplevel)
            return 0;
        GtkWidget *client = GTK_WIDGET(part->client);
        // Without realizing, the layout has no GdkWindow and its surface below could not be found.
        gtk_widget_realize(client);
        GdkWindow *frame = gtk_widget_get_window(GTK_WIDGET(part->toplevel));
        GdkWindow *surface = gtk_layout_get_bin_window(GTK_LAYOUT(client));
        if (!frame || !surface || !GDK_IS_X11_WINDOW(frame))
            return 0;
        // Adds up the positions from the layout's surface to the frame. A surface at (0, 0) in a
        // layout window at (0, 24) of the frame gives the origin (0, 24).
        for (GdkWindow *w = surface; w && w != frame; w = gdk_window_get_parent(w))
        {
            int x = 0, y = 0;
            gdk_window_get_position(w, &x, &y);
            *originX += x;
            *originY += y;
        }
        return GDK_WINDOW_XID(frame);
    }
    return PlatformSdlWindowX11(top);
}

// Brings the view in line with the browser's window: parent, position, size and visibility. It
// works from the current state alone, so it can be called at any time; the timer, WM_SIZE, DoVerb
// and SetPageSize all do.
void CWebBrowser::Place()
{
    if (!m_popup || !m_window || !m_shown)
        return;
    // The walk up is repeated on each call because a container may give the window another parent
    // between two ticks.
    HWND top = m_window;
    while (HWND up = GetParent(top))
        top = up;
    // Starts from where the client area lies in the X window; the loop below adds the offsets of
    // the child windows to it.
    int x = 0, y = 0;
    const unsigned long parentX = ParentX(top, &x, &y);
    GdkWindow *own = gtk_widget_get_window(m_popup);
    // Nothing is changed when there is no X window to go to. The next tick tries again.
    if (!parentX || !own)
        return;
    // The window's place in its top-level window: the sum of each child's place in its parent.
    for (HWND w = m_window; w != top; w = GetParent(w))
    {
        // Both points are in screen coordinates, so their difference is the place within the
        // parent's client area. A window at 310 in a parent whose client area starts at 300 adds
        // 10 to x.
        RECT place{};
        POINT parentOrigin{0, 0};
        GetWindowRect(w, &place);
        ClientToScreen(GetParent(w), &parentOrigin);
        x += place.left - parentOrigin.x;
        y += place.top - parentOrigin.y;
    }
    RECT client{};
    GetClientRect(m_window, &client);
    // The client rectangle starts at zero, so its right and bottom edges are its width and height.
    // A page size set on one axis leaves the other to follow the window.
    const int width = m_pageWidth > 0 ? m_pageWidth : client.right;
    const int height = m_pageHeight > 0 ? m_pageHeight : client.bottom;
    const bool visible = Showing(m_window) && width > 0 && height > 0;
    if (parentX != m_parentX)
    {
        // On failure m_parentX keeps its old value, so the next call tries the move again.
        if (!ReparentX(own, parentX, x, y))
        {
            Log("the parent's X window is gone; the page is not shown");
            return;
        }
        m_parentX = parentX;
        // A value that differs from x makes the comparison below fail: with x at 40 this stores
        // 41, so position and size are applied again in the new parent even if the numbers are
        // unchanged.
        m_placed[0] = x + 1; // placed again below
    }
    if (m_placed[0] != x || m_placed[1] != y || m_placed[2] != width || m_placed[3] != height)
    {
        // GTK needs the view's requested size and the pop-up's size, while GDK moves the X window
        // itself. Here x and y count from the X parent, not from the screen. Sizes are raised to
        // at least 1 because X has no empty windows.
        gtk_widget_set_size_request(m_view, width > 0 ? width : 1, height > 0 ? height : 1);
        gtk_window_resize(GTK_WINDOW(m_popup), width > 0 ? width : 1, height > 0 ? height : 1);
        gdk_window_move_resize(own, x, y, width > 0 ? width : 1, height > 0 ? height : 1);
        // Stores the sizes before they are raised to 1. A width of 0 is kept as 0, so the next
        // comparison with 0 finds no change.
        m_placed[0] = x, m_placed[1] = y, m_placed[2] = width, m_placed[3] = height;
    }
    // The pop-up is shown or hidden when its state differs, not on each tick. This is also where a
    // new view first becomes visible.
    if (visible && !gtk_widget_get_visible(m_popup))
        gtk_widget_show(m_popup);
    else if (!visible && gtk_widget_get_visible(m_popup))
        gtk_widget_hide(m_popup);
}

void CWebBrowser::SetPageSize(LONG width, LONG height)
{
    // The size is remembered even when there is no window yet; the Place call then does nothing
    // and DoVerb's applies it.
    m_pageWidth = width;
    m_pageHeight = height;
    Place();
}

// Asks the X server instead of reading m_placed, so the result is what the server holds and not
// what was last requested. The place is left untouched when false is returned.
bool CWebBrowser::ViewGeometry(PlatformWebViewPlace *place) const
{
    GdkWindow *own = m_popup ? gtk_widget_get_window(m_popup) : nullptr;
    if (!own || !place || !GDK_IS_X11_WINDOW(own))
        return false;
    Display *display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(own));
    const ::Window xid = GDK_WINDOW_XID(own);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, xid, &root, &parent, &children, &count))
        return false;
    // The child list is not needed, but XQueryTree allocates it and the caller has to free it.
    if (children)
        XFree(children);
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, xid, &root, &x, &y, &width, &height, &border, &depth))
        return false;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, xid, &attributes);
    place->parentX = parent;
    place->x = x;
    place->y = y;
    place->width = static_cast<int>(width);
    place->height = static_cast<int>(height);
    // IsViewable also requires the window's ancestors to be mapped, so a view inside a hidden
    // parent counts as not mapped.
    place->mapped = attributes.map_state == IsViewable;
    return true;
}

// ---- navigation and the document ---------------------------------------------------------------

void CWebBrowser::AskHostInfo()
{
    // Zeroed so that strings the host does not fill in stay null. Those it does fill in are freed
    // below with CoTaskMemFree, so they must come from the COM task allocator.
    DOCHOSTUIINFO info{};
    info.cbSize = sizeof info;
    // Without a handler, or when it fails, the flags count as zero and the page keeps its scroll
    // bars.
    if (!m_ui || FAILED(m_ui->GetHostInfo(&info)))
        info.dwFlags = 0;
    // The old sheet goes first: otherwise sheets would pile up, and a host that no longer asks for
    // hidden scroll bars would not get them back.
    webkit_user_content_manager_remove_all_style_sheets(m_content);
    // A page without scroll bars cannot be scrolled by the user either, as the host asked.
    if (info.dwFlags & DOCHOSTUIFLAG_SCROLL_NO)
    {
        // The "!important" is what lets a user style win over the page's own rules. The sheet
        // applies to the top frame, so frames inside the page can still scroll.
        WebKitUserStyleSheet *sheet = webkit_user_style_sheet_new("html, body { overflow: hidden !important; }",
                                                                  WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                                  WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(m_content, sheet);
        webkit_user_style_sheet_unref(sheet);
    }
    // The host owns the strings it may hand over.
    if (info.pchHostCss)
        CoTaskMemFree(info.pchHostCss);
    if (info.pchHostNS)
        CoTaskMemFree(info.pchHostNS);
}

// Uses the address alone; flags, frame, post data and headers are ignored. S_OK means that the
// load has been started, not that the page has arrived.
HRESULT CWebBrowser::Navigate2(VARIANT *URL, VARIANT *, VARIANT *, VARIANT *, VARIANT *)
{
    if (!URL)
        return E_POINTER;
    const VARIANT *value = URL;
    // Callers may wrap the address in a variant passed by reference. One such level is unwrapped.
    if (value->vt == (VT_VARIANT | VT_BYREF) && value->pvarVal)
        value = value->pvarVal;
    if (value->vt != VT_BSTR || !value->bstrVal)
        return E_INVALIDARG;
    // m_view is still set after a close, so m_popup is the part that tells whether the page is
    // there.
    if (!m_view || !m_popup)
        return E_UNEXPECTED;
    const std::string address = Utf8(value->bstrVal, SysStringLen(value->bstrVal));
    if (!WebAddress(address))
    {
        const std::string scheme = SchemeOf(address);
        Log((scheme.empty() ? std::string("an address without a scheme") : "an address of scheme " + scheme) +
            " is refused: only http, https and about pages are shown");
        return E_INVALIDARG;
    }
    // The host is asked before the load, so that the style sheet is in place when the new document
    // starts.
    AskHostInfo();
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_view), address.c_str());
    return S_OK;
}

// Returns a new document object on each call, whether or not a page has been loaded. Through it
// callers reach the title and the page's window.
HRESULT CWebBrowser::get_Document(IDispatch **document)
{
    if (!document)
        return E_POINTER;
    *document = nullptr;
    if (!m_view || !m_popup)
        return E_FAIL;
    *document = new CHtmlDocument(this);
    return S_OK;
}

HRESULT CWebBrowser::get_LocationURL(BSTR *url)
{
    if (!url)
        return E_POINTER;
    // The address is null before the first load, and the caller then gets an empty string, not an
    // error.
    const char *uri = m_view ? webkit_web_view_get_uri(WEBKIT_WEB_VIEW(m_view)) : nullptr;
    const std::u16string text = Utf16(uri ? uri : "");
    *url = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *url ? S_OK : E_OUTOFMEMORY;
}

std::u16string CWebBrowser::Title() const
{
    const char *title = m_view ? webkit_web_view_get_title(WEBKIT_WEB_VIEW(m_view)) : nullptr;
    return Utf16(title ? title : "");
}

// ---- events ------------------------------------------------------------------------------------

HRESULT CWebBrowser::FindConnectionPoint(REFIID iid, IConnectionPoint **point)
{
    // Events go out through one interface, so any other id is refused. The reference handed out is
    // on the browser, which stays alive while a caller holds the connection point.
    if (!point)
        return E_POINTER;
    *point = nullptr;
    if (iid != DIID_DWebBrowserEvents2)
        return CONNECT_E_NOCONNECTION;
    AddRef();
    *point = this;
    return S_OK;
}

HRESULT CWebBrowser::Advise(IUnknown *sink, DWORD *cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    void *dispatch = nullptr;
    // A sink may know the event interface's own id or plain IDispatch; either will do, since
    // events are delivered through Invoke.
    if (FAILED(sink->QueryInterface(DIID_DWebBrowserEvents2, &dispatch)) || !dispatch)
    {
        if (FAILED(sink->QueryInterface(IID_IDispatch, &dispatch)) || !dispatch)
            return CONNECT_E_CANNOTCONNECT;
    }
    *cookie = ++m_lastCookie;
    // Keeps the reference the query returned. Unadvise or the destructor releases it; Close does
    // not.
    m_sinks[*cookie] = static_cast<IDispatch *>(dispatch);
    return S_OK;
}

HRESULT CWebBrowser::Unadvise(DWORD cookie)
{
    auto it = m_sinks.find(cookie);
    if (it == m_sinks.end())
        return CONNECT_E_NOCONNECTION;
    IDispatch *sink = it->second;
    // Taken out of the map before the release, because releasing may run the sink's destructor and
    // lead back into this object.
    m_sinks.erase(it);
    sink->Release();
    return S_OK;
}

// Arguments follow the IDispatch order, last parameter first, so Cancel, the last one, is at index
// 0. A cancellable event needs a vector with at least that slot.
bool CWebBrowser::Fire(DISPID id, std::vector<VARIANT> &arguments, bool cancellable)
{
    VARIANT_BOOL cancel = VARIANT_FALSE;
    if (cancellable)
    {
        // The pointer leads to the local above, so this slot is of no use to callers after the
        // return. The sinks share one flag: a later sink sees, and can change back, what an
        // earlier one set.
        arguments[0].vt = VT_BOOL | VT_BYREF;
        arguments[0].pboolVal = &cancel;
    }
    // A sink may unadvise, or the container close the browser, from inside its Invoke.
    AddRef();
    // Works on a copy with a reference per sink, so changes to the map during an Invoke do not
    // disturb the loop. A sink unadvised by an earlier one still gets this event; one advised
    // meanwhile does not.
    std::vector<IDispatch *> sinks;
    for (auto &entry : m_sinks)
    {
        entry.second->AddRef();
        sinks.push_back(entry.second);
    }
    for (IDispatch *sink : sinks)
    {
        DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
        // The result is ignored, so a sink that fails does not keep the others from being called.
        sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        sink->Release();
    }
    // May be the last reference and delete the browser, so nothing but a local is read afterwards.
    Release();
    return cancel != VARIANT_FALSE;
}

void CWebBrowser::OnTitle(GObject *, GParamSpec *, gpointer data)
{
    auto *self = static_cast<CWebBrowser *>(data);
    const std::u16string title = self->Title();
    std::vector<VARIANT> arguments(1);
    VariantInit(&arguments[0]);
    arguments[0].vt = VT_BSTR;
    arguments[0].bstrVal = SysAllocStringLen(title.data(), static_cast<UINT>(title.size()));
    // No event is sent when the string cannot be allocated. The sinks share this one string, which
    // is freed below, so a sink that wants to keep it has to copy it.
    if (arguments[0].bstrVal)
        self->Fire(DISPID_TITLECHANGE, arguments, false);
    VariantClear(&arguments[0]);
}

// Decides on navigations in this order: the page's own close, schemes that are not shown, then the
// sinks. Returning TRUE tells WebKit that the decision has been made here.
gboolean CWebBrowser::OnDecidePolicy(WebKitWebView *, WebKitPolicyDecision *decision, WebKitPolicyDecisionType type,
                                     gpointer data)
{
    // New windows and responses are left to WebKit's default handling; a new window then arrives
    // at OnCreate.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE;
    auto *self = static_cast<CWebBrowser *>(data);
    WebKitNavigationAction *action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest *request = webkit_navigation_action_get_request(action);
    const char *uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    const std::string address = uri ? uri : "";
    // Must come before the scheme check, which would refuse this address as it does other unknown
    // schemes and so lose the close.
    if (address == "x-sb-window-closing:")
    {
        // The decision is settled before OnClose, which may destroy the view.
        webkit_policy_decision_ignore(decision);
        OnClose(nullptr, self);
        return TRUE;
    }
    // A request without an address ends up here as an empty string and is cancelled too.
    if (!WebAddress(address))
    {
        const std::string scheme = SchemeOf(address);
        Log((scheme.empty() ? std::string("the page's link without a scheme") : "the page's link of scheme " + scheme) +
            " is cancelled: only http, https and about pages are shown");
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    // Seven parameters in reverse: the browser is at index 6, the address at 5 and Cancel at 0.
    // Indexes 1 to 4 stay empty.
    std::vector<VARIANT> arguments(7);
    for (VARIANT &argument : arguments)
        VariantInit(&argument);
    // This reference belongs to the variant at index 6; VariantClear gives it back below.
    self->AddRef();
    arguments[6].vt = VT_DISPATCH;
    arguments[6].pdispVal = static_cast<IWebBrowser2 *>(self);
    const std::u16string wide = Utf16(address.c_str());
    arguments[5].vt = VT_BSTR;
    arguments[5].bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    const bool cancel = self->Fire(DISPID_BEFORENAVIGATE2, arguments, true);
    VariantClear(&arguments[5]);
    VariantClear(&arguments[6]);
    if (cancel)
    {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    // Navigations started by the page do not pass through Navigate2, so the host is asked here as
    // well.
    self->AskHostInfo();
    webkit_policy_decision_use(decision);
    return TRUE;
}

// Tells the container that the page wants a new window and returns null, which makes WebKit open
// none, whatever the sinks answer.
GtkWidget *CWebBrowser::OnCreate(WebKitWebView *, WebKitNavigationAction *, gpointer data)
{
    auto *self = static_cast<CWebBrowser *>(data);
    IDispatch *newBrowser = nullptr;
    std::vector<VARIANT> arguments(2);
    VariantInit(&arguments[0]);
    VariantInit(&arguments[1]);
    // A sink may store a browser of its own through this pointer, along with a reference that is
    // released below.
    arguments[1].vt = VT_DISPATCH | VT_BYREF;
    arguments[1].ppdispVal = &newBrowser;
    const bool cancel = self->Fire(DISPID_NEWWINDOW2, arguments, true);
    if (newBrowser)
        newBrowser->Release(); // a browser of the container's is not taken: nothing opens either way
    if (!cancel)
        Log("the page's new window is refused: the browser opens no windows of its own");
    return nullptr;
}

// Reached from WebKit's close signal and from OnDecidePolicy, which passes a null view; the view
// argument is not used. If a sink sets Cancel, the page stays.
void CWebBrowser::OnClose(WebKitWebView *, gpointer data)
{
    auto *self = static_cast<CWebBrowser *>(data);
    std::vector<VARIANT> arguments(2);
    VariantInit(&arguments[0]);
    VariantInit(&arguments[1]);
    arguments[1].vt = VT_BOOL;
    arguments[1].boolVal = VARIANT_FALSE;
    // A sink may drop the container's last reference during the event, and DestroyView still needs
    // the object after that.
    self->AddRef();
    if (!self->Fire(DISPID_WINDOWCLOSING, arguments, true))
    {
        // Nobody kept the page: it goes, the browser's window stays empty.
        self->DestroyView();
    }
    self->Release();
}

gboolean CWebBrowser::OnContextMenu(WebKitWebView *, WebKitContextMenu *, GdkEvent *event, WebKitHitTestResult *,
                                    gpointer data)
{
    auto *self = static_cast<CWebBrowser *>(data);
    POINT point{0, 0};
    gdouble x = 0, y = 0;
    // Screen coordinates, as the host places its menu on the screen. The point stays (0, 0) when
    // the event carries none.
    if (event && gdk_event_get_root_coords(event, &x, &y))
        point = {static_cast<LONG>(x), static_cast<LONG>(y)};
    // S_OK means that the host dealt with the menu, and TRUE then keeps WebKit from showing its
    // own. The last two arguments are null, so the host gets no command target or element.
    if (self->m_ui && self->m_ui->ShowContextMenu(CONTEXT_MENU_DEFAULT, &point, nullptr, nullptr) == S_OK)
        return TRUE; // the host showed its own menu, or none
    ++self->m_contextMenus;
    return FALSE;
}

// ---- keys --------------------------------------------------------------------------------------

void CWebBrowser::SendKey(guint keyval, bool press)
{
    // Builds a key event by hand and gives it straight to the view, so it does not depend on where
    // the X server has its keyboard focus.
    GdkWindow *surface = gtk_widget_get_window(m_view);
    if (!surface)
        return;
    GdkEvent *event = gdk_event_new(press ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
    // The event owns a reference to its window and gdk_event_free drops it, so one has to be added
    // here.
    event->key.window = GDK_WINDOW(g_object_ref(surface));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    GdkDisplay *display = gdk_window_get_display(surface);
    GdkKeymapKey *keys = nullptr;
    gint count = 0;
    // A key symbol can lie on several physical keys, of which the first is taken. If the keymap
    // has none, the keycode stays zero.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) && count > 0)
    {
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    GdkSeat *seat = gdk_display_get_default_seat(display);
    if (GdkDevice *keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr)
        gdk_event_set_device(event, keyboard);
    gtk_widget_event(m_view, event);
    gdk_event_free(event);
}

// Sends a press and a release at a point counted from the view's corner. True means that the
// events were delivered, not that the page reacted to them.
bool CWebBrowser::Click(int x, int y, int button)
{
    GdkWindow *surface = m_view ? gtk_widget_get_window(m_view) : nullptr;
    if (!surface || !m_popup)
        return false;
    GdkDisplay *display = gdk_window_get_display(surface);
    GdkSeat *seat = gdk_display_get_default_seat(display);
    GdkDevice *pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE})
    {
        GdkEvent *event = gdk_event_new(type);
        event->button.window = GDK_WINDOW(g_object_ref(surface));
        event->button.send_event = TRUE;
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = x;
        event->button.y = y;
        gint originX = 0, originY = 0;
        // Root coordinates are the view's origin on the screen plus the point: an origin of (100,
        // 50) and a click at (5, 6) give (105, 56).
        gdk_window_get_origin(surface, &originX, &originY);
        event->button.x_root = originX + x;
        event->button.y_root = originY + y;
        event->button.button = static_cast<guint>(button);
        if (pointer)
            gdk_event_set_device(event, pointer);
        gtk_widget_event(m_view, event);
        gdk_event_free(event);
    }
    return true;
}

HRESULT CWebBrowser::TranslateAccelerator(MSG *msg)
{
    if (!msg)
        return E_POINTER;
    // Tab and Enter are taken when they are pressed; other messages go back to the container's
    // loop with S_FALSE, as do all of them once the page is closed.
    if (!m_view || !m_popup || msg->message != WM_KEYDOWN || (msg->wParam != VK_TAB && msg->wParam != VK_RETURN))
        return S_FALSE;
    const guint keyval = msg->wParam == VK_TAB ? GDK_KEY_Tab : GDK_KEY_Return;
    gtk_widget_grab_focus(m_view);
    // Press and release are sent together on the key-down message, because the key-up message is
    // not taken.
    SendKey(keyval, true);
    SendKey(keyval, false);
    return S_OK;
}

// ---- the class factory ---------------------------------------------------------------------------

class CWebBrowserFactory : public ComObject<IClassFactory>
{
  public:
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return Answer(riid, IID_IClassFactory, object);
    }
    HRESULT CreateInstance(IUnknown *outer, REFIID riid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Checked before GTK is touched at all, since without a display the start below has
        // nothing to connect to.
        if (DesktopBackend::Headless())
        {
            Log("the browser needs a display; the headless window back end has none");
            return E_FAIL;
        }
        // WebKit's view is put into other programs' and SDL's X windows: GTK must run on X11.
        if (!DesktopBackend::OnGtkThread())
            gdk_set_allowed_backends("x11");
        // The choice of back end above has an effect only before GDK opens its display, so it has
        // to come ahead of this call.
        if (!DesktopBackend::Start())
        {
            Log("the browser needs GTK on an X display, on the thread that runs the desktop");
            return E_FAIL;
        }
        // GTK may have been running on another back end already, in which case the choice above
        // came too late. The casts to X11 windows in this code depend on this check.
        if (!GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        {
            Log("the browser needs GTK's X11 back end");
            return E_FAIL;
        }
        auto *browser = new CWebBrowser;
        const HRESULT result = browser->QueryInterface(riid, object);
        // Drops the creator's reference. If the query failed it was the only one, and the browser
        // with its view is destroyed here.
        browser->Release();
        return result;
    }
    HRESULT LockServer(BOOL) override
    {
        return S_OK;
    }
};
// A free function because RegisterWindowClass needs its address before the class's own procedure
// is defined.
LRESULT CALLBACK BrowserWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CWebBrowser::WindowProc(window, message, wParam, lParam);
}
} // namespace

// Exported by name, since the loader of an in-process server looks this entry point up by that
// name. A class id other than the browser's is refused with the object set to null.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID *object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_WebBrowser)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto *factory = new CWebBrowserFactory;
    const HRESULT result = factory->QueryInterface(riid, object);
    // Leaves the caller's reference as the only one, or destroys the factory when the interface
    // was refused.
    factory->Release();
    return result;
}

// ---- test hooks ----------------------------------------------------------------------------------

namespace
{
// Finds the browser behind a COM pointer by comparing addresses with the live browsers, so some
// other IOleObject gives null and is not cast wrongly. The result carries no reference; the
// caller's own pointer must keep it alive.
CWebBrowser *BrowserOf(IUnknown *object)
{
    void *ole = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IOleObject, &ole)) || !ole)
        return nullptr;
    auto *oleObject = static_cast<IOleObject *>(ole);
    for (CWebBrowser *browser : g_browsers)
    {
        // Works because QueryInterface answers IOleObject with this same cast.
        if (static_cast<IOleObject *>(browser) == oleObject)
        {
            oleObject->Release();
            return browser;
        }
    }
    oleObject->Release();
    return nullptr;
}
} // namespace

// The pointer is returned without a reference, so the caller must not release it, and has to add
// one to keep it. A null window finds nothing.
IUnknown *PlatformWebBrowserOfWindow(HWND window)
{
    for (CWebBrowser *browser : g_browsers)
    {
        HWND own = nullptr;
        if (window && SUCCEEDED(browser->GetWindow(&own)) && own == window)
            return static_cast<IOleObject *>(browser);
    }
    return nullptr;
}

bool PlatformWebViewGeometry(IUnknown *browser, PlatformWebViewPlace *place)
{
    CWebBrowser *found = BrowserOf(browser);
    return found && found->ViewGeometry(place);
}

bool PlatformWebViewExists(IUnknown *browser)
{
    // An object that is not a browser and a browser whose page has been closed both give false.
    CWebBrowser *found = BrowserOf(browser);
    return found && found->Ready();
}

unsigned long PlatformWebDesktopFrameX11(HWND frame)
{
    // The origin is worked out along with the X window but is not wanted here. Zero means that the
    // window has none.
    int x = 0, y = 0;
    return ParentX(frame, &x, &y);
}

bool PlatformWebClick(IUnknown *browser, int x, int y, int button)
{
    CWebBrowser *found = BrowserOf(browser);
    return found && found->Click(x, y, button);
}

int PlatformWebContextMenusShown(IUnknown *browser)
{
    CWebBrowser *found = BrowserOf(browser);
    // Zero stands both for a browser that has shown no menu and for an object that is not a
    // browser.
    return found ? found->ContextMenus() : 0;
}
