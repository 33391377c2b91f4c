// WQMsg: the base of every wire message. The body record follows the base part in each concrete
// class; Write and Read act on the body only, the id travels in the frame header.
#pragma once

#include "IWQDumpable.h"
#include "IWQSerializable.h"

class RaCSvrEventBase;

class WQMsg : public IWQSerializable, public IWQDumpable
{
  public:
    // The handler of a received message, set and called by the network client.
    typedef int (*PFNHANDLER)(RaCSvrEventBase *pMsg);

    // Leaves the handler unset: only the network client sets and reads it.
    WQMsg()
    {
    }

    int Write(IWQStream *pStream) const override = 0;
    int Read(IWQStream *pStream) override = 0;
    virtual unsigned short GetID() const = 0;
    virtual const char *GetName() const = 0;
    // Returns the object to whatever keeps it; pooled messages override it.
    virtual void Free()
    {
    }
    void Dump() const override
    {
    }

    // Virtual so that an owner holding only a WQMsg (the receive dispatch, the dump by id)
    // destroys the whole message, the member fields of its body included.
    virtual ~WQMsg() = default;

    PFNHANDLER m_pfnHandler;
};
