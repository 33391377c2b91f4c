// The factory kinds of the tests: the console, a scene object and a manager whose first base is the game-details
// mix-in.
#include "RaCConsole.h"
#include "RaCObjectFactory.h"
#include "RaCoreTestUtil.h"

extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {13, &RaNewObject<RaTestMgr>},
    {42, &RaNewObject<RaCConsole>},
    {65, &RaNewObject<RaTestSceneObject>},
    {-1, nullptr},
};
