/*
 * Makes a host window, embeds the web browser control in it through COM and answers the calls the
 * control makes on its container. Create leads through HostProc to OnCreate, which attaches the
 * client site, shows the browser, connects the event sink and subclasses the browser's window, in
 * that order; ReleaseBrowser takes these apart on destruction. Browser events come back through
 * CEventSink::Invoke, window moves through ContainedProc, and Tab and Enter through KeyboardProc.
 * The window class record, the map of subclassed windows and the keyboard hook are shared between
 * hosts.
 */
#include "CWebContainer.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/ObjBase.h"
#include "Platform/Base/OleAuto.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Web/MsHtml.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

HHOOK CWebContainer::keyboardHook = nullptr;
CWebContainer *CWebContainer::hookTarget = nullptr;
DWORD CWebContainer::lastKeyTick = 0;

namespace
{
// The host window class, registered on first use under a name made from this record's address.
struct HostClass
{
    // Zero until registration succeeds. Create tests this and not the name, so a failed
    // registration is tried again with the next host.
    ATOM atom = 0;
    char name[16] = "";
} s_HostClass;

// The subclassed browser windows and their hosts (the hosts' thread only).
std::map<HWND, CWebContainer *> s_ContainedWindows;

// The format must hold exactly one conversion for an unsigned long (%lu or %lX). Longer output is
// cut to the buffer, still terminated.
void DebugLine(const char *format, unsigned long value)
{
    char line[160];
    std::snprintf(line, sizeof line, format, value);
    OutputDebugStringA(line);
}

// Goes through 32 bits so that a failure code, which is negative, is not sign-extended where
// unsigned long has 64 bits: 0x80004005 prints as eight digits and not as FFFFFFFF80004005.
unsigned long Code(HRESULT result)
{
    return static_cast<uint32_t>(result);
}

// True when the argument exists and is a non-null pointer to a VARIANT_BOOL, so that Invoke may
// write through it. The index counts from the end of the event's parameter list, because rgvarg
// holds the arguments in reverse.
bool ByRefBool(const DISPPARAMS *params, UINT index)
{
    return params && params->rgvarg && params->cArgs > index && params->rgvarg[index].vt == (VT_BOOL | VT_BYREF) &&
           params->rgvarg[index].pboolVal;
}

// How many units of text, from its start, fit into size - 1 bytes of the system code page without
// cutting a character (nor a surrogate pair) in two.
int UnitsThatFit(const OLECHAR *text, int length, int size)
{
    // Zero units are answered here, since WideCharToMultiByte treats a length of 0 as an error.
    // This also keeps a null text with length 0 away from the call.
    auto bytes = [&](int units) {
        return units ? WideCharToMultiByte(CP_ACP, 0, text, units, nullptr, 0, nullptr, nullptr) : 0;
    };
    // Strictly less than size, which leaves one byte for the terminator.
    if (bytes(length) < size)
        return length;
    // Bisects on the number of units, which works because the byte count does not shrink as units
    // are added. With three two-byte characters and size 4, one unit needs 2 bytes and fits, two
    // need 4 and do not, so the answer is 1.
    int low = 0, high = length; // bytes(low) fits, bytes(high) does not
    while (high - low > 1)
    {
        const int middle = low + (high - low) / 2;
        if (bytes(middle) < size)
            low = middle;
        else
            high = middle;
    }
    // A high surrogate at the end would have lost its other half, so it is left out too.
    if (low > 0 && text[low - 1] >= 0xD800 && text[low - 1] <= 0xDBFF)
        --low;
    return low;
}
} // namespace

// ---- the client site ---------------------------------------------------------------------------

HRESULT CWebContainer::CClientSite::QueryInterface(REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    // The browser finds the other parts of the container from here: the in-place site and the UI
    // handler are separate objects, handed out by address. No reference is counted, as AddRef does
    // nothing for these parts.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
        *object = this;
    else if (riid == IID_IOleInPlaceSite)
        *object = &m_pContainer->inPlaceSite;
    else if (riid == IID_IDocHostUIHandler)
        *object = &m_pContainer->uiHandler;
    else
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}
ULONG CWebContainer::CClientSite::AddRef()
{
    return 1;
}
ULONG CWebContainer::CClientSite::Release()
{
    return 1;
}
HRESULT CWebContainer::CClientSite::SaveObject()
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CClientSite::GetMoniker(DWORD, DWORD, IMoniker **)
{
    return E_NOTIMPL;
}
// Says that there is no enclosing container object, and clears the result so that the caller does
// not use a stale pointer.
HRESULT CWebContainer::CClientSite::GetContainer(IOleContainer **container)
{
    if (!container)
        return E_POINTER;
    *container = nullptr;
    return E_NOINTERFACE;
}
HRESULT CWebContainer::CClientSite::ShowObject()
{
    return S_OK;
}
HRESULT CWebContainer::CClientSite::OnShowWindow(BOOL)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CClientSite::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

// ---- the in-place site -------------------------------------------------------------------------

HRESULT CWebContainer::CInPlaceSite::QueryInterface(REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    // IUnknown leads to the client site and not to this object, so that both sites show the same
    // identity, as COM asks of two interfaces of one object.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
        *object = &m_pContainer->clientSite;
    else if (riid == IID_IOleInPlaceSite)
        *object = this;
    else
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}
ULONG CWebContainer::CInPlaceSite::AddRef()
{
    return 1;
}
ULONG CWebContainer::CInPlaceSite::Release()
{
    return 1;
}
// The window the browser puts its own window into. It is null once the host window has been
// destroyed.
HRESULT CWebContainer::CInPlaceSite::GetWindow(HWND *window)
{
    if (!window)
        return E_POINTER;
    *window = m_pContainer->hostWindow;
    return S_OK;
}
HRESULT CWebContainer::CInPlaceSite::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}
// S_OK permits activation inside the host; S_FALSE would refuse it.
HRESULT CWebContainer::CInPlaceSite::CanInPlaceActivate()
{
    return S_OK;
}
HRESULT CWebContainer::CInPlaceSite::OnInPlaceActivate()
{
    return S_OK;
}
HRESULT CWebContainer::CInPlaceSite::OnUIActivate()
{
    return S_OK;
}
// Tells the browser where it may draw and which frame it belongs to. The host window plays both
// roles: its whole client area is position as well as clip, and it is named as the frame window.
// No accelerator table is offered.
HRESULT CWebContainer::CInPlaceSite::GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document,
                                                      RECT *position, RECT *clip, OLEINPLACEFRAMEINFO *frameInfo)
{
    if (!frame || !document || !position || !clip || !frameInfo)
        return E_POINTER;
    *frame = &m_pContainer->inPlaceFrame;
    *document = nullptr;
    RECT client{0, 0, 0, 0};
    GetClientRect(m_pContainer->hostWindow, &client);
    *position = client;
    *clip = client;
    frameInfo->fMDIApp = FALSE;
    frameInfo->hwndFrame = m_pContainer->hostWindow;
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
    return S_OK;
}
HRESULT CWebContainer::CInPlaceSite::Scroll(SIZE)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CInPlaceSite::OnUIDeactivate(BOOL)
{
    return S_OK;
}
HRESULT CWebContainer::CInPlaceSite::OnInPlaceDeactivate()
{
    return S_OK;
}
HRESULT CWebContainer::CInPlaceSite::DiscardUndoState()
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CInPlaceSite::DeactivateAndUndo()
{
    return E_NOTIMPL;
}
// The requested rectangle is accepted but nothing is moved; the place given to DoVerb in OnCreate
// stays in force as far as the host is concerned.
HRESULT CWebContainer::CInPlaceSite::OnPosRectChange(const RECT *)
{
    return S_OK;
}

// ---- the in-place frame ------------------------------------------------------------------------

HRESULT CWebContainer::CInPlaceFrame::QueryInterface(REFIID, void **object)
{
    if (object)
        *object = nullptr;
    return E_NOTIMPL;
}
ULONG CWebContainer::CInPlaceFrame::AddRef()
{
    return 1;
}
ULONG CWebContainer::CInPlaceFrame::Release()
{
    return 1;
}
HRESULT CWebContainer::CInPlaceFrame::GetWindow(HWND *window)
{
    if (!window)
        return E_POINTER;
    *window = m_pContainer->hostWindow;
    return S_OK;
}
HRESULT CWebContainer::CInPlaceFrame::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CInPlaceFrame::GetBorder(RECT *)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CInPlaceFrame::RequestBorderSpace(LPCBORDERWIDTHS)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CInPlaceFrame::SetBorderSpace(LPCBORDERWIDTHS)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CInPlaceFrame::SetActiveObject(IOleInPlaceActiveObject *, LPCOLESTR)
{
    return S_OK;
}
HRESULT CWebContainer::CInPlaceFrame::InsertMenus(HMENU, OLEMENUGROUPWIDTHS *)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CInPlaceFrame::SetMenu(HMENU, HOLEMENU, HWND)
{
    return S_OK;
}
HRESULT CWebContainer::CInPlaceFrame::RemoveMenus(HMENU)
{
    return S_OK;
}
HRESULT CWebContainer::CInPlaceFrame::SetStatusText(LPCOLESTR)
{
    return S_OK;
}
HRESULT CWebContainer::CInPlaceFrame::EnableModeless(BOOL)
{
    return S_OK;
}
HRESULT CWebContainer::CInPlaceFrame::TranslateAccelerator(MSG *, WORD)
{
    return E_NOTIMPL;
}

// ---- the document host UI handler --------------------------------------------------------------

HRESULT CWebContainer::CUIHandler::QueryInterface(REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    // IUnknown stays with this object, unlike in the in-place site. The browser comes here by
    // querying the client site for IDocHostUIHandler.
    if (riid == IID_IUnknown || riid == IID_IDocHostUIHandler)
        *object = this;
    else
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}
ULONG CWebContainer::CUIHandler::AddRef()
{
    return 1;
}
ULONG CWebContainer::CUIHandler::Release()
{
    return 1;
}
// S_OK means that the host has dealt with the menu, so the browser does not show its own.
HRESULT CWebContainer::CUIHandler::ShowContextMenu(DWORD, POINT *, IUnknown *, IDispatch *)
{
    return S_OK; // the page gets no context menu
}
HRESULT CWebContainer::CUIHandler::GetHostInfo(DOCHOSTUIINFO *info)
{
    if (!info)
        return E_POINTER;
    info->cbSize = 20;
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
    // Read whenever the browser asks, so showScrollBars has to be set before the page is hosted;
    // the constructor does that.
    if (!m_pContainer->showScrollBars)
        info->dwFlags |= DOCHOSTUIFLAG_SCROLL_NO;
    return S_OK;
}
HRESULT CWebContainer::CUIHandler::ShowUI(DWORD, IOleInPlaceActiveObject *, IOleCommandTarget *, IOleInPlaceFrame *,
                                          IOleInPlaceUIWindow *)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CUIHandler::HideUI()
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CUIHandler::UpdateUI()
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CUIHandler::EnableModeless(BOOL)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CUIHandler::OnDocWindowActivate(BOOL)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CUIHandler::OnFrameWindowActivate(BOOL)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CUIHandler::ResizeBorder(const RECT *, IOleInPlaceUIWindow *, BOOL)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CUIHandler::TranslateAccelerator(MSG *, const GUID *, DWORD)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CUIHandler::GetOptionKeyPath(OLECHAR **, DWORD)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CUIHandler::GetDropTarget(IDropTarget *, IDropTarget **)
{
    return E_NOTIMPL;
}
// The page gets no object behind window.external.
HRESULT CWebContainer::CUIHandler::GetExternal(IDispatch **)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CUIHandler::TranslateUrl(DWORD, OLECHAR *, OLECHAR **)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CUIHandler::FilterDataObject(IDataObject *, IDataObject **)
{
    return E_NOTIMPL;
}

// ---- the event sink ----------------------------------------------------------------------------

HRESULT CWebContainer::CEventSink::QueryInterface(REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    // The events interface is a dispatch interface without methods of its own, so one IDispatch
    // pointer serves all three ids. Advise asks the sink for it when OnCreate connects the events.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_DWebBrowserEvents2)
        *object = this;
    else
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}
ULONG CWebContainer::CEventSink::AddRef()
{
    return 1;
}
ULONG CWebContainer::CEventSink::Release()
{
    return 1;
}
HRESULT CWebContainer::CEventSink::GetTypeInfoCount(UINT *)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CEventSink::GetTypeInfo(UINT, LCID, ITypeInfo **)
{
    return E_NOTIMPL;
}
HRESULT CWebContainer::CEventSink::GetIDsOfNames(REFIID, LPCOLESTR *, UINT, LCID, DISPID *)
{
    return S_OK;
}
// Entry point for the browser's events. Arguments are checked before use, and events not handled
// here are answered with DISP_E_MEMBERNOTFOUND.
HRESULT CWebContainer::CEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *, EXCEPINFO *,
                                          UINT *)
{
    switch (id)
    {
    case DISPID_TITLECHANGE:
        if (!params || !params->rgvarg || params->cArgs < 1)
            return E_INVALIDARG;
        m_pContainer->OnTitleChange(params->rgvarg[0]);
        return S_OK;
    // The cancel argument is left as it came, so the navigation goes ahead.
    case DISPID_BEFORENAVIGATE2:
        return S_OK;
    case DISPID_NEWWINDOW2:
        // Pages open no pop-up windows.
        if (!ByRefBool(params, 0))
            return E_INVALIDARG;
        *params->rgvarg[0].pboolVal = VARIANT_TRUE;
        return S_OK;
    case DISPID_WINDOWCLOSING:
        // The page stays; the parent decides what a close means.
        if (!ByRefBool(params, 0))
            return E_INVALIDARG;
        *params->rgvarg[0].pboolVal = VARIANT_TRUE;
        // Sent, not posted: the parent has finished with the message before the browser gets its
        // answer. The cancel flag is already set by then. Without a host window or a parent,
        // nobody is told.
        if (HWND parent = m_pContainer->hostWindow ? GetParent(m_pContainer->hostWindow) : nullptr)
            SendMessageA(parent, WM_USER + 153, 0, 0);
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// ---- the host ----------------------------------------------------------------------------------

CWebContainer::CWebContainer(bool showScrollBars)
    : hostWindow(nullptr), browserWindow(nullptr), oleObject(nullptr), webBrowser(nullptr), clientSite(this),
      inPlaceSite(this), inPlaceFrame(this), uiHandler(this), eventSink(this), pageWidth(0), pageHeight(0),
      showScrollBars(showScrollBars), m_pEventPoint(nullptr), m_dwEventCookie(0), m_pfnBrowserProc(nullptr)
{
    // The host constructed last receives Tab and Enter, in place of an earlier one.
    hookTarget = this;
}

CWebContainer::~CWebContainer()
{
    // The parts go with this object: the browser must hold none of them any more.
    ReleaseBrowser();
    if (hostWindow && IsWindow(hostWindow))
    {
        // Cuts the link to this object first, so that the messages sent during DestroyWindow go to
        // DefWindowProcA and do not reach a host that is being destroyed.
        SetWindowLongPtrA(hostWindow, GWLP_USERDATA, 0);
        DestroyWindow(hostWindow);
    }
    hostWindow = nullptr;
    if (keyboardHook)
    {
        UnhookWindowsHookEx(keyboardHook);
        keyboardHook = nullptr;
    }
    // A newer host may have become the target meanwhile; it must stay so.
    if (hookTarget == this)
        hookTarget = nullptr;
}

// Takes apart whatever OnCreate managed to set up. Every part is checked by itself because
// OnCreate can stop after any step, and every pointer is cleared so that a second call does
// nothing.
void CWebContainer::ReleaseBrowser()
{
    if (m_pEventPoint)
    {
        // Events are cut off first, so that none arrives from the steps below. The cookie is the
        // one Advise gave and is valid for this connection point only.
        m_pEventPoint->Unadvise(m_dwEventCookie);
        m_pEventPoint->Release();
        m_pEventPoint = nullptr;
    }
    if (browserWindow)
    {
        // The browser's own procedure goes back before Close, while the window still exists. Once
        // the map entry is erased, ContainedProc could no longer find that procedure.
        if (IsWindow(browserWindow) && m_pfnBrowserProc)
            SetWindowLongPtrA(browserWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnBrowserProc));
        s_ContainedWindows.erase(browserWindow);
        browserWindow = nullptr;
        m_pfnBrowserProc = nullptr;
    }
    if (webBrowser)
    {
        webBrowser->Release();
        webBrowser = nullptr;
    }
    if (oleObject)
    {
        // Close comes before the client site is taken away, because the browser may still call the
        // site while it closes. The last reference goes at the end.
        oleObject->Close(OLECLOSE_NOSAVE);
        oleObject->SetClientSite(nullptr);
        oleObject->Release();
        oleObject = nullptr;
    }
}

const char *CWebContainer::ClassName()
{
    return s_HostClass.name;
}

// The object is passed as the creation parameter, and HostProc stores it and makes the browser
// before CreateWindowExA returns. A window therefore comes back even when the browser failed;
// webBrowser tells whether there is one. The place is turned from corners into a size: {10, 20,
// 650, 500} gives 640 by 480 at (10, 20).
HWND CWebContainer::Create(HWND parent, const RECT &place, DWORD style, DWORD exStyle)
{
    if (!s_HostClass.atom)
    {
        // Only the low 32 bits of the address are used, so the name has 12 characters and fits the
        // 16-byte buffer: an address ending in 12345678 gives "ATL:12345678".
        std::snprintf(s_HostClass.name, sizeof s_HostClass.name, "ATL:%8.8X",
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(&s_HostClass)));
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &CWebContainer::HostProc;
        windowClass.lpszClassName = s_HostClass.name;
        s_HostClass.atom = RegisterClassA(&windowClass);
        if (!s_HostClass.atom)
        {
            DebugLine("CWebContainer: the host window class cannot be registered (%lu)\n", GetLastError());
            return nullptr;
        }
    }
    HWND window = CreateWindowExA(exStyle, s_HostClass.name, nullptr, style, place.left, place.top,
                                  place.right - place.left, place.bottom - place.top, parent, nullptr, nullptr, this);
    if (!window)
        DebugLine("CWebContainer: the host window cannot be made (%lu)\n", GetLastError());
    return window;
}

LRESULT CALLBACK CWebContainer::HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first message that carries the creation parameter. hostWindow is set here because
    // OnCreate needs it while CreateWindowExA is still running. Messages that come earlier find no
    // object and take the default path.
    if (message == WM_NCCREATE)
    {
        auto *self = static_cast<CWebContainer *>(reinterpret_cast<CREATESTRUCTA *>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self)
            self->hostWindow = window;
    }
    auto *self = reinterpret_cast<CWebContainer *>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && message == WM_CREATE)
    {
        // Returning 0 lets the creation continue whatever OnCreate achieved; -1 would destroy the
        // window.
        self->OnCreate();
        return 0;
    }
    if (self && message == WM_NCDESTROY)
    {
        // The parent may take the host window with it before the control closes its page.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        // Keeps the destructor from destroying a window that is already gone, and OnTitleChange
        // from sending to it.
        self->hostWindow = nullptr;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Each step decides how much of the browser there is; the host window stays either way.
void CWebContainer::OnCreate()
{
    // COM must already be initialised on this thread.
    HRESULT result = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                      reinterpret_cast<void **>(&oleObject));
    if (FAILED(result) || !oleObject)
    {
        oleObject = nullptr;
        DebugLine("CWebContainer: the web browser cannot be made (0x%08lX)\n", Code(result));
        return;
    }
    // The site has to be attached before the browser is shown, because activation in place asks it
    // for the window and the frame.
    result = oleObject->SetClientSite(&clientSite);
    if (FAILED(result))
    {
        DebugLine("CWebContainer: the web browser takes no client site (0x%08lX)\n", Code(result));
        // oleObject is kept here and after the later failures; ReleaseBrowser closes and releases
        // it.
        return;
    }
    // The browser's window covers the host: its place inside the host's client area.
    RECT place{0, 0, 0, 0};
    GetClientRect(hostWindow, &place);
    result = oleObject->DoVerb(OLEIVERB_SHOW, nullptr, &clientSite, 0, hostWindow, &place);
    if (FAILED(result))
    {
        DebugLine("CWebContainer: the web browser does not show in place (0x%08lX)\n", Code(result));
        return;
    }
    if (SUCCEEDED(oleObject->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void **>(&webBrowser))) && webBrowser)
    {
        IConnectionPointContainer *points = nullptr;
        if (SUCCEEDED(webBrowser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void **>(&points))) &&
            points)
        {
            if (FAILED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &m_pEventPoint)))
                m_pEventPoint = nullptr;
            points->Release();
        }
        // On success the browser holds a pointer to eventSink, and m_pEventPoint stays set as the
        // sign that Unadvise is due. On failure the point is released at once, so ReleaseBrowser
        // does not disconnect something that was never connected.
        if (m_pEventPoint && FAILED(m_pEventPoint->Advise(&eventSink, &m_dwEventCookie)))
        {
            m_pEventPoint->Release();
            m_pEventPoint = nullptr;
        }
        if (!m_pEventPoint)
        {
            OutputDebugStringA("CWebContainer: the web browser's events cannot be connected\n");
            // webBrowser remains usable for Navigate, but the browser's window is not subclassed
            // and the page is not held at its size.
            return;
        }
    }
    else
        webBrowser = nullptr;
    HWND first = nullptr;
    // The first child of the host is taken for the browser's window, so nothing else may be
    // created in the host before this point.
    if (PlatformGetChildWindows(hostWindow, &first, 1) < 1 || !first)
        return;
    browserWindow = first;
    // The former procedure is kept for two uses: ContainedProc forwards messages to it, and
    // ReleaseBrowser puts it back.
    m_pfnBrowserProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(browserWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWebContainer::ContainedProc)));
    s_ContainedWindows[browserWindow] = this;
}

// The browser's window, subclassed: its moves keep the page at the page size.
LRESULT CALLBACK CWebContainer::ContainedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = s_ContainedWindows.find(window);
    if (found == s_ContainedWindows.end())
        return DefWindowProcA(window, message, wParam, lParam);
    CWebContainer *self = found->second;
    if (message == WM_WINDOWPOSCHANGED)
    {
        self->OnPosChanged();
        // The message ends here and the browser's own procedure does not see it, so the default
        // handling, which would send WM_SIZE and WM_MOVE, does not run from here.
        return 0;
    }
    // Copied before the fields are cleared below, because the window's last message must still
    // reach its own procedure. After that ReleaseBrowser finds no window to restore.
    const WNDPROC own = self->m_pfnBrowserProc;
    if (message == WM_NCDESTROY)
    {
        s_ContainedWindows.erase(found);
        self->browserWindow = nullptr;
        self->m_pfnBrowserProc = nullptr;
    }
    return own ? CallWindowProcA(own, window, message, wParam, lParam)
               : DefWindowProcA(window, message, wParam, lParam);
}

// Walks from the browser to the document and on to its script window, letting go of each interface
// once the next has been asked for. Before a page is loaded there may be no document; then nothing
// is resized.
void CWebContainer::OnPosChanged()
{
    if (!webBrowser)
        return;
    IDispatch *dispatch = nullptr;
    if (FAILED(webBrowser->get_Document(&dispatch)) || !dispatch)
        return;
    IHTMLDocument2 *document = nullptr;
    dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void **>(&document));
    dispatch->Release();
    if (!document)
        return;
    IHTMLWindow2 *window = nullptr;
    document->get_parentWindow(&window);
    document->Release();
    if (!window)
        return;
    // Uses the size stored by SetPageSize, which is 0 by 0 until that has been called.
    window->resizeTo(pageWidth, pageHeight);
    window->Release();
    OutputDebugStringA("OnPosChged\n");
}

// Turns the page title into the host window's text, where the parent can read it. A title that is
// too long is shortened at a character boundary by UnitsThatFit.
void CWebContainer::OnTitleChange(const VARIANT &title)
{
    if (title.vt != VT_BSTR || !hostWindow)
        return;
    char text[MAX_TITLE];
    const OLECHAR *wide = title.bstrVal;
    // A null BSTR stands for an empty string, so it gives length 0 and an empty window text.
    const int length = wide ? static_cast<int>(SysStringLen(title.bstrVal)) : 0;
    const int units = UnitsThatFit(wide, length, MAX_TITLE);
    // The limit leaves the last byte of the buffer for the terminator written below.
    int bytes = units ? WideCharToMultiByte(CP_ACP, 0, wide, units, text, MAX_TITLE - 1, nullptr, nullptr) : 0;
    if (bytes < 0)
        bytes = 0;
    text[bytes] = '\0';
    SendMessageA(hostWindow, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void CWebContainer::Navigate(const char *address)
{
    // With length -1 the count includes the terminator, so an empty address still gives 1 and is
    // passed on; 0 means a null address or a failed conversion. An address of 4095 units plus
    // terminator is the longest accepted.
    const int units = address ? MultiByteToWideChar(CP_ACP, 0, address, -1, nullptr, 0) : 0;
    if (units <= 0)
    {
        OutputDebugStringA("CWebContainer::Navigate: no address to show\n");
        return;
    }
    if (units > MAX_ADDRESS)
    {
        DebugLine("CWebContainer::Navigate: the address needs %lu characters, more than 4096; it is not shown\n",
                  static_cast<unsigned long>(units));
        return;
    }
    // Without a browser the address is dropped, but the hook is still installed and the host
    // window still shown.
    if (webBrowser)
    {
        std::u16string wide(static_cast<size_t>(units), u'\0');
        MultiByteToWideChar(CP_ACP, 0, address, -1, reinterpret_cast<LPWSTR>(wide.data()), units);
        VARIANT url, empty;
        VariantInit(&url);
        VariantInit(&empty);
        url.vt = VT_BSTR;
        url.bstrVal = SysAllocString(reinterpret_cast<LPCOLESTR>(wide.c_str()));
        webBrowser->Navigate2(&url, &empty, &empty, &empty, &empty);
        // Frees the string made for the call; the empty variants own nothing.
        VariantClear(&url);
    }
    // One hook serves the calling thread, so this must run on the thread that made the host
    // window. The hook is installed with the first address and not with the window.
    if (!keyboardHook)
        keyboardHook = SetWindowsHookExA(WH_GETMESSAGE, &CWebContainer::KeyboardProc, nullptr, GetCurrentThreadId());
    if (hostWindow)
        ShowWindow(hostWindow, SW_SHOW);
}

// Only stores the size. It takes effect when the browser's window next moves or changes size, so
// set it before that happens.
void CWebContainer::SetPageSize(int width, int height)
{
    pageWidth = width;
    pageHeight = height;
}

// Tab and Enter go to the page first. The tick test is (last - now) > 800, unsigned: it lets every
// key-down through except a second one within the same millisecond tick as the last one let through.
LRESULT CALLBACK CWebContainer::KeyboardProc(int code, WPARAM wParam, LPARAM lParam)
{
    MSG *msg = reinterpret_cast<MSG *>(lParam);
    if (code >= 0 && msg && msg->message == WM_KEYDOWN)
    {
        const DWORD now = GetTickCount();
        if (static_cast<DWORD>(lastKeyTick - now) > 800)
        {
            lastKeyTick = now;
            if ((msg->wParam == VK_TAB || msg->wParam == VK_RETURN) && hookTarget && hookTarget->webBrowser)
            {
                IOleInPlaceActiveObject *active = nullptr;
                if (SUCCEEDED(hookTarget->webBrowser->QueryInterface(IID_IOleInPlaceActiveObject,
                                                                     reinterpret_cast<void **>(&active))) &&
                    active)
                {
                    // The page sees the key here, before the program's message loop does. The
                    // message is then emptied, otherwise the loop would translate and dispatch the
                    // same key a second time.
                    active->TranslateAccelerator(msg);
                    active->Release();
                    // The window the key was meant for gets an empty message instead.
                    *msg = MSG{};
                }
            }
        }
    }
    // Reached on every path, also for negative codes, so that other hooks of the thread get the
    // message.
    return CallNextHookEx(keyboardHook, code, wParam, lParam);
}
