// QxIObjectFactory: makes engine objects by kind. The game supplies it; the engine owns it.
#pragma once

class QxIObject;

class QxIObjectFactory
{
  public:
    virtual ~QxIObjectFactory() = default;
    // A new object of the kind, not yet given an id; null for an unknown kind.
    virtual QxIObject *NewObject(int kind) = 0;
};
