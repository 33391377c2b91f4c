// QxMESSAGE: one engine message, as it waits in the engine's queue or its pool. The values are
// pointer-sized because they carry pointers (a parameter node, a result address, a received wire
// message).
#pragma once

#include "KoLnkList.h"
#include "Platform/Base/WinTypes.h"

#include <cstdint>

struct QxMESSAGE : public KoLnkNode<QxMESSAGE>
{
    int32_t nType;     // message number
    int32_t nSender;   // an object id, -1 the engine, or a manager's negative id
    int32_t nReceiver; // see QxCGameEngine::DispatchMsg
    int32_t nParam;
    DWORD_PTR dwValue1; // the QxCParamNode pointer when bParamNode is set
    DWORD_PTR dwValue2;
    int32_t bParamNode; // 1 when dwValue1 is a node the message owns
};

// Receiver ids the framework itself gives a meaning.
enum
{
    QXRECV_ENGINE = -1,    // the engine's own MessageProc
    QXRECV_BROADCAST = -2, // the engine, then every object but the sender, by ascending id
    QXRECV_REGISTERED = -3 // the object recorded by QXMSG_REGISTER_RECEIVER
};

// Engine message numbers the framework defines or produces.
enum
{
    QXMSG_QUIT = 1,
    QXMSG_MOUSEMOVE = 2,
    QXMSG_MOUSEWHEEL = 3,
    QXMSG_LBUTTONDOWN = 4,
    QXMSG_LBUTTONUP = 5,
    QXMSG_LBUTTONDBLCLK = 6,
    QXMSG_RBUTTONDOWN = 7,
    QXMSG_RBUTTONUP = 8,
    QXMSG_RBUTTONDBLCLK = 9,
    QXMSG_MBUTTONDOWN = 10,
    QXMSG_MBUTTONUP = 11,
    QXMSG_MBUTTONDBLCLK = 12,
    QXMSG_KEYDOWN = 13,
    QXMSG_KEYUP = 14,
    QXMSG_CHAR = 15,
    QXMSG_REGISTER_RECEIVER = 20, // dwValue1: the id of the object that receives -3
    QXMSG_GET_RENDERER = 23       // dwValue1: where the object stores its renderer handle
};
