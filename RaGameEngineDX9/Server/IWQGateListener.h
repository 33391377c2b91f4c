// IWQGateListener: what the network session needs of the game. The session tells it when the
// connection comes and goes, asks it to make the message of each received frame the session does
// not keep for itself, and hands that message back for processing. The session does not own the
// listener; messages the listener makes belong to the listener.
#pragma once

#include "IWQStream.h"
#include "WQMsg.h"

class IWQGate;

// The session's notices to its listener.
enum WQGATENOTIFY
{
    WQGATENOTIFY_CONNECTED = 0,    // the login link is up
    WQGATENOTIFY_DISCONNECTED = 1, // the session closes its links
    WQGATENOTIFY_CMS_LOST = 2      // the community link was lost; the game goes on
};

class IWQGateListener
{
  public:
    virtual void OnNotify(IWQGate *pGate, WQGATENOTIFY nKind) = 0;
    // Makes and reads the message of that id from the stream; null when the game does not take it.
    virtual WQMsg *MakeMsg(IWQGate *pGate, unsigned short nID, IWQStream *pStream) = 0;
    // Takes over a message MakeMsg made (null when it made none).
    virtual int ProcMsg(IWQGate *pGate, WQMsg *pMsg) = 0;

  protected:
    ~IWQGateListener() = default;
};
