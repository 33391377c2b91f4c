// IWQSerializable: what every wire object, message or member field, answers first.
#pragma once

#include "IWQStream.h"

class IWQSerializable
{
  public:
    // Both return 1 on success and 0 at the first stream call or member that fails.
    virtual int Write(IWQStream *pStream) const = 0;
    virtual int Read(IWQStream *pStream) = 0;

  protected:
    ~IWQSerializable() = default;
};
