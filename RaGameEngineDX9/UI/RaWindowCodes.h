// The codes of the UI core that every window uses: a button's click, the ends of the engine's
// messages, the game texts' column and line breaks. The UI's sounds are RaUISound (RaUISoundNames.h).
#pragma once

#include <cstdint>

// Brought in with `using namespace RaWindowCodes;` in a window's source.
namespace RaWindowCodes
{
enum : int32_t
{
    NOTIFY_CLICK = 0x10000,  // a button's notification to its frame
    RECEIVER_ENGINE = -1,    // the engine, as a message's receiver
    RECEIVER_EVENT_MGR = -4, // the event manager
    SENDER_UI = -7,          // the UI manager, as a message's sender and receiver
    RECEIVER_SERVER = -8,    // the server link
    TEXT_COLUMN = 1,         // the column of the game texts
    NO_LINE_BREAKS = 0,      // a game text as it stands
    LINE_BREAKS = 1,         // a game text with its "<br>" marks as CR LF
};
} // namespace RaWindowCodes
