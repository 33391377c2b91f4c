/*
 * Turns two kinds of ranking notice, per player and per team, into one list of RaPLAYRANK entries
 * and puts a window of it on the ranking board. ProcessMessage fills the list; player points are
 * computed from weighted parameters, while team points arrive ready. ShowRanking then sorts, ranks
 * and selects the rows around the viewer's own entry. No ranking is kept between messages, so each
 * notice rebuilds the board from nothing.
 */
#include "RaCPlayRankingEventProcess.h"

#include "RaCControl.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCLocaleString.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"
#include "RaUICalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
enum
{
    DETAIL_MY_ID = 1,
    NAME_BYTES = 25
};

// (num x 10000) / div in 64 bits, truncating toward zero; 0 for a zero divisor.
int64_t Term(int32_t num, int32_t div)
{
    // Widening comes before the multiplication: 300000 x 10000 is already past 32 bits. A ratio of
    // 3 / 4 gives 7500.
    return div == 0 ? 0 : static_cast<int64_t>(num) * 10000 / div;
}

void CopyName(const std::string &text, char *out)
{
    // One byte stays free for the terminator, so longer names are cut to 24 bytes.
    const size_t n = std::min(text.size(), static_cast<size_t>(NAME_BYTES - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}
} // namespace

int32_t RaCPlayRankingEventProcess::ComputePoints(const RaPOINTPARAM &p)
{
    // The result is a * wA + (1 - wA) * m, where m mixes b and c by wC. With a = 5000, b = 2000, c
    // = 4000 and both weights 0.5, m is 3000 and the points are 4000.
    const int64_t a = Term(p.numA, p.divA);
    const int64_t c = Term(p.numC, p.divC);
    const double divB = p.b1 + static_cast<double>(p.b2) * p.k * p.b3;
    const float b = divB == 0.0 ? 0.0f : static_cast<float>((p.a1 + p.a2 * static_cast<double>(p.k)) * 10000.0 / divB);
    const float m = static_cast<float>((1.0 - p.wC) * b + static_cast<double>(c) * p.wC);
    const double points = static_cast<double>(a) * p.wA + (1.0 - p.wA) * m;
    // The weights are wire floats: a result that is not a number or outside 32 bits counts 0.
    if (!std::isfinite(points) || points <= -2147483649.0 || points >= 2147483648.0)
        return 0;
    // The cast truncates toward zero, which is why the bounds above lie one beyond the 32-bit
    // range on the negative side.
    return static_cast<int32_t>(points);
}

void RaCPlayRankingEventProcess::ResetRanking()
{
    if (RaCResizeFrame *board = m_pGameControl ? m_pGameControl->FindResizeFrame(ELEMENT_BOARD) : nullptr)
        UICallRaCPlayRankingBoardClear(board);
}

void RaCPlayRankingEventProcess::ShowRanking(std::vector<RaPLAYRANK> &list, int myId)
{
    RaCResizeFrame *board = m_pGameControl ? m_pGameControl->FindResizeFrame(ELEMENT_BOARD) : nullptr;
    if (!board)
        return;
    // Ranking below compares neighbours only, so it needs this order. Being stable, the sort
    // leaves tied entries in the order they were added.
    std::stable_sort(list.begin(), list.end(),
                     [](const RaPLAYRANK &x, const RaPLAYRANK &y) { return x.points > y.points; });
    const int count = static_cast<int>(list.size());
    int mine = -1;
    for (int i = 0; i < count; ++i)
    {
        // Ties take the rank above and the next lower score its position: 50, 50, 40 rank 1, 1, 3.
        list[i].rank = i > 0 && list[i].points == list[i - 1].points ? list[i - 1].rank : i + 1;
        if (list[i].id == myId)
            mine = i;
    }
    const int rows = std::min(count, static_cast<int>(BOARD_ROWS));
    // The window is two entries either side of mine, shifted to stay inside the list. Of 10
    // entries, index 4 shows 2 to 6, index 0 shows 0 to 4 and index 9 shows 5 to 9. When my id is
    // not found, mine is -1 and the top rows are shown.
    int first = mine - 2;
    int last;
    if (first < 0)
    {
        first = 0;
        last = rows - 1;
    }
    else
    {
        last = mine + 2;
        if (last >= count)
        {
            first = count - rows;
            last = count - 1;
        }
    }
    UICallRaCPlayRankingBoardClear(board);
    int myRow = 0;
    for (int i = first, row = 0; i <= last; ++i, ++row)
    {
        UICallRaCPlayRankingBoardSetRow(board, row, list[i].name, list[i].points, list[i].rank);
        if (i == mine)
            myRow = row;
    }
    // An empty list has no top entry: its summary shows 0 points.
    UICallRaCPlayRankingBoardSetSummary(board, myRow, count, count > 0 ? list[0].points : 0);
}

int RaCPlayRankingEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    std::vector<RaPLAYRANK> list;
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_GAME_RANKING_IN_PLAYING_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_RANKING_IN_PLAYING_NTF *>(msg);
        for (const SBMSG::RANKING_IN_PLAYING &entry : body->ranking)
        {
            RaPLAYRANK rank = {};
            rank.id = entry.idChar;
            CopyName(WireName(entry.name, sizeof(entry.name) / sizeof(entry.name[0]), NAME_BYTES), rank.name);
            RaPOINTPARAM param;
            static_assert(sizeof(param) == sizeof(entry.pointParam), "the wire's point parameters");
            // The assertion checks size only; RaPOINTPARAM must also keep the wire's field order.
            std::memcpy(&param, &entry.pointParam, sizeof(param));
            rank.points = ComputePoints(param);
            list.push_back(rank);
        }
        ShowRanking(list, GetGameDetail(DETAIL_MY_ID));
        break;
    }
    case RaCSvrEvent_MSG_GAME_TEAM_RANKING_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_TEAM_RANKING_NTF *>(msg);
        const int teams = GetClamped_cntTeam(body);
        for (int i = 0; i < teams; ++i)
        {
            RaPLAYRANK rank = {};
            rank.id = i;
            CopyName(GetLocaleStringEx(TEXT_TEAM_FIRST + i, nullptr, 1, 0), rank.name);
            rank.points = body->teamPoint[i];
            list.push_back(rank);
        }
        RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
        // Team entries use their index as id, so -1 matches none of them.
        ShowRanking(list, episode ? episode->GetMyTeam() : -1);
        break;
    }
    default:
        break;
    }
    return 0;
}
