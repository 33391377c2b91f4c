// The loading screen: the picture it asks for (the episode's, or a random eye-catch picture of the
// UI archive, or none), its four parts and the progress bar's six pieces, the progress that never
// goes back, what hiding gives back, a progress set from another thread while frames are drawn,
// and one screen drawn through the 3D library stand-in's real sprite.
#include "RaCLoadingFrame.h"

#include "RaCGameConfigMgr.h"
#include "RaUIElementTestUtil.h"

#include "Platform/Base/CrtRandom.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestImages.h"
#include "TestSupport/TestPictures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
class RaCLoadingFrameTest : public ::testing::Test
{
  protected:
    RaCLoadingFrameTest() : m_Engine(&m_Table)
    {
        m_Bar = m_Table.AddFile("MapLoadingBar.tga", 32, 32);
    }
    ~RaCLoadingFrameTest() override
    {
        m_Loading.Finish();
    }
    // The UI archive (20) holding the files; Restore counts its eye-catch pictures.
    void UseArchive(const std::vector<RaTestUIFile> &files)
    {
        ASSERT_TRUE(RaMakeUIArchive(m_Dir.Path(), files, m_Archive));
        m_Engine.SetArchive(20, &m_Archive);
    }
    void Draw()
    {
        m_Sprite.Clear();
        m_Loading.Draw(&m_Sprite);
    }

    ScratchDir m_Dir;
    KoCIRD m_Archive;
    RaLedgerUITextureDB m_Table;
    RaElementTestEngine m_Engine;
    VaCTexture *m_Bar;
    RaCLoadingFrame m_Loading;
    RaRecordingSprite m_Sprite;
};

TEST_F(RaCLoadingFrameTest, ThePictureAndTheBarAtTheirRectangles)
{
    m_Loading.Restore();
    m_Loading.SetEpisode(12);
    m_Loading.SetVisible(true);
    EXPECT_EQ((std::vector<std::string>{"Episode_loading\\EP0012_LoadingImage.jpg 20"}), m_Table.pictures);
    EXPECT_EQ((std::vector<std::string>{"MapLoadingBar.tga 32 32 20"}), m_Table.loads);
    m_Loading.SetProgress(500);
    m_Loading.SetProgress(300);
    EXPECT_EQ(500, m_Loading.GetProgress()) << "never back";
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_EQ(2, m_Sprite.begins) << "the picture's pass and the bar's";
    const struct
    {
        VaCTexture *texture;
        RECT source;
        RECT destination;
    } want[] = {
        {&m_Table.parts[0], {0, 0, 511, 511}, {0, 0, 511, 511}},
        {&m_Table.parts[1], {0, 0, 511, 511}, {512, 0, 1023, 511}},
        {&m_Table.parts[2], {0, 0, 511, 255}, {0, 512, 511, 767}},
        {&m_Table.parts[3], {0, 0, 511, 255}, {512, 512, 1023, 767}},
        {m_Bar, {11, 0, 16, 22}, {5, 741, 10, 763}},
        {m_Bar, {17, 0, 18, 22}, {11, 741, 1014, 763}},
        {m_Bar, {19, 0, 24, 22}, {1015, 741, 1020, 763}},
        {m_Bar, {0, 0, 3, 18}, {6, 743, 9, 761}},
        {m_Bar, {4, 0, 5, 18}, {10, 743, 512, 761}},
        {m_Bar, {6, 0, 9, 18}, {513, 743, 516, 761}},
    };
    ASSERT_EQ(std::size(want), m_Sprite.drawn.size());
    for (size_t i = 0; i < std::size(want); ++i)
    {
        EXPECT_EQ(want[i].texture, m_Sprite.drawn[i].texture) << i;
        EXPECT_EQ(want[i].source, m_Sprite.drawn[i].source) << i;
        EXPECT_EQ(want[i].destination, m_Sprite.drawn[i].destination) << i;
        EXPECT_EQ(0xFFFFFFFFu, m_Sprite.drawn[i].colour) << i;
    }

    // Shown again: the progress starts over, without a middle; the right end at 10 to 13.
    m_Loading.SetVisible(false);
    m_Loading.SetEpisode(12);
    m_Loading.SetVisible(true);
    EXPECT_EQ(0, m_Loading.GetProgress());
    ASSERT_NO_FATAL_FAILURE(Draw());
    ASSERT_EQ(9u, m_Sprite.drawn.size());
    EXPECT_EQ((RECT{6, 743, 9, 761}), m_Sprite.drawn[7].destination);
    EXPECT_EQ((RECT{6, 0, 9, 18}), m_Sprite.drawn[8].source);
    EXPECT_EQ((RECT{10, 743, 13, 761}), m_Sprite.drawn[8].destination);

    // Full, and a value past full drawn as full.
    for (int progress : {1000, 5000})
    {
        m_Loading.SetProgress(progress);
        ASSERT_NO_FATAL_FAILURE(Draw());
        ASSERT_EQ(10u, m_Sprite.drawn.size());
        EXPECT_EQ((RECT{10, 743, 1015, 761}), m_Sprite.drawn[8].destination) << progress;
    }
}

TEST_F(RaCLoadingFrameTest, HidingGivesBackThePictureAndTheBarAndForgetsTheEpisode)
{
    m_Loading.Restore();
    m_Loading.SetEpisode(3);
    m_Loading.SetVisible(true);
    EXPECT_EQ((std::multiset<std::string>{"MapLoadingBar.tga"}), m_Table.Held());
    m_Loading.SetVisible(false);
    EXPECT_TRUE(m_Table.Held().empty());
    EXPECT_TRUE(m_Table.picture.empty());
    EXPECT_EQ(0, m_Loading.GetEpisode());

    // A picture without its parts: nothing is drawn, and the bar still goes back on hiding.
    m_Table.pictureParts[2] = false;
    m_Loading.SetEpisode(4);
    m_Loading.SetVisible(true);
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(m_Sprite.drawn.empty());
    EXPECT_EQ(0, m_Sprite.begins);
    m_Table.picture.clear(); // the table lost the picture meanwhile
    m_Loading.SetVisible(false);
    EXPECT_TRUE(m_Table.Held().empty());

    // The episode asked for holds although a picture was still loaded when shown.
    m_Table.pictureParts[2] = true;
    m_Table.LoadPicture("Other.jpg", 20);
    m_Loading.SetEpisode(7);
    m_Loading.SetVisible(true);
    EXPECT_EQ("Episode_loading\\EP0007_LoadingImage.jpg 20", m_Table.pictures.back());
    m_Loading.Finish();
    EXPECT_TRUE(m_Table.Held().empty());
    EXPECT_TRUE(m_Table.picture.empty());
}

TEST_F(RaCLoadingFrameTest, EpisodeZeroShowsARandomEyeCatchPicture)
{
    std::vector<RaTestUIFile> files;
    for (int i = 1; i <= 5; ++i)
        files.push_back({"Eyecatch\\eyecatch_00" + std::to_string(i) + ".jpg", "x"});
    files.push_back({"Eyecatch\\notes.txt", "x"});
    files.push_back({"Other\\eyecatch_009.jpg", "x"});
    ASSERT_NO_FATAL_FAILURE(UseArchive(files));
    m_Loading.Restore();
    EXPECT_EQ(5, m_Loading.GetEyeCatchCount());
    for (uint32_t seed : {1u, 2u, 77u, 12345u})
    {
        CrtSrand(seed);
        CrtRandom expected(seed);
        m_Loading.SetVisible(true);
        const std::string want = "Eyecatch\\eyecatch_00" + std::to_string(expected.Next() % 5 + 1) + ".jpg 20";
        EXPECT_EQ(want, m_Table.pictures.back()) << seed;
        m_Loading.SetVisible(false);
    }
}

// Without a picture the screen is black all over, so the field made ready under it stays hidden;
// the ground goes back with the showing.
TEST_F(RaCLoadingFrameTest, WithoutEyeCatchPicturesNoneIsAskedForAndTheScreenIsBlack)
{
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"Other\\a.jpg", "x"}}));
    VaCTexture *white = m_Table.AddFile("White.bmp", 2, 2);
    m_Loading.Restore();
    EXPECT_EQ(0, m_Loading.GetEyeCatchCount());
    m_Loading.SetVisible(true);
    EXPECT_TRUE(m_Table.pictures.empty());
    EXPECT_EQ((std::multiset<std::string>{"MapLoadingBar.tga", "White.bmp"}), m_Table.Held());
    m_Loading.SetProgress(400);
    ASSERT_NO_FATAL_FAILURE(Draw());
    ASSERT_EQ(1u, m_Sprite.drawn.size());
    EXPECT_EQ(white, m_Sprite.drawn[0].texture);
    EXPECT_EQ((RECT{0, 0, 1, 1}), m_Sprite.drawn[0].source);
    EXPECT_EQ((RECT{0, 0, 1024, 768}), m_Sprite.drawn[0].destination);
    EXPECT_EQ(0xFF000000u, m_Sprite.drawn[0].colour);
    m_Loading.SetVisible(false);
    EXPECT_TRUE(m_Table.Held().empty());

    m_Engine.SetArchive(20, nullptr); // no UI archive at all
    m_Loading.Restore();
    EXPECT_EQ(0, m_Loading.GetEyeCatchCount());
}

TEST_F(RaCLoadingFrameTest, TheSizeIsFixedAndTheElementHidden)
{
    RaCGameConfigMgr options;
    options.SetGameConfig(RAGAMECFG_WIDTH, 1280);
    options.SetGameConfig(RAGAMECFG_HEIGHT, 1024);
    m_Loading.SetParams(40, 50);
    m_Loading.SetVisible(true);
    m_Loading.Restore();
    EXPECT_EQ(1024, m_Loading.GetWidth());
    EXPECT_EQ(768, m_Loading.GetHeight());
    EXPECT_EQ(0, m_Loading.GetX());
    EXPECT_EQ(0, m_Loading.GetY());
    EXPECT_EQ(0, m_Loading.IsVisible());
    EXPECT_EQ(RaCLoadingFrame::ID, m_Loading.GetID());
    EXPECT_EQ(10000, m_Loading.GetLayer());
}

// Frames drawn while another thread raises the progress: each frame's fill is one progress value,
// and the values drawn never go back.
TEST_F(RaCLoadingFrameTest, AProgressFromAnotherThreadIsDrawnWhole)
{
    m_Loading.Restore();
    m_Loading.SetEpisode(1);
    m_Loading.SetVisible(true);
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int progress = 1; progress <= 1000; ++progress)
            m_Loading.SetProgress(progress);
        done = true;
    });
    LONG last = 0;
    int frames = 0;
    bool whole = true;
    // The last frame is drawn after the loader was seen done, so it must show the full bar.
    bool finished = false;
    while (whole && !finished)
    {
        finished = done;
        ASSERT_NO_FATAL_FAILURE(Draw());
        ++frames;
        const size_t count = m_Sprite.drawn.size();
        const RECT right = count ? m_Sprite.drawn.back().destination : RECT{};
        const LONG end = right.left - 1;
        // Middle and right end of one value, or no middle and the right end at 10.
        whole = (count == 10 && m_Sprite.drawn[8].destination.right == end) || (count == 9 && end == 9);
        whole = whole && right.right == end + 4 && end >= last;
        last = end;
    }
    loader.join();
    EXPECT_TRUE(whole) << "frame " << frames << " drew a fill ending at " << last;
    EXPECT_EQ(1015, last);
}

TEST(RaCLoadingFrameDrawTest, ThePictureAndTheBarThroughTheRealSprite)
{
    const int width = 1024, height = 768;
    ScratchDir dir;
    KoCIRD archive;
    // The picture: left half red, right half green; the bar texture: frame white, fill blue.
    const std::string jpeg =
        TestJpeg(1024, 768, [](int x, int) { return x < 512 ? uint32_t(0xFF0000) : uint32_t(0x00FF00); });
    const std::string bar =
        TestTga32(32, 32, [](int x, int) { return x < 10 ? uint32_t(0xFF0000FF) : uint32_t(0xFFFFFFFF); });
    ASSERT_TRUE(RaMakeUIArchive(
        dir.Path(), {{"Episode_loading\\EP0002_LoadingImage.jpg", jpeg}, {"MapLoadingBar.tga", bar}}, archive));
    RaOffscreenLibrary library(width, height, &archive);
    ASSERT_TRUE(library.Ready());
    RaCLoadingFrame loading;
    loading.Restore();
    loading.SetEpisode(2);
    loading.SetVisible(true);
    loading.SetProgress(1000);
    library.Clear(0xFF000000);
    loading.Draw(library.Sprite());
    const uint32_t left = library.Pixel(100, 300), right = library.Pixel(900, 300), low = library.Pixel(900, 700);
    EXPECT_GT(left >> 16, 0xF0u);
    EXPECT_LT((left >> 8) & 0xFF, 0x10u);
    EXPECT_GT((right >> 8) & 0xFF, 0xF0u);
    EXPECT_LT(right >> 16, 0x10u);
    EXPECT_GT((low >> 8) & 0xFF, 0xF0u) << "the bottom parts";
    EXPECT_EQ(0xFFFFFFu, library.Pixel(500, 741)) << "the bar's frame";
    EXPECT_EQ(0x0000FFu, library.Pixel(500, 750)) << "the bar's fill";
    loading.Finish();
}
} // namespace
