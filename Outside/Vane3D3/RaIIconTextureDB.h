// RaIIconTextureDB: the 3D library's table of icon textures, one per (icon kind, index), shared by
// reference count. The game engine receives it from the library at start-up and hands it out
// through GetIIconTexDB; the library owns it and its textures. Whoever takes a texture with
// CreateIconTexture gives that reference back with ReleaseIconTexture and the same four values.
// The look-up, digit, key-label and overlay icons are borrowed: the table keeps them until it goes.
// The fallback texture, shown where a picture is missing, is one shared texture that its users
// count their references on (AddRef and Release of VaCSharedTexture); the table keeps it too.
#pragma once

class VaCSharedTexture;
class VaCTexture;

class RaIIconTextureDB
{
  public:
    // The icon of an item kind and index (an item type id, a skill id...), made on first use;
    // takes one reference. Null when the library has no such picture.
    virtual VaCTexture *CreateIconTexture(int kind, int index, int variant, int reserved) = 0;
    // Gives one reference back.
    virtual void ReleaseIconTexture(int kind, int index, int variant, int reserved) = 0;
    // The icon of a kind and index, borrowed; no reference is counted.
    virtual VaCTexture *GetIconTexture(int kind, int index, int flag, int reserved);
    // The digits 0 to 9 and the key labels (0 to 9, then "F" at 10); null outside those.
    virtual VaCTexture *GetDigitIcon(int digit);
    virtual VaCTexture *GetKeyLabelIcon(int label);
    // Laid over an icon that cannot be used.
    virtual VaCTexture *GetOverlayIcon();
    // The one plain texture drawn in place of a missing picture; the caller takes a reference.
    virtual VaCSharedTexture *GetFallbackTexture();

  protected:
    ~RaIIconTextureDB() = default;
};

// A table of counted icons only (as the tests' ledgers are) answers the borrowed ones with null.
inline VaCTexture *RaIIconTextureDB::GetIconTexture(int, int, int, int)
{
    return nullptr;
}
inline VaCTexture *RaIIconTextureDB::GetDigitIcon(int)
{
    return nullptr;
}
inline VaCTexture *RaIIconTextureDB::GetKeyLabelIcon(int)
{
    return nullptr;
}
inline VaCTexture *RaIIconTextureDB::GetOverlayIcon()
{
    return nullptr;
}
inline VaCSharedTexture *RaIIconTextureDB::GetFallbackTexture()
{
    return nullptr;
}
