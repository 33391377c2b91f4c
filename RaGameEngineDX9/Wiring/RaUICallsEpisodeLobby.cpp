// The episode lobby's windows in the UI core's call table: the lobby window, the strip of offered
// episodes and the high-score window, each reached through the frame the caller found (another
// class does nothing and answers 0). Lists are the messages' WQMsgLists of EPISODE_INFO, ROOM_INFO
// and RANK_DATA.
#include "RaCGameAvailableEpisodeFrame.h"
#include "RaCGameEpisodeLobbyFrame.h"
#include "RaCGameEpisodeLobbyHighScoreFrame.h"
#include "RaCGameError1Frame.h"
#include "RaUICallFills.h"

namespace
{
typedef RaCGameEpisodeLobbyFrame Lobby;
typedef RaCGameAvailableEpisodeFrame Strip;
typedef RaCGameEpisodeLobbyHighScoreFrame HighScore;
} // namespace

// The lambdas capture nothing and keep no state between calls, so each row works only from the
// frame and arguments it is given. List and record arguments arrive as untyped pointers and are
// cast without a check, so the caller must pass exactly the type the row casts to.
void FillEpisodeLobbyCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameEpisodeLobbyFrameReset = [](RaCFrameCommon *frame, int offered) {
        if (Lobby *lobby = As<Lobby>(frame))
        {
            // The count is set after the reset, so nothing the reset does can overwrite it.
            lobby->ResetFrame();
            lobby->SetOfferedCount(offered);
        }
    };
    // The list is not tested for null: with a lobby frame, a null pointer goes on as null to the
    // lobby and to the high-score window if that is found.
    calls.pfnRaCGameEpisodeLobbyFrameSetEpisodeList = [](RaCFrameCommon *frame, const void *episodes) {
        Lobby *lobby = As<Lobby>(frame);
        if (!lobby)
            return;
        const auto *list = static_cast<const Lobby::EpisodeList *>(episodes);
        // The lobby takes the list first, and its entry stands even when no high-score window is
        // found under its root.
        lobby->EnterLobby(list);
        // The high-score window serves the same episodes; nothing else hands them over.
        if (auto *scores = As<HighScore>(RaFindRootFrame(lobby, "RaCGameEpisodeLobbyHighScoreFrame")))
            scores->SetHighScoreEpisodes(list);
    };
    // A null list still reaches ShowPage, which takes a pointer and so has to handle that case
    // itself.
    calls.pfnRaCGameEpisodeLobbyFrameShowRooms = [](RaCFrameCommon *frame, const void *rooms) {
        if (Lobby *lobby = As<Lobby>(frame))
            lobby->ShowPage(static_cast<const Lobby::RoomInfoList *>(rooms));
    };
    // UpdateRoomInfo takes the record by reference, so a null record is dropped here before it
    // would be dereferenced.
    calls.pfnRaCGameEpisodeLobbyFrameUpdateRoom = [](RaCFrameCommon *frame, const void *info) {
        Lobby *lobby = As<Lobby>(frame);
        if (lobby && info)
            lobby->UpdateRoomInfo(*static_cast<const SBMSG::ROOM_INFO *>(info));
    };
    // For a plain forward, OnFrame gets the window class, the member and the member's argument
    // types; Tick with float, for example, gives a row taking a frame and a float.
    calls.pfnRaCGameEpisodeLobbyFrameClearSelectedRoom = &OnFrame<Lobby, &Lobby::ClearRoomSelection>;
    calls.pfnRaCGameEpisodeLobbyFrameSetOpenedFromObject = &OnFrame<Lobby, &Lobby::SetNoticeFlag, int>;
    calls.pfnRaCGameEpisodeLobbyFrameUpdate = &OnFrame<Lobby, &Lobby::Tick, float>;
    calls.pfnRaCGameAvailableEpisodeFrameSetEpisodeList = [](RaCFrameCommon *frame, const void *episodes) {
        if (Strip *strip = As<Strip>(frame))
            strip->SetAvailableEpisodes(static_cast<const Strip::EpisodeList *>(episodes));
    };
    calls.pfnRaCGameAvailableEpisodeFrameSetEpisodeExist = &OnFrame<Strip, &Strip::SetEpisodeHasRooms, int, int>;
    // A frame of another class answers -1 here, not 0, so callers must test for -1 before using
    // the result as an episode.
    calls.pfnRaCGameAvailableEpisodeFrameGetSelectedEpisode = [](RaCFrameCommon *frame) -> int {
        const Strip *strip = As<Strip>(frame);
        return strip ? strip->GetSelectedEpisode() : -1;
    };
    // The answer comes from GetRankingSerial, so despite the row's name it is the serial for this
    // episode and category. A 0 may also mean that the frame was not the high-score window.
    calls.pfnRaCGameEpisodeLobbyHighScoreFrameGetHeldCount = [](RaCFrameCommon *frame, uint32_t episode,
                                                                int category) -> uint32_t {
        const HighScore *scores = As<HighScore>(frame);
        return scores ? scores->GetRankingSerial(episode, category) : 0;
    };
    // Only the ranks are handed over here; the serial for the same episode and category goes
    // separately through the SetHeldCount row.
    calls.pfnRaCGameEpisodeLobbyHighScoreFrameAddRanks = [](RaCFrameCommon *frame, uint32_t episode, int category,
                                                            const void *ranks) {
        HighScore *scores = As<HighScore>(frame);
        if (scores && ranks)
            scores->StoreRanking(episode, category, *static_cast<const HighScore::RankList *>(ranks));
    };
    calls.pfnRaCGameEpisodeLobbyHighScoreFrameSetHeldCount =
        &OnFrame<HighScore, &HighScore::StoreRankingSerial, uint32_t, int, uint32_t>;
    calls.pfnRaCGameAvailableEpisodeFrameMoveTo = [](RaCFrameCommon *frame, int x, int y) {
        if (Strip *strip = As<Strip>(frame))
        {
            // SetPosition takes an address, so the two coordinates are packed into a local that
            // lives only until the call returns.
            const POINT at = {x, y};
            strip->SetPosition(&at);
        }
    };
}
