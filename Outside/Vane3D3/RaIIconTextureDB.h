// RaIIconTextureDB: the 3D library's table of icon textures, one per (icon kind, index), shared by
// reference count. The game engine receives it from the library at start-up and hands it out
// through GetIIconTexDB; the library owns it and its textures. Whoever takes a texture with
// CreateIconTexture gives that reference back with ReleaseIconTexture and the same four values.
//
// Only the operations the game calls so far are declared; the look-up, digit and key-label icons
// come with the screens that draw them.
#pragma once

class VaCTexture;

class RaIIconTextureDB
{
  public:
    // The icon of an item kind and index (an item type id, a skill id...), loaded on first use;
    // takes one reference. Null when the library has no such picture.
    virtual VaCTexture *CreateIconTexture(int kind, int index, int variant, int reserved) = 0;
    // Gives one reference back.
    virtual void ReleaseIconTexture(int kind, int index, int variant, int reserved) = 0;

  protected:
    ~RaIIconTextureDB() = default;
};
