// What the game library provides to its core, as the item tests need it: the calls into later
// classes start empty (the tests fill the two the items use) and there are no factory kinds.
#include "RaCObjectFactory.h"
#include "RaGameCalls.h"

RaGAMECALLS g_RaGameCalls = {};
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {-1, nullptr},
};
