// The episode lobby's windows in the UI core's call table: the lobby window and the strip of
// offered episodes, each reached through the frame the caller found (another class does nothing).
// Lists are the messages' WQMsgLists of EPISODE_INFO and ROOM_INFO.
#include "RaCGameAvailableEpisodeFrame.h"
#include "RaCGameEpisodeLobbyFrame.h"
#include "RaUICallFills.h"

namespace
{
typedef RaCGameEpisodeLobbyFrame Lobby;
typedef RaCGameAvailableEpisodeFrame Strip;
} // namespace

// Each entry gets a lambda without captures or an OnFrame instantiation, since both convert to the
// plain function pointers the table holds.
void FillEpisodeLobbyCalls(RaUICALLS &calls)
{
    // The count is set after the reset, so the caller's value stands whatever ResetFrame does to
    // it.
    calls.pfnRaCGameEpisodeLobbyFrameReset = [](RaCFrameCommon *frame, int offered) {
        if (Lobby *lobby = As<Lobby>(frame))
        {
            lobby->ResetFrame();
            lobby->SetOfferedCount(offered);
        }
    };
    // The list arrives untyped and the cast is unchecked: the caller must pass an EpisodeList. A
    // null list is passed on as null.
    calls.pfnRaCGameEpisodeLobbyFrameSetEpisodeList = [](RaCFrameCommon *frame, const void *episodes) {
        if (Lobby *lobby = As<Lobby>(frame))
            lobby->EnterLobby(static_cast<const Lobby::EpisodeList *>(episodes));
    };
    calls.pfnRaCGameEpisodeLobbyFrameShowRooms = [](RaCFrameCommon *frame, const void *rooms) {
        if (Lobby *lobby = As<Lobby>(frame))
            lobby->ShowPage(static_cast<const Lobby::RoomInfoList *>(rooms));
    };
    calls.pfnRaCGameEpisodeLobbyFrameUpdateRoom = [](RaCFrameCommon *frame, const void *info) {
        Lobby *lobby = As<Lobby>(frame);
        // UpdateRoomInfo takes a reference, so a null info has to be stopped before it is
        // dereferenced.
        if (lobby && info)
            lobby->UpdateRoomInfo(*static_cast<const SBMSG::ROOM_INFO *>(info));
    };
    calls.pfnRaCGameEpisodeLobbyFrameClearSelectedRoom = &OnFrame<Lobby, &Lobby::ClearRoomSelection>;
    calls.pfnRaCGameEpisodeLobbyFrameSetOpenedFromObject = &OnFrame<Lobby, &Lobby::SetNoticeFlag, int>;
    calls.pfnRaCGameEpisodeLobbyFrameUpdate = &OnFrame<Lobby, &Lobby::Tick, float>;
    calls.pfnRaCGameAvailableEpisodeFrameSetEpisodeList = [](RaCFrameCommon *frame, const void *episodes) {
        if (Strip *strip = As<Strip>(frame))
            strip->SetAvailableEpisodes(static_cast<const Strip::EpisodeList *>(episodes));
    };
    calls.pfnRaCGameAvailableEpisodeFrameSetEpisodeExist = &OnFrame<Strip, &Strip::SetEpisodeHasRooms, int, int>;
    calls.pfnRaCGameAvailableEpisodeFrameGetSelectedEpisode = [](RaCFrameCommon *frame) -> int {
        const Strip *strip = As<Strip>(frame);
        // Answers -1 when the frame is not the strip, so a caller needs no check of its own before
        // asking.
        return strip ? strip->GetSelectedEpisode() : -1;
    };
    calls.pfnRaCGameAvailableEpisodeFrameMoveTo = [](RaCFrameCommon *frame, int x, int y) {
        if (Strip *strip = As<Strip>(frame))
        {
            // SetPosition takes a pointer; this point lives only until the call returns.
            const POINT at = {x, y};
            strip->SetPosition(&at);
        }
    };
}
