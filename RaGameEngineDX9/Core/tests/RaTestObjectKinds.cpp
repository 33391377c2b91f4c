// The factory kinds of the tests: a scene object and a manager whose first base is the game-details
// mix-in, and the core's own managers and console.
#include "RaCConsole.h"
#include "RaCGameConfigMgr.h"
#include "RaCObjectFactory.h"
#include "RaCoreTestUtil.h"

extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {13, &RaNewObject<RaTestMgr>},
    {21, &RaNewObject<RaCGameConfigMgr>},
    {42, &RaNewObject<RaCConsole>},
    {65, &RaNewObject<RaTestSceneObject>},
    {-1, nullptr},
};
