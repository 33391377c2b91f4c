// The UI fuzz target's base of a UI texture table: no pictures, no render targets; a case's table
// overrides the texture loads it serves.
#pragma once

#include "RaIUITextureDB.h"

class RaFuzzUITextureDB : public RaIUITextureDB
{
  public:
    int LoadTexture(int, int, const char *, int) override
    {
        return 0;
    }
    VaCTexture *GetTexture(int) override
    {
        return nullptr;
    }
    void ReleaseTexture(int) override
    {
    }
    int LoadPicture(const char *, int) override
    {
        return 0;
    }
    VaCTexture *GetPicturePart(int) override
    {
        return nullptr;
    }
    void UnloadPicture() override
    {
    }
    void FreeUnusedTextures() override
    {
    }
    void ReleaseEpisodeTextures() override
    {
    }
    VaCTexture *GetDanceMachineTexture() override
    {
        return nullptr;
    }
    void PrepareDanceMachineTexture() override
    {
    }
    VaCTexture *GetInvenAvatarTexture() override
    {
        return nullptr;
    }
    void PrepareInvenAvatarTexture() override
    {
    }
    VaCTexture *GetEpisodeClearAvatarTexture() override
    {
        return nullptr;
    }
    void PrepareEpisodeClearAvatarTexture() override
    {
    }
};
