/*
 * Checks how a progress bar picks the part of its picture to draw, keeps its direction in the
 * style and reads its value from a chunk. Drawn does the shared work: it puts a picture into the
 * resource context, binds the bar to it, draws once and returns the draws recorded as text. Those
 * records sit in a static list, so they are cleared before each draw. Each test must let go of its
 * bars before TearDown, which closes the context and compares the number of live players.
 */
#include "TestSupport/DebugCapture.h"
#include "MBufferedStream.h"
#include "MKitControlClasses.h"
#include "MMemoryReadStream.h"
#include "MPage.h"
#include "MProgressBar.h"
#include "TestSupport/MRecordingRenderer.h"
#include "MTestRect.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"

#include <gtest/gtest.h>

namespace
{
// The size includes the 8-byte header, so a four-byte value makes a chunk of 12 bytes.
std::string Chunk(uint32_t classId, const std::string &payload)
{
    MChunkHeader header = {classId, static_cast<uint32_t>(payload.size() + 8)};
    return std::string(reinterpret_cast<const char *>(&header), sizeof(header)) + payload;
}

// The four bytes are copied in memory order, the same way the header's fields are.
std::string U32(uint32_t value)
{
    return std::string(reinterpret_cast<const char *>(&value), 4);
}

class MProgressBars : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        MRegisterKitControlClasses();
        MTestPlayer::s_Draws.clear();
        m_nPlayersBefore = MTestPlayer::s_nAlive;
        m_pContext = new MTestResourceContext;
    }
    void TearDown() override
    {
        m_pContext->CloseContext();
        static_cast<MIPageContext *>(m_pContext)->Release();
        // Checked after the context is closed and released, so players of pictures that only the
        // context held are gone by now.
        EXPECT_EQ(m_nPlayersBefore, MTestPlayer::s_nAlive);
    }
    // Binds bar to the page's picture "Bar" and draws it at offset (10, 20); the bar is at (1, 2).
    std::vector<std::string> Drawn(MProgressBar *bar, MRecordingRenderer &renderer)
    {
        // A destroyed bar gives the picture back, so each bar may need a new one.
        void *found = nullptr;
        // Only the presence of the picture matters here, so the reference that comes with a hit is
        // released at once.
        if (m_pContext->GetResources()->FindByName("Bar", &MIID_NULL, &found))
            static_cast<MUnknown *>(found)->Release();
        else
            m_pContext->Add(new MTestResource2D("Bar"))->m_Bounds = {0, 3, 200, 13};
        bar->SetPageContext(m_pContext);
        const POINT at = {1, 2};
        bar->SetPosition(&at);
        // Bind looks the picture up by what is set here, so the image info has to be in place
        // before it.
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Bar";
        bar->SetImageInfo(&image);
        static_cast<MIBase2D *>(bar)->Bind(m_pContext->GetResources());
        EXPECT_NE(nullptr, bar->GetImage());
        // Cleared after binding, so that the result holds only what the Draw call below records.
        MTestPlayer::s_Draws.clear();
        const POINT offset = {10, 20};
        bar->Draw(&renderer, &offset);
        return MTestPlayer::s_Draws;
    }

    int m_nPlayersBefore = 0;
    MTestResourceContext *m_pContext = nullptr;
};
} // namespace

TEST_F(MProgressBars, SourceRectangleByValueAndDirection)
{
    struct Case
    {
        int32_t value, max;
        uint32_t direction;
        const char *draw; // null: nothing at all
    };
    // The target is always (1+10, 2+20) = (11,22). The picture's bounds are 200 wide, so 50 of 100
    // in direction 0 ends at x = 100, direction 1 starts there instead, and 1 of 3 gives 66
    // because the division drops the fraction. A value of 0 still draws, with an empty source,
    // while a value above the maximum or a maximum of zero or less draws nothing.
    const Case cases[] = {
        {50, 100, 0, "Bar@(11,22) src(0,3,100,13)"},
        {50, 100, 1, "Bar@(11,22) src(100,3,200,13)"},
        {50, 100, 2, "Bar@(11,22) src(0,0,200,6)"},
        {50, 100, 3, "Bar@(11,22) src(0,8,200,13)"},
        {0, 100, 0, "Bar@(11,22) src(0,3,0,13)"},
        {100, 100, 1, "Bar@(11,22) src(0,3,200,13)"},
        {1, 3, 0, "Bar@(11,22) src(0,3,66,13)"},
        {101, 100, 0, nullptr},
        {5, 0, 0, nullptr},
        {-5, -1, 0, nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.value) + "/" + std::to_string(c.max) + " direction " +
                     std::to_string(c.direction));
        auto *bar = new MProgressBar;
        // Gives the bar something to draw besides its picture, which shows whether the children
        // are drawn or dropped with it.
        MTestRect *child = MTestRect::Make("child", 0, 0, 1, 1);
        MPOSITION position;
        bar->InsertChild(&position, bar->End(), child);
        static_cast<MIBase2D *>(child)->Release();
        // The setter must not clamp: 101 has to survive a maximum of 100 for that case to draw
        // nothing.
        bar->SetValue(c.value);
        bar->SetMax(c.max);
        bar->SetDirection(c.direction);
        EXPECT_EQ(c.direction, bar->GetDirection());
        MRecordingRenderer renderer;
        const std::vector<std::string> draws = Drawn(bar, renderer);
        if (c.draw)
        {
            EXPECT_EQ(std::vector<std::string>({c.draw}), draws);
            EXPECT_EQ(2u, renderer.m_Calls.size()); // the child's rectangle
        }
        else
        {
            EXPECT_TRUE(draws.empty());
            EXPECT_TRUE(renderer.m_Calls.empty()); // children included
        }
        static_cast<MIBase2D *>(bar)->Destroy();
        static_cast<MIBase2D *>(bar)->Release();
    }
}

TEST_F(MProgressBars, DirectionLivesInTheStyle)
{
    auto *bar = new MProgressBar;
    EXPECT_EQ(100, bar->GetValue());
    EXPECT_EQ(100, bar->GetMax());
    bar->SetDirection(3);
    // The direction takes the two style bits of 0x300000, so 3 sets both of them.
    EXPECT_TRUE(bar->TestStyle(0x300000));
    bar->SetDirection(7);
    // A direction above 3 falls back to 0 and is not masked: 7 cut to two bits would have given 3.
    EXPECT_EQ(0u, bar->GetDirection());
    EXPECT_FALSE(bar->TestStyle(0x100000));
    bar->SetDirection(2);
    // Direction 2 is 2 shifted left by 20 bits, 0x200000, with the lower of the two bits clear.
    EXPECT_TRUE(bar->TestStyleValue(0x300000, 0x200000));
    bar->SetValue(-7); // not clamped
    EXPECT_EQ(-7, bar->GetValue());
    void *itf = nullptr;
    ASSERT_TRUE(bar->QueryInterface(&MIID_PROGRESS, &itf));
    static_cast<MIProgress *>(itf)->Release();
    ASSERT_TRUE(bar->QueryInterface(&MIID_STATIC, &itf));
    static_cast<MIStatic *>(itf)->Release();
    static_cast<MIBase2D *>(bar)->Release();
}

TEST_F(MProgressBars, PageStoredValue)
{
    // Three nested chunks: the page's data node, the bar, and the bar's value of 30. No maximum is
    // stored, so the default of 100 stays and the source ends at 200 * 30 / 100 = 60.
    const std::string bytes = Chunk(0x00100000, Chunk(0x02040000, Chunk(0x02040010, U32(30))));
    auto *page = new MPage;
    MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
    MBufferedStream stream(&source, 0);
    ASSERT_TRUE(page->LoadFromStream(&stream, nullptr));
    // The cast gives a borrowed pointer; the page still owns the bar, so the test does not release
    // it.
    MIObject *object = MDynamicCast(page->GetFirstChild(), &MProgressBar::s_Class);
    ASSERT_NE(nullptr, object);
    auto *bar = static_cast<MProgressBar *>(static_cast<MObject *>(object));
    EXPECT_EQ(30, bar->GetValue());
    EXPECT_EQ(100, bar->GetMax());
    MRecordingRenderer renderer;
    EXPECT_EQ(std::vector<std::string>({"Bar@(11,22) src(0,3,60,13)"}), Drawn(bar, renderer)); // 30 %
    static_cast<MIBase2D *>(bar)->Destroy(); // the page's context gives the picture back
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
}

TEST_F(MProgressBars, ShortValueChunkIsRefused)
{
    DebugCapture log;
    // Two payload bytes where the value needs four. The bar reads its contents directly, so there
    // is no chunk for the bar itself; the read must return -1, name the chunk in the log and leave
    // the default value of 100.
    const std::string payload = Chunk(0x02040010, "\1\2");
    auto *bar = new MProgressBar;
    MMemoryReadStream source(payload.data(), static_cast<int32_t>(payload.size()));
    MBufferedStream stream(&source, 0);
    EXPECT_EQ(-1, static_cast<MIObject *>(bar)->Read(&stream, static_cast<int32_t>(payload.size())));
    EXPECT_NE(std::string::npos, log.Text().find("0x02040010"));
    EXPECT_EQ(100, bar->GetValue());
    static_cast<MIBase2D *>(bar)->Release();
}
