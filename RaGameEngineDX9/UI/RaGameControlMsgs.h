// What the in-game control's message handling shares: a received wire message in an engine
// message's value and its body, and a line for every chat log.
#pragma once

#include "RaCSvrEvent.h"
#include "RaGameCalls.h"

#include <cstdint>
#include <string>

namespace RaGameControlMsgs
{
inline const RaCSvrEventBase *Wire(DWORD_PTR value)
{
    return reinterpret_cast<const RaCSvrEventBase *>(value);
}

template <class T> const T *Body(DWORD_PTR value)
{
    return static_cast<const T *>(reinterpret_cast<const RaCSvrEventBase *>(value));
}

// A line in every chat log, in the colour.
inline void ChatLine(const std::string &line, uint32_t colour)
{
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(line.c_str(), colour);
}
} // namespace RaGameControlMsgs
