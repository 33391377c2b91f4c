// The managers of the game by receiver id. Each folder adds its manager's row as its class comes;
// a row's manager is looked up when a message comes, so an absent one is never reached.
#include "RaCGameConfigMgr.h"
#include "RaCSceneGrid.h"
#include "RaCServer.h"
#include "RaReceivers.h"

namespace
{
QxIObject *SceneGrid()
{
    return RaCSceneGrid::GetSingletonPtr();
}

QxIObject *GameConfigMgr()
{
    return RaCGameConfigMgr::GetSingletonPtr();
}

QxIObject *Server()
{
    return RaCServer::GetSingletonPtr();
}

const RaRECEIVER g_Receivers[] = {
    {-8, &Server, nullptr},
    {-13, &SceneGrid, nullptr},
    {-16, &GameConfigMgr, nullptr},
    {0, nullptr, nullptr},
};

// The table is the core's from the library's load on.
const struct RaReceiversSetUp
{
    RaReceiversSetUp()
    {
        RaSetReceivers(g_Receivers);
    }
} g_SetUp;
} // namespace
