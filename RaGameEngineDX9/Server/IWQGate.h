// IWQGate: the game's whole view of the game servers, the network session. Its creator owns it
// and destroys it through this interface. Everything runs on the main thread.
#pragma once

#include "WQMsg.h"

#include <cstdint>

class IWQGate
{
  public:
    virtual ~IWQGate() = default;

    virtual int Connect(const char *pszHost, const char *pszPort) = 0; // the login link; 1 on success
    virtual int TryConnectToCMS() = 0;                                 // (re)joins the community server
    virtual void Close() = 0;                                          // closes every link
    virtual int Dispatch() = 0;               // one game frame of the links; 0 when the session closed itself
    virtual int Send(const WQMsg *pMsg) = 0;  // routes the message; a routing failure closes the session
    virtual uint32_t GetLinkTime() = 0;       // the game link's time, 0xFFFFFFFF without a game link
    virtual int Route(const WQMsg *pMsg) = 0; // the routing behind Send
};
