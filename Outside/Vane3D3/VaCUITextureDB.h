// VaCUITextureDB: the library's table of the UI's pictures (RaIUITextureDB). Files are read through
// the game's archives (VaIGameCallbacks::GetArchive): BMP and TGA through D3DX, JPEG through the
// JPEG library. A file's texture is cached by its name (without regard to case or separator) and
// shared by every id loaded on it; it stays cached after its last id is released until
// FreeUnusedTextures. The render textures are render targets of the device, dropped before a
// reset and made again when prepared.
#pragma once

#include "RaIUITextureDB.h"
#include "VaCTexture.h"
#include "VaIGameCallbacks.h"

#include <map>
#include <memory>
#include <string>

class VaCUITextureDB : public RaIUITextureDB
{
  public:
    // Neither is owned; the callbacks may be null (no files can be read).
    VaCUITextureDB(IDirect3DDevice9 *device, VaIGameCallbacks *callbacks);
    virtual ~VaCUITextureDB();
    VaCUITextureDB(const VaCUITextureDB &) = delete;
    VaCUITextureDB &operator=(const VaCUITextureDB &) = delete;

    int LoadTexture(int width, int height, const char *fileName, int archive) override;
    VaCTexture *GetTexture(int id) override;
    void ReleaseTexture(int id) override;
    int LoadPicture(const char *fileName, int archive) override;
    VaCTexture *GetPicturePart(int part) override;
    void UnloadPicture() override;
    void FreeUnusedTextures() override;
    void ReleaseEpisodeTextures() override;
    VaCTexture *GetDanceMachineTexture() override;
    void PrepareDanceMachineTexture() override;
    VaCTexture *GetInvenAvatarTexture() override;
    void PrepareInvenAvatarTexture() override;
    VaCTexture *GetEpisodeClearAvatarTexture() override;
    void PrepareEpisodeClearAvatarTexture() override;

    // Before a reset of the device: the render textures go.
    void InvalidateDeviceObjects();
    // The file textures cached (held or not).
    size_t GetTextureCount() const;

  private:
    enum
    {
        RT_DANCE_MACHINE,
        RT_INVEN_AVATAR,
        RT_EPISODE_CLEAR_AVATAR,
        RT_COUNT
    };
    struct FILETEXTURE
    {
        std::unique_ptr<VaCTexture> texture;
        int refs = 0;
        bool episode = false;
    };
    // The file's picture, decoded and checked; null (logged) when it cannot be had.
    VaCTexture *ReadTexture(const char *fileName, int archive);
    void Prepare(int which, int size);

    IDirect3DDevice9 *m_pDevice;
    VaIGameCallbacks *m_pCallbacks;
    std::map<std::string, FILETEXTURE> m_Files; // by the name's key
    std::map<int, std::string> m_Ids;           // id to the name's key
    int m_nNextId;
    std::unique_ptr<VaCTexture> m_Picture[4];
    std::unique_ptr<VaCTexture> m_RenderTextures[RT_COUNT];
};
