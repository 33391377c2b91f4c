/*
 * Adds ranks to the high-score window from the server's answer and then brings the window up, even
 * when the answer added nothing.
 */
#include "RaCLobbyRankingEventProcess.h"

#include "RaCFrameCommon.h"
#include "RaSvrEventClasses.h"
#include "RaUICalls.h"

int RaCLobbyRankingEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    if (msg->GetID() != RaCSvrEvent_MSG_LOBBY_RANKING_ANS::MSG_ID)
        return 0;
    RaCFrameCommon *frame = FindFrame("RaCGameEpisodeLobbyHighScoreFrame");
    if (!frame)
        return 0;
    const auto *body = static_cast<RaCSvrEvent_MSG_LOBBY_RANKING_ANS *>(msg);
    const uint32_t type = body->idEpisodeType;
    const int cate = body->cate;
    // The server pages by a running count; an answer for entries already held adds nothing.
    const uint32_t sn = static_cast<uint32_t>(body->sn);
    // Counts are held per episode type and category: with 20 held, an answer of 20 is skipped,
    // while one of 30 is added and 30 is held next.
    if (UICallRaCGameEpisodeLobbyHighScoreFrameGetHeldCount(frame, type, cate) < sn)
    {
        UICallRaCGameEpisodeLobbyHighScoreFrameAddRanks(frame, type, cate, &body->rank);
        UICallRaCGameEpisodeLobbyHighScoreFrameSetHeldCount(frame, type, cate, sn);
    }
    frame->Activate(true);
    frame->Show(true);
    return 0;
}
