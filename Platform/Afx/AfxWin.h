// The dialog classes of the launcher tools: application, windows, dialogs, buttons, picture
// buttons, statics, progress bars, sliders, combo boxes, device contexts and GDI objects, written
// over the Windows calls of the window and desktop layers (in libPlatformDesktop.so).
//
// A CWnd stands for a window it created, subclassed (SubclassWindow, SubclassDlgItem,
// DDX_Control) or made as a dialog; the window's messages reach its virtual WindowProc, which
// calls the On... handlers; Default() gives a message to the window's previous procedure. A
// WM_DRAWITEM of a control that is a CWnd is reflected to the control's DrawItem.
#pragma once

#include "Platform/Desktop/WinDialog.h"
#include "Platform/Desktop/WinGdiDraw.h"
#include "Platform/Window/MessageBox.h"

#include <string>

class CWnd;
class CDC;

class CRect : public RECT
{
  public:
    CRect()
    {
        left = top = right = bottom = 0;
    }
    CRect(int l, int t, int r, int b)
    {
        left = l, top = t, right = r, bottom = b;
    }
    CRect(const RECT &rect)
    {
        *static_cast<RECT *>(this) = rect;
    }
    int Width() const
    {
        return right - left;
    }
    int Height() const
    {
        return bottom - top;
    }
    operator LPRECT()
    {
        return this;
    }
    operator const RECT *() const
    {
        return this;
    }
};

// GDI objects own their handle and delete it with themselves.
class CGdiObject
{
  public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject &) = delete;
    CGdiObject &operator=(const CGdiObject &) = delete;
    BOOL DeleteObject();
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    HGDIOBJ GetSafeHandle() const
    {
        return m_hObject;
    }

    HGDIOBJ m_hObject = nullptr;
};

class CPen : public CGdiObject
{
  public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour);
    BOOL CreatePen(int style, int width, COLORREF colour);
    operator HPEN() const
    {
        return static_cast<HPEN>(m_hObject);
    }
};

class CBrush : public CGdiObject
{
  public:
    CBrush() = default;
    explicit CBrush(COLORREF colour);
    BOOL CreateSolidBrush(COLORREF colour);
    operator HBRUSH() const
    {
        return static_cast<HBRUSH>(m_hObject);
    }
};

class CBitmap : public CGdiObject
{
  public:
    // From the program's bitmap resources.
    BOOL LoadBitmap(LPCSTR name);
    BOOL LoadBitmap(UINT id);
    BOOL CreateCompatibleBitmap(CDC *dc, int width, int height);
    int GetBitmap(BITMAP *info) const;
    operator HBITMAP() const
    {
        return static_cast<HBITMAP>(m_hObject);
    }
};

class CDC
{
  public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC &) = delete;
    CDC &operator=(const CDC &) = delete;

    BOOL CreateCompatibleDC(CDC *dc);
    BOOL DeleteDC();
    BOOL Attach(HDC dc);
    HDC Detach();
    HDC GetSafeHdc() const
    {
        return m_hDC;
    }
    operator HDC() const
    {
        return m_hDC;
    }

    // Returns the handle selected before, to be selected again.
    HGDIOBJ SelectObject(CGdiObject *object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    BOOL BitBlt(int x, int y, int width, int height, CDC *source, int sourceX, int sourceY, DWORD rop);
    void FillRect(const RECT *rect, CBrush *brush);
    void FillSolidRect(const RECT *rect, COLORREF colour);
    POINT MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    COLORREF SetTextColor(COLORREF colour);
    int SetBkMode(int mode);
    int DrawText(LPCSTR text, int count, LPRECT rect, UINT format);
    COLORREF GetPixel(int x, int y) const;

    HDC m_hDC = nullptr;
};

class CPaintDC : public CDC
{
  public:
    explicit CPaintDC(CWnd *window);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};
    HWND m_hWnd;
};

class CClientDC : public CDC
{
  public:
    explicit CClientDC(CWnd *window);
    ~CClientDC() override;

    HWND m_hWnd;
};

class CDataExchange
{
  public:
    CDataExchange(CWnd *dialog, BOOL save) : m_bSaveAndValidate(save), m_pDlgWnd(dialog)
    {
    }
    HWND PrepareCtrl(int id);

    BOOL m_bSaveAndValidate;
    CWnd *m_pDlgWnd;
};

class CWnd
{
  public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd &) = delete;
    CWnd &operator=(const CWnd &) = delete;

    // The CWnd of a window, null for a window none stands for.
    static CWnd *FromHandlePermanent(HWND window);
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd *parent);
    HWND UnsubclassWindow();
    BOOL Attach(HWND window);
    HWND Detach();
    HWND GetSafeHwnd() const
    {
        return m_hWnd;
    }
    operator HWND() const
    {
        return m_hWnd;
    }

    virtual BOOL DestroyWindow();
    virtual BOOL PreTranslateMessage(MSG *msg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message as the window's previous procedure handles it.
    LRESULT Default();
    virtual void DoDataExchange(CDataExchange *dx);
    BOOL UpdateData(BOOL save = TRUE);

    CWnd *GetDlgItem(int id) const;
    HWND GetDlgItemHandle(int id) const;
    CWnd *GetParent() const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SetWindowText(LPCSTR text);
    std::string GetWindowText() const;
    DWORD GetStyle() const;
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void ScreenToClient(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd *after, int x, int y, int width, int height, UINT flags);
    BOOL ShowWindow(int command);
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT *rect, BOOL erase = TRUE);
    void UpdateWindow();
    void RedrawWindow();
    UINT_PTR SetTimer(UINT_PTR id, UINT milliseconds, TIMERPROC proc);
    BOOL KillTimer(UINT_PTR id);
    CWnd *SetFocus();

    HWND m_hWnd = nullptr;

  protected:
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC *dc);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnHScroll(UINT code, UINT position, CWnd *control);
    virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    virtual HBRUSH OnCtlColor(CDC *dc, CWnd *control, UINT kind);
    virtual void OnClose();
    virtual void OnDestroy();
    virtual void PostNcDestroy();
    // An owner-draw control's drawing, reflected from its parent's WM_DRAWITEM.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);

  private:
    friend LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    WNDPROC m_pfnSuper = nullptr;
    const MSG *m_pCurrent = nullptr;
};

class CDialog : public CWnd
{
  public:
    explicit CDialog(UINT templateId, CWnd *parent = nullptr);
    // Runs the dialog with the application's PreTranslateMessage before the dialog keys; returns
    // EndDialog's result, -1 when the template cannot be made into a dialog.
    virtual INT_PTR DoModal();
    // A modeless dialog.
    BOOL Create(UINT templateId, CWnd *parent = nullptr);
    void EndDialog(int result);
    virtual BOOL OnInitDialog();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDHelp;
    CWnd *m_pParentWnd;

  protected:
    virtual void OnOK();
    virtual void OnCancel();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  private:
    friend INT_PTR AfxDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool m_bEnded = false;
    int m_nResult = 0;
};

class CButton : public CWnd
{
  public:
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void SetState(BOOL pushed);
    HBITMAP SetBitmap(HBITMAP bitmap);
};

class CBitmapButton : public CButton
{
  public:
    // The pictures by resource name: up, pressed, focus, disabled (the last three may be null).
    BOOL LoadBitmaps(LPCSTR up, LPCSTR pressed = nullptr, LPCSTR focus = nullptr, LPCSTR disabled = nullptr);
    BOOL LoadBitmaps(UINT up, UINT pressed = 0, UINT focus = 0, UINT disabled = 0);
    // Subclasses the parent's control with the id and loads the pictures its caption names with
    // the suffixes U, D, F and X; sized to the up picture. FALSE without the up picture.
    BOOL AutoLoad(UINT id, CWnd *parent);
    void SizeToContent();
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};

class CStatic : public CWnd
{
  public:
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

class CProgressCtrl : public CWnd
{
  public:
    void SetRange(short low, short high);
    void SetRange32(int low, int high);
    void GetRange(int &low, int &high) const;
    int GetPos() const;
    int SetPos(int position);
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
};

class CSliderCtrl : public CWnd
{
  public:
    void SetRange(int low, int high, BOOL redraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    int GetPos() const;
    void SetPos(int position);
    void SetTicFreq(int frequency);
    void SetPageSize(int size);
};

class CComboBox : public CWnd
{
  public:
    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetLBTextLen(int index) const;
    int GetLBText(int index, LPSTR text) const;
    std::string GetLBText(int index) const;
    int FindStringExact(int start, LPCSTR text) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
};

class CWinApp
{
  public:
    explicit CWinApp(LPCSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp &) = delete;
    CWinApp &operator=(const CWinApp &) = delete;

    virtual BOOL InitInstance();
    // The message loop until WM_QUIT; its wParam (and ExitInstance's answer) is the result.
    virtual int Run();
    virtual int ExitInstance();
    // The window under the message and its parents first, then nothing more.
    virtual BOOL PreTranslateMessage(MSG *msg);

    LPCSTR m_pszAppName;
    CWnd *m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
};

CWinApp *AfxGetApp();
// The program's start: InitInstance, then Run when it answered TRUE, else ExitInstance.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
// Controls of other makers are not offered: nothing to enable.
void AfxEnableControlContainer();
// A box modal to the main window with the application's name as caption; an exclamation mark when
// the type names no icon.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The application's PreTranslateMessage, as the dialogs' loops call it.
BOOL AfxPreTranslateMessage(MSG *msg);
LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR AfxDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void DDX_Check(CDataExchange *dx, int id, int &value);
// The index of the checked button in the group that starts at the id (-1: none).
void DDX_Radio(CDataExchange *dx, int id, int &value);
void DDX_Slider(CDataExchange *dx, int id, int &value);
void DDX_CBIndex(CDataExchange *dx, int id, int &value);
void DDX_Control(CDataExchange *dx, int id, CWnd &control);
