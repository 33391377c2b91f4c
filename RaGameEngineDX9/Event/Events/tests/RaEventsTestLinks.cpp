// What the game library provides to its core, as the event family tests need it: the calls into
// later classes empty until a test fills them, the factory's kinds sent to the tests' own array
// (RaEventsTestKindScope.h), and the event manager at -4 taking the whole message, as the library's
// row does. The table of event classes is each test's own (RaSetEventClasses).
#include "RaCEventMgr.h"
#include "RaCObjectFactory.h"
#include "RaEventsTestKindScope.h"
#include "RaGameCalls.h"
#include "RaReceivers.h"

RaGAMECALLS g_RaGameCalls = {};
QxIObject *(*g_RaEventsTestKinds[RA_EVENTS_TEST_KINDS])() = {};

namespace
{
template <int KIND> QxIObject *RaNewTestKind()
{
    return g_RaEventsTestKinds[KIND] ? g_RaEventsTestKinds[KIND]() : nullptr;
}
} // namespace

// Kinds 0 to 99, each through its entry of the array.
#define RA_TEST_KIND(kind) {kind, &RaNewTestKind<kind>},
#define RA_TEST_KINDS10(tens)                                                                                          \
    RA_TEST_KIND(tens##0)                                                                                              \
    RA_TEST_KIND(tens##1)                                                                                              \
    RA_TEST_KIND(tens##2)                                                                                              \
    RA_TEST_KIND(tens##3)                                                                                              \
    RA_TEST_KIND(tens##4)                                                                                              \
    RA_TEST_KIND(tens##5)                                                                                              \
    RA_TEST_KIND(tens##6)                                                                                              \
    RA_TEST_KIND(tens##7)                                                                                              \
    RA_TEST_KIND(tens##8)                                                                                              \
    RA_TEST_KIND(tens##9)
// clang-format off
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    RA_TEST_KINDS10() RA_TEST_KINDS10(1) RA_TEST_KINDS10(2) RA_TEST_KINDS10(3) RA_TEST_KINDS10(4)
    RA_TEST_KINDS10(5) RA_TEST_KINDS10(6) RA_TEST_KINDS10(7) RA_TEST_KINDS10(8) RA_TEST_KINDS10(9)
    {-1, nullptr},
};
// clang-format on
#undef RA_TEST_KINDS10
#undef RA_TEST_KIND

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
