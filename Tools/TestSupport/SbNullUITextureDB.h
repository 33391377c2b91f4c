// A UI texture table of tests without pictures or render targets: every load finds nothing and
// every other operation does nothing. Tests derive from it and override what they serve or watch.
// Header only.
#pragma once

#include "RaIUITextureDB.h"

class SbNullUITextureDB : public RaIUITextureDB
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
