// VaCTexture: a picture of the 3D library as its users hold it: a Direct3D 9 texture and its size in
// pixels. The library's tables own their textures; the game only borrows them or holds a table's
// reference. Inline throughout, so the game reads sizes without linking the library.
#pragma once

#include "Platform/Direct3D9/D3D9.h"

class VaCTexture
{
  public:
    // Takes over one reference of the texture (null: a picture without pixels, as test doubles
    // make them).
    VaCTexture(IDirect3DTexture9 *texture, int width, int height);
    virtual ~VaCTexture();
    VaCTexture(const VaCTexture &) = delete;
    VaCTexture &operator=(const VaCTexture &) = delete;

    int GetWidth() const;
    int GetHeight() const;
    IDirect3DTexture9 *GetD3DTexture() const;

  private:
    IDirect3DTexture9 *m_pTexture;
    int m_nWidth;
    int m_nHeight;
};

inline VaCTexture::VaCTexture(IDirect3DTexture9 *texture, int width, int height)
    : m_pTexture(texture), m_nWidth(width), m_nHeight(height)
{
}

inline VaCTexture::~VaCTexture()
{
    if (m_pTexture)
        m_pTexture->Release();
}

inline int VaCTexture::GetWidth() const
{
    return m_nWidth;
}

inline int VaCTexture::GetHeight() const
{
    return m_nHeight;
}

inline IDirect3DTexture9 *VaCTexture::GetD3DTexture() const
{
    return m_pTexture;
}
