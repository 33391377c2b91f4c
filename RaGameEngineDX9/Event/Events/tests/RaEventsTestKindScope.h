// The factory kinds of the event family tests: the links file's table sends every kind from 0 to
// 99 to this array, which a test fills with the classes it needs (RaNewObject<T>, or a recording
// class of its own under a kind whose class it isolates); an empty entry makes nothing, as a kind
// without a class does.
#pragma once

#include "RaCObjectFactory.h"

inline constexpr int RA_EVENTS_TEST_KINDS = 100;
extern QxIObject *(*g_RaEventsTestKinds[RA_EVENTS_TEST_KINDS])();

// Sets entries for the lifetime of a test and gives the previous ones back.
class RaEventsTestKindScope
{
  public:
    RaEventsTestKindScope()
    {
        for (int kind = 0; kind < RA_EVENTS_TEST_KINDS; ++kind)
            m_Saved[kind] = g_RaEventsTestKinds[kind];
    }
    RaEventsTestKindScope(const RaEventsTestKindScope &) = delete;
    RaEventsTestKindScope &operator=(const RaEventsTestKindScope &) = delete;
    ~RaEventsTestKindScope()
    {
        for (int kind = 0; kind < RA_EVENTS_TEST_KINDS; ++kind)
            g_RaEventsTestKinds[kind] = m_Saved[kind];
    }

    void Set(int kind, QxIObject *(*pfnNew)())
    {
        if (kind >= 0 && kind < RA_EVENTS_TEST_KINDS)
            g_RaEventsTestKinds[kind] = pfnNew;
    }

  private:
    QxIObject *(*m_Saved[RA_EVENTS_TEST_KINDS])() = {};
};
