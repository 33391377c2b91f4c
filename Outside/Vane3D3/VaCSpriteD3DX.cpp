/*
 * Draws parts of textures through one D3DX sprite. The public draws reduce their arguments to a
 * position and two scale factors, and all end in Put, which writes these into the sprite's
 * transform. m_bBegun records whether a batch is open, so Begin and End tolerate unpaired calls
 * and a lone draw can open a batch of its own.
 */
#include "VaCSpriteD3DX.h"

VaCSpriteD3DX::VaCSpriteD3DX(ID3DXSprite *sprite) : m_pSprite(sprite), m_bBegun(false)
{
}

VaCSpriteD3DX::~VaCSpriteD3DX()
{
    if (m_bBegun)
        m_pSprite->End();
    m_pSprite->Release();
}

void VaCSpriteD3DX::Begin()
{
    // The flag follows the D3DX result, so a failed Begin leaves nothing for End to close.
    if (!m_bBegun && SUCCEEDED(m_pSprite->Begin(D3DXSPRITE_ALPHABLEND)))
        m_bBegun = true;
}

void VaCSpriteD3DX::End()
{
    if (m_bBegun)
        m_pSprite->End();
    m_bBegun = false;
}

void VaCSpriteD3DX::Put(VaCTexture *texture, const RECT *source, float x, float y, float scaleX, float scaleY,
                        DWORD colour)
{
    if (!texture || !texture->GetD3DTexture())
        return;
    const RECT whole = {0, 0, texture->GetWidth(), texture->GetHeight()};
    const RECT &from = source ? *source : whole;
    if (from.right <= from.left || from.bottom <= from.top)
        return;
    // Inside the caller's batch this draw must leave the batch open for the draws that follow.
    const bool own = !m_bBegun;
    if (own)
        Begin();
    if (!m_bBegun)
        return;
    D3DXMATRIX transform;
    D3DXMatrixIdentity(&transform);
    transform.m[0][0] = scaleX;
    transform.m[1][1] = scaleY;
    transform.m[3][0] = x;
    transform.m[3][1] = y;
    m_pSprite->SetTransform(&transform);
    m_pSprite->Draw(texture->GetD3DTexture(), &from, nullptr, nullptr, colour);
    // The sprite keeps its transform between draws, so the identity is put back.
    D3DXMatrixIdentity(&transform);
    m_pSprite->SetTransform(&transform);
    if (own)
        End();
}

void VaCSpriteD3DX::Draw(VaCTexture *texture, const RECT *source, const RECT *destination, DWORD colour,
                         const VaVector3 &centre)
{
    if (!texture || !destination)
        return;
    const RECT whole = {0, 0, texture->GetWidth(), texture->GetHeight()};
    const RECT &from = source ? *source : whole;
    const LONG w = from.right - from.left, h = from.bottom - from.top;
    if (w <= 0 || h <= 0)
        return;
    const float scaleX = float(destination->right - destination->left) / float(w);
    const float scaleY = float(destination->bottom - destination->top) / float(h);
    // The centre is in source pixels and is scaled with the picture: a 64 pixel source drawn 128
    // wide has scaleX 2, so a centre.x of 10 shifts it 20 pixels left.
    Put(texture, &from, float(destination->left) - centre.x * scaleX, float(destination->top) - centre.y * scaleY,
        scaleX, scaleY, colour);
}

void VaCSpriteD3DX::DrawAt(VaCTexture *texture, const RECT *source, int x, int y)
{
    Put(texture, source, float(x), float(y), 1.0f, 1.0f, 0xFFFFFFFF);
}

void VaCSpriteD3DX::DrawSized(VaCTexture *texture, const RECT *source, int x, int y, int width, int height,
                              DWORD colour)
{
    const RECT destination = {x, y, x + width, y + height};
    Draw(texture, source, &destination, colour, VaVector3(0.0f, 0.0f, 0.0f));
}

void VaCSpriteD3DX::DrawScaled(VaCTexture *texture, int x, int y, float scaleX, float scaleY, DWORD colour)
{
    Put(texture, nullptr, float(x), float(y), scaleX, scaleY, colour);
}

void VaCSpriteD3DX::OnLostDevice()
{
    // Closes a batch still open, so none spans the reset.
    End();
    m_pSprite->OnLostDevice();
}

void VaCSpriteD3DX::OnResetDevice()
{
    m_pSprite->OnResetDevice();
}
