// SbReceived: a received server message for the tests of the UI, built from its generated class
// (RaCSvrEvent_<message>) with its body zeroed and then filled by field name through ->. It lives
// on the test's stack, not in a pool. Header only: for test programs that link the server messages.
#pragma once

#include "RaSvrEventClasses.h"

#include <cstring>
#include <type_traits>

template <class T> class SbReceived
{
  public:
    SbReceived()
    {
        typedef typename T::Traits::Body Body;
        // An empty body takes no bytes of its own: it may share the message's address.
        if constexpr (std::is_trivially_copyable_v<Body> && !std::is_empty_v<Body>)
            std::memset(static_cast<void *>(static_cast<Body *>(&m_Msg)), 0, sizeof(Body));
    }
    T *operator->()
    {
        return &m_Msg;
    }
    // The message as the processes take it.
    RaCSvrEventBase *Get()
    {
        return &m_Msg;
    }

  private:
    T m_Msg;
};
