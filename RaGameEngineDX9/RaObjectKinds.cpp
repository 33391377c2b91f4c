// The object factory's kinds: a row for each class of the game that the factory creates. The
// folders add their rows as their classes come; every other kind is refused by the factory.
#include "RaCAvatarInfoMgr.h"
#include "RaCConsole.h"
#include "RaCGameConfigMgr.h"
#include "RaCItemUseStatus.h"
#include "RaCObjectFactory.h"
#include "RaCServer.h"

extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {8, &RaNewObject<RaCServer>}, // the server object, the receiver of -8
    {9, &RaNewObject<RaCItemUseStatus>},
    {21, &RaNewObject<RaCGameConfigMgr>},
    {42, &RaNewObject<RaCConsole>},
    {56, &RaNewObject<RaCAvatarInfoMgr>},
    {-1, nullptr},
};
