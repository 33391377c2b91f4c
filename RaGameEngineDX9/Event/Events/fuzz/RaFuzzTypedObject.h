// An object of the fuzz feeds' small worlds that only has its class type (my avatar, another
// player's, a monster: what the events ask of the objects they hand messages to).
#pragma once

#include "QxCObject.h"

class RaFuzzTypedObject : public QxCObject
{
  public:
    explicit RaFuzzTypedObject(int type) : m_nType(type)
    {
    }
    int GetClassType() override
    {
        return m_nType;
    }

  private:
    int m_nType;
};
