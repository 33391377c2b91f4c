// RaIUITextureDB: the 3D library's table of the UI's pictures, read from the game's archives. The
// game engine receives it from the library at start-up and hands it out through GetUITexDB; the
// library owns it and its textures.
//
// A load gives an id, owned by the caller until it releases it; a file loaded twice shares one
// texture. One full-screen picture at a time is kept in four parts. The render textures are drawn
// by the library itself.
#pragma once

class VaCTexture;

class RaIUITextureDB
{
  public:
    // The file of the archive (the game's archive index, 20 for the UI's) as a texture: a new id,
    // 0 when the file is missing or cannot be read. width and height are the size the caller
    // expects; the texture keeps the file's own.
    virtual int LoadTexture(int width, int height, const char *fileName, int archive) = 0;
    // Borrowed; null for an id not loaded or released.
    virtual VaCTexture *GetTexture(int id) = 0;
    // The texture stays cached until FreeUnusedTextures.
    virtual void ReleaseTexture(int id) = 0;
    // A 1024 x 768 picture (other sizes are scaled to it) in parts 0 and 1 of 512 x 512 (top) and
    // 2 and 3 of 512 x 256 (bottom); non-zero on success. It replaces the last picture.
    virtual int LoadPicture(const char *fileName, int archive) = 0;
    // Null for no picture or a part outside 0 to 3.
    virtual VaCTexture *GetPicturePart(int part) = 0;
    virtual void UnloadPicture() = 0;
    // Frees the cached textures no id holds.
    virtual void FreeUnusedTextures() = 0;
    // Frees the textures of the episode folders (a folder name beginning with "Episode") and
    // forgets their ids.
    virtual void ReleaseEpisodeTextures() = 0;
    // The render textures of the dance machine (512 x 512), the inventory avatar (256 x 256) and the
    // episode-clear avatar (512 x 512): null until prepared.
    virtual VaCTexture *GetDanceMachineTexture() = 0;
    virtual void PrepareDanceMachineTexture() = 0;
    virtual VaCTexture *GetInvenAvatarTexture() = 0;
    virtual void PrepareInvenAvatarTexture() = 0;
    virtual VaCTexture *GetEpisodeClearAvatarTexture() = 0;
    virtual void PrepareEpisodeClearAvatarTexture() = 0;

  protected:
    ~RaIUITextureDB() = default;
};
