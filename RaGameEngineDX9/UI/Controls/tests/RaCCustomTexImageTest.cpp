// The texture image control: the sizes and places of its entries (numbers, sheet cells, the
// alignments), its presses, the icon references it takes and gives back, and what it draws.
#include "RaCCustomTexImage.h"
#include "RaCGameEngine.h"
#include "RaCTextureImage.h"
#include "RaUIControlTestUtil.h"

#include "RaIIconTextureDB.h"
#include "VaCAnimatedGIF.h"
#include "VaCTexture.h"

#include "MKitControlClasses.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/MRecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

namespace
{
// Counts the references per look-up; kind 9 has no pictures. Digit d is a texture of 10 + d pixels.
class CountingIcons : public RaIIconTextureDB
{
  public:
    CountingIcons()
    {
        for (int d = 0; d < 10; ++d)
            m_Digits[d] = std::make_unique<VaCTexture>(nullptr, 10 + d, 10 + d);
    }
    VaCTexture *CreateIconTexture(int kind, int index, int variant, int reserved) override
    {
        if (kind == 9)
            return nullptr;
        const auto key = std::make_tuple(kind, index, variant, reserved);
        ++m_Refs[key];
        auto &texture = m_Textures[key];
        if (!texture)
            texture = std::make_unique<VaCTexture>(nullptr, 32, 24);
        return texture.get();
    }
    void ReleaseIconTexture(int kind, int index, int variant, int reserved) override
    {
        --m_Refs[std::make_tuple(kind, index, variant, reserved)];
    }
    VaCTexture *GetDigitIcon(int digit) override
    {
        return digit >= 0 && digit < 10 ? m_Digits[digit].get() : nullptr;
    }
    // The references held together; one given back twice counts as many.
    int Held() const
    {
        int held = 0;
        for (const auto &entry : m_Refs)
            held += entry.second < 0 ? 1000 : entry.second;
        return held;
    }
    std::map<std::tuple<int, int, int, int>, int> m_Refs;
    std::map<std::tuple<int, int, int, int>, std::unique_ptr<VaCTexture>> m_Textures;
    std::unique_ptr<VaCTexture> m_Digits[10];
};

// Notes each image drawn as "(x,y) w x h" with the texture the image object carried and its tint.
class ImageRenderer : public MRecordingRenderer
{
  public:
    int32_t DrawImage(MIUnknown *image, const POINT *position, const POINT *centre, const RECT *source,
                      uint32_t colour) override
    {
        MIImageTexture *texture = nullptr;
        if (image && image->QueryInterface(&MIID_IMAGE_TEXTURE, reinterpret_cast<void **>(&texture)))
        {
            char line[128];
            snprintf(line, sizeof(line), "(%d,%d) %dx%d %08x", position->x, position->y, texture->GetWidth(),
                     texture->GetHeight(), colour);
            std::string text = line;
            if (source)
                text += " src(" + std::to_string(source->left) + "," + std::to_string(source->top) + "," +
                        std::to_string(source->right) + "," + std::to_string(source->bottom) + ")";
            m_Images.push_back(text);
            texture->Release();
        }
        return MRecordingRenderer::DrawImage(image, position, centre, source, colour);
    }
    std::vector<std::string> m_Images;
};

class FakeGif : public VaCAnimatedGIF
{
  public:
    void Animate(int) override
    {
        ++m_nAnimated;
    }
    VaCTexture *GetTexture() override
    {
        return &m_Frame;
    }
    VaCTexture m_Frame{nullptr, 20, 10};
    int m_nAnimated = 0;
};

class RaCCustomTexImageTest : public ::testing::Test
{
  protected:
    RaCCustomTexImageTest() : m_Engine(new RaCGameEngine(nullptr))
    {
        MRegisterKitControlClasses();
        m_Engine->SetIIconTexDB(&m_Icons);
    }
    ~RaCCustomTexImageTest() override
    {
        m_Engine->SetIIconTexDB(nullptr);
        m_Engine->Release();
    }

    CountingIcons m_Icons;
    RaCGameEngine *m_Engine;
};

TEST_F(RaCCustomTexImageTest, NumbersArePlacedForASlot)
{
    RaCCustomTexImage image;
    const struct
    {
        int number, width, offsetX;
    } cases[] = {{100, 21, 3}, {5, 7, 10}, {-12, 21, 3}, {1234, 28, 0}};
    for (const auto &c : cases)
    {
        RaCTexImageEntry *entry = image.AddNumberImage(c.number);
        EXPECT_EQ(c.width, entry->m_nWidth) << c.number;
        EXPECT_EQ(7, entry->m_nHeight);
        EXPECT_EQ(c.offsetX, entry->m_nOffsetX) << c.number;
        EXPECT_EQ(10, entry->m_nOffsetY);
    }
    EXPECT_EQ(4, image.GetImageCount());
}

TEST_F(RaCCustomTexImageTest, CellsOfASheet)
{
    RaCCustomTexImage image;
    VaCTexture sheet(nullptr, 128, 64), narrow(nullptr, 16, 64);
    const struct
    {
        VaCTexture *texture;
        int w, h, index, perRow;
        RECT source;
    } cases[] = {
        {&sheet, 32, 32, 5, 0, {32, 32, 64, 64}}, // 4 to a row
        {&sheet, 32, 16, 0, 0, {0, 0, 32, 16}},    {&sheet, 20, 10, 7, 3, {20, 20, 40, 30}},
        {&narrow, 32, 32, 3, 0, {0, 96, 32, 128}}, // narrower than a cell: one to a row
        {nullptr, 8, 8, 2, 0, {0, 16, 8, 24}},
    };
    for (const auto &c : cases)
    {
        RaCTexImageEntry *entry = image.AddCellImage(c.texture, c.w, c.h, c.index, c.perRow);
        ASSERT_NE(nullptr, entry);
        ASSERT_NE(nullptr, entry->m_pSource);
        EXPECT_EQ(c.source.left, entry->m_pSource->left) << c.index;
        EXPECT_EQ(c.source.top, entry->m_pSource->top) << c.index;
        EXPECT_EQ(c.source.right, entry->m_pSource->right) << c.index;
        EXPECT_EQ(c.source.bottom, entry->m_pSource->bottom) << c.index;
        EXPECT_EQ(c.w, entry->m_nWidth);
        EXPECT_EQ(c.h, entry->m_nHeight);
    }
    // A cell without size is refused.
    const int before = image.GetImageCount();
    for (const auto &size : {std::make_pair(0, 32), std::make_pair(32, 0), std::make_pair(-4, 8)})
    {
        DebugCapture log;
        EXPECT_EQ(nullptr, image.AddCellImage(&sheet, size.first, size.second, 1, 0));
        EXPECT_NE(std::string::npos, log.Text().find("was refused")) << log.Text();
    }
    EXPECT_EQ(before, image.GetImageCount());
}

TEST_F(RaCCustomTexImageTest, EntriesAreAlignedInsideTheControl)
{
    RaTestControlHost host;
    auto *image = host.Add(new RaCCustomTexImage, 100, 50, 64, 48);
    VaCTexture picture(nullptr, 10, 8);
    const struct
    {
        int h, v, offsetX, offsetY, x, y;
    } cases[] = {
        {0, 0, 2, 3, 107, 58},                        // left, top: offsets added
        {1, 1, 0, 0, 132, 75},                        // centred
        {1, 1, 4, -2, 136, 73},                       // centred and moved
        {2, 2, 2, 3, 157, 92},                        // right and bottom: 2 and 3 pixels inside the edges
        {2, 0, 0, 0, 159, 55},  {7, 9, 5, 5, -1, -1}, // unknown alignments leave the position
    };
    std::vector<RaCTexImageEntry *> entries;
    for (const auto &c : cases)
    {
        RaCTexImageEntry *entry = image->AddTextureImage(&picture);
        entry->m_nHAlign = c.h;
        entry->m_nVAlign = c.v;
        entry->m_nOffsetX = c.offsetX;
        entry->m_nOffsetY = c.offsetY;
        entry->m_nX = entry->m_nY = -1;
        entries.push_back(entry);
    }
    ImageRenderer renderer;
    const POINT offset = {5, 5};
    image->Draw(&renderer, &offset);
    ASSERT_EQ(std::size(cases), renderer.m_Images.size());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(cases[i].x, entries[i]->m_nX) << i;
        EXPECT_EQ(cases[i].y, entries[i]->m_nY) << i;
        EXPECT_FALSE(entries[i]->m_bLayoutPending);
        EXPECT_EQ("(" + std::to_string(cases[i].x) + "," + std::to_string(cases[i].y) + ") 10x8 ffffffff",
                  renderer.m_Images[i]);
    }
    // A moved control lays its entries out again at once; a hidden entry is not drawn.
    const POINT moved = {0, 0};
    image->SetPosition(&moved);
    EXPECT_EQ(7, entries[0]->m_nX);
    entries[1]->m_bVisible = false;
    entries[2]->m_dwTint = 0x80FF0000;
    renderer.m_Images.clear();
    image->Draw(&renderer, &offset);
    ASSERT_EQ(std::size(cases) - 1, renderer.m_Images.size());
    EXPECT_EQ("(36,23) 10x8 80ff0000", renderer.m_Images[1]);
}

TEST_F(RaCCustomTexImageTest, PressesGoToTheParentAndStopThere)
{
    RaTestControlHost host;
    auto *image = host.Add(new RaCCustomTexImage, 100, 50, 32, 32);
    MIBase2D *self = static_cast<MIBase2D *>(image);
    const POINT inside = {0, 31}, outside = {32, 5};
    EXPECT_TRUE(image->OnLButtonDown(&inside));
    EXPECT_TRUE(image->OnRButtonDown(&inside));
    EXPECT_FALSE(image->OnLButtonDown(&outside));
    EXPECT_FALSE(image->OnRButtonDown(&outside));
    EXPECT_EQ((std::vector<uint32_t>{0x10000, 0x10001}), host.Codes(self));

    // Through the kit's dispatch from the parent, in the parent's coordinates.
    const POINT atParent = {110, 60};
    EXPECT_TRUE(host.m_pParent->LButtonDown(&atParent));
    const std::vector<uint32_t> codes = host.Codes(self);
    EXPECT_EQ(2, std::count(codes.begin(), codes.end(), 0x10000u)) << "besides the focus it took";

    RaTestControlHost plain(false);
    auto *other = plain.Add(new RaCCustomTexImage, 0, 0, 32, 32);
    EXPECT_TRUE(other->OnLButtonDown(&inside)) << "consumed without a kit parent to tell";
}

TEST_F(RaCCustomTexImageTest, IconReferencesAreGivenBack)
{
    ImageRenderer renderer;
    {
        RaTestControlHost host;
        auto *image = host.Add(new RaCCustomTexImage, 0, 0, 32, 32);
        RaCTexImageEntry *icon = image->AddImage(3, 77, 0, 0);
        image->AddImage(3, 77, 0, 0);
        RaCTexImageEntry *missing = image->AddImage(9, 1, 0, 0);
        EXPECT_EQ(2, m_Icons.Held());
        EXPECT_EQ(32, icon->m_nWidth);
        EXPECT_EQ(24, icon->m_nHeight);
        EXPECT_EQ(1, missing->m_nWidth);
        EXPECT_EQ(1, missing->m_nHeight);
        missing->m_nID = 42;
        EXPECT_EQ(missing, image->FindImage(42));
        EXPECT_EQ(nullptr, image->FindImage(43));
        image->Draw(&renderer, nullptr);
        EXPECT_EQ(2u, renderer.m_Images.size()) << "the missing icon draws nothing";
        image->ClearImages();
        EXPECT_EQ(0, m_Icons.Held());
        EXPECT_EQ(0, image->GetImageCount());

        image->AddImage(4, 1, 0, 0);
        image->AddImage(4, 2, 0, 0);
        EXPECT_EQ(2, m_Icons.Held());
        static_cast<MIBase2D *>(image)->AddRef();
        EXPECT_TRUE(image->Destroy());
        EXPECT_EQ(0, m_Icons.Held());
        EXPECT_EQ(0, image->GetImageCount());
        static_cast<MIBase2D *>(image)->Release();
        // One left to the control's end: the destructor gives it back.
        image = host.Add(new RaCCustomTexImage, 0, 0, 32, 32);
        image->AddImage(5, 5, 0, 0);
        EXPECT_EQ(1, m_Icons.Held());
    }
    EXPECT_EQ(0, m_Icons.Held());
}

TEST_F(RaCCustomTexImageTest, DigitsAreDrawnSixteenSquareSevenApart)
{
    RaTestControlHost host;
    auto *image = host.Add(new RaCCustomTexImage, 0, 0, 32, 32);
    RaCTexImageEntry *number = image->AddNumberImage(-105);
    number->m_dwTint = 0xFF00FF00;
    ImageRenderer renderer;
    image->Draw(&renderer, nullptr);
    // "-105" is 28 wide: x = (32 - 28) / 2 + 0, y = (32 - 7) / 2 + 10; the sign draws nothing.
    const int x = number->m_nX, y = number->m_nY;
    EXPECT_EQ(2, x);
    EXPECT_EQ(22, y);
    const std::vector<std::string> expected = {
        "(" + std::to_string(x + 7) + "," + std::to_string(y) + ") 16x16 ff00ff00",
        "(" + std::to_string(x + 14) + "," + std::to_string(y) + ") 16x16 ff00ff00",
        "(" + std::to_string(x + 21) + "," + std::to_string(y) + ") 16x16 ff00ff00",
    };
    EXPECT_EQ(expected, renderer.m_Images);
    EXPECT_TRUE(renderer.m_Faults.empty());
}

TEST_F(RaCCustomTexImageTest, GifsAndTexturesTakeTheirPicturesSize)
{
    RaCCustomTexImage image;
    FakeGif gif;
    RaCTexImageEntry *entry = image.AddGifImage(&gif);
    EXPECT_EQ(1, gif.m_nAnimated) << "updated once at once";
    EXPECT_EQ(20, entry->m_nWidth);
    EXPECT_EQ(10, entry->m_nHeight);
    VaCTexture texture(nullptr, 40, 30);
    RaCTexImageEntry *plain = image.AddTextureImage(&texture);
    EXPECT_EQ(40, plain->m_nWidth);
    EXPECT_EQ(30, plain->m_nHeight);
    RaCTexImageEntry *none = image.AddTextureImage(nullptr);
    EXPECT_EQ(0, none->m_nWidth);
    ImageRenderer renderer;
    image.DrawImages(&renderer, nullptr);
    EXPECT_EQ(2u, renderer.m_Images.size()) << "an entry without a texture draws nothing";
    EXPECT_EQ(2, gif.m_nAnimated) << "each draw brings the GIF to its frame";
}

TEST_F(RaCCustomTexImageTest, TheImageObjectCarriesWhatTheGameFilledIn)
{
    RaCTextureImage image;
    VaCTexture texture(nullptr, 64, 32);
    image.Set(&texture);
    EXPECT_EQ(64, image.GetWidth());
    EXPECT_EQ(32, image.GetHeight());
    EXPECT_EQ(nullptr, image.GetTexture());
    MIImageTexture *asked = nullptr;
    ASSERT_TRUE(image.QueryInterface(&MIID_IMAGE_TEXTURE, reinterpret_cast<void **>(&asked)));
    EXPECT_EQ(static_cast<MIImageTexture *>(&image), asked);
    EXPECT_FALSE(asked->Lock(nullptr, nullptr, nullptr));
    asked->Release();
    image.Set(nullptr);
    EXPECT_EQ(0, image.GetWidth());
}
} // namespace
