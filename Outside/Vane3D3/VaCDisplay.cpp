/*
 * Holds the device's presentation settings and carries debug text from whoever prints it to
 * whoever draws it. SetUp rewrites the whole parameter block from the init record, and the size
 * getters read that same block, which starts zeroed. Debug lines pile up in a vector until
 * TakeDebugLines empties it.
 */
#include "VaCDisplay.h"

#include "VaIVane3D3.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

VaCDisplay::VaCDisplay() : m_dwBackgroundColor(D3DCOLOR_XRGB(0, 0, 0)), m_nValue(0)
{
    std::memset(&m_PresentParams, 0, sizeof(m_PresentParams));
}

VaCDisplay::~VaCDisplay() = default;

D3DPRESENT_PARAMETERS *VaCDisplay::GetPresentParameters()
{
    return &m_PresentParams;
}

void VaCDisplay::SetBackgroundColor(DWORD color)
{
    m_dwBackgroundColor = color;
}

DWORD VaCDisplay::GetBackgroundColor() const
{
    return m_dwBackgroundColor;
}

void VaCDisplay::SetUp(const VaINITINFO &info)
{
    // Any depth but 16 counts as 32-bit colour, so 0 or 24 gives X8R8G8B8 with D24S8; 16 gives
    // R5G6B5 with D16, which has no stencil bits.
    const bool highColour = info.nColorBits != 16;
    std::memset(&m_PresentParams, 0, sizeof(m_PresentParams));
    // A negative size becomes 0 rather than a huge unsigned number; in windowed mode Direct3D
    // reads 0 as the window's client size.
    m_PresentParams.BackBufferWidth = info.nWidth > 0 ? static_cast<UINT>(info.nWidth) : 0;
    m_PresentParams.BackBufferHeight = info.nHeight > 0 ? static_cast<UINT>(info.nHeight) : 0;
    m_PresentParams.BackBufferFormat = highColour ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    m_PresentParams.BackBufferCount = 1;
    m_PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_PresentParams.hDeviceWindow = info.hWnd;
    m_PresentParams.Windowed = info.bFullScreen ? FALSE : TRUE;
    m_PresentParams.EnableAutoDepthStencil = TRUE;
    m_PresentParams.AutoDepthStencilFormat = highColour ? D3DFMT_D24S8 : D3DFMT_D16;
    // A frame at each refresh of the display: the game draws no more frames than are shown.
    m_PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
}

int VaCDisplay::GetWidth()
{
    return static_cast<int>(m_PresentParams.BackBufferWidth);
}

int VaCDisplay::GetHeight()
{
    return static_cast<int>(m_PresentParams.BackBufferHeight);
}

void VaCDisplay::SetValue(int value)
{
    m_nValue = value;
}

int VaCDisplay::GetValue() const
{
    return m_nValue;
}

void VaCDisplay::DebugPrint(const char *format, ...)
{
    if (!format)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 511 characters and still terminated.
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    m_DebugLines.emplace_back(line);
}

std::vector<std::string> VaCDisplay::TakeDebugLines()
{
    // The swap hands the lines over without copying them and leaves the member empty, so a line is
    // taken once.
    std::vector<std::string> lines;
    lines.swap(m_DebugLines);
    return lines;
}
