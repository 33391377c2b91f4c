// RaCEventFactoryRegistry: the part of the event manager that knows which event class each engine
// message makes. Built with the manager, it makes sure the pool registry exists, makes the pools of
// the 70 registered classes in the order of RA_EVENT_REGISTRATIONS, registers each class with the
// message mapper under its message number and lets the mapper build its table. The classes come
// from the library's table of event classes (RaSetEventClasses), to which each family adds its rows;
// a registered class without a row gets no pool and no registration and is logged, so its number
// makes no event. The pools outlive the registry: the pool registry deletes them at shutdown.
#pragma once

#include "RaCEvtMsgMapper.h"

#include <cstdint>

class RaCEvent;

// One class of the library's table: its type id, its pool creator and its registration's create
// and free functions. A row of kind -1 ends the table.
struct RaEVENTCLASS
{
    int32_t nKind;
    void (*pfnCreatePool)();
    RaCEvent *(*pfnCreate)();
    void (*pfnFree)(RaCEvent *event);
};

// The table, ended by a row of kind -1; null (no classes) until the library sets it at load, beside
// the object factory's kinds (the tests set their own).
extern const RaEVENTCLASS *g_pRaEventClasses;
void RaSetEventClasses(const RaEVENTCLASS *table);

class RaCEventFactoryRegistry
{
  public:
    RaCEventFactoryRegistry();
    virtual ~RaCEventFactoryRegistry();
    RaCEventFactoryRegistry(const RaCEventFactoryRegistry &) = delete;
    RaCEventFactoryRegistry &operator=(const RaCEventFactoryRegistry &) = delete;

    // The event the message makes, or null; the holder's count is as it was before.
    RaCEvent *CreateEvent(const RaEventMsgPtr &msg);
    RaCEvtMsgMapper &GetMapper();

    // The key function of every registration: each message is taken.
    static int AcceptAll(const QxMESSAGE *msg);

  private:
    RaCEvtMsgMapper m_Mapper;
};

inline RaCEvent *RaCEventFactoryRegistry::CreateEvent(const RaEventMsgPtr &msg)
{
    int status = 0;
    return m_Mapper.CreateEvent(msg, status);
}
