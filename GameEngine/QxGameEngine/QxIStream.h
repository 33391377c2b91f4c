// QxIStream: music streamed from its file.
#pragma once

#include "QxISoundBase.h"

class QxIStream : public QxISoundBase
{
  public:
    virtual int Play(int loop) = 0;

  protected:
    ~QxIStream() = default;
};
