// The document host's side: how a container tells the browser its display settings and its
// answers to the browser's menus and keys.
#pragma once

#include "Platform/Web/OleIdl.h"

inline constexpr GUID IID_IDocHostUIHandler = {
    0xBD3F23C0, 0xD43E, 0x11CF, {0x89, 0x3B, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x1A}};

#define DOCHOSTUIFLAG_DIALOG 0x1
#define DOCHOSTUIFLAG_DISABLE_HELP_MENU 0x2
#define DOCHOSTUIFLAG_NO3DBORDER 0x4
#define DOCHOSTUIFLAG_SCROLL_NO 0x8
#define DOCHOSTUIDBLCLK_DEFAULT 0
#define CONTEXT_MENU_DEFAULT 0

struct DOCHOSTUIINFO
{
    ULONG cbSize;
    DWORD dwFlags;
    DWORD dwDoubleClick;
    OLECHAR *pchHostCss;
    OLECHAR *pchHostNS;
};

class IDropTarget;
class IDataObject;
class IOleCommandTarget;

class IDocHostUIHandler : public IUnknown
{
  public:
    // S_OK: the host showed its own menu (or none); S_FALSE: the browser shows its own.
    virtual HRESULT ShowContextMenu(DWORD id, POINT *point, IUnknown *target, IDispatch *object) = 0;
    // Asked each time a page is about to be shown.
    virtual HRESULT GetHostInfo(DOCHOSTUIINFO *info) = 0;
    virtual HRESULT ShowUI(DWORD id, IOleInPlaceActiveObject *active, IOleCommandTarget *target,
                           IOleInPlaceFrame *frame, IOleInPlaceUIWindow *document) = 0;
    virtual HRESULT HideUI() = 0;
    virtual HRESULT UpdateUI() = 0;
    virtual HRESULT EnableModeless(BOOL enable) = 0;
    virtual HRESULT OnDocWindowActivate(BOOL activate) = 0;
    virtual HRESULT OnFrameWindowActivate(BOOL activate) = 0;
    virtual HRESULT ResizeBorder(const RECT *border, IOleInPlaceUIWindow *window, BOOL frameWindow) = 0;
    virtual HRESULT TranslateAccelerator(MSG *msg, const GUID *group, DWORD command) = 0;
    virtual HRESULT GetOptionKeyPath(OLECHAR **key, DWORD reserved) = 0;
    virtual HRESULT GetDropTarget(IDropTarget *target, IDropTarget **replacement) = 0;
    virtual HRESULT GetExternal(IDispatch **external) = 0;
    virtual HRESULT TranslateUrl(DWORD translate, OLECHAR *url, OLECHAR **translated) = 0;
    virtual HRESULT FilterDataObject(IDataObject *object, IDataObject **replacement) = 0;
};
