// QxI3DSound: a positional effect with a voice of its own.
#pragma once

#include "QxISoundBase.h"

class QxI3DSound : public QxISoundBase
{
  public:
    virtual int Reload() = 0;
    virtual int Play(int loop) = 0;
    virtual const char *GetName() = 0;
    virtual void SetPos(float x, float y, float z) = 0;
    virtual void SetDistance(float minimum, float maximum) = 0;

  protected:
    ~QxI3DSound() = default;
};
