// The lobby's entries of the UI core's call table: the room data, which the in-game control makes,
// resets with the session and deletes and the lobby and waiting-room processes fill and read. Each
// entry works on the instance there is and does nothing (answers 0 or null) without one.
#include "RaCRoomData.h"
#include "RaUICallFills.h"

namespace
{
typedef RaCRoomData::EpisodeList EpisodeList;

RaCRoomData *Store()
{
    return RaCRoomData::GetSingletonPtr();
}
} // namespace

void FillLobbyCalls(RaUICALLS &calls)
{
    calls.pfnRaCRoomDataCreate = []() -> void * { return new RaCRoomData; };
    calls.pfnRaCRoomDataDelete = [](void *store) { delete static_cast<RaCRoomData *>(store); };
    calls.pfnRaCRoomDataClear = [] {
        if (RaCRoomData *store = Store())
            store->Reset();
    };
    calls.pfnRaCLobbyRoomDataClear = [] {
        if (RaCRoomData *store = Store())
            store->ClearRooms();
    };
    calls.pfnRaCLobbyRoomDataSetLobby = [](const void *episodes, int maxRooms, int episode) {
        if (RaCRoomData *store = Store())
            store->SetLobby(static_cast<const EpisodeList *>(episodes), maxRooms, episode);
    };
    calls.pfnRaCLobbyRoomDataSetEpisodeList = [](const void *episodes) {
        if (RaCRoomData *store = Store())
            store->SetEpisodeList(static_cast<const EpisodeList *>(episodes));
    };
    calls.pfnRaCLobbyRoomDataGetEpisodeList = []() -> const void * {
        const RaCRoomData *store = Store();
        return store ? &store->GetEpisodeList() : nullptr;
    };
    calls.pfnRaCLobbyRoomDataSetMaySend = [](int idle) {
        if (RaCRoomData *store = Store())
            store->SetIdle(idle);
    };
    calls.pfnRaCLobbyRoomDataGetMaySend = []() -> int {
        const RaCRoomData *store = Store();
        return store ? store->GetIdle() : 0;
    };
    calls.pfnRaCLobbyRoomDataSetPage = [](int page) {
        if (RaCRoomData *store = Store())
            store->SetPage(page);
    };
    calls.pfnRaCLobbyRoomDataFindRoom = [](uint32_t room) -> const RaROOMRECORD * {
        const RaCRoomData *store = Store();
        return store ? store->FindRoom(room) : nullptr;
    };
    calls.pfnRaCLobbyRoomDataSetCurrentRoom = [](const RaROOMRECORD *room) {
        RaCRoomData *store = Store();
        if (store && room)
            store->SetCurrentRoom(*room);
    };
}
