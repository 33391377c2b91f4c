// The object factory's kinds: a row for each class of the game that the factory creates. The
// folders add their rows as their classes come; every other kind is refused by the factory.
#include "RaCAvatarInfoMgr.h"
#include "RaCConsole.h"
#include "RaCGameHelpMgr.h"
#include "RaCGameConfigMgr.h"
#include "RaCItemUseStatus.h"
#include "RaCLightMgr.h"
#include "RaCMouseMgr.h"
#include "RaCObjectFactory.h"

extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {9, &RaNewObject<RaCItemUseStatus>},  {13, &RaNewObject<RaCMouseMgr>},
    {16, &RaNewObject<RaCLightMgr>},      {19, &RaNewObject<RaCGameHelpMgr>},
    {21, &RaNewObject<RaCGameConfigMgr>}, {42, &RaNewObject<RaCConsole>},
    {56, &RaNewObject<RaCAvatarInfoMgr>}, {-1, nullptr},
};
