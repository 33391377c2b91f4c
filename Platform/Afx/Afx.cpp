// The dialog classes over the Windows calls.
#include "Platform/Afx/AfxWin.h"

#include "Platform/Base/WinBase.h"

#include <map>
#include <mutex>
#include <strings.h>

namespace
{
// Wraps windows, dialogs, controls and drawing handles in objects that share one locked map from
// window handle to object. A subclassed window's messages enter AfxWndProc, which finds the
// object, records the message and calls its virtual WindowProc; handlers that decline it fall back
// through Default() to the window's earlier procedure. Dialogs are bound to their object on the
// first message of their creation, and DDX functions then move values between controls and
// variables. The application object must exist before AfxWinMain runs, because instance handle,
// main window and message filtering are reached through it.
std::recursive_mutex g_lock;
// The pointers are not owned: an entry is removed when its window is destroyed, released or
// outlived by nothing but the window itself, so a lookup does not return a destroyed CWnd.
std::map<HWND, CWnd *> g_windows;
CWinApp *g_app = nullptr;
// The dialog waiting for its window on this thread. It is per thread because the creation messages
// arrive on the thread that creates the dialog, so two threads can make dialogs at once.
thread_local CDialog *t_making = nullptr;

void Remember(HWND window, CWnd *object)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    g_windows[window] = object;
}

void Forget(HWND window)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    g_windows.erase(window);
}
} // namespace

// ---- GDI objects -------------------------------------------------------------------------------

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

BOOL CGdiObject::DeleteObject()
{
    // The handle is cleared after deletion, so an explicit call followed by the destructor deletes
    // it once.
    if (!m_hObject)
        return FALSE;
    const BOOL deleted = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return deleted;
}

// Takes ownership. A null handle is refused before the old object is touched, so a failed
// CreatePen or LoadBitmap leaves the previous object in place. The handle passed must not be the
// one already held, since that one is deleted first.
BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (!object)
        return FALSE;
    DeleteObject();
    m_hObject = object;
    return TRUE;
}

// Gives ownership to the caller: the destructor then finds no handle and deletes nothing.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

CPen::CPen(int style, int width, COLORREF colour)
{
    CreatePen(style, width, colour);
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour)
{
    return Attach(::CreatePen(style, width, colour));
}

CBrush::CBrush(COLORREF colour)
{
    CreateSolidBrush(colour);
}

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    return Attach(::CreateSolidBrush(colour));
}

BOOL CBitmap::LoadBitmap(LPCSTR name)
{
    // Without an application object the module handle is null, so the lookup does not use the
    // program's recorded instance.
    const CWinApp *app = AfxGetApp();
    return Attach(::LoadBitmapA(app ? app->m_hInstance : nullptr, name));
}

BOOL CBitmap::LoadBitmap(UINT id)
{
    return LoadBitmap(MAKEINTRESOURCEA(id));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC *dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

// Returns 0 and leaves the structure untouched when no bitmap is held, which SizeToContent uses to
// skip resizing.
int CBitmap::GetBitmap(BITMAP *info) const
{
    return m_hObject ? ::GetObjectA(m_hObject, sizeof(BITMAP), info) : 0;
}

// ---- device contexts ---------------------------------------------------------------------------

CDC::~CDC()
{
    DeleteDC();
}

BOOL CDC::CreateCompatibleDC(CDC *dc)
{
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    const BOOL deleted = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    return deleted;
}

// The destructor will call DeleteDC on whatever is attached, so a borrowed context must be taken
// out with Detach() before this object ends. Attach while empty: a context already held is
// overwritten, not released.
BOOL CDC::Attach(HDC dc)
{
    if (!dc)
        return FALSE;
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = nullptr;
    return dc;
}

// A null object selects nothing and yields null, the same answer as a failed selection.
HGDIOBJ CDC::SelectObject(CGdiObject *object)
{
    return object ? ::SelectObject(m_hDC, object->m_hObject) : nullptr;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    return ::SelectObject(m_hDC, object);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC *source, int sourceX, int sourceY, DWORD rop)
{
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, rop);
}

void CDC::FillRect(const RECT *rect, CBrush *brush)
{
    if (brush)
        ::FillRect(m_hDC, rect, *brush);
}

void CDC::FillSolidRect(const RECT *rect, COLORREF colour)
{
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
}

POINT CDC::MoveTo(int x, int y)
{
    POINT previous{};
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}

BOOL CDC::LineTo(int x, int y)
{
    return ::LineTo(m_hDC, x, y);
}

COLORREF CDC::SetTextColor(COLORREF colour)
{
    return ::SetTextColor(m_hDC, colour);
}

int CDC::SetBkMode(int mode)
{
    return ::SetBkMode(m_hDC, mode);
}

int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format)
{
    return ::DrawTextA(m_hDC, text, count, rect, format);
}

COLORREF CDC::GetPixel(int x, int y) const
{
    return ::GetPixel(m_hDC, x, y);
}

// The window handle is copied so that the destructor ends painting on the same window even if the
// CWnd has let go of it meanwhile.
CPaintDC::CPaintDC(CWnd *window) : m_hWnd(window ? window->m_hWnd : nullptr)
{
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    // EndPaint deletes the context.
    if (Detach())
        ::EndPaint(m_hWnd, &m_ps);
}

// A null window gives a null handle, for which GetDC returns the context of the whole screen.
CClientDC::CClientDC(CWnd *window) : m_hWnd(window ? window->m_hWnd : nullptr)
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    // A context from GetDC must be released, not deleted. Detaching first leaves the base
    // destructor, which runs next, nothing to delete.
    if (HDC dc = Detach())
        ::ReleaseDC(m_hWnd, dc);
}

// ---- windows -----------------------------------------------------------------------------------

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd *object = CWnd::FromHandlePermanent(window);
    if (!object)
        return DefWindowProcA(window, message, wParam, lParam);
    MSG current{window, message, wParam, lParam, 0, {0, 0}};
    // Messages nest: a handler may send another message to the same window. The outer one is kept
    // and put back afterwards, so that a later Default() in the outer handler still passes on its
    // own message. The object must therefore outlive WindowProc, except for what PostNcDestroy
    // does below.
    const MSG *outer = object->m_pCurrent;
    object->m_pCurrent = &current;
    const LRESULT result = object->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY)
    {
        // The window is gone: the object forgets it, and may delete itself.
        Forget(window);
        object->m_hWnd = nullptr;
        object->m_pCurrent = nullptr;
        // Nothing of the object is used after this call. The handle is already null, so a
        // destructor run from here neither restores a procedure nor looks for a map entry.
        object->PostNcDestroy();
        return result;
    }
    object->m_pCurrent = outer;
    return result;
}

// Releases the window but does not destroy it; the owner of the window still has to do that.
CWnd::~CWnd()
{
    if (m_hWnd)
    {
        // An object that goes before its window leaves the window its first procedure.
        if (m_pfnSuper && IsWindow(m_hWnd))
            SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        Forget(m_hWnd);
    }
}

// The lock covers only the lookup. The returned pointer is not kept alive by it, so the caller
// must know the object will last.
CWnd *CWnd::FromHandlePermanent(HWND window)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    auto it = g_windows.find(window);
    return it == g_windows.end() ? nullptr : it->second;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    // One object stands for one window: an object that has a window, or a window that has an
    // object, is refused. This also makes a null handle from SubclassDlgItem fail cleanly.
    if (!window || !IsWindow(window) || m_hWnd || FromHandlePermanent(window))
        return FALSE;
    // The handle and the map entry are set before the procedure is swapped, so the first message
    // to reach AfxWndProc already finds its object.
    m_hWnd = window;
    Remember(window, this);
    m_pfnSuper =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd *parent)
{
    return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

// Unlike the destructor, it leaves the object reusable: with handle and previous procedure
// cleared, SubclassWindow accepts it again. An empty object returns null.
HWND CWnd::UnsubclassWindow()
{
    HWND window = m_hWnd;
    if (window && m_pfnSuper)
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Forget(window);
    m_pfnSuper = nullptr;
    m_hWnd = nullptr;
    return window;
}

// Only records the pairing and leaves the window's procedure alone. Messages reach WindowProc only
// if that procedure is already AfxWndProc; otherwise the object serves for lookups and calls.
BOOL CWnd::Attach(HWND window)
{
    if (!window || m_hWnd)
        return FALSE;
    m_hWnd = window;
    Remember(window, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    Forget(window);
    m_hWnd = nullptr;
    return window;
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG *)
{
    return FALSE;
}

LRESULT CWnd::Default()
{
    // Outside a message there is nothing to pass on, so the answer is 0. Within one, the message
    // is sent on as it was received: changing a handler's arguments does not change what the
    // earlier procedure sees.
    if (!m_pCurrent)
        return 0;
    const MSG &m = *m_pCurrent;
    return m_pfnSuper ? CallWindowProcA(m_pfnSuper, m.hwnd, m.message, m.wParam, m.lParam)
                      : DefWindowProcA(m.hwnd, m.message, m.wParam, m.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_COMMAND:
        // A nonzero answer means handled. Zero leaves the switch and lets the earlier procedure
        // see the command.
        if (OnCommand(wParam, lParam))
            return 0;
        break;
    case WM_PAINT:
        // An override must validate the window, by a CPaintDC or by Default(), or Windows keeps
        // sending WM_PAINT.
        OnPaint();
        return 0;
    case WM_ERASEBKGND: {
        CDC dc;
        // The context belongs to the sender of the message. It is lent to the CDC for the call and
        // detached afterwards, because the CDC's destructor would otherwise delete it.
        dc.Attach(reinterpret_cast<HDC>(wParam));
        const BOOL erased = OnEraseBkgnd(&dc);
        dc.Detach();
        return erased;
    }
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_HSCROLL:
        // The control is null when the scroll bar is part of the window itself, or when no CWnd
        // stands for the control.
        OnHScroll(LOWORD(wParam), HIWORD(wParam), FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
        return 0;
    case WM_DRAWITEM: {
        auto *item = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        OnDrawItem(static_cast<int>(wParam), item);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: {
        CDC dc;
        dc.Attach(reinterpret_cast<HDC>(wParam));
        // The third argument is the message itself, such as WM_CTLCOLORSTATIC, so an override
        // compares it with the message constants. The returned brush is used after the handler
        // ends and must stay alive.
        HBRUSH brush = OnCtlColor(&dc, FromHandlePermanent(reinterpret_cast<HWND>(lParam)), message);
        dc.Detach();
        return reinterpret_cast<LRESULT>(brush);
    }
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    default:
        break;
    }
    return Default();
}

BOOL CWnd::OnCommand(WPARAM, LPARAM)
{
    return FALSE;
}

void CWnd::OnPaint()
{
    Default();
}

BOOL CWnd::OnEraseBkgnd(CDC *)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CWnd *)
{
    Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT item)
{
    // Reflected to the control when one stands for it.
    if (CWnd *control = item ? FromHandlePermanent(item->hwndItem) : nullptr)
        control->DrawItem(item);
    else
        Default();
}

HBRUSH CWnd::OnCtlColor(CDC *, CWnd *, UINT)
{
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnClose()
{
    Default();
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::PostNcDestroy()
{
}

void CWnd::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CWnd::DoDataExchange(CDataExchange *)
{
}

// Runs DoDataExchange in one direction: TRUE reads controls into variables, FALSE writes variables
// to controls. The answer is TRUE whatever the exchange did, so it does not tell whether a control
// was missing.
BOOL CWnd::UpdateData(BOOL save)
{
    CDataExchange exchange(this, save);
    DoDataExchange(&exchange);
    return TRUE;
}

// Null means either no such control or a control without a CWnd; GetDlgItemHandle tells the two
// apart.
CWnd *CWnd::GetDlgItem(int id) const
{
    return FromHandlePermanent(::GetDlgItem(m_hWnd, id));
}

HWND CWnd::GetDlgItemHandle(int id) const
{
    return ::GetDlgItem(m_hWnd, id);
}

CWnd *CWnd::GetParent() const
{
    return FromHandlePermanent(::GetParent(m_hWnd));
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SetWindowText(LPCSTR text)
{
    ::SendMessageA(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

std::string CWnd::GetWindowText() const
{
    const LRESULT length = ::SendMessageA(m_hWnd, WM_GETTEXTLENGTH, 0, 0);
    // One extra byte holds the terminator that WM_GETTEXT writes. For the text Play the length is
    // 4, the buffer 5, and the 4 characters reported as copied set the final size.
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    const LRESULT copied = ::SendMessageA(m_hWnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE));
}

void CWnd::GetClientRect(LPRECT rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}

// Converts the rectangle in place, one corner at a time, since the Windows call takes a single
// point.
void CWnd::ScreenToClient(LPRECT rect) const
{
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    ::ScreenToClient(m_hWnd, &topLeft);
    ::ScreenToClient(m_hWnd, &bottomRight);
    *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd *after, int x, int y, int width, int height, UINT flags)
{
    // A null window here means the top of the Z order, so pass SWP_NOZORDER to keep the current
    // order.
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, width, height, flags);
}

BOOL CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

void CWnd::Invalidate(BOOL erase)
{
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::InvalidateRect(const RECT *rect, BOOL erase)
{
    ::InvalidateRect(m_hWnd, rect, erase);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

// Invalidating alone would wait for the message loop; UpdateWindow has the window painted before
// this returns.
void CWnd::RedrawWindow()
{
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ::UpdateWindow(m_hWnd);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT milliseconds, TIMERPROC proc)
{
    return ::SetTimer(m_hWnd, id, milliseconds, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id);
}

CWnd *CWnd::SetFocus()
{
    return FromHandlePermanent(::SetFocus(m_hWnd));
}

// ---- dialogs -----------------------------------------------------------------------------------

INT_PTR AfxDlgProc(HWND window, UINT, WPARAM, LPARAM)
{
    // The first message of a dialog being made binds it to its object; everything else reaches
    // the object through AfxWndProc.
    if (t_making && !t_making->m_hWnd)
    {
        CDialog *dialog = t_making;
        // Cleared before binding, so that another dialog created while this one is being set up is
        // not bound to the same object. The message that causes the binding is answered with FALSE
        // here and is not handed to WindowProc.
        t_making = nullptr;
        dialog->SubclassWindow(window);
    }
    return FALSE;
}

CDialog::CDialog(UINT templateId, CWnd *parent) : m_nIDHelp(templateId), m_pParentWnd(parent)
{
}

BOOL CDialog::Create(UINT templateId, CWnd *parent)
{
    m_nIDHelp = templateId;
    m_pParentWnd = parent;
    const CWinApp *app = AfxGetApp();
    HWND owner = parent ? parent->m_hWnd : nullptr;
    t_making = this;
    HWND window =
        CreateDialogParamA(app ? app->m_hInstance : nullptr, MAKEINTRESOURCEA(templateId), owner, &AfxDlgProc, 0);
    // Cleared again in case creation failed before any message arrived; a leftover pointer would
    // be bound to the next dialog made on this thread.
    t_making = nullptr;
    // A window alone is not success: it must also have been bound to this object.
    return window != nullptr && m_hWnd == window;
}

INT_PTR CDialog::DoModal()
{
    CWinApp *app = AfxGetApp();
    // The owner is the given parent, or else the main window, unless this dialog is the main
    // window and would own itself.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd
                              : (app && app->m_pMainWnd && app->m_pMainWnd != this ? app->m_pMainWnd->m_hWnd : nullptr);
    // Reset before creation, because OnInitDialog runs inside it and may already call EndDialog.
    // In that case the window is not shown, the loop is skipped and the result given there is
    // returned.
    m_bEnded = false;
    m_nResult = -1;
    t_making = this;
    HWND window =
        CreateDialogParamA(app ? app->m_hInstance : nullptr, MAKEINTRESOURCEA(m_nIDHelp), owner, &AfxDlgProc, 0);
    t_making = nullptr;
    if (!window)
        return m_bEnded ? m_nResult : -1;
    // Only an owner that was enabled is disabled and later enabled again. With a dialog opened
    // from a dialog, an owner disabled by someone else stays so.
    const bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled)
        ::EnableWindow(owner, FALSE);
    if (!m_bEnded)
        ::ShowWindow(window, SW_SHOW);
    MSG msg{};
    while (!m_bEnded && IsWindow(window))
    {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0)
        {
            // WM_QUIT was meant for the whole program. This loop has consumed it, so it is posted
            // again with the same exit code for the loop outside.
            if (got == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // The windows' own filters come before IsDialogMessage, which would otherwise consume Tab,
        // Enter and Escape.
        if (AfxPreTranslateMessage(&msg))
            continue;
        if (!IsDialogMessageA(window, &msg))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // The owner is enabled before the dialog is destroyed, so that Windows can activate it again;
    // a disabled owner would be passed over for another window.
    if (ownerWasEnabled)
        ::EnableWindow(owner, TRUE);
    if (IsWindow(window))
        ::DestroyWindow(window);
    // A loop that stopped without EndDialog, by WM_QUIT or because the window was destroyed,
    // counts as a cancel.
    return m_bEnded ? m_nResult : IDCANCEL;
}

void CDialog::EndDialog(int result)
{
    // This flag is what stops DoModal's loop, and DoModal then destroys the window. It is recorded
    // even when there is no window.
    m_bEnded = true;
    m_nResult = result;
    if (m_hWnd)
        ::EndDialog(m_hWnd, result);
}

// Fills the controls from the variables and attaches those named by DDX_Control. An override that
// uses such controls must call this first.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // The controls are read while they still exist. UpdateData cannot refuse, so an override that
    // checks input must return without calling this one to keep the dialog open.
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    // BN_CLICKED is 0, so a command that carries only an id passes too: wParam 2 has high word 0
    // and low word IDCANCEL, and reaches OnCancel.
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    if (LOWORD(wParam) == IDOK)
    {
        OnOK();
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL)
    {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answered here without Default(), so OnInitDialog's result goes straight back to the sender.
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- controls ----------------------------------------------------------------------------------

int CButton::GetCheck() const
{
    return static_cast<int>(SendMessage(BM_GETCHECK));
}

void CButton::SetCheck(int check)
{
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

UINT CButton::GetState() const
{
    return static_cast<UINT>(SendMessage(BM_GETSTATE));
}

void CButton::SetState(BOOL pushed)
{
    SendMessage(BM_SETSTATE, static_cast<WPARAM>(pushed));
}

// Returns the picture the button had before. Neither handle is owned by this class, so deleting
// them stays with the caller.
HBITMAP CButton::SetBitmap(HBITMAP bitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

BOOL CBitmapButton::LoadBitmaps(LPCSTR up, LPCSTR pressed, LPCSTR focus, LPCSTR disabled)
{
    // All four are dropped first, so a failed load does not leave a mix of old and new pictures.
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    if (!up || !m_bitmap.LoadBitmap(up))
        return FALSE;
    // The other pictures may be missing: the up picture stands in for them.
    if (pressed)
        m_bitmapSel.LoadBitmap(pressed);
    if (focus)
        m_bitmapFocus.LoadBitmap(focus);
    if (disabled)
        m_bitmapDisabled.LoadBitmap(disabled);
    return TRUE;
}

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT pressed, UINT focus, UINT disabled)
{
    // An id of 0 becomes a null name, which skips an optional picture; for the up picture it makes
    // the load fail.
    return LoadBitmaps(MAKEINTRESOURCEA(up), pressed ? MAKEINTRESOURCEA(pressed) : nullptr,
                       focus ? MAKEINTRESOURCEA(focus) : nullptr, disabled ? MAKEINTRESOURCEA(disabled) : nullptr);
}

BOOL CBitmapButton::AutoLoad(UINT id, CWnd *parent)
{
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    // The caption is the base of the resource names: OK loads OKU, OKD, OKF and OKX. If the
    // caption is empty or the up picture is missing, the answer is FALSE but the control stays
    // subclassed.
    const std::string caption = GetWindowText();
    if (caption.empty())
        return FALSE;
    if (!LoadBitmaps((caption + "U").c_str(), (caption + "D").c_str(), (caption + "F").c_str(),
                     (caption + "X").c_str()))
        return FALSE;
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent()
{
    BITMAP info{};
    if (m_bitmap.GetBitmap(&info))
        SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item)
        return;
    // The first state that has a picture wins, in the order pressed, focus, disabled. A button
    // both pressed and focused, without a pressed picture, shows the focus picture; with neither
    // it shows the up picture.
    CBitmap *picture = &m_bitmap;
    if ((item->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject)
        picture = &m_bitmapSel;
    else if ((item->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject)
        picture = &m_bitmapFocus;
    else if ((item->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
        picture = &m_bitmapDisabled;
    if (!picture->m_hObject)
        return;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    HGDIOBJ old = memory.SelectObject(picture);
    const CRect rect(item->rcItem);
    ::BitBlt(item->hDC, rect.left, rect.top, rect.Width(), rect.Height(), memory.m_hDC, 0, 0, SRCCOPY);
    // The picture must leave the memory context before that is deleted, since a bitmap can be
    // selected into only one context at a time and is needed for the next drawing.
    memory.SelectObject(old);
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

HBITMAP CStatic::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
}

void CProgressCtrl::SetRange(short low, short high)
{
    // Both limits are packed into one value of 16 bits each; SetRange32 is for limits beyond a
    // short.
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(low, high));
}

void CProgressCtrl::SetRange32(int low, int high)
{
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(low), high);
}

void CProgressCtrl::GetRange(int &low, int &high) const
{
    // The flag chooses the limit to report: TRUE the low one, FALSE the high one.
    low = static_cast<int>(SendMessage(PBM_GETRANGE, TRUE));
    high = static_cast<int>(SendMessage(PBM_GETRANGE, FALSE));
}

int CProgressCtrl::GetPos() const
{
    return static_cast<int>(SendMessage(PBM_GETPOS));
}

int CProgressCtrl::SetPos(int position)
{
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position)));
}

int CProgressCtrl::OffsetPos(int delta)
{
    return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta)));
}

int CProgressCtrl::SetStep(int step)
{
    return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step)));
}

int CProgressCtrl::StepIt()
{
    return static_cast<int>(SendMessage(PBM_STEPIT));
}

void CSliderCtrl::SetRange(int low, int high, BOOL redraw)
{
    // The first message asks for no redraw, so a change of both limits repaints at most once, on
    // the second.
    SendMessage(TBM_SETRANGEMIN, FALSE, low);
    SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), high);
}

int CSliderCtrl::GetRangeMin() const
{
    return static_cast<int>(SendMessage(TBM_GETRANGEMIN));
}

int CSliderCtrl::GetRangeMax() const
{
    return static_cast<int>(SendMessage(TBM_GETRANGEMAX));
}

int CSliderCtrl::GetPos() const
{
    return static_cast<int>(SendMessage(TBM_GETPOS));
}

void CSliderCtrl::SetPos(int position)
{
    SendMessage(TBM_SETPOS, TRUE, position);
}

void CSliderCtrl::SetTicFreq(int frequency)
{
    SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency));
}

void CSliderCtrl::SetPageSize(int size)
{
    SendMessage(TBM_SETPAGESIZE, 0, size);
}

int CComboBox::AddString(LPCSTR text)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int CComboBox::InsertString(int index, LPCSTR text)
{
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

int CComboBox::DeleteString(UINT index)
{
    return static_cast<int>(SendMessage(CB_DELETESTRING, index));
}

void CComboBox::ResetContent()
{
    SendMessage(CB_RESETCONTENT);
}

int CComboBox::GetCount() const
{
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}

int CComboBox::GetCurSel() const
{
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}

int CComboBox::SetCurSel(int index)
{
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}

int CComboBox::GetLBTextLen(int index) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}

// The buffer must hold GetLBTextLen(index) + 1 characters, as the message carries no size to limit
// the copy.
int CComboBox::GetLBText(int index, LPSTR text) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

std::string CComboBox::GetLBText(int index) const
{
    const int length = GetLBTextLen(index);
    // A bad index gives CB_ERR, which is -1, and so an empty string. An item that is really empty
    // looks the same to the caller.
    if (length < 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetLBText(index, text.data());
    text.resize(static_cast<size_t>(length));
    return text;
}

int CComboBox::FindStringExact(int start, LPCSTR text) const
{
    return static_cast<int>(
        SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

// ---- data exchange -----------------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control)
    {
        char line[96];
        snprintf(line, sizeof(line), "UpdateData: the dialog has no control %d\n", id);
        OutputDebugStringA(line);
    }
    return control;
}

void DDX_Check(CDataExchange *dx, int id, int &value)
{
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange *dx, int id, int &value)
{
    HWND first = dx->PrepareCtrl(id);
    if (!first)
        return;
    HWND children[512];
    // The count is capped at the array size, so the loops below stay inside the 512 entries.
    const int count = std::min(PlatformGetChildWindows(dx->m_pDlgWnd->m_hWnd, children, 512), 512);
    int at = 0;
    while (at < count && children[at] != first)
        ++at;
    // Stays -1 when no button is checked or the first control is not among the children listed.
    if (dx->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (int i = at; i < count; ++i)
    {
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(children[i], GWL_STYLE));
        // WS_GROUP on a later child starts the next group. The first control is exempt, since it
        // normally carries that style itself.
        if (i > at && (style & WS_GROUP))
            break;
        char name[16] = {};
        GetClassNameA(children[i], name, sizeof(name));
        const DWORD type = style & BS_TYPEMASK;
        // The low style bits mean a button type only for the BUTTON class, so the class is tested
        // too. Other controls take no index: radio, label, radio, radio gives 0, 1 and 2 to the
        // three radios.
        if (strcasecmp(name, "BUTTON") != 0 || (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON))
            continue;
        if (dx->m_bSaveAndValidate)
        {
            if (SendMessageA(children[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        }
        else
            SendMessageA(children[i], BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        ++index;
    }
}

void DDX_Slider(CDataExchange *dx, int id, int &value)
{
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(SendMessageA(control, TBM_GETPOS, 0, 0));
    else
        SendMessageA(control, TBM_SETPOS, TRUE, value);
}

void DDX_CBIndex(CDataExchange *dx, int id, int &value)
{
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    // Both directions use -1 for no selection: it is read when nothing is chosen, and writing it
    // clears the choice.
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0));
    else
        SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void DDX_Control(CDataExchange *dx, int id, CWnd &control)
{
    // Binds once, in either direction of the exchange. Later UpdateData calls find the handle set
    // and do nothing, so the line can stay in DoDataExchange.
    if (control.m_hWnd)
        return;
    if (HWND window = dx->PrepareCtrl(id))
        control.SubclassWindow(window);
}

// ---- the application ---------------------------------------------------------------------------

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName)
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    // An application object constructed later has replaced this one, and its pointer must survive.
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    MSG msg{};
    for (;;)
    {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0)
            break;
        // IsDialogMessage is not called in this loop, so a modeless dialog gets its Tab and Enter
        // handling only if a PreTranslateMessage supplies it.
        if (PreTranslateMessage(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    const int exitCode = ExitInstance();
    // A nonzero ExitInstance overrides the quit code: after PostQuitMessage(3), an answer of 0
    // gives 3 and an answer of 5 gives 5.
    return exitCode ? exitCode : static_cast<int>(msg.wParam);
}

int CWinApp::ExitInstance()
{
    return 0;
}

BOOL CWinApp::PreTranslateMessage(MSG *msg)
{
    // Goes from the message's window up through its parents, passing over windows without a CWnd;
    // the first object to answer TRUE consumes the message. A message without a window is filtered
    // by nobody.
    for (HWND window = msg ? msg->hwnd : nullptr; window; window = ::GetParent(window))
        if (CWnd *object = CWnd::FromHandlePermanent(window))
            if (object->PreTranslateMessage(msg))
                return TRUE;
    return FALSE;
}

CWinApp *AfxGetApp()
{
    return g_app;
}

BOOL AfxPreTranslateMessage(MSG *msg)
{
    if (CWinApp *app = AfxGetApp())
        return app->PreTranslateMessage(msg);
    // Without an application object the same walk is done here, so dialogs keep their filters.
    for (HWND window = msg ? msg->hwnd : nullptr; window; window = ::GetParent(window))
        if (CWnd *object = CWnd::FromHandlePermanent(window))
            if (object->PreTranslateMessage(msg))
                return TRUE;
    return FALSE;
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    CWinApp *app = AfxGetApp();
    if (!app)
        return -1;
    // Set before InitInstance, since dialogs and bitmaps created there take the instance handle
    // from the application object.
    app->m_hInstance = instance;
    app->m_lpCmdLine = commandLine;
    // FALSE skips the message loop, which suits a program whose modal dialog has already run
    // inside InitInstance.
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}

void AfxEnableControlContainer()
{
}

int AfxMessageBox(LPCSTR text, UINT type, UINT)
{
    const CWinApp *app = AfxGetApp();
    // MB_OK alone has no icon bits and gets the exclamation mark; a type with MB_ICONQUESTION
    // keeps its own.
    if (!(type & MB_ICONMASK))
        type |= MB_ICONEXCLAMATION;
    HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
    return MessageBoxA(owner, text, app && app->m_pszAppName ? app->m_pszAppName : "", type);
}
