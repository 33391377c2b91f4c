// What the game library provides to its core, as the network client's tests need it: no calls into
// later classes, no factory kinds, and the managers' receiver ids routed to the tests' doubles.
#include "RaServerTestEngine.h"

#include "RaCObjectFactory.h"
#include "RaGameCalls.h"
#include "RaReceivers.h"

RaGAMECALLS g_RaGameCalls = {};
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {-1, nullptr},
};

QxIObject *g_ServerTestReceivers[9] = {};

namespace
{
template <int ID> QxIObject *Find()
{
    return g_ServerTestReceivers[-ID];
}

const RaRECEIVER g_Receivers[] = {
    {-4, &Find<-4>, nullptr},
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
