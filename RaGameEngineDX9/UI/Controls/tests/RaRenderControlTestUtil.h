// Helpers of the game-drawn controls' tests: textures that tell themselves apart by name, a
// counting icon texture table (references per key, look-ups, the digit, key-label and overlay icons
// of known sizes, keys without a picture), and the images a recording renderer was given, by name.
#pragma once

#include "RaUIElementTestUtil.h"

#include "RaIIconTextureDB.h"
#include "VaCSharedTexture.h"
#include "VaCTexture.h"

#include "TestSupport/MRecordingRenderer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class MIBase2D;

// A picture of the tests with a name: its Direct3D texture draws nothing; the recording renderer
// sees that texture, by which the name is found again.
class RaNamedTexture
{
  public:
    RaNamedTexture(const std::string &name, int width, int height);
    ~RaNamedTexture();
    RaNamedTexture(const RaNamedTexture &) = delete;
    RaNamedTexture &operator=(const RaNamedTexture &) = delete;
    VaCTexture *Get();
    // The name of a live named texture's Direct3D texture; "" for null, "?" for any other.
    static std::string NameOf(IDirect3DTexture9 *texture);

  private:
    class Inert;
    std::unique_ptr<Inert> m_pD3D;
    std::unique_ptr<VaCTexture> m_pTexture;
};

// Counted icons are "held K,I,V" (32 x 32), looked-up ones "icon K,I,F" (32 x 32), digits "digit D"
// (10 x 12), key labels "key D" and "key F" (12 x 14), the overlay "overlay" (40 x 40); the fallback
// texture is a shared texture without pixels (32 x 32) whose references the users count.
class RaCountingIconDB : public RaIIconTextureDB
{
  public:
    VaCTexture *CreateIconTexture(int kind, int index, int variant, int reserved) override;
    void ReleaseIconTexture(int kind, int index, int variant, int reserved) override;
    VaCTexture *GetIconTexture(int kind, int index, int flag, int reserved) override;
    VaCTexture *GetDigitIcon(int digit) override;
    VaCTexture *GetKeyLabelIcon(int label) override;
    VaCTexture *GetOverlayIcon() override;
    VaCSharedTexture *GetFallbackTexture() override;

    // References held together; a key given back more often than taken counts 1000.
    int Held() const;
    // Every call of any kind.
    int Calls() const;

    std::set<std::pair<int, int>> missing; // (kind, index) without a picture
    std::map<std::tuple<int, int, int, int>, int> refs;
    std::vector<std::string> acquires; // "K,I,V,R"
    std::vector<std::string> releases; // "K,I,V,R"
    std::vector<std::string> lookups;  // "K,I,F,R"
    int sharedCalls = 0;               // digit, key-label and overlay look-ups

  private:
    VaCTexture *Named(const std::string &name, int width, int height);
    std::map<std::string, std::unique_ptr<RaNamedTexture>> m_Textures;

  public:
    VaCSharedTexture fallback{nullptr, 32, 32};
};

// The images the renderer drew, each "name (x,y) WxH AARRGGBB".
std::vector<std::string> RaDrawnImages(const MRecordingRenderer &renderer);
// The kit's own part of a static without a picture: its filled rectangle and its frame.
int RaKitShapes(const MRecordingRenderer &renderer);

// The controls' tests: the counting icon table and the ledger UI texture table, handed out by an
// engine of the tests while the fixture lives.
class RaRenderControlTest : public ::testing::Test
{
  protected:
    RaRenderControlTest();
    ~RaRenderControlTest() override;
    // Draws the control with the origin (5, 5) through a recording renderer (no drawing off the
    // screen): the images drawn, and the kit's shapes in *shapes.
    std::vector<std::string> Draw(MIBase2D *control, int *shapes = nullptr);

    RaCountingIconDB m_Icons;
    RaLedgerUITextureDB m_UITable;
    RaElementTestEngine m_Engine;
};
