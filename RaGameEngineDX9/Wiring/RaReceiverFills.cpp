// The managers of the game by receiver id. Each folder adds its manager's row as its class comes;
// a row's manager is looked up when a message comes, so an absent one is never reached.
#include "RaCBackbufferFxMgr.h"
#include "RaCBattleEffectMgr.h"
#include "RaCCameraMgr.h"
#include "RaCCharacterMovingMgr.h"
#include "RaCD3DXSpriteMgr.h"
#include "RaCEventMgr.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameHelpMgr.h"
#include "RaCHotKeyMgr.h"
#include "RaCLightMgr.h"
#include "RaCMonsterInfoMgr.h"
#include "RaCMouseMgr.h"
#include "RaCPickingMgr.h"
#include "RaCSceneGrid.h"
#include "RaCServer.h"
#include "RaCSkillMgr.h"
#include "RaCUIMgr.h"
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

QxIObject *MouseMgr()
{
    return RaCMouseMgr::GetSingletonPtr();
}

QxIObject *LightMgr()
{
    return RaCLightMgr::GetSingletonPtr();
}

QxIObject *GameHelpMgr()
{
    return RaCGameHelpMgr::GetSingletonPtr();
}

QxIObject *SpriteMgr()
{
    return RaCD3DXSpriteMgr::GetSingletonPtr();
}

QxIObject *BattleEffectMgr()
{
    return RaCBattleEffectMgr::GetSingletonPtr();
}

QxIObject *BackbufferFxMgr()
{
    return RaCBackbufferFxMgr::GetSingletonPtr();
}

QxIObject *PickingMgr()
{
    return RaCPickingMgr::GetSingletonPtr();
}

QxIObject *CameraMgr()
{
    return RaCCameraMgr::GetSingletonPtr();
}

QxIObject *UIMgr()
{
    return RaCUIMgr::GetSingletonPtr();
}

QxIObject *SkillMgr()
{
    return RaCSkillMgr::GetSingletonPtr();
}

QxIObject *CharacterMovingMgr()
{
    return RaCCharacterMovingMgr::GetSingletonPtr();
}

QxIObject *HotKeyMgr()
{
    return RaCHotKeyMgr::GetSingletonPtr();
}

QxIObject *MonsterInfoMgr()
{
    return RaCMonsterInfoMgr::GetSingletonPtr();
}

// clang-format off
const RaRECEIVER g_Receivers[] = {
    {-4, nullptr, &RaCEventMgr::ReceiveWholeMsg},
    {-5, &CameraMgr, nullptr},
    {-6, &PickingMgr, nullptr},
    {-7, &UIMgr, nullptr},
    {-8, &Server, nullptr},
    {-13, &SceneGrid, nullptr},
    {-16, &GameConfigMgr, nullptr},
    {-9, &MouseMgr, nullptr},
    {-10, &SkillMgr, nullptr},
    {-11, &LightMgr, nullptr},
    {-17, &GameHelpMgr, nullptr},
    {-18, &SpriteMgr, nullptr},
    {-20, &BattleEffectMgr, nullptr},
    {-14, &BackbufferFxMgr, nullptr},
    {-12, &HotKeyMgr, nullptr},
    {-15, &CharacterMovingMgr, nullptr},
    {-19, &MonsterInfoMgr, nullptr},
    {0, nullptr, nullptr},
};
// clang-format on

// The table is the core's from the library's load on.
const struct RaReceiversSetUp
{
    RaReceiversSetUp()
    {
        RaSetReceivers(g_Receivers);
    }
} g_SetUp;
} // namespace
