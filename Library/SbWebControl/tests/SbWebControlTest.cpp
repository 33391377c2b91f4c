// The control and its host without a display: the window back end is headless, so no browser can
// be made and the host stays an empty window. The container's answers are called directly, and a
// stand-in browser takes the calls the host makes of a browser.
#include "CWebContainer.h"
#include "CWebControl.h"

#include "Platform/Base/ObjBaseTesting.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Web/MsHtml.h"
#include "Platform/Window/WinUserTesting.h"
#include "Tools/TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Both lists are globals because a window procedure gets no pointer to the fixture; SetUp empties
// them for each test.
std::vector<UINT> g_ParentMessages;
std::vector<std::pair<WPARAM, LPARAM>> g_CloseRequests;

// Records the message, then lets the default procedure handle it, so the parent behaves as a plain
// window. Close requests are kept with their parameters, because the tests check that both are 0.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_ParentMessages.push_back(message);
    if (message == WEBCONTROL_CLOSE_REQUEST)
        g_CloseRequests.push_back({wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes what the host asks of a browser: addresses, and keys for the page.
class FakeBrowser : public IWebBrowser2, public IOleInPlaceActiveObject
{
  public:
    bool activeObject = true; // whether it answers IOleInPlaceActiveObject
    std::vector<std::u16string> addresses;
    std::vector<UINT> flagTypes; // the VARIANT types of the four other arguments
    std::vector<WPARAM> keys;

    // The two bases lie at different addresses inside the object, so each answer needs its own
    // static_cast before it becomes a void pointer. IUnknown goes through IWebBrowser2, since both
    // bases contain one and a plain conversion would be ambiguous. With activeObject false, the
    // request for the key interface falls through to E_NOINTERFACE.
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        if (riid == IID_IOleInPlaceActiveObject && activeObject)
            *object = static_cast<IOleInPlaceActiveObject *>(this);
        else if (riid == IID_IUnknown || riid == IID_IWebBrowser2)
            *object = static_cast<IWebBrowser2 *>(this);
        else
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // A constant count: the tests keep the fake as a local variable, so no Release may delete it.
    ULONG AddRef() override
    {
        return 1;
    }
    ULONG Release() override
    {
        return 1;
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
    // Copies the address, as the BSTR belongs to the caller and may be freed after the call. The
    // length comes from SysStringLen and not from a search for a terminator. A null argument is
    // noted as 0xFFFF, which tells it apart from a VARIANT of type VT_EMPTY.
    HRESULT Navigate2(VARIANT *url, VARIANT *flags, VARIANT *frame, VARIANT *postData, VARIANT *headers) override
    {
        EXPECT_EQ(VT_BSTR, url->vt);
        addresses.emplace_back(url->bstrVal, SysStringLen(url->bstrVal));
        for (VARIANT *other : {flags, frame, postData, headers})
            flagTypes.push_back(other ? other->vt : 0xFFFF);
        return S_OK;
    }
    HRESULT get_Document(IDispatch **document) override
    {
        *document = nullptr;
        return E_FAIL;
    }
    HRESULT get_LocationURL(BSTR *) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetWindow(HWND *) override
    {
        return E_NOTIMPL;
    }
    HRESULT ContextSensitiveHelp(BOOL) override
    {
        return E_NOTIMPL;
    }
    // S_OK says that the page used the key; the key test then expects the queued message to come
    // out cleared.
    HRESULT TranslateAccelerator(MSG *msg) override
    {
        keys.push_back(msg->wParam);
        return S_OK;
    }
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
};

// Gives each test a parent window of its own and one COM initialization, which TearDown returns.
// The window back end and the window class are set up once for the whole suite.
class SbWebControlHeadless : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // The back end is chosen before the first window is made, so that none needs a display.
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &ParentProc;
        windowClass.lpszClassName = "WebControlParent";
        RegisterClassA(&windowClass);
    }
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        m_parent = CreateWindowExA(0, "WebControlParent", "game", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(nullptr, m_parent);
        // Cleared after the parent is made, so that the messages of its own creation are not
        // counted.
        g_ParentMessages.clear();
        g_CloseRequests.clear();
    }
    void TearDown() override
    {
        // One test destroys the parent itself, so the window may already be gone here.
        if (IsWindow(m_parent))
            DestroyWindow(m_parent);
        MSG msg;
        // Empties the thread's queue, so that a message left by one test is not taken by the next.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        CoUninitialize();
        // Done for every test: the one that sets the fake clock would otherwise leave time
        // standing still for those after it, even when it stops at a failed assertion.
        PlatformUseFakeClock(false);
    }
    std::string Text(HWND window)
    {
        // Twice the 1024 bytes that the longest window text needs with its terminator, so a cut
        // seen by a test was made by the host and not by this buffer.
        char text[2048] = "";
        SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return text;
    }
    // One host in the parent window, without a browser.
    HWND MakeHost(CWebContainer &container)
    {
        // Edges in the parent's client area, giving a host of 320 by 240; the window context test
        // relies on that size.
        const RECT place{10, 20, 330, 260};
        return container.Create(m_parent, place, WS_CHILD | WS_VISIBLE, 0);
    }

    HWND m_parent = nullptr;
};
} // namespace

TEST_F(SbWebControlHeadless, AnEmptyControlDoesNothingAndEndsItsUseOfComOnce)
{
    EXPECT_EQ(42, fnWebControl());
    EXPECT_EQ(0, nWebControl);
    // The control's destructor gives back one COM initialization. This extra one is there for it
    // to take, so the fixture's own is still held when TearDown returns it.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    const int before = PlatformComInitCount();
    {
        // The inner block makes the destructor run before the last count is read.
        CWebControl control;
        EXPECT_EQ(nullptr, control.GetWindowHandle());
        control.Navigate("http://127.0.0.1/");
        control.Resize(0, 0, 100, 100);
        control.CloseWebPage();
        EXPECT_EQ(nullptr, control.GetWindowHandle());
        EXPECT_EQ(nullptr, CWebContainer::keyboardHook);
        HWND children[2];
        EXPECT_EQ(0, PlatformGetChildWindows(m_parent, children, 2));
        // Neither the constructor nor the calls on an empty control touch the COM count; only the
        // end of the block lowers it, by one.
        EXPECT_EQ(before, PlatformComInitCount());
    }
    EXPECT_EQ(before - 1, PlatformComInitCount());
}

TEST_F(SbWebControlHeadless, InitializeMakesTheHostWindowOrLeavesTheControlEmpty)
{
    DebugCapture debug;
    CWebControl control;
    ASSERT_EQ(1, control.Initialize(10, 20, 320, 240, m_parent, true));
    HWND host = control.GetWindowHandle();
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(m_parent, GetParent(host));
    EXPECT_TRUE(IsWindowVisible(host));
    // Compares the whole style, so showing the window in Initialize may add nothing to the four
    // flags given to Create.
    EXPECT_EQ(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, GetWindowLongPtrA(host, GWL_STYLE));
    EXPECT_EQ("", Text(host));
    char className[64] = "";
    GetClassNameA(host, className, sizeof className);
    EXPECT_STREQ(CWebContainer::ClassName(), className);
    // Four characters of "ATL:" and eight upper-case hexadecimal digits make the 12.
    ASSERT_EQ(12u, std::strlen(className));
    EXPECT_EQ(0, std::strncmp(className, "ATL:", 4));
    EXPECT_EQ(std::string::npos, std::string(className + 4).find_first_not_of("0123456789ABCDEF"));
    RECT place{};
    GetWindowRect(host, &place);
    EXPECT_EQ(10, place.left);
    EXPECT_EQ(20, place.top);
    EXPECT_EQ(330, place.right);
    EXPECT_EQ(260, place.bottom);
    // Without a display there is no browser: an empty host, said in the log.
    EXPECT_NE(std::string::npos, debug.Text().find("CWebContainer: the web browser cannot be made")) << debug.Text();
    // The browser would be a child window of the host, so no children means that none was made.
    HWND children[2];
    EXPECT_EQ(0, PlatformGetChildWindows(host, children, 2));

    // Navigating an empty host shows it and starts the key hook; nothing else happens.
    ShowWindow(host, SW_HIDE);
    control.Navigate("http://127.0.0.1/");
    EXPECT_TRUE(IsWindowVisible(host));
    EXPECT_NE(nullptr, CWebContainer::keyboardHook);

    // Resize takes a size where GetWindowRect reports edges: 40 + 528 is 568 and 50 + 352 is 402.
    // The parent stands at 0, 0, so its client coordinates equal screen coordinates here.
    control.Resize(40, 50, 528, 352);
    GetWindowRect(host, &place);
    EXPECT_EQ(40, place.left);
    EXPECT_EQ(50, place.top);
    EXPECT_EQ(568, place.right);
    EXPECT_EQ(402, place.bottom);

    control.CloseWebPage();
    EXPECT_FALSE(IsWindow(host));
    EXPECT_EQ(nullptr, control.GetWindowHandle());
    // The hook and its target are static members shared by all hosts. They must be empty once the
    // host is deleted, or the hook would work on a dead object.
    EXPECT_EQ(nullptr, CWebContainer::keyboardHook);
    EXPECT_EQ(nullptr, CWebContainer::hookTarget);
    // Closing twice is allowed: the first call set the pointer to null, so the second returns at
    // once.
    control.CloseWebPage();
    EXPECT_EQ(nullptr, control.GetWindowHandle());

    // A host window that cannot be made (a child without a parent) leaves the control empty.
    debug.Reset();
    // Initialize has already made the host object when Create fails, so it deletes the object
    // again and returns 0 without storing it.
    EXPECT_EQ(0, control.Initialize(0, 0, 100, 100, nullptr, false));
    EXPECT_EQ(nullptr, control.GetWindowHandle());
    EXPECT_EQ(nullptr, CWebContainer::hookTarget);
    EXPECT_NE(std::string::npos, debug.Text().find("CWebContainer: the host window cannot be made")) << debug.Text();
}

TEST_F(SbWebControlHeadless, TheParentTakingTheHostWindowLeavesTheControlSafe)
{
    CWebControl control;
    ASSERT_EQ(1, control.Initialize(0, 0, 100, 100, m_parent, true));
    // Destroying a parent destroys its children, so the host window goes without any call to the
    // control.
    DestroyWindow(m_parent);
    // The control still holds its container here, so the null handle comes from the host's own
    // hostWindow, which must have been reset when the window went. The calls below then reach a
    // container without a window.
    EXPECT_EQ(nullptr, control.GetWindowHandle());
    control.Resize(1, 2, 3, 4);
    control.Navigate("http://127.0.0.1/");
    control.CloseWebPage();
}

TEST_F(SbWebControlHeadless, ThePartsAnswerQueryInterfaceAsTheirTablesSay)
{
    // No window is made: the answers of the parts must not depend on one.
    CWebContainer container(true);
    IUnknown *client = &container.clientSite;
    IUnknown *inPlace = &container.inPlaceSite;
    IUnknown *ui = &container.uiHandler;
    IUnknown *sink = &container.eventSink;
    struct Case
    {
        // The part is asked for iid, and the returned address shows which part answered.
        IUnknown *part;
        const IID *iid;
        IUnknown *answer; // null: no interface
    };
    // The client site and the in-place site act as one COM object: both give the client site for
    // IUnknown, and each can reach the other. The UI handler and the event sink each have an
    // identity of their own. The relation is not the same both ways: the client site hands out the
    // UI handler, the in-place site does not.
    const Case cases[] = {
        {client, &IID_IUnknown, client},
        {client, &IID_IOleClientSite, client},
        {client, &IID_IOleInPlaceSite, inPlace},
        {client, &IID_IDocHostUIHandler, ui},
        {client, &IID_IOleWindow, nullptr},
        {client, &IID_IDispatch, nullptr},
        {inPlace, &IID_IUnknown, client},
        {inPlace, &IID_IOleClientSite, client},
        {inPlace, &IID_IOleInPlaceSite, inPlace},
        {inPlace, &IID_IOleWindow, nullptr},
        {inPlace, &IID_IDocHostUIHandler, nullptr},
        {ui, &IID_IUnknown, ui},
        {ui, &IID_IDocHostUIHandler, ui},
        {ui, &IID_IOleClientSite, nullptr},
        {sink, &IID_IUnknown, sink},
        {sink, &IID_IDispatch, sink},
        {sink, &DIID_DWebBrowserEvents2, sink},
        {sink, &IID_IOleClientSite, nullptr},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    {
        SCOPED_TRACE(i);
        // Starts as a non-null value, so the check below fails if a refusal leaves the pointer
        // unwritten.
        void *answer = reinterpret_cast<void *>(1);
        const HRESULT result = cases[i].part->QueryInterface(*cases[i].iid, &answer);
        EXPECT_EQ(cases[i].answer ? S_OK : E_NOINTERFACE, result);
        EXPECT_EQ(static_cast<void *>(cases[i].answer), answer);
    }
    // The frame answers none; every part counts no references.
    void *answer = reinterpret_cast<void *>(1);
    // The frame refuses with E_NOTIMPL where the other parts use E_NOINTERFACE, and it still has
    // to null the pointer.
    EXPECT_EQ(E_NOTIMPL, container.inPlaceFrame.QueryInterface(IID_IOleInPlaceFrame, &answer));
    EXPECT_EQ(nullptr, answer);
    // One AddRef and two Releases would take a real count below its start. The parts are members
    // of the container and live exactly as long as it does, so the answer has to stay 1.
    for (IUnknown *part : {client, inPlace, ui, sink, static_cast<IUnknown *>(&container.inPlaceFrame)})
    {
        EXPECT_EQ(1u, part->AddRef());
        EXPECT_EQ(1u, part->Release());
        EXPECT_EQ(1u, part->Release());
    }
}

TEST_F(SbWebControlHeadless, TheWindowContextIsTheHostsClientAreaAndEachHostKeepsItsScrollBars)
{
    CWebContainer withBars(true);
    HWND host = MakeHost(withBars);
    ASSERT_NE(nullptr, host);
    IOleInPlaceFrame *frame = nullptr;
    // The outputs start with values that differ from the expected ones, so a field that
    // GetWindowContext does not write shows up as a failure.
    IOleInPlaceUIWindow *document = reinterpret_cast<IOleInPlaceUIWindow *>(1);
    RECT position{1, 1, 1, 1}, clip{2, 2, 2, 2};
    OLEINPLACEFRAMEINFO info{};
    info.fMDIApp = TRUE;
    info.haccel = reinterpret_cast<HACCEL>(1);
    info.cAccelEntries = 5;
    ASSERT_EQ(S_OK, withBars.inPlaceSite.GetWindowContext(&frame, &document, &position, &clip, &info));
    EXPECT_EQ(static_cast<IOleInPlaceFrame *>(&withBars.inPlaceFrame), frame);
    EXPECT_EQ(nullptr, document);
    // Both rectangles are in the host's client coordinates: the window at 10, 20 to 330, 260 gives
    // 0, 0, 320, 240.
    for (const RECT &rect : {position, clip})
    {
        EXPECT_EQ(0, rect.left);
        EXPECT_EQ(0, rect.top);
        EXPECT_EQ(320, rect.right);
        EXPECT_EQ(240, rect.bottom);
    }
    EXPECT_FALSE(info.fMDIApp);
    EXPECT_EQ(host, info.hwndFrame);
    EXPECT_EQ(nullptr, info.haccel);
    EXPECT_EQ(0u, info.cAccelEntries);
    HWND window = nullptr;
    EXPECT_EQ(S_OK, withBars.inPlaceSite.GetWindow(&window));
    EXPECT_EQ(host, window);
    window = nullptr;
    EXPECT_EQ(S_OK, withBars.inPlaceFrame.GetWindow(&window));
    EXPECT_EQ(host, window);

    // The second host is made without scroll bars: the first keeps its own.
    CWebContainer withoutBars(false);
    ASSERT_NE(nullptr, MakeHost(withoutBars));
    // Both hosts are asked only after the second exists. A scroll bar setting shared between hosts
    // would give the first one the second's flags.
    for (CWebContainer *container : {&withBars, &withoutBars})
    {
        DOCHOSTUIINFO hostInfo{};
        // Bits set beforehand show that GetHostInfo replaces the flags and does not add to them.
        hostInfo.dwFlags = 0xFF00;
        ASSERT_EQ(S_OK, container->uiHandler.GetHostInfo(&hostInfo));
        EXPECT_EQ(20u, hostInfo.cbSize);
        EXPECT_EQ(container->showScrollBars ? static_cast<DWORD>(DOCHOSTUIFLAG_NO3DBORDER)
                                            : static_cast<DWORD>(DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO),
                  hostInfo.dwFlags);
    }
    // The page gets no context menu of the browser's.
    EXPECT_EQ(S_OK, withBars.uiHandler.ShowContextMenu(0, nullptr, nullptr, nullptr));
}

TEST_F(SbWebControlHeadless, TheOtherMethodsAnswerAsTheirTablesSay)
{
    // The container gets no window and many of the calls get null pointers, so these methods must
    // answer without using either.
    CWebContainer c(true);
    auto &client = c.clientSite;
    auto &site = c.inPlaceSite;
    auto &frame = c.inPlaceFrame;
    auto &ui = c.uiHandler;
    auto &sink = c.eventSink;
    IOleContainer *container = reinterpret_cast<IOleContainer *>(1);
    RECT rect{};
    MSG msg{};
    // The calls run while the table is being built; the loop at the end only compares their
    // results.
    const std::pair<const char *, HRESULT> cases[] = {
        {"ShowObject", client.ShowObject()},
        {"GetContainer", client.GetContainer(&container) == E_NOINTERFACE && !container ? S_OK : E_FAIL},
        {"SaveObject", client.SaveObject()},
        {"GetMoniker", client.GetMoniker(0, 0, nullptr)},
        {"OnShowWindow", client.OnShowWindow(TRUE)},
        {"RequestNewObjectLayout", client.RequestNewObjectLayout()},
        {"CanInPlaceActivate", site.CanInPlaceActivate()},
        {"OnInPlaceActivate", site.OnInPlaceActivate()},
        {"OnUIActivate", site.OnUIActivate()},
        {"OnUIDeactivate", site.OnUIDeactivate(FALSE)},
        {"OnInPlaceDeactivate", site.OnInPlaceDeactivate()},
        {"OnPosRectChange", site.OnPosRectChange(&rect)},
        {"site ContextSensitiveHelp", site.ContextSensitiveHelp(TRUE)},
        {"Scroll", site.Scroll(SIZE{1, 1})},
        {"DiscardUndoState", site.DiscardUndoState()},
        {"DeactivateAndUndo", site.DeactivateAndUndo()},
        {"SetActiveObject", frame.SetActiveObject(nullptr, nullptr)},
        {"SetMenu", frame.SetMenu(nullptr, nullptr, nullptr)},
        {"RemoveMenus", frame.RemoveMenus(nullptr)},
        {"SetStatusText", frame.SetStatusText(u"status")},
        {"frame EnableModeless", frame.EnableModeless(TRUE)},
        {"frame ContextSensitiveHelp", frame.ContextSensitiveHelp(TRUE)},
        {"GetBorder", frame.GetBorder(&rect)},
        {"RequestBorderSpace", frame.RequestBorderSpace(&rect)},
        {"SetBorderSpace", frame.SetBorderSpace(&rect)},
        {"InsertMenus", frame.InsertMenus(nullptr, nullptr)},
        {"frame TranslateAccelerator", frame.TranslateAccelerator(&msg, 0)},
        {"ShowUI", ui.ShowUI(0, nullptr, nullptr, nullptr, nullptr)},
        {"HideUI", ui.HideUI()},
        {"UpdateUI", ui.UpdateUI()},
        {"ui EnableModeless", ui.EnableModeless(TRUE)},
        {"OnDocWindowActivate", ui.OnDocWindowActivate(TRUE)},
        {"OnFrameWindowActivate", ui.OnFrameWindowActivate(TRUE)},
        {"ResizeBorder", ui.ResizeBorder(&rect, nullptr, TRUE)},
        {"ui TranslateAccelerator", ui.TranslateAccelerator(&msg, nullptr, 0)},
        {"GetOptionKeyPath", ui.GetOptionKeyPath(nullptr, 0)},
        {"GetDropTarget", ui.GetDropTarget(nullptr, nullptr)},
        {"GetExternal", ui.GetExternal(nullptr)},
        {"TranslateUrl", ui.TranslateUrl(0, nullptr, nullptr)},
        {"FilterDataObject", ui.FilterDataObject(nullptr, nullptr)},
        {"GetTypeInfoCount", sink.GetTypeInfoCount(nullptr)},
        {"GetTypeInfo", sink.GetTypeInfo(0, 0, nullptr)},
        {"GetIDsOfNames", sink.GetIDsOfNames(IID_IUnknown, nullptr, 0, 0, nullptr)},
    };
    // A name in this list must give S_OK, and a name outside it exactly E_NOTIMPL. A new row above
    // therefore needs an entry here only when its method succeeds.
    const std::vector<std::string> succeeding = {
        "ShowObject",     "GetContainer",        "CanInPlaceActivate",   "OnInPlaceActivate", "OnUIActivate",
        "OnUIDeactivate", "OnInPlaceDeactivate", "OnPosRectChange",      "SetActiveObject",   "SetMenu",
        "RemoveMenus",    "SetStatusText",       "frame EnableModeless", "GetIDsOfNames"};
    for (const auto &[name, result] : cases)
    {
        const bool succeeds = std::find(succeeding.begin(), succeeding.end(), name) != succeeding.end();
        EXPECT_EQ(succeeds ? S_OK : E_NOTIMPL, result) << name;
    }
}

TEST_F(SbWebControlHeadless, TheEventSinkActsOnItsFourEvents)
{
    CWebContainer container(true);
    HWND host = MakeHost(container);
    ASSERT_NE(nullptr, host);
    IDispatch &sink = container.eventSink;
    // The VARIANTs are copied into the vector, but a by-reference one still points at the caller's
    // variable, so a cancel written by the sink arrives in the local flag.
    auto invoke = [&](DISPID id, std::vector<VARIANT> arguments) {
        DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
        return sink.Invoke(id, IID_IUnknown, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    };
    auto title = [&](const std::u16string &text) {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        const HRESULT result = invoke(DISPID_TITLECHANGE, {value});
        VariantClear(&value);
        return result;
    };
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // DISPPARAMS holds its arguments last first. Cancel is the last parameter of the three events
    // that have it, so this VARIANT stands at index 0 in each call below.
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_BOOL | VT_BYREF;
    byRef.pboolVal = &cancel;
    VARIANT none;
    VariantInit(&none);

    // 113: the title becomes the host's text, in the system code page.
    EXPECT_EQ(S_OK, title(u"\uD55C shop")); // "한 shop"
    EXPECT_EQ("\xC7\xD1 shop", Text(host));
    // 250: nothing.
    EXPECT_EQ(S_OK, invoke(DISPID_BEFORENAVIGATE2, {byRef, none, none, none, none, none, none}));
    EXPECT_EQ(VARIANT_FALSE, cancel);
    // 251: no new window.
    EXPECT_EQ(S_OK, invoke(DISPID_NEWWINDOW2, {byRef, none}));
    EXPECT_EQ(VARIANT_TRUE, cancel);
    EXPECT_TRUE(g_CloseRequests.empty());
    // 263: the close is cancelled and the parent asked.
    cancel = VARIANT_FALSE;
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_BOOL;
    child.boolVal = VARIANT_FALSE;
    EXPECT_EQ(S_OK, invoke(DISPID_WINDOWCLOSING, {byRef, child}));
    EXPECT_EQ(VARIANT_TRUE, cancel);
    // No message loop has run since the event, so the request must have been sent straight to the
    // parent's procedure and not posted.
    ASSERT_EQ(1u, g_CloseRequests.size());
    EXPECT_EQ(0u, g_CloseRequests[0].first);
    EXPECT_EQ(0, g_CloseRequests[0].second);
    // WM_USER is 1024, and 1024 + 153 is 1177. The number is fixed here because the parent window
    // has to know the same one.
    EXPECT_EQ(1177u, static_cast<unsigned>(WEBCONTROL_CLOSE_REQUEST));
    // Any other id is not a member; events without their arguments change nothing.
    for (DISPID id : {0, 102, 259, 264, -1})
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, invoke(id, {})) << id;
    // The two cancelling events refuse a missing Cancel, and also one of the wrong type: none is
    // VT_EMPTY, not a by-reference boolean.
    EXPECT_EQ(E_INVALIDARG, invoke(DISPID_NEWWINDOW2, {}));
    EXPECT_EQ(E_INVALIDARG, invoke(DISPID_WINDOWCLOSING, {none}));
    EXPECT_EQ(E_INVALIDARG, invoke(DISPID_TITLECHANGE, {}));
    // A title event whose argument is not a string succeeds but keeps the old text, which the last
    // check confirms.
    EXPECT_EQ(S_OK, invoke(DISPID_TITLECHANGE, {none}));
    EXPECT_EQ(1u, g_CloseRequests.size());
    EXPECT_EQ("\xC7\xD1 shop", Text(host));
}

TEST_F(SbWebControlHeadless, ALongTitleIsCutWholeCharactersIntoTheWindowText)
{
    CWebContainer container(true);
    HWND host = MakeHost(container);
    ASSERT_NE(nullptr, host);
    struct Case
    {
        std::u16string title;
        std::string text;
    };
    // 600 characters need 1200 bytes, more than the 1023 that the window text can hold.
    const std::u16string korean(600, u'\uD55C'); // two bytes each
    std::string koreanBytes;
    // 511 characters are 1022 bytes, the most that fit beside a single one-byte letter.
    for (int i = 0; i < 511; ++i)
        koreanBytes += "\xC7\xD1";
    // The limit is 1023 bytes and a terminator. The two Korean titles differ by one letter in
    // front, which puts the limit once at the end of a character and once in its middle; in the
    // second case one byte stays unused and no half character is kept.
    const Case cases[] = {
        {std::u16string(1023, u'a'), std::string(1023, 'a')},
        {std::u16string(1500, u'b'), std::string(1023, 'b')},
        // 1 + 511 x 2 fills the 1023 bytes exactly.
        {u"a" + korean, "a" + koreanBytes},
        // 2 + 510 x 2: the next character would need 1024.
        {u"aa" + korean, "aa" + koreanBytes.substr(0, 1020)},
        {u"", ""},
    };
    // All titles go to the same host, so the empty one at the end also shows that it clears the
    // text before it.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.title.size());
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocStringLen(c.title.data(), static_cast<UINT>(c.title.size()));
        DISPPARAMS params{&value, nullptr, 1, 0};
        EXPECT_EQ(S_OK, container.eventSink.Invoke(DISPID_TITLECHANGE, IID_IUnknown, 0, DISPATCH_METHOD, &params,
                                                   nullptr, nullptr, nullptr));
        VariantClear(&value);
        EXPECT_EQ(c.text, Text(host));
    }
}

TEST_F(SbWebControlHeadless, NavigateHandsTheAddressOnOrRefusesItWhole)
{
    DebugCapture debug;
    // Declared before the container and so destroyed after it: the container may still call the
    // browser while it is being destroyed.
    FakeBrowser browser;
    CWebContainer container(true);
    ASSERT_NE(nullptr, MakeHost(container));
    container.webBrowser = &browser;
    // "http://127.0.0.1/상점" in the system code page becomes UTF-16.
    container.Navigate("http://127.0.0.1/\xBB\xF3\xC1\xA1");
    ASSERT_EQ(1u, browser.addresses.size());
    EXPECT_EQ(u"http://127.0.0.1/\uC0C1\uC810", browser.addresses[0]);
    // The four optional arguments arrive as empty VARIANTs and not as null pointers, which the
    // fake would have noted as 0xFFFF.
    EXPECT_EQ((std::vector<UINT>{VT_EMPTY, VT_EMPTY, VT_EMPTY, VT_EMPTY}), browser.flagTypes);
    EXPECT_NE(nullptr, CWebContainer::keyboardHook);

    // 4095 characters and the terminator fit; one more is refused, never cut.
    const std::string longest = "http://127.0.0.1/" + std::string(4095 - 17, 'x');
    // The part before the x's has 17 characters, so the address has 4095 and needs 4096 with its
    // terminator.
    container.Navigate(longest.c_str());
    ASSERT_EQ(2u, browser.addresses.size());
    EXPECT_EQ(4095u, browser.addresses[1].size());
    // One character more needs 4097 with the terminator, the number that the log line below must
    // name.
    container.Navigate((longest + "y").c_str());
    container.Navigate(nullptr);
    // Neither the long address nor the null one reached the browser; each leaves a log line of its
    // own.
    EXPECT_EQ(2u, browser.addresses.size());
    EXPECT_NE(std::string::npos,
              debug.Text().find("CWebContainer::Navigate: the address needs 4097 characters, more than 4096"))
        << debug.Text();
    EXPECT_NE(std::string::npos, debug.Text().find("CWebContainer::Navigate: no address to show")) << debug.Text();
}

TEST_F(SbWebControlHeadless, TheKeyHookGivesTabAndEnterToThePageOncePerTick)
{
    // With the fake clock, time moves only when the test says so, which makes "the same tick"
    // exact.
    PlatformUseFakeClock(true);
    // The clock counts nanoseconds, so this is five seconds. It keeps the current tick away from
    // the 0 that lastKeyTick is set to below.
    PlatformAdvanceFakeClock(5'000'000'000);
    FakeBrowser other;
    // Made with new so that the test can choose when, and in which order, the hosts are destroyed.
    auto *first = new CWebContainer(true);
    ASSERT_NE(nullptr, MakeHost(*first));
    first->webBrowser = &other;
    FakeBrowser browser;
    auto *second = new CWebContainer(false);
    ASSERT_NE(nullptr, MakeHost(*second));
    second->webBrowser = &browser;
    // The newest host is the target; the hook comes with the first page.
    EXPECT_EQ(second, CWebContainer::hookTarget);
    EXPECT_EQ(nullptr, CWebContainer::keyboardHook);
    // The first host starts the hook although the second is the target: the hook is shared, and
    // the keys still go to the target's browser.
    first->Navigate("about:blank");
    ASSERT_NE(nullptr, CWebContainer::keyboardHook);
    // The last tick is shared by all hosts and may hold a value from earlier, so it is reset
    // before the first key.
    CWebContainer::lastKeyTick = 0;

    // Each key-down is taken from the queue as the game's loop takes it.
    auto take = [&](UINT message, WPARAM key) {
        // The message is posted, not sent, because the hook sees messages as they are taken from
        // the queue. PeekMessageA then returns what the hook left of the message.
        PostMessageA(m_parent, message, key, 0x000F0001);
        MSG msg{};
        EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        return msg;
    };
    // A key that the page used comes out with every field zero, so the game's loop has nothing to
    // dispatch and the key does not act twice.
    auto cleared = [](const MSG &msg) {
        return !msg.hwnd && !msg.message && !msg.wParam && !msg.lParam && !msg.time && !msg.pt.x && !msg.pt.y;
    };
    EXPECT_TRUE(cleared(take(WM_KEYDOWN, VK_TAB)));
    EXPECT_EQ((std::vector<WPARAM>{VK_TAB}), browser.keys);
    // A second key-down in the same tick is not translated and reaches its window.
    MSG same = take(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(m_parent, same.hwnd);
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), same.message);
    EXPECT_EQ(static_cast<WPARAM>(VK_TAB), same.wParam);
    EXPECT_EQ(1u, browser.keys.size());
    // One millisecond on, Enter goes to the page.
    PlatformAdvanceFakeClock(1'000'000);
    EXPECT_TRUE(cleared(take(WM_KEYDOWN, VK_RETURN)));
    EXPECT_EQ((std::vector<WPARAM>{VK_TAB, VK_RETURN}), browser.keys);
    // Other keys pass untouched but count as the tick's key-down; key-ups are not looked at.
    PlatformAdvanceFakeClock(1'000'000);
    // The letter uses up this tick, so the Tab after it in the same millisecond is not offered to
    // the page either.
    EXPECT_EQ(static_cast<WPARAM>('A'), take(WM_KEYDOWN, 'A').wParam);
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), take(WM_KEYDOWN, VK_TAB).message);
    PlatformAdvanceFakeClock(1'000'000);
    // The clock has moved on, so only the message type can be what keeps this Tab from the page.
    EXPECT_EQ(static_cast<UINT>(WM_KEYUP), take(WM_KEYUP, VK_TAB).message);
    EXPECT_EQ(2u, browser.keys.size());
    // The first host's browser gets no key at any point, because its host stopped being the target
    // when the second was made.
    EXPECT_TRUE(other.keys.empty());
    // A browser without an active object leaves the message as it is.
    browser.activeObject = false;
    // A new tick is needed here, or the key would pass for being the second of its tick and the
    // missing interface would go untested.
    PlatformAdvanceFakeClock(1'000'000);
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), take(WM_KEYDOWN, VK_TAB).message);
    browser.activeObject = true;

    // Destroying the target removes the hook and the target; the other host stays as it is.
    delete second;
    // Any host that goes takes the shared hook with it, but it clears the target only if it is the
    // target itself.
    EXPECT_EQ(nullptr, CWebContainer::keyboardHook);
    EXPECT_EQ(nullptr, CWebContainer::hookTarget);
    PlatformAdvanceFakeClock(1'000'000);
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), take(WM_KEYDOWN, VK_TAB).message);
    // A later page starts the hook again; without a target it only passes messages on.
    first->Navigate("about:blank");
    // The hook is back but the target is still null: navigating starts the hook without making the
    // host a target, so the Tab below reaches neither browser.
    EXPECT_NE(nullptr, CWebContainer::keyboardHook);
    PlatformAdvanceFakeClock(1'000'000);
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), take(WM_KEYDOWN, VK_TAB).message);
    EXPECT_TRUE(other.keys.empty());
    EXPECT_EQ(2u, browser.keys.size());
    // Destroying a host that is not the target removes the hook and leaves the target.
    auto *third = new CWebContainer(true);
    ASSERT_NE(nullptr, MakeHost(*third));
    EXPECT_EQ(third, CWebContainer::hookTarget);
    // The first host goes while the third is the target, the opposite case to the deletion above:
    // the hook ends and hookTarget stays.
    delete first;
    EXPECT_EQ(nullptr, CWebContainer::keyboardHook);
    EXPECT_EQ(third, CWebContainer::hookTarget);
    delete third;
    EXPECT_EQ(nullptr, CWebContainer::hookTarget);
}
