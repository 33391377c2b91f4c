// VaCSharedTexture: a texture of the 3D library that many users hold at once, with a count of their
// references. Its owner (the table that made it, when it wants to know) is told before and after
// each change of the count. The table that made it deletes it; the count only tells how many users
// still draw it. Inline throughout, so the game counts without linking the library.
#pragma once

#include "VaCTexture.h"

class VaCSharedTexture;

class VaISharedTextureOwner
{
  public:
    // count is the reference count before, then after the change.
    virtual void OnBeforeRefChange(VaCSharedTexture *texture, int count) = 0;
    virtual void OnAfterRefChange(VaCSharedTexture *texture, int count) = 0;

  protected:
    ~VaISharedTextureOwner() = default;
};

class VaCSharedTexture : public VaCTexture
{
  public:
    // Takes over one reference of the texture, as VaCTexture does; no users yet.
    VaCSharedTexture(IDirect3DTexture9 *texture, int width, int height, VaISharedTextureOwner *owner = nullptr);

    // One more user; answers the new count.
    int AddRef();
    // One user fewer (never below 0); answers the new count.
    int Release();
    int GetRefCount() const;

  private:
    int Change(int delta);

    int m_nRefCount;
    VaISharedTextureOwner *m_pOwner; // not owned
};

inline VaCSharedTexture::VaCSharedTexture(IDirect3DTexture9 *texture, int width, int height,
                                          VaISharedTextureOwner *owner)
    : VaCTexture(texture, width, height), m_nRefCount(0), m_pOwner(owner)
{
}

inline int VaCSharedTexture::Change(int delta)
{
    if (m_pOwner)
        m_pOwner->OnBeforeRefChange(this, m_nRefCount);
    m_nRefCount += delta;
    if (m_nRefCount < 0)
        m_nRefCount = 0;
    if (m_pOwner)
        m_pOwner->OnAfterRefChange(this, m_nRefCount);
    return m_nRefCount;
}

inline int VaCSharedTexture::AddRef()
{
    return Change(1);
}

inline int VaCSharedTexture::Release()
{
    return Change(-1);
}

inline int VaCSharedTexture::GetRefCount() const
{
    return m_nRefCount;
}
