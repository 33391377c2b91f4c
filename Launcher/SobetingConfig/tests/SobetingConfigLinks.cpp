// What the game library provides to its core, as the options-file reader needs it: no calls into
// later classes and no factory kinds.
#include "RaCObjectFactory.h"
#include "RaGameCalls.h"

RaGAMECALLS g_RaGameCalls = {};
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {-1, nullptr},
};
