// QxISound: a 2D effect played from a file image in memory.
#pragma once

#include "QxISoundBase.h"

class QxISound : public QxISoundBase
{
  public:
    virtual int Play(int loop) = 0;
    virtual const char *GetName() = 0;

  protected:
    ~QxISound() = default;
};
