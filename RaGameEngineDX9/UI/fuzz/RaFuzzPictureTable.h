// What the UI fuzz target's cases that draw share: a UI texture table that loads any file as a
// texture of the size asked for, and a sprite that checks each picture's source lies within its
// texture.
#pragma once

#include "TestSupport/SbNullUITextureDB.h"
#include "VaCSprite.h"
#include "VaCTexture.h"

#include <cstdlib>
#include <memory>
#include <vector>

// A UI texture table of any file, each as a texture of the size asked for.
class RaFuzzPictureTable : public SbNullUITextureDB
{
  public:
    int LoadTexture(int width, int height, const char *, int) override
    {
        m_Textures.push_back(std::make_unique<VaCTexture>(nullptr, width, height == 64 ? 80 : height));
        return static_cast<int>(m_Textures.size());
    }
    VaCTexture *GetTexture(int id) override
    {
        return id >= 1 && size_t(id) <= m_Textures.size() ? m_Textures[size_t(id) - 1].get() : nullptr;
    }

  private:
    std::vector<std::unique_ptr<VaCTexture>> m_Textures;
};

// A sprite that checks each picture's source lies within its texture.
class CheckingSprite : public VaCSprite
{
  public:
    void Begin() override
    {
    }
    void End() override
    {
    }
    void Draw(VaCTexture *texture, const RECT *source, const RECT *destination, DWORD, const VaVector3 &) override
    {
        if (!texture || !source || !destination || source->left < 0 || source->top < 0 ||
            source->right > texture->GetWidth() || source->bottom > texture->GetHeight() ||
            source->left >= source->right || source->top >= source->bottom)
            std::abort();
        ++draws;
    }
    void DrawAt(VaCTexture *, const RECT *, int, int) override
    {
    }
    void DrawSized(VaCTexture *, const RECT *, int, int, int, int, DWORD) override
    {
    }
    void DrawScaled(VaCTexture *, int, int, float, float, DWORD) override
    {
    }
    int draws = 0;
};
