// IWQLinkOwner: what a link needs of its owner (the network session): news of its connect and
// close, and each received frame.
#pragma once

#include "IWQStream.h"

class WQLink;

class IWQLinkOwner
{
  public:
    enum
    {
        LINK_CONNECTED = 0,
        LINK_CLOSING = 1
    };

    virtual void OnLinkNotify(WQLink *pLink, int nKind) = 0;
    // A whole frame; the stream holds its body alone. Whatever the owner leaves of the body is
    // discarded after the call. The socket's lock is held. 0 when the owner could not take the
    // frame (the link skips it either way).
    virtual int OnFrame(WQLink *pLink, unsigned short nID, IWQStream *pStream) = 0;

  protected:
    ~IWQLinkOwner() = default;
};
