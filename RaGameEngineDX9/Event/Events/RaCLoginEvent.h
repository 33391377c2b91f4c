// The login server's answers and the way back to the login screen. RaCLoginEvent reacts to a
// login-group message (authentication, joining the game, characters made or deleted) and hands it
// to the UI manager; RaCReturnLogin and RaCServerDisconnected leave the world and show the login
// screen, the second telling the UI that the connection was lost. Each ends in its first update.
#pragma once

#include "RaCPooledEvent.h"
#include "RaCReceivedMsgEvent.h"

class RaCLoginEvent
    : public RaCPooledEvent<RaCLoginEvent, RaEventTypeID("RaCLoginEvent"), RaCReceivedMsgEvent<RaCEvent, 180>>
{
  public:
    enum
    {
        MSG_NUMBER = 180
    };

    int Update() override;
};

class RaCReturnLogin : public RaCPooledEvent<RaCReturnLogin, RaEventTypeID("RaCReturnLogin")>
{
  public:
    enum
    {
        MSG_NUMBER = 184
    };

    int Update() override;
};

class RaCServerDisconnected : public RaCPooledEvent<RaCServerDisconnected, RaEventTypeID("RaCServerDisconnected")>
{
  public:
    enum
    {
        MSG_NUMBER = 209
    };

    int Update() override;
};
