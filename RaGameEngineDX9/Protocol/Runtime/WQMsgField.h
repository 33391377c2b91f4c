// WQMsgField: the base of the member fields (string, blob, list) that a marshalled body holds and
// that write and read themselves.
#pragma once

#include "IWQDumpable.h"
#include "IWQSerializable.h"

class WQMsgField : public IWQSerializable, public IWQDumpable
{
  protected:
    WQMsgField() = default;
    WQMsgField(const WQMsgField &) = default;
    WQMsgField &operator=(const WQMsgField &) = default;
    ~WQMsgField() = default;
};
