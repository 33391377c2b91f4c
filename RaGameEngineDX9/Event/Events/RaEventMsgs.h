// The engine messages of the game events, all sent and posted as the event manager (-4).
#pragma once

#include "RaGameAPI.h"

inline constexpr int RA_EVENT_SENDER = -4;

inline DWORD_PTR RaEventSend(int target, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    return SendMsg(RA_EVENT_SENDER, target, msg, param, value1, value2);
}

inline void RaEventPost(int target, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    PostMsg(RA_EVENT_SENDER, target, msg, param, value1, value2);
}
