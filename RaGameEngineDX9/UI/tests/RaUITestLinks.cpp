// What the game library provides to its core, as the UI tests need it: the picking calls record the
// pickables, the factory makes recording stand-ins of the frame bar (64) and the UI movies (54), the
// server object's receiver (-8) is the test's, and the screen holder's element table holds the
// tests' elements.
#include "MClassRecord.h"
#include "RaCControl.h"
#include "MFrame.h"
#include "RaCObjectFactory.h"
#include "RaGameCalls.h"
#include "RaReceivers.h"
#include "RaUICalls.h"
#include "RaUIClassRegistry.h"
#include "RaUIFrameTestUtil.h"
#include "RaUITestUtil.h"

#include <algorithm>

std::vector<RaUIGotMsg> g_UIGotMsgs;
std::vector<RaIPick *> g_UIPicks;
QxIObject *g_pUITestServer = nullptr;

namespace
{
template <int KIND> class RaRecordingObject : public RaCObject
{
  public:
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR) override
    {
        g_UIGotMsgs.push_back({GetID(), KIND, sender, msg, param, value1});
        return 0;
    }
};

void RegisterPick(RaIPick *pick)
{
    g_UIPicks.push_back(pick);
}

void UnregisterPick(RaIPick *pick)
{
    g_UIPicks.erase(std::remove(g_UIPicks.begin(), g_UIPicks.end(), pick), g_UIPicks.end());
}

RaGAMECALLS MakeCalls()
{
    RaGAMECALLS calls = {};
    calls.pfnRegisterPick = &RegisterPick;
    calls.pfnUnregisterPick = &UnregisterPick;
    return calls;
}

QxIObject *FindServer()
{
    return g_pUITestServer;
}

const RaRECEIVER g_Receivers[] = {
    {-8, &FindServer, nullptr},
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

RaGAMECALLS g_RaGameCalls = MakeCalls();
// No screens.
RaUICALLS g_RaUICalls = {};

MObject *RaNewTestWindow()
{
    return new MFrame;
}

// Two window classes of the core's list, bound in the other order than the list's, and a row of
// a class the list does not have.
MClassRecord g_TestRootRecord("RaCFrameRoot", &MFrame::s_Class, &RaNewTestWindow, 0x2080000,
                              MClassRecord::REGISTER_LATER);
MClassRecord g_TestLockerRecord("RaCGameLockerSelectFrame", &MFrame::s_Class, &RaNewTestWindow, 0x2085800,
                                MClassRecord::REGISTER_LATER);
MClassRecord g_TestStrayRecord("RaStrayWindow", &MFrame::s_Class, &RaNewTestWindow, 0x2099001,
                               MClassRecord::REGISTER_LATER);
extern const RaUICLASSBINDING g_RaUIClassBindings[] = {
    {"RaCGameLockerSelectFrame", &g_TestLockerRecord},
    {"RaStrayWindow", &g_TestStrayRecord},
    {"RaCFrameRoot", &g_TestRootRecord},
    {nullptr, nullptr},
};

extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {54, &RaNewObject<RaRecordingObject<54>>},
    {64, &RaNewObject<RaRecordingObject<64>>},
    {-1, nullptr},
};

// Elements with gaps: ids 3, 6 and 9 to 12 have no row and are not made.
extern const RaRESIZEFRAMEKIND g_RaResizeFrameKinds[] = {
    {2, &RaNewTestElement<2>}, {5, &RaNewTestElement<5>},   {7, &RaNewTestElement<7>},
    {8, &RaNewTestElement<8>}, {13, &RaNewTestElement<13>}, {-1, nullptr},
};
