// The event manager and the server object that the game reaches through their singletons (the
// engine's -4 and the id tables): each feed's world has its own, and the last one made or deleted
// would otherwise take every feed's messages. A feed makes its own current for its input with an
// object of the class, which gives the previous ones back when the input is over.
#pragma once

#include "RaCEventMgr.h"
#include "RaCServer.h"

class RaFuzzSingletonsScope
{
  public:
    RaFuzzSingletonsScope() : m_pEvents(RaCEventMgr::ms_Singleton), m_pServer(RaCServer::ms_Singleton)
    {
    }
    RaFuzzSingletonsScope(const RaFuzzSingletonsScope &) = delete;
    RaFuzzSingletonsScope &operator=(const RaFuzzSingletonsScope &) = delete;
    ~RaFuzzSingletonsScope()
    {
        RaCEventMgr::ms_Singleton = m_pEvents;
        RaCServer::ms_Singleton = m_pServer;
    }

    void Use(RaCEventMgr *events, RaCServer *server)
    {
        RaCEventMgr::ms_Singleton = events;
        RaCServer::ms_Singleton = server;
    }

  private:
    RaCEventMgr *m_pEvents;
    RaCServer *m_pServer;
};
