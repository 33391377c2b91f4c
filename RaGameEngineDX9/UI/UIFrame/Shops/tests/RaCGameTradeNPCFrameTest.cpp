// The NPC line state and the NPC shop window on a page of the tests: the NPC trade message, NPC and
// cut-in tables of the table writer, texts of the test's choosing, "CutIn\test.gif" in the tests' UI
// archive, and the chat window's size lock recorded with the screen calls.
#include "RaCGameTradeNPCFrame.h"

#include "RaCCustomTexImage.h"
#include "RaCNPCTradeMsgState.h"
#include "RaNpcTestUtil.h"
#include "RaTextArgs.h"

#include "MEditBox.h"

namespace
{
using Shop = RaCGameTradeNPCFrame;

// 55 double-byte characters after one single-byte one: 111 bytes.
const std::u16string LONG_LINE = u"a" + std::u16string(55, u'\uAC00');

class RaCGameTradeNPCFrameTest : public RaNpcTest
{
  protected:
    RaCGameTradeNPCFrameTest()
    {
        MIBase2D *root = m_UI.m_Page.GetRoot();
        m_Window = RaTestAddChild(root, new Shop, 0, 300, 200, 40, 40);
        m_Text = RaTestAddChild(static_cast<MIBase2D *>(m_Window), new MEditBox, Shop::ID_TEXT, 200, 60);
        m_Picture = RaTestAddChild(static_cast<MIBase2D *>(m_Window), new RaCCustomTexImage, 0, 100, 150);
        static_cast<MIBase2D *>(m_Picture)->SetName("trade_bg_image_no2_main");
        static_cast<MIBase2D *>(m_Window)->Bind(m_Resources->GetResources());
        m_Window->InitFrame();
        m_UI.Take();
    }
    ~RaCGameTradeNPCFrameTest() override
    {
        static_cast<MIBase2D *>(m_Window)->Destroy();
    }
    std::string Line()
    {
        char line[RaCNPCTradeMsgState::TEXT_BYTES];
        std::memset(line, 'x', sizeof(line));
        m_State.GetMsgText(line);
        return line;
    }
    std::pair<int32_t, int32_t> CutIn()
    {
        int32_t npc = -1, cutIn = -1;
        m_State.GetCutIn(&npc, &cutIn);
        return {npc, cutIn};
    }

    RaNpcTexts m_Texts{
        {{0, u"zero"}, {900, u"first"}, {901, u"second"}, {902, LONG_LINE}, {903, u"guard"}, {904, u"nobody"}}};
    RaCNPCTradeMsgState m_State;
    Shop *m_Window = nullptr;
    MEditBox *m_Text = nullptr;
    RaCCustomTexImage *m_Picture = nullptr;
};

TEST_F(RaCGameTradeNPCFrameTest, TheStateSelectsTheFirstRowsTextAndTheLastRowsPicture)
{
    EXPECT_EQ(&m_State, RaCNPCTradeMsgState::GetInstance());
    // No matching row: text 0 and the outputs left as they were.
    m_State.SetSituation(RA_NPC_MERCHANT, 6100, 9999);
    EXPECT_EQ("zero", Line());
    EXPECT_EQ(std::make_pair(-1, -1), CutIn());
    // Two rows of one NPC, page and situation: the first's text, the second's picture.
    m_State.SetSituation(RA_NPC_MERCHANT, 6100, 1001);
    EXPECT_EQ("first", Line());
    EXPECT_EQ(std::make_pair(int32_t{RA_NPC_MERCHANT}, 2), CutIn());
    // The page counts: 6200 gives its own row.
    m_State.SetSituation(RA_NPC_MERCHANT, 6200, 1001);
    const std::string line = Line();
    EXPECT_EQ(109u, line.size()) << "111 bytes cut at 110 without half a character";
    EXPECT_EQ('a', line[0]);
}

TEST_F(RaCGameTradeNPCFrameTest, TheStateIsTheInstanceWhileItLives)
{
    {
        RaCNPCTradeMsgState second;
        EXPECT_EQ(&second, RaCNPCTradeMsgState::GetInstance());
    }
    EXPECT_EQ(nullptr, RaCNPCTradeMsgState::GetInstance());
}

TEST_F(RaCGameTradeNPCFrameTest, TheWindowStandsInTheBottomLeftCornerWithOrder50)
{
    POINT at = {};
    static_cast<MIBase2D *>(m_Window)->GetPosition(&at);
    EXPECT_EQ(0, at.x);
    EXPECT_EQ(768 - 200, at.y);
    EXPECT_EQ(50, m_Window->GetOrder());
    EXPECT_EQ(m_Picture, m_Window->GetPicture());
    std::vector<RECT> rects;
    EXPECT_EQ(0, m_Window->GetRectList(&rects));
    EXPECT_TRUE(rects.empty());
}

TEST_F(RaCGameTradeNPCFrameTest, TheRefreshShowsTheLineAndTheCutIn)
{
    m_State.SetSituation(RA_NPC_MERCHANT, 6100, 1001);
    m_Window->BringToFront();
    EXPECT_EQ("first", RaTestText(m_Text));
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Picture)->IsVisible());
    ASSERT_EQ(1, m_Picture->GetImageCount());
    EXPECT_EQ(RaCTexImageEntry::ALIGN_CENTRE, m_Picture->GetEntry(0)->m_nHAlign);
    EXPECT_EQ(RaCTexImageEntry::ALIGN_CENTRE, m_Picture->GetEntry(0)->m_nVAlign);
    EXPECT_EQ("CutIn\\test.gif", m_Library.asked.back());

    // An NPC without a cut-in, or without a record: the text changes, the picture is hidden and empty.
    for (int32_t npc : {int32_t{RA_NPC_NO_CUT_IN}, int32_t{RA_NPC_UNKNOWN}})
    {
        m_State.SetSituation(npc, 6100, 1001);
        m_Window->BringToFront();
        EXPECT_EQ(npc == RA_NPC_UNKNOWN ? "nobody" : "guard", RaTestText(m_Text)) << npc;
        EXPECT_FALSE(static_cast<MIBase2D *>(m_Picture)->IsVisible()) << npc;
        EXPECT_EQ(0, m_Picture->GetImageCount()) << npc;
        EXPECT_EQ(0, m_Library.alive) << npc;
    }
    // No matching row: text 0, no picture.
    m_State.SetSituation(RA_NPC_MERCHANT, 7100, 1001);
    m_Window->BringToFront();
    EXPECT_EQ("zero", RaTestText(m_Text));
    EXPECT_EQ(0, m_Picture->GetImageCount());
}

TEST_F(RaCGameTradeNPCFrameTest, ShowingLocksTheChatSizeAndAReleaseSendsTheWindowBack)
{
    m_Window->Show(true);
    EXPECT_EQ((std::vector<std::string>{"RaCChatWindow::LockChatWindowSize(1)"}), m_UI.Take());
    m_Window->Show(false);
    EXPECT_EQ((std::vector<std::string>{"RaCChatWindow::LockChatWindowSize(0)"}), m_UI.Take());

    // A second window in front: a release inside the enabled window puts it back at the bottom.
    MIBase2D *root = m_UI.m_Page.GetRoot();
    m_Window->Show(true);
    MIBase2D *other = RaTestAddChild(root, new MEditBox, 0, 10, 10);
    auto first = [root] { return static_cast<MIBase2D *>(root->Begin()->item); };
    static_cast<MIBase2D *>(m_Window)->SetZOrder(1);
    ASSERT_NE(static_cast<MIBase2D *>(m_Window), first());
    const POINT outside = {400, 10};
    m_Window->OnLButtonUp(&outside);
    EXPECT_NE(static_cast<MIBase2D *>(m_Window), first()) << "outside the window";
    const POINT inside = {10, 10};
    static_cast<MIBase2D *>(m_Window)->Enable(false);
    m_Window->OnLButtonUp(&inside);
    EXPECT_NE(static_cast<MIBase2D *>(m_Window), first()) << "disabled";
    static_cast<MIBase2D *>(m_Window)->Enable(true);
    m_Window->OnLButtonUp(&inside);
    EXPECT_EQ(static_cast<MIBase2D *>(m_Window), first()) << "order 0";
    static_cast<MIBase2D *>(other)->Destroy();
}
} // namespace
