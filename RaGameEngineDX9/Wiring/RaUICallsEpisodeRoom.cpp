// The room window and its joiner list in the UI core's call table, each reached through the frame
// the caller found (another class does nothing). Lists are the messages' WQMsgLists of
// EPISODE_INFO and PC_INFO; a room update is one ROOM_INFO.
#include "RaCGameEpisodeJoinerListFrame.h"
#include "RaCGameEpisodeRoomCreateFrame.h"
#include "RaCGameEpisodeRoomInfoFrame.h"
#include "RaCGameEpisodeRoomNamePopupFrame.h"
#include "RaCGameSecretEditBox.h"
#include "RaCGameEpisodeRoomCommonFrame.h"
#include "RaUICallFills.h"

namespace
{
typedef RaCGameEpisodeRoomCommonFrame Room;
typedef RaCGameEpisodeJoinerListFrame Joiners;
} // namespace

// Plain forwards go through OnFrame, while lambdas serve the rows that cast an untyped pointer,
// return a value or make two calls. A row that ends in a pointer parameter passes null on, and one
// that ends in a reference drops null first.
void FillEpisodeRoomCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameEpisodeRoomCommonFrameReset = &OnFrame<Room, &Room::ResetFrame>;
    calls.pfnRaCGameEpisodeRoomCommonFrameSetSecretMode = &OnFrame<Room, &Room::SetPasswordAllowed, int>;
    // One call does the work of the SetRoom and SetSecretMode rows on the same window: room 12
    // with secret 1 becomes SetRoomSerial(12), then SetPasswordAllowed(1). The room mode is not
    // set here and needs its own row.
    calls.pfnRaCGameEpisodeRoomCommonFrameSetReservedRoom = [](RaCFrameCommon *frame, uint32_t room, int secret) {
        if (Room *window = As<Room>(frame))
        {
            window->SetRoomSerial(room);
            window->SetPasswordAllowed(secret);
        }
    };
    calls.pfnRaCGameEpisodeRoomCommonFrameSetRoom = &OnFrame<Room, &Room::SetRoomSerial, uint32_t>;
    calls.pfnRaCGameEpisodeRoomCommonFrameSetRoomMode = &OnFrame<Room, &Room::SetRoomMode, int>;
    // The answer is -1 when the frame is not the room window, so a caller can tell that case from
    // a mode of 0.
    calls.pfnRaCGameEpisodeRoomCommonFrameGetRoomMode = [](RaCFrameCommon *frame) -> int {
        const Room *window = As<Room>(frame);
        return window ? window->GetRoomMode() : -1;
    };
    // A null list is handed to SetRoomEpisodes as it is; only the frame's class is tested here.
    calls.pfnRaCGameEpisodeRoomCommonFrameSetEpisodeList = [](RaCFrameCommon *frame, const void *episodes) {
        if (Room *window = As<Room>(frame))
            window->SetRoomEpisodes(static_cast<const Room::EpisodeList *>(episodes));
    };
    calls.pfnRaCGameEpisodeRoomCommonFrameSetEpisode = &OnFrame<Room, &Room::PreselectEpisode, int>;
    calls.pfnRaCGameEpisodeRoomCommonFrameSetRoomValues =
        &OnFrame<Room, &Room::ShowRoomInfo, int, const char *, int, int>;
    // The record is dereferenced for the call, so both the window and the record must be present;
    // otherwise the update is dropped without any report to the caller.
    calls.pfnRaCGameEpisodeRoomCommonFrameUpdateRoom = [](RaCFrameCommon *frame, const void *info) {
        Room *window = As<Room>(frame);
        if (window && info)
            window->OnRoomInfoNtf(*static_cast<const SBMSG::ROOM_INFO *>(info));
    };
    calls.pfnRaCGameEpisodeRoomCommonFrameEnableRoomButtons = &OnFrame<Room, &Room::EnableRoomButtons, int>;
    calls.pfnRaCGameEpisodeRoomCommonFrameSetEventRate = &OnFrame<Room, &Room::SetEventRate, int, float>;
    calls.pfnRaCGameEpisodeRoomCommonFrameResetEventRates = &OnFrame<Room, &Room::ResetEventRates>;
    calls.pfnRaCGameEpisodeRoomCommonFrameShowCurrentEpisode = &OnFrame<Room, &Room::ShowCurrentEpisode>;
    calls.pfnRaCGameEpisodeRoomCommonFramePlaceFrame = &OnFrame<Room, &Room::PlaceFrame>;
    // The whole list is passed by pointer, and a null one still reaches SetJoiners, unlike the
    // single joiner of the AddUser row.
    calls.pfnRaCGameEpisodeJoinerListFrameShowUsers = [](RaCFrameCommon *frame, const void *joiners) {
        if (Joiners *list = As<Joiners>(frame))
            list->SetJoiners(static_cast<const Joiners::JoinerList *>(joiners));
    };
    // AddJoiner needs a real PC_INFO to refer to, so a null joiner leaves the list as it was.
    calls.pfnRaCGameEpisodeJoinerListFrameAddUser = [](RaCFrameCommon *frame, const void *joiner) {
        Joiners *list = As<Joiners>(frame);
        if (list && joiner)
            list->AddJoiner(*static_cast<const SBMSG::PC_INFO *>(joiner));
    };
    // Removal takes a plain int instead of a record, so unlike the two rows before it this one
    // needs no cast or null test and can be a direct forward.
    calls.pfnRaCGameEpisodeJoinerListFrameRemoveUser = &OnFrame<Joiners, &Joiners::RemoveJoiner, int>;
}
