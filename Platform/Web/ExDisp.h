// The web browser control: its class, the browser interface the containers drive and the events
// it sends to their DWebBrowserEvents2 sinks (through IDispatch::Invoke, by dispatch id).
#pragma once

#include "Platform/Web/OleIdl.h"

inline constexpr GUID CLSID_WebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
inline constexpr GUID IID_IWebBrowser2 = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
inline constexpr GUID DIID_DWebBrowserEvents2 = {
    0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

// The events' dispatch ids and their arguments (rgvarg holds the last argument first):
//   DISPID_TITLECHANGE     rgvarg[0] VT_BSTR, the page's title
//   DISPID_BEFORENAVIGATE2 rgvarg[6] VT_DISPATCH the browser, rgvarg[5] VT_BSTR the address,
//                          rgvarg[4..1] empty (flags, frame, post data, headers),
//                          rgvarg[0] VT_BOOL | VT_BYREF Cancel
//   DISPID_NEWWINDOW2      rgvarg[1] VT_DISPATCH | VT_BYREF (no new browser is taken),
//                          rgvarg[0] VT_BOOL | VT_BYREF Cancel
//   DISPID_WINDOWCLOSING   rgvarg[1] VT_BOOL IsChildWindow, rgvarg[0] VT_BOOL | VT_BYREF Cancel
#define DISPID_TITLECHANGE 113
#define DISPID_BEFORENAVIGATE2 250
#define DISPID_NEWWINDOW2 251
#define DISPID_WINDOWCLOSING 263

// The browser: navigation and its document.
class IWebBrowser2 : public IDispatch
{
  public:
    // URL is a VT_BSTR (or a by-reference VARIANT holding one); the other arguments may be null or
    // empty. Only http, https and about addresses are shown; another is refused (E_INVALIDARG,
    // logged) and nothing loads.
    virtual HRESULT Navigate2(VARIANT *URL, VARIANT *flags, VARIANT *targetFrameName, VARIANT *postData,
                              VARIANT *headers) = 0;
    // The shown document (IHTMLDocument2 through QueryInterface).
    virtual HRESULT get_Document(IDispatch **document) = 0;
    virtual HRESULT get_LocationURL(BSTR *url) = 0;
};
