// The host behind a CWebControl: a child window that makes the web browser control inside itself
// and is its container (client site, in-place site, in-place frame, document host UI handler and
// event sink, each a part of this object), keeps the page at a fixed size whenever the browser's
// window moves, and lets Tab and Enter reach the page through a message hook of its thread.
//
// The parts are not reference counted (AddRef and Release answer 1): they live exactly as long as
// the host, which therefore takes its sink off the browser and closes the browser before it goes.
// The host owns the browser's references; the control owns the host. One thread: the one that
// made the host window.
#pragma once

#include "Platform/Web/ExDisp.h"
#include "Platform/Web/MsHtmHst.h"
#include "Platform/Web/OleIdl.h"
#include "Platform/Window/WinUser.h"

class CWebContainer
{
  public:
    class CClientSite : public IOleClientSite
    {
      public:
        explicit CClientSite(CWebContainer *container) : m_pContainer(container)
        {
        }
        HRESULT QueryInterface(REFIID riid, void **object) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT SaveObject() override;
        HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker **moniker) override;
        HRESULT GetContainer(IOleContainer **container) override;
        HRESULT ShowObject() override;
        HRESULT OnShowWindow(BOOL show) override;
        HRESULT RequestNewObjectLayout() override;

      private:
        CWebContainer *m_pContainer;
    };

    class CInPlaceSite : public IOleInPlaceSite
    {
      public:
        explicit CInPlaceSite(CWebContainer *container) : m_pContainer(container)
        {
        }
        HRESULT QueryInterface(REFIID riid, void **object) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT GetWindow(HWND *window) override;
        HRESULT ContextSensitiveHelp(BOOL enterMode) override;
        HRESULT CanInPlaceActivate() override;
        HRESULT OnInPlaceActivate() override;
        HRESULT OnUIActivate() override;
        HRESULT GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document, RECT *position, RECT *clip,
                                 OLEINPLACEFRAMEINFO *frameInfo) override;
        HRESULT Scroll(SIZE extent) override;
        HRESULT OnUIDeactivate(BOOL undoable) override;
        HRESULT OnInPlaceDeactivate() override;
        HRESULT DiscardUndoState() override;
        HRESULT DeactivateAndUndo() override;
        HRESULT OnPosRectChange(const RECT *position) override;

      private:
        CWebContainer *m_pContainer;
    };

    class CInPlaceFrame : public IOleInPlaceFrame
    {
      public:
        explicit CInPlaceFrame(CWebContainer *container) : m_pContainer(container)
        {
        }
        HRESULT QueryInterface(REFIID riid, void **object) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT GetWindow(HWND *window) override;
        HRESULT ContextSensitiveHelp(BOOL enterMode) override;
        HRESULT GetBorder(RECT *border) override;
        HRESULT RequestBorderSpace(LPCBORDERWIDTHS widths) override;
        HRESULT SetBorderSpace(LPCBORDERWIDTHS widths) override;
        HRESULT SetActiveObject(IOleInPlaceActiveObject *object, LPCOLESTR name) override;
        HRESULT InsertMenus(HMENU shared, OLEMENUGROUPWIDTHS *widths) override;
        HRESULT SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) override;
        HRESULT RemoveMenus(HMENU shared) override;
        HRESULT SetStatusText(LPCOLESTR text) override;
        HRESULT EnableModeless(BOOL enable) override;
        HRESULT TranslateAccelerator(MSG *msg, WORD id) override;

      private:
        CWebContainer *m_pContainer;
    };

    class CUIHandler : public IDocHostUIHandler
    {
      public:
        explicit CUIHandler(CWebContainer *container) : m_pContainer(container)
        {
        }
        HRESULT QueryInterface(REFIID riid, void **object) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT ShowContextMenu(DWORD id, POINT *point, IUnknown *target, IDispatch *object) override;
        HRESULT GetHostInfo(DOCHOSTUIINFO *info) override;
        HRESULT ShowUI(DWORD id, IOleInPlaceActiveObject *active, IOleCommandTarget *target, IOleInPlaceFrame *frame,
                       IOleInPlaceUIWindow *document) override;
        HRESULT HideUI() override;
        HRESULT UpdateUI() override;
        HRESULT EnableModeless(BOOL enable) override;
        HRESULT OnDocWindowActivate(BOOL activate) override;
        HRESULT OnFrameWindowActivate(BOOL activate) override;
        HRESULT ResizeBorder(const RECT *border, IOleInPlaceUIWindow *window, BOOL frameWindow) override;
        HRESULT TranslateAccelerator(MSG *msg, const GUID *group, DWORD command) override;
        HRESULT GetOptionKeyPath(OLECHAR **key, DWORD reserved) override;
        HRESULT GetDropTarget(IDropTarget *target, IDropTarget **replacement) override;
        HRESULT GetExternal(IDispatch **external) override;
        HRESULT TranslateUrl(DWORD translate, OLECHAR *url, OLECHAR **translated) override;
        HRESULT FilterDataObject(IDataObject *object, IDataObject **replacement) override;

      private:
        CWebContainer *m_pContainer;
    };

    // The browser's events (DWebBrowserEvents2), by dispatch id.
    class CEventSink : public IDispatch
    {
      public:
        explicit CEventSink(CWebContainer *container) : m_pContainer(container)
        {
        }
        HRESULT QueryInterface(REFIID riid, void **object) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT GetTypeInfoCount(UINT *count) override;
        HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo **info) override;
        HRESULT GetIDsOfNames(REFIID riid, LPCOLESTR *names, UINT count, LCID locale, DISPID *ids) override;
        HRESULT Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS *params, VARIANT *result,
                       EXCEPINFO *exception, UINT *argumentError) override;

      private:
        CWebContainer *m_pContainer;
    };

    // The longest address handed to the browser, in UTF-16 units with its terminator; a longer one
    // is refused, never cut (a cut address leads elsewhere).
    static const int MAX_ADDRESS = 4096;
    // The longest window text a title becomes, in bytes with its terminator.
    static const int MAX_TITLE = 1024;

    // Becomes the keyboard hook's target. showScrollBars decides for this host's pages.
    explicit CWebContainer(bool showScrollBars);
    ~CWebContainer();
    CWebContainer(const CWebContainer &) = delete;
    CWebContainer &operator=(const CWebContainer &) = delete;

    // Registers the host window class on first use and makes the host window, which makes the
    // browser in it; null when the window cannot be made.
    HWND Create(HWND parent, const RECT &place, DWORD style, DWORD exStyle);
    // The address is text in the system code page.
    void Navigate(const char *address);
    void SetPageSize(int width, int height);
    // The host window's class name, "ATL:" and eight hex digits (empty before the first host).
    static const char *ClassName();

    HWND hostWindow;
    HWND browserWindow;
    IOleObject *oleObject;
    IWebBrowser2 *webBrowser;
    CClientSite clientSite;
    CInPlaceSite inPlaceSite;
    CInPlaceFrame inPlaceFrame;
    CUIHandler uiHandler;
    CEventSink eventSink;
    int pageWidth;
    int pageHeight;
    bool showScrollBars;

    // Of the thread that owns the hosts: the installed hook (or null), the host whose browser
    // receives Tab and Enter, and the tick of the last key-down let through.
    static HHOOK keyboardHook;
    static CWebContainer *hookTarget;
    static DWORD lastKeyTick;

  private:
    static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ContainedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
    void OnCreate();
    void OnPosChanged();
    void OnTitleChange(const VARIANT &title);
    void ReleaseBrowser();

    IConnectionPoint *m_pEventPoint;
    DWORD m_dwEventCookie;
    WNDPROC m_pfnBrowserProc; // the browser window's own procedure, while it is subclassed
};
