// The rows of the episode clear screens and of the race result (Wiring/RaUICallsEpisodeClear.cpp,
// RaUICallsRaceResult.cpp).
#include "RaGameEngineDX9TestUtil.h"

#include "RaCContestEpisodeEntryListFrame.h"
#include "RaCContestEpisodeScoreFrame.h"
#include "RaCEpisodeClearOkFrame.h"
#include "RaCEpisodeClearQuestItem.h"
#include "RaCEpisodeClearResult.h"
#include "RaCEpisodeResultData.h"
#include "RaCEpisodeResultEventProcess.h"
#include "RaCEpisodeTopRankFrame.h"
#include "RaCPlayRankingEventProcess.h"
#include "RaCRaceResultData.h"
#include "RaCRankBoard.h"
#include "RaCRenderButton.h"
#include "RaCSvrRequestSender.h"
#include "RaGameCalls.h"
#include "RaITEMINFO.h"
#include "RaUICalls.h"
#include "RaUIClassRegistry.h"

#include "TestSupport/RaTestEngine.h"
#include "TestSupport/SbNullUITextureDB.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// A UI texture table that counts the two releases the result screens ask for.
class RaReleaseCountingUITexDB : public SbNullUITextureDB
{
  public:
    // Stands in for the base's version and counts instead; the test expects one call for each of
    // the two result messages.
    void FreeUnusedTextures() override
    {
        ++freed;
    }
    // Counted apart from the other release, since this one belongs to the answer that ends the
    // booty box.
    void ReleaseEpisodeTextures() override
    {
        ++released;
    }
    int freed = 0;
    int released = 0;
};

// Globals, because the lambdas put into the call tables are plain function pointers and cannot
// capture a local counter.
int g_nStopMusicCalls = 0;
int g_nSelectFirstLogCalls = 0;

// A screen holder that keeps the elements a test hands it; the test owns them.
class RaElementHolder : public RaCControl
{
  public:
    // Files the element under its own id, so a second one with the same id would replace the
    // first. It also makes this holder the owner that the element refers to, but the pointer is
    // still the test's to delete.
    void AddElement(RaCResizeFrame *element)
    {
        m_ResizeFrames[element->GetID()] = element;
        element->SetOwner(this);
    }
};

// Runs in three stages: server messages go through the process into the two stores, then the rows
// are called on a small tree of frames, and last the class bindings are looked up. The second
// stage depends on the first, as the result frame shows the booty stored there.
TEST(RaGameEngineDX9UICalls, TheResultProcessFillsTheStoresAndReachesTheClearScreensThroughItsRows)
{
    // The stores live from the library's start.
    RaCEpisodeResultData *store = RaCEpisodeResultData::GetInstance();
    RaCRaceResultData *race = RaCRaceResultData::GetInstance();
    ASSERT_NE(nullptr, store);
    ASSERT_NE(nullptr, race);
    DebugCapture log; // the process's other screens are absent here
    RaTestEngine engine;
    RaReleaseCountingUITexDB textures;
    engine.SetUITexDB(&textures);
    // Kept so that the end of the test can put the real row back.
    const auto oldStop = g_RaGameCalls.pfnActStopBGM;
    g_nStopMusicCalls = 0;
    g_RaGameCalls.pfnActStopBGM = [] { ++g_nStopMusicCalls; };
    // The result screens put the chat on its first log; the game's chat window, which has no bodies
    // here, stays as it was for the game runs of this program.
    struct ChatRow
    {
        // Filled as chatRow is constructed, so it holds the row as it was before the counting one
        // is installed further down. The destructor gives it back even if an ASSERT leaves the
        // test early.
        decltype(g_RaUICalls.pfnRaCChatWindowSelectFirstLog) old = g_RaUICalls.pfnRaCChatWindowSelectFirstLog;
        ~ChatRow()
        {
            g_RaUICalls.pfnRaCChatWindowSelectFirstLog = old;
        }
    } chatRow;
    g_nSelectFirstLogCalls = 0;
    g_RaUICalls.pfnRaCChatWindowSelectFirstLog = [] { ++g_nSelectFirstLogCalls; };
    // The own character is 77, which decides the entry in each result that counts as the player's
    // own.
    SetGameDetail(1, 77);
    RaCEpisodeResultEventProcess process;

    {
        SbReceived<RaCSvrEvent_MSG_GAME_CHAR_LV_UP_NTF> levelUp;
        levelUp->level = 8;
        levelUp->exp = 40;
        levelUp->expMax = 500;
        process.ProcessMessage(levelUp.Get());
    }
    ASSERT_EQ(1u, store->GetLevelUps().size());
    EXPECT_EQ(8, store->GetLevelUps()[0].level);
    EXPECT_EQ(40, store->GetLevelUps()[0].expMax) << "the current experience after the level-up";
    EXPECT_EQ(500, store->GetLevelUps()[0].skillPoint) << "the maximum after the level-up";
    EXPECT_EQ(40, store->GetLastExp()) << "the level-up's experience is the last gain shown";
    {
        SbReceived<RaCSvrEvent_MSG_GAME_EPISODE_RESULT_NTF> result;
        result->countChar = 2;
        result->points.resize(2);
        // Character 77 is the player, so the 900 points land in the own entry, while character 5
        // is the one counted among the others.
        result->points[0].idChar = 77;
        result->points[0].value32 = 900;
        result->points[1].idChar = 5;
        result->bootyBox.resize(1);
        result->bootyBox[0].idChar = 77;
        // The item reference packs two numbers into one integer; the 700 comes back as the item
        // type when the clear screen is filled below. The 4 is the item's count.
        result->bootyBox[0].itemBooty.push_back({static_cast<int32_t>(RaPackItemRef(3, 700)), 4});
        result->bootyBox[0].cntBootyItem = 1;
        process.ProcessMessage(result.Get());
    }
    EXPECT_EQ(900, store->GetMyEntry().GetPoint());
    ASSERT_EQ(1u, store->GetMyEntry().booty.size());
    EXPECT_EQ(4, store->GetMyEntry().booty[0].item.count);
    EXPECT_EQ(1, store->GetOtherCount());
    EXPECT_EQ(1, textures.freed);
    {
        SbReceived<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF> result;
        // The second-ranked team 0 is listed first and the winning team 1 after it, so the
        // expected order has to come from the rank and not from the place in the list.
        result->teamResult.push_back({0, 200, 2, 0});
        result->teamResult.push_back({1, 300, 1, 0});
        result->charResult.resize(2);
        result->charResult[0].idChar = 3;
        result->charResult[1].idChar = 4;
        // Puts character 4 into the first-ranked team, which moves it ahead of character 3.
        result->charResult[1].team = 1;
        process.ProcessMessage(result.Get());
    }
    ASSERT_EQ(2u, race->GetCharResults().size());
    EXPECT_EQ(4, race->GetCharResults()[0].charId) << "the first-ranked team first";
    EXPECT_EQ(2, textures.freed);
    {
        SbReceived<RaCSvrEvent_MSG_GAME_BOOTY_BOX_DONE_ANS> done;
        done->result = SBMSG::RC_SUCCEED;
        process.ProcessMessage(done.Get());
    }
    EXPECT_EQ(1, textures.released);
    EXPECT_EQ(1, g_nStopMusicCalls) << "a successful answer stops the fanfare";
    EXPECT_EQ(3, g_nSelectFirstLogCalls) << "both result screens and the successful answer";
    // Empties the level-ups and stops the music once more, which raises the count from 1 to 2.
    process.OnControlFinish();
    EXPECT_TRUE(store->GetLevelUps().empty());
    EXPECT_EQ(2, g_nStopMusicCalls) << "the trigger sound's row stops the music";

    // The frames' rows reach the frame of their class and nothing else.
    auto *root = new RaCGameFrameRoot;
    auto *ok = AddUINode(root, new RaCEpisodeClearOkFrame);
    auto *button = AddUINode(static_cast<MIBase2D *>(ok), new RaCRenderButton);
    // The row addresses the button by this id, so it is set before the row is called.
    RaOpaqueNode(button)->SetControlID(RaCEpisodeClearOkFrame::ID_OK);
    auto *quest = AddUINode(root, new RaCEpisodeClearQuestItem);
    auto *result = AddUINode(root, new RaCEpisodeClearResult);
    UICallRaCEpisodeClearOkFrameEnable(ok, 0);
    EXPECT_FALSE(RaOpaqueNode(button)->IsEnabled());
    // The quest frame is of another class, so the request to enable must have no effect; the
    // button staying disabled shows it.
    UICallRaCEpisodeClearOkFrameEnable(quest, 1);
    EXPECT_FALSE(RaOpaqueNode(button)->IsEnabled());
    UICallRaCEpisodeClearOkFrameEnable(ok, 1);
    EXPECT_TRUE(RaOpaqueNode(button)->IsEnabled());
    RaCEpisodeClearQuestItem::ItemRefList items;
    items.push_back({static_cast<int32_t>(RaPackItemRef(4, 300)), 2});
    UICallRaCEpisodeClearQuestItemSetItems(quest, &items);
    ASSERT_EQ(1u, quest->GetQuestItems().size());
    // The 300 packed with the 4 above, unpacked again by the row.
    EXPECT_EQ(300, quest->GetQuestItems()[0].itemType);
    UICallRaCEpisodeClearResultFill(result);
    ASSERT_EQ(1u, result->GetBootyPage().size());
    // This item was not passed to the row: it is the booty that the episode result message left in
    // the store.
    EXPECT_EQ(700, result->GetBootyPage()[0].item.itemType);
    UICallRaCEpisodeClearResultConfirmDump(result); // no drag of its own: nothing
    UICallRaCEpisodeClearQuestItemConfirmDump(quest);
    EXPECT_EQ(1u, store->GetMyEntry().booty.size());
    // Takes down the tree; the frames added under the root are not used after this.
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();

    // The clear screens' classes are bound to their records.
    for (const char *name : {"RaCEpisodeClearResult", "RaCEpisodeClearMyStats", "RaCEpisodeClearQuestItem",
                             "RaCEpisodeClearOkFrame", "RaCEpisodeClearMyAvatarFrame"})
    {
        bool bound = false;
        // The table ends with a row without a class name, which is what stops the loop.
        for (const RaUICLASSBINDING *row = g_RaUIClassBindings; row->szClassName; ++row)
            bound = bound || std::strcmp(row->szClassName, name) == 0;
        EXPECT_TRUE(bound) << name;
    }

    // The stores and the game details outlive the test, so the own id and the other players'
    // entries are cleared for whatever runs next.
    SetGameDetail(1, 0);
    store->ClearOthers();
    g_RaGameCalls.pfnActStopBGM = oldStop;
    // The texture table is a local of this test and is destroyed before the engine, so the engine
    // must not keep its pointer.
    engine.SetUITexDB(nullptr);
}

// Covers the frames that read a stored race result, then the ranking board driven through its
// process, then the class bindings. The board part does not use the race result.
TEST(RaGameEngineDX9UICalls, TheRaceResultRowsReachItsFramesAndTheRankingRowsTheBoard)
{
    RaCRaceResultData *race = RaCRaceResultData::GetInstance();
    ASSERT_NE(nullptr, race);
    DebugCapture log; // the result process's other screens are absent here
    SetGameDetail(1, 77);
    {
        SbReceived<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF> result;
        result->teamResult.push_back({1, 300, 1, 0});
        result->teamResult.push_back({0, 200, 2, 0});
        // Eleven players with ids 70 to 80, enough to fill more than one page of the entry list
        // and to give the own id 77 a place inside it.
        result->charResult.resize(11);
        for (int i = 0; i < 11; ++i)
            result->charResult[static_cast<size_t>(i)].idChar = 70 + i;
        // Straight into the store: the result process would leave its result screen's chat log, exits
        // and music to the tests after this one.
        race->SetRaceResult(static_cast<const RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF::Traits::Body *>(
            static_cast<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF *>(result.Get())));
    }

    // The frames' rows reach the frame of their class and nothing else.
    auto *root = new RaCGameFrameRoot;
    auto *score = AddUINode(root, new RaCContestEpisodeScoreFrame);
    auto *top = AddUINode(root, new RaCEpisodeTopRankFrame);
    auto *entries = AddUINode(root, new RaCContestEpisodeEntryListFrame);
    // Called on the wrong frame first; the row has to check the class before it treats the pointer
    // as a score frame.
    UICallRaCContestEpisodeScoreFrameSetExp(top, 300, 100, 50);
    UICallRaCContestEpisodeScoreFrameSetExp(score, 300, 100, 50);
    EXPECT_EQ(300, score->GetGaugeMax());
    EXPECT_EQ(100, score->GetGaugeStart());
    EXPECT_EQ(50, score->GetGaugeGain());
    // Level 9 comes back as the level, 40 as expMax and 800 as skillPoint of the one stored entry.
    UICallRaCContestEpisodeScoreFrameSetLevel(score, 9, 40, 800);
    ASSERT_EQ(1u, score->GetLevelUps().size());
    EXPECT_EQ(9, score->GetLevelUps()[0].level);
    EXPECT_EQ(40, score->GetLevelUps()[0].expMax);
    EXPECT_EQ(800, score->GetLevelUps()[0].skillPoint);
    // A frame of another class again: the score frame must not begin counting until its own call.
    UICallRaCContestEpisodeScoreFrameFill(entries);
    EXPECT_FALSE(score->IsCounting());
    UICallRaCContestEpisodeScoreFrameFill(score);
    EXPECT_TRUE(score->IsCounting());
    // With the later ids first, 80 stands at index 0, 79 at 1, 78 at 2 and 77 at 3.
    EXPECT_EQ(3, score->GetMyIndex()) << "id 77 among 70 to 80 of one team, the later ones first";
    UICallRaCContestEpisodeScoreFrameConfirmDump(score); // no question asked: nothing
    UICallRaCEpisodeTopRankFrameFill(top);
    EXPECT_EQ(1, top->GetTeams()[0].team);
    EXPECT_EQ(300, top->GetTeams()[0].point);
    UICallRaCContestEpisodeEntryListFrameFill(entries);
    // The pages are numbered from 0, so the second page is 1.
    EXPECT_EQ(1, entries->GetLastPage()) << "11 players: two pages";
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();

    // The ranking process's rows reach the board of element 8 that the holder finds.
    RaElementHolder holder;
    // Walks the table of element kinds until the board's id or the closing id -1. The check after
    // the loop stops the test if the row reached has no creation function.
    RaRESIZEFRAMEKIND const *row = g_RaResizeFrameKinds;
    while (row->nID != -1 && row->nID != RaCRankBoard::ID)
        ++row;
    ASSERT_NE(nullptr, row->pfnCreate);
    // The test owns the element; the holder merely keeps a pointer to it.
    std::unique_ptr<RaCResizeFrame> element(row->pfnCreate());
    auto *board = dynamic_cast<RaCRankBoard *>(element.get());
    ASSERT_NE(nullptr, board);
    holder.AddElement(board);
    RaCPlayRankingEventProcess process;
    process.SetGameControl(&holder);
    // Builds a ranking from points alone: ids run from 1 in the order given and each name carries
    // its points, so a row of the board can be traced back to its entry.
    const auto show = [&process](const std::vector<int> &points, int myId) {
        std::vector<RaPLAYRANK> list;
        for (size_t i = 0; i < points.size(); ++i)
        {
            RaPLAYRANK entry = {};
            entry.id = static_cast<int32_t>(i + 1);
            std::snprintf(entry.name, sizeof(entry.name), "P%d", points[i]);
            entry.points = points[i];
            list.push_back(entry);
        }
        process.ShowRanking(list, myId);
    };
    show({300, 200, 100}, 2);
    EXPECT_EQ(3, board->GetParticipants());
    EXPECT_EQ(300, board->GetTopScore());
    // Character 2 has 200 points and stands second, which is row 1 counted from 0.
    EXPECT_EQ(1, board->GetMyRow());
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(1, board->GetRow(k).used) << k;
        EXPECT_EQ(k + 1, board->GetRow(k).rank) << k;
    }
    EXPECT_STREQ("P200", board->GetRow(1).name);
    // Three players were given, so the fourth row has to stay unused.
    EXPECT_EQ(0, board->GetRow(3).used);
    EXPECT_EQ(RaCRankBoard::CHANGE_IMPROVED, board->GetRankChange()) << "the first update after 100000";
    // The new character 4 with 400 points takes the lead and pushes character 2 from second to
    // third.
    show({300, 200, 100, 400}, 2);
    EXPECT_EQ(RaCRankBoard::CHANGE_DROPPED, board->GetRankChange()) << "from second to third";
    EXPECT_EQ(1, board->GetChangeAlarm().m_bSet);
    // After the update this already holds the new rank, 3, ready for the next comparison.
    EXPECT_EQ(3, board->GetPreviousRank());
    // Must clear the rows as well as the count, so both are checked.
    process.ResetRanking();
    EXPECT_EQ(0, board->GetParticipants());
    EXPECT_EQ(0, board->GetRow(0).used);
    // Called while the element still exists, as its owner deletes it at the end of the test.
    board->Finish();

    // The race result's classes are bound to their records.
    for (const char *name : {"RaCEpisodeTopRankFrame", "RaCRaceEpisodeEntryList", "RaCContestEpisodeEntryListFrame",
                             "RaCContestEpisodeItemList", "RaCContestEpisodeScoreFrame"})
    {
        bool bound = false;
        for (const RaUICLASSBINDING *binding = g_RaUIClassBindings; binding->szClassName; ++binding)
            bound = bound || std::strcmp(binding->szClassName, name) == 0;
        EXPECT_TRUE(bound) << name;
    }
    // Resets the own id, which later tests would otherwise still see as 77.
    SetGameDetail(1, 0);
}
