// What the game library provides to its core, as the terrain tests need it: no factory kinds, and
// the global API's calls left empty for each test to fill with its recorders.
#include "RaCObjectFactory.h"
#include "RaGameCalls.h"

RaGAMECALLS g_RaGameCalls = {};
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {-1, nullptr},
};
