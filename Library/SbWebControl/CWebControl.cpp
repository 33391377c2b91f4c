/*
 * Drives at most one browser host, held in m_pContainer, whose null value is the empty state.
 * Initialize closes the previous page, then stores the new host only once its window exists, so a
 * failure leaves the control empty. Navigate and Resize forward to the host, and CloseWebPage ends
 * it, window first.
 */
#include "CWebControl.h"

#include "CWebContainer.h"

#include "Platform/Base/ObjBase.h"

#include <new>

int nWebControl = 0;

int fnWebControl()
{
    return 42;
}

CWebControl::CWebControl() : m_pContainer(nullptr)
{
}

CWebControl::~CWebControl()
{
    CloseWebPage();
    CoUninitialize();
}

CWebControl &CWebControl::operator=(const CWebControl &other)
{
    if (&other != this)
        CloseWebPage();
    return *this;
}

int CWebControl::Initialize(int x, int y, int width, int height, HWND parent, bool showScrollBars)
{
    CoInitialize(nullptr);
    // A second Initialize replaces the page rather than losing the first host.
    CloseWebPage();
    CWebContainer *container = new (std::nothrow) CWebContainer(showScrollBars);
    if (!container)
        return 0;
    // A RECT holds edges, not sizes: 320 by 240 at 10, 20 becomes 10, 20, 330, 260.
    const RECT place{x, y, x + width, y + height};
    if (!container->Create(parent, place, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0))
    {
        delete container;
        return 0;
    }
    m_pContainer = container;
    m_pContainer->SetPageSize(width, height);
    ShowWindow(m_pContainer->hostWindow, SW_SHOW);
    return 1;
}

void CWebControl::Navigate(const char *address)
{
    if (m_pContainer)
        m_pContainer->Navigate(address);
}

void CWebControl::Resize(int x, int y, int width, int height)
{
    if (m_pContainer && m_pContainer->hostWindow)
        MoveWindow(m_pContainer->hostWindow, x, y, width, height, TRUE);
}

HWND CWebControl::GetWindowHandle()
{
    return m_pContainer ? m_pContainer->hostWindow : nullptr;
}

void CWebControl::CloseWebPage()
{
    if (!m_pContainer)
        return;
    // The parent may already have destroyed this window as its child; the host object still has to
    // be deleted.
    if (m_pContainer->hostWindow && IsWindow(m_pContainer->hostWindow))
        DestroyWindow(m_pContainer->hostWindow);
    delete m_pContainer;
    m_pContainer = nullptr;
}
