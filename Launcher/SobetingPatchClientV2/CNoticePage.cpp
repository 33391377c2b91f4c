/*
 * Hosts the web browser control inside a window and points it at one address. Show creates the
 * control, makes this object its client site, activates it in place and then navigates. During
 * activation the control calls back here, and GetWindow and GetWindowContext answer from the
 * window and rectangle that Show stored. The remaining site and frame callbacks give fixed
 * answers, either agreeing without doing work or reporting the feature as not implemented. Close
 * undoes Show, including an attempt that stopped halfway.
 */
#include "CNoticePage.h"

#include "KoLogger3.h"

#include "Platform/Base/CodePage.h"

#include <string>
#include <vector>

CNoticePage::~CNoticePage()
{
    Close();
}

bool CNoticePage::Show(HWND window, const RECT &place, const char *address)
{
    // A repeated Show ends the earlier browser first, so its pointers are not overwritten while
    // still held. The window and place must be stored before DoVerb, whose callbacks read them.
    Close();
    m_hWnd = window;
    m_place = place;
    IOleObject *object = nullptr;
    HRESULT result = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                      reinterpret_cast<void **>(&object));
    if (FAILED(result) || !object)
    {
        g_Log.Print("CNoticePage: the notice page cannot be shown: no web browser (0x%08x)\n",
                    static_cast<unsigned>(result));
        return false;
    }
    m_object = object;
    IWebBrowser2 *browser = nullptr;
    // The site has to be set before the verb runs, because in-place activation asks it for the
    // window and the rectangles. The short-circuit stops at the first failure, and Close then
    // releases what exists.
    if (FAILED(m_object->SetClientSite(this)) ||
        FAILED(m_object->DoVerb(OLEIVERB_SHOW, nullptr, this, 0, window, &m_place)) ||
        FAILED(m_object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void **>(&browser))) || !browser)
    {
        g_Log.Print("CNoticePage: the notice page cannot be placed in the window\n");
        Close();
        return false;
    }
    m_browser = browser;

    // With -1 as the source length the count includes the terminating null: "abc" gives 4. When
    // the conversion fails (0), the one zeroed element leaves an empty string.
    const int length = MultiByteToWideChar(CP_ACP, 0, address, -1, nullptr, 0);
    std::vector<char16_t> wide(length > 0 ? static_cast<size_t>(length) : 1, u'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, address, -1, reinterpret_cast<LPWSTR>(wide.data()), length);
    VARIANT url;
    VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = SysAllocString(reinterpret_cast<LPCOLESTR>(wide.data()));
    result = m_browser->Navigate2(&url, nullptr, nullptr, nullptr, nullptr);
    SysFreeString(url.bstrVal);
    // A failed navigation is only logged. The browser is already in place, so Show still returns
    // true and IsShown stays true.
    if (FAILED(result))
        g_Log.Print("CNoticePage: the notice page \"%s\" is not shown (0x%08x)\n", address,
                    static_cast<unsigned>(result));
    return true;
}

void CNoticePage::Close()
{
    if (m_browser)
    {
        m_browser->Release();
        m_browser = nullptr;
    }
    // The object may exist without m_browser when placing it failed, hence the separate checks.
    // The site is detached before the last Release so that the control keeps no pointer to this
    // object, which its references would not keep alive.
    if (m_object)
    {
        m_object->Close(OLECLOSE_NOSAVE);
        m_object->SetClientSite(nullptr);
        m_object->Release();
        m_object = nullptr;
    }
}

HRESULT CNoticePage::QueryInterface(REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    // Each cast picks the base whose function table matches the requested interface. IUnknown is
    // inherited along several paths, so it is given through IOleClientSite every time, which keeps
    // the object's COM identity the same.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
        *object = static_cast<IOleClientSite *>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
        *object = static_cast<IOleInPlaceSite *>(this);
    else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
        *object = static_cast<IOleInPlaceFrame *>(this);
    else
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}

// Owned by the window: references do not decide its life.
ULONG CNoticePage::AddRef()
{
    return 1;
}

ULONG CNoticePage::Release()
{
    return 1;
}

HRESULT CNoticePage::SaveObject()
{
    return E_NOTIMPL;
}

HRESULT CNoticePage::GetMoniker(DWORD, DWORD, IMoniker **moniker)
{
    if (moniker)
        *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT CNoticePage::GetContainer(IOleContainer **container)
{
    if (container)
        *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT CNoticePage::ShowObject()
{
    return S_OK;
}

HRESULT CNoticePage::OnShowWindow(BOOL)
{
    return S_OK;
}

HRESULT CNoticePage::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

HRESULT CNoticePage::GetWindow(HWND *window)
{
    if (!window)
        return E_POINTER;
    *window = m_hWnd;
    return S_OK;
}

HRESULT CNoticePage::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

HRESULT CNoticePage::CanInPlaceActivate()
{
    return S_OK;
}

HRESULT CNoticePage::OnInPlaceActivate()
{
    return S_OK;
}

HRESULT CNoticePage::OnUIActivate()
{
    return S_OK;
}

HRESULT CNoticePage::GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document, RECT *position,
                                      RECT *clip, OLEINPLACEFRAMEINFO *frameInfo)
{
    // All five outputs are required. A null document tells the control that the frame window is
    // also the document window, and the position and clip rectangles are equal, so the whole place
    // is visible.
    if (!frame || !document || !position || !clip || !frameInfo)
        return E_POINTER;
    *frame = this;
    *document = nullptr;
    *position = m_place;
    *clip = m_place;
    frameInfo->fMDIApp = FALSE;
    frameInfo->hwndFrame = m_hWnd;
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
    return S_OK;
}

HRESULT CNoticePage::Scroll(SIZE)
{
    return E_NOTIMPL;
}

HRESULT CNoticePage::OnUIDeactivate(BOOL)
{
    return S_OK;
}

HRESULT CNoticePage::OnInPlaceDeactivate()
{
    return S_OK;
}

HRESULT CNoticePage::DiscardUndoState()
{
    return E_NOTIMPL;
}

HRESULT CNoticePage::DeactivateAndUndo()
{
    return E_NOTIMPL;
}

HRESULT CNoticePage::OnPosRectChange(const RECT *)
{
    return S_OK;
}

HRESULT CNoticePage::GetBorder(RECT *)
{
    return E_NOTIMPL;
}

HRESULT CNoticePage::RequestBorderSpace(LPCBORDERWIDTHS)
{
    return E_NOTIMPL;
}

HRESULT CNoticePage::SetBorderSpace(LPCBORDERWIDTHS)
{
    return E_NOTIMPL;
}

HRESULT CNoticePage::SetActiveObject(IOleInPlaceActiveObject *, LPCOLESTR)
{
    return S_OK;
}

HRESULT CNoticePage::InsertMenus(HMENU, OLEMENUGROUPWIDTHS *)
{
    return E_NOTIMPL;
}

HRESULT CNoticePage::SetMenu(HMENU, HOLEMENU, HWND)
{
    return S_OK;
}

HRESULT CNoticePage::RemoveMenus(HMENU)
{
    return S_OK;
}

HRESULT CNoticePage::SetStatusText(LPCOLESTR)
{
    return S_OK;
}

HRESULT CNoticePage::EnableModeless(BOOL)
{
    return S_OK;
}

HRESULT CNoticePage::TranslateAccelerator(MSG *, WORD)
{
    // S_FALSE tells the control that the frame did not use the keystroke.
    return S_FALSE;
}
