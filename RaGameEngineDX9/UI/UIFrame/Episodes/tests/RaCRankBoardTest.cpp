// The in-play rank board: the rows and my rank as the ranking process gives them (names cut to 27
// bytes, indexes outside the five rows ignored), the rank change against the last update with its
// two alarms, the font and picture sheet made at a reset, the font given back at a device loss and
// the sheet when the board goes, the help page it asks for and the nothing it draws.
#include "RaCRankBoard.h"

#include "RaCControl.h"
#include "RaGameText.h"
#include "RaUIElementTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class RaCRankBoardTest : public ::testing::Test
{
  protected:
    RaCRankBoardTest() : m_Engine(&m_Table)
    {
        m_Table.AddFile("print_rank.tga", 256, 512);
        m_Control.SetVane3D3(&m_Library);
        m_Board = std::make_unique<RaCRankBoard>();
        m_Board->SetOwner(&m_Control);
    }
    ~RaCRankBoardTest() override
    {
        if (m_Board)
            m_Board->Finish();
    }
    // Rows of the ranks given, named "R<rank>", then my row and the summary.
    void Update(const std::vector<int> &ranks, int myRow)
    {
        m_Board->ClearRanks();
        for (size_t i = 0; i < ranks.size(); ++i)
            m_Board->SetRankRow(static_cast<int>(i), ("R" + std::to_string(ranks[i])).c_str(), 100 - ranks[i],
                                ranks[i]);
        m_Board->SetMyRank(myRow, static_cast<int>(ranks.size()), 99);
    }

    RaLedgerUITextureDB m_Table;
    RaElementTestEngine m_Engine;
    RaRecordingVane3D3 m_Library;
    RaCControl m_Control;
    std::unique_ptr<RaCRankBoard> m_Board;
};
} // namespace

TEST_F(RaCRankBoardTest, RowsAndMyRank)
{
    EXPECT_EQ(8, m_Board->GetID());
    EXPECT_EQ(RaCRankBoard::NO_RANK, m_Board->GetPreviousRank());
    Update({1, 2, 3}, 1);
    EXPECT_EQ(3, m_Board->GetParticipants());
    EXPECT_EQ(99, m_Board->GetTopScore());
    EXPECT_EQ(1, m_Board->GetMyRow());
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(1, m_Board->GetRow(k).used) << k;
        EXPECT_EQ("R" + std::to_string(k + 1), std::string(m_Board->GetRow(k).name)) << k;
        EXPECT_EQ(99 - k, m_Board->GetRow(k).score) << k;
    }
    EXPECT_EQ(0, m_Board->GetRow(3).used);
    EXPECT_EQ(RaCRankBoard::CHANGE_IMPROVED, m_Board->GetRankChange()) << "the first rank beats 100000";

    // A name of 40 bytes keeps 27 and its terminator; a null name is empty.
    const std::string longName(40, 'N');
    m_Board->SetRankRow(4, longName.c_str(), -7, 5);
    EXPECT_EQ(std::string(27, 'N'), std::string(m_Board->GetRow(4).name));
    EXPECT_EQ(-7, m_Board->GetRow(4).score);
    m_Board->SetRankRow(4, nullptr, 0, 5);
    EXPECT_EQ("", std::string(m_Board->GetRow(4).name));

    // Indexes outside the five rows change nothing.
    for (int index : {-1, 5, 1 << 30})
    {
        m_Board->SetRankRow(index, "X", 1, 1);
        m_Board->SetMyRank(index, 50, 50);
        EXPECT_EQ(1, m_Board->GetMyRow()) << index;
        EXPECT_EQ(3, m_Board->GetParticipants()) << index;
    }
    m_Board->ClearRanks();
    EXPECT_EQ(0, m_Board->GetParticipants());
    for (int k = 0; k < RaCRankBoard::ROWS; ++k)
        EXPECT_EQ(0, m_Board->GetRow(k).used) << k;
}

TEST_F(RaCRankBoardTest, TheRankChangeAgainstTheLastUpdate)
{
    const struct
    {
        const char *what;
        std::vector<int> ranks;
        int myRow;
        int change;
        bool alarms;
    } steps[] = {
        {"the first update improves on 100000", {1, 2, 3}, 1, RaCRankBoard::CHANGE_IMPROVED, true},
        {"an equal rank leaves no new state", {1, 2, 3}, 1, RaCRankBoard::CHANGE_IMPROVED, false},
        {"a worse rank drops", {1, 2, 3, 4}, 3, RaCRankBoard::CHANGE_DROPPED, true},
        {"a better one improves", {1, 2, 3, 4}, 0, RaCRankBoard::CHANGE_IMPROVED, true},
    };
    for (const auto &s : steps)
    {
        // The alarms are reset so that a start shows.
        const_cast<KoAlarm &>(m_Board->GetBlinkAlarm()).Reset();
        const_cast<KoAlarm &>(m_Board->GetChangeAlarm()).Reset();
        Update(s.ranks, s.myRow);
        EXPECT_EQ(s.change, m_Board->GetRankChange()) << s.what;
        EXPECT_EQ(s.ranks[static_cast<size_t>(s.myRow)], m_Board->GetPreviousRank()) << s.what;
        EXPECT_EQ(s.alarms ? 1 : 0, m_Board->GetBlinkAlarm().m_bSet) << s.what;
        EXPECT_EQ(s.alarms ? 1 : 0, m_Board->GetChangeAlarm().m_bSet) << s.what;
        if (s.alarms)
        {
            EXPECT_FLOAT_EQ(0.3f, m_Board->GetBlinkAlarm().m_fInterval) << s.what;
            EXPECT_FLOAT_EQ(3.5f, m_Board->GetChangeAlarm().m_fInterval) << s.what;
            EXPECT_EQ(0, m_Board->GetChangeAlarm().m_nCount) << "once: " << s.what;
            EXPECT_GT(m_Board->GetBlinkAlarm().m_nCount, 0) << "repeating: " << s.what;
        }
    }
}

TEST_F(RaCRankBoardTest, ResourcesFollowTheDevice)
{
    m_Board->Restore();
    EXPECT_EQ(RaCRankBoard::POS_X, m_Board->GetX());
    EXPECT_EQ(RaCRankBoard::POS_Y, m_Board->GetY());
    for (int k = 0; k < RaCRankBoard::ROWS; ++k)
        EXPECT_EQ((RECT{20, 193 + 15 * k, 380, 208 + 15 * k}), m_Board->GetTextRect(k)) << k;
    const std::string font = std::string("0 13 ") + GetFontName(static_cast<RaFONT_TYPE>(3)) + " 400 0 0 1";
    EXPECT_EQ((std::vector<std::string>{font}), m_Library.fontsAsked);
    EXPECT_NE(nullptr, m_Board->GetFont());
    EXPECT_EQ((std::vector<std::string>{"print_rank.tga 256 512 20"}), m_Table.loads);
    EXPECT_NE(0, m_Board->GetSheet());

    // A device loss gives the font back and keeps the sheet; the reset makes a new font only.
    m_Board->Invalidate();
    EXPECT_EQ(nullptr, m_Board->GetFont());
    EXPECT_EQ(1, m_Library.released);
    m_Board->Restore();
    EXPECT_EQ(2u, m_Library.fontsAsked.size());
    EXPECT_EQ(1u, m_Table.loads.size());
    EXPECT_EQ((std::multiset<std::string>{"print_rank.tga"}), m_Table.Held());

    // Nothing is drawn, shown or not.
    RaRecordingSprite sprite;
    m_Board->SetVisible(true);
    m_Board->Draw(&sprite);
    EXPECT_EQ(0, sprite.begins);
    EXPECT_TRUE(sprite.drawn.empty());

    // Finished, the font goes; deleted, the sheet.
    m_Board->Finish();
    EXPECT_EQ(2, m_Library.released);
    EXPECT_EQ((std::multiset<std::string>{"print_rank.tga"}), m_Table.Held());
    m_Board.reset();
    EXPECT_TRUE(m_Table.Held().empty());
}

TEST_F(RaCRankBoardTest, ThePickAsksItsHelpPage)
{
    m_Board->OnPicked(30, 200);
    const std::vector<RaElementTestEngine::POSTED> posted = m_Engine.Posted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(284, posted[0].msg);
    EXPECT_EQ(531, posted[0].param);
}
