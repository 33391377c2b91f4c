// The browser on WebKitGTK under a virtual X display, driven as the system's containers drive it,
// against pages of a local HTTP server.
#include "Platform/Base/ObjBase.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Desktop/DesktopTesting.h"
#include "Platform/Desktop/WinDialog.h"
#include "Platform/Desktop/WinGdiDraw.h"
#include "Platform/Web/ExDisp.h"
#include "Platform/Web/MsHtmHst.h"
#include "Platform/Web/MsHtml.h"
#include "Platform/Web/WebTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserNative.h"
#include "Tools/TestSupport/DebugCapture.h"
#include "Tools/TestSupport/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace
{
std::string Narrow(const std::u16string &text)
{
    std::string narrow;
    for (char16_t c : text)
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return narrow;
}

// Runs the thread's messages and the desktop until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()> &done, int milliseconds = 10000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        PlatformDesktopSettle(10);
        if (done())
            return true;
    }
    return done();
}

void PumpFor(int milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

// One event as the sink saw it: its id and its arguments read out.
struct Event
{
    DISPID id;
    std::string text; // the title (113) or the address (250)
    UINT count;
    bool cancelByRef;
};

// A container as the system's are made: client site, in-place site, frame, UI handler and event
// sink in one object, recording what the browser asks of it.
class TestContainer : public IOleClientSite,
                      public IOleInPlaceSite,
                      public IOleInPlaceFrame,
                      public IDocHostUIHandler,
                      public IDispatch
{
  public:
    HWND window = nullptr;
    RECT position{0, 0, 0, 0};
    DWORD hostFlags = DOCHOSTUIFLAG_NO3DBORDER;
    HRESULT contextMenuAnswer = S_OK;
    bool cancelNewWindow = true;
    bool cancelClosing = true;
    std::vector<std::string> calls;
    std::vector<Event> events;

    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        if (riid == IID_IUnknown || riid == IID_IOleClientSite)
            *object = static_cast<IOleClientSite *>(this), calls.push_back("QI ClientSite");
        else if (riid == IID_IOleInPlaceSite)
            *object = static_cast<IOleInPlaceSite *>(this), calls.push_back("QI InPlaceSite");
        else if (riid == IID_IDocHostUIHandler)
            *object = static_cast<IDocHostUIHandler *>(this), calls.push_back("QI DocHostUIHandler");
        else if (riid == IID_IDispatch || riid == DIID_DWebBrowserEvents2)
            *object = static_cast<IDispatch *>(this);
        else
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    ULONG AddRef() override
    {
        return 1;
    }
    ULONG Release() override
    {
        return 1;
    }
    // IOleClientSite
    HRESULT SaveObject() override
    {
        return E_NOTIMPL;
    }
    HRESULT GetMoniker(DWORD, DWORD, IMoniker **) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetContainer(IOleContainer **container) override
    {
        *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT ShowObject() override
    {
        return S_OK;
    }
    HRESULT OnShowWindow(BOOL) override
    {
        return E_NOTIMPL;
    }
    HRESULT RequestNewObjectLayout() override
    {
        return E_NOTIMPL;
    }
    // IOleWindow
    HRESULT GetWindow(HWND *result) override
    {
        calls.push_back("GetWindow");
        *result = window;
        return S_OK;
    }
    HRESULT ContextSensitiveHelp(BOOL) override
    {
        return E_NOTIMPL;
    }
    // IOleInPlaceSite
    HRESULT CanInPlaceActivate() override
    {
        calls.push_back("CanInPlaceActivate");
        return S_OK;
    }
    HRESULT OnInPlaceActivate() override
    {
        calls.push_back("OnInPlaceActivate");
        return S_OK;
    }
    HRESULT OnUIActivate() override
    {
        calls.push_back("OnUIActivate");
        return S_OK;
    }
    HRESULT GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document, RECT *place, RECT *clip,
                             OLEINPLACEFRAMEINFO *info) override
    {
        calls.push_back("GetWindowContext");
        *frame = this;
        *document = nullptr;
        *place = position;
        *clip = position;
        info->fMDIApp = FALSE;
        info->hwndFrame = window;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    HRESULT Scroll(SIZE) override
    {
        return E_NOTIMPL;
    }
    HRESULT OnUIDeactivate(BOOL) override
    {
        calls.push_back("OnUIDeactivate");
        return S_OK;
    }
    HRESULT OnInPlaceDeactivate() override
    {
        calls.push_back("OnInPlaceDeactivate");
        return S_OK;
    }
    HRESULT DiscardUndoState() override
    {
        return E_NOTIMPL;
    }
    HRESULT DeactivateAndUndo() override
    {
        return E_NOTIMPL;
    }
    HRESULT OnPosRectChange(const RECT *) override
    {
        return S_OK;
    }
    // IOleInPlaceFrame
    HRESULT GetBorder(RECT *) override
    {
        return E_NOTIMPL;
    }
    HRESULT RequestBorderSpace(LPCBORDERWIDTHS) override
    {
        return E_NOTIMPL;
    }
    HRESULT SetBorderSpace(LPCBORDERWIDTHS) override
    {
        return E_NOTIMPL;
    }
    HRESULT SetActiveObject(IOleInPlaceActiveObject *, LPCOLESTR) override
    {
        return S_OK;
    }
    HRESULT InsertMenus(HMENU, OLEMENUGROUPWIDTHS *) override
    {
        return E_NOTIMPL;
    }
    HRESULT SetMenu(HMENU, HOLEMENU, HWND) override
    {
        return S_OK;
    }
    HRESULT RemoveMenus(HMENU) override
    {
        return S_OK;
    }
    HRESULT SetStatusText(LPCOLESTR) override
    {
        return S_OK;
    }
    HRESULT EnableModeless(BOOL) override
    {
        return S_OK;
    }
    HRESULT TranslateAccelerator(MSG *, WORD) override
    {
        return E_NOTIMPL;
    }
    // IDocHostUIHandler
    HRESULT ShowContextMenu(DWORD, POINT *, IUnknown *, IDispatch *) override
    {
        calls.push_back("ShowContextMenu");
        return contextMenuAnswer;
    }
    HRESULT GetHostInfo(DOCHOSTUIINFO *info) override
    {
        calls.push_back("GetHostInfo");
        info->cbSize = 20;
        info->dwFlags = hostFlags;
        return S_OK;
    }
    HRESULT ShowUI(DWORD, IOleInPlaceActiveObject *, IOleCommandTarget *, IOleInPlaceFrame *,
                   IOleInPlaceUIWindow *) override
    {
        return E_NOTIMPL;
    }
    HRESULT HideUI() override
    {
        return E_NOTIMPL;
    }
    HRESULT UpdateUI() override
    {
        return E_NOTIMPL;
    }
    HRESULT OnDocWindowActivate(BOOL) override
    {
        return E_NOTIMPL;
    }
    HRESULT OnFrameWindowActivate(BOOL) override
    {
        return E_NOTIMPL;
    }
    HRESULT ResizeBorder(const RECT *, IOleInPlaceUIWindow *, BOOL) override
    {
        return E_NOTIMPL;
    }
    HRESULT TranslateAccelerator(MSG *, const GUID *, DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetOptionKeyPath(OLECHAR **, DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetDropTarget(IDropTarget *, IDropTarget **) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetExternal(IDispatch **) override
    {
        return E_NOTIMPL;
    }
    HRESULT TranslateUrl(DWORD, OLECHAR *, OLECHAR **) override
    {
        return E_NOTIMPL;
    }
    HRESULT FilterDataObject(IDataObject *, IDataObject **) override
    {
        return E_NOTIMPL;
    }
    // IDispatch: the event sink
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
        return S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *, EXCEPINFO *, UINT *) override
    {
        Event event{id, "", params->cArgs, false};
        const VARIANT *args = params->rgvarg;
        if (id == DISPID_TITLECHANGE && params->cArgs == 1 && args[0].vt == VT_BSTR)
            event.text = Narrow(std::u16string(args[0].bstrVal, SysStringLen(args[0].bstrVal)));
        if (id == DISPID_BEFORENAVIGATE2 && params->cArgs == 7 && args[5].vt == VT_BSTR)
            event.text = Narrow(std::u16string(args[5].bstrVal, SysStringLen(args[5].bstrVal)));
        if (params->cArgs > 0 && args[0].vt == (VT_BOOL | VT_BYREF))
        {
            event.cancelByRef = true;
            if ((id == DISPID_NEWWINDOW2 && cancelNewWindow) || (id == DISPID_WINDOWCLOSING && cancelClosing))
                *args[0].pboolVal = VARIANT_TRUE;
        }
        events.push_back(event);
        return S_OK;
    }

    bool Saw(DISPID id, const std::string &text = std::string()) const
    {
        for (const Event &event : events)
            if (event.id == id && (text.empty() || event.text == text))
                return true;
        return false;
    }
    bool SawCall(const std::string &call) const
    {
        for (const std::string &c : calls)
            if (c == call)
                return true;
        return false;
    }
};

// The colour the frame gives its static controls' background, and the one it paints its own
// client area with (none: the standard ones).
HBRUSH g_labelBrush = nullptr;
HBRUSH g_frameBrush = nullptr;

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC && g_labelBrush)
        return reinterpret_cast<LRESULT>(g_labelBrush);
    if (message == WM_PAINT && g_frameBrush && !GetParent(window))
    {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        FillRect(dc, &client, g_frameBrush);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A browser placed in a host window inside a frame (a desktop frame or the game's SDL window), with
// the container advised of its events.
class WebBrowserXvfb : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &FrameProc;
        wc.lpszClassName = "WebTestFrame";
        RegisterClassA(&wc);
    }
    void SetUp() override
    {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override
    {
        if (m_point)
        {
            m_point->Unadvise(m_cookie);
            m_point->Release();
        }
        if (m_browser)
            m_browser->Release();
        if (m_object)
        {
            m_object->Close(OLECLOSE_NOSAVE);
            m_object->Release();
        }
        if (m_frame)
            DestroyWindow(m_frame);
        PumpFor(50);
        CoUninitialize();
    }

    // desktop: a frame of the desktop; otherwise a pop-up of the game's kind (an SDL window).
    void Make(bool desktop, DWORD flags = DOCHOSTUIFLAG_NO3DBORDER)
    {
        m_frame = CreateWindowExA(0, "WebTestFrame", "frame", desktop ? WS_OVERLAPPEDWINDOW : WS_POPUP, 0, 0, 640, 480,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_frame, nullptr);
        ShowWindow(m_frame, SW_SHOW);
        m_host = CreateWindowExA(0, "WebTestFrame", "", WS_CHILD | WS_VISIBLE, 20, 30, 400, 300, m_frame, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_host, nullptr);
        PumpFor(100);
        m_container.window = m_host;
        m_container.position = {0, 0, 400, 300};
        m_container.hostFlags = flags;
        ASSERT_EQ(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                   reinterpret_cast<void **>(&m_object)),
                  S_OK);
        ASSERT_EQ(m_object->SetClientSite(&m_container), S_OK);
        ASSERT_EQ(m_object->DoVerb(OLEIVERB_SHOW, nullptr, &m_container, 0, m_host, &m_container.position), S_OK);
        ASSERT_EQ(m_object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void **>(&m_browser)), S_OK);
        IConnectionPointContainer *points = nullptr;
        ASSERT_EQ(m_object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void **>(&points)), S_OK);
        ASSERT_EQ(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &m_point), S_OK);
        points->Release();
        ASSERT_EQ(m_point->Advise(static_cast<IDispatch *>(&m_container), &m_cookie), S_OK);
    }

    HRESULT Navigate(const std::string &address)
    {
        std::u16string wide(address.begin(), address.end());
        VARIANT url;
        VariantInit(&url);
        url.vt = VT_BSTR;
        url.bstrVal = SysAllocString(wide.c_str());
        const HRESULT result = m_browser->Navigate2(&url, nullptr, nullptr, nullptr, nullptr);
        VariantClear(&url);
        return result;
    }

    bool WaitForTitle(const std::string &title, int milliseconds = 15000)
    {
        return PumpUntil([&] { return m_container.Saw(DISPID_TITLECHANGE, title); }, milliseconds);
    }

    PlatformWebViewPlace Place()
    {
        PlatformWebViewPlace place;
        EXPECT_TRUE(PlatformWebViewGeometry(m_object, &place));
        return place;
    }

    ScriptedHttpServer m_server;
    TestContainer m_container;
    HWND m_frame = nullptr;
    HWND m_host = nullptr;
    IOleObject *m_object = nullptr;
    IWebBrowser2 *m_browser = nullptr;
    IConnectionPoint *m_point = nullptr;
    DWORD m_cookie = 0;
};
} // namespace

TEST_F(WebBrowserXvfb, ShownInPlaceInADesktopFrameAtTheSitesRectangle)
{
    ASSERT_NO_FATAL_FAILURE(Make(true));
    for (const char *call : {"QI InPlaceSite", "QI DocHostUIHandler", "CanInPlaceActivate", "OnInPlaceActivate",
                             "GetWindowContext", "OnUIActivate"})
        EXPECT_TRUE(m_container.SawCall(call)) << call;
    // The browser's window is the host's child at the site's rectangle.
    HWND own = nullptr;
    IOleInPlaceActiveObject *active = nullptr;
    ASSERT_EQ(m_object->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void **>(&active)), S_OK);
    ASSERT_EQ(active->GetWindow(&own), S_OK);
    active->Release();
    EXPECT_EQ(GetParent(own), m_host);
    EXPECT_EQ(static_cast<IUnknown *>(m_object), PlatformWebBrowserOfWindow(own));
    EXPECT_EQ(nullptr, PlatformWebBrowserOfWindow(m_host));
    ASSERT_TRUE(PumpUntil([&] { return Place().mapped; }));
    const PlatformWebViewPlace place = Place();
    EXPECT_EQ(place.parentX, PlatformWebDesktopFrameX11(m_frame));
    EXPECT_EQ(place.x, 20);
    EXPECT_EQ(place.y, 30);
    EXPECT_EQ(place.width, 400);
    EXPECT_EQ(place.height, 300);
    // The view goes and comes with its window.
    ShowWindow(m_host, SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return !Place().mapped; }));
    ShowWindow(m_host, SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] { return Place().mapped; }));
    // Closing ends the in-place activation and takes the view and its window away.
    ASSERT_EQ(m_object->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_TRUE(m_container.SawCall("OnInPlaceDeactivate"));
    EXPECT_FALSE(IsWindow(own));
    EXPECT_FALSE(PlatformWebViewExists(m_object));
}

TEST_F(WebBrowserXvfb, ShownInPlaceInTheGamesSdlWindow)
{
    ASSERT_NO_FATAL_FAILURE(Make(false));
    const unsigned long sdlWindow = PlatformSdlWindowX11(m_frame);
    ASSERT_NE(sdlWindow, 0u);
    ASSERT_TRUE(PumpUntil([&] { return Place().mapped; }));
    const PlatformWebViewPlace place = Place();
    EXPECT_EQ(place.parentX, sdlWindow);
    EXPECT_EQ(place.x, 20);
    EXPECT_EQ(place.y, 30);
    EXPECT_EQ(place.width, 400);
    EXPECT_EQ(place.height, 300);
    // The host moves inside the game's window: the view follows.
    MoveWindow(m_host, 50, 60, 400, 300, TRUE);
    EXPECT_TRUE(PumpUntil([&] { return Place().x == 50 && Place().y == 60; }));
}

TEST_F(WebBrowserXvfb, PageActionsReachTheSinkAsEvents)
{
    ASSERT_NO_FATAL_FAILURE(Make(true));
    // WebKit hands on titles of up to 1000 characters.
    const std::string longTitle = "?" + std::string(999, 'T');
    m_server.ScriptBody("/title", "<html><head><title>first</title></head><body>"
                                  "<script>setTimeout(function(){document.title='\\uD55C" +
                                      longTitle.substr(1) + "';}, 10);</script></body></html>");
    m_server.ScriptBody("/link", "<html><body><a id='go' href='/target'>go</a>"
                                 "<script>document.getElementById('go').click();</script></body></html>");
    m_server.ScriptBody("/target", "<html><head><title>target</title></head></html>");
    m_server.ScriptBody("/open", "<html><body><script>var w = window.open('/popup');"
                                 "document.title = w ? 'opened' : 'refused';</script></body></html>");
    m_server.ScriptBody("/popup", "<html><head><title>popup</title></head></html>");
    m_server.ScriptBody("/close", "<html><body><script>window.close();"
                                  "setTimeout(function(){document.title='still here';}, 300);</script></body></html>");

    ASSERT_EQ(Navigate(m_server.Url("/title")), S_OK);
    EXPECT_TRUE(m_container.Saw(DISPID_BEFORENAVIGATE2, m_server.Url("/title")) ||
                PumpUntil([&] { return m_container.Saw(DISPID_BEFORENAVIGATE2, m_server.Url("/title")); }));
    EXPECT_TRUE(WaitForTitle("first"));
    EXPECT_TRUE(WaitForTitle(longTitle)) << [&] {
        std::string seen;
        for (const Event &event : m_container.events)
            if (event.id == DISPID_TITLECHANGE)
                seen += std::to_string(event.text.size()) + " ";
        return seen;
    }();
    EXPECT_TRUE(m_container.SawCall("GetHostInfo"));

    ASSERT_EQ(Navigate(m_server.Url("/link")), S_OK);
    EXPECT_TRUE(WaitForTitle("target"));
    EXPECT_TRUE(m_container.Saw(DISPID_BEFORENAVIGATE2, m_server.Url("/target")));

    ASSERT_EQ(Navigate(m_server.Url("/open")), S_OK);
    EXPECT_TRUE(WaitForTitle("refused"));
    EXPECT_TRUE(m_container.Saw(DISPID_NEWWINDOW2));
    for (const std::string &request : m_server.Requests())
        EXPECT_EQ(request.find("GET /popup"), std::string::npos);

    ASSERT_EQ(Navigate(m_server.Url("/close")), S_OK);
    EXPECT_TRUE(WaitForTitle("still here"));
    EXPECT_TRUE(m_container.Saw(DISPID_WINDOWCLOSING));
    EXPECT_TRUE(PlatformWebViewExists(m_object));
    for (const Event &event : m_container.events)
    {
        if (event.id == DISPID_NEWWINDOW2 || event.id == DISPID_WINDOWCLOSING || event.id == DISPID_BEFORENAVIGATE2)
        {
            EXPECT_TRUE(event.cancelByRef) << event.id;
        }
    }

    // A close nobody cancels takes the page away.
    m_container.cancelClosing = false;
    m_container.events.clear();
    ASSERT_EQ(Navigate(m_server.Url("/close")), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return m_container.Saw(DISPID_WINDOWCLOSING); }));
    EXPECT_FALSE(PlatformWebViewExists(m_object));
    PumpFor(500);
    EXPECT_FALSE(m_container.Saw(DISPID_TITLECHANGE, "still here"));
}

TEST_F(WebBrowserXvfb, OnlyWebAddressesAreShown)
{
    ASSERT_NO_FATAL_FAILURE(Make(true));
    DebugCapture debug;
    // The log names the scheme only: the rest of an address can carry an account or a session.
    const struct
    {
        const char *address;
        const char *logged;
        const char *secret;
    } refused[] = {
        {"file:///etc/passwd", "an address of scheme file is refused", "/etc/passwd"},
        {"javascript:alert(1)", "an address of scheme javascript is refused", "alert"},
        {"data:text/html,<title>x</title>", "an address of scheme data is refused", "<title>"},
        {"ms-settings:home", "an address of scheme ms-settings is refused", "home"},
        {"no scheme at all", "an address without a scheme is refused", "at all"},
        {"gUsn=0&user_id=player1&idsrl=77", "an address without a scheme is refused", "player1"},
        {"?user_id=player1:x", "an address without a scheme is refused", "player1"},
    };
    for (const auto &row : refused)
    {
        debug.Reset();
        EXPECT_EQ(Navigate(row.address), E_INVALIDARG) << row.address;
        EXPECT_NE(debug.Text().find(std::string("Web: ") + row.logged), std::string::npos) << debug.Text();
        EXPECT_EQ(debug.Text().find(row.secret), std::string::npos) << debug.Text();
    }
    // Links of a page to other schemes go nowhere and the page stays.
    m_server.ScriptBody("/other", "<html><body><a id='go' href='mailto:someone@example.com'>go</a><script>"
                                  "document.getElementById('go').click();"
                                  "setTimeout(function(){document.title='stayed';}, 300);</script></body></html>");
    ASSERT_EQ(Navigate(m_server.Url("/other")), S_OK);
    EXPECT_TRUE(WaitForTitle("stayed"));
    EXPECT_NE(debug.Text().find("Web: the page's link of scheme mailto is cancelled"), std::string::npos)
        << debug.Text();
    EXPECT_EQ(debug.Text().find("someone@example.com"), std::string::npos) << debug.Text();
    EXPECT_FALSE(m_container.Saw(DISPID_BEFORENAVIGATE2, "mailto:someone@example.com"));
    m_server.ScriptBody("/file", "<html><body><a id='go' href='file:///etc/hostname'>go</a><script>"
                                 "document.getElementById('go').click();"
                                 "setTimeout(function(){document.title='stayed too';}, 300);</script></body></html>");
    ASSERT_EQ(Navigate(m_server.Url("/file")), S_OK);
    EXPECT_TRUE(WaitForTitle("stayed too"));
    EXPECT_FALSE(m_container.Saw(DISPID_BEFORENAVIGATE2, "file:///etc/hostname"));
    EXPECT_EQ(Navigate("about:blank"), S_OK);
}

TEST_F(WebBrowserXvfb, ResizeToKeepsTheViewAtThePageSizeWhereverTheWindowGoes)
{
    ASSERT_NO_FATAL_FAILURE(Make(true));
    ASSERT_TRUE(PumpUntil([&] { return Place().mapped; }));
    IDispatch *dispatch = nullptr;
    ASSERT_EQ(m_browser->get_Document(&dispatch), S_OK);
    IHTMLDocument2 *document = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void **>(&document)), S_OK);
    dispatch->Release();
    IHTMLWindow2 *window = nullptr;
    ASSERT_EQ(document->get_parentWindow(&window), S_OK);
    document->Release();
    ASSERT_EQ(window->resizeTo(320, 240), S_OK);
    window->Release();
    HWND own = nullptr;
    IOleInPlaceActiveObject *active = nullptr;
    ASSERT_EQ(m_object->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void **>(&active)), S_OK);
    ASSERT_EQ(active->GetWindow(&own), S_OK);
    active->Release();
    MoveWindow(own, 5, 7, 100, 80, TRUE);
    EXPECT_TRUE(PumpUntil([&] {
        const PlatformWebViewPlace place = Place();
        return place.x == 25 && place.y == 37 && place.width == 320 && place.height == 240;
    }));
    MoveWindow(m_host, 40, 10, 500, 400, TRUE);
    EXPECT_TRUE(PumpUntil([&] {
        const PlatformWebViewPlace place = Place();
        return place.x == 45 && place.y == 17 && place.width == 320 && place.height == 240;
    }));
}

TEST_F(WebBrowserXvfb, TabGivenToTheBrowserMovesTheFocusInsideThePage)
{
    ASSERT_NO_FATAL_FAILURE(Make(true));
    m_server.ScriptBody("/form", "<html><body><form><input id='first'><input id='second'></form><script>"
                                 "document.addEventListener('focusin', function(){"
                                 "document.title = 'focus ' + document.activeElement.id;});"
                                 "document.getElementById('first').focus();</script></body></html>");
    ASSERT_EQ(Navigate(m_server.Url("/form")), S_OK);
    ASSERT_TRUE(WaitForTitle("focus first"));
    IOleInPlaceActiveObject *active = nullptr;
    ASSERT_EQ(m_object->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void **>(&active)), S_OK);
    MSG other{nullptr, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    EXPECT_EQ(active->TranslateAccelerator(&other), S_FALSE);
    MSG tab{m_host, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_EQ(active->TranslateAccelerator(&tab), S_OK);
    active->Release();
    EXPECT_TRUE(WaitForTitle("focus second"));
}

TEST_F(WebBrowserXvfb, WithoutScrollBarsAWidePageShowsNone)
{
    const std::string page =
        "<!DOCTYPE html><html><body style='margin:0'><div style='width:3000px;height:3000px'></div><script>"
        "setTimeout(function(){var style = getComputedStyle(document.documentElement);"
        "document.title = 'bars ' + style.overflowX + ' ' + style.overflowY;}, 100);"
        "</script></body></html>";
    for (const bool scrollBars : {true, false})
    {
        SCOPED_TRACE(scrollBars);
        ASSERT_NO_FATAL_FAILURE(
            Make(true, DOCHOSTUIFLAG_NO3DBORDER | (scrollBars ? 0 : static_cast<DWORD>(DOCHOSTUIFLAG_SCROLL_NO))));
        m_server.ScriptBody("/wide", page);
        ASSERT_EQ(Navigate(m_server.Url("/wide")), S_OK);
        ASSERT_TRUE(PumpUntil([&] {
            for (const Event &event : m_container.events)
                if (event.id == DISPID_TITLECHANGE && event.text.rfind("bars ", 0) == 0)
                    return true;
            return false;
        }));
        std::string title;
        for (const Event &event : m_container.events)
            if (event.id == DISPID_TITLECHANGE && event.text.rfind("bars ", 0) == 0)
                title = event.text;
        // WebKit's scroll bars overlay the page, so the page's layout cannot tell them; the page's
        // own style says whether its view scrolls (and shows bars) at all.
        EXPECT_EQ(title, scrollBars ? "bars visible visible" : "bars hidden hidden");
        TearDown();
        m_container = TestContainer();
        m_point = nullptr;
        m_browser = nullptr;
        m_object = nullptr;
        m_frame = nullptr;
        SetUp();
    }
}

TEST_F(WebBrowserXvfb, TheHostDecidesWhetherThePageHasAContextMenu)
{
    for (const HRESULT answer : {S_OK, S_FALSE})
    {
        SCOPED_TRACE(answer);
        ASSERT_NO_FATAL_FAILURE(Make(true));
        m_container.contextMenuAnswer = answer;
        m_server.ScriptBody("/menu", "<html><head><title>menu</title></head><body>text to click</body></html>");
        ASSERT_EQ(Navigate(m_server.Url("/menu")), S_OK);
        ASSERT_TRUE(WaitForTitle("menu"));
        ASSERT_TRUE(PumpUntil([&] { return Place().mapped; }));
        ASSERT_TRUE(PlatformWebClick(m_object, 20, 10, 3));
        EXPECT_TRUE(PumpUntil([&] { return m_container.SawCall("ShowContextMenu"); }));
        PumpFor(200);
        // S_OK: the host showed its own menu (none): the browser opens none of its own.
        EXPECT_EQ(PlatformWebContextMenusShown(m_object), answer == S_OK ? 0 : 1);
        TearDown();
        m_container = TestContainer();
        m_point = nullptr;
        m_browser = nullptr;
        m_object = nullptr;
        m_frame = nullptr;
        SetUp();
    }
}

TEST_F(WebBrowserXvfb, TheDesktopFrameStillDrawsItsControlsBesideThePage)
{
    // A colour as the screen shows it (0x00BBGGRR) at a point of the frame's client area, read back
    // from the X server.
    const auto screen = [&](int x, int y) {
        DWORD colour = 0xFFFFFFFF;
        PlatformDesktopScreenPixel(m_frame, x, y, &colour);
        return colour;
    };
    const auto shows = [&](int x, int y, COLORREF colour) {
        const bool shown = PumpUntil([&] { return screen(x, y) == colour; });
        if (!shown)
            ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << screen(x, y) << " instead of " << colour;
        return shown;
    };
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
    HBRUSH grey = CreateSolidBrush(RGB(90, 90, 90));
    HBRUSH yellow = CreateSolidBrush(RGB(220, 220, 0));
    g_frameBrush = grey;
    g_labelBrush = red;
    ASSERT_NO_FATAL_FAILURE(Make(true));
    // The host sits at (20, 30), 400 by 300; the label beside it, the frame's own picture below.
    HWND label =
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 440, 30, 150, 60, m_frame, nullptr, nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(shows(460, 50, RGB(200, 0, 0)));
    EXPECT_TRUE(shows(300, 400, RGB(90, 90, 90)));
    m_server.ScriptBody("/green", "<html><head><title>green</title></head>"
                                  "<body style='margin:0;background:rgb(0,200,0)'></body></html>");
    ASSERT_EQ(Navigate(m_server.Url("/green")), S_OK);
    ASSERT_TRUE(WaitForTitle("green"));
    ASSERT_TRUE(PumpUntil([&] { return Place().mapped; }));
    // The page shows where it is placed.
    EXPECT_TRUE(shows(220, 180, RGB(0, 200, 0)));
    EXPECT_TRUE(shows(25, 35, RGB(0, 200, 0)));
    // The control's new colour, then its new text, and the frame's new picture reach the screen
    // beside the page, which stays.
    g_labelBrush = blue;
    InvalidateRect(label, nullptr, TRUE);
    EXPECT_TRUE(shows(460, 50, RGB(0, 0, 200)));
    g_labelBrush = red;
    SendMessageA(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("changed"));
    EXPECT_TRUE(shows(585, 85, RGB(200, 0, 0)));
    g_frameBrush = yellow;
    InvalidateRect(m_frame, nullptr, TRUE);
    EXPECT_TRUE(shows(300, 400, RGB(220, 220, 0)));
    EXPECT_TRUE(shows(220, 180, RGB(0, 200, 0)));
    g_labelBrush = nullptr;
    g_frameBrush = nullptr;
    DestroyWindow(label);
    for (HBRUSH brush : {red, blue, grey, yellow})
        DeleteObject(brush);
}
