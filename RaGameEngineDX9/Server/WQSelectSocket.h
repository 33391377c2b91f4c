// WQSelectSocket: the socket kind that the main thread alone reads and writes.
#pragma once

#include "WQSocket.h"

class WQSelectSocket : public WQSocket
{
  public:
    int Connect(const WQAddress &address, int nFlag) override;
    void Close() override;
};
