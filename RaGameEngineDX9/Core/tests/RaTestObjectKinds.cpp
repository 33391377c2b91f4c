// The factory kinds of the tests: a scene object and a manager whose first base is the game-details
// mix-in, and the core's own managers and console.
#include "RaCConsole.h"
#include "RaCGameConfigMgr.h"
#include "RaCObjectFactory.h"
#include "RaCoreTestUtil.h"
#include "RaFrameTestUtil.h"

std::vector<std::string> g_FrameJournal;
uint64_t g_nFrameActionNs = 0;

extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {11, &RaNewObject<RaKindObject<11>>},
    {13, &RaNewObject<RaTestMgr>},
    {14, &RaNewObject<RaKindObject<14>>},
    {30, &RaNewObject<RaKindObject<30>>},
    {44, &RaNewObject<RaKindObject<44>>},
    {45, &RaNewObject<RaKindObject<45>>},
    {49, &RaNewObject<RaKindObject<49>>},
    {70, &RaNewObject<RaFailingObject>},
    {21, &RaNewObject<RaCGameConfigMgr>},
    {42, &RaNewObject<RaCConsole>},
    {65, &RaNewObject<RaTestSceneObject>},
    {71, &RaNewObject<RaKindObject<71>>},
    {72, &RaNewObject<RaFinishMessenger>}, // messages its peer as it finishes
    {-1, nullptr},
};
