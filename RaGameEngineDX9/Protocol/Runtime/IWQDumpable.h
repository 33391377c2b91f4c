// IWQDumpable: the second interface of every wire object, its text dump.
#pragma once

class IWQDumpable
{
  public:
    virtual void Dump() const = 0;

  protected:
    ~IWQDumpable() = default;
};
