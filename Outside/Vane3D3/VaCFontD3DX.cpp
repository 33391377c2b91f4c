/*
 * Forwards drawing and the device's lost and reset notices to the D3DX font it holds, whose
 * reference the destructor gives back.
 */
#include "VaCFontD3DX.h"

VaCFontD3DX::VaCFontD3DX(ID3DXFont *font) : m_pFont(font)
{
}

VaCFontD3DX::~VaCFontD3DX()
{
    m_pFont->Release();
}

int VaCFontD3DX::PutText(const char *text, int count, RECT *rect, DWORD format, DWORD colour)
{
    if (!text || !rect)
        return 0;
    return m_pFont->DrawTextA(nullptr, text, count, rect, format, colour);
}

void VaCFontD3DX::OnLostDevice()
{
    m_pFont->OnLostDevice();
}

void VaCFontD3DX::OnResetDevice()
{
    m_pFont->OnResetDevice();
}
