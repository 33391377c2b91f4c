// What the game library provides to its core, as the item tests need it: the calls into later
// classes start empty (the tests fill those the items use), there are no factory kinds, and the
// UI manager (-7) and the server object (-8) are whatever object a test puts at their place.
#include "RaCObjectFactory.h"
#include "RaGameCalls.h"
#include "RaReceivers.h"

RaGAMECALLS g_RaGameCalls = {};
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {-1, nullptr},
};

QxIObject *g_ItemTestReceivers[9] = {}; // by minus the id

namespace
{
template <int ID> QxIObject *Find()
{
    return g_ItemTestReceivers[-ID];
}

const RaRECEIVER g_Receivers[] = {
    {-7, &Find<-7>, nullptr},
    {-8, &Find<-8>, nullptr},
    {0, nullptr, nullptr},
};

const struct RaReceiversSetUp
{
    RaReceiversSetUp()
    {
        RaSetReceivers(g_Receivers);
    }
} g_SetUp;
} // namespace
