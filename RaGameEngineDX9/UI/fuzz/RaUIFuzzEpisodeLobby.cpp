// The UI fuzz target's case of the episode lobby window: offered episodes, page and room notices
// from the bytes (titles without their end, any counts and serials, more rooms than boxes), then
// clicks at points the bytes name and the page buttons.
#include "RaCGameEpisodeLobbyFrame.h"
#include "RaCRenderEnvIcon.h"
#include "RaCRoomData.h"
#include "RaUIFuzzReader.h"
#include "RaUIFuzzCase.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MStatic.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Builds the window with its controls, enters the lobby with the offered episodes, then lets each
// operation byte choose a page notice, a room notice, a click, a page button or a tick. The
// window's rooms are compared with the store's once, after the last operation.
void LobbyCase(const uint8_t *data, size_t size)
{
    RaUIFuzzBytes bytes(data, size);
    RaCRoomData store;
    auto *lobby = new RaCGameEpisodeLobbyFrame;
    MIBase2D *node = static_cast<MIBase2D *>(lobby);
    for (int k = 0; k < RaCGameEpisodeLobbyFrame::SLOTS; ++k)
    {
        RaUIFuzzAdd(node, new RaCRenderEnvIcon, RaCFrameCommon::AddToHexId(0x13100, k));
        for (int32_t first : {0x13112, 0x13120, 0x13134, 0x13140})
            RaUIFuzzAdd(node, new MEditBox, RaCFrameCommon::AddToHexId(first, k));
        for (int32_t first : {0x13106, 0x13128, 0x13146, 0x13183, 0x13317})
            RaUIFuzzAdd(node, new MStatic, RaCFrameCommon::AddToHexId(first, k));
    }
    // Previous is index 0 and next is index 1, which the page button operation relies on when it
    // indexes with the lowest bit.
    MButton *buttons[2] = {RaUIFuzzAdd(node, new MButton, RaCGameEpisodeLobbyFrame::ID_PREV),
                           RaUIFuzzAdd(node, new MButton, RaCGameEpisodeLobbyFrame::ID_NEXT)};
    lobby->InitFrame();

    RaCGameEpisodeLobbyFrame::EpisodeList episodes;
    for (int n = bytes.Byte() % 8; n > 0; --n)
    {
        // Zeroed first, so a record the input can't fill has no indeterminate fields.
        SBMSG::EPISODE_INFO episode = {};
        bytes.Take(&episode, sizeof(episode));
        episodes.push_back(episode);
    }
    // The store gets the offered episodes before the window is reset and entered. The list is
    // passed by address and lives until the end of the function.
    store.SetLobby(&episodes, bytes.Byte(), 0);
    lobby->ResetFrame();
    lobby->SetOfferedCount(static_cast<int>(episodes.size()));
    lobby->EnterLobby(&episodes);
    while (bytes.Left())
    {
        const uint8_t op = bytes.Byte();
        switch (op % 5)
        {
        case 0: {
            RaCGameEpisodeLobbyFrame::RoomInfoList rooms;
            for (int n = bytes.Byte() % 10; n > 0; --n)
            {
                SBMSG::ROOM_INFO room = {};
                bytes.Take(&room, sizeof(room));
                rooms.push_back(room);
            }
            int32_t page = 0;
            bytes.Take(&page, sizeof(page));
            // The page number is any 32-bit value, negative ones included, and is in the store
            // before the window shows the rooms.
            store.SetPage(page);
            lobby->ShowPage(&rooms);
            break;
        }
        case 1: {
            SBMSG::ROOM_INFO room = {};
            bytes.Take(&room, sizeof(room));
            lobby->UpdateRoomInfo(room);
            break;
        }
        case 2: {
            int16_t xy[2] = {};
            bytes.Take(xy, sizeof(xy));
            const POINT pt = {xy[0], xy[1]};
            // Set again before each click, so that the click meets an idle store whatever the
            // earlier operations left there.
            store.SetIdle(1);
            lobby->OnLButtonDown(&pt);
            break;
        }
        case 3:
            store.SetIdle(1);
            // Op 3 presses next and op 8 presses previous, as both leave 3 modulo 5 but differ in
            // the lowest bit.
            lobby->OnNotify(buttons[op & 1], 0x10000);
            break;
        default: {
            float seconds = 0.0f;
            // The raw bits become the time step, so it may be negative, infinite or not a number.
            bytes.Take(&seconds, sizeof(seconds));
            lobby->Tick(seconds);
            // Bit 3 chooses the visibility: op 4 hides the window and op 9 shows it.
            lobby->Show((op & 8) != 0);
            break;
        }
        }
    }
    // Every room the window keeps on the page is a room the store holds, at most six boxes drawn.
    for (int k = 0; k < RaCGameEpisodeLobbyFrame::SLOTS; ++k)
        if (lobby->GetSlot(k).bFilled && static_cast<size_t>(k) >= lobby->GetRooms().size())
            std::abort();
    // The operations hand rooms to the window alone, so the counts agree only if its changes reach
    // the store.
    if (lobby->GetRooms().size() != store.GetRoomCount())
        std::abort();
    // The window is finished and released while the store, a local declared before it, still
    // exists.
    lobby->FinishFrame();
    node->Destroy();
    node->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_EPISODE_LOBBY, "episode lobby", &LobbyCase);
} // namespace
