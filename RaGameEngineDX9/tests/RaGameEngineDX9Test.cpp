// The game library as the host loads it: the plug-in core reads a class registry that names it,
// loads libRaGameEngineDX9.so and creates the engine from its class table. The library's
// load-time state is checked before anything in this program writes to it
// (RaGameEngineDX9TestUtil.cpp). Here too the start-up calls, the factory's kinds, the receiver
// rows, and the map, the water and the trigger manager the global API reaches.
#include "RaGameEngineDX9TestUtil.h"

#include "ArCObject.h"
#include "CStorageList.h"
#include "KoStr.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCEnvDB.h"
#include "RaCEvent.h"
#include "RaCEventFactoryRegistry.h"
#include "RaCEventMsgPool.h"
#include "RaCGameBalanceNull.h"
#include "RaCGameConfig.h"
#include "RaCGameConfigMgr.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemUseStatus.h"
#include "RaCMyContinueMovie.h"
#include "RaCObjectFactory.h"
#include "RaCServer.h"
#include "RaCSkillMgr.h"
#include "RaCSvrRequestSender.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrWater.h"
#include "RaCTriggerMgr.h"
#include "RaEventClasses.h"
#include "RaGameCalls.h"
#include "RaITEMINFO.h"
#include "RaMapCells.h"
#include "RaReceivers.h"
#include "RaStartUpCalls.h"
#include "RaUIClassRecords.h"
#include "RaUIClassRegistry.h"
#include "RaUISoundNames.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

extern "C" const crCLASSTABLE *RaGameEngineDX9_GetClassTable();

namespace
{
const char REGISTRY[] = "GAMEENGINE\r\n"
                        "{\r\n"
                        "\tCLASSID \"RaCGameEngine\"\r\n"
                        "\tLIBNAME \"RaGameEngineDX9\"\r\n"
                        "\tDESCRIB \"Sorbeting GameEngine for DirectX9b\"\r\n"
                        "}\r\n";
} // namespace

TEST(RaGameEngineDX9Test, AfterLoadTheDetailsAreZeroAndTheLoadTimeTablesAreThere)
{
    ASSERT_EQ(static_cast<size_t>(RaGameDetails::COUNT), g_pLoadState->details.size());
    for (int index = 0; index < RaGameDetails::COUNT; ++index)
        EXPECT_EQ(0, g_pLoadState->details[index]) << "index " << index;
    EXPECT_STREQ("etc_phone1_bell.wav", g_UISoundNames[9]);
    EXPECT_STREQ("etc_phone1_dialing_0.wav", g_UISoundNames[19]);
    // The C run-time locale stays "C": case conversion touches a to z only.
    EXPECT_STREQ("C", std::setlocale(LC_ALL, nullptr));
}

TEST(RaGameEngineDX9Test, TheClassTableOffersTheGameEngine)
{
    const crCLASSTABLE *table = RaGameEngineDX9_GetClassTable();
    ASSERT_NE(nullptr, table);
    EXPECT_STREQ("RaCGameEngine", table[0].pszClassName);
    EXPECT_STREQ("Sorbeting GameEngine for DirectX9b", table[0].pszDescription);
    EXPECT_EQ(0u, table[0].dwReserved);
    EXPECT_NE(nullptr, table[0].pfnCreateObject);
    EXPECT_EQ(nullptr, table[1].pszClassName);
    EXPECT_EQ(nullptr, table[1].pfnCreateObject);
}

TEST(RaGameEngineDX9Test, ThePlugInCoreCreatesTheEngineThatMThisNames)
{
    ScratchDir scratch;
    const std::string registry = scratch.File("game.cfr");
    WriteWholeFile(registry, REGISTRY);
    ASSERT_EQ(1, crInit(registry.c_str()));
    ASSERT_EQ(nullptr, RaCGameEngine::m_pThis);

    auto *engine = static_cast<QxIGameEngine *>(crCreateInstance("RaCGameEngine", "QxIGameEngine", 1));
    ASSERT_NE(nullptr, engine);
    ASSERT_NE(nullptr, RaCGameEngine::m_pThis);
    EXPECT_EQ(static_cast<QxIGameEngine *>(RaCGameEngine::m_pThis), engine);
    EXPECT_EQ(6, engine->GetClassType());
    EXPECT_EQ(RaCGameEngine::m_pThis, dynamic_cast<RaCGameEngine *>(engine));
    EXPECT_EQ(-1, RaCGameEngine::m_pThis->GetLastCreatedObjectID());
    // The same object answers the plug-in interface.
    EXPECT_EQ(static_cast<void *>(engine), engine->QueryInterface("crIPlugIn", 1));
    EXPECT_EQ(1, engine->Release());

    EXPECT_EQ(0, engine->Release());
    EXPECT_EQ(nullptr, RaCGameEngine::m_pThis);
    crRelease();
}

TEST(RaGameEngineDX9Test, TheLibrarysFactoryMakesItsKinds)
{
    RaCObjectFactory factory;
    QxIObject *object = factory.NewObject(9);
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("RaCItemUseStatus", object->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(9, object->GetClassType());
    EXPECT_NE(nullptr, dynamic_cast<RaCItemUseStatus *>(object));
    delete object;
    // The avatar-info manager answers the engine object's class record.
    object = factory.NewObject(56);
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("QxCObject", object->GetRTClass()->m_lpszClassName);
    EXPECT_NE(nullptr, dynamic_cast<RaCAvatarInfoMgr *>(object));
    delete object;
    // The server object, found at -8 while it lives; the frame step's first call runs its Update.
    object = factory.NewObject(8);
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("RaCServer", object->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(8, object->GetClassType());
    EXPECT_EQ(object, RaCServer::GetSingletonPtr());
    const RaRECEIVER *server = nullptr;
    for (const RaRECEIVER *row = g_pRaReceivers; row->nID != 0; ++row)
        if (row->nID == -8)
            server = row;
    ASSERT_NE(nullptr, server);
    EXPECT_EQ(object, server->pfnFind());
    ASSERT_NE(nullptr, g_RaGameCalls.pfnServerProcess);
    g_RaGameCalls.pfnServerProcess(); // no connection before Init: nothing to run
    delete object;
    EXPECT_EQ(nullptr, server->pfnFind());
    g_RaGameCalls.pfnServerProcess();
}

// The start-up reaches the six data tables through the library's table of start-up calls; on an
// engine without archives each of them fails.
TEST(RaGameEngineDX9Test, TheStartUpCallsLoadTheDataTables)
{
    ASSERT_NE(nullptr, g_pRaStartUpCalls);
    DebugCapture log;
    auto *engine = new RaCGameEngine(nullptr);
    for (int call : {RASTARTUP_ITEMDB, RASTARTUP_MONSTERDB, RASTARTUP_NPCDB, RASTARTUP_ENVDB, RASTARTUP_QUESTDB,
                     RASTARTUP_GLINTPRODUCTDB})
    {
        RaSTARTUPFN function = RaFindStartUpCall(call);
        ASSERT_NE(nullptr, function) << call;
        EXPECT_EQ(0, function(*engine)) << call;
    }
    EXPECT_EQ(nullptr, RaFindStartUpCall(RASTARTUP_END));
    EXPECT_EQ(0, engine->Release());
}

// A start-up is in no field, whatever field an earlier run of the engine in this process was in:
// otherwise that field's first entry counts as done and loads no map.
TEST(RaGameEngineDX9Test, TheStartUpForgetsTheFieldOfAnEarlierRun)
{
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetCurFieldID);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetCurFieldID);
    DebugCapture log;
    auto *engine = new RaCGameEngine(nullptr);
    g_RaGameCalls.pfnSetCurFieldID(2);
    RaSTARTUPFN function = RaFindStartUpCall(RASTARTUP_ENVDB);
    ASSERT_NE(nullptr, function);
    function(*engine);
    EXPECT_EQ(0, g_RaGameCalls.pfnGetCurFieldID());
    EXPECT_EQ(0, engine->Release());
}

// The continue movies reach the server object's request sender through the table of calls; each
// revival request marks the own continue movie first.
TEST(RaGameEngineDX9Test, TheContinueMoviesRevivalRequestsReachTheSender)
{
    ASSERT_NE(nullptr, g_RaGameCalls.pfnRequestEpisodeStartRevival);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnRequestSchoolRevival);
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> movie(factory.NewObject(51));
    ASSERT_NE(nullptr, RaCMyContinueMovie::GetSingletonPtr());
    EXPECT_EQ(0, g_RaGameCalls.pfnRequestEpisodeStartRevival()); // no server object: nothing
    EXPECT_EQ(0, RaCMyContinueMovie::GetSingletonPtr()->IsRequested());
    {
        std::unique_ptr<QxIObject> server(factory.NewObject(8));
        ASSERT_NE(nullptr, RaCSvrRequestSender::GetSingletonPtr());
        EXPECT_EQ(1, g_RaGameCalls.pfnRequestEpisodeStartRevival());
        EXPECT_EQ(1, RaCMyContinueMovie::GetSingletonPtr()->IsRequested());
        RaCMyContinueMovie::GetSingletonPtr()->SetRequested(0);
        EXPECT_EQ(1, g_RaGameCalls.pfnRequestSchoolRevival());
        EXPECT_EQ(1, RaCMyContinueMovie::GetSingletonPtr()->IsRequested());
    }
    EXPECT_EQ(nullptr, RaCSvrRequestSender::GetSingletonPtr());
}

// The inventory's weapon skill reaches the hot keys, and their notices and item uses the server
// object's request sender, through the table of calls while each exists.
TEST(RaGameEngineDX9Test, TheHotKeysAreReachedAndReachTheSenderThroughTheTableOfCalls)
{
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetWeaponBlowSkill);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSendHotKeySetNtf);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSendSkillHotKeySetNtf);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnRequestUseItem);
    RaITEMINFO belonging;
    belonging.itemCate = 2;
    belonging.itemType = 1001;
    EXPECT_EQ(0, g_RaGameCalls.pfnRequestUseItem(&belonging, 1)); // no server object
    {
        DebugCapture log;
        g_RaGameCalls.pfnSetWeaponBlowSkill(2, 700); // no manager: logged
        EXPECT_NE(std::string::npos, log.Text().find("no hot key manager for weapon type 2, skill 700")) << log.Text();
    }
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> object(factory.NewObject(46));
    RaCHotKeyMgr *hotKeys = RaCHotKeyMgr::GetSingletonPtr();
    ASSERT_NE(nullptr, hotKeys);
    g_RaGameCalls.pfnSetWeaponBlowSkill(2, 700);
    ASSERT_NE(nullptr, hotKeys->GetSkillHotKey(2, 0));
    EXPECT_EQ(700, hotKeys->GetSkillHotKey(2, 0)->itemType);
    hotKeys->SelectSkillSlot(0);
    EXPECT_EQ(hotKeys->GetSkillHotKey(2, 0), hotKeys->GetSelectedSkillSlot());

    RaITEMINFO potion;
    potion.itemCate = 3;
    potion.itemType = 200;
    EXPECT_EQ(0, g_RaGameCalls.pfnSendHotKeySetNtf(1, 3, &potion)); // no server object
    EXPECT_EQ(0, g_RaGameCalls.pfnSendSkillHotKeySetNtf(0, 2, 1001));
    std::unique_ptr<QxIObject> server(factory.NewObject(8));
    ASSERT_NE(nullptr, RaCSvrRequestSender::GetSingletonPtr());
    EXPECT_EQ(1, g_RaGameCalls.pfnSendHotKeySetNtf(1, 3, &potion));
    EXPECT_EQ(1, g_RaGameCalls.pfnSendSkillHotKeySetNtf(0, 2, 1001));
    EXPECT_EQ(0, g_RaGameCalls.pfnRequestUseItem(&belonging, 1)); // no own avatar
}

// Started with "-noser", the factory's server object opens no connection and stands in for the
// server; joining the community server answers 0.
TEST(RaGameEngineDX9Test, TheFactorysServerObjectRunsWithoutAServer)
{
    g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 0);
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> object(factory.NewObject(8));
    auto *server = dynamic_cast<RaCServer *>(object.get());
    ASSERT_NE(nullptr, server);
    EXPECT_EQ(8, object->GetClassType());
    EXPECT_EQ(1, object->Init());
    EXPECT_EQ(0, server->IsOnline());
    EXPECT_EQ(nullptr, server->GetConnection());
    EXPECT_EQ(0, server->GetRequestSender().RequestConnectCms());
    object->Finish();
    g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 1);
}

// The global API's field functions reach the environment table.
TEST(RaGameEngineDX9Test, TheCurrentFieldIsTheEnvironmentTables)
{
    EXPECT_EQ(0, g_pLoadState->fieldId);
    SetCurrentFieldID(12);
    EXPECT_EQ(12, g_RaCEnvDB.GetCurFieldID());
    EXPECT_EQ(12, GetCurrentFieldID());
    KoStr name;
    EXPECT_EQ(0, GetCurFieldName(name)); // no field 12 in the empty table
    EXPECT_EQ(0, GetFieldName(name, 12));
    SetCurrentFieldID(0);
}

// The loaded map: factory kind 36, reached by the API's terrain entries; the monster table's hunted
// monsters reach it through the table of calls.
TEST(RaGameEngineDX9Test, TheFactoryMakesTheLoadedMapAndTheAPIReachesIt)
{
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> object(factory.NewObject(36));
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("RaCTrHMapNvMesh", object->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(36, object->GetClassType());
    auto *map = dynamic_cast<RaCTrHMapNvMesh *>(object.get());
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(6, map->GetCategory());
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetMapSize);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetTerrainShadow);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetTerrainCameraInWater);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnRestoreTerrainFog);
    EXPECT_EQ(0.0f, g_RaGameCalls.pfnGetMapSize(map).x);
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetTerrainShadow(map));
    RaCObject other;
    EXPECT_EQ(0.0f, g_RaGameCalls.pfnGetMapSize(&other).x);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnFindMonFieldInfo);
    const std::vector<int32_t> *monsters = nullptr;
    EXPECT_EQ(0, g_RaGameCalls.pfnFindMonFieldInfo(-12345, &monsters));
    EXPECT_EQ(nullptr, monsters);
    // The skill manager's terrain entries: without a manager they do nothing.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnLoadTerrainSkill);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnActivateTerrainSkill);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnStopTerrainSkill);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnUnloadAllTerrainSkill);
    ASSERT_EQ(nullptr, RaCSkillMgr::GetSingletonPtr());
    g_RaGameCalls.pfnLoadTerrainSkill(100);
    g_RaGameCalls.pfnActivateTerrainSkill(1, 100, VaMatrix4(_vaMat4Identity));
    g_RaGameCalls.pfnStopTerrainSkill(1, 100, VaMatrix4(_vaMat4Identity));
    g_RaGameCalls.pfnUnloadAllTerrainSkill();
}

// The field's water: factory kind 55, reached by the API's water entries; its archive classes are
// registered from the library's load on.
TEST(RaGameEngineDX9Test, TheFactoryMakesTheWaterAndTheAPIReachesIt)
{
    EXPECT_NE(nullptr, ArCRuntimeClass::FromName("ZkCWaterInfo"));
    EXPECT_NE(nullptr, ArCRuntimeClass::FromName("ZkCWaterObject"));
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> object(factory.NewObject(55));
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("RaCTrWater", object->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(55, object->GetClassType());
    auto *water = dynamic_cast<RaCTrWater *>(object.get());
    ASSERT_NE(nullptr, water);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetWaterHeight);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetWaterCameraInWater);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnRenderWater);
    water->GetInfo().m_Heights = {-10.0f, 2.5f};
    water->GetInfo().m_nGridWidth = 2;
    water->GetInfo().m_nGridHeight = 1;
    float height = 0.0f;
    EXPECT_EQ(0, g_RaGameCalls.pfnGetWaterHeight(water, 0, 0, height));
    EXPECT_EQ(1, g_RaGameCalls.pfnGetWaterHeight(water, 1, 0, height));
    EXPECT_EQ(2.5f, height);
    g_RaGameCalls.pfnSetWaterCameraInWater(water, 1);
    EXPECT_EQ(1, water->GetCameraInWater());
    g_RaGameCalls.pfnSetWaterCameraInWater(water, 0);
    EXPECT_EQ(0, water->GetCameraInWater());
    g_RaGameCalls.pfnRenderWater(water); // no engine: nothing to tell
    // Another object is no water.
    RaCObject other;
    EXPECT_EQ(0, g_RaGameCalls.pfnGetWaterHeight(&other, 1, 0, height));
    g_RaGameCalls.pfnSetWaterCameraInWater(&other, 1);
    g_RaGameCalls.pfnRenderWater(&other);
}

// The trigger manager: factory kind 17, the singleton while it lives; the console's movie commands
// reach it through the table of calls, which answers 0 without it.
TEST(RaGameEngineDX9Test, TheFactoryMakesTheTriggerManagerAndTheMovieCommandsReachIt)
{
    ASSERT_NE(nullptr, g_RaGameCalls.pfnPlayTriggerMovie);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnStopTriggerMovie);
    EXPECT_EQ(0, g_RaGameCalls.pfnPlayTriggerMovie(1, 7));
    EXPECT_EQ(0, g_RaGameCalls.pfnStopTriggerMovie());
    RaCObjectFactory factory;
    {
        std::unique_ptr<QxIObject> object(factory.NewObject(17));
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ("RaCTriggerMgr", object->GetRTClass()->m_lpszClassName);
        EXPECT_EQ(17, object->GetClassType());
        EXPECT_EQ(object.get(), static_cast<QxIObject *>(RaCTriggerMgr::GetSingletonPtr()));
        EXPECT_EQ(1, g_RaGameCalls.pfnPlayTriggerMovie(1, 7)); // no engine: nothing to tell
        EXPECT_EQ(1, g_RaGameCalls.pfnStopTriggerMovie());
    }
    EXPECT_EQ(nullptr, RaCTriggerMgr::GetSingletonPtr());
    EXPECT_EQ(0, g_RaGameCalls.pfnPlayTriggerMovie(1, 7));
}

TEST(RaGameEngineDX9Test, TheLibrarysFactoryRefusesKindsWithoutAClass)
{
    RaCObjectFactory factory;
    for (int kind : {6, 27, 35, 69})
    {
        DebugCapture log;
        EXPECT_EQ(nullptr, factory.NewObject(kind)) << "kind " << kind;
        EXPECT_NE(std::string::npos, log.Text().find("RaCStgGame::CreateObject Failed!\n")) << log.Text();
    }
}

TEST(RaGameEngineDX9Test, TheLibrarysFactoryMakesTheOptionsManager)
{
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> object(factory.NewObject(21));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(21, object->GetClassType());
    EXPECT_NE(nullptr, RaCGameConfigMgr::GetSingletonPtr());
}

TEST(RaGameEngineDX9Test, SkillAreasComeFromTheItemTable)
{
    // The item table is empty in this program: the library's call is there and finds no area.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnFindAreaInfo);
    const std::vector<RaPOS> *straight = nullptr, *diagonal = nullptr;
    EXPECT_EQ(0, g_RaGameCalls.pfnFindAreaInfo(40, &straight, &diagonal));
    EXPECT_EQ(nullptr, straight);
    std::vector<RaPOS> cells;
    GetSkillAreaCells(40, 1, 3, 0, cells);
    EXPECT_TRUE(cells.empty());
}

TEST(RaGameEngineDX9Test, TheReceiverTableFindsTheSceneGridAndTheOptionsManagerWhileTheyExist)
{
    ASSERT_NE(nullptr, g_pRaReceivers);
    const RaRECEIVER *grid = nullptr, *options = nullptr;
    for (const RaRECEIVER *row = g_pRaReceivers; row->nID != 0; ++row)
    {
        if (row->nID == -13)
            grid = row;
        if (row->nID == -16)
            options = row;
    }
    ASSERT_NE(nullptr, grid);
    ASSERT_NE(nullptr, options);
    EXPECT_EQ(nullptr, options->pfnFind());
    {
        RaCObjectFactory factory;
        std::unique_ptr<QxIObject> manager(factory.NewObject(21));
        EXPECT_EQ(manager.get(), options->pfnFind());
    }
    EXPECT_EQ(nullptr, options->pfnFind());
    // The engine owns the grid; without an engine, one made here is the one found.
    if (!RaCSceneGrid::GetSingletonPtr())
    {
        RaCSceneGrid own;
        EXPECT_EQ(static_cast<QxIObject *>(&own), grid->pfnFind());
    }
    EXPECT_EQ(nullptr, grid->pfnFind());
}

// The game core's managers and objects: the factory makes each kind as the class of that class
// type, and a manager's receiver row finds it while it exists.
TEST(RaGameEngineDX9Test, TheFactoryAndReceiverRowsOfTheCoresManagers)
{
    const struct
    {
        int kind;
        const char *name;
        int receiver; // 0 for none
    } rows[] = {
        {13, "RaCMouseMgr", -9},
        {16, "RaCLightMgr", -11},
        {19, "RaCGameHelpMgr", -17},
        {23, "RaCD3DXSpriteMgr", -18},
        {25, "RaCBattleEffectMgr", -20},
        {67, "RaCGamePlayMgr", 0},
        {68, "RaCEventCouponMgr", 0},
        {18, "RaCBackbufferFxMgr", -14},
        {49, "RaCRealTimeMovie", 0},
        {50, "RaCCreateAvatarMovie", 0},
        {51, "RaCMyContinueMovie", 0},
        {52, "RaCContinueMovie", 0},
        {53, "RaCGradeUpMovie", 0},
        {54, "RaCUIMovie", 0},
        {58, "RaCBackbufferFxBegin", 0},
        {59, "RaCBackbufferFxEnd", 0},
        {22, "RaCTMDLoadMgr", 0},
        {37, "RaCMoveArrow", 0},
        {38, "RaCSkydome", 0},
        {39, "RaCSwordTail", 0},
        {40, "RaCItemTail", 0},
        {44, "RaCRendering", 0},
        {45, "RaCTransparent", 0},
        {48, "RaCPrintMessage", 0},
        {60, "RaCRenderUIAvatar", 0},
        {61, "RaCTitle", 0},
        {62, "RaCMist", 0},
        {63, "RaCLogo", 0},
        {64, "RaCFrameBar", 0},
        {65, "RaCStationID", 0},
        {66, "RaCDanceMachine", 0},
        {46, "RaCHotKeyMgr", -12},
    };
    RaCObjectFactory factory;
    for (const auto &row : rows)
    {
        const RaRECEIVER *receiver = nullptr;
        for (const RaRECEIVER *entry = g_pRaReceivers; row.receiver && entry->nID != 0; ++entry)
            if (entry->nID == row.receiver)
                receiver = entry;
        if (row.receiver)
        {
            ASSERT_NE(nullptr, receiver) << row.name;
            EXPECT_EQ(nullptr, receiver->pfnFind()) << row.name;
        }
        {
            std::unique_ptr<QxIObject> object(factory.NewObject(row.kind));
            ASSERT_NE(nullptr, object) << row.name;
            EXPECT_STREQ(row.name, object->GetRTClass()->m_lpszClassName);
            EXPECT_EQ(row.kind, object->GetClassType()) << row.name;
            EXPECT_EQ(row.kind, object->GetRTClass()->m_nClassType) << row.name;
            if (row.receiver)
            {
                EXPECT_EQ(object.get(), receiver->pfnFind()) << row.name;
            }
        }
        if (row.receiver)
        {
            EXPECT_EQ(nullptr, receiver->pfnFind()) << row.name;
        }
    }
}

// The balance manager (without "-logbalance" on this program's line, the one that does nothing)
// and the episode info answer the engine object's class record.
TEST(RaGameEngineDX9Test, TheFactoryMakesTheBalanceAndEpisodeManagers)
{
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> balance(factory.NewObject(26));
    ASSERT_NE(nullptr, balance);
    EXPECT_NE(nullptr, dynamic_cast<RaCGameBalanceNull *>(balance.get()));
    EXPECT_STREQ("QxCObject", balance->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(dynamic_cast<RaIGameBalanceMgr *>(balance.get()), GetGameBalanceMgr());
    std::unique_ptr<QxIObject> episode(factory.NewObject(57));
    ASSERT_NE(nullptr, episode);
    EXPECT_NE(nullptr, std::strstr(typeid(*episode).name(), "RaCEpisodeInfoMgr"));
    EXPECT_STREQ("QxCObject", episode->GetRTClass()->m_lpszClassName);
}

TEST(RaGameEngineDX9Test, TheGameDrawnControlsAreBoundToTheirRecords)
{
    int bound = 0;
    for (const RaUICLASSRECORD &listed : g_RaUIClassRecords)
    {
        if (std::strncmp(listed.pszClassName, "RaCRender", 9) != 0)
            continue;
        const MClassRecord *record = nullptr;
        for (const RaUICLASSBINDING *row = g_RaUIClassBindings; row->szClassName; ++row)
            if (std::strcmp(row->szClassName, listed.pszClassName) == 0)
                record = row->pRecord;
        ASSERT_NE(nullptr, record) << listed.pszClassName;
        EXPECT_EQ(listed.dwClassID, record->classId) << listed.pszClassName;
        ++bound;
    }
    EXPECT_EQ(10, bound);
}

// The library's table of event classes: every registration gets its class's pool (one block of
// 100 free slots) in the registrations' order and makes an event of its class; the manager's own
// message 256 is no registration. A registered class without a row of the table fails the test,
// named.
TEST(RaGameEngineDX9Test, TheTableOfEventClassesRegistersEveryClassInOrder)
{
    std::string missing;
    for (const RaEVENTREGROW &row : RA_EVENT_REGISTRATIONS)
    {
        int found = 0;
        for (const RaEVENTCLASS *c = g_pRaEventClasses; c && c->nKind != -1; ++c)
            found |= c->nKind == row.nKind;
        if (!found)
            missing += std::string(" ") + RaEventClassName(row.nKind);
    }
    ASSERT_TRUE(missing.empty()) << "event classes without a row:" << missing;

    DestroyStorageList();
    {
        RaCEventFactoryRegistry registry;
        std::vector<CStorageBase *> pools;
        for (CStorageBase *pool = g_pStorageList ? g_pStorageList->GetHead() : nullptr; pool; pool = pool->m_pNext)
            pools.push_back(pool);
        ASSERT_EQ(static_cast<size_t>(RA_EVENT_REG_COUNT), pools.size());
        for (int i = 0; i < RA_EVENT_REG_COUNT; ++i)
        {
            const std::string name = RaEventClassName(RA_EVENT_REGISTRATIONS[i].nKind);
            SCOPED_TRACE(name);
            // The pool's class: CStorage<name>, as its type's name spells it.
            EXPECT_NE(std::string::npos,
                      std::string(typeid(*pools[i]).name()).find(std::to_string(name.size()) + name));
            auto *slots = dynamic_cast<CStorageSlots *>(pools[i]);
            ASSERT_NE(nullptr, slots);
            const CStorageBlock *block = slots->GetAvailChain();
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(nullptr, block->m_pNext);
            EXPECT_EQ(100, block->m_nCapacity);
            EXPECT_EQ(0, block->m_nUsed);
            EXPECT_EQ(0, slots->GetFullBlockCount());
        }
        RaCEvtMsgMapper &mapper = registry.GetMapper();
        EXPECT_EQ(RA_EVENT_REG_COUNT, mapper.GetRegistrationCount());
        EXPECT_EQ(nullptr, mapper.FindEntry(256));

        RaCEventMsgPool holders(3);
        for (auto [number, name] :
             {std::pair{180, "RaCLoginEvent"}, {134, "RaCMySkillProcess"}, {364, "RaCHFieldEvent"}})
        {
            QxMESSAGE msg{};
            msg.nType = number;
            RaCEvent *event = registry.CreateEvent(holders.Hold(msg));
            ASSERT_NE(nullptr, event) << name;
            EXPECT_EQ(RaEventTypeID(name), event->GetKind()) << name;
            event->Free();
        }
    }
    DestroyStorageList();
}
