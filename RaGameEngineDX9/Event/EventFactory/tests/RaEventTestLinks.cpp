// What the game library provides to its core, as the event tests need it: no calls into later
// classes, no factory kinds, and the event manager at -4 taking the whole message, as the library's
// row does. The table of event classes is each test's own (RaSetEventClasses).
#include "RaCEventMgr.h"
#include "RaCObjectFactory.h"
#include "RaGameCalls.h"
#include "RaReceivers.h"

RaGAMECALLS g_RaGameCalls = {};
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {-1, nullptr},
};

namespace
{
const RaRECEIVER g_Receivers[] = {
    {-4, nullptr, &RaCEventMgr::ReceiveWholeMsg},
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
