// The UI fuzz target's case of the race result frames and the in-play rank board: random rank rows
// (names of any bytes and length, any index, score and rank) and SetMyRank calls with random
// indexes, of which those outside the five rows change nothing; and the bytes read as a race result
// body handed to the store, shown by the entry list and score frames, paged past either end and
// counted with gauges and level-ups of any value on the frames' timers.
#include "RaCContestEpisodeEntryListFrame.h"
#include "RaCContestEpisodeScoreFrame.h"
#include "RaCRaceEpisodeEntryList.h"
#include "RaCRaceResultData.h"
#include "RaCRankBoard.h"
#include "RaUIFuzzCase.h"
#include "SbMsgGame.h"
#include "WQBodyStream.h"

#include "MButton.h"
#include "MProgressBar.h"

#include "TestSupport/FuzzInput.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
uint32_t Word32(FuzzInput &in)
{
    const uint32_t low = in.Word16();
    return low | in.Word16() << 16;
}

template <class T> T *AddChild(MIBase2D *parent, T *object, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
}

void RankBoard(FuzzInput &in)
{
    RaCRankBoard board;
    for (int step = 0; step < 32; ++step)
    {
        const int index = static_cast<int8_t>(in.Byte());
        const std::string name = in.Take(in.Byte() % 48);
        const int score = static_cast<int32_t>(Word32(in));
        const int rank = static_cast<int32_t>(Word32(in));
        switch (in.Byte() % 3)
        {
        case 0:
            board.SetRankRow(index, name.c_str(), score, rank);
            if (index >= 0 && index < RaCRankBoard::ROWS &&
                std::strlen(board.GetRow(index).name) >= RaCRankBoard::NAME_BYTES)
                std::abort();
            break;
        case 1: {
            const int before = board.GetMyRow();
            board.SetMyRank(index, score, rank);
            const bool inside = index >= 0 && index < RaCRankBoard::ROWS;
            if (board.GetMyRow() != (inside ? index : before))
                std::abort();
            break;
        }
        default:
            board.ClearRanks();
            break;
        }
        if (board.GetRankChange() < RaCRankBoard::CHANGE_NONE || board.GetRankChange() > RaCRankBoard::CHANGE_DROPPED)
            std::abort();
    }
}

void RaceFrames(FuzzInput &in)
{
    RaCRaceResultData store;
    {
        const std::string bytes = in.Rest();
        SBMSG::MSG_GAME_RACE_EPISODE_RESULT_NTF body;
        WQBodyStream stream(reinterpret_cast<const uint8_t *>(bytes.data()), static_cast<unsigned int>(bytes.size()));
        if (SBMSG::Read_MSG_GAME_RACE_EPISODE_RESULT_NTF(&stream, &body))
            store.SetRaceResult(&body);
    }
    const int results = static_cast<int>(store.GetCharResults().size());

    auto *entries = new RaCContestEpisodeEntryListFrame;
    MIBase2D *entriesNode = entries;
    auto *list = AddChild(entriesNode, new RaCRaceEpisodeEntryList, 1);
    MButton *prev = AddChild(entriesNode, new MButton, RaCContestEpisodeEntryListFrame::ID_PREV);
    MButton *next = AddChild(entriesNode, new MButton, RaCContestEpisodeEntryListFrame::ID_NEXT);
    entries->InitFrame();
    entries->ShowEntries();
    for (int n = 0; n <= results / RaCContestEpisodeEntryListFrame::PAGE_ROWS + 1; ++n)
    {
        if (list->GetRows().size() > RaCContestEpisodeEntryListFrame::PAGE_ROWS ||
            entries->GetPage() > entries->GetLastPage())
            std::abort();
        entries->OnNotify(next, 0x10000);
    }
    entries->OnNotify(prev, 0x10000);
    entriesNode->Destroy();
    entriesNode->Release();

    auto *score = new RaCContestEpisodeScoreFrame;
    MIBase2D *scoreNode = score;
    AddChild(scoreNode, new MProgressBar, RaCContestEpisodeScoreFrame::ID_GAUGE);
    score->InitFrame();
    const int32_t values[] = {0, 1, -1, 2147483647, -2147483647 - 1, results};
    for (int32_t maximum : values)
        for (int32_t gain : values)
        {
            score->SetExpGauge(maximum, gain, gain);
            score->AddLevelUp(maximum, gain, maximum);
        }
    score->ShowScore();
    for (int tick = 0; tick < 8; ++tick)
        score->OnUpdate();
    score->ConfirmDump();
    score->FinishFrame();
    scoreNode->Destroy();
    scoreNode->Release();
}

void RaceResultCase(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    RankBoard(in);
    FuzzInput body(data, size);
    RaceFrames(body);
}

RaUIFuzzCase s_Case(RAUI_FUZZ_RACE_RESULT, "race result", &RaceResultCase);
} // namespace
