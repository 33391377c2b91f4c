// The object-linking interfaces between an embedded control and its container, as far as the
// system's containers and the platform's web browser control use them: the control's object
// (IOleObject), the container's sites (IOleClientSite, IOleInPlaceSite), the in-place frame, the
// active object's keyboard entry, and the connection points through which the control's events
// reach their sinks.
#pragma once

#include "Platform/Base/ObjBase.h"
#include "Platform/Base/OleAuto.h"
#include "Platform/Window/WinUser.h"

#define OLEIVERB_PRIMARY 0
#define OLEIVERB_SHOW (-1)
#define OLEIVERB_INPLACEACTIVATE (-5)
#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define OLEOBJ_S_INVALIDVERB ((HRESULT)0x00040180L)
#define CONNECT_E_NOCONNECTION ((HRESULT)0x80040200L)
#define CONNECT_E_CANNOTCONNECT ((HRESULT)0x80040202L)

inline constexpr GUID IID_IOleObject = {0x00000112, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr GUID IID_IOleClientSite = {
    0x00000118, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr GUID IID_IOleWindow = {0x00000114, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr GUID IID_IOleInPlaceUIWindow = {
    0x00000115, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr GUID IID_IOleInPlaceFrame = {
    0x00000116, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr GUID IID_IOleInPlaceActiveObject = {
    0x00000117, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr GUID IID_IOleInPlaceSite = {
    0x00000119, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr GUID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr GUID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

class IMoniker;
class IOleContainer;
class IEnumConnections;
class IEnumConnectionPoints;
typedef RECT BORDERWIDTHS;
typedef const RECT *LPCBORDERWIDTHS;
typedef struct HOLEMENU__ *HOLEMENU;
struct OLEMENUGROUPWIDTHS
{
    LONG width[6];
};

struct OLEINPLACEFRAMEINFO
{
    UINT cb;
    BOOL fMDIApp;
    HWND hwndFrame;
    HACCEL haccel;
    UINT cAccelEntries;
};

class IOleWindow : public IUnknown
{
  public:
    virtual HRESULT GetWindow(HWND *window) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;
};

class IOleInPlaceUIWindow : public IOleWindow
{
  public:
    virtual HRESULT GetBorder(RECT *border) = 0;
    virtual HRESULT RequestBorderSpace(LPCBORDERWIDTHS widths) = 0;
    virtual HRESULT SetBorderSpace(LPCBORDERWIDTHS widths) = 0;
    virtual HRESULT SetActiveObject(class IOleInPlaceActiveObject *object, LPCOLESTR name) = 0;
};

class IOleInPlaceFrame : public IOleInPlaceUIWindow
{
  public:
    virtual HRESULT InsertMenus(HMENU shared, OLEMENUGROUPWIDTHS *widths) = 0;
    virtual HRESULT SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) = 0;
    virtual HRESULT RemoveMenus(HMENU shared) = 0;
    virtual HRESULT SetStatusText(LPCOLESTR text) = 0;
    virtual HRESULT EnableModeless(BOOL enable) = 0;
    virtual HRESULT TranslateAccelerator(MSG *msg, WORD id) = 0;
};

// The container's site of one embedded object.
class IOleClientSite : public IUnknown
{
  public:
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker **moniker) = 0;
    virtual HRESULT GetContainer(IOleContainer **container) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL show) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;
};

// The site's side of showing an object inside the container's window.
class IOleInPlaceSite : public IOleWindow
{
  public:
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    virtual HRESULT OnUIActivate() = 0;
    virtual HRESULT GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document, RECT *position,
                                     RECT *clip, OLEINPLACEFRAMEINFO *frameInfo) = 0;
    virtual HRESULT Scroll(SIZE extent) = 0;
    virtual HRESULT OnUIDeactivate(BOOL undoable) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    virtual HRESULT DiscardUndoState() = 0;
    virtual HRESULT DeactivateAndUndo() = 0;
    virtual HRESULT OnPosRectChange(const RECT *position) = 0;
};

// The embedded object: the calls a container makes to place it and to end it.
class IOleObject : public IUnknown
{
  public:
    virtual HRESULT SetClientSite(IOleClientSite *site) = 0;
    virtual HRESULT GetClientSite(IOleClientSite **site) = 0;
    virtual HRESULT Close(DWORD saveOption) = 0;
    virtual HRESULT DoVerb(LONG verb, MSG *msg, IOleClientSite *site, LONG index, HWND parent,
                           const RECT *position) = 0;
};

// The keyboard entry of an object active in place: keys its container's loop gives it first.
class IOleInPlaceActiveObject : public IOleWindow
{
  public:
    // S_OK when the object took the message, S_FALSE when the container should handle it.
    virtual HRESULT TranslateAccelerator(MSG *msg) = 0;
    virtual HRESULT OnFrameWindowActivate(BOOL activate) = 0;
    virtual HRESULT OnDocWindowActivate(BOOL activate) = 0;
    virtual HRESULT ResizeBorder(const RECT *border, IOleInPlaceUIWindow *window, BOOL frameWindow) = 0;
    virtual HRESULT EnableModeless(BOOL enable) = 0;
};

class IConnectionPointContainer;

// One outgoing interface of an object: sinks advised here receive its calls.
class IConnectionPoint : public IUnknown
{
  public:
    virtual HRESULT GetConnectionInterface(IID *iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer **container) = 0;
    virtual HRESULT Advise(IUnknown *sink, DWORD *cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections **connections) = 0;
};

class IConnectionPointContainer : public IUnknown
{
  public:
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints **points) = 0;
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint **point) = 0;
};
