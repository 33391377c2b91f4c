// The chat and notice events: received chat lines and notices to the speaker's balloon and the
// chat windows, the player's typed text to a chat motion or a chat line, and the notices that
// another player opened or closed the player's character information.
#pragma once

#include "RaCRelayEvent.h"

#include <string>

RA_RELAY_EVENT(RaCReceiveChatMsg, 143)
RA_RELAY_EVENT(RaCShowOtherCharInfoEvent, 343)

// The typed text comes in a buffer node of the UI's chat input (engine message 144); the event
// keeps no received message.
class RaCSendChatMsg : public RaCPooledEvent<RaCSendChatMsg, RaEventTypeID("RaCSendChatMsg")>
{
  public:
    static constexpr int ENGINE_CODE = 144;

    int Update() override;

    // The text of a buffer node: up to its zero byte, or to the buffer's end without one; 0 for
    // no node or a node of another type.
    static int TextOf(const QxMESSAGE &msg, std::string &text);
    // The id of the first emoticon of the table whose text occurs in the text; 0 for none.
    static int FindEmoticon(const char *text);
};
