// CNoticePage: the patch client's notice page, the web browser control shown in place inside the
// main window. It is the control's container: client site, in-place site and frame in one object
// owned by the window (its reference count never frees it). Without a browser (no display, the
// headless back end) the page is not shown, one line is logged and the window goes on without it.
#pragma once

#include "Platform/Web/ExDisp.h"

class CNoticePage : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame
{
  public:
    CNoticePage() = default;
    virtual ~CNoticePage();
    CNoticePage(const CNoticePage &) = delete;
    CNoticePage &operator=(const CNoticePage &) = delete;

    // Makes the browser at the place in the window and navigates it to the address; false (logged)
    // when the browser cannot be made or placed.
    bool Show(HWND window, const RECT &place, const char *address);
    // Ends the browser; nothing when none was made.
    void Close();
    bool IsShown() const
    {
        return m_browser != nullptr;
    }

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void **object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IOleClientSite
    HRESULT SaveObject() override;
    HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker **moniker) override;
    HRESULT GetContainer(IOleContainer **container) override;
    HRESULT ShowObject() override;
    HRESULT OnShowWindow(BOOL show) override;
    HRESULT RequestNewObjectLayout() override;
    // IOleWindow
    HRESULT GetWindow(HWND *window) override;
    HRESULT ContextSensitiveHelp(BOOL enterMode) override;
    // IOleInPlaceSite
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
    // IOleInPlaceUIWindow, IOleInPlaceFrame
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
    HWND m_hWnd = nullptr;
    RECT m_place{0, 0, 0, 0};
    IOleObject *m_object = nullptr;
    IWebBrowser2 *m_browser = nullptr;
};
