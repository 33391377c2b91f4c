// The in-play user list on a page of the tests with its eight rows (HP bar, name box, grade badge
// each): the server's HP lists (message 31204, built through the generated class) in the steps the
// dispatcher's rows take, its status messages (31205), the per-frame step with chosen frame times,
// and the episode-info manager filled by the test for the names.
#include "RaCEpisodeInfoMgr.h"
#include "RaCFrameRoot.h"
#include "RaCGameEpisodeUserList.h"
#include "RaSvrEventClasses.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MEditBox.h"
#include "MIPlayer.h"
#include "MProgressBar.h"
#include "MStatic.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Row = RaCGameUserListControlFrameBody;
using List = RaCGameEpisodeUserList;

struct RowControls
{
    Row *frame = nullptr;
    MProgressBar *bar = nullptr;
    MEditBox *name = nullptr;
    MStatic *badge = nullptr;
};

class RaCGameEpisodeUserListTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Resources->Add(new MTestResource2D("Grades", 10));
        m_List = RaTestAddChild(static_cast<MIBase2D *>(m_UI.m_Page.GetRoot()), new List, 0, 200, 400);
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Grades";
        // The rows in reverse page order: the list keeps each by its class.
        for (int i = Row::ROWS - 1; i >= 0; --i)
        {
            const Row::RowSpec &spec = Row::ROW_SPECS[i];
            RowControls &row = m_Rows[i];
            row.frame = RaTestAddChild(static_cast<MIBase2D *>(m_List), new Row(i), 0, 200, 40, 0, 40 * i);
            MIBase2D *node = row.frame;
            row.bar = RaTestAddChild(node, new MProgressBar, spec.hpBar, 100, 8);
            row.name = RaTestAddChild(node, new MEditBox, spec.nameBox, 100, 16);
            row.badge = RaTestAddChild(node, new MStatic, spec.gradeBadge, 16, 16);
            row.badge->SetImageInfo(&image);
        }
        static_cast<MIBase2D *>(m_List)->Bind(m_Resources->GetResources());
        m_List->InitFrame();
        for (int id : {21, 22, 23, 24, 25, 26, 27, 28, 29})
            AddMember(id, u"P" + std::u16string(1, char16_t(u'0' + id - 20)));
    }
    void AddMember(int32_t id, const std::u16string &name)
    {
        SBMSG::PC_INFO member = {};
        member.idChar = id;
        name.copy(member.name, 13);
        m_Episode.AddMember(member);
    }
    // Message 31204 through the generated class, handed over as the dispatcher's rows do.
    void HpList(std::vector<SBMSG::PLAYER_HP_INFO> entries)
    {
        SbReceived<RaCSvrEvent_MSG_GAME_PERIODIC_PLAYER_HPINFO_NTF> hp;
        hp->vecHpInfo.assign(entries.begin(), entries.end());
        m_List->ClearPresent();
        for (const auto &user : hp->vecHpInfo)
            m_List->Upsert(user.idChar, user.hpMax, user.hpCur, user.grade);
        m_List->RemoveAbsent();
    }
    void Status(int32_t id, int32_t type, int32_t start)
    {
        SbReceived<RaCSvrEvent_MSG_GAME_PLAYER_STATUS_NTF> status;
        status->idChar = id;
        status->type = decltype(status->type)(type);
        status->bStart = start;
        m_List->SetStatus(status->idChar, int(status->type), status->bStart);
    }
    std::vector<std::string> ShownNames()
    {
        std::vector<std::string> names;
        for (const RowControls &row : m_Rows)
            if (static_cast<MIBase2D *>(row.frame)->IsVisible())
            {
                MString text;
                row.name->GetText(&text);
                names.push_back(static_cast<const char *>(text));
            }
        return names;
    }
    uint32_t Colour(int row)
    {
        return m_Rows[row].name->GetTextColor();
    }

    MTestResourceContext *m_Resources = new MTestResourceContext;
    struct ResourcesGone
    {
        MTestResourceContext *&resources;
        ~ResourcesGone()
        {
            resources->CloseContext();
            static_cast<MIPageContext *>(resources)->Release();
        }
    } m_ResourcesGone{m_Resources};
    SbUIProcessHarness m_UI;
    RaCEpisodeInfoMgr m_Episode;
    List *m_List = nullptr;
    RowControls m_Rows[Row::ROWS];
};

TEST_F(RaCGameEpisodeUserListTest, TheSetUpPlacesTheListAndKeepsEachRowByItsClass)
{
    POINT at = {};
    static_cast<MIBase2D *>(m_List)->GetPosition(&at);
    EXPECT_EQ(0, at.x);
    EXPECT_EQ(180, at.y);
    EXPECT_EQ(80, m_List->GetOrder());
    EXPECT_EQ(23, m_List->GetGroup());
    for (int i = 0; i < Row::ROWS; ++i)
    {
        EXPECT_EQ(m_Rows[i].frame, m_List->GetRowFrame(i)) << i;
        EXPECT_EQ(Row::ROW_SPECS[i].classId, m_Rows[i].frame->GetRuntimeClass()->classId) << i;
        EXPECT_FALSE(static_cast<MIBase2D *>(m_Rows[i].frame)->IsVisible()) << "no player yet";
    }
    std::vector<RECT> rects = {RECT{1, 2, 3, 4}};
    EXPECT_EQ(1, m_List->GetRectList(&rects)) << "the list adds no rectangle";
    EXPECT_EQ(1u, rects.size());
}

TEST_F(RaCGameEpisodeUserListTest, APlayerMissingFromTheNextListGoesAndTheRowsBelowMoveUp)
{
    HpList({{21, 50, 100, 3}, {22, 10, 90, 1}, {23, 70, 70, 2}});
    EXPECT_EQ((std::vector<std::string>{"P1", "P2", "P3"}), ShownNames());
    EXPECT_EQ(100, m_Rows[0].bar->GetMax());
    EXPECT_EQ(50, m_Rows[0].bar->GetValue());
    EXPECT_EQ(2, m_Rows[0].badge->GetImage()->GetFrame()) << "grade 3 is the third picture";

    HpList({{23, 60, 70, 2}, {21, 40, 100, 3}});
    EXPECT_EQ((std::vector<std::string>{"P1", "P3"}), ShownNames()) << "first-seen order is kept";
    EXPECT_EQ(2u, m_List->GetUsers().size());
    EXPECT_EQ(40, m_Rows[0].bar->GetValue());
    EXPECT_EQ(60, m_Rows[1].bar->GetValue()) << "the third player moved up into the second row";
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Rows[2].frame)->IsVisible());

    HpList({});
    EXPECT_TRUE(ShownNames().empty());
    EXPECT_TRUE(m_List->GetUsers().empty());
}

TEST_F(RaCGameEpisodeUserListTest, MoreThanEightPlayersShowTheFirstEight)
{
    std::vector<SBMSG::PLAYER_HP_INFO> nine;
    for (int32_t id = 21; id <= 29; ++id)
        nine.push_back({id, 1, 1, 1});
    HpList(nine);
    EXPECT_EQ(9u, m_List->GetUsers().size()) << "the ninth stays listed";
    EXPECT_EQ((std::vector<std::string>{"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"}), ShownNames());
    // When one of the eight leaves, the ninth gets a row.
    nine.erase(nine.begin() + 2);
    HpList(nine);
    EXPECT_EQ((std::vector<std::string>{"P1", "P2", "P4", "P5", "P6", "P7", "P8", "P9"}), ShownNames());
}

TEST_F(RaCGameEpisodeUserListTest, NegativeHitPointsShowAnEmptyBar)
{
    const struct
    {
        int32_t hpMax, hpCur, value;
    } cases[] = {{100, -5, 0}, {-1, 50, 0}, {-1, -1, 0}, {INT32_MIN, INT32_MAX, 0}, {100, 100, 100}};
    for (const auto &c : cases)
    {
        HpList({{21, c.hpCur, c.hpMax, 1}});
        EXPECT_EQ(c.value, m_Rows[0].bar->GetValue()) << c.hpMax << " " << c.hpCur;
        EXPECT_EQ(c.hpMax, m_Rows[0].bar->GetMax());
    }
    // Any grade: the badge's frame is grade - 1 without overflow.
    HpList({{21, 1, 1, INT32_MIN}});
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Rows[0].frame)->IsVisible());
}

TEST_F(RaCGameEpisodeUserListTest, ANameTheEpisodeLacksKeepsTheRowsFormerName)
{
    HpList({{21, 1, 1, 1}});
    EXPECT_EQ((std::vector<std::string>{"P1"}), ShownNames());
    HpList({{99, 1, 1, 1}});
    EXPECT_EQ((std::vector<std::string>{"P1"}), ShownNames()) << "player 99 has no name: the row keeps P1";
    // A name of thirteen units, the manager's longest, shows whole.
    m_Episode.RemoveMember(22);
    AddMember(22, std::u16string(13, u'\uAC00'));
    HpList({{22, 1, 1, 1}});
    ASSERT_EQ(1u, ShownNames().size());
    EXPECT_FALSE(ShownNames()[0].empty());
}

TEST_F(RaCGameEpisodeUserListTest, StatusMessagesColourAndBlinkTheRows)
{
    HpList({{21, 1, 1, 1}, {22, 1, 1, 1}, {23, 1, 1, 1}});
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(0xFFFFFFFFu, Colour(row)) << row;

    // Frames of 0.125 s: the blink step reads the phase before the frame time is added, the phase
    // is on above 0.5 s and goes back to 0 once above 1 s, so frames 5 to 8 of every 9 are on.
    Status(21, 0, 1);
    Status(22, 1, 1);
    Status(23, 2, 1);
    std::vector<uint32_t> red, grey, cyan;
    for (int frame = 0; frame < 24; ++frame) // 3 seconds
    {
        m_List->Update(0.125f);
        red.push_back(Colour(0));
        grey.push_back(Colour(1));
        cyan.push_back(Colour(2));
    }
    const uint32_t W = 0xFFFFFFFF, R = 0xFFFF6464, G = 0xFF999999, C = 0xFF7EFFF1;
    // The red blink ends at the first step past 2 s (frame 17); its last colour stays.
    EXPECT_EQ((std::vector<uint32_t>{W, W, W, W, W, R, R, R, R, W, W, W, W, W, R, R, R, R, R, R, R, R, R, R}), red);
    EXPECT_EQ(std::vector<uint32_t>(24, G), grey) << "grey stays";
    EXPECT_EQ((std::vector<uint32_t>{W, W, W, W, W, C, C, C, C, W, W, W, W, W, C, C, C, C, W, W, W, W, W, C}), cyan)
        << "cyan blinks on";
    EXPECT_EQ(0, m_List->GetUsers().front().bStatusActive) << "the red blink ended";

    // A later refresh restores white for the ended blink; grey stays until bStart 0.
    Status(77, 1, 1); // an unknown player: nothing but the refresh
    EXPECT_EQ(W, Colour(0));
    EXPECT_EQ(G, Colour(1)) << "still active: the refresh keeps its colour";
    m_List->Update(0.1f);
    EXPECT_EQ(G, Colour(1));
    Status(22, 1, 0);
    EXPECT_EQ(W, Colour(1));
    m_List->Update(0.1f);
    EXPECT_EQ(W, Colour(1));
    for (const RaSEpisodeUserInfo &user : m_List->GetUsers())
        EXPECT_NE(77, user.idChar);
}

TEST_F(RaCGameEpisodeUserListTest, TheBlinkPhaseIsOnAboveHalfASecondAndRestartsAfterOne)
{
    std::vector<bool> on;
    for (int frame = 0; frame < 18; ++frame)
    {
        m_List->Update(0.125f);
        on.push_back(m_List->IsBlinkOn());
    }
    // 0.5 s is off, 0.625 s to 1 s on, 1.125 s back to 0.
    EXPECT_EQ((std::vector<bool>{false, false, false, false, true, true, true, true, false, false, false, false, false,
                                 true, true, true, true, false}),
              on);
    EXPECT_FLOAT_EQ(2.25f, m_List->GetClock());
}
} // namespace
