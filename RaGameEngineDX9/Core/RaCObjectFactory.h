// RaCObjectFactory: makes every engine object of the game by kind. The engine creates one in its
// CreateObjectFactory and owns it; the objects it makes are the engine's once created. The kinds
// are not listed here: they name classes of every folder of the game library, so the library
// defines the table g_RaObjectKinds beside its class table (and the tests of this folder define
// their own).
#pragma once

#include "QxIObjectFactory.h"

#include <cstdint>
#include <new>

// One kind of the factory and the function that makes a new, default-constructed object of it
// (null when memory is short). A row of kind -1 ends the table.
struct RaOBJECTKIND
{
    int32_t nKind;
    QxIObject *(*pfnNewObject)();
};

extern const RaOBJECTKIND g_RaObjectKinds[];

// The creator of a row: the object as its engine-object interface, which for the managers that
// derive first from the game-details mix-in is their QxCObject part.
template <class T> QxIObject *RaNewObject()
{
    return new (std::nothrow) T;
}

class RaCObjectFactory : public QxIObjectFactory
{
  public:
    RaCObjectFactory() = default;
    RaCObjectFactory(const RaCObjectFactory &) = default;
    RaCObjectFactory &operator=(const RaCObjectFactory &) = default;
    ~RaCObjectFactory() override;

    // A new object of the kind, constructed but not initialised; null (logged) for a kind
    // without a class, null when memory is short.
    QxIObject *NewObject(int kind) override;
};
