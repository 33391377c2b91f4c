// The race result frames and the in-play rank board in the UI core's call table: each frame through
// the frame the caller found (another class does nothing), the board through the element the caller
// found by its id (another element does nothing).
#include "RaCContestEpisodeEntryListFrame.h"
#include "RaCContestEpisodeScoreFrame.h"
#include "RaCEpisodeTopRankFrame.h"
#include "RaCRankBoard.h"
#include "RaUICallFills.h"

namespace
{
typedef RaCContestEpisodeScoreFrame Score;
typedef RaCEpisodeTopRankFrame TopRank;
typedef RaCContestEpisodeEntryListFrame Entries;

template <auto Operation, class... Args> void OnBoard(RaCResizeFrame *element, Args... args)
{
    if (auto *board = dynamic_cast<RaCRankBoard *>(element))
        (board->*Operation)(args...);
}
} // namespace

void FillRaceResultCalls(RaUICALLS &calls)
{
    // The notice gives my maximum and current experience and the gain: the gauge's maximum, start
    // and gain.
    calls.pfnRaCContestEpisodeScoreFrameSetExp = &OnFrame<Score, &Score::SetExpGauge, int, int, int>;
    calls.pfnRaCContestEpisodeScoreFrameSetLevel = &OnFrame<Score, &Score::AddLevelUp, int, int, int>;
    calls.pfnRaCContestEpisodeScoreFrameFill = &OnFrame<Score, &Score::ShowScore>;
    calls.pfnRaCContestEpisodeScoreFrameConfirmDump = &OnFrame<Score, &Score::ConfirmDump>;
    calls.pfnRaCEpisodeTopRankFrameFill = &OnFrame<TopRank, &TopRank::ShowTopRank>;
    calls.pfnRaCContestEpisodeEntryListFrameFill = &OnFrame<Entries, &Entries::ShowEntries>;
    calls.pfnRaCPlayRankingBoardClear = &OnBoard<&RaCRankBoard::ClearRanks>;
    calls.pfnRaCPlayRankingBoardSetRow = &OnBoard<&RaCRankBoard::SetRankRow, int, const char *, int, int>;
    calls.pfnRaCPlayRankingBoardSetSummary = &OnBoard<&RaCRankBoard::SetMyRank, int, int, int>;
}
