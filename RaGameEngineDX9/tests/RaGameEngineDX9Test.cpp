// The game library as the host loads it: the plug-in core reads a class registry that names it,
// loads libRaGameEngineDX9.so and creates the engine from its class table. The library's
// load-time state is checked before anything in this program writes to it.
#include "RaCGameEngine.h"
#include "RaCAvatar.h"
#include "RaAVATARINFO.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCBootyBoxFrame.h"
#include "RaCCameraMgr.h"
#include "RaCCharacter.h"
#include "RaCCharacterMovingMgr.h"
#include "RaCharacterStates.h"
#include "RaCCamera.h"
#include "RaCGameCallbacks.h"
#include "RaCEnvDB.h"
#include "RaCEventMgr.h"
#include "RaCEventFactoryRegistry.h"
#include "RaCEventMsgPool.h"
#include "RaEventClasses.h"
#include "CStorageList.h"
#include "RaCFrameProcess.h"
#include "RaSMoveInfo.h"
#include "RaCGameBalanceNull.h"
#include "RaCGameConfig.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError1Frame.h"
#include "RaCGameError2Frame.h"
#include "RaCGameError3Frame.h"
#include "RaCGameLoginError1Frame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCGameOtherItemDescFrame.h"
#include "RaCGameQuestInfoFrame.h"
#include "RaCGameEpisodeUserList.h"
#include "RaCQuestDB.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameBeitemReinStoneDescFrame.h"
#include "RaCToolTipMgr.h"
#include "RaCHeldItemList.h"
#include "RaCAnteRoomWaiterList.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCGameEpisodeJoinerListFrame.h"
#include "RaCGameEpisodeRoomCreateFrame.h"
#include "RaCGameEpisodeRoomInfoFrame.h"
#include "RaCGameEpisodeRoomNamePopupFrame.h"
#include "RaCGameSecretEditBox.h"
#include "RaCRenderButton.h"
#include "RaCGameEpisodeRoomCommonFrame.h"
#include "RaCGameUserList.h"
#include "RaCLobbyBudiList.h"
#include "RaCLobbyClubList.h"
#include "RaCRoomData.h"
#include "RaCGameEpisodeLobbyFrame.h"
#include "RaCGameAvailableEpisodeFrame.h"
#include "RaCGameEpisodeAnteRoomReadyBodyFrame.h"
#include "RaCGameEpisodeAnteRoomTeamBodyFrame.h"
#include "RaCGameEpisodeUserListFrame.h"
#include "RaCGameAnteroomInviteFrame.h"
#include "RaCGameAnteroomReplyFrame.h"
#include "RaCGameEpisodeLobbyHighScoreFrame.h"
#include "RaCHighScoreList.h"
#include "TestSupport/SbReceived.h"
#include "RaCRenderStatic.h"
#include "RaCRenderMinimap.h"
#include "RaCGameUguBody.h"
#include "RaCGameMinimapFrame.h"
#include "RaCUIModeSwitcher.h"
#include "RaCGameOptionFrame.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameAvatarStatusGradeFrame.h"
#include "RaCGameAvatarStatusSkillFrame.h"
#include "RaCGameMainMenuFrame.h"
#include "RaCCustomListBox.h"
#include "RaCGameNPCDialogFrame.h"
#include "RaCGameNPCItemBuyFrame.h"
#include "RaCGameNPCItemSellFrame.h"
#include "RaCGameSkillItemDescFrame.h"
#include "RaCGameCrystalFrame.h"
#include "RaCGameGlintUseReqFrame.h"
#include "RaCGameItemDropCateFrame.h"
#include "RaCGameRandomBoxFrame.h"
#include "RaCObtainedItemQueue.h"
#include "RaCRenderItemDesc.h"
#include "RaCGameTradeCartFrame.h"
#include "RaCGameWeaponFrame.h"
#include "RaCGameLockerFrame.h"
#include "RaCGameDanceItemFrame.h"
#include "ListCoupon.h"
#include "RaCGameHairShopFrame.h"
#include "RaCGameHairShopPopupFrame.h"
#include "RaCGameNPCCouponFrame.h"
#include "RaCItemLocker.h"
#include "RaCGameCoItemCountFrame.h"
#include "SbMsgGame.h"
#include "SbMsgWorld.h"
#include "RaCGameTradeNPCFrame.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCItemDescData.h"
#include "RaItemRef.h"
#include "RaCHotKeyMgr.h"
#include "RaCControl.h"
#include "RaCCreditsFrame.h"
#include "RaCIntroTextFrame.h"
#include "RaCItemDragMgr.h"
#include "RaCItemUseStatus.h"
#include "RaCLoadingFrame.h"
#include "RaCLoginBackFrame.h"
#include "RaCMonster.h"
#include "RaCMonsterInfoMgr.h"
#include "RaCMyAvatar.h"
#include "RaCMyContinueMovie.h"
#include "RaCNotifyMsgFrame.h"
#include "RaCNPC.h"
#include "RaCOtherAvatar.h"
#include "RaCObjectFactory.h"
#include "RaCPickingMgr.h"
#include "RaCScreenFadeFrame.h"
#include "RaCServer.h"
#include "RaCSkillBridgeImp.h"
#include "RaCSkillCoolTimeFrame.h"
#include "RaCSkillMgr.h"
#include "RaCSvrRequestSender.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrWater.h"
#include "RaCTriggerMgr.h"
#include "RaCUIMgr.h"
#include "RaCAuctionEventProcess.h"
#include "RaCGlintItemShopEventProcess.h"
#include "RaCGradeUpEventProcess.h"
#include "RaCLockerEventProcess.h"
#include "RaCLobbyEventProcess.h"
#include "RaCLobbyRankingEventProcess.h"
#include "RaCEpisodeRoomEventProcess.h"
#include "RaCEpisodeResultEventProcess.h"
#include "RaCPlayRankingEventProcess.h"
#include "RaCQuestEventProcess.h"
#include "RaCTitleEventProcess.h"
#include "RaCLoginEventProcess.h"
#include "RaCClubEventProcess.h"
#include "RaCCrystalEventProcess.h"
#include "RaCTradeEventProcess.h"
#include "RaCFriendEventProcess.h"
#include "RaCGameAddDenyFrame.h"
#include "RaCGameNewFriendFrame.h"
#include "RaCCallList.h"
#include "RaCGamePhoneFrame.h"
#include "RaCGameClubBBSFrame.h"
#include "RaCGameClubFrame.h"
#include "RaCGamePhonePopUp.h"
#include "RaCGameRecvMemoFrame.h"
#include "RaCGameSendMemoFrame.h"
#include "RaCNewFriendText.h"
#include "RaCSendMemoText.h"
#include "RaCChatMacroFrame.h"
#include "RaCChatMacroMgr.h"
#include "RaCPicketBtnFrame.h"
#include "RaCPicketEditFrame.h"
#include "RaCCharInfoPopupFrame.h"
#include "RaCGameCharContextMenu.h"
#include "RaCGameConfig.h"
#include "WQByteQueue.h"
#include "RaCLocaleString.h"
#include "MIEdit.h"
#include "RaUICalls.h"
#include "RaCFrameRoot.h"
#include "RaCGameLoginAnna.h"
#include "RaCGameLoginFrame.h"
#include "RaCGameLoginWarning.h"
#include "RaCChatMgr.h"
#include "RaCChatWindow.h"
#include "RaCClubData.h"
#include "RaCGameControl.h"
#include "RaCPhoneBook.h"
#include "RaCGameAvatarInfo.h"
#include "RaCGameContinueFrame.h"
#include "RaCAvatarMakeData.h"
#include "RaCGameAvatarMakeMenuFrame.h"
#include "RaCGameAvatarMakeSelectSchoolFrame.h"
#include "RaCGameAvatarMakeSelectWorldFrame.h"
#include "RaCGameAvatarMakeBDAndBTFrame.h"
#include "RaCGameAvatarMakeNameFrame.h"
#include "RaCGameAvatarMakeAllOK.h"
#include "RaCGameAvatarMakeLeftButton.h"
#include "RaCGameAvatarMakePartsFrame.h"
#include "RaCGameAvatarMakeReconFrame.h"
#include "RaCGameAvatarMakeRightButton.h"
#include "RaCAlmMsgBtnFrame.h"
#include "RaCAlmMsgT1Frame.h"
#include "RaCAlmMsgT2Frame.h"
#include "RaCAlmMsgT3Frame.h"
#include "RaCAlmMsgT4Frame.h"
#include "RaCAlmMsgMgr.h"
#include "KoCIRD.h"
#include "KoStr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaITEMINFO.h"
#include "RaMapCells.h"
#include "RaReceivers.h"
#include "RaStartUpCalls.h"
#include "RaUIClassRecords.h"
#include "RaUIClassRegistry.h"
#include "RaUISoundNames.h"
#include "RsCBridge.h"
#include "RsCDiskPlayer.h"
#include "RsCGlobalConstant.h"
#include "ArCObject.h"
#include "BMPImage.h"

#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Base/CommandLine.h"
#include "Platform/Files/ProcessEnvTesting.h"
#include "DecryptManager.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"
#include "RaCItemDB.h"
#include "SbTableWriter.h"
#include "VaCVane3D3.h"

#include "MClassRecord.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScopedEnv.h"
#include "TestSupport/KoIRDTestArchive.h"
#include "TestSupport/OffscreenGL.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbNullVane3D3.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <tuple>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <typeinfo>
#include <vector>
#include "RaCGlintItemShopMgr.h"
#include "RaCAuctionMgr.h"
#include "RaCGameAuctionActionFrame.h"
#include "RaCGameAuctionBid.h"
#include "RaCGameAuctionGoodsList.h"
#include "RaCGameAuctionMainFrame.h"
#include "RaCGameAuctionSale.h"
#include "WQMsgList.h"
#include "RaCGlintItemShopGlintHandleList.h"
#include "RaCGlintItemShopPurchaseList.h"
#include "RaCGlintItemShopTakePresentList.h"
#include "RaCGlintItemShopUsingItemList.h"
#include "TestSupport/RaTestEngine.h"
#include "RaCGameInvenFrame.h"
#include "RaCGlintItemShopErrorFrame.h"
#include "RaCGlintItemShopItemDesc.h"
#include "RaCGlintItemShopInfoBody.h"
#include "RaCGameGuideBoardFrame.h"
#include "RaCListRowModel.h"
#include "RaCGameHelperBrowser.h"
#include "RaCGameHelpButton.h"
#include "SbMsgWorld.h"
#include "RaCGlintItemShopInfoListBody.h"
#include "RaCGlintItemShopInfoPanel.h"
#include "RaCGlintItemShopMainFrame.h"
#include "RaCGameAvatarItemTradeFrame.h"

#include "RaCCustomEditBox.h"
#include "RaCGlintItemShopSetupLarge.h"
#include "RaCGlintItemShopSetupSmall.h"
#include "RaCGlintItemShopSetupSmallPanel.h"
#include "RaCGlintProductDB.h"
#include "RaCItemInventory.h"
#include "RaCGameInvenMenuFrame.h"
#include "RaCGameCrystalMenuFrame.h"
#include "RaCEpisodeClearOkFrame.h"
#include "RaCEpisodeClearQuestItem.h"
#include "RaCEpisodeClearResult.h"
#include "RaCEpisodeResultData.h"
#include "RaCRaceResultData.h"
#include "RaCContestEpisodeEntryListFrame.h"
#include "RaCContestEpisodeScoreFrame.h"
#include "RaCEpisodeTopRankFrame.h"
#include "RaCRankBoard.h"
#include "RaCDynamicHelpFrame.h"
#include "RaCGameAnnaAlarmFrame.h"
#include "RaIUITextureDB.h"
#include "TestSupport/SbNullUITextureDB.h"
#include "RaCExitFrameMgr.h"
#include "RaCGameAvatarDieFrame.h"
#include "RaCGameSchoolExitFrame.h"

extern "C" const crCLASSTABLE *RaGameEngineDX9_GetClassTable();

namespace
{
// Every test starts from the game details a fresh process has. A window that a test leaves shown
// when its frame root goes keeps what it set (a question's detail 7 holds the keys from the
// shortcuts), and the tests of a suite share one process.
class FreshGameDetails : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        g_GameDetails = RaGameDetails();
    }
};
const bool s_FreshGameDetails = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshGameDetails);
    return true;
}();

const char REGISTRY[] = "GAMEENGINE\r\n"
                        "{\r\n"
                        "\tCLASSID \"RaCGameEngine\"\r\n"
                        "\tLIBNAME \"RaGameEngineDX9\"\r\n"
                        "\tDESCRIB \"Sorbeting GameEngine for DirectX9b\"\r\n"
                        "}\r\n";

// What the library's load leaves, taken before the first test, as the tests change it.
class LoadState : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        details.clear();
        for (int index = 0; index < RaGameDetails::COUNT; ++index)
            details.push_back(GetGameDetail(index));
        fieldId = GetCurrentFieldID();
    }

    std::vector<int32_t> details;
    int fieldId = -1;
};
LoadState *const g_pLoadState = static_cast<LoadState *>(::testing::AddGlobalTestEnvironment(new LoadState));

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

// The event manager: factory kind 7, reached at -4 through its whole-message row while it lives,
// and stepped by the frame step's event call.
TEST(RaGameEngineDX9Test, TheEventManagerIsKindSevenAtMinusFourAndStepsEachFrame)
{
    const RaRECEIVER *events = nullptr;
    for (const RaRECEIVER *row = g_pRaReceivers; row->nID != 0; ++row)
        if (row->nID == -4)
            events = row;
    ASSERT_NE(nullptr, events);
    ASSERT_NE(nullptr, events->pfnWholeMsg);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnEventsFrameEnd);
    QxMESSAGE msg{};
    msg.nType = 999; // a number no event class takes
    msg.nReceiver = -4;
    DWORD_PTR result = 7;
    EXPECT_EQ(0, events->pfnWholeMsg(&msg, result)); // no manager yet
    g_RaGameCalls.pfnEventsFrameEnd();

    struct Counter : RaCFrameProcess
    {
        explicit Counter(int *count) : m_pCount(count)
        {
        }
        int IsActive() override
        {
            return 1;
        }
        void Process() override
        {
            ++*m_pCount;
        }
        int *m_pCount;
    };
    int processed = 0;
    {
        DebugCapture log;
        RaCObjectFactory factory;
        std::unique_ptr<QxIObject> object(factory.NewObject(7));
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ("RaCEventMgr", object->GetRTClass()->m_lpszClassName);
        EXPECT_EQ(7, object->GetClassType());
        EXPECT_EQ(7, object->GetRTClass()->m_nClassType);
        auto *manager = dynamic_cast<RaCEventMgr *>(object.get());
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ(manager, RaCEventMgr::GetSingletonPtr());
        EXPECT_EQ(1, object->Init());
        // The hunting-field events are in the library's table.
        EXPECT_EQ(std::string::npos, log.Text().find("no class RaCHFieldEvent")) << log.Text();
        EXPECT_EQ(1, events->pfnWholeMsg(&msg, result));
        EXPECT_EQ(0u, result);
        msg.nType = RaCEventMgr::MSG_EVENT_CODE;
        msg.nParam = 2;
        result = 7;
        EXPECT_EQ(1, events->pfnWholeMsg(&msg, result));
        EXPECT_EQ(0u, result);
        manager->AddFrameProcess(new Counter(&processed));
        g_RaGameCalls.pfnEventsFrameEnd();
        EXPECT_EQ(1, processed);
        object->Finish();
    }
    EXPECT_EQ(nullptr, RaCEventMgr::GetSingletonPtr());
    EXPECT_EQ(0, events->pfnWholeMsg(&msg, result));
    g_RaGameCalls.pfnEventsFrameEnd();
    EXPECT_EQ(1, processed);
}

// The camera manager: factory kind 11, found at -5 while it lives; the map's visibility entry
// passes over any object that is not the map.
TEST(RaGameEngineDX9Test, TheCameraManagerIsKindElevenAtMinusFive)
{
    const RaRECEIVER *camera = nullptr;
    for (const RaRECEIVER *row = g_pRaReceivers; row->nID != 0; ++row)
        if (row->nID == -5)
            camera = row;
    ASSERT_NE(nullptr, camera);
    ASSERT_NE(nullptr, camera->pfnFind);
    EXPECT_EQ(nullptr, camera->pfnFind());
    ASSERT_NE(nullptr, g_RaGameCalls.pfnUpdateVisibility);
    g_RaGameCalls.pfnUpdateVisibility(nullptr);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetCameraView);
    VACAMERAVIEW view = {};
    EXPECT_EQ(0, g_GameCallbacks.GetCameraView(nullptr, view));
    {
        RaCObjectFactory factory;
        std::unique_ptr<QxIObject> object(factory.NewObject(11));
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ("RaCCameraMgr", object->GetRTClass()->m_lpszClassName);
        EXPECT_EQ(11, object->GetClassType());
        EXPECT_EQ(11, object->GetRTClass()->m_nClassType);
        auto *manager = dynamic_cast<RaCCameraMgr *>(object.get());
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ(object.get(), camera->pfnFind());
        EXPECT_EQ(1, manager->Init());
        EXPECT_EQ(0, g_GameCallbacks.GetCameraView(object.get(), view)) << "no camera yet";
        manager->MessageProc(-1, 72, 0, 0, 0);
        ASSERT_NE(nullptr, manager->GetActiveCamera());
        manager->Action(0.1f);
        // The 3D library's twin asks the game for the view through the callbacks.
        ASSERT_EQ(1, g_GameCallbacks.GetCameraView(object.get(), view));
        EXPECT_EQ(manager->GetActiveCamera()->GetPosition().z, view.vEye[2]);
        EXPECT_EQ(manager->GetActiveCamera()->GetN().x, view.vN[0]);
        manager->Finish();
        EXPECT_EQ(nullptr, manager->GetActiveCamera());
    }
    EXPECT_EQ(nullptr, camera->pfnFind());
}

// The UI manager: factory kind 12, found at -7 while it lives; its start-up call, the window
// procedure's IME and in-game key calls and the console's UI movies reach it through the tables,
// and do nothing while there is no manager.
TEST(RaGameEngineDX9Test, TheUIManagerIsKindTwelveAtMinusSeven)
{
    const RaRECEIVER *ui = nullptr;
    for (const RaRECEIVER *row = g_pRaReceivers; row->nID != 0; ++row)
        if (row->nID == -7)
            ui = row;
    ASSERT_NE(nullptr, ui);
    ASSERT_NE(nullptr, ui->pfnFind);
    EXPECT_EQ(nullptr, ui->pfnFind());
    RaSTARTUPFN initPlugins = RaFindStartUpCall(RASTARTUP_UIMGR_INIT);
    ASSERT_NE(nullptr, initPlugins);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnIMEWndProc);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnInGamePageKey);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSendToView);
    auto *engine = new RaCGameEngine(nullptr);
    {
        DebugCapture quiet;
        EXPECT_EQ(0, initPlugins(*engine)) << "no manager";
    }
    EXPECT_EQ(0, g_RaGameCalls.pfnIMEWndProc(nullptr, 0x0102, 'a', 0));
    g_RaGameCalls.pfnInGamePageKey('A', 1);
    g_RaGameCalls.pfnSendToView(0, -1);
    {
        RaCObjectFactory factory;
        std::unique_ptr<QxIObject> object(factory.NewObject(12));
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ("RaCUIMgr", object->GetRTClass()->m_lpszClassName);
        EXPECT_EQ(12, object->GetClassType());
        EXPECT_EQ(12, object->GetRTClass()->m_nClassType);
        EXPECT_EQ(nullptr, object->GetRTClass()->m_pBaseClass);
        auto *manager = dynamic_cast<RaCUIMgr *>(object.get());
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ(object.get(), ui->pfnFind());
        // The engine has neither a 3D library nor a sound manager yet.
        DebugCapture log;
        EXPECT_EQ(0, initPlugins(*engine));
        EXPECT_NE(std::string::npos, log.Text().find("UI Mgr")) << log.Text();
        // Without an IME object the window's messages go on; without a page no key is taken.
        EXPECT_EQ(0, g_RaGameCalls.pfnIMEWndProc(nullptr, 0x0102, 'a', 0));
        g_RaGameCalls.pfnInGamePageKey('A', 1);
        manager->Finish();
    }
    EXPECT_EQ(nullptr, ui->pfnFind());
    EXPECT_EQ(0, engine->Release());
}

// The UI object slots: the lower folders publish and read through the table of calls; before the
// UI manager exists (and after it went) nothing is kept and every read is 0 or null.
TEST(RaGameEngineDX9Test, TheUIObjectSlotsArePublishedThroughTheTableWhileTheUIManagerLives)
{
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetUIObjectSlot);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnClearUIObjectSlot);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetUIObjectSlot);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetUIObjectSlotFlag);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetUIObjectSlotValue);
    const int32_t level = 0x01020314;
    g_RaGameCalls.pfnSetUIObjectSlot(3, 1, &level);
    EXPECT_EQ(0, g_RaGameCalls.pfnGetUIObjectSlot(3));
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetUIObjectSlotValue(3));
    {
        RaCObjectFactory factory;
        std::unique_ptr<QxIObject> ui(factory.NewObject(12));
        ASSERT_NE(nullptr, ui);
        EXPECT_EQ(0, g_RaGameCalls.pfnGetUIObjectSlot(3)) << "nothing was kept before";
        g_RaGameCalls.pfnSetUIObjectSlot(3, 1, &level);
        EXPECT_EQ(level, g_RaGameCalls.pfnGetUIObjectSlot(3));
        EXPECT_EQ(0x14, g_RaGameCalls.pfnGetUIObjectSlotFlag(3));
        EXPECT_EQ(&level, g_RaGameCalls.pfnGetUIObjectSlotValue(3));
        g_RaGameCalls.pfnClearUIObjectSlot(3);
        EXPECT_EQ(0, g_RaGameCalls.pfnGetUIObjectSlot(3));
        EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetUIObjectSlotValue(3));
        g_RaGameCalls.pfnSetUIObjectSlot(15, 5, &level);
    }
    EXPECT_EQ(0, g_RaGameCalls.pfnGetUIObjectSlot(15));
    EXPECT_EQ(0, g_RaGameCalls.pfnGetUIObjectSlotFlag(15));
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetUIObjectSlotValue(15));
}

// The item drag manager: factory kind 15 with its twin of type 40; the lower folders and the 3D
// library's twin reach it through the tables of calls, which answer null while it does not exist.
TEST(RaGameEngineDX9Test, TheItemDragManagerIsKindFifteen)
{
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetDragItem);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetDragItem);
    RaITEMINFO item;
    item.itemCate = 3;
    item.itemType = 12;
    g_RaGameCalls.pfnSetDragItem(&item);
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetDragItem());
    int x = 0, y = 0;
    EXPECT_EQ(nullptr, g_GameCallbacks.GetDragTexture(nullptr));
    EXPECT_EQ(0, g_GameCallbacks.GetDragMousePos(nullptr, x, y));
    {
        RaCObjectFactory factory;
        std::unique_ptr<QxIObject> object(factory.NewObject(15));
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ("RaCItemDragMgr", object->GetRTClass()->m_lpszClassName);
        EXPECT_EQ(15, object->GetClassType());
        auto *drag = dynamic_cast<RaCItemDragMgr *>(object.get());
        ASSERT_NE(nullptr, drag);
        g_RaGameCalls.pfnSetDragItem(&item); // no icon table: the record without an icon
        EXPECT_EQ(&item, g_RaGameCalls.pfnGetDragItem());
        EXPECT_EQ(&item, drag->GetDragItem());
        drag->SetMousePos(30, 40);
        ASSERT_EQ(1, g_GameCallbacks.GetDragMousePos(object.get(), x, y));
        EXPECT_EQ(30, x);
        EXPECT_EQ(40, y);
        EXPECT_EQ(nullptr, g_GameCallbacks.GetDragTexture(object.get()));
        EXPECT_EQ(0, g_GameCallbacks.GetDragMousePos(nullptr, x, y)) << "not the manager";
        g_RaGameCalls.pfnSetDragItem(nullptr);
        EXPECT_EQ(nullptr, drag->GetDragItem());
    }
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetDragItem());
}

// The screen holder: factory kind 41; its twin has it draw its screen through the game's
// callbacks, which draw nothing for an object that is no holder.
TEST(RaGameEngineDX9Test, TheScreenHolderIsKindFortyOneAndDrawsThroughTheCallbacks)
{
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> object(factory.NewObject(41));
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("RaCControl", object->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(41, object->GetClassType());
    auto *holder = dynamic_cast<RaCControl *>(object.get());
    ASSERT_NE(nullptr, holder);
    EXPECT_EQ(nullptr, holder->FindResizeFrame(2)) << "no element before a page loads";
    holder->AddTimeSinceRender(0.5f);
    std::unique_ptr<QxIObject> other(factory.NewObject(9));
    g_GameCallbacks.RenderControl(other.get(), nullptr);
    EXPECT_FLOAT_EQ(0.5f, holder->GetTimeSinceRender());
    g_GameCallbacks.RenderControl(object.get(), nullptr);
    EXPECT_FLOAT_EQ(0.0f, holder->GetTimeSinceRender()) << "drawn";
}

// The screen holder's elements of this build, in the order it makes them: the booty box (2), the
// loading screen (5), the login background (6), the screen fade (7), the rank board (8), the context
// help (9), the notice band (10), the intro text (11), the credits (12) and the skill cool-time
// overlay (13), each of its own class, id and layer.
TEST(RaGameEngineDX9Test, TheScreenHolderMakesItsScreenElementsInOrder)
{
    const struct
    {
        int32_t id;
        int layer;
        const std::type_info &type;
    } want[] = {{2, 30, typeid(RaCBootyBoxFrame)},    {5, 10000, typeid(RaCLoadingFrame)},
                {6, 1, typeid(RaCLoginBackFrame)},    {7, 10001, typeid(RaCScreenFadeFrame)},
                {8, 100, typeid(RaCRankBoard)},       {9, 100, typeid(RaCDynamicHelpFrame)},
                {10, 100, typeid(RaCNotifyMsgFrame)}, {11, 100, typeid(RaCIntroTextFrame)},
                {12, 100, typeid(RaCCreditsFrame)},   {13, 100, typeid(RaCSkillCoolTimeFrame)}};
    size_t rows = 0;
    while (g_RaResizeFrameKinds[rows].nID != -1)
        ++rows;
    ASSERT_EQ(std::size(want), rows);
    for (size_t i = 0; i < rows; ++i)
    {
        EXPECT_EQ(want[i].id, g_RaResizeFrameKinds[i].nID);
        std::unique_ptr<RaCResizeFrame> element(g_RaResizeFrameKinds[i].pfnCreate());
        ASSERT_NE(nullptr, element);
        EXPECT_EQ(want[i].type, typeid(*element));
        EXPECT_EQ(want[i].id, element->GetID());
        EXPECT_EQ(want[i].layer, element->GetLayer());
    }
}

// The movies hold the screen fade's timer through the table of calls, which does nothing while
// there is no fade.
TEST(RaGameEngineDX9Test, TheMoviesPauseTheScreenFadeThroughTheTable)
{
    ASSERT_NE(nullptr, g_RaGameCalls.pfnPauseFadeTimer);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnResumeFadeTimer);
    ASSERT_EQ(nullptr, RaCScreenFadeFrame::GetInstance());
    g_RaGameCalls.pfnPauseFadeTimer();
    g_RaGameCalls.pfnResumeFadeTimer();
    PlatformUseFakeClock(true);
    {
        RaCScreenFadeFrame fade;
        fade.PlayFade(nullptr, 0.7f, 0.7f, 0xFF000000);
        g_RaGameCalls.pfnPauseFadeTimer();
        EXPECT_EQ(1, fade.IsPaused());
        PlatformAdvanceFakeClock(5'000'000'000ull);
        fade.Draw(nullptr); // the phases move on at a drawing, with or without a sprite
        EXPECT_EQ(RaCScreenFadeFrame::PHASE_IN, fade.GetPhase()) << "held";
        g_RaGameCalls.pfnResumeFadeTimer();
        EXPECT_EQ(0, fade.IsPaused());
        PlatformAdvanceFakeClock(1'000'000'000ull);
        fade.Draw(nullptr);
        EXPECT_EQ(RaCScreenFadeFrame::PHASE_OUT, fade.GetPhase());
        fade.Finish();
    }
    PlatformUseFakeClock(false);
}

// The picking manager: factory kind 10, found at -6 while it lives; the global API's registration
// reaches it through the table of calls, and does nothing while there is no manager.
TEST(RaGameEngineDX9Test, ThePickingManagerIsKindTenAtMinusSixAndThePickablesRegisterThroughTheAPI)
{
    struct Ground : RaIPick
    {
        int GetCategory() override
        {
            return 6;
        }
        using RaIPick::Pick;
        int Pick(PICKING_PRECISION, const VaVector3 &, const VaVector3 &, PICKING_INFO &info) override
        {
            ++m_nAsked;
            info.bPicked = 1;
            info.pObject = this;
            info.nClassType = 36;
            return 1;
        }
        int m_nAsked = 0;
    } ground;
    const RaRECEIVER *picking = nullptr;
    for (const RaRECEIVER *row = g_pRaReceivers; row->nID != 0; ++row)
        if (row->nID == -6)
            picking = row;
    ASSERT_NE(nullptr, picking);
    ASSERT_NE(nullptr, picking->pfnFind);
    EXPECT_EQ(nullptr, picking->pfnFind());
    ASSERT_NE(nullptr, g_RaGameCalls.pfnRegisterPick);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnUnregisterPick);

    DebugCapture log;
    RegisterPickObject(&ground); // no manager: not kept
    {
        RaCObjectFactory factory;
        std::unique_ptr<QxIObject> object(factory.NewObject(10));
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ("RaCPickingMgr", object->GetRTClass()->m_lpszClassName);
        EXPECT_EQ(10, object->GetClassType());
        EXPECT_EQ(10, object->GetRTClass()->m_nClassType);
        auto *manager = dynamic_cast<RaCPickingMgr *>(object.get());
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ(object.get(), picking->pfnFind());

        PICKING_INFO info = {};
        manager->Pick(info);
        EXPECT_EQ(0, info.bPicked);
        EXPECT_EQ(0, ground.m_nAsked);
        RegisterPickObject(&ground);
        manager->Pick(info);
        EXPECT_EQ(1, info.bPicked);
        EXPECT_EQ(static_cast<RaIPick *>(&ground), info.pObject);
        EXPECT_EQ(1, ground.m_nAsked);
        UnregisterPickObject(&ground);
        info = {};
        manager->Pick(info);
        EXPECT_EQ(0, info.bPicked);
        EXPECT_EQ(1, ground.m_nAsked);
    }
    EXPECT_EQ(nullptr, picking->pfnFind());
    UnregisterPickObject(&ground); // no manager: nothing, not even a log line
    EXPECT_EQ(std::string::npos, log.Text().find("ERROR")) << log.Text();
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

namespace
{
// A 3D library that records the twins the engine makes and the render messages they get.
class RaTwinRecorder : public SbNullVane3D3
{
  public:
    DWORD_PTR CreateObject(int type, QxIObject *) override
    {
        m_Types.push_back(type);
        return DWORD_PTR(m_Types.size());
    }
    DWORD_PTR SendMsgToRdr(DWORD_PTR twin, int msg, int, DWORD_PTR, DWORD_PTR) override
    {
        m_Msgs.emplace_back(int(twin), msg);
        return 0;
    }
    std::vector<int> m_Types;
    std::vector<std::pair<int, int>> m_Msgs; // (twin, message)
};

class RaKindEngine : public RaCGameEngine
{
  public:
    RaKindEngine(VaIVane3D3 *library, KoCIRD **archives) : RaCGameEngine(nullptr)
    {
        m_pVane3D3 = library;
        m_ppIRD = archives;
        m_nIRDCount = RAIRD_MAX;
    }
    ~RaKindEngine() override
    {
        m_pVane3D3 = nullptr;
        m_ppIRD = nullptr;
        m_nIRDCount = 0;
    }
    using RaCGameEngine::CreateObject;
    using RaCGameEngine::CreateObjectFactory;
    using RaCGameEngine::DestroyAllObject;
};
} // namespace

// The footstep manager: factory kind 20 with a twin of type 57, found at -15 while it lives. The
// twin reads its ripples and footprints through the game's callbacks, field by field.
TEST(RaGameEngineDX9Test, TheFootstepManagerIsKindTwentyAtMinusFifteenAndItsTwinReadsItsLists)
{
    const RaRECEIVER *receiver = nullptr;
    for (const RaRECEIVER *row = g_pRaReceivers; row->nID != 0; ++row)
        if (row->nID == -15)
            receiver = row;
    ASSERT_NE(nullptr, receiver);
    ASSERT_NE(nullptr, receiver->pfnFind);
    EXPECT_EQ(nullptr, receiver->pfnFind());
    std::vector<VAGROUNDRIPPLE> ripples(1);
    std::vector<VAGROUNDTRACK> tracks(1);
    EXPECT_EQ(0, g_GameCallbacks.GetGroundEffects(nullptr, ripples, tracks));
    EXPECT_TRUE(ripples.empty() && tracks.empty());

    // A tile archive with one land type (ripples, footprints "t.dds") and a map archive with a
    // land map of two cells of that type; water in the second cell at 2.5.
    ScratchDir dir;
    std::string ltp(302 + 520, '\0');
    const float values[] = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 3.0f};
    std::memcpy(&ltp[0], values, sizeof(values));
    const float track[] = {3.0f, 1.0f, 0.5f};
    std::memcpy(&ltp[288], track, sizeof(track));
    ltp[300] = 1;
    ltp[302] = 1;
    std::memcpy(&ltp[302 + 264], "t.dds", 5);
    KoIRDTestArchive tileArchive;
    tileArchive.AddFile(KOIRD_ROOT, "LandType.ltp", ltp);
    tileArchive.Write(dir.File("Tile"));
    BMPImage image;
    int bytesPerPixel = 0;
    ASSERT_TRUE(NewBMP(bytesPerPixel, 2, 1, 8, image));
    image.pData[0] = image.pData[1] = 0;
    ASSERT_TRUE(WriteBMP(dir.File("land.bmp").c_str(), image));
    FreeBMP(image);
    KoIRDTestArchive mapArchive;
    mapArchive.AddFile(mapArchive.AddFolder(KOIRD_ROOT, "Fld"), "Fld.lnt", ReadWholeFile(dir.File("land.bmp")));
    mapArchive.Write(dir.File("Map"));
    KoCIRD tile, map;
    ASSERT_EQ(1, tile.OpenIRD(dir.File("Tile").c_str(), 1));
    ASSERT_EQ(1, map.OpenIRD(dir.File("Map").c_str(), 1));
    KoCIRD *archives[RAIRD_MAX] = {};
    archives[RAIRD_TILE] = &tile;
    archives[RAIRD_MAP] = &map;

    RaTwinRecorder library;
    auto *engine = new RaKindEngine(&library, archives);
    engine->CreateObjectFactory();
    const int id = engine->CreateObject(20);
    ASSERT_NE(0, id);
    EXPECT_EQ(std::vector<int>{57}, library.m_Types);
    auto *manager = RaCCharacterMovingMgr::GetSingletonPtr();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(manager, receiver->pfnFind());
    EXPECT_EQ(id, manager->GetID());
    EXPECT_EQ(20, manager->GetClassType());
    EXPECT_STREQ("RaCCharacterMovingMgr", manager->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(20, manager->GetRTClass()->m_nClassType);
    EXPECT_EQ(0, manager->MessageProc(0, 281, 0, 0, 0));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 14}}), library.m_Msgs);
    ASSERT_EQ(1u, manager->GetLandTypes().size());
    ASSERT_EQ(1, manager->Load("Fld\\Fld"));

    const int waterID = engine->CreateObject(55);
    auto *water = dynamic_cast<RaCTrWater *>(engine->GetObjectInstance(waterID));
    ASSERT_NE(nullptr, water);
    SetGameDetail(4, waterID);
    water->GetInfo().m_Heights = {-10.0f, 2.5f};
    water->GetInfo().m_nGridWidth = 2;
    water->GetInfo().m_nGridHeight = 1;

    manager->Add(VaVector3(1.5f, 0.0f, 0.5f), VaVector3(0.0f, 0.0f, 1.0f), 7, 1);
    manager->Action(0.5f);
    EXPECT_EQ(1, g_GameCallbacks.GetGroundEffects(manager, ripples, tracks));
    ASSERT_EQ(1u, ripples.size());
    EXPECT_FLOAT_EQ(1.5f, ripples[0].vPosition[0]);
    EXPECT_FLOAT_EQ(2.52f, ripples[0].vPosition[1]);
    EXPECT_FLOAT_EQ(0.5f, ripples[0].vPosition[2]);
    EXPECT_FLOAT_EQ(0.5f, ripples[0].fAge);
    EXPECT_FLOAT_EQ(0.5f, ripples[0].fOpacity);
    EXPECT_FLOAT_EQ(0.5f, ripples[0].fSize);
    ASSERT_EQ(1u, tracks.size());
    const RaSChMovTracking &kept = manager->GetTrackings()[0];
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(kept.vCorners[i].x, tracks[0].vCorners[i][0]) << i;
        EXPECT_EQ(kept.vCorners[i].y, tracks[0].vCorners[i][1]) << i;
        EXPECT_EQ(kept.vCorners[i].z, tracks[0].vCorners[i][2]) << i;
    }
    EXPECT_EQ(7, tracks[0].nValue);
    EXPECT_FLOAT_EQ(0.5f, tracks[0].fAge);
    EXPECT_EQ(255, tracks[0].nOpacity);
    EXPECT_EQ(0, tracks[0].nTexture);
    // Another object: no lists.
    EXPECT_EQ(0, g_GameCallbacks.GetGroundEffects(water, ripples, tracks));
    EXPECT_TRUE(ripples.empty() && tracks.empty());

    SetGameDetail(4, 0);
    engine->DestroyAllObject();
    EXPECT_EQ(nullptr, receiver->pfnFind());
    EXPECT_EQ(0, engine->Release());
}

// The monster-info manager: factory kind 24 with a twin of type 64, found at -19 while it lives;
// the twin has it project and reads its entries through the game's callbacks.
TEST(RaGameEngineDX9Test, TheMonsterInfoManagerIsKindTwentyFourAtMinusNineteenAndItsTwinReadsItsEntries)
{
    const RaRECEIVER *receiver = nullptr;
    for (const RaRECEIVER *row = g_pRaReceivers; row->nID != 0; ++row)
        if (row->nID == -19)
            receiver = row;
    ASSERT_NE(nullptr, receiver);
    ASSERT_NE(nullptr, receiver->pfnFind);
    EXPECT_EQ(nullptr, receiver->pfnFind());
    std::vector<VAMONSTERINFO> infos(2);
    EXPECT_EQ(0, g_GameCallbacks.GetMonsterInfos(nullptr, infos));
    EXPECT_TRUE(infos.empty());

    RaTwinRecorder library;
    KoCIRD *archives[RAIRD_MAX] = {};
    auto *engine = new RaKindEngine(&library, archives);
    engine->CreateObjectFactory();
    const int id = engine->CreateObject(24);
    ASSERT_NE(0, id);
    EXPECT_EQ(std::vector<int>{64}, library.m_Types);
    auto *manager = RaCMonsterInfoMgr::GetSingletonPtr();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(manager, receiver->pfnFind());
    EXPECT_EQ(id, manager->GetID());
    EXPECT_EQ(24, manager->GetClassType());
    EXPECT_STREQ("RaCMonsterInfoMgr", manager->GetRTClass()->m_lpszClassName);

    // Messages to -19 reach it; the twin's callbacks give the target and the object under the
    // pointer (no hit entries yet), and projecting without a device or camera changes nothing.
    engine->SendMsg(0, -19, 357, 19, DWORD_PTR(0), DWORD_PTR(0));
    EXPECT_EQ(19, manager->GetCombo(1)->nValue);
    g_GameCallbacks.GenerateMonsterInfos(manager);
    EXPECT_EQ(1, g_GameCallbacks.GetMonsterInfos(manager, infos));
    ASSERT_EQ(2u, infos.size());
    for (const VAMONSTERINFO &info : infos)
    {
        EXPECT_EQ(-1, info.nClassType);
        EXPECT_EQ(-1, info.nID);
        EXPECT_EQ(0, info.bShowHP);
        EXPECT_EQ(0, info.bShowName);
    }
    // Another object (the battle-effect manager): no entries.
    const int other = engine->CreateObject(25);
    ASSERT_NE(0, other);
    EXPECT_EQ(0, g_GameCallbacks.GetMonsterInfos(engine->GetObjectInstance(other), infos));
    EXPECT_TRUE(infos.empty());

    engine->DestroyAllObject();
    EXPECT_EQ(nullptr, receiver->pfnFind());
    EXPECT_EQ(0, engine->Release());
}

// A player's avatar: factory kind 29; its twin reaches it through the game's callbacks.
TEST(RaGameEngineDX9Test, TheFactoryMakesAnAvatarAndItsTwinReachesIt)
{
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> object(factory.NewObject(29));
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("RaCAvatar", object->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(29, object->GetClassType());
    auto *avatar = dynamic_cast<RaCAvatar *>(object.get());
    ASSERT_NE(nullptr, avatar);
    EXPECT_EQ(4, avatar->GetCategory());
    EXPECT_EQ(1, avatar->IsEnableAction());
    // A detach block lists the models of its slots, at most as many as asked for.
    RaITEMINFO hat, sword;
    hat.itemType = 100;
    sword.itemType = 110;
    KoArray<RaEQUIPITEMINFO> slots;
    slots.Add({&hat, 0});
    slots.Add({&sword, 1});
    RaSItemPartInfo block{7, 0x5, &slots};
    VAITEMMODEL models[2] = {};
    EXPECT_EQ(2, g_GameCallbacks.ListItemModels(object.get(), &block, models, 2));
    EXPECT_EQ(100, models[0].nItemType);
    EXPECT_EQ(1, models[1].bGlint);
    EXPECT_EQ(110, models[1].nItemType);
    EXPECT_EQ(0, models[1].nStoneEffect);
    EXPECT_EQ(1, g_GameCallbacks.ListItemModels(object.get(), &block, models, 1));
    RaCObject other;
    EXPECT_EQ(0, g_GameCallbacks.ListItemModels(&other, &block, models, 2));
    // The reward type for the stat breakdown; without a skill manager nothing is drawn.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetSpRewardType);
    EXPECT_EQ(0, g_RaGameCalls.pfnGetSpRewardType(object.get()));
    EXPECT_EQ(0, g_RaGameCalls.pfnGetSpRewardType(&other));
    VaMatrix4 camera(_vaMat4Identity), restore(_vaMat4Identity);
    g_GameCallbacks.RenderItemEffect(object.get(), nullptr, camera, restore);
    g_GameCallbacks.LoadedItem(object.get(), 1, models[0]);
    EXPECT_TRUE(avatar->GetDecorateEffects().empty()) << "the empty item tables give no decoration";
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
} // namespace

namespace
{
// A 3D library whose device is only a name, and an engine that has it and a Skill archive.
class RaDeviceVane3D3 : public SbNullVane3D3
{
  public:
    IDirect3DDevice9 *GetDevice() override
    {
        return reinterpret_cast<IDirect3DDevice9 *>(&m_Device);
    }
    int m_Device = 0;
};

class RaSkillStartEngine : public RaCGameEngine
{
  public:
    RaSkillStartEngine(VaIVane3D3 *library, KoCIRD **archives) : RaCGameEngine(nullptr)
    {
        m_pVane3D3 = library;
        m_ppIRD = archives;
        m_nIRDCount = RAIRD_MAX;
    }
    ~RaSkillStartEngine() override
    {
        m_pVane3D3 = nullptr;
        m_ppIRD = nullptr;
        m_nIRDCount = 0;
    }
};
} // namespace

// The skill manager: factory kind 14, found at -10 while it lives. The start-up's two calls right
// after its creation hand it the 3D library and start the skill player with the bridge registered,
// on the library's device and the Skill archive; the inventory's weapon blows and the console's
// skill commands reach it through the table of calls.
TEST(RaGameEngineDX9Test, TheSkillManagerIsKindFourteenAtMinusTenAndStartsThePlayer)
{
    const RaRECEIVER *receiver = nullptr;
    for (const RaRECEIVER *row = g_pRaReceivers; row->nID != 0; ++row)
        if (row->nID == -10)
            receiver = row;
    ASSERT_NE(nullptr, receiver);
    ASSERT_NE(nullptr, receiver->pfnFind);
    EXPECT_EQ(nullptr, receiver->pfnFind());
    RaSTARTUPFN setVane = RaFindStartUpCall(RASTARTUP_SKILLMGR_SETVANE3D3);
    RaSTARTUPFN diskPlayer = RaFindStartUpCall(RASTARTUP_SKILLMGR_DISKPLAYER);
    ASSERT_NE(nullptr, setVane);
    ASSERT_NE(nullptr, diskPlayer);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnLoadBattleSkill);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnLoadConsoleSkills);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnUnloadConsoleSkills);

    RaDeviceVane3D3 library;
    KoCIRD skill;
    KoCIRD *archives[RAIRD_MAX] = {};
    archives[RAIRD_SKILL] = &skill;
    auto *engine = new RaSkillStartEngine(&library, archives);
    EXPECT_EQ(0, setVane(*engine)) << "no manager";
    EXPECT_EQ(0, diskPlayer(*engine));
    EXPECT_EQ(0, g_RaGameCalls.pfnLoadConsoleSkills());
    {
        DebugCapture log;
        g_RaGameCalls.pfnLoadBattleSkill(700);
        EXPECT_NE(std::string::npos, log.Text().find("no skill manager")) << log.Text();
    }
    {
        RaCObjectFactory factory;
        std::unique_ptr<QxIObject> object(factory.NewObject(14));
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ("RaCSkillMgr", object->GetRTClass()->m_lpszClassName);
        EXPECT_EQ(14, object->GetClassType());
        EXPECT_EQ(14, object->GetRTClass()->m_nClassType);
        auto *manager = dynamic_cast<RaCSkillMgr *>(object.get());
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ(object.get(), receiver->pfnFind());
        EXPECT_EQ(1, setVane(*engine));
        EXPECT_EQ(&library, g_GlobalConstant.GetVane3D3());
        EXPECT_EQ(1, diskPlayer(*engine));
        EXPECT_NE(nullptr, dynamic_cast<RaCSkillBridgeImp *>(g_Bridge.GetBridgeImp()));
        EXPECT_EQ(library.GetDevice(), g_DiskPlayer.GetSFXDevice());
        EXPECT_EQ(&skill, g_DiskPlayer.GetSFXArchive());
        g_RaGameCalls.pfnLoadBattleSkill(700);
        g_RaGameCalls.pfnLoadBattleSkill(700);
        EXPECT_EQ((std::deque<int32_t>{700}), manager->GetLoadingQueue());
        EXPECT_EQ(1, g_RaGameCalls.pfnLoadConsoleSkills()); // an empty archive: nothing to load
        EXPECT_EQ(1, g_RaGameCalls.pfnUnloadConsoleSkills());
        EXPECT_EQ(1, manager->Init());
        manager->Finish();
    }
    EXPECT_EQ(nullptr, receiver->pfnFind());
    EXPECT_EQ(nullptr, g_Bridge.GetBridgeImp()) << "the bridge goes with its manager";
    g_GlobalConstant.SetVane3D3(nullptr);
    EXPECT_EQ(0, engine->Release());
}

namespace
{
// A monster-like character made by hand, as no factory kind makes the base.
class PlainCharacter : public RaCCharacter
{
  public:
    PlainCharacter()
    {
        AddStates(g_MonsterStateRows, g_MonsterStateRowCount);
        m_nSort = 1201;
    }
    int GetClassType() override
    {
        return 33;
    }
    int GetCategory() override
    {
        return 2; // as a monster
    }
};
} // namespace

// The global API's character questions and the 3D library's twin reach characters through the
// library's table of calls and the game's callbacks; other objects are no characters.
TEST(RaGameEngineDX9Test, CharactersAnswerTheAPIAndTheTwinsCallbacks)
{
    auto *engine = new RaCGameEngine(nullptr);
    auto *character = new PlainCharacter;
    auto *other = new RaCObject;
    int id = 0, otherID = 0;
    for (auto [object, out] : {std::pair<QxIObject *, int *>{character, &id}, {other, &otherID}})
    {
        *out = 100 + static_cast<int>(engine->GetObjectMap().size());
        object->SetID(*out);
        object->SetGameEngine(engine);
        engine->GetObjectMap()[*out] = object;
    }
    character->Init();
    character->SetName(u"Orc", 3);
    character->StartAbnormalState(3, 0, 0, 0, 1.0f);

    EXPECT_STREQ("Orc", GetCharacterName(id));
    EXPECT_EQ(nullptr, GetCharacterName(otherID));
    int state = -1;
    EXPECT_EQ(1, GetObjectState(id, 28, &state));
    EXPECT_EQ(1, state);
    EXPECT_EQ(0, GetObjectState(id, 29, &state)) << "a monster is no avatar";
    EXPECT_EQ(8ul, GetAbnormalState(id));
    EXPECT_EQ(0ul, GetAbnormalState(otherID));
    std::vector<QxIObject *> characters;
    CollectCharacters(characters);
    EXPECT_EQ(std::vector<QxIObject *>{character}, characters);

    // The twin's calls: the key, the transform, a motion taken and carried out, its end.
    int classType = 0, sort = 0;
    EXPECT_EQ(1, g_GameCallbacks.GetCharacterKey(character, classType, sort));
    EXPECT_EQ(33, classType);
    EXPECT_EQ(1201, sort);
    EXPECT_EQ(0, g_GameCallbacks.GetCharacterKey(other, classType, sort));
    VaMatrix4 xform(_vaMat4Identity);
    xform.SetW(VaVector3(4.0f, 5.0f, 6.0f));
    g_GameCallbacks.SetWorldXform(character, xform);
    VaMatrix4 read(_vaMat4Identity);
    EXPECT_EQ(1, g_GameCallbacks.GetWorldXform(character, read));
    EXPECT_EQ(5.0f, read.GetW().y);
    EXPECT_EQ(0, g_GameCallbacks.GetSpaceScope(character)) << "not placed yet";
    character->MessageProc(-13, 94, 0, 0, 0);
    EXPECT_EQ(1, g_GameCallbacks.GetSpaceScope(character));

    character->MessageProc(-4, 106, 0, 0, 0);
    VACHARMOTION motion = {};
    ASSERT_EQ(1, g_GameCallbacks.TakeMotion(character, 0, motion));
    EXPECT_EQ(0, motion.nKind);
    EXPECT_EQ(106, motion.nMotion);
    EXPECT_EQ(0, g_GameCallbacks.TakeMotion(character, 1, motion));
    EXPECT_EQ(0, g_GameCallbacks.TakeMotion(other, 0, motion));
    g_GameCallbacks.ExecuteMotion(character, 0);
    EXPECT_EQ(4, character->GetCurState());
    EXPECT_EQ(0, g_GameCallbacks.TakeMotion(character, 0, motion)) << "carried out and gone";
    g_GameCallbacks.ChangeMotionState(character, 126);
    EXPECT_EQ(5, character->GetCurState());
    EXPECT_EQ(0, g_GameCallbacks.InitSwordTrace(other, 1, 2));

    // The balloon's lines, oldest first, after the ring has turned.
    for (const char *text : {"one", "two", "three", "four", "five", "six"})
        character->MessageProc(-4, 143, 0, reinterpret_cast<DWORD_PTR>(text), 0);
    character->Action(0.1f);
    VASPEECHBALLOON balloon = {};
    ASSERT_EQ(1, g_GameCallbacks.GetSpeechBalloon(character, balloon));
    EXPECT_EQ(0, g_GameCallbacks.GetSpeechBalloon(other, balloon));
    ASSERT_EQ(5, balloon.nLineCount);
    EXPECT_STREQ("two", balloon.szLines[0]);
    EXPECT_STREQ("six", balloon.szLines[4]);
    EXPECT_EQ(2, balloon.nState);
    EXPECT_EQ(4.0f, balloon.vPosition[0]) << "over the transform's place";
    EXPECT_EQ(6.0f, balloon.vPosition[2]);

    engine->GetObjectMap().clear();
    delete character;
    delete other;
    engine->Release();
}

namespace
{
// An engine whose renderer is the 3D library's stand-in, drawing on an offscreen window.
class RaTwinEngine : public RaCGameEngine
{
  public:
    explicit RaTwinEngine(VaIVane3D3 *library) : RaCGameEngine(nullptr)
    {
        m_pVane3D3 = library;
    }
    ~RaTwinEngine() override
    {
        m_pVane3D3 = nullptr;
    }
};

void LoadItemRows(int table, SbTableWriter &writer)
{
    const std::string plain = writer.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
}
} // namespace

// An avatar coming into view with two worn items: its twin gets both models, reports them at the
// next frame update and the avatar starts their decorations (parked with the skill manager until
// their skills are loaded); each frame the twin draws the avatar, the avatar draws them.
TEST(RaGameEngineDX9Test, AnAvatarComingIntoViewIsDressedOnItsTwin)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "RaAvatarTwinTest";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND window =
        CreateWindowExA(0, "RaAvatarTwinTest", "", WS_OVERLAPPED, 0, 0, 48, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    // A hat (100) and a sword (110, weapon effect 900) with stones of effect 5 (skills 902, 903).
    SbTableWriter belongings, weapons, stones;
    for (int type : {100, 110})
    {
        belongings.AddInt(type).AddCharString(type == 100 ? "hat" : "sword").AddWordString(u"b").AddWordString(u"");
        for (int value : {0, 0, type == 100 ? 0x1 : 0x4, 0, type == 100 ? 0 : 2, 0, 0, 0, 21, 0, 0, 5, 0})
            belongings.AddInt(value);
        belongings.EndRow();
    }
    weapons.AddCharString("sword").AddInt(900).EndRow();
    stones.AddInt(5).AddInt(1).AddInt(902).AddInt(903).EndRow();
    g_RaCItemDB.Reload();
    LoadItemRows(RaCItemDB::TABLE_BELONGINGS, belongings);
    LoadItemRows(RaCItemDB::TABLE_WEAPON_EFFECT, weapons);
    LoadItemRows(RaCItemDB::TABLE_RS_EFFECT, stones);
    {
        auto *library = new VaCVane3D3(nullptr);
        VaINITINFO info = {window, 48, 32, 32, 0, 0, 0, 1, &g_GameCallbacks};
        ASSERT_EQ(1, library->Init(&info));
        ASSERT_EQ(1, library->InitDeviceObjects());
        auto *engine = new RaTwinEngine(library);
        RaCObjectFactory factory;
        std::unique_ptr<QxIObject> skills(factory.NewObject(14));
        std::unique_ptr<QxIObject> object(factory.NewObject(29));
        auto *avatar = dynamic_cast<RaCAvatar *>(object.get());
        ASSERT_NE(nullptr, avatar);
        avatar->SetID(77);
        avatar->SetGameEngine(engine);
        const DWORD_PTR twin = library->CreateObject(25, avatar);
        avatar->SetRenderer(twin);
        avatar->Init();
        avatar->MessageProc(-1, 80, 1, 0, 0); // gender 1: the body is loaded
        avatar->MessageProc(-1, 94, 1, 0, 0);
        avatar->UnloadModel(0); // long enough out of view
        const int slots[5] = {3, 0, 0, 0, 0};
        ASSERT_EQ(1, avatar->GetInventory().AppendBelonging(100, 1, 0, nullptr));
        ASSERT_EQ(1, avatar->GetInventory().AppendBelonging(110, 2, 0, slots));
        avatar->GetInventory().EquipItem2(0, 100, nullptr);
        avatar->GetInventory().EquipItem2(0, 110, nullptr);
        const size_t before = library->FindTwin(twin)->messages.size();

        avatar->MessageProc(-1, 94, 0, 0, 0);
        int attached = 0;
        const auto &messages = library->FindTwin(twin)->messages;
        for (size_t i = before; i < messages.size(); ++i)
            attached += messages[i].first == 43 && messages[i].second == 1;
        EXPECT_EQ(2, attached);
        EXPECT_TRUE(avatar->GetDecorateEffects().empty()) << "the models report at the next update";
        library->BeginFrameUpdate();
        EXPECT_EQ((std::vector<int32_t>{900}), avatar->GetDecorateEffects()) << "the stones have no record: 0";
        auto *manager = dynamic_cast<RaCSkillMgr *>(skills.get());
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ((std::deque<int32_t>{900}), manager->GetLoadingQueue());
        EXPECT_EQ(1u, manager->GetWaitingCount());
        EXPECT_EQ(1, library->FrameMove());
        EXPECT_EQ(1, library->Render());
        EXPECT_EQ(1, library->PostRender());
        avatar->SetGameEngine(nullptr);
        object.reset();
        skills.reset();
        library->Release();
        EXPECT_EQ(0, engine->Release());
    }
    g_RaCItemDB.Reload();
    DestroyWindow(window);
    UnregisterClassA("RaAvatarTwinTest", nullptr);
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}

namespace
{
// The camera manager's active view as the 3D library asks for it: the eye at the origin looking
// along +z, 60 degrees, near 1, far 100.
int FixedCameraView(QxIObject *, VACAMERAVIEW &view)
{
    view = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 60.0f, 1.0f, 100.0f};
    return 1;
}

// UI object slot 6: the player's character record.
const void *PlayerRecord(int slot)
{
    static const RaAVATARINFO record = {};
    return slot == 6 ? &record : nullptr;
}
} // namespace

// The whole road of the monster-info overlay on the 3D library's stand-in: a monster made the
// target, its twin's box, the camera's view, and each frame the manager's twin has it project and
// draws the target's bar (60 x 6, red for the 60 of 100 hit points left) where it stands.
TEST(RaGameEngineDX9Test, TheMonsterInfoTwinDrawsTheTargetsBarWhereTheTargetStands)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "RaMonsterInfoTwinTest";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND window = CreateWindowExA(0, "RaMonsterInfoTwinTest", "", WS_OVERLAPPED, 0, 0, 48, 32, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    const RaGAMECALLS saved = g_RaGameCalls;
    g_RaGameCalls.pfnGetCameraView = &FixedCameraView;
    g_RaGameCalls.pfnGetUIObjectSlotValue = &PlayerRecord;
    {
        auto *library = new VaCVane3D3(nullptr);
        VaINITINFO info = {window, 48, 32, 32, 0, 0, 0, 1, &g_GameCallbacks};
        ASSERT_EQ(1, library->Init(&info));
        ASSERT_EQ(1, library->InitDeviceObjects());
        KoCIRD *archives[RAIRD_MAX] = {};
        auto *engine = new RaKindEngine(library, archives);
        engine->CreateObjectFactory();
        const int managerID = engine->CreateObject(24);
        const int monsterID = engine->CreateObject(33);
        auto *manager = RaCMonsterInfoMgr::GetSingletonPtr();
        auto *monster = dynamic_cast<RaCMonster *>(engine->GetObjectInstance(monsterID));
        ASSERT_NE(nullptr, manager);
        ASSERT_NE(nullptr, monster);
        ASSERT_NE(0u, monster->GetRenderer());
        EXPECT_EQ(manager, engine->GetObjectInstance(managerID));
        // The default box (1.8 high) standing at (0, -1, 10): the anchor (0, 0.8, 10) lies at
        // column 24 and row 16 * (1 - 0.08 * tan(60 degrees)) = 13.78.
        VaMatrix4 xform(_vaMat4Identity);
        xform.m[3][1] = -1.0f;
        xform.m[3][2] = 10.0f;
        monster->SetXformMat(xform);
        monster->SetHPInfo(60, 100);
        monster->MessageProc(-1, 80, 0, 0, 0); // render 14: the twin takes its shape
        library->SendMsgToRdr(library->CreateObject(30, manager), 71, 0, 0, 0);
        engine->SendMsg(0, -19, 268, monsterID, DWORD_PTR(0), DWORD_PTR(0));
        ASSERT_EQ(monsterID, manager->GetTarget().nID);
        EXPECT_NEAR(1.8f, manager->GetTarget().fHeight, 1e-4f);

        EXPECT_EQ(1, library->FrameMove());
        EXPECT_EQ(1, library->Render());
        const DWORD filled = BackBufferPixel(20, 13, 32) & 0xFFFFFF;
        const DWORD rest = BackBufferPixel(40, 13, 32) & 0xFFFFFF;
        const DWORD above = BackBufferPixel(40, 9, 32) & 0xFFFFFF;
        EXPECT_EQ(1, library->PostRender());
        EXPECT_EQ(1, manager->GetTarget().bShowHP);
        EXPECT_EQ(24, manager->GetTarget().nScreenX);
        EXPECT_EQ(13, manager->GetTarget().nScreenY);
        EXPECT_EQ(0xDC1E1Eu, filled);
        EXPECT_EQ(0x282828u, rest);
        EXPECT_NE(0xDC1E1Eu, above);
        EXPECT_NE(0x282828u, above);

        engine->DestroyAllObject();
        library->Release();
        EXPECT_EQ(0, engine->Release());
    }
    g_RaGameCalls = saved;
    DestroyWindow(window);
    UnregisterClassA("RaMonsterInfoTwinTest", nullptr);
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}

namespace
{
// A monster whose boss value and carried object the test sets.
class BossMonster : public RaCMonster
{
  public:
    explicit BossMonster(unsigned char boss)
    {
        m_byBoss = boss;
    }
    void Carry(int objectID)
    {
        m_nTakeObjectID = objectID;
        m_nTakeObjectState = RATAKEOBJ_LIFT_START;
    }
};
} // namespace

// The player's own avatar: factory kind 30, named by game detail 0; the global API, the continue
// movies, the server object and the request sender reach it through the table of calls, and answer
// as for no avatar once it is gone.
TEST(RaGameEngineDX9Test, TheFactoryMakesTheOwnAvatarAndTheAPIReachesIt)
{
    SbTableWriter rewards;
    rewards.AddInt(6).AddInt(4).AddInt(3).AddInt(10).AddWordString(u"r").EndRow();
    LoadItemRows(RaCItemDB::TABLE_SPECIAL_REWARDS, rewards);
    auto *engine = new RaCGameEngine(nullptr);
    RaCObjectFactory factory;
    QxIObject *object = factory.NewObject(30);
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("RaCMyAvatar", object->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(30, object->GetClassType());
    auto *avatar = dynamic_cast<RaCMyAvatar *>(object);
    ASSERT_NE(nullptr, avatar);
    const int id = 500;
    avatar->SetID(id);
    avatar->SetGameEngine(engine);
    engine->GetObjectMap()[id] = avatar;
    SetGameDetail(0, id);
    avatar->Init();

    avatar->SetHPInfo(40, 90);
    avatar->SetSpRewardInfo(6, 60.0f, 3);
    avatar->MessageProc(-4, 132, 3, 0, 0); // face 3
    avatar->StartAbnormalState(2, 0, 0, 0, 1.0f);

    int hp = 0, maxHP = 0;
    GetMyAvatarHPInfo(hp, maxHP);
    EXPECT_EQ(40, hp);
    EXPECT_EQ(90, maxHP);
    EXPECT_EQ(0, GetMyAvatarPotion());
    StartMyAvatarGeneralEffect();
    EXPECT_EQ(4, avatar->GetSpRewardType());
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetFaceType);
    EXPECT_EQ(3, g_RaGameCalls.pfnGetFaceType(avatar));
    avatar->SetWorldName("Seoul");
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetWorldName);
    EXPECT_STREQ("Seoul", g_RaGameCalls.pfnGetWorldName(avatar));
    QxCObject notAnAvatar;
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetWorldName(&notAnAvatar));
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetOwnInventory);
    EXPECT_EQ(&avatar->GetInventory(), g_RaGameCalls.pfnGetOwnInventory(avatar));
    int32_t state = -1;
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetOwnAvatarState);
    EXPECT_EQ(1, g_RaGameCalls.pfnGetOwnAvatarState(avatar, &state));
    EXPECT_EQ(4, state);
    RaCObject other;
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetOwnInventory(&other));
    EXPECT_EQ(0, g_RaGameCalls.pfnGetOwnAvatarState(&other, &state));
    EXPECT_EQ(0, g_RaGameCalls.pfnGetFaceType(&other));
    // The reservation, the attack chain's skills, the finishing blow and the effects.
    int32_t kind = -1;
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetCurReserveKind);
    EXPECT_EQ(1, g_RaGameCalls.pfnGetCurReserveKind(avatar, &kind));
    EXPECT_EQ(0, kind);
    avatar->Reserve(2, 900, 33, 7, 0, 0, 0);
    EXPECT_EQ(1, g_RaGameCalls.pfnGetCurReserveKind(avatar, &kind));
    EXPECT_EQ(2, kind);
    EXPECT_EQ(0, g_RaGameCalls.pfnGetCurReserveKind(&other, &kind));
    int32_t skill = -1;
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetBaseAttackSkillID);
    const RaBasicSkillIDInfo row = {21, 3, {1001, 1002, 1003, 0, 0, 0}};
    avatar->GetMotionStateMgr()->SetBaseAttackInfo(&row);
    EXPECT_EQ(1, g_RaGameCalls.pfnGetBaseAttackSkillID(avatar, 1, &skill));
    EXPECT_EQ(1002, skill);
    EXPECT_EQ(0, g_RaGameCalls.pfnGetBaseAttackSkillID(avatar, 3, &skill));
    EXPECT_EQ(0, g_RaGameCalls.pfnGetBaseAttackSkillID(&other, 0, &skill));
    avatar->GetMotionStateMgr()->SetBaseAttackInfo(nullptr);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnTryFinishBlow);
    g_RaGameCalls.pfnTryFinishBlow(&other);
    g_RaGameCalls.pfnTryFinishBlow(avatar); // no gauge shown: nothing
    EXPECT_EQ(0, avatar->GetInteraction().m_FinishBlow);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetStatEffectInfo);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetPassiveStatEffectInfo);
    EXPECT_EQ(avatar->GetStatEffectInfo(), g_RaGameCalls.pfnGetStatEffectInfo(avatar));
    EXPECT_EQ(1u, g_RaGameCalls.pfnGetStatEffectInfo(avatar)->size()); // abnormal state 2
    EXPECT_EQ(avatar->GetPassiveStatEffectInfo(), g_RaGameCalls.pfnGetPassiveStatEffectInfo(avatar));
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetStatEffectInfo(&other));
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetPassiveStatEffectInfo(&other));
    // The request sender's weapon-strip note and the API's weapon blow reach the own avatar.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetSendStripWeaponReq);
    g_RaGameCalls.pfnSetSendStripWeaponReq(avatar, 1, 110);
    g_RaGameCalls.pfnSetSendStripWeaponReq(&other, 0, 120);
    EXPECT_EQ(110, avatar->GetStripWeaponType());
    ASSERT_NE(nullptr, g_RaGameCalls.pfnLoadCurrentWeaponBlow);
    LoadMyAvatarBattleSkill();
    // Movement: a walk's move information for the twin, the in-game input's questions.
    QxCParamNode source{};
    RaSMoveInfo move{};
    move.pathFind = 1;
    move.dest[0] = 4.5f;
    move.dest[2] = 6.5f;
    source.nType = QxCParamNode::TYPE_BUFFER;
    source.pBuffer = new char[sizeof(move)]; // the walk's entry gives its node back
    std::memcpy(source.pBuffer, &move, sizeof(move));
    source.dwValue2 = sizeof(move);
    avatar->GetMotionStateMgr()->DeleteAllMotionState();
    avatar->GetMotionStateMgr()->AppendMotionState(
        avatar->GetMotionStateMgr()->NewData(0, 102, 0, reinterpret_cast<DWORD_PTR>(&source), 0), 1);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetCharacterMoveInfo);
    RaSMoveInfo read{};
    EXPECT_EQ(1, g_RaGameCalls.pfnGetCharacterMoveInfo(avatar, 0, &read, sizeof(read)));
    EXPECT_EQ(6.5f, read.dest[2]);
    EXPECT_EQ(1, read.pathFind);
    EXPECT_EQ(0, g_RaGameCalls.pfnGetCharacterMoveInfo(avatar, 0, &read, sizeof(read) - 4));
    EXPECT_EQ(0, g_RaGameCalls.pfnGetCharacterMoveInfo(avatar, 1, &read, sizeof(read)));
    EXPECT_EQ(0, g_RaGameCalls.pfnGetCharacterMoveInfo(&other, 0, &read, sizeof(read)));
    avatar->GetMotionStateMgr()->DeleteAllMotionState();
    ASSERT_NE(nullptr, g_RaGameCalls.pfnIsMotionCommandEnable);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnTrySit);
    EXPECT_EQ(0, g_RaGameCalls.pfnIsMotionCommandEnable(&other));
    avatar->MessageProc(-4, 336, 0, 0, 0); // actions disabled
    EXPECT_EQ(0, g_RaGameCalls.pfnIsMotionCommandEnable(avatar));
    g_RaGameCalls.pfnTrySit(&other, 0);
    // The worn premium part's time: the own avatar's, none for another object or an unknown serial.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetUsingGlintPartRemainTime);
    EXPECT_EQ(0.0f, g_RaGameCalls.pfnGetUsingGlintPartRemainTime(&other, 7, 5));
    EXPECT_EQ(0.0f, g_RaGameCalls.pfnGetUsingGlintPartRemainTime(avatar, 7, 5));

    avatar->Finish();
    engine->GetObjectMap().clear();
    delete avatar;
    hp = maxHP = -1;
    GetMyAvatarHPInfo(hp, maxHP);
    EXPECT_EQ(-1, hp) << "no avatar: nothing is written";
    EXPECT_EQ(0, GetMyAvatarPotion());
    StartMyAvatarGeneralEffect();
    SetGameDetail(0, 0);
    engine->Release();
    g_RaCItemDB.Reload();
}

// Monsters and NPCs: factory kinds 33 and 34. The API finds a boss of a kind in the object map's
// order through the table's boss value; the twin's key frames and the terrain's reset of an
// object id reach characters through the table of calls.
TEST(RaGameEngineDX9Test, MonstersAndNPCsAreKindsThirtyThreeAndThirtyFour)
{
    RaCObjectFactory factory;
    const struct
    {
        int kind;
        const char *name;
        int category;
    } kinds[] = {{33, "RaCMonster", 2}, {34, "RaCNPC", 3}};
    for (const auto &k : kinds)
    {
        std::unique_ptr<QxIObject> object(factory.NewObject(k.kind));
        ASSERT_NE(nullptr, object) << k.name;
        EXPECT_STREQ(k.name, object->GetRTClass()->m_lpszClassName);
        EXPECT_EQ(k.kind, object->GetClassType());
        EXPECT_EQ(k.kind, object->GetRTClass()->m_nClassType);
        auto *character = dynamic_cast<RaCCharacter *>(object.get());
        ASSERT_NE(nullptr, character) << k.name;
        EXPECT_EQ(k.category, character->GetCategory());
    }
    EXPECT_NE(nullptr, dynamic_cast<RaCNPC *>(std::unique_ptr<QxIObject>(factory.NewObject(34)).get()));

    auto *engine = new RaCGameEngine(nullptr);
    EXPECT_EQ(-1, FindBossID1()) << "no monster at all";
    std::vector<QxIObject *> objects = {new BossMonster(0), new RaCObject, new BossMonster(2), new BossMonster(1),
                                        new BossMonster(1)};
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const int id = 100 + static_cast<int>(i);
        objects[i]->SetID(id);
        objects[i]->SetGameEngine(engine);
        engine->GetObjectMap()[id] = objects[i];
    }
    EXPECT_EQ(103, FindBossID1()) << "the first of kind 1 in the map's order";
    EXPECT_EQ(102, FindBossID2());
    EXPECT_EQ(-1, FindBossID(3));
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetBossValue);
    EXPECT_EQ(0, g_RaGameCalls.pfnGetBossValue(objects[1])) << "no monster";

    auto *carrier = static_cast<BossMonster *>(objects[0]);
    carrier->Carry(7);
    g_GameCallbacks.GoNextTakeObjectState(carrier);
    EXPECT_EQ(RATAKEOBJ_LIFTING, carrier->GetTakeObjectState());
    g_GameCallbacks.GoNextTakeObjectState(objects[1]); // no character: nothing
    ASSERT_NE(nullptr, g_RaGameCalls.pfnResetTakeObjectID);
    g_RaGameCalls.pfnResetTakeObjectID(carrier, 8);
    EXPECT_EQ(7, carrier->GetTakeObjectID());
    g_RaGameCalls.pfnResetTakeObjectID(carrier, 7);
    EXPECT_EQ(-1, carrier->GetTakeObjectID());
    g_RaGameCalls.pfnResetTakeObjectID(objects[1], 7);

    engine->GetObjectMap().clear();
    for (QxIObject *object : objects)
        delete object;
    engine->Release();
}

// The creation entries of the UI event processes: this build fills all sixteen. An empty entry of
// the screen-call table answers zero, and the in-game control would go without that process.
TEST(RaGameEngineDX9UICalls, TheProcessesThisBuildHasAreMadeThroughTheirEntries)
{
    const struct
    {
        RaCUIEventProcess *(*create)();
        bool (*isKind)(RaCUIEventProcess *);
    } made[] = {
        {g_RaUICalls.pfnRaCQuestEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCQuestEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCGradeUpEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCGradeUpEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCTitleEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCTitleEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCLoginEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCLoginEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCGlintItemShopEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCGlintItemShopEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCAuctionEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCAuctionEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCLockerEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCLockerEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCLobbyEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCLobbyEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCLobbyRankingEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCLobbyRankingEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCEpisodeRoomEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCEpisodeRoomEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCEpisodeResultEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCEpisodeResultEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCPlayRankingEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCPlayRankingEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCClubEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCClubEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCTradeEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCTradeEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCCrystalEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCCrystalEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCFriendEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCFriendEventProcess *>(p) != nullptr; }},
    };
    for (const auto &entry : made)
    {
        ASSERT_NE(nullptr, entry.create);
        RaCUIEventProcess *process = entry.create();
        ASSERT_NE(nullptr, process);
        EXPECT_TRUE(entry.isKind(process));
        EXPECT_EQ(nullptr, process->GetFrameRoot());
        delete process;
    }
    // The login screens' music and the characters' render mode reach their classes.
    EXPECT_NE(nullptr, g_RaGameCalls.pfnActChangeBGM);
    EXPECT_NE(nullptr, g_RaGameCalls.pfnActStopBGM);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetCharRenderMode);
    const RARENDER_MODE before = RaCCharacter::GetRenderMode();
    g_RaGameCalls.pfnSetCharRenderMode(2);
    EXPECT_EQ(2, RaCCharacter::GetRenderMode());
    g_RaGameCalls.pfnSetCharRenderMode(before);
    g_RaGameCalls.pfnActStopBGM(); // no trigger manager: nothing
    // An entry left empty (a screen a build goes without) answers nothing and names itself once.
    const auto filled = g_RaUICalls.pfnRaCGameGuideBoardFrameSetBoardId;
    g_RaUICalls.pfnRaCGameGuideBoardFrameSetBoardId = nullptr;
    UICallForgetEmptyEntries(); // logged by an earlier run of the test
    DebugCapture log;
    UICallRaCGameGuideBoardFrameSetBoardId(nullptr, 1);
    g_RaUICalls.pfnRaCGameGuideBoardFrameSetBoardId = filled;
    EXPECT_NE(std::string::npos, log.Text().find("UI call pfnRaCGameGuideBoardFrameSetBoardId has no entry\n"));
}

// The in-game control makes the held-item list through its entry (active and empty), makes it
// inactive at its finish and deletes it.
TEST(RaGameEngineDX9UICalls, TheHeldItemListIsMadeClearedAndDeletedThroughItsRows)
{
    ASSERT_NE(nullptr, g_RaUICalls.pfnRaCHeldItemListCreate);
    ASSERT_NE(nullptr, g_RaUICalls.pfnRaCHeldItemListClear);
    ASSERT_NE(nullptr, g_RaUICalls.pfnRaCHeldItemListDelete);
    void *made = g_RaUICalls.pfnRaCHeldItemListCreate();
    auto *list = static_cast<RaCHeldItemList *>(made);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(list, RaCHeldItemList::GetInstance());
    EXPECT_EQ(1, list->IsActive());
    EXPECT_EQ(0u, list->GetCount());
    g_RaUICalls.pfnRaCHeldItemListClear();
    EXPECT_EQ(0, list->IsActive());
    g_RaUICalls.pfnRaCHeldItemListDelete(made);
    EXPECT_EQ(nullptr, RaCHeldItemList::GetInstance());
    g_RaUICalls.pfnRaCHeldItemListClear(); // without a list: nothing
}
namespace
{
// The class is bound to its record and listed once in the core's class list, under the record's id.
void ExpectBoundOnce(const char *name, const MClassRecord *record)
{
    const RaUICLASSBINDING *row = g_RaUIClassBindings;
    while (row->szClassName && std::strcmp(row->szClassName, name) != 0)
        ++row;
    ASSERT_NE(nullptr, row->szClassName) << name;
    EXPECT_EQ(record, row->pRecord);
    int listedTimes = 0;
    for (const RaUICLASSRECORD &listed : g_RaUIClassRecords)
        if (std::strcmp(listed.pszClassName, name) == 0)
        {
            EXPECT_EQ(listed.dwClassID, record->classId) << name;
            ++listedTimes;
        }
    EXPECT_EQ(1, listedTimes) << name;
}
} // namespace

// The error boxes' rows reach their operations on the frame the caller found, and nothing on a
// frame of another class; the boxes are bound to the records of the class table.
TEST(RaGameEngineDX9UICalls, TheErrorBoxRowsReachTheirOperations)
{
    auto *box = new RaCGameError1Frame;
    auto *notice = new RaCGameLoginError1Frame;
    // The kit's nodes through their interface: the plug-in keeps the kit's classes to itself.
    MIBase2D *boxNode = box;
    MIBase2D *noticeNode = notice;
    {
        DebugCapture quiet; // the boxes without their controls are logged
        box->InitFrame();
        notice->InitFrame();
    }
    const struct
    {
        const char *row;
        std::function<void()> call;
        int kind;
        bool visible;
    } rows[] = {
        {"SetValue, ShowError",
         [&] {
             UICallRaCGameError1FrameSetValue(box, 1500);
             UICallRaCGameError1FrameShowError(box, 1);
         },
         1, true},
        {"OnConfirm",
         [&] {
             UICallRaCGameError1FrameShowError(box, 5);
             UICallRaCGameError1FrameOnConfirm(box);
         },
         5, false},
        {"OnCancel",
         [&] {
             UICallRaCGameError1FrameShowError(box, 6);
             UICallRaCGameError1FrameOnCancel(box);
         },
         6, false},
        {"ShowTimedError",
         [&] {
             box->Hide();
             UICallRaCGameError1FrameShowTimedError(box, 24, 5000);
         },
         24, true},
        {"ShowAlert",
         [&] {
             box->Hide();
             UICallRaCGameError1FrameShowAlert(box, "%s alert", "text");
         },
         50, true},
        {"ShowNoRoom",
         [&] {
             box->Hide();
             UICallRaCGameError1FrameShowNoRoom(box, 3, 5);
         },
         52, true},
        {"ShowCouponResult",
         [&] {
             box->Hide();
             UICallRaCGameError1FrameShowCouponResult(box, 3);
         },
         44, true},
        {"another class",
         [&] {
             box->Hide();
             UICallRaCGameError1FrameShowError(notice, 7);
             UICallRaCGameError1FrameSetValue(notice, 9);
             UICallRaCGameError1FrameShowCouponResult(notice, 9);
         },
         44, false},
    };
    for (const auto &row : rows)
    {
        row.call();
        EXPECT_EQ(row.kind, box->GetKind()) << row.row;
        EXPECT_EQ(row.visible, boxNode->IsVisible()) << row.row;
    }
    EXPECT_EQ(1500, box->m_Value);
    // The frame root's question: no screen holds the box here.
    EXPECT_EQ(0, UICallRaCGameError1FrameGetErrorKind());
    noticeNode->Show(false);
    UICallRaCGameLoginError1FrameShowError(notice, 3);
    EXPECT_TRUE(noticeNode->IsVisible());
    UICallRaCGameLoginError1FrameShowError(box, 3);
    EXPECT_FALSE(boxNode->IsVisible()) << "not the login box";
    // Leaving the server unloads the triggers through the game's calls; nothing without the manager.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnUnloadTrigger);
    g_RaGameCalls.pfnUnloadTrigger();
    for (MIBase2D *node : {boxNode, noticeNode})
    {
        node->Destroy();
        node->Release();
    }

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameError1Frame", &RaCGameError1Frame::s_Class},
                 {"RaCGameError3Frame", &RaCGameError3Frame::s_Class},
                 {"RaCGameLoginError1Frame", &RaCGameLoginError1Frame::s_Class},
                 {"RaCGameLoginError2Frame", &RaCGameLoginError2Frame::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
}

// The confirm box's rows: the in-game control's one item question chooses the kind by the item,
// the object question keeps the object's id, Enter and Escape answer, and the callers' setters keep
// their fields; nothing on a frame of another class.
static MIBase2D *RaOpaqueNode(MIBase2D *node);
std::vector<int> g_ExitFrameStates;
TEST(RaGameEngineDX9UICalls, TheConfirmBoxRowsAskItsQuestionsAndAnswerThem)
{
    auto *box = new RaCGameError2Frame;
    auto *other = new RaCGameError1Frame;
    MIBase2D *boxNode = RaOpaqueNode(box);
    {
        DebugCapture quiet; // the boxes without their controls are logged
        box->InitFrame();
        other->InitFrame();
    }
    // The item kind and whether it runs, to the question asked (-1: none).
    const struct
    {
        int kind;
        int inUse;
        int asked;
    } items[] = {{3, 0, 14}, {105, 0, 35}, {105, 1, 37}, {2, 0, -1}};
    for (const auto &c : items)
    {
        RaITEMINFO item;
        item.itemCate = c.kind;
        item.itemType = 9002;
        item.bUse = c.inUse;
        box->ShowError(21);
        DebugCapture quiet;
        UICallRaCGameError2FrameAskUseItem(box, &item);
        EXPECT_EQ(c.asked == -1 ? 21 : c.asked, box->GetKind()) << c.kind << "/" << c.inUse;
        box->OnCancel();
        box->OnCancel(); // kind 35's cancel asked kind 36
    }
    UICallRaCGameError2FrameAskUseItem(box, nullptr);
    EXPECT_FALSE(boxNode->IsVisible());

    const RaUICALLS saved = g_RaUICalls;
    g_ExitFrameStates.clear();
    g_RaUICalls.pfnRaCExitFrameMgrSetExitFrameState = [](int state) { g_ExitFrameStates.push_back(state); };
    SetGameDetail(9, 1);
    UICallRaCGameError2FrameAskObjectUse(box, 55, 9);
    EXPECT_EQ(9, box->GetKind());
    EXPECT_EQ(55, box->m_IntArg);
    EXPECT_TRUE(boxNode->IsVisible());
    EXPECT_EQ(3, GetGameDetail(7));
    UICallRaCGameError2FrameOnCancel(box); // Escape
    EXPECT_EQ(std::vector<int>{0}, g_ExitFrameStates);
    EXPECT_EQ(0, GetGameDetail(9));
    EXPECT_EQ(0, GetGameDetail(7));
    EXPECT_FALSE(boxNode->IsVisible());
    g_RaUICalls = saved;

    UICallRaCGameError2FrameSetIntArg(box, 7);
    UICallRaCGameError2FrameSetCharId(box, 8);
    UICallRaCGameError2FrameSetAmount(box, 0x100000002LL);
    UICallRaCGameError2FrameShowError(box, 21);
    EXPECT_TRUE(box->IsPending());
    UICallRaCGameError2FrameOnConfirm(box); // Enter
    EXPECT_FALSE(box->IsPending());
    EXPECT_FALSE(boxNode->IsVisible());
    EXPECT_EQ(7, box->m_IntArg);
    EXPECT_EQ(8, box->m_CharId);
    EXPECT_EQ(0x100000002LL, box->m_Amount);
    // Another class's frame: nothing.
    UICallRaCGameError2FrameSetIntArg(other, 1);
    UICallRaCGameError2FrameSetAmount(other, 5);
    UICallRaCGameError2FrameShowError(other, 8);
    UICallRaCGameError2FrameAskObjectUse(other, 1, 9);
    EXPECT_EQ(7, box->m_IntArg);
    EXPECT_EQ(21, box->GetKind());
    for (MIBase2D *node : {boxNode, RaOpaqueNode(other)})
    {
        node->Destroy();
        node->Release();
    }
    SetGameDetail(7, 0);
    ExpectBoundOnce("RaCGameError2Frame", &RaCGameError2Frame::s_Class);
}

// The community stores' windows and the chat line, noted while a test reaches the stores through
// their rows; the tables come back as they were.
std::vector<std::string> g_CommunityWindowRows;
class CommunityRowsScope
{
  public:
    CommunityRowsScope() : m_Saved(g_RaUICalls), m_pSavedChat(g_RaGameCalls.pfnAddChatMsgToAllLogs)
    {
        g_CommunityWindowRows.clear();
        RaUICALLS &c = g_RaUICalls;
        c.pfnRaCGamePhoneFrameRefresh = [](RaCFrameCommon *) { g_CommunityWindowRows.push_back("Refresh"); };
        c.pfnRaCGamePhoneFrameScrollListToTop = [](RaCFrameCommon *) {
            g_CommunityWindowRows.push_back("ScrollListToTop");
        };
        c.pfnRaCGamePhoneFrameSetMyNumberText = [](RaCFrameCommon *, const char *text) {
            g_CommunityWindowRows.push_back(std::string("SetMyNumberText ") + text);
        };
        c.pfnRaCGamePhoneFrameSetCallState = [](RaCFrameCommon *, int state) {
            g_CommunityWindowRows.push_back("SetCallState " + std::to_string(state));
        };
        c.pfnRaCGameClubFrameRefresh = [](RaCFrameCommon *) { g_CommunityWindowRows.push_back("Club Refresh"); };
        g_RaGameCalls.pfnAddChatMsgToAllLogs = [](const char *text, DWORD color) {
            char hex[16];
            std::snprintf(hex, sizeof(hex), "%06X", unsigned(color));
            g_CommunityWindowRows.push_back(std::string("Chat ") + text + " " + hex);
        };
    }
    ~CommunityRowsScope()
    {
        g_RaUICalls = m_Saved;
        g_RaGameCalls.pfnAddChatMsgToAllLogs = m_pSavedChat;
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(g_CommunityWindowRows);
        return taken;
    }

  private:
    RaUICALLS m_Saved;
    void (*m_pSavedChat)(const char *, DWORD);
};

// The in-game control with a frame root of its own, as after its page is loaded: its dispatcher runs.
class PagedGameControl : public RaCGameControl
{
  public:
    PagedGameControl() : m_pRoot(new RaCGameFrameRoot)
    {
        m_pFrameRoot = m_pRoot;
    }
    ~PagedGameControl() override
    {
        m_pFrameRoot = nullptr;
        static_cast<MIBase2D *>(m_pRoot)->Destroy();
        static_cast<MIBase2D *>(m_pRoot)->Release();
    }

  private:
    RaCGameFrameRoot *m_pRoot;
};

template <size_t N> void PutWireName(char16_t (&field)[N], const std::u16string &name)
{
    std::memset(field, 0, sizeof(field));
    name.copy(field, N);
}

// The phone book's rows: the creation entry makes it with the phone window, each landed row reaches
// its operation, the community join through the dispatcher fills it and the friend limit scrolls
// the window back; deleted, the rows answer as for no phone book.
TEST(RaGameEngineDX9UICalls, ThePhoneBookIsMadeAndReachedThroughItsRows)
{
    DebugCapture log; // the rows the landed screens leave empty are logged
    CommunityRowsScope scope;
    RaUICALLS &c = g_RaUICalls;
    auto *window = new RaCFrameCommon;
    void *made = c.pfnRaCPhoneBookCreate(window);
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(made, RaCPhoneBook::GetSingletonPtr());
    RaCPhoneBook &book = *RaCPhoneBook::GetSingletonPtr();
    EXPECT_EQ(window, book.GetPhoneWindow());

    SBMSG::FRIEND_INFO buddy;
    buddy.idChar = 7;
    buddy.phone = 1234;
    PutWireName(buddy.name, u"Bud");
    SBMSG::CALL_INFO call;
    call.typeCall = 0;
    call.idCallInfo = 0x500000007;
    call.idChar = 8;
    SBMSG::MEMO_INFO memo;
    RaCPhoneBook::InitMemoInfo(memo);
    memo.idMemoInfo = 0x300000002;
    memo.memoStatus[1] = 1;
    const struct
    {
        const char *row;
        std::function<void()> call;
        std::function<bool()> holds;
    } rows[] = {
        {"SetLimits", [&] { c.pfnRaCPhoneBookSetLimits(2, 3); },
         [&] { return book.GetMemoLimit() == 2 && book.GetFriendLimit() == 3; }},
        {"AddFriend", [&] { c.pfnRaCPhoneBookAddFriend(&buddy); }, [&] { return book.GetFriendPhone(7) == 1234; }},
        {"IsFriend", [] {}, [&] { return c.pfnRaCPhoneBookIsFriend(7) == 1 && c.pfnRaCPhoneBookIsFriend(8) == 0; }},
        {"SetFriendOnline", [&] { c.pfnRaCPhoneBookSetFriendOnline(7, 1); },
         [&] { return book.GetFriend(0)->bConnect == 1; }},
        {"RemoveFriend", [&] { c.pfnRaCPhoneBookRemoveFriend(7); }, [&] { return book.GetFriendCount() == 0; }},
        {"RemoveAllFriends",
         [&] {
             c.pfnRaCPhoneBookAddFriend(&buddy);
             c.pfnRaCPhoneBookRemoveAllFriends();
         },
         [&] { return book.GetFriendCount() == 0; }},
        {"AddDeny", [&] { c.pfnRaCPhoneBookAddDeny(&call); }, [&] { return book.IsDenied(8) == 1; }},
        {"RemoveDeny", [&] { c.pfnRaCPhoneBookRemoveDeny(8); }, [&] { return book.GetDenyCount() == 0; }},
        {"RemoveAllDeny",
         [&] {
             c.pfnRaCPhoneBookAddDeny(&call);
             c.pfnRaCPhoneBookRemoveAllDeny();
         },
         [&] { return book.GetDenyCount() == 0; }},
        {"AddCallRecord", [&] { c.pfnRaCPhoneBookAddCallRecord(&call); },
         [&] { return book.GetCallRecordCount() == 1; }},
        {"RemoveCallRecord", [&] { c.pfnRaCPhoneBookRemoveCallRecord(7, 5); },
         [&] { return book.GetCallRecordCount() == 0; }},
        {"RemoveAllCallRecords",
         [&] {
             c.pfnRaCPhoneBookAddCallRecord(&call);
             c.pfnRaCPhoneBookRemoveAllCallRecords();
         },
         [&] { return book.GetCallRecordCount() == 0; }},
        {"AddSavedMemo", [&] { c.pfnRaCPhoneBookAddSavedMemo(&memo); }, [&] { return book.GetSavedMemoCount() == 1; }},
        {"CanSaveMemo", [] {}, [&] { return c.pfnRaCPhoneBookCanSaveMemo() == 1; }},
        {"RemoveMemo", [&] { c.pfnRaCPhoneBookRemoveMemo(2, 3); }, [&] { return book.GetSavedMemoCount() == 0; }},
        {"RemoveAllMemos",
         [&] {
             c.pfnRaCPhoneBookAddSavedMemo(&memo);
             c.pfnRaCPhoneBookRemoveAllMemos();
         },
         [&] { return book.GetSavedMemoCount() == 0; }},
        {"SetIncomingPhone, GetIncomingPhone", [&] { c.pfnRaCPhoneBookSetIncomingPhone(55); },
         [&] { return book.GetCurrentCaller() == 55 && c.pfnRaCPhoneBookGetIncomingPhone() == 55; }},
        {"SetPhoneFrameState", [&] { c.pfnRaCPhoneBookSetPhoneFrameState(2); },
         [&] { return g_CommunityWindowRows.back() == "SetCallState 2"; }},
        {"SetOwnPhoneNumber", [&] { c.pfnRaCPhoneBookSetOwnPhoneNumber(12345678); },
         [&] { return g_CommunityWindowRows.back() == "SetMyNumberText 1234-5678"; }},
    };
    for (const auto &row : rows)
    {
        ASSERT_NO_FATAL_FAILURE(row.call());
        EXPECT_TRUE(row.holds()) << row.row;
    }

    // The special phones: the record of a number with its size, read where the friends process reads
    // the kind.
    SbTableWriter table;
    table.AddInt(700).AddWordString(u"Fortune").AddInt(2).AddInt(300).EndRow();
    DecryptManager data;
    const std::string plain = table.GetPlain();
    ASSERT_EQ(1, data.ReadPlainData(plain.data(), uint32_t(plain.size())));
    ASSERT_EQ(1, book.ReadSpecialPhones(data));
    int size = 0;
    const auto *record = static_cast<const uint8_t *>(c.pfnRaCPhoneBookFindSpecialPhone(700, &size));
    ASSERT_NE(nullptr, record);
    ASSERT_GE(size, 74);
    int32_t kind = 0;
    std::memcpy(&kind, record + 70, sizeof(kind));
    EXPECT_EQ(2, kind);
    size = 9;
    EXPECT_EQ(nullptr, c.pfnRaCPhoneBookFindSpecialPhone(701, &size));
    EXPECT_EQ(0, size);
    EXPECT_EQ(0, c.pfnRaCPhoneBookLoadSpecialPhones()) << "no table archive here";

    // The community join through the in-game control's dispatcher, in its order: the lists, the own
    // number, the limits.
    scope.Take();
    {
        PagedGameControl control;
        SbReceived<RaCSvrEvent_MSG_TRANS_JOIN_CMS_ANS> join;
        join->isReg = 1;
        for (int id : {1, 2})
        {
            SBMSG::CALL_INFO record;
            record.idChar = id;
            join->lstCallInfo.push_back(record);
            join->lstRcvDenyInfo.push_back(record);
        }
        SBMSG::FRIEND_INFO friendRecord;
        friendRecord.idChar = 3;
        join->lstFriendInfo.push_back(friendRecord);
        for (int64_t id : {10, 11, 12})
        {
            SBMSG::MEMO_INFO waiting;
            RaCPhoneBook::InitMemoInfo(waiting);
            waiting.idMemoInfo = id;
            waiting.memoStatus[1] = id == 11;
            join->lstMemoInfo.push_back(waiting);
        }
        join->briefInfo.phone = 42;
        join->optPhone.limitMemo = 5;
        join->optPhone.limitFriend = 6;
        control.MessageProc(-7, 193, 0, reinterpret_cast<DWORD_PTR>(join.Get()), 0);
        EXPECT_EQ((std::vector<std::string>{"Refresh", "Refresh", "Refresh", "Refresh", "SetMyNumberText 0000-0042",
                                            "Refresh"}),
                  scope.Take());
        EXPECT_EQ(2, book.GetCallRecordCount());
        EXPECT_EQ(2, book.GetDenyCount());
        EXPECT_EQ(1, book.IsFriend(3));
        EXPECT_EQ(1, book.GetSavedMemoCount());
        EXPECT_EQ(5, book.GetMemoLimit());
        EXPECT_EQ(6, book.GetFriendLimit());
        EXPECT_EQ(0, book.GetSpecialPhoneCount()) << "read again, from no archive";
        // The field entry's memos that came while away: newest first, null past the end.
        ASSERT_EQ(2, c.pfnRaCPhoneBookGetNewMemoCount());
        EXPECT_EQ(12, static_cast<const SBMSG::MEMO_INFO *>(c.pfnRaCPhoneBookGetNewMemo(0))->idMemoInfo);
        EXPECT_EQ(10, static_cast<const SBMSG::MEMO_INFO *>(c.pfnRaCPhoneBookGetNewMemo(1))->idMemoInfo);
        EXPECT_EQ(nullptr, c.pfnRaCPhoneBookGetNewMemo(2));
        c.pfnRaCPhoneBookClearNewMemos();
        EXPECT_EQ(0, c.pfnRaCPhoneBookGetNewMemoCount());

        SbReceived<RaCSvrEvent_MSG_GAME_FRIEND_SIZE_CHANGE_NTF> limit;
        limit->maxFriend = 50;
        control.MessageProc(-7, 331, 0, reinterpret_cast<DWORD_PTR>(limit.Get()), 0);
        const std::vector<std::string> after = scope.Take();
        ASSERT_LE(2u, after.size());
        EXPECT_EQ((std::vector<std::string>{"Refresh", "ScrollListToTop"}),
                  std::vector<std::string>(after.begin(), after.begin() + 2));
        EXPECT_EQ(50, book.GetFriendLimit());
    }

    c.pfnRaCPhoneBookDelete(made);
    EXPECT_EQ(nullptr, RaCPhoneBook::GetSingletonPtr());
    EXPECT_EQ(0, c.pfnRaCPhoneBookIsFriend(3));
    EXPECT_EQ(-1, c.pfnRaCPhoneBookGetIncomingPhone());
    EXPECT_EQ(0, c.pfnRaCPhoneBookGetNewMemoCount());
    EXPECT_EQ(nullptr, c.pfnRaCPhoneBookFindSpecialPhone(700, &size));
    c.pfnRaCPhoneBookAddFriend(&buddy); // nothing without a phone book
    MIBase2D *node = window;
    node->Destroy();
    node->Release();
}

// The club data's rows: made with the club frame, each landed row reaching its operation, and the
// club process's information answer through them; deleted, the names answer null.
TEST(RaGameEngineDX9UICalls, TheClubDataIsMadeAndReachedThroughItsRows)
{
    DebugCapture log;
    CommunityRowsScope scope;
    RaUICALLS &c = g_RaUICalls;
    auto *frame = new RaCFrameCommon;
    void *made = c.pfnRaCClubDataCreate(frame);
    ASSERT_EQ(made, RaCClubData::GetSingletonPtr());
    RaCClubData &club = *RaCClubData::GetSingletonPtr();
    EXPECT_EQ(frame, club.GetClubFrame());

    SBMSG::GUILD_INFO info;
    info.maxMember = 2;
    info.bReserveClose = 0;
    PutWireName(info.guildName, u"Oaks");
    WQMsgList<SBMSG::GUILD_MEMBER_INFO, std::list<SBMSG::GUILD_MEMBER_INFO>> members;
    SBMSG::GUILD_MEMBER_INFO first;
    first.idChar = 5;
    first.rights = 0;
    PutWireName(first.name, u"Five");
    members.push_back(first);
    SBMSG::GUILD_MEMBER_INFO second = first;
    second.idChar = 6;
    second.rights = 2;
    PutWireName(second.name, u"Six");
    const struct
    {
        const char *row;
        std::function<void()> call;
        std::function<bool()> holds;
    } rows[] = {
        {"SetOwnCharId", [&] { c.pfnRaCClubDataSetOwnCharId(77); }, [&] { return club.myCharId == 77; }},
        {"SetOwnGrade", [&] { c.pfnRaCClubDataSetOwnGrade(1); }, [&] { return club.myRank == 1; }},
        {"SetGuildInfo", [&] { c.pfnRaCClubDataSetGuildInfo(&info); },
         [&] { return club.GetGuildInfo().maxMembers == 2 && club.GetClubName() == "Oaks"; }},
        {"SetMemberList", [&] { c.pfnRaCClubDataSetMemberList(&members); },
         [&] { return club.GetMemberCount() == 1 && club.GetMemberAt(0)->idChar == 5; }},
        {"AddMember", [&] { c.pfnRaCClubDataAddMember(&second); }, [&] { return club.IsMember(6); }},
        {"GetMemberName", [] {},
         [&] {
             return std::string("Six") == c.pfnRaCClubDataGetMemberName(6) &&
                    c.pfnRaCClubDataGetMemberName(9) == nullptr;
         }},
        {"GetClubName", [] {}, [&] { return std::string("Oaks") == c.pfnRaCClubDataGetClubName(); }},
        {"RemoveMember", [&] { c.pfnRaCClubDataRemoveMember(6); }, [&] { return !club.IsMember(6); }},
        {"ChangeCaptain", [&] { c.pfnRaCClubDataChangeCaptain(77, 5); },
         [&] { return club.GetGuildInfo().captainId == 5 && club.GetMemberAt(0)->rank == 0; }},
        {"SetMemberConnected", [&] { c.pfnRaCClubDataSetMemberConnected(5, 1); },
         [&] { return club.GetMemberAt(0)->online == 1; }},
        {"SetClubLevel", [&] { c.pfnRaCClubDataSetClubLevel(3, 40, 9); },
         [&] {
             return club.GetGuildInfo().level == 3 && club.GetGuildInfo().maxMembers == 40 &&
                    club.GetGuildInfo().maxMemos == 9;
         }},
        {"SetClubScore", [&] { c.pfnRaCClubDataSetClubScore(12); }, [&] { return club.GetScoreText() == "12"; }},
        {"SetClubMemoCount", [&] { c.pfnRaCClubDataSetClubMemoCount(4); },
         [&] { return club.GetRemainingMemos() == 5; }},
        {"SetClubName", [&] { c.pfnRaCClubDataSetClubName(u"Elms!", 4); },
         [&] { return club.GetClubName() == "Elms"; }},
        {"SetCloseReserved", [&] { c.pfnRaCClubDataSetCloseReserved(1); },
         [&] { return club.GetCloseReserved() == 1; }},
    };
    for (const auto &row : rows)
    {
        ASSERT_NO_FATAL_FAILURE(row.call());
        EXPECT_TRUE(row.holds()) << row.row;
    }

    // The information answer through the club process: no closing date clears the reservation.
    RaCControl control;
    control.SetCMSState(1);
    std::unique_ptr<RaCUIEventProcess> process(c.pfnRaCClubEventProcessCreate());
    process->SetGameControl(&control);
    SetGameDetail(1, 88);
    SbReceived<RaCSvrEvent_MSG_COMM_GUILD_INFO_ANS> answer;
    answer->guildInfo.bReserveClose = 0;
    answer->guildInfo.maxMember = 30;
    process->ProcessMessage(answer.Get());
    EXPECT_EQ(0, club.GetCloseReserved());
    EXPECT_EQ(88, club.myCharId);
    EXPECT_EQ(30, club.GetGuildInfo().maxMembers);
    SetGameDetail(1, g_pLoadState->details[1]);

    c.pfnRaCClubDataDelete(made);
    EXPECT_EQ(nullptr, RaCClubData::GetSingletonPtr());
    EXPECT_EQ(nullptr, c.pfnRaCClubDataGetClubName());
    EXPECT_EQ(nullptr, c.pfnRaCClubDataGetMemberName(5));
    MIBase2D *node = frame;
    node->Destroy();
    node->Release();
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

// The factory's rows of the avatars that are not the player's own: each kind makes its class, an
// avatar picked in the avatars' category.
TEST(RaGameEngineDX9Test, TheFactoryMakesTheOtherAvatarClasses)
{
    const struct
    {
        int kind;
        const char *name;
    } rows[] = {{31, "RaCOtherAvatar"}, {32, "RaCHairShopAvatar"}};
    RaCObjectFactory factory;
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.kind);
        std::unique_ptr<QxIObject> object(factory.NewObject(row.kind));
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ(row.name, object->GetRTClass()->m_lpszClassName);
        EXPECT_EQ(row.kind, object->GetClassType());
        auto *avatar = dynamic_cast<RaCAvatar *>(object.get());
        ASSERT_NE(nullptr, avatar);
        EXPECT_EQ(4, avatar->GetCategory());
    }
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

// The login screen's entries on its three frames under a frame root (the kit's controls stay inside
// the plug-in; the frames' own tests give them controls): each row reaches its operation, and the
// in-game control's start of the screen (its rows in its order) leaves the login frame allowed,
// without an announced type, and the warning on its notice.
TEST(RaGameEngineDX9UICalls, TheLoginScreenRowsReachTheirFrames)
{
    ScratchDir scratch;
    const char *oldData = std::getenv("XDG_DATA_HOME");
    const std::string savedData = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", scratch.Path().c_str(), 1);
    auto *root = new RaCGameFrameRoot;
    const auto add = [](MIBase2D *parent, auto *object) {
        MIBase2D *node = static_cast<MIBase2D *>(object);
        MPOSITION at = nullptr;
        parent->InsertChild(&at, parent->End(), node);
        node->Release();
        return object;
    };
    auto *panel = add(root, new RaCGameLoginAnna);
    auto *login = add(panel, new RaCGameLoginFrame);
    auto *warning = add(root, new RaCGameLoginWarning);
    panel->InitFrame();
    warning->InitFrame();

    RaUICALLS &c = g_RaUICalls;
    EXPECT_EQ(login, c.pfnRaCGameLoginAnnaGetLoginFrame(panel));
    EXPECT_EQ(nullptr, c.pfnRaCGameLoginAnnaGetLoginFrame(warning)) << "another class";
    // The in-game control's start: SaveState, SetListener, ResetInput, SetMode (14), SetFocusIndex.
    c.pfnRaCGameLoginFrameSaveState(login);
    c.pfnRaCGameLoginFrameSetListener(login, nullptr);
    c.pfnRaCGameLoginFrameResetInput(login);
    c.pfnRaCGameLoginWarningSetMode(warning, 14);
    c.pfnRaCGameLoginFrameSetAuthType(login, 3);
    c.pfnRaCGameLoginFrameSetFocusIndex(login, 2);
    EXPECT_EQ(3, c.pfnRaCGameLoginFrameGetEncodeType(login)) << "only -1 forgets";
    c.pfnRaCGameLoginFrameSetFocusIndex(login, -1);
    EXPECT_EQ(1, login->IsLoginEnabled());
    EXPECT_EQ(-1, c.pfnRaCGameLoginFrameGetEncodeType(login));
    EXPECT_EQ(14, warning->GetKind());

    c.pfnRaCGameLoginFrameSetLoginEnabled(login, 0);
    EXPECT_EQ(0, login->IsLoginEnabled());
    c.pfnRaCGameLoginFrameResetInput(login);
    EXPECT_EQ(1, login->IsLoginEnabled());
    c.pfnRaCGameLoginFrameSetId(login, "anna");
    std::string bytes(36, '\0');
    bytes.replace(4, 4, "anna");
    EXPECT_EQ(bytes, ReadWholeFile(scratch.File("Sorbeting/login.ini")));
    EXPECT_STREQ("", c.pfnRaCGameLoginFrameGetId(login));
    EXPECT_STREQ("", c.pfnRaCGameLoginFrameGetPassword(login));
    c.pfnRaCGameLoginWarningShowMessage(warning, 2);
    EXPECT_EQ(2, warning->GetKind());
    warning->StartTimeout();
    c.pfnRaCGameLoginWarningClearTimeout(warning);
    EXPECT_EQ(0u, warning->GetAttemptStart());
    warning->StartTimeout();
    c.pfnRaCGameLoginWarningUpdate(warning, 20.0f);
    EXPECT_NE(0u, warning->GetAttemptStart()) << "the tick count, not the seconds given";
    c.pfnRaCGameLoginAnnaMoveFocus(panel, 1); // no boxes: nothing

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    if (oldData)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(RaGameEngineDX9UICalls, TheContinueScreenRowsReachTheirFramesAndTheirClassesAreBound)
{
    PlatformUseFakeClock(true);
    auto *root = new RaCGameFrameRoot;
    const auto add = [](MIBase2D *parent, auto *object) {
        MIBase2D *node = static_cast<MIBase2D *>(object);
        MPOSITION at = nullptr;
        parent->InsertChild(&at, parent->End(), node);
        node->Release();
        return object;
    };
    auto *screen = add(root, new RaCGameContinueFrame);
    auto *intro = add(root, new RaCGameIntro);
    auto *guide = add(root, new RaCGameAnnaWarning);
    {
        RaCLoginEventProcess process;
        RaUICALLS &c = g_RaUICalls;
        screen->SetMode(1);
        EXPECT_EQ(1, c.pfnRaCGameContinueFrameGetMode(screen));
        EXPECT_EQ(0, c.pfnRaCGameContinueFrameGetMode(intro)) << "another class";
        c.pfnRaCGameContinueFrameSetListener(screen, &process);
        screen->StartDelete();
        PlatformAdvanceFakeClock(1'600'000'000ull);
        const POINT origin = {0, 0};
        screen->Draw(nullptr, &origin); // no children and no picture: only the fade's step
        EXPECT_EQ(RaCLoginEventProcess::FADE_DELETE_CHAR, process.GetFadeKind());
        c.pfnRaCGameIntroSetListener(intro, &process);
        intro->Skip();
        EXPECT_EQ(RaCLoginEventProcess::FADE_JOIN_GAME, process.GetFadeKind());
        guide->Show(true);
        c.pfnRaCGameAnnaWarningUpdate(guide, 0.25f);
        c.pfnRaCGameAnnaWarningUpdate(screen, 0.25f); // another class: nothing
        EXPECT_FLOAT_EQ(0.25f, guide->GetElapsed());
        screen->SetListener(nullptr);
        intro->SetListener(nullptr);
    }

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameContinueFrame", &RaCGameContinueFrame::s_Class},
                 {"RaCGameIntro", &RaCGameIntro::s_Class},
                 {"RaCGameAvatarInfo", &RaCGameAvatarInfo::s_Class},
                 {"RaCGameAnnaWarning", &RaCGameAnnaWarning::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    PlatformUseFakeClock(false);
}

// The item description rows: the record made, cleared and deleted through its entries, its stone
// question, and an item's name and description by its wire reference; the six classes bound to
// their records, the status tooltip's remaining-time part as a tooltip frame.
TEST(RaGameEngineDX9UICalls, TheItemDescriptionRowsReachTheirOperations)
{
    ASSERT_EQ(nullptr, g_pItemDescData);
    void *made = g_RaUICalls.pfnRaCItemDescDataCreate();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, g_pItemDescData);
    EXPECT_EQ(0, UICallRaCItemDescDataHasStone());
    RaITEMINFO item;
    item.itemCate = 2;
    item.itemType = 20;
    item.stoneSlot[4] = 9;
    g_pItemDescData->SetItemDescData(&item, 2, 14, 17);
    g_pItemDescData->SetAuctionText("soon");
    EXPECT_EQ(1, UICallRaCItemDescDataHasStone()) << "the described item's slots";
    UICallRaCItemDescDataClear();
    EXPECT_EQ(0, UICallRaCItemDescDataHasStone());
    EXPECT_EQ(16, g_pItemDescData->m_nContext);
    EXPECT_EQ("", g_pItemDescData->GetAuctionText());
    g_RaUICalls.pfnRaCItemDescDataDelete(made);
    EXPECT_EQ(nullptr, g_pItemDescData);
    EXPECT_EQ(0, UICallRaCItemDescDataHasStone()) << "no record: no stone";
    UICallRaCItemDescDataClear();

    SbTableWriter belongings;
    belongings.AddInt(20).AddCharString("code").AddWordString(u"Sword ").AddWordString(u"Sharp");
    for (int i = 0; i < 13; ++i)
        belongings.AddInt(0);
    belongings.EndRow();
    LoadItemRows(RaCItemDB::TABLE_BELONGINGS, belongings);
    SBMSG::ITEM_REF_EX ref{};
    ref.head = RaPackItemRef(2, 20);
    ref.value = 77;
    KoStr name("old");
    KoStr desc("old");
    UICallRaCItemDescTextGetItemNameAndDesc(&ref, &name, &desc);
    EXPECT_STREQ("Sword", name.CStr());
    EXPECT_STREQ("Sharp", desc.CStr());
    // A kind the wire reference does not carry: both texts empty.
    ref.head = RaPackItemRef(7, 20);
    UICallRaCItemDescTextGetItemNameAndDesc(&ref, &name, &desc);
    EXPECT_STREQ("", name.CStr());
    EXPECT_STREQ("", desc.CStr());
    UICallRaCItemDescTextGetItemNameAndDesc(nullptr, &name, nullptr);
    g_RaCItemDB.Reload();

    // Each class's base is the one the core's list names.
    const struct
    {
        const char *name;
        const MClassRecord *record;
        const char *baseName;
        const MClassRecord *base;
    } bound[] = {
        {"RaCGameItemDescFrame", &RaCGameItemDescFrame::s_Class, "RaCCustomToolTip", &RaCCustomToolTip::s_Class},
        {"RaCGameBeItemDescFrame", &RaCGameBeItemDescFrame::s_Class, "RaCFrameCommon", &RaCFrameCommon::s_Class},
        {"RaCGameOtherItemDescFrame", &RaCGameOtherItemDescFrame::s_Class, "RaCFrameCommon", &RaCFrameCommon::s_Class},
        {"RaCGameSpRewardItemDescFrame", &RaCGameSpRewardItemDescFrame::s_Class, "RaCFrameCommon",
         &RaCFrameCommon::s_Class},
        {"RaCGameRemainTimeFrame", &RaCGameRemainTimeFrame::s_Class, "RaCFrameCommon", &RaCFrameCommon::s_Class},
        {"RaCGameItemRemainTimeDescFrame", &RaCGameItemRemainTimeDescFrame::s_Class, "RaCCustomToolTip",
         &RaCCustomToolTip::s_Class}};
    for (const auto &b : bound)
    {
        const MClassRecord *record = nullptr;
        for (const RaUICLASSBINDING *row = g_RaUIClassBindings; row->szClassName; ++row)
            if (std::strcmp(row->szClassName, b.name) == 0)
                record = row->pRecord;
        EXPECT_EQ(b.record, record) << b.name;
        EXPECT_EQ(b.base, b.record->base) << b.name;
        int listedTimes = 0;
        for (const RaUICLASSRECORD &listed : g_RaUIClassRecords)
            if (std::strcmp(listed.pszClassName, b.name) == 0)
            {
                EXPECT_EQ(listed.dwClassID, b.record->classId) << b.name;
                EXPECT_STREQ(b.baseName, listed.pszBaseName) << b.name;
                ++listedTimes;
            }
        EXPECT_EQ(1, listedTimes) << b.name;
    }
}

// The object as the kit's interface, hidden from the optimiser: the plug-in keeps the kit's classes
// to itself, so a call bound to the kit's own code (as an optimised build binds a call on an object
// of known type) would find no symbol here.
static MIBase2D *RaOpaqueNode(MIBase2D *node)
{
    asm volatile("" : "+r"(node));
    return node;
}

// A node into its parent, which holds it.
template <typename T> T *AddUINode(MIBase2D *parent, T *object)
{
    MIBase2D *node = RaOpaqueNode(object);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
}

TEST(RaGameEngineDX9UICalls, TheStatusWindowRowsOpenItsTabsAndAnswerItsBodies)
{
    auto *root = new RaCGameFrameRoot;
    auto *window = AddUINode(root, new RaCGameAvatarStatusFrame);
    auto *character = AddUINode(window, new RaCGameAvatarStatusCharacterFrame);
    auto *options = AddUINode(root, new RaCGameOptionFrame);
    window->InitFrame();
    // Any frame stands for the skill body, which registers itself as tab 1.
    window->RegisterBody(RaCGameAvatarStatusFrame::TAB_SKILL, options);
    RaUICALLS &c = g_RaUICalls;

    // Without the UI modes' root the row finds no window and does nothing.
    c.pfnRaCGameAvatarStatusFrameSelectTab(1);
    EXPECT_EQ(0, window->GetCurTab());
    RaCUIModeSwitcher switcher(root);
    g_pUIModeSwitcher = &switcher;
    c.pfnRaCGameAvatarStatusFrameSelectTab(1);
    EXPECT_EQ(1, window->GetCurTab());
    EXPECT_TRUE(static_cast<MIBase2D *>(options)->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(character)->IsVisible());
    g_pUIModeSwitcher = nullptr;

    EXPECT_EQ(character, c.pfnRaCGameAvatarStatusFrameGetBody(window, 0x2081110));
    EXPECT_EQ(options, c.pfnRaCGameAvatarStatusFrameGetBody(window, RaFindUIClassID("RaCGameAvatarStatusSkillFrame")));
    EXPECT_EQ(nullptr,
              c.pfnRaCGameAvatarStatusFrameGetBody(window, RaFindUIClassID("RaCGameAvatarStatusNicknameFrame")))
        << "not on the page";
    EXPECT_EQ(nullptr, c.pfnRaCGameAvatarStatusFrameGetBody(window, 0x2088900)) << "no body's class";
    EXPECT_EQ(nullptr, c.pfnRaCGameAvatarStatusFrameGetBody(options, 0x2081110)) << "another class";

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

TEST(RaGameEngineDX9UICalls, TheMinimapRowsReachTheRegisteredFrame)
{
    RaUICALLS &c = g_RaUICalls;
    // No minimap registered: every row does nothing.
    ASSERT_EQ(nullptr, RaCRenderMinimap::GetMinimapFrame());
    c.pfnRaCGameMinimapFrameAddIcon(1, 2, 8, 4, 5, "x");
    c.pfnRaCGameMinimapFrameAddServerIcon(1, 2, 8, 4, 5);
    EXPECT_EQ(0, c.pfnRaCGameMinimapFrameClearIcons(5, 0));
    c.pfnRaCGameMinimapFrameRemoveIcon(8, 5);
    c.pfnRaCGameMinimapFrameRemoveTriggerIcons();
    c.pfnRaCGameMinimapFrameSetField("a.jpg", "a.pos");
    c.pfnRaCGameMinimapFrameLoadPicture("a_1.jpg", 256, 256);
    c.pfnRaCGameMinimapFrameSetSubDisplay(3);
    c.pfnRaCGameMinimapFrameToggleDisplay(0);
    c.pfnRaCGameMinimapFrameZoomIn();
    c.pfnRaCGameMinimapFrameZoomOut();
    c.pfnRaCGameMinimapFrameMarkSpecialReward();
    c.pfnRaCGameMinimapFrameClearSpecialReward();
    c.pfnRaCGameMinimapFrameResetMarkers();
    c.pfnRaCGameMinimapFrameSetRenderer(nullptr, nullptr);

    auto *map = new RaCGameMinimapFrame;
    const auto add = [](MIBase2D *parent, auto *object, int32_t id) {
        MIBase2D *node = RaOpaqueNode(object);
        node->SetControlID(id);
        MPOSITION at = nullptr;
        parent->InsertChild(&at, parent->End(), node);
        node->Release();
        return object;
    };
    auto *panel = add(map, new RaCGameUguBody, 0);
    MIBase2D *reward = add(map, new RaCRenderStatic, RaCGameMinimapFrame::ID_REWARD);
    MIBase2D *area = add(map, new RaCRenderMinimap, RaCGameMinimapFrame::ID_MAP);
    {
        DebugCapture quiet;
        map->InitFrame();
    }
    EXPECT_EQ(map, RaCRenderMinimap::GetMinimapFrame()) << "the set-up registers the frame";
    const auto kinds = [map] {
        std::vector<std::string> list;
        for (const RaSMinimapIcon &icon : map->GetIcons())
            list.push_back(std::to_string(icon.id) + "/" + std::to_string(icon.kind) + "/" +
                           std::to_string(icon.display) + "/" + icon.name);
        return list;
    };
    c.pfnRaCGameMinimapFrameAddIcon(10, 20, 8, 4, 5, "trigger");
    EXPECT_EQ(std::vector<std::string>{"5/8/4/trigger"}, kinds());
    EXPECT_EQ(10.0f, map->GetIcons().front().x);
    EXPECT_FALSE(map->IsForcedView());
    c.pfnRaCGameMinimapFrameZoomIn();
    EXPECT_EQ(2, map->GetZoomLevel());
    c.pfnRaCGameMinimapFrameAddServerIcon(1, 2, 1, 2, 6);
    EXPECT_EQ((std::vector<std::string>{"6/1/2/", "5/8/4/trigger"}), kinds());
    EXPECT_TRUE(map->IsForcedView()) << "a server icon shows the whole map";
    EXPECT_EQ(1, map->GetZoomLevel());
    c.pfnRaCGameMinimapFrameAddServerIcon(1, 2, 3, 2, 6);
    EXPECT_EQ(1, c.pfnRaCGameMinimapFrameClearIcons(6, 0)) << "the lowest kind of the id";
    EXPECT_EQ((std::vector<std::string>{"5/8/4/trigger", "6/3/2/"}), kinds());
    EXPECT_EQ(0, c.pfnRaCGameMinimapFrameClearIcons(6, 1));
    c.pfnRaCGameMinimapFrameRemoveIcon(3, 6);
    EXPECT_EQ(std::vector<std::string>{"5/8/4/trigger"}, kinds());
    c.pfnRaCGameMinimapFrameRemoveTriggerIcons();
    EXPECT_TRUE(map->GetIcons().empty());
    c.pfnRaCGameMinimapFrameZoomIn();
    c.pfnRaCGameMinimapFrameZoomIn();
    EXPECT_EQ(3, map->GetZoomLevel());
    c.pfnRaCGameMinimapFrameZoomOut();
    EXPECT_EQ(2, map->GetZoomLevel());
    c.pfnRaCGameMinimapFrameToggleDisplay(0);
    EXPECT_FALSE(map->IsExpanded());
    EXPECT_FALSE(area->IsVisible());
    c.pfnRaCGameMinimapFrameSetSubDisplay(3);
    EXPECT_EQ(3, panel->GetClock());
    {
        DebugCapture quiet; // no Map archive
        c.pfnRaCGameMinimapFrameSetField("Field\\Field.jpg", "Field\\Field.pos");
    }
    EXPECT_EQ("Field\\Field.jpg", map->GetPictureName());
    c.pfnRaCGameMinimapFrameLoadPicture("Field\\Field_3.jpg", 256, 256);
    EXPECT_EQ("Field\\Field_3.jpg", map->GetPictureName());
    MRenderer *renderer = reinterpret_cast<MRenderer *>(uintptr_t(0x10));
    VaCSprite *sprite = reinterpret_cast<VaCSprite *>(uintptr_t(0x20));
    c.pfnRaCGameMinimapFrameSetRenderer(renderer, sprite);
    EXPECT_EQ(sprite, map->GetSprite());
    reward->Show(true);
    c.pfnRaCGameMinimapFrameMarkSpecialReward();
    EXPECT_TRUE(reward->IsVisible()) << "no reward: left as it is";
    c.pfnRaCGameMinimapFrameClearSpecialReward();
    EXPECT_FALSE(reward->IsVisible());
    reward->Show(true);
    c.pfnRaCGameMinimapFrameResetMarkers();
    EXPECT_FALSE(reward->IsVisible());

    static_cast<MIBase2D *>(map)->Destroy();
    static_cast<MIBase2D *>(map)->Release();
    EXPECT_EQ(nullptr, RaCRenderMinimap::GetMinimapFrame()) << "the frame that went is taken off";
    c.pfnRaCGameMinimapFrameZoomIn();
}

// The room data's rows: the in-game control's entries make, reset and delete the one store, and
// the lobby and waiting-room processes reach it through theirs (the lobby's entry, its page, the
// offered episodes, the gate, the waiting room's own room). Without the store the rows do nothing.
TEST(RaGameEngineDX9UICalls, TheRoomDataRowsReachTheStore)
{
    ASSERT_NE(nullptr, g_RaUICalls.pfnRaCRoomDataCreate);
    ASSERT_NE(nullptr, g_RaUICalls.pfnRaCRoomDataDelete);
    void *made = g_RaUICalls.pfnRaCRoomDataCreate();
    RaCRoomData *store = RaCRoomData::GetSingletonPtr();
    ASSERT_EQ(made, store);
    DebugCapture log; // the processes' windows and other screens are absent here
    RaCLobbyEventProcess lobby;
    RaCEpisodeRoomEventProcess room;

    UICallRaCLobbyRoomDataSetMaySend(0);
    EXPECT_EQ(0, store->GetIdle());
    EXPECT_EQ(0, UICallRaCLobbyRoomDataGetMaySend());
    {
        SbReceived<RaCSvrEvent_MSG_LOBBY_ENTER_NTF> enter;
        for (int id : {3, 5, 7})
            enter->vecAvailEpisodeType.push_back({id, 1.0f, 2.0f, 0.5f});
        enter->cntMaxRoom = 40;
        enter->epSN = 9;
        lobby.ProcessMessage(enter.Get());
    }
    EXPECT_EQ(1, store->GetIdle()) << "the lobby entry opens the gate";
    EXPECT_EQ(40u, store->GetMaxRooms());
    EXPECT_EQ(9, store->GetEpisode());
    ASSERT_EQ(3u, store->GetEpisodeList().size());
    EXPECT_EQ(&store->GetEpisodeList(), UICallRaCLobbyRoomDataGetEpisodeList());
    {
        SbReceived<RaCSvrEvent_MSG_LOBBY_PAGE_INFO_NTF> page;
        page->pageNum = 2;
        lobby.ProcessMessage(page.Get());
    }
    EXPECT_EQ(2, store->GetPage());
    {
        SbReceived<RaCSvrEvent_MSG_LOBBY_AVAILABLE_EPISODE_INFO_NTF> offered;
        offered->vecAvailEpisodeType.push_back({5, 1.0f, 1.0f, 1.0f});
        lobby.ProcessMessage(offered.Get());
    }
    ASSERT_EQ(1u, store->GetEpisodeList().size());
    EXPECT_EQ(5, store->GetEpisodeList()[0].epTypeId);

    // The waiting room's notice: its room is the only one, the password cut to 8 and never logged.
    RaCRoomData::RoomInfoList rooms;
    rooms.resize(2);
    store->SetPageRooms(&rooms);
    {
        SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_INFO_NTF> info;
        info->snRoom = 5;
        const std::u16string title = u"Fun room", password = u"secret123";
        std::copy(title.begin(), title.end(), info->title);
        std::copy(password.begin(), password.end(), info->password); // all 9 units, no end
        info->idEpisodeType = 8;
        info->cntTeam = 2;
        info->clearRate = 50;
        room.ProcessMessage(info.Get());
    }
    ASSERT_EQ(1u, store->GetRoomCount());
    const RaROOMRECORD *kept = UICallRaCLobbyRoomDataFindRoom(5);
    ASSERT_EQ(store->GetRoomAt(0), kept);
    EXPECT_STREQ("Fun room", kept->szTitle);
    EXPECT_STREQ("secret12", kept->szPassword);
    EXPECT_EQ(1, kept->bSecret);
    EXPECT_EQ(8, kept->idEpisodeType);
    EXPECT_EQ(2, kept->cntTeam);
    EXPECT_EQ(50, kept->clearRate);
    EXPECT_EQ(8, store->GetEpisode());
    EXPECT_EQ(nullptr, UICallRaCLobbyRoomDataFindRoom(6));
    EXPECT_EQ(std::string::npos, log.Text().find("secret"));

    // Leaving the lobby forgets the rooms; the session's reset opens the gate and forgets the lobby.
    {
        SbReceived<RaCSvrEvent_MSG_LOBBY_LEAVE_NTF> leave;
        lobby.ProcessMessage(leave.Get());
    }
    EXPECT_EQ(0u, store->GetRoomCount());
    EXPECT_EQ(1u, store->GetEpisodeList().size());
    UICallRaCLobbyRoomDataSetMaySend(0);
    UICallRaCRoomDataClear();
    EXPECT_EQ(1, store->GetIdle());
    EXPECT_TRUE(store->GetEpisodeList().empty());
    UICallRaCLobbyRoomDataSetPage(4);
    EXPECT_EQ(4, store->GetPage());

    g_RaUICalls.pfnRaCRoomDataDelete(made);
    EXPECT_EQ(nullptr, RaCRoomData::GetSingletonPtr());
    UICallRaCLobbyRoomDataClear();
    UICallRaCRoomDataClear();
    UICallRaCLobbyRoomDataSetMaySend(1);
    EXPECT_EQ(0, UICallRaCLobbyRoomDataGetMaySend());
    EXPECT_EQ(nullptr, UICallRaCLobbyRoomDataGetEpisodeList());
    EXPECT_EQ(nullptr, UICallRaCLobbyRoomDataFindRoom(5));
    RaROOMRECORD none = {};
    UICallRaCLobbyRoomDataSetCurrentRoom(&none);
    UICallRaCLobbyRoomDataSetLobby(nullptr, 1, 1);
    UICallRaCLobbyRoomDataSetEpisodeList(nullptr);
}

// The lobby's five list boxes are bound to their records of the class table.
TEST(RaGameEngineDX9UICalls, TheLobbyListsAreBoundToTheirRecords)
{
    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCAnteRoomWaiterList", &RaCAnteRoomWaiterList::s_Class},
                 {"RaCGameEpisodeLobbyList", &RaCGameEpisodeLobbyList::s_Class},
                 {"RaCGameUserList", &RaCGameUserList::s_Class},
                 {"RaCLobbyBudiList", &RaCLobbyBudiList::s_Class},
                 {"RaCLobbyClubList", &RaCLobbyClubList::s_Class}};
    for (const auto &b : bound)
    {
        ExpectBoundOnce(b.name, b.record);
        for (const RaUICLASSRECORD &listed : g_RaUIClassRecords)
        {
            if (std::strcmp(listed.pszClassName, b.name) == 0)
            {
                EXPECT_STREQ("MListBox", listed.pszBaseName) << b.name;
            }
        }
    }
}

// The rows the lobby's friend and club lists read: the phone book's friend and the club's member at
// an index (null past the end) and the member count, none without the stores.
TEST(RaGameEngineDX9UICalls, TheLobbyListRowsReadThePhoneBookAndTheClub)
{
    EXPECT_EQ(nullptr, UICallRaCPhoneBookGetFriend(0));
    EXPECT_EQ(nullptr, UICallRaCClubDataGetMemberAt(0));
    EXPECT_EQ(0, UICallRaCClubDataGetMemberCount());
    DebugCapture quiet; // the stores' windows are absent
    RaCPhoneBook book;
    SBMSG::FRIEND_INFO buddy;
    buddy.idChar = 31;
    buddy.phone = 42;
    std::copy_n(u"Buddy", 5, buddy.name);
    buddy.bConnect = 1;
    book.SetFriendList({buddy});
    ASSERT_NE(nullptr, book.GetFriend(0));
    EXPECT_EQ(book.GetFriend(0), UICallRaCPhoneBookGetFriend(0));
    EXPECT_EQ(nullptr, UICallRaCPhoneBookGetFriend(1));
    RaCClubData club;
    RaSGuildMember captain = {}, member = {};
    captain.idChar = 41;
    member.idChar = 42;
    member.rank = 2;
    club.SetMembers({captain, member});
    EXPECT_EQ(2, UICallRaCClubDataGetMemberCount());
    EXPECT_EQ(club.GetMemberAt(1), UICallRaCClubDataGetMemberAt(1));
    EXPECT_EQ(nullptr, UICallRaCClubDataGetMemberAt(2));
}

// The chat rows reach the one chat manager and its logs and sessions, as the login, club and
// friends processes, the dispatcher and the error boxes call them; every screen's notices reach it
// through the game calls' entry. The chat window's rows are empty in this build: a text is one line.
TEST(RaGameEngineDX9UICalls, TheChatRowsAndTheNoticeEntryReachTheChatManager)
{
    DebugCapture log; // the empty rows of the chat window are logged
    RaUICALLS &c = g_RaUICalls;
    RaCChatMgr &chat = *GetChatMgr();
    chat.GetLog(3)->AddText("old", 0, 0);
    c.pfnRaCChatMgrResetLogs();
    EXPECT_FALSE(chat.GetLog(3)->HasContent());
    RaCChatSession *open = chat.GetLogSession(0);
    ASSERT_NE(nullptr, open);
    EXPECT_EQ(RaCChatPublicSession::KEY, open->GetKey());
    auto last = [&](int index) {
        RaCChatLog *at = chat.GetLog(index);
        const int n = at->GetLineCount();
        char color[12];
        std::snprintf(color, sizeof(color), "%08X", n ? at->GetLineColor(n - 1) : 0u);
        return n ? std::string(at->GetLineText(n - 1)) + " #" + color : std::string();
    };

    // Every screen's notices, the alpha forced whatever the caller passes.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnAddChatMsgToAllLogs);
    g_RaGameCalls.pfnAddChatMsgToAllLogs("shot taken", 0xFF0000);
    EXPECT_EQ("shot taken #FFFF0000", last(0));
    g_RaGameCalls.pfnAddChatMsgToAllLogs("again", 0xFFFF0000);
    EXPECT_EQ("again #FFFF0000", last(0));
    EXPECT_EQ(std::string(), last(1));

    // The dispatcher's public chat: the session of log 0 when it is a public one.
    EXPECT_EQ(open, c.pfnRaCChatLogGetPublicSession(0));
    EXPECT_EQ(nullptr, c.pfnRaCChatLogGetPublicSession(1));
    EXPECT_EQ(nullptr, c.pfnRaCChatLogGetPublicSession(9));
    c.pfnRaCChatPublicSessionAddSystemLine(open, "system", 3);
    EXPECT_EQ("system #FFF0F787", last(0));
    SbReceived<RaCSvrEvent_MSG_GAME_CHAT_NTF> said;
    PutWireName(said->nameChar, u"Bo Lee");
    said->msg = "hi";
    const SBMSG::MSG_GAME_CHAT_NTF *body = said.operator->();
    c.pfnRaCChatPublicSessionAddChatLine(open, body);
    EXPECT_EQ("Bo > hi #FF000000", last(0));
    {
        PagedGameControl control;
        control.MessageProc(-4, 143, 1, reinterpret_cast<DWORD_PTR>("via 143"), 2);
        EXPECT_EQ("via 143 #FF3535FF", last(0));
        said->color = 7;
        said->msg = "blue";
        control.MessageProc(-4, 143, 0, reinterpret_cast<DWORD_PTR>(said.Get()), 0);
        EXPECT_EQ("Bo > blue #FF0000FF", last(0));
    }

    // The club chat of log 1, the received message handed on only to a club session.
    SbReceived<RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF> guild;
    PutWireName(guild->nameSender, u"Cy");
    guild->msg = "club line";
    RaCSvrEventBase *received = guild.Get();
    EXPECT_EQ(0, c.pfnRaCChatLogPassGuildChat(1, received)) << "no club session yet";
    c.pfnRaCChatLogBindClubSession(1, RaCChatClubSession::KEY);
    ASSERT_NE(nullptr, chat.GetLogSession(1));
    EXPECT_EQ(RaCChatClubSession::KEY, chat.GetLogSession(1)->GetKey());
    EXPECT_EQ(1, c.pfnRaCChatLogPassGuildChat(1, received));
    EXPECT_EQ("Cy> club line #FF000000", last(1));
    EXPECT_EQ(0, c.pfnRaCChatLogPassGuildChat(0, received)) << "log 0 holds no club session";
    EXPECT_EQ(0, c.pfnRaCChatLogPassGuildChat(1, said.Get())) << "another message";
    c.pfnRaCChatLogCloseSession(1);
    EXPECT_EQ(nullptr, chat.GetLogSession(1));

    // The phone chats of logs 2 to 4.
    SBMSG::CALL_INFO call;
    call.idChar = 8;
    call.phone = 42;
    PutWireName(call.name, u"Dee");
    EXPECT_EQ(2, c.pfnRaCChatMgrFindFreeChatLog(2, 5));
    c.pfnRaCChatLogBindPhoneSession(2, &call, 77);
    ASSERT_NE(nullptr, chat.GetLogSession(2));
    EXPECT_EQ(77, chat.GetLogSession(2)->GetKey());
    EXPECT_EQ(3, c.pfnRaCChatMgrFindFreeChatLog(2, 5));
    RaCChatSession *phone = c.pfnRaCChatMgrFindChatSession(77, 2, 5);
    ASSERT_EQ(chat.GetLogSession(2), phone);
    EXPECT_EQ(nullptr, c.pfnRaCChatMgrFindChatSession(78, 2, 5));
    EXPECT_EQ(1, c.pfnRaCChatSessionIsPhoneSession(phone));
    EXPECT_EQ(0, c.pfnRaCChatSessionIsPhoneSession(open));
    EXPECT_EQ(8, c.pfnRaCChatPhoneSessionGetPartnerId(phone));
    EXPECT_EQ(-1, c.pfnRaCChatPhoneSessionGetPartnerId(open));
    c.pfnRaCChatSessionReceiveText(phone, "yo");
    EXPECT_EQ("0000-0042> yo #FF000000", last(2));
    {
        RaCPhoneBook book;
        book.SetListLimits(5, 5);
        SBMSG::FRIEND_INFO buddy;
        buddy.idChar = 8;
        buddy.phone = 42;
        PutWireName(buddy.name, u"Dee Friend");
        book.AddFriend(buddy);
        c.pfnRaCChatPhoneSessionUpdatePartnerName(phone, &buddy);
        c.pfnRaCChatPhoneSessionUpdatePartnerName(open, &buddy); // not a call: nothing
        c.pfnRaCChatSessionReceiveText(phone, "named");
        EXPECT_EQ("Dee Friend> named #FF000000", last(2));
    }
    struct Walk
    {
        int seen = 0;
    } walk;
    c.pfnRaCChatMgrForEachSession(
        [](RaCChatSession *, void *context) {
            ++static_cast<Walk *>(context)->seen;
            return false;
        },
        &walk, 0, 5);
    EXPECT_EQ(2, walk.seen) << "the public chat and the call";
    c.pfnRaCChatSessionClose(phone);
    EXPECT_EQ(nullptr, chat.GetLogSession(2));
    c.pfnRaCChatLogBindPhoneSession(4, &call, 79);
    c.pfnRaCChatMgrCloseChatSessions(2, 5);
    EXPECT_EQ(nullptr, chat.GetLogSession(4));
    EXPECT_NE(nullptr, chat.GetLogSession(0)) << "the public chat stays";
    c.pfnRaCChatLogBindPhoneSession(7, &call, 80); // no such log: nothing
    c.pfnRaCChatLogBindPhoneSession(3, nullptr, 80);
    EXPECT_EQ(nullptr, chat.GetLogSession(3));
    c.pfnRaCChatMgrResetLogs();
}

// The quest window, its list and the in-play user list with its eight rows are bound to their
// records; the quest process's, the dispatcher's and the in-game control's rows reach their
// operations on the frame the caller found (nothing on a frame of another class), and the item
// tooltip rows the quest window asks reach the description record and the item tooltip.
TEST(RaGameEngineDX9UICalls, TheQuestWindowAndUserListRowsReachTheirOperations)
{
    ExpectBoundOnce("RaCQuestList", &RaCQuestList::s_Class);
    ExpectBoundOnce("RaCGameQuestInfoFrame", &RaCGameQuestInfoFrame::s_Class);
    ExpectBoundOnce("RaCGameEpisodeUserList", &RaCGameEpisodeUserList::s_Class);
    for (int i = 0; i < RaCGameUserListControlFrameBody::ROWS; ++i)
        ExpectBoundOnce(RaCGameUserListControlFrameBody::ROW_SPECS[i].name,
                        &RaCGameUserListControlFrameBody::s_Classes[i]);
    EXPECT_EQ(&RaCCustomFrame::s_Class, RaCGameEpisodeUserList::s_Class.base);

    g_RaCQuestDB.Reload();
    SbTableWriter quests;
    quests.AddInt(42).AddCharString("q").AddWordString(u"Cat").AddInt(1).AddWordString(u"a").AddWordString(u"b");
    quests.AddWordString(u"c").AddInt(0).AddInt(0).AddInt(0).EndRow();
    const std::string plain = quests.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, g_RaCQuestDB.LoadRows(RaCQuestDB::TABLE_QUESTS, bytes, "QUEST_EX.clt"));

    auto *root = new RaCGameFrameRoot;
    auto *quest = AddUINode(root, new RaCGameQuestInfoFrame);
    // The list box through its record: the plug-in keeps the kit's constructors to itself.
    auto *list = AddUINode(quest, static_cast<RaCQuestList *>(RaCQuestList::s_Class.create()));
    auto *users = AddUINode(root, new RaCGameEpisodeUserList);
    AddUINode(users, new RaCGameUserListControlFrameBody(0));
    quest->InitFrame();
    users->InitFrame();
    RaUICALLS &c = g_RaUICalls;

    list->AddQuest(42, 0xFF000000);
    list->AddQuest(43, 0xFF000000);
    list->SelectRow(0);
    ASSERT_EQ(42, quest->GetSelectedQuest());
    c.pfnRaCGameQuestInfoFrameClearSelectedQuest(users); // another class
    EXPECT_EQ(2, list->GetQuestCount());
    c.pfnRaCGameQuestInfoFrameClearSelectedQuest(quest);
    EXPECT_EQ(1, list->GetQuestCount());
    EXPECT_EQ(43, list->GetQuestAt(0));
    EXPECT_EQ(0, quest->GetSelectedQuest());

    // The HP list in the dispatcher's steps: marks cleared, each entry upserted, the unmarked erased.
    c.pfnRaCGameEpisodeUserListClearMarks(users);
    c.pfnRaCGameEpisodeUserListAddUser(users, 21, 100, 50, 3);
    c.pfnRaCGameEpisodeUserListAddUser(users, 22, 90, 10, 1);
    c.pfnRaCGameEpisodeUserListRemove(users);
    ASSERT_EQ(2u, users->GetUsers().size());
    const RaSEpisodeUserInfo &first = users->GetUsers().front();
    EXPECT_EQ(21, first.idChar);
    EXPECT_EQ(100, first.hpMax);
    EXPECT_EQ(50, first.hpCur);
    EXPECT_EQ(3, first.grade);
    c.pfnRaCGameEpisodeUserListClearMarks(users);
    c.pfnRaCGameEpisodeUserListAddUser(users, 22, 90, 10, 1);
    c.pfnRaCGameEpisodeUserListRemove(users);
    ASSERT_EQ(1u, users->GetUsers().size());
    EXPECT_EQ(22, users->GetUsers().front().idChar);
    c.pfnRaCGameEpisodeUserListUpdateUser(users, 22, 1, 1);
    EXPECT_EQ(1, users->GetUsers().front().nStatusType);
    EXPECT_EQ(1, users->GetUsers().front().bStatusActive);
    c.pfnRaCGameEpisodeUserListUpdate(users, 0.25f);
    EXPECT_FLOAT_EQ(0.25f, users->GetClock());
    // Another class: nothing.
    c.pfnRaCGameEpisodeUserListClearMarks(quest);
    c.pfnRaCGameEpisodeUserListRemove(quest);
    c.pfnRaCGameEpisodeUserListUpdate(quest, 1.0f);
    EXPECT_EQ(1u, users->GetUsers().size());
    EXPECT_FLOAT_EQ(0.25f, users->GetClock());

    RaITEMINFO item;
    item.itemCate = 12;
    item.itemType = 5;
    EXPECT_EQ(RaCItemDescData::GetItemDescKind(&item), UICallRaCItemDescDataGetItemDescKind(&item));
    EXPECT_EQ(0, UICallRaCItemDescDataGetItemDescKind(nullptr));
    UICallRaCItemDescDataSetItemDescData(&item, 3, 14, 16); // no record: nothing
    void *made = c.pfnRaCItemDescDataCreate();
    UICallRaCItemDescDataSetItemDescData(&item, 3, 14, 16);
    EXPECT_EQ(3, g_pItemDescData->m_nLayoutKind);
    EXPECT_EQ(14, g_pItemDescData->m_nSide);
    EXPECT_EQ(16, g_pItemDescData->m_nContext);
    c.pfnRaCItemDescDataDelete(made);
    UICallRaCGameItemDescFrameShowItemDesc(quest, &item, 0, 0.0f); // another class: nothing
    // The minimap's reward icon names its reward in the item tooltip.
    auto *tip = AddUINode(root, new RaCGameItemDescFrame);
    UICallRaCGameItemDescFrameShowNamedDesc(tip, "Reward", "Faster", 6, 3);
    EXPECT_STREQ("Reward", tip->GetName());
    EXPECT_STREQ("Faster", tip->GetDesc());
    UICallRaCGameItemDescFrameShowNamedDesc(quest, "Other", "Other", 6, 3); // another class: nothing
    EXPECT_STREQ("Reward", tip->GetName());

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    g_RaCQuestDB.Reload();
}

// The episode lobby's rows reach the lobby window's and the strip's operations on the frame the
// caller found, and nothing on a frame of another class; both classes are bound to their records.
TEST(RaGameEngineDX9UICalls, TheEpisodeLobbyRowsReachTheLobbyWindowAndTheStrip)
{
    ExpectBoundOnce("RaCGameEpisodeLobbyFrame", &RaCGameEpisodeLobbyFrame::s_Class);
    ExpectBoundOnce("RaCGameAvailableEpisodeFrame", &RaCGameAvailableEpisodeFrame::s_Class);
    DebugCapture log; // no alarm manager, error box or help here
    RaCRoomData store;
    auto *root = new RaCGameFrameRoot;
    auto *lobby = AddUINode(root, new RaCGameEpisodeLobbyFrame);
    auto *strip = AddUINode(root, new RaCGameAvailableEpisodeFrame);
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    RaCGameEpisodeLobbyFrame::EpisodeList episodes;
    for (int id : {3, 5, 7})
        episodes.push_back({id, 1.0f, 1.0f, 1.0f});
    store.SetLobby(&episodes, 40, 7);
    RaCGameEpisodeLobbyFrame::RoomInfoList rooms;
    rooms.resize(2);
    for (uint32_t serial : {1u, 2u})
    {
        std::memcpy(rooms[serial - 1].snRoom, &serial, sizeof(serial));
        rooms[serial - 1].idEpisodeType = 5;
        rooms[serial - 1].status = 1;
    }

    // Every row on a frame of another class does nothing (the getter answers -1).
    UICallRaCGameEpisodeLobbyFrameReset(other, 3);
    UICallRaCGameEpisodeLobbyFrameSetEpisodeList(other, &episodes);
    UICallRaCGameEpisodeLobbyFrameShowRooms(other, &rooms);
    UICallRaCGameEpisodeLobbyFrameUpdateRoom(other, &rooms[0]);
    UICallRaCGameEpisodeLobbyFrameClearSelectedRoom(other);
    UICallRaCGameEpisodeLobbyFrameSetOpenedFromObject(other, 1);
    UICallRaCGameEpisodeLobbyFrameUpdate(other, 0.5f);
    UICallRaCGameAvailableEpisodeFrameSetEpisodeList(other, &episodes);
    UICallRaCGameAvailableEpisodeFrameSetEpisodeExist(other, 5, 1);
    UICallRaCGameAvailableEpisodeFrameMoveTo(other, 1, 2);
    EXPECT_EQ(-1, UICallRaCGameAvailableEpisodeFrameGetSelectedEpisode(other));
    EXPECT_EQ(0u, store.GetRoomCount());

    store.SetPage(4);
    UICallRaCGameEpisodeLobbyFrameReset(lobby, 2);
    EXPECT_EQ(2, lobby->GetOfferedCount());
    EXPECT_EQ(1, store.GetPage());
    UICallRaCGameEpisodeLobbyFrameSetEpisodeList(lobby, &episodes);
    EXPECT_TRUE(lobby->IsEpisodeOffered(5));
    EXPECT_FALSE(lobby->IsEpisodeOffered(9));
    UICallRaCGameEpisodeLobbyFrameShowRooms(lobby, &rooms);
    ASSERT_EQ(2u, lobby->GetRooms().size());
    EXPECT_EQ(2u, store.GetRoomCount());
    EXPECT_TRUE(lobby->GetSlot(1).bFilled);
    rooms[1].cntCurrentUser = 6;
    UICallRaCGameEpisodeLobbyFrameUpdateRoom(lobby, &rooms[1]);
    EXPECT_EQ(6, store.FindRoom(2)->cntCurrentUser);
    EXPECT_EQ(6, lobby->GetSlot(1).nUsers);
    UICallRaCGameEpisodeLobbyFrameUpdateRoom(lobby, nullptr);
    UICallRaCGameEpisodeLobbyFrameSetOpenedFromObject(lobby, 1);
    EXPECT_EQ(1, lobby->GetNoticeFlag());
    UICallRaCGameEpisodeLobbyFrameClearSelectedRoom(lobby); // redraws: the notice goes out once
    EXPECT_EQ(0, lobby->GetNoticeFlag());
    UICallRaCGameEpisodeLobbyFrameUpdate(lobby, 0.5f);

    UICallRaCGameAvailableEpisodeFrameSetEpisodeList(strip, &episodes);
    ASSERT_EQ(3u, strip->GetEntries().size());
    EXPECT_EQ(7, UICallRaCGameAvailableEpisodeFrameGetSelectedEpisode(strip)) << "the lobby's episode";
    UICallRaCGameAvailableEpisodeFrameSetEpisodeExist(strip, 5, 1);
    EXPECT_EQ(1, strip->GetEntries()[1].bHasRooms);
    UICallRaCGameAvailableEpisodeFrameMoveTo(strip, 28, 400);
    POINT at = {};
    static_cast<MIBase2D *>(strip)->GetPosition(&at);
    EXPECT_EQ(28, at.x);
    EXPECT_EQ(400, at.y);

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The lobby process's notices reach both windows through the filled rows: the entry, a page of
// seven rooms (six drawn), a room's change and an episode's page status.
TEST(RaGameEngineDX9UICalls, TheLobbyProcessDrivesTheLobbyWindowAndTheStrip)
{
    // A screen holder of the root without a page: it loads no page files.
    struct Control : RaCControl
    {
        explicit Control(RaCFrameRoot *root)
        {
            m_pFrameRoot = root;
        }
        ~Control() override
        {
            m_pFrameRoot = nullptr; // the test's to destroy
        }
    };
    DebugCapture log; // no page files, alarm manager or help here
    RaCRoomData store;
    auto *root = new RaCGameFrameRoot;
    auto *lobby = AddUINode(root, new RaCGameEpisodeLobbyFrame);
    auto *strip = AddUINode(root, new RaCGameAvailableEpisodeFrame);
    lobby->InitFrame();
    strip->InitFrame();
    {
        Control control(root);
        RaCLobbyEventProcess process;
        process.SetGameControl(&control);
        {
            SbReceived<RaCSvrEvent_MSG_LOBBY_ENTER_NTF> enter;
            for (int id : {3, 5, 7, 9, 11})
                enter->vecAvailEpisodeType.push_back({id, 1.0f, 1.0f, 1.0f});
            enter->cntMaxRoom = 40;
            enter->epSN = 11;
            process.ProcessMessage(enter.Get());
        }
        EXPECT_EQ(5, lobby->GetOfferedCount());
        EXPECT_TRUE(lobby->IsEpisodeOffered(9));
        EXPECT_EQ(1, store.GetPage());
        ASSERT_EQ(5u, strip->GetEntries().size());
        EXPECT_EQ(11, strip->GetSelectedEpisode());
        EXPECT_EQ(1, strip->GetPage()) << "the lobby's episode is fifth";
        {
            SbReceived<RaCSvrEvent_MSG_LOBBY_PAGE_INFO_NTF> page;
            page->pageNum = 2;
            for (uint32_t serial = 1; serial <= 7; ++serial)
            {
                SBMSG::ROOM_INFO room = {};
                std::memcpy(room.snRoom, &serial, sizeof(serial));
                room.idEpisodeType = serial == 7 ? 42 : 3;
                room.status = 1;
                room.cntMaxUser = 8;
                page->rooms.push_back(room);
            }
            process.ProcessMessage(page.Get());
        }
        EXPECT_EQ(2, store.GetPage());
        EXPECT_EQ(7u, store.GetRoomCount());
        EXPECT_EQ(7u, lobby->GetRooms().size());
        EXPECT_TRUE(lobby->GetSlot(5).bFilled);
        EXPECT_EQ(2, store.FindRoom(7)->nStatus) << "an episode not offered";
        {
            SbReceived<RaCSvrEvent_MSG_LOBBY_ROOM_INFO_NTF> info;
            const uint32_t serial = 2;
            std::memcpy(info->info.snRoom, &serial, sizeof(serial));
            info->info.idEpisodeType = 3;
            info->info.status = 1;
            info->info.cntCurrentUser = 6;
            info->info.cntMaxUser = 8;
            process.ProcessMessage(info.Get());
        }
        EXPECT_EQ(6, lobby->GetSlot(1).nUsers);
        {
            SbReceived<RaCSvrEvent_MSG_LOBBY_EPISODE_PAGE_STATUS_NTF> status;
            status->snEpisode = 5;
            status->exist = 1;
            process.ProcessMessage(status.Get());
        }
        EXPECT_EQ(1, strip->GetEntries()[1].bHasRooms);
    }
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

namespace
{
// The in-game control holding the description record its creation entry made, as after its start.
class ItemStatusControl : public PagedGameControl
{
  public:
    ItemStatusControl()
    {
        m_pSingletons[SGL_ITEMDESCDATA] = g_RaUICalls.pfnRaCItemDescDataCreate();
    }
};
} // namespace

// The item status tooltip's rows: ShowStatus shows the tooltip for the described item; the Ctrl key
// pins it only for an item with stones, and pinned closes it through EndHold. The classes are bound
// to the records of the class table, under the tooltip base.
TEST(RaGameEngineDX9UICalls, TheItemStatusRowsShowPinAndCloseTheTooltip)
{
    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {
        {"RaCGameItemCommonStatusDescFrame", &RaCGameItemCommonStatusDescFrame::s_Class},
        {"RaCGameItem1stStatusDescFrame", &RaCGameItem1stStatusDescFrame::s_Class},
        {"RaCGameItem2ndStatusDescFrame", &RaCGameItem2ndStatusDescFrame::s_Class},
        {"RaCGameItemEffectDescFrame", &RaCGameItemEffectDescFrame::s_Class},
        {"RaCGameItemRageDescFrame", &RaCGameItemRageDescFrame::s_Class},
        {"RaCGameItemReinstoneDescFrame", &RaCGameItemReinstoneDescFrame::s_Class},
        {"RaCGameBeitemReinStoneDescFrame", &RaCGameBeitemReinStoneDescFrame::s_Class},
    };
    for (const auto &b : bound)
    {
        ExpectBoundOnce(b.name, b.record);
        EXPECT_EQ(&RaCCustomToolTip::s_Class, b.record->base) << b.name;
    }

    ItemStatusControl control;
    ASSERT_NE(nullptr, g_pItemDescData);
    auto *root = static_cast<MIBase2D *>(control.GetFrameRoot());
    auto *tip = AddUINode(root, new RaCGameItemCommonStatusDescFrame);
    auto *stat = AddUINode(static_cast<MIBase2D *>(tip), new RaCGameItem1stStatusDescFrame);
    const RECT header = {0, 0, 200, 100};
    const RECT part = {0, 0, 200, 30};
    static_cast<MIBase2D *>(tip)->SetRect(&header);
    static_cast<MIBase2D *>(stat)->SetRect(&part);
    tip->InitFrame();
    tip->Hide();
    RaITEMINFO item;
    item.itemCate = 2;
    item.itemType = 20;
    g_pItemDescData->SetItemDescData(&item, 2, 14, 16);
    RaUICALLS &c = g_RaUICalls;
    c.pfnRaCGameItemCommonStatusDescFrameShowStatus(tip, 2, 575, 130);
    POINT at = {};
    static_cast<MIBase2D *>(tip)->GetPosition(&at);
    EXPECT_EQ(575, at.x);
    EXPECT_EQ(130, at.y);
    EXPECT_TRUE(static_cast<MIBase2D *>(tip)->IsVisible());
    EXPECT_TRUE(static_cast<MIBase2D *>(stat)->IsVisible());
    c.pfnRaCGameItemCommonStatusDescFrameShowStatus(stat, 2, 1, 1); // another class: nothing
    static_cast<MIBase2D *>(tip)->GetPosition(&at);
    EXPECT_EQ(575, at.x);

    // The tooltip manager shows the frame for the caller's request.
    RaCToolTipMgr *tips = GetToolTipMgr();
    RaSToolTipRequest request;
    request.bShow = true;
    request.pToolTip = tip;
    request.nDelayMs = 0;
    tips->ShowToolTip(request);
    control.OnKeyDown(17, 0, 0);
    EXPECT_FALSE(tips->IsDisabled()) << "an item without stones is not pinned";
    item.stoneSlot[2] = 301;
    g_pItemDescData->SetItemDescData(&item, 6, 14, 16);
    control.OnKeyDown(17, 0, 0);
    EXPECT_TRUE(tips->IsDisabled()) << "pinned";
    EXPECT_TRUE(static_cast<MIBase2D *>(stat)->IsVisible());
    control.OnKeyDown(17, 0, 0);
    EXPECT_FALSE(tips->IsDisabled()) << "EndHold cleared the pin";
    EXPECT_FALSE(static_cast<MIBase2D *>(stat)->IsVisible()) << "and closed the parts";
    EXPECT_TRUE(static_cast<MIBase2D *>(tip)->IsVisible());
    c.pfnRaCGameItemCommonStatusDescFrameEndHold(stat); // another class: nothing
    tips->ToolTipSetDisabled(false);
    tips->ForgetToolTip(tips->GetCurrent());
}

namespace
{
std::vector<int> g_AlarmCodes;
bool NoteAlarmCode(int code, KoStr *, void *)
{
    g_AlarmCodes.push_back(code);
    return code == 7 || code == 8;
}
} // namespace

// The alarm page's classes are bound to their records; the alarm rows of the processes, the screen
// holder, the login and the in-game control, and the trigger manager's and the game events' entries
// of g_RaGameCalls reach the one manager; unloading the alarm page makes it forget the frames.
TEST(RaGameEngineDX9UICalls, TheAlarmRowsReachTheManagerAndThePageUnloadUnbindsIt)
{
    ExpectBoundOnce("RaCAlmMsgT1Frame", &RaCAlmMsgT1Frame::s_Class);
    ExpectBoundOnce("RaCAlmMsgT2Frame", &RaCAlmMsgT2Frame::s_Class);
    ExpectBoundOnce("RaCAlmMsgT3Frame", &RaCAlmMsgT3Frame::s_Class);
    ExpectBoundOnce("RaCAlmMsgT4Frame", &RaCAlmMsgT4Frame::s_Class);
    ExpectBoundOnce("RaCAlmMsgBtnFrame", &RaCAlmMsgBtnFrame::s_Class);
    PlatformUseFakeClock(true);
    DebugCapture quiet; // the frames of the test have no controls
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    UICallRaCAlmMsgMgrClear();
    auto *root = new RaCGameFrameRoot;
    auto *t1 = AddUINode(root, new RaCAlmMsgT1Frame);
    auto *t2 = AddUINode(root, new RaCAlmMsgT2Frame);
    auto *list = AddUINode(root, new RaCAlmMsgT3Frame);
    auto *t4 = AddUINode(root, new RaCAlmMsgT4Frame);
    auto *button = AddUINode(root, new RaCAlmMsgBtnFrame);
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{t1, t2, list, t4, button})
    {
        frame->InitFrame();
        frame->Show(false);
    }
    UICallRaCAlmMsgMgrBindFrames(root);
    EXPECT_EQ(list, manager.GetT3());
    EXPECT_EQ(button, manager.GetButton());

    g_AlarmCodes.clear();
    const int id = UICallRaCAlmMsgMgrAddAlmMsg(3, 1, "", "", "Join?", 0, 1, &NoteAlarmCode, nullptr, 0);
    ASSERT_NE(0, id);
    EXPECT_EQ(id, manager.GetQueue().front()->nId);
    EXPECT_TRUE(UICallRaCAlmMsgMgrIsAlmMsgActive(id));
    EXPECT_STREQ("Join?", UICallRaCAlmMsgMgrGetAlmMsgListText(id));
    EXPECT_STREQ("Join?", g_RaGameCalls.pfnFindAlmMsg(id));
    EXPECT_STREQ("", UICallRaCAlmMsgMgrGetAlmMsgListText(id + 100));
    manager.ShowList(true);
    g_AlarmCodes.clear();
    UICallRaCAlmMsgMgrAnswerQuestion(2);
    EXPECT_EQ((std::vector<int>{7, 8, 2}), g_AlarmCodes) << "the key N";
    EXPECT_FALSE(UICallRaCAlmMsgMgrIsAlmMsgActive(id)) << "the answer said so";
    const int other = g_RaGameCalls.pfnAddAlmMsg(3, 0, "", "", "Call?", 0, 1, &NoteAlarmCode, nullptr, 0);
    EXPECT_TRUE(g_RaGameCalls.pfnIsAlmMsgActive(other));
    g_RaGameCalls.pfnMarkAlmMsgDone(other, "Done");
    EXPECT_FALSE(UICallRaCAlmMsgMgrIsAlmMsgActive(other));
    EXPECT_STREQ("Done", UICallRaCAlmMsgMgrGetAlmMsgListText(other));
    g_AlarmCodes.clear();
    UICallRaCAlmMsgMgrRemoveAlmMsg(other);
    EXPECT_EQ(std::vector<int>{9}, g_AlarmCodes);
    EXPECT_EQ(nullptr, manager.FindAlmMsg(other));

    UICallRaCAlmMsgMgrShowAlmMsg(1, 2, "Title", "Text", 1, 3000);
    EXPECT_STREQ("* Title *<br>Text", manager.GetQueue().front()->listText.CStr());
    EXPECT_TRUE(static_cast<MIBase2D *>(t1)->IsVisible());
    ASSERT_NE(nullptr, g_RaGameCalls.pfnShowAlarmMessage);
    g_RaGameCalls.pfnShowAlarmMessage(2, "", "Trigger", 1, 3000);
    EXPECT_STREQ("Trigger", manager.GetQueue().front()->listText.CStr());
    EXPECT_TRUE(static_cast<MIBase2D *>(t2)->IsVisible());
    ASSERT_NE(nullptr, g_RaGameCalls.pfnShowItemAlmMsg);
    g_RaGameCalls.pfnShowItemAlmMsg("Reward", 11, 5, 0, 2300);
    EXPECT_TRUE(static_cast<MIBase2D *>(t4)->IsVisible());
    EXPECT_EQ(1, UICallRaCAlmMsgMgrShowItemAlmMsg("Reward", 11, 5, 0, 2300));
    ASSERT_NE(nullptr, g_RaGameCalls.pfnHideAllAlarmMessage);
    g_RaGameCalls.pfnHideAllAlarmMessage();
    EXPECT_FALSE(static_cast<MIBase2D *>(t1)->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(t2)->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(t4)->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(list)->IsVisible());

    g_AlarmCodes.clear();
    UICallRaCAlmMsgMgrClear();
    EXPECT_EQ(std::vector<int>{9}, g_AlarmCodes) << "the answered question";
    EXPECT_TRUE(manager.GetQueue().empty());

    // The page goes: the manager forgets its frames first.
    RaCControl control;
    control.UnloadPageFile(RaCControl::PAGE_ALMMSG);
    EXPECT_EQ(nullptr, manager.GetT1());
    EXPECT_EQ(nullptr, manager.GetT3());
    EXPECT_EQ(nullptr, manager.GetButton());
    UICallRaCAlmMsgMgrAddAlmMsg(1, 0, "T", "x", "kept", 1000, 0, nullptr, nullptr, 0);
    EXPECT_FALSE(static_cast<MIBase2D *>(t1)->IsVisible()) << "no frame is reached";
    UICallRaCAlmMsgMgrClear();

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    PlatformUseFakeClock(false);
}

// The character menu's, the world and school choice's and the creation record's rows reach their
// operations (on a frame of another class, or without the record, nothing); the world choice's
// game call names the own avatar's world; the four classes are bound to the class table's records.
// The kit's classes are the plug-in's own: the list comes from its class record, and the focus that
// the restart takes is the UI core's tests' to show.
TEST(RaGameEngineDX9UICalls, TheCharacterCreationRowsReachTheirFramesAndTheRecord)
{
    ASSERT_NE(nullptr, g_AvatarMakeData) << "made when the library loaded";
    auto *root = new RaCGameFrameRoot;
    auto *menu = AddUINode(root, new RaCGameAvatarMakeMenuFrame);
    auto *worlds = AddUINode(root, new RaCGameAvatarMakeSelectWorldFrame);
    auto *list = AddUINode(
        worlds, static_cast<RaCGameAvatarMakeSelectWorldList *>(RaCGameAvatarMakeSelectWorldList::s_Class.create()));
    auto *schools = AddUINode(root, new RaCGameAvatarMakeSelectSchoolFrame);
    worlds->InitFrame();
    ASSERT_EQ(list, worlds->GetWorldList());
    RaUICALLS &c = g_RaUICalls;
    static std::string music;
    const auto changeMusic = g_RaGameCalls.pfnActChangeBGM;
    g_RaGameCalls.pfnActChangeBGM = [](const char *name) { music = name; };
    {
        RaCLoginEventProcess process;
        c.pfnRaCGameAvatarMakeMenuFrameSetListener(menu, &process);
        c.pfnRaCGameAvatarMakeMenuFrameSetListener(worlds, nullptr); // another class: nothing
        music.clear();
        menu->Show(true);
        EXPECT_EQ("Sorbeting_Sys_Title.mp3", music) << "the listener's music";

        c.pfnRaCGameAvatarMakeMenuFrameSetMenuMode(menu, 2);
        EXPECT_EQ(2, menu->GetMenuMode());
        EXPECT_EQ(2, c.pfnRaCGameAvatarMakeMenuFrameGetMenuMode(menu));
        EXPECT_EQ(0, c.pfnRaCGameAvatarMakeMenuFrameGetMenuMode(worlds)) << "another class";
        c.pfnRaCGameAvatarMakeMenuFrameSetWaiting(menu, 1);
        EXPECT_EQ(1, menu->GetWaiting());
        c.pfnRaCGameAvatarMakeMenuFrameSetWaiting(schools, 0);
        EXPECT_EQ(1, menu->GetWaiting());
        c.pfnRaCGameAvatarMakeMenuFrameSetWaiting(menu, 0);
        for (int step : {1, 2})
        {
            c.pfnRaCGameAvatarMakeMenuFrameRestart(menu, step);
            EXPECT_EQ(step, menu->GetMenuMode()) << step;
        }
        c.pfnRaCGameAvatarMakeMenuFrameRestart(worlds, 1);
        EXPECT_EQ(2, menu->GetMenuMode());
        menu->SetMenuMode(0);
        menu->SetListener(nullptr);

        const RaLOGINWORLDENTRY entries[] = {{"Alpha", 11, 0}, {"Beta", 12, 0}};
        c.pfnRaCGameAvatarMakeSelectWorldFrameSetWorldList(worlds, entries, 2);
        EXPECT_EQ(11, list->GetSelectedWorldId());
        EXPECT_STREQ("Alpha", list->GetSelectedWorldName());
        c.pfnRaCGameAvatarMakeSelectWorldFrameSetWorldList(menu, entries + 1, 1); // another class

        c.pfnRaCGameAvatarMakeSelectSchoolFrameAddSchool(schools, 5, "Five");
        c.pfnRaCGameAvatarMakeSelectSchoolFrameAddSchool(schools, 6, nullptr);
        c.pfnRaCGameAvatarMakeSelectSchoolFrameAddSchool(menu, 7, "Seven");
        EXPECT_EQ(2, schools->GetSchoolCount());
        c.pfnRaCGameAvatarMakeSelectSchoolFrameSetListener(schools, &process);
        schools->ConfirmSchool();
        EXPECT_EQ(RaCLoginEventProcess::FADE_CHARACTER_MAKING, process.GetFadeKind());
    }
    g_RaGameCalls.pfnActChangeBGM = changeMusic;

    EXPECT_EQ(5, c.pfnRaCAvatarMakeDataGetSchoolId());
    c.pfnRaCAvatarMakeDataSetPhoneNum(4321);
    EXPECT_EQ(4321, g_AvatarMakeData->GetPhoneNum());
    RaAVATARMAKEINFO info = {};
    c.pfnRaCAvatarMakeDataGetCreateInfo(&info);
    EXPECT_EQ(4321, info.phone);
    EXPECT_EQ(5, info.idSchool);
    c.pfnRaCAvatarMakeDataClear();
    EXPECT_EQ(0, g_AvatarMakeData->GetPhoneNum());
    EXPECT_EQ(0, c.pfnRaCAvatarMakeDataGetSchoolId());
    RaCAvatarMakeData *const run = g_AvatarMakeData;
    g_AvatarMakeData = nullptr;
    c.pfnRaCAvatarMakeDataSetPhoneNum(1);
    c.pfnRaCAvatarMakeDataClear();
    info.phone = 9;
    c.pfnRaCAvatarMakeDataGetCreateInfo(&info);
    EXPECT_EQ(9, info.phone) << "no record, nothing filled";
    EXPECT_EQ(0, c.pfnRaCAvatarMakeDataGetSchoolId());
    g_AvatarMakeData = run;
    EXPECT_EQ(0, run->GetPhoneNum());

    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetWorldName);
    RaCMyAvatar avatar;
    g_RaGameCalls.pfnSetWorldName(&avatar, "A world of twenty-four");
    EXPECT_STREQ("A world of twenty-fo", g_RaGameCalls.pfnGetWorldName(&avatar)) << "cut to 20 bytes";
    QxCObject notAnAvatar;
    g_RaGameCalls.pfnSetWorldName(&notAnAvatar, "Nowhere"); // nothing

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameAvatarMakeMenuFrame", &RaCGameAvatarMakeMenuFrame::s_Class},
                 {"RaCGameAvatarMakeSelectWorldFrame", &RaCGameAvatarMakeSelectWorldFrame::s_Class},
                 {"RaCGameAvatarMakeSelectWorldList", &RaCGameAvatarMakeSelectWorldList::s_Class},
                 {"RaCGameAvatarMakeSelectSchoolFrame", &RaCGameAvatarMakeSelectSchoolFrame::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

TEST(RaGameEngineDX9UICalls, TheStatusTabRowsRefreshTheTitlesAndSelectTheSkillTab)
{
    RaCUIMgr manager;
    RaCAvatarInfoMgr info;
    SbTableWriter titles;
    titles.AddInt(5).AddWordString(u"Star").AddWordString(u"").AddWordString(u"").AddInt(0).EndRow();
    const std::string plain = titles.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, info.LoadRows(RaCAvatarInfoMgr::TABLE_TITLE, bytes,
                               RaCAvatarInfoMgr::GetFileName(RaCAvatarInfoMgr::TABLE_TITLE)));
    RaMYTITLEINFO record = {};
    record.owned[0] = 1u << 5;
    manager.SetUIObjectSlot(8, 5, &record);

    auto *root = new RaCGameFrameRoot;
    auto *window = AddUINode(root, new RaCGameAvatarStatusFrame);
    auto *nickname = AddUINode(window, new RaCGameAvatarStatusNicknameFrame);
    auto *list = AddUINode(nickname, new RaCNicknameList);
    auto *skills = AddUINode(window, new RaCGameAvatarStatusSkillFrame);
    auto *bare = AddUINode(root, new RaCGameAvatarStatusFrame);
    window->InitFrame();
    bare->InitFrame();
    RaUICALLS &c = g_RaUICalls;

    // The title process hands over the body it got from the window.
    c.pfnRaCGameAvatarStatusNicknameFrameRefresh(window);
    EXPECT_TRUE(list->GetEntries().empty()) << "another class";
    c.pfnRaCGameAvatarStatusNicknameFrameRefresh(nickname);
    ASSERT_EQ(1u, list->GetEntries().size());
    EXPECT_STREQ("Star", list->GetEntries()[0].name);

    // The dispatcher hands over the status window; its skill body selects the weapon's tab.
    c.pfnRaCGameAvatarStatusSkillFrameSetWeaponType(window, 3);
    EXPECT_EQ(3, skills->GetWeapon());
    c.pfnRaCGameAvatarStatusSkillFrameSetWeaponType(skills, 2);
    EXPECT_EQ(3, skills->GetWeapon()) << "not the status window";
    c.pfnRaCGameAvatarStatusSkillFrameSetWeaponType(bare, 2);
    EXPECT_EQ(3, skills->GetWeapon()) << "a window without the skill body";

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The name, birthday and phone number steps' rows reach their operations (on a frame of another
// class, nothing); the nine classes are bound to the class table's records.
TEST(RaGameEngineDX9UICalls, TheCreationStepRowsReachTheirFrames)
{
    auto *root = new RaCGameFrameRoot;
    auto *name = AddUINode(root, new RaCGameAvatarMakeNameFrame);
    auto *birthday = AddUINode(root, new RaCGameAvatarMakeBDAndBTFrame);
    auto *phone = AddUINode(root, new RaCGameAvatarMakePhoneNumFrame);
    RaUICALLS &c = g_RaUICalls;
    RaCLoginEventProcess process;

    c.pfnRaCGameAvatarMakeNameFrameSetCheckState(name, 2);
    EXPECT_EQ(2, name->GetCheckState());
    c.pfnRaCGameAvatarMakeNameFrameSetCheckState(phone, 0); // another class
    c.pfnRaCGameAvatarMakeNameFrameOnNameCheckResult(birthday, 0);
    EXPECT_EQ(2, name->GetCheckState());
    c.pfnRaCGameAvatarMakeNameFrameOnNameCheckResult(name, 0);
    EXPECT_EQ(0, name->GetCheckState());
    c.pfnRaCGameAvatarMakeNameFrameSetCheckState(name, 2);
    RaOpaqueNode(name)->Enable(false);
    c.pfnRaCGameAvatarMakeNameFrameInitFrame(phone);
    EXPECT_EQ(2, name->GetCheckState());
    c.pfnRaCGameAvatarMakeNameFrameInitFrame(name);
    EXPECT_EQ(0, name->GetCheckState()) << "the set-up";
    EXPECT_TRUE(RaOpaqueNode(name)->IsEnabled());

    RaOpaqueNode(birthday)->Enable(false);
    c.pfnRaCGameAvatarMakeBDAndBTFrameSetListener(name, &process);
    EXPECT_FALSE(birthday->IsStepEnabled());
    c.pfnRaCGameAvatarMakeBDAndBTFrameSetListener(birthday, &process);
    EXPECT_TRUE(birthday->IsStepEnabled()) << "the set-up ran again";

    c.pfnRaCGameAvatarMakePhoneNumFrameSetListener(birthday, &process);
    EXPECT_EQ(nullptr, phone->GetListener());
    c.pfnRaCGameAvatarMakePhoneNumFrameSetListener(phone, &process);
    EXPECT_EQ(&process, phone->GetListener());

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameAvatarMakeNameFrame", &RaCGameAvatarMakeNameFrame::s_Class},
                 {"RaCGameCreateNameEditBox", &RaCGameCreateNameEditBox::s_Class},
                 {"RaCGameAvatarMakePhoneNumFrame", &RaCGameAvatarMakePhoneNumFrame::s_Class},
                 {"RaCGamePhoneEditBox", &RaCGamePhoneEditBox::s_Class},
                 {"RaCGameAvatarMakeBDAndBTFrame", &RaCGameAvatarMakeBDAndBTFrame::s_Class},
                 {"RaCGameAvatarMakeBirthMonth", &RaCGameAvatarMakeBirthMonth::s_Class},
                 {"RaCGameAvatarMakeBirthDay", &RaCGameAvatarMakeBirthDay::s_Class},
                 {"RaCGameMonthEditBox", &RaCGameMonthEditBox::s_Class},
                 {"RaCGameDayEditBox", &RaCGameDayEditBox::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The room window's and the joiner list's rows reach their operations on the frame the caller
// found (SetReservedRoom both of its steps), and nothing on a frame of another class; the six
// classes are bound to their records.
TEST(RaGameEngineDX9UICalls, TheRoomWindowRowsReachTheRoomWindowAndTheJoinerList)
{
    ExpectBoundOnce("RaCGameEpisodeRoomCommonFrame", &RaCGameEpisodeRoomCommonFrame::s_Class);
    ExpectBoundOnce("RaCGameEpisodeRoomCreateFrame", &RaCGameEpisodeRoomCreateFrame::s_Class);
    ExpectBoundOnce("RaCGameEpisodeRoomInfoFrame", &RaCGameEpisodeRoomInfoFrame::s_Class);
    ExpectBoundOnce("RaCGameEpisodeRoomNamePopupFrame", &RaCGameEpisodeRoomNamePopupFrame::s_Class);
    ExpectBoundOnce("RaCGameSecretEditBox", &RaCGameSecretEditBox::s_Class);
    ExpectBoundOnce("RaCGameEpisodeJoinerListFrame", &RaCGameEpisodeJoinerListFrame::s_Class);
    DebugCapture log; // no error box, server or icon table here
    // Episodes 3 (two or three teams) and 5 (one team).
    g_RaCEnvDB.Reload();
    SbTableWriter details, rows;
    for (const auto &[id, teams] : {std::pair{3, 2}, std::pair{5, 1}})
    {
        details.AddInt(id);
        for (int32_t value = 2; value <= 22; ++value)
            details.AddInt(value == 19 || value == 20 ? teams + (value == 20 && id == 3) : 0);
        details.EndRow();
        rows.AddInt(id).AddWordString(u"n").AddWordString(u"d").AddWordString(u"g").AddWordString(u"s");
        rows.AddInt(1).AddInt(0).EndRow();
    }
    for (const auto &[table, writer] :
         {std::pair{int(RaCEnvDB::TABLE_EPISODE_DETAIL), &details}, std::pair{int(RaCEnvDB::TABLE_EPISODE), &rows}})
    {
        const std::string plain = writer->GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCEnvDB.LoadRows(table, bytes, RaCEnvDB::GetFileName(table)));
    }
    auto *root = new RaCGameFrameRoot;
    auto *room = AddUINode(root, new RaCGameEpisodeRoomCommonFrame);
    auto *create = AddUINode(room, new RaCGameEpisodeRoomCreateFrame);
    RaOpaqueNode(AddUINode(create, new RaCGameEpisodeLobbyList))->SetControlID(0x12600);
    // Game buttons on the kit's: the plug-in keeps the kit's own constructors to itself.
    auto *confirm = AddUINode(room, new RaCRenderButton);
    auto *cancel = AddUINode(room, new RaCRenderButton);
    RaOpaqueNode(confirm)->SetControlID(0x5602);
    RaOpaqueNode(cancel)->SetControlID(0x5603);
    auto *box = AddUINode(room, new RaCGameSecretEditBox);
    auto *joiners = AddUINode(root, new RaCGameEpisodeJoinerListFrame);
    RaOpaqueNode(AddUINode(joiners, new RaCGameUserList))->SetControlID(0x18100);
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    room->InitFrame();
    joiners->InitFrame();
    RaCGameEpisodeRoomCommonFrame::EpisodeList episodes;
    for (int id : {5, 3})
        episodes.push_back({id, 1.0f, 1.0f, 1.0f});
    SBMSG::ROOM_INFO info = {};
    const uint32_t serial = 55;
    std::memcpy(info.snRoom, &serial, sizeof(serial));
    info.status = 1;
    info.idEpisodeType = 5;
    info.title[0] = u'R';
    RaCGameEpisodeJoinerListFrame::JoinerList users;
    users.resize(2);
    users[0].idChar = 1;
    users[1].idChar = 2;

    // Every row on a frame of another class does nothing (the getter answers -1).
    UICallRaCGameEpisodeRoomCommonFrameReset(other);
    UICallRaCGameEpisodeRoomCommonFrameSetSecretMode(other, 1);
    UICallRaCGameEpisodeRoomCommonFrameSetReservedRoom(other, 9, 1);
    UICallRaCGameEpisodeRoomCommonFrameSetRoom(other, 9);
    UICallRaCGameEpisodeRoomCommonFrameSetRoomMode(other, 1);
    UICallRaCGameEpisodeRoomCommonFrameSetEpisodeList(other, &episodes);
    UICallRaCGameEpisodeRoomCommonFrameSetEpisode(other, 3);
    UICallRaCGameEpisodeRoomCommonFrameSetRoomValues(other, 3, "t", 1, 2);
    UICallRaCGameEpisodeRoomCommonFrameUpdateRoom(other, &info);
    UICallRaCGameEpisodeRoomCommonFrameEnableRoomButtons(other, 0);
    UICallRaCGameEpisodeRoomCommonFrameSetEventRate(other, 3, 0.5f);
    UICallRaCGameEpisodeRoomCommonFrameResetEventRates(other);
    UICallRaCGameEpisodeJoinerListFrameShowUsers(other, &users);
    UICallRaCGameEpisodeJoinerListFrameAddUser(other, &users[0]);
    UICallRaCGameEpisodeJoinerListFrameRemoveUser(other, 1);
    EXPECT_EQ(-1, UICallRaCGameEpisodeRoomCommonFrameGetRoomMode(other));
    EXPECT_EQ(0u, room->GetRoomSerial());
    EXPECT_TRUE(RaOpaqueNode(confirm)->IsEnabled());

    UICallRaCGameEpisodeRoomCommonFrameSetRoomMode(room, 0);
    EXPECT_EQ(0, UICallRaCGameEpisodeRoomCommonFrameGetRoomMode(room));
    UICallRaCGameEpisodeRoomCommonFrameSetEpisodeList(room, &episodes);
    EXPECT_EQ(2u, room->GetEpisodeList().size());
    EXPECT_EQ(5, room->GetEpisode()) << "the first entry";
    UICallRaCGameEpisodeRoomCommonFrameSetReservedRoom(room, 77, 1);
    EXPECT_EQ(77u, room->GetRoomSerial());
    EXPECT_EQ(1, room->GetPasswordAllowed());
    EXPECT_EQ(1, box->GetPasswordAllowed());
    UICallRaCGameEpisodeRoomCommonFrameSetSecretMode(room, 0);
    EXPECT_EQ(0, room->GetPasswordAllowed());
    UICallRaCGameEpisodeRoomCommonFrameSetEpisode(room, 3);
    EXPECT_EQ(3, room->GetEpisode());
    EXPECT_EQ(2, room->GetTeamCount());
    UICallRaCGameEpisodeRoomCommonFrameSetEventRate(room, 3, 0.5f);
    EXPECT_EQ(0.5f, room->GetEpisodeList()[1].eventScheduleRate);
    UICallRaCGameEpisodeRoomCommonFrameResetEventRates(room);
    EXPECT_EQ(1.0f, room->GetEpisodeList()[1].eventScheduleRate);
    UICallRaCGameEpisodeRoomCommonFrameEnableRoomButtons(room, 0);
    EXPECT_FALSE(RaOpaqueNode(confirm)->IsEnabled());
    EXPECT_FALSE(RaOpaqueNode(cancel)->IsEnabled());
    UICallRaCGameEpisodeRoomCommonFrameReset(room);
    EXPECT_TRUE(RaOpaqueNode(confirm)->IsEnabled());
    EXPECT_EQ(0, room->GetEpisode());
    EXPECT_EQ(1, room->GetTeamCount());

    UICallRaCGameEpisodeRoomCommonFrameSetRoom(room, 55);
    EXPECT_EQ(55u, room->GetRoomSerial());
    UICallRaCGameEpisodeRoomCommonFrameSetRoomValues(room, 3, "Their room", 1, 2);
    EXPECT_EQ("Their room", room->GetText(RaCGameEpisodeRoomCommonFrame::TEXT_TITLE));
    EXPECT_EQ(1, room->GetLocked());
    UICallRaCGameEpisodeRoomCommonFrameUpdateRoom(room, nullptr);
    UICallRaCGameEpisodeRoomCommonFrameUpdateRoom(room, &info);
    EXPECT_EQ(5, room->GetEpisode());
    EXPECT_EQ("R", room->GetText(RaCGameEpisodeRoomCommonFrame::TEXT_TITLE));

    UICallRaCGameEpisodeJoinerListFrameShowUsers(joiners, &users);
    EXPECT_EQ(2, joiners->GetList()->GetShownCount());
    users[0].idChar = 3;
    UICallRaCGameEpisodeJoinerListFrameAddUser(joiners, &users[0]);
    UICallRaCGameEpisodeJoinerListFrameAddUser(joiners, nullptr);
    EXPECT_EQ(3, joiners->GetList()->GetShownCount());
    UICallRaCGameEpisodeJoinerListFrameRemoveUser(joiners, 2);
    EXPECT_EQ(2, joiners->GetList()->GetShownCount());

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    g_RaCEnvDB.Reload();
}

// A screen holder whose frame root the test sets, as a page load does.
class RaMainMenuTestControl : public RaCControl
{
  public:
    void SetRoot(RaCFrameRoot *root)
    {
        m_pFrameRoot = root;
    }
};

TEST(RaGameEngineDX9UICalls, TheMainMenuRowsReachTheMenuFoundByItsClassId)
{
    ExpectBoundOnce("RaCGameMainMenuFrame", &RaCGameMainMenuFrame::s_Class);
    PlatformUseFakeClock(true);
    auto *root = new RaCGameFrameRoot;
    auto *menu = AddUINode(root, new RaCGameMainMenuFrame);
    // Skill slots 1 to 9, whose positions the cool-time element takes.
    for (int k = 1; k < RaCGameMainMenuFrame::SLOTS; ++k)
        RaOpaqueNode(AddUINode(menu, new RaCRenderStatic))
            ->SetControlID(RaCFrameCommon::AddToHexId(RaCGameMainMenuFrame::ID_FIRST_SKILL_SLOT, k));
    menu->InitFrame();
    RaMainMenuTestControl control;
    root->SetControl(&control);
    control.SetRoot(root);
    RaUICALLS &c = g_RaUICalls;
    auto later = [] { PlatformAdvanceFakeClock(600'000'000ull); };

    // Without the menu nothing happens and 0 is answered.
    c.pfnRaCGameMainMenuFrameSetWeaponType(3);
    EXPECT_EQ(0, c.pfnRaCGameMainMenuFrameGetSkillPage());
    later();
    c.pfnRaCGameMainMenuFrameSelectMenu(8, 0);
    EXPECT_EQ(0, c.pfnRaCGameMainMenuFrameGetOpenMenu());
    EXPECT_EQ(0, menu->GetOpenMenu());

    RaCUIModeSwitcher switcher(root);
    g_pUIModeSwitcher = &switcher;
    // The page load through the screen holder gives the cool-time element its slots once; the bar
    // stays shown.
    control.InitResizeFrame();
    auto *coolTime = dynamic_cast<RaCSkillCoolTimeFrame *>(control.FindResizeFrame(RaCSkillCoolTimeFrame::ID));
    ASSERT_NE(nullptr, coolTime);
    EXPECT_EQ(9u, coolTime->GetSlotPositions().size());
    EXPECT_EQ(1, menu->IsQuickBarShown());

    struct Case
    {
        const char *row;
        std::function<void()> call;
        std::function<bool()> reached;
    } cases[] = {
        {"SetWeaponType", [&] { c.pfnRaCGameMainMenuFrameSetWeaponType(3); },
         [&] { return menu->GetSkillWeaponType() == 3 && c.pfnRaCGameMainMenuFrameGetSkillPage() == 3; }},
        {"SetPendingValue", [&] { c.pfnRaCGameMainMenuFrameSetPendingValue(5); },
         [&] { return menu->GetMarkedSkillSlot() == 5; }},
        {"SelectMenu",
         [&] {
             later();
             c.pfnRaCGameMainMenuFrameSelectMenu(8, 0);
         },
         [&] { return menu->GetOpenMenu() == 8 && c.pfnRaCGameMainMenuFrameGetOpenMenu() == 8; }},
        {"SetLock", [&] { c.pfnRaCGameMainMenuFrameSetLock(1); }, [&] { return menu->GetMenuLock() == 1; }},
        {"Refresh", [&] { c.pfnRaCGameMainMenuFrameRefresh(); }, [&] { return menu->GetMenuLock() == 0; }},
        {"ToggleSkillSlots", [&] { c.pfnRaCGameMainMenuFrameToggleSkillSlots(); },
         [&] { return menu->IsQuickBarShown() == 0 && !coolTime->IsVisible(); }},
        {"OnGlintShopClosed (entry 1 only)", [&] { c.pfnRaCGameMainMenuFrameOnGlintShopClosed(); },
         [&] { return menu->GetOpenMenu() == 8; }},
        {"StartSkillCoolTime", [&] { c.pfnRaCGameMainMenuFrameStartSkillCoolTime(2.5f); },
         [&] { return coolTime->IsActive() && coolTime->GetTotal() == 2.5f; }},
        {"PlaceCoolTimeSlots", [&] { c.pfnRaCGameMainMenuFramePlaceCoolTimeSlots(); },
         [&] { return coolTime->GetSlotPositions().size() == 18u; }},
    };
    for (const Case &row : cases)
    {
        row.call();
        EXPECT_TRUE(row.reached()) << row.row;
    }
    // The windows' rows act on buttons and windows this page does not hold: filled, and harmless.
    c.pfnRaCGameMainMenuFrameShowInvenFrame(1);
    c.pfnRaCGameMainMenuFrameShowClubFrame(1);
    c.pfnRaCGameMainMenuFrameShowPhoneFrame(1);
    c.pfnRaCGameMainMenuFrameCloseInventory();
    EXPECT_EQ(8, menu->GetOpenMenu()) << "the current entry is not changed";
    g_pUIModeSwitcher = nullptr;

    control.DestroyResizeFrame();
    root->SetControl(nullptr);
    control.SetRoot(nullptr);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    PlatformUseFakeClock(false);
}

TEST(RaGameEngineDX9UICalls, TheNpcTradeRowsReachTheLineStateAndTheDialogFoundByItsClassId)
{
    ExpectBoundOnce("RaCGameTradeNPCFrame", &RaCGameTradeNPCFrame::s_Class);
    ExpectBoundOnce("RaCGameNPCDialogFrame", &RaCGameNPCDialogFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;

    // The line state: made and deleted by the in-game control's rows, set by the trade processes'.
    c.pfnRaCNPCTradeMsgSet(4, 6300, 12); // without a state: nothing
    void *state = c.pfnRaCNpcTradeStateCreate();
    ASSERT_NE(nullptr, state);
    RaCNPCTradeMsgState *line = RaCNPCTradeMsgState::GetInstance();
    ASSERT_EQ(state, static_cast<void *>(line));
    EXPECT_EQ(0, line->GetNpc());
    c.pfnRaCNPCTradeMsgSet(4, 6300, 12);
    EXPECT_EQ(4, line->GetNpc());
    EXPECT_EQ(6300, line->GetPage());
    EXPECT_EQ(12, line->GetSituation());
    c.pfnRaCNpcTradeStateDelete(state);
    EXPECT_EQ(nullptr, RaCNPCTradeMsgState::GetInstance());

    // The dialog's rows: each step's body reaches its operation; Esc closes, Enter answers.
    auto *root = new RaCGameFrameRoot;
    auto *dialog = AddUINode(root, new RaCGameNPCDialogFrame);
    auto *list = AddUINode(dialog, new RaCCustomListBox);
    RaOpaqueNode(list)->SetName("npc_dialog_answer_list");
    dialog->InitFrame();
    auto *other = AddUINode(root, new RaCGameTradeNPCFrame);

    SBMSG::MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF answer;
    answer.idDialog = 5;
    answer.vecSelectionText.resize(2);
    answer.bShowCloseButton = 1;
    c.pfnRaCGameNPCDialogFrameShowAnswer(other, &answer); // another class: nothing
    c.pfnRaCGameNPCDialogFrameShowAnswer(dialog, nullptr);
    EXPECT_EQ(0, dialog->GetDialogId());
    c.pfnRaCGameNPCDialogFrameShowAnswer(dialog, &answer);
    EXPECT_EQ(5, dialog->GetDialogId());
    EXPECT_EQ(2u, dialog->GetAnswers().size());
    EXPECT_TRUE(RaOpaqueNode(dialog)->IsVisible());

    SBMSG::MSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF quests;
    quests.idDialog = 6;
    quests.vecQuestSelection.resize(3);
    c.pfnRaCGameNPCDialogFrameShowQuestList(dialog, &quests);
    EXPECT_EQ(6, dialog->GetDialogId());
    EXPECT_EQ(RaCGameNPCDialogFrame::LAYOUT_QUEST_LIST, dialog->GetLayout());
    EXPECT_EQ(3u, dialog->GetAnswers().size());

    SBMSG::MSG_GAME_NPC_DIALOG_EX_QUEST_INFO_RESPONSE_NTF info;
    info.idDialog = 7;
    info.idQuest = 99;
    info.vecSelectionText.resize(1);
    info.bShowCloseButton = 1;
    c.pfnRaCGameNPCDialogFrameShowQuestInfo(dialog, &info);
    EXPECT_EQ(7, dialog->GetDialogId());
    EXPECT_EQ(99, dialog->GetQuestId());

    // Enter answers (the list waits for the next step), Esc closes.
    EXPECT_TRUE(RaOpaqueNode(list)->IsEnabled());
    c.pfnRaCGameNPCDialogFrameAdvance(dialog);
    EXPECT_FALSE(RaOpaqueNode(list)->IsEnabled());
    c.pfnRaCGameNPCDialogFrameClose(dialog);
    EXPECT_FALSE(RaOpaqueNode(dialog)->IsVisible());

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The chat window's rows reach the one chat window, as the UI modes, the in-game control, the
// dispatcher, the result and friends processes and the chat logs call them. No chat body is on a
// page here: the rows that need one answer "not shown" and change nothing.
TEST(RaGameEngineDX9UICalls, TheChatWindowRowsReachTheChatWindow)
{
    RaUICALLS &c = g_RaUICalls;
    RaCChatWindow &window = *GetChatWindow();
    RaCChatMgr &chat = *GetChatMgr();
    c.pfnRaCChatMgrResetLogs();
    c.pfnRaCChatWindowReset();
    EXPECT_EQ(-1, c.pfnRaCChatWindowGetLogIndex());

    // The chat logs' rows: no font without the UI's 3D library, a text is one line.
    EXPECT_EQ(5, c.pfnRaCChatWindowFindWrapPoint("abcde"));
    c.pfnRaCChatWindowSetButtonState(1, 1);
    EXPECT_TRUE(window.GetButtonState(1));
    c.pfnRaCChatWindowSetButtonState(1, 0);
    EXPECT_FALSE(window.GetButtonState(1));
    c.pfnRaCChatWindowRefreshLog(0);
    c.pfnRaCChatWindowSessionEnded(9);

    // The logs shown by index; outside 0 to 4 none, and the one before comes back.
    c.pfnRaCChatWindowSelectLog(2);
    EXPECT_EQ(2, c.pfnRaCChatWindowGetLogIndex());
    c.pfnRaCChatWindowShowLog(3);
    EXPECT_EQ(3, window.GetShownLogIndex());
    c.pfnRaCChatWindowShowLog(-1);
    EXPECT_EQ(-1, window.GetShownLogIndex());
    c.pfnRaCChatWindowReselectLog();
    EXPECT_EQ(3, window.GetShownLogIndex());
    chat.GetLog(4)->AddText("content", 0, 0);
    c.pfnRaCChatWindowShowLog(0);
    c.pfnRaCChatWindowNextLog(0);
    EXPECT_EQ(4, window.GetShownLogIndex());
    c.pfnRaCChatWindowNextLog(1);
    EXPECT_EQ(0, window.GetShownLogIndex());

    // The keep-input flag.
    c.pfnRaCChatWindowSetFocusFlag(1);
    EXPECT_EQ(1, c.pfnRaCChatWindowGetFocusFlag());
    c.pfnRaCChatWindowToggle();
    EXPECT_EQ(0, c.pfnRaCChatWindowGetFocusFlag());
    EXPECT_FALSE(window.GetKeepInput());

    // Shown: controller 0 becomes current; without bodies nothing shows.
    c.pfnRaCChatWindowSetVisible(true);
    EXPECT_NE(nullptr, window.GetController());
    EXPECT_EQ(0, c.pfnRaCChatWindowIsVisible());
    EXPECT_EQ(0, c.pfnRaCChatWindowIsDefaultBodyShown());
    EXPECT_EQ(0, c.pfnRaCChatWindowHasInputFocus());
    c.pfnRaCChatWindowSetInputFocus(1);
    c.pfnRaCChatWindowLockChatWindowSize(1);
    EXPECT_FALSE(window.GetButtonState(RaCChatWindow::BUTTON_SIZE));
    c.pfnRaCChatWindowLockChatWindowSize(0);
    EXPECT_TRUE(window.GetButtonState(RaCChatWindow::BUTTON_SIZE));
    const int lines = chat.GetLog(0)->GetLineCount();
    c.pfnRaCChatWindowSendChat("not shown, not sent");
    EXPECT_EQ(lines, chat.GetLog(0)->GetLineCount());
    c.pfnRaCChatWindowSelectFirstLog();
    EXPECT_NE(nullptr, window.GetController());

    auto *root = new RaCGameFrameRoot;
    c.pfnRaCChatWindowSetFrameRoot(root);
    EXPECT_EQ(root, window.GetFrameRoot());
    c.pfnRaCChatWindowSetFrameRoot(nullptr);
    EXPECT_EQ(nullptr, window.GetFrameRoot());
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();

    c.pfnRaCChatWindowReset();
    EXPECT_EQ(nullptr, window.GetController());
    EXPECT_EQ(-1, window.GetShownLogIndex());
    c.pfnRaCChatMgrResetLogs();
}

// The appearance step's and the final check's rows reach their operations (on a frame of another
// class, nothing): Setup with the process's copy of the placement, SetEditable, and the dispatcher's
// check of message 311 running ConfirmCreate; the five classes are bound to the class table's
// records.
TEST(RaGameEngineDX9UICalls, TheAppearanceAndFinalCheckRowsReachTheirFrames)
{
    auto *root = new RaCGameFrameRoot;
    auto *parts = AddUINode(root, new RaCGameAvatarMakePartsFrame);
    auto *recon = AddUINode(root, new RaCGameAvatarMakeReconFrame);
    auto *notice = AddUINode(root, new RaCGameLoginError1Frame);
    RaOpaqueNode(notice)->Show(false);
    RaUICALLS &c = g_RaUICalls;
    RaCLoginEventProcess process;
    DebugCapture log;
    if (g_AvatarMakeData)
        g_AvatarMakeData->Clear();

    // The process's own copy: 16 floats and the changed flag.
    VaMatrix4 placement;
    placement.SetIdentity();
    placement.m[3][0] = 12.5f;
    placement.m[3][2] = -3.0f;
    placement.m_nFlag = 1;
    uint8_t copy[68];
    std::memcpy(copy, &placement, sizeof(copy));
    c.pfnRaCGameAvatarMakePartsFrameSetup(recon, &process, 77, copy);
    EXPECT_EQ(1, parts->GetGender()) << "another class";
    c.pfnRaCGameAvatarMakePartsFrameSetup(parts, &process, 77, nullptr);
    EXPECT_EQ(1, parts->GetGender()) << "no placement";
    EXPECT_NE(std::string::npos, log.Text().find("without its placement"));
    c.pfnRaCGameAvatarMakePartsFrameSetup(parts, &process, 77, copy);
    EXPECT_EQ(2, parts->GetGender()) << "Setup selects gender 2";
    EXPECT_EQ(0, std::memcmp(&placement, &parts->GetPlacement(), sizeof(copy)));

    c.pfnRaCGameAvatarMakeReconFrameSetEditable(parts, 0);
    EXPECT_EQ(1, recon->GetEditable());
    c.pfnRaCGameAvatarMakeReconFrameSetEditable(recon, 0);
    EXPECT_EQ(0, recon->GetEditable());
    c.pfnRaCGameAvatarMakeReconFrameSetup(parts, &process);
    EXPECT_EQ(0, recon->GetEditable());
    c.pfnRaCGameAvatarMakeReconFrameSetup(recon, &process);
    EXPECT_EQ(1, recon->GetEditable()) << "Setup makes the screen editable";

    // The record's birthday is empty: the check refuses it with the login notice.
    c.pfnRaCGameAvatarMakeReconFrameCheckNumbers(parts);
    EXPECT_FALSE(RaOpaqueNode(notice)->IsVisible());
    c.pfnRaCGameAvatarMakeReconFrameCheckNumbers(recon);
    EXPECT_TRUE(RaOpaqueNode(notice)->IsVisible()) << "ConfirmCreate ran";

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameAvatarMakePartsFrame", &RaCGameAvatarMakePartsFrame::s_Class},
                 {"RaCGameAvatarMakeReconFrame", &RaCGameAvatarMakeReconFrame::s_Class},
                 {"RaCGameAvatarMakeAllOK", &RaCGameAvatarMakeAllOK::s_Class},
                 {"RaCGameAvatarMakeLeftButton", &RaCGameAvatarMakeLeftButton::s_Class},
                 {"RaCGameAvatarMakeRightButton", &RaCGameAvatarMakeRightButton::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The ante-room's rows: the wait-room process's notices reach the ready body and the user list
// frame found by class id (the users by the list's room mode), the lobby's user rows reach the users
// list, and on another class every row does nothing and answers 0 or null.
TEST(RaGameEngineDX9UICalls, TheAnteRoomRowsReachTheReadyBodyAndTheUserList)
{
    ExpectBoundOnce("RaCGameEpisodeAnteRoomReadyBodyFrame", &RaCGameEpisodeAnteRoomReadyBodyFrame::s_Class);
    ExpectBoundOnce("RaCGameEpisodeAnteRoomTeamBodyFrame", &RaCGameEpisodeAnteRoomTeamBodyFrame::s_Class);
    ExpectBoundOnce("RaCGameEpisodeUserListFrame", &RaCGameEpisodeUserListFrame::s_Class);
    struct Control : RaCControl
    {
        explicit Control(RaCFrameRoot *root)
        {
            m_pFrameRoot = root;
        }
        ~Control() override
        {
            m_pFrameRoot = nullptr; // the test's to destroy
        }
    };
    DebugCapture log; // no page files, alarm manager, mode switcher or server here
    // Episode 3: two teams, two players at least.
    g_RaCEnvDB.Reload();
    SbTableWriter details, rows;
    details.AddInt(3);
    for (int32_t value = 2; value <= 22; ++value)
        details.AddInt(value == 17 || value == 19 || value == 20 ? 2 : 0);
    details.EndRow();
    rows.AddInt(3).AddWordString(u"Forest").AddWordString(u"d").AddWordString(u"g").AddWordString(u"s");
    rows.AddInt(1).AddInt(0).EndRow();
    for (const auto &[table, writer] :
         {std::pair{int(RaCEnvDB::TABLE_EPISODE_DETAIL), &details}, std::pair{int(RaCEnvDB::TABLE_EPISODE), &rows}})
    {
        const std::string plain = writer->GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCEnvDB.LoadRows(table, bytes, RaCEnvDB::GetFileName(table)));
    }
    SetGameDetail(1, 100);
    RaCRoomData store;
    auto *root = new RaCGameFrameRoot;
    auto *users = AddUINode(root, new RaCGameEpisodeUserListFrame);
    auto *userList = AddUINode(users, new RaCGameUserList);
    auto *waiters = AddUINode(users, new RaCAnteRoomWaiterList);
    auto *kick = AddUINode(users, new RaCRenderButton);
    RaOpaqueNode(kick)->SetControlID(RaCGameEpisodeUserListFrame::ID_KICK);
    auto *body = AddUINode(root, new RaCGameEpisodeAnteRoomReadyBodyFrame);
    auto *start = AddUINode(body, new RaCRenderButton);
    RaOpaqueNode(start)->SetControlID(RaCGameEpisodeAnteRoomReadyBodyFrame::ID_START);
    AddUINode(body, new RaCGameEpisodeAnteRoomTeamBodyFrame);
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    users->InitFrame();
    body->InitFrame();
    ASSERT_NE(nullptr, body->GetTeamBody());
    {
        Control control(root);
        RaCEpisodeRoomEventProcess room;
        room.SetGameControl(&control);
        auto pc = [](int id, int team) {
            SBMSG::PC_INFO info = {};
            info.idChar = id;
            info.idTeam = team;
            info.name[0] = u'A' + char16_t(id % 26);
            return info;
        };

        // The lobby's users.
        UICallRaCGameEpisodeUserListFrameSetView(users, 0, 0);
        RaROOMUSER user = {};
        user.idChar = 9;
        user.bShown = 1;
        UICallRaCGameEpisodeUserListFrameAddUser(users, &user);
        UICallRaCGameEpisodeUserListFrameAddUser(users, nullptr);
        EXPECT_EQ(1, userList->GetShownCount());
        EXPECT_EQ(0, users->GetWaiterCount());
        UICallRaCGameEpisodeUserListFrameRemoveUser(users, 9);
        EXPECT_EQ(0, userList->GetShownCount());

        // The wait room: entry, room, two waiters, me the boss, the other ready on team 2.
        room.ProcessMessage(SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_ENTER_NTF>().Get());
        EXPECT_EQ(1, users->GetInRoom());
        EXPECT_EQ(RaCGameEpisodeUserListFrame::TAB_WAITERS, users->GetTab());
        EXPECT_EQ(100, body->GetMe());
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_INFO_NTF> info;
            info->snRoom = 5;
            info->idEpisodeType = 3;
            info->cntTeam = 2;
            info->title[0] = u'R';
            room.ProcessMessage(info.Get());
        }
        ASSERT_NE(nullptr, body->GetRoom());
        EXPECT_EQ(2, body->GetTeamCount());
        for (int id : {100, 7})
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_ENTER_PC_NTF> enter;
            enter->info = pc(id, 1);
            room.ProcessMessage(enter.Get());
        }
        EXPECT_EQ(2, users->GetWaiterCount());
        EXPECT_EQ(0, userList->GetShownCount()) << "in the room users are waiters";
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_SELECT_BOSS_NTF> boss;
            boss->idChar = 100;
            room.ProcessMessage(boss.Get());
        }
        EXPECT_EQ(100, users->GetBoss());
        EXPECT_EQ(100, body->GetBoss());
        EXPECT_EQ(100, UICallRaCGameEpisodeUserListFrameGetBoss(users));
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_PC_STATUS_NTF> status;
            status->idChar = 7;
            status->status = 2;
            room.ProcessMessage(status.Get());
        }
        EXPECT_EQ(0, body->GetCanStart()) << "both on team 1";
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_SELECT_TEAM_NTF> team;
            team->idChar = 7;
            team->team = 2;
            room.ProcessMessage(team.Get());
        }
        EXPECT_EQ(1, body->GetCanStart());
        EXPECT_TRUE(RaOpaqueNode(start)->IsEnabled());
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_SELECT_TEAM_NTF> team;
            team->idChar = 100;
            team->team = 2;
            room.ProcessMessage(team.Get());
        }
        EXPECT_EQ(1, users->FindWaiter(100)->nTeam) << "the boss leads team 1";
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_READY_NTF> ready;
            ready->idChar = 7;
            ready->bReady = 0;
            room.ProcessMessage(ready.Get());
        }
        int mark = 1;
        EXPECT_TRUE(users->GetWaiterReady(7, &mark));
        EXPECT_EQ(0, mark);
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_ITEM_CHANGE_NTF> weapon;
            weapon->idChar = 7;
            weapon->weapon = 4;
            room.ProcessMessage(weapon.Get());
        }
        EXPECT_EQ(4, users->FindWaiter(7)->nWeapon);
        EXPECT_STREQ("H", UICallRaCGameEpisodeUserListFrameFindUserName(users, 7));
        EXPECT_EQ(nullptr, UICallRaCGameEpisodeUserListFrameFindUserName(users, 8));

        // Kick: the selection, the request's gate and the answer.
        waiters->SelectRow(1);
        EXPECT_EQ(7, UICallRaCGameEpisodeUserListFrameGetSelected(users));
        EXPECT_EQ(1, UICallRaCGameEpisodeUserListFrameGetRoomMode(users));
        users->OnNotify(RaOpaqueNode(kick), 0x10000);
        EXPECT_EQ(0, users->GetKickAllowed());
        room.ProcessMessage(SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_KICKOUT_ANS>().Get());
        EXPECT_EQ(1, users->GetKickAllowed());
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_LEAVE_PC_NTF> leave;
            leave->idChar = 7;
            room.ProcessMessage(leave.Get());
        }
        EXPECT_EQ(1, users->GetWaiterCount());
        EXPECT_EQ(0, users->GetSelected());

        // Invite: the process matches the answer with the selection, the frame enables it.
        UICallRaCGameEpisodeUserListFrameSetView(users, 1, 0);
        users->OnUserSelected(9);
        UICallRaCGameEpisodeUserListFrameEnableInvite(users, 1);
        EXPECT_EQ(9, users->GetSelected());

        // The ready body's rows on me, and the strip's hand-over.
        UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetTeam(body, 100, 3);
        EXPECT_EQ(3, body->GetMyTeam());
        UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetStatus(body, 100, 2);
        UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetReady(body, 100, 1);
        UICallRaCGameEpisodeAnteRoomReadyBodyFrameChangeEpisode(body, 3); // no room window: nothing

        // Back in the lobby.
        room.ProcessMessage(SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_LEAVE_NTF>().Get());
        EXPECT_EQ(0, users->GetInRoom());
        EXPECT_EQ(RaCGameEpisodeUserListFrame::TAB_USERS, users->GetTab());
        UICallRaCGameEpisodeUserListFrameAddUser(users, &user);
        EXPECT_EQ(1, userList->GetShownCount());
    }
    // Another class: nothing, 0 or null.
    RaROOMUSER user = {};
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameReset(other);
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetRoom(other, 5);
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetReady(other, 1, 1);
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetStatus(other, 1, 2);
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetBoss(other, 1);
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameSetTeam(other, 1, 2);
    UICallRaCGameEpisodeAnteRoomReadyBodyFrameChangeEpisode(other, 3);
    UICallRaCGameEpisodeUserListFrameSetView(other, 1, 3);
    UICallRaCGameEpisodeUserListFrameClear(other);
    UICallRaCGameEpisodeUserListFrameAddUser(other, &user);
    UICallRaCGameEpisodeUserListFrameRemoveUser(other, 1);
    UICallRaCGameEpisodeUserListFrameSetStatus(other, 1, 2);
    UICallRaCGameEpisodeUserListFrameSetBoss(other, 1);
    UICallRaCGameEpisodeUserListFrameSetTeam(other, 1, 2);
    UICallRaCGameEpisodeUserListFrameSetWeapon(other, 1, 2);
    UICallRaCGameEpisodeUserListFrameSetReady(other, 1, 1);
    UICallRaCGameEpisodeUserListFrameEnableInvite(other, 1);
    UICallRaCGameEpisodeUserListFrameSetKickDone(other);
    EXPECT_EQ(0, UICallRaCGameEpisodeUserListFrameGetBoss(other));
    EXPECT_EQ(0, UICallRaCGameEpisodeUserListFrameGetSelected(other));
    EXPECT_EQ(0, UICallRaCGameEpisodeUserListFrameGetRoomMode(other));
    EXPECT_EQ(nullptr, UICallRaCGameEpisodeUserListFrameFindUserName(other, 100));
    SetGameDetail(1, 0);
    g_RaCEnvDB.Reload();
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The premium shop manager's rows: the creation entry makes the one manager and the deletion entry
// removes it; each landed row reaches its operation; without a manager the rows answer as for an
// empty one (no trade alarm: -1). The shop's four lists are bound to their records.
TEST(RaGameEngineDX9UICalls, TheGlintShopRowsReachTheManager)
{
    RaUICALLS &c = g_RaUICalls;
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrIsShopOpen());
    EXPECT_EQ(-1, c.pfnRaCGlintItemShopMgrGetPendingTradeAlarmId());
    EXPECT_EQ(nullptr, c.pfnRaCGlintItemShopMgrFindProduct(1));
    c.pfnRaCGlintItemShopMgrSetShopOpen(1); // nothing
    c.pfnRaCGlintItemShopMgrAddTease(nullptr);

    void *made = c.pfnRaCGlintItemShopMgrCreate();
    ASSERT_NE(nullptr, made);
    RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
    ASSERT_EQ(made, shop);
    const auto ids = [](const std::vector<RaGlintShopBoxEntry> &list) {
        std::vector<int> out;
        for (const RaGlintShopBoxEntry &e : list)
            out.push_back(e.entryID);
        return out;
    };

    // The marks and values.
    c.pfnRaCGlintItemShopMgrSetShopOpen(1);
    EXPECT_EQ(1, shop->IsShopOpen());
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsShopOpen());
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsOpenMark(0));
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrIsOpenMark(1));
    c.pfnRaCGlintItemShopMgrSetRequestPending(1);
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsRequestPending());
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsOpenMark(1));
    c.pfnRaCGlintItemShopMgrClearShopOpen();
    EXPECT_EQ(0, shop->IsShopOpen());
    EXPECT_EQ(0, shop->IsRequestPending());
    c.pfnRaCGlintItemShopMgrSetLastGlintRemain(33);
    EXPECT_EQ(33, c.pfnRaCGlintItemShopMgrGetLastGlintRemain());
    c.pfnRaCGlintItemShopMgrSetPendingTradeAlarmId(8);
    EXPECT_EQ(8, c.pfnRaCGlintItemShopMgrGetPendingTradeAlarmId());
    auto *main = new RaCFrameCommon;
    shop->SetMainFrame(main);
    EXPECT_EQ(main, c.pfnRaCGlintItemShopMgrGetMainFrame());
    shop->SetMainFrame(nullptr);
    MIBase2D *node = RaOpaqueNode(main);
    node->Destroy();
    node->Release();

    // The lists of the received messages, and single records at the front.
    WQMsgList<SBMSG::GLINT_PRODUCT_PRESENT_BOX> box;
    box.resize(2);
    box[0].idPresent = 5;
    box[1].idPresent = 6;
    c.pfnRaCGlintItemShopMgrSetPresentBox(&box);
    EXPECT_EQ((std::vector<int>{5, 6}), ids(shop->GetNewPresents()));
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsListLoaded(0));
    c.pfnRaCGlintItemShopMgrAddPresentBox(&box[0]);
    c.pfnRaCGlintItemShopMgrRemovePresentBox(5);
    EXPECT_EQ((std::vector<int>{6, 5}), ids(shop->GetNewPresents()));
    c.pfnRaCGlintItemShopMgrOpenPresent(6);
    EXPECT_EQ((std::vector<int>{6}), ids(shop->GetPresentHistory(0)));
    WQMsgList<SBMSG::GLINT_PRODUCT_HISTORY> given;
    given.resize(1);
    given[0].idPresent = 11;
    c.pfnRaCGlintItemShopMgrSetPresentHistory(&given, 1);
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsListLoaded(2));
    given[0].idPresent = 12;
    c.pfnRaCGlintItemShopMgrAddPresentHistory(&given[0], 1);
    EXPECT_EQ((std::vector<int>{12, 11}), ids(shop->GetPresentHistory(1)));
    c.pfnRaCGlintItemShopMgrRemovePresentHistory(1, 11); // the given flag, then the id
    EXPECT_EQ((std::vector<int>{12}), ids(shop->GetPresentHistory(1)));
    WQMsgList<SBMSG::GLINT_TEASE_HISTORY> teases;
    teases.resize(1);
    teases[0].idTease = 21;
    c.pfnRaCGlintItemShopMgrSetTeaseHistory(&teases);
    teases[0].idTease = 22;
    c.pfnRaCGlintItemShopMgrAddTease(&teases[0]);
    c.pfnRaCGlintItemShopMgrRemoveTease(21);
    EXPECT_EQ((std::vector<int>{22}), ids(shop->GetTeaseHistory()));
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsListLoaded(3));
    WQMsgList<SBMSG::GLINT_HISTORY> glint;
    glint.resize(1);
    glint[0].eventDate = 1;
    c.pfnRaCGlintItemShopMgrSetGlintHistory(&glint);
    glint[0].eventDate = 2;
    c.pfnRaCGlintItemShopMgrAddGlintHistory(&glint[0]);
    ASSERT_EQ(2, shop->GetGlintHistoryCount());
    EXPECT_EQ(2, shop->GetGlintHistory()[0].eventDate) << "at the front";
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsListLoaded(4));
    c.pfnRaCGlintItemShopMgrSetPresentBox(nullptr); // nothing
    c.pfnRaCGlintItemShopMgrReset();
    for (int list = 0; list < 5; ++list)
        EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrIsListLoaded(list)) << list;
    EXPECT_EQ(0, shop->GetNewPresentCount());

    // Products: none of these is in the (empty) product table; the lists are rebuilt all the same.
    WQMsgList<SBMSG::GLINT_PRODUCT> products;
    products.resize(1);
    products[0].productID = 3;
    c.pfnRaCGlintItemShopMgrSetProductList(&products);
    EXPECT_EQ(1, shop->IsProductListLoaded());
    EXPECT_EQ(-1, c.pfnRaCGlintItemShopMgrGetPendingTradeAlarmId());
    EXPECT_EQ(nullptr, c.pfnRaCGlintItemShopMgrFindProduct(3));
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrGetGlintBalance());
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrGetBalance(1));

    // The character information's flags through the game calls: notices answered once.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetGlintShopFlags);
    const int32_t flags[7] = {1, 0, 1, 0, 1, 0, 1};
    g_RaGameCalls.pfnSetGlintShopFlags(flags);
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrTakePurchaseNotice());
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrTakePurchaseNotice());
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrTakePresentNotice());
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1, 1}),
              (std::vector<int>{shop->IsListLoaded(0), shop->IsListLoaded(1), shop->IsListLoaded(2),
                                shop->IsListLoaded(3), shop->IsListLoaded(4)}));

    c.pfnRaCGlintItemShopMgrDelete(made);
    EXPECT_EQ(nullptr, RaCGlintItemShopMgr::GetSingletonPtr());
    g_RaGameCalls.pfnSetGlintShopFlags(flags); // no manager: nothing
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrTakePurchaseNotice());
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrIsListLoaded(1));

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGlintItemShopGlintHandleList", &RaCGlintItemShopGlintHandleList::s_Class},
                 {"RaCGlintItemShopPurchaseList", &RaCGlintItemShopPurchaseList::s_Class},
                 {"RaCGlintItemShopUsingItemList", &RaCGlintItemShopUsingItemList::s_Class},
                 {"RaCGlintItemShopTakePresentList", &RaCGlintItemShopTakePresentList::s_Class}};
    for (const auto &b : bound)
    {
        ExpectBoundOnce(b.name, b.record);
        for (const RaUICLASSRECORD &listed : g_RaUIClassRecords)
            if (std::strcmp(listed.pszClassName, b.name) == 0)
            {
                EXPECT_STREQ("MListBox", listed.pszBaseName) << b.name;
            }
    }
}

// The own avatar's premium effects in use through the game calls: its list, null for another object.
TEST(RaGameEngineDX9UICalls, TheEffectsInUseAreTheOwnAvatars)
{
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetUsingGlintEffectList);
    RaCMyAvatar avatar;
    EXPECT_EQ(avatar.GetUsingGlintEffectList(), g_RaGameCalls.pfnGetUsingGlintEffectList(&avatar));
    EXPECT_NE(nullptr, g_RaGameCalls.pfnGetUsingGlintEffectList(&avatar));
    RaCObject other;
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetUsingGlintEffectList(&other));
}

namespace
{
// The in-game control on the recording engine, without a page.
class RaShopResetControl : public RaCGameControl
{
};
} // namespace

// The in-game control's session reset through the filled rows: the histories go, and while either
// shop mark is set the UI manager hears 246 once and both marks are cleared.
TEST(RaGameEngineDX9UICalls, TheSessionResetClosesAnOpenShopOnce)
{
    DebugCapture quiet; // the pages the reset unloads are not there
    RaUICALLS &c = g_RaUICalls;
    for (int mark : {-1, 0, 1})
    {
        void *made = c.pfnRaCGlintItemShopMgrCreate();
        RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
        ASSERT_EQ(made, shop);
        WQMsgList<SBMSG::GLINT_HISTORY> glint;
        glint.resize(1);
        shop->SetGlintHistory(glint);
        shop->SetShopOpen(mark == 0);
        shop->SetRequestPending(mark == 1);
        RaTestEngine engine;
        {
            RaShopResetControl control;
            control.SetID(77);
            control.SetGameEngine(&engine);
            control.ResetSessionUI();
            control.SetGameEngine(nullptr);
        }
        int closed = 0;
        for (const RaMsgCall &m : engine.m_Messages)
            if (m.receiver == -7 && m.msg == 246)
                ++closed;
        EXPECT_EQ(mark >= 0 ? 1 : 0, closed) << "mark " << mark;
        EXPECT_EQ(0, shop->IsOpenMark(0)) << mark;
        EXPECT_EQ(0, shop->IsOpenMark(1)) << mark;
        EXPECT_EQ(0, shop->IsListLoaded(4)) << mark;
        EXPECT_EQ(0, shop->GetGlintHistoryCount()) << mark;
        c.pfnRaCGlintItemShopMgrDelete(made);
    }
}

TEST(RaGameEngineDX9UICalls, TheInventoryRowsReachTheWindowAndTheOwnInventory)
{
    ExpectBoundOnce("RaCGameInvenFrame", &RaCGameInvenFrame::s_Class);
    ExpectBoundOnce("RaCGameInvenMenuFrame", &RaCGameInvenMenuFrame::s_Class);
    ExpectBoundOnce("RaCGameCrystalMenuFrame", &RaCGameCrystalMenuFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    // Two worn premium items of one parameter record, one of them running.
    g_RaCItemDB.Reload();
    SbTableWriter premiums;
    for (int type : {7, 8})
    {
        premiums.AddInt(type).AddCharString("gl").AddWordString(u"p").AddWordString(u"");
        for (int value : {0, 0, 0, 0, 9, 0, 0, 0, 10001, 0, 0})
            premiums.AddInt(value);
        premiums.EndRow();
    }
    {
        const std::string plain = premiums.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(RaCItemDB::TABLE_GLINT_ITEMS, bytes,
                                          RaCItemDB::GetFileName(RaCItemDB::TABLE_GLINT_ITEMS)));
    }
    RaITEMINFO worn;
    worn.itemCate = 105;
    worn.itemType = 7;
    worn.itemSN = 0x56;
    // Without the UI manager and its window: nothing, and an empty equal-use list.
    EXPECT_EQ(0, c.pfnRaCGameInvenFrameAddEqualUseItem(&worn));
    c.pfnRaCGameInvenFrameSelectTab(1);

    RaCUIMgr manager;
    RaCItemInventory inventory;
    ASSERT_EQ(1, inventory.AppendGlintItem(8, 0x55, 0, 1, 1, nullptr));
    ASSERT_EQ(1, inventory.AppendGlintItem(7, 0x56, 0, 1, 0, nullptr));
    manager.SetUIObjectSlot(1, 5, &inventory);
    auto *root = new RaCGameFrameRoot;
    auto *window = AddUINode(root, new RaCGameInvenFrame);
    window->InitFrame();
    RaMainMenuTestControl control;
    root->SetControl(&control);
    control.SetRoot(root);
    RaCUIModeSwitcher switcher(root);
    g_pUIModeSwitcher = &switcher;

    c.pfnRaCGameInvenFrameSelectTab(1);
    EXPECT_EQ(1, window->GetCurTab());
    c.pfnRaCGameInvenFrameSelectTab(0);
    c.pfnRaCGameInvenFrameSetView(5);
    EXPECT_EQ(5, window->GetNormalList());
    c.pfnRaCGameInvenFrameSetShopFlag(1);
    EXPECT_EQ(1, window->IsPremiumOnly());
    // The use step's equal-use list answers its size: the running item of the same record.
    EXPECT_EQ(1, c.pfnRaCGameInvenFrameAddEqualUseItem(&worn));
    ASSERT_EQ(1u, inventory.GetGlintEqualUseValueList()->size());
    EXPECT_EQ(0x55u, inventory.GetGlintEqualUseValueList()->at(0).itemSN);
    EXPECT_EQ(0, c.pfnRaCGameInvenFrameAddEqualUseItem(nullptr));
    // The dispatcher's 224 hands the frame it found: kind, type, count, serial.
    c.pfnRaCGameInvenFrameDropItem(nullptr, 105, 7, 1, 0x56, 0);
    EXPECT_EQ(2, inventory.GetItemNum(105)) << "no frame";
    c.pfnRaCGameInvenFrameDropItem(window, 105, 7, 1, 0x56, 0);
    EXPECT_EQ(1, inventory.GetItemNum(105));
    // The confirm box's answers: the use-request mode, and a discard of an item that has left the
    // inventory in the meantime, which sends nothing and keeps the rest.
    c.pfnRaCGameInvenFrameSetUseRequestMode(nullptr, 1);
    EXPECT_EQ(0, window->GetEqualUseHighlight());
    c.pfnRaCGameInvenFrameSetUseRequestMode(window, 1);
    EXPECT_EQ(1, window->GetEqualUseHighlight());
    c.pfnRaCGameInvenFrameDumpItem(window, &worn, 1);
    EXPECT_EQ(1, inventory.GetItemNum(105));
    // The window asks the box its discard question; on another class nothing.
    auto *box = AddUINode(root, new RaCGameError2Frame);
    box->InitFrame();
    c.pfnRaCGameError2FrameAskDumpItem(window, &worn, 3);
    EXPECT_FALSE(RaOpaqueNode(box)->IsVisible());
    c.pfnRaCGameError2FrameAskDumpItem(box, &worn, (int64_t{2} << 32) | 5);
    EXPECT_EQ(RaCGameError2Frame::KIND_DUMP_ITEM, box->GetKind());
    EXPECT_TRUE(RaOpaqueNode(box)->IsVisible());
    // Without the premium shop's state other windows may show.
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrCanUseOtherWindows());
    // The question closed, as the box's cancel closes it: game detail 7 no longer holds the keys
    // for the tests after this one.
    RaOpaqueNode(box)->Show(false);
    EXPECT_EQ(0, GetGameDetail(7));
    g_pUIModeSwitcher = nullptr;

    root->SetControl(nullptr);
    control.SetRoot(nullptr);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    g_RaCItemDB.Reload();
}

// A UI texture table that counts the two releases the result screens ask for.
class RaReleaseCountingUITexDB : public SbNullUITextureDB
{
  public:
    void FreeUnusedTextures() override
    {
        ++freed;
    }
    void ReleaseEpisodeTextures() override
    {
        ++released;
    }
    int freed = 0;
    int released = 0;
};

int g_nStopMusicCalls = 0;
int g_nSelectFirstLogCalls = 0;

TEST(RaGameEngineDX9UICalls, TheResultProcessFillsTheStoresAndReachesTheClearScreensThroughItsRows)
{
    // The stores live from the library's start.
    RaCEpisodeResultData *store = RaCEpisodeResultData::GetInstance();
    RaCRaceResultData *race = RaCRaceResultData::GetInstance();
    ASSERT_NE(nullptr, store);
    ASSERT_NE(nullptr, race);
    DebugCapture log; // the process's other screens are absent here
    RaTestEngine engine;
    RaReleaseCountingUITexDB textures;
    engine.SetUITexDB(&textures);
    const auto oldStop = g_RaGameCalls.pfnActStopBGM;
    g_nStopMusicCalls = 0;
    g_RaGameCalls.pfnActStopBGM = [] { ++g_nStopMusicCalls; };
    // The result screens put the chat on its first log; the game's chat window, which has no bodies
    // here, stays as it was for the game runs of this program.
    struct ChatRow
    {
        decltype(g_RaUICalls.pfnRaCChatWindowSelectFirstLog) old = g_RaUICalls.pfnRaCChatWindowSelectFirstLog;
        ~ChatRow()
        {
            g_RaUICalls.pfnRaCChatWindowSelectFirstLog = old;
        }
    } chatRow;
    g_nSelectFirstLogCalls = 0;
    g_RaUICalls.pfnRaCChatWindowSelectFirstLog = [] { ++g_nSelectFirstLogCalls; };
    SetGameDetail(1, 77);
    RaCEpisodeResultEventProcess process;

    {
        SbReceived<RaCSvrEvent_MSG_GAME_CHAR_LV_UP_NTF> levelUp;
        levelUp->level = 8;
        levelUp->exp = 40;
        levelUp->expMax = 500;
        process.ProcessMessage(levelUp.Get());
    }
    ASSERT_EQ(1u, store->GetLevelUps().size());
    EXPECT_EQ(8, store->GetLevelUps()[0].level);
    EXPECT_EQ(40, store->GetLevelUps()[0].expMax) << "the current experience after the level-up";
    EXPECT_EQ(500, store->GetLevelUps()[0].skillPoint) << "the maximum after the level-up";
    EXPECT_EQ(40, store->GetLastExp()) << "the level-up's experience is the last gain shown";
    {
        SbReceived<RaCSvrEvent_MSG_GAME_EPISODE_RESULT_NTF> result;
        result->countChar = 2;
        result->points.resize(2);
        result->points[0].idChar = 77;
        result->points[0].value32 = 900;
        result->points[1].idChar = 5;
        result->bootyBox.resize(1);
        result->bootyBox[0].idChar = 77;
        result->bootyBox[0].itemBooty.push_back({static_cast<int32_t>(RaPackItemRef(3, 700)), 4});
        result->bootyBox[0].cntBootyItem = 1;
        process.ProcessMessage(result.Get());
    }
    EXPECT_EQ(900, store->GetMyEntry().GetPoint());
    ASSERT_EQ(1u, store->GetMyEntry().booty.size());
    EXPECT_EQ(4, store->GetMyEntry().booty[0].item.count);
    EXPECT_EQ(1, store->GetOtherCount());
    EXPECT_EQ(1, textures.freed);
    {
        SbReceived<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF> result;
        result->teamResult.push_back({0, 200, 2, 0});
        result->teamResult.push_back({1, 300, 1, 0});
        result->charResult.resize(2);
        result->charResult[0].idChar = 3;
        result->charResult[1].idChar = 4;
        result->charResult[1].team = 1;
        process.ProcessMessage(result.Get());
    }
    ASSERT_EQ(2u, race->GetCharResults().size());
    EXPECT_EQ(4, race->GetCharResults()[0].charId) << "the first-ranked team first";
    EXPECT_EQ(2, textures.freed);
    {
        SbReceived<RaCSvrEvent_MSG_GAME_BOOTY_BOX_DONE_ANS> done;
        done->result = SBMSG::RC_SUCCEED;
        process.ProcessMessage(done.Get());
    }
    EXPECT_EQ(1, textures.released);
    EXPECT_EQ(1, g_nStopMusicCalls) << "a successful answer stops the fanfare";
    EXPECT_EQ(3, g_nSelectFirstLogCalls) << "both result screens and the successful answer";
    process.OnControlFinish();
    EXPECT_TRUE(store->GetLevelUps().empty());
    EXPECT_EQ(2, g_nStopMusicCalls) << "the trigger sound's row stops the music";

    // The frames' rows reach the frame of their class and nothing else.
    auto *root = new RaCGameFrameRoot;
    auto *ok = AddUINode(root, new RaCEpisodeClearOkFrame);
    auto *button = AddUINode(static_cast<MIBase2D *>(ok), new RaCRenderButton);
    RaOpaqueNode(button)->SetControlID(RaCEpisodeClearOkFrame::ID_OK);
    auto *quest = AddUINode(root, new RaCEpisodeClearQuestItem);
    auto *result = AddUINode(root, new RaCEpisodeClearResult);
    UICallRaCEpisodeClearOkFrameEnable(ok, 0);
    EXPECT_FALSE(RaOpaqueNode(button)->IsEnabled());
    UICallRaCEpisodeClearOkFrameEnable(quest, 1);
    EXPECT_FALSE(RaOpaqueNode(button)->IsEnabled());
    UICallRaCEpisodeClearOkFrameEnable(ok, 1);
    EXPECT_TRUE(RaOpaqueNode(button)->IsEnabled());
    RaCEpisodeClearQuestItem::ItemRefList items;
    items.push_back({static_cast<int32_t>(RaPackItemRef(4, 300)), 2});
    UICallRaCEpisodeClearQuestItemSetItems(quest, &items);
    ASSERT_EQ(1u, quest->GetQuestItems().size());
    EXPECT_EQ(300, quest->GetQuestItems()[0].itemType);
    UICallRaCEpisodeClearResultFill(result);
    ASSERT_EQ(1u, result->GetBootyPage().size());
    EXPECT_EQ(700, result->GetBootyPage()[0].item.itemType);
    UICallRaCEpisodeClearResultConfirmDump(result); // no drag of its own: nothing
    UICallRaCEpisodeClearQuestItemConfirmDump(quest);
    EXPECT_EQ(1u, store->GetMyEntry().booty.size());
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();

    // The clear screens' classes are bound to their records.
    for (const char *name : {"RaCEpisodeClearResult", "RaCEpisodeClearMyStats", "RaCEpisodeClearQuestItem",
                             "RaCEpisodeClearOkFrame", "RaCEpisodeClearMyAvatarFrame"})
    {
        bool bound = false;
        for (const RaUICLASSBINDING *row = g_RaUIClassBindings; row->szClassName; ++row)
            bound = bound || std::strcmp(row->szClassName, name) == 0;
        EXPECT_TRUE(bound) << name;
    }

    SetGameDetail(1, 0);
    store->ClearOthers();
    g_RaGameCalls.pfnActStopBGM = oldStop;
    engine.SetUITexDB(nullptr);
}

// A screen holder that keeps the elements a test hands it; the test owns them.
class RaElementHolder : public RaCControl
{
  public:
    void AddElement(RaCResizeFrame *element)
    {
        m_ResizeFrames[element->GetID()] = element;
        element->SetOwner(this);
    }
};

TEST(RaGameEngineDX9UICalls, TheRaceResultRowsReachItsFramesAndTheRankingRowsTheBoard)
{
    RaCRaceResultData *race = RaCRaceResultData::GetInstance();
    ASSERT_NE(nullptr, race);
    DebugCapture log; // the result process's other screens are absent here
    SetGameDetail(1, 77);
    {
        SbReceived<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF> result;
        result->teamResult.push_back({1, 300, 1, 0});
        result->teamResult.push_back({0, 200, 2, 0});
        result->charResult.resize(11);
        for (int i = 0; i < 11; ++i)
            result->charResult[static_cast<size_t>(i)].idChar = 70 + i;
        // Straight into the store: the result process would leave its result screen's chat log, exits
        // and music to the tests after this one.
        race->SetRaceResult(static_cast<const RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF::Traits::Body *>(
            static_cast<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF *>(result.Get())));
    }

    // The frames' rows reach the frame of their class and nothing else.
    auto *root = new RaCGameFrameRoot;
    auto *score = AddUINode(root, new RaCContestEpisodeScoreFrame);
    auto *top = AddUINode(root, new RaCEpisodeTopRankFrame);
    auto *entries = AddUINode(root, new RaCContestEpisodeEntryListFrame);
    UICallRaCContestEpisodeScoreFrameSetExp(top, 300, 100, 50);
    UICallRaCContestEpisodeScoreFrameSetExp(score, 300, 100, 50);
    EXPECT_EQ(300, score->GetGaugeMax());
    EXPECT_EQ(100, score->GetGaugeStart());
    EXPECT_EQ(50, score->GetGaugeGain());
    UICallRaCContestEpisodeScoreFrameSetLevel(score, 9, 40, 800);
    ASSERT_EQ(1u, score->GetLevelUps().size());
    EXPECT_EQ(9, score->GetLevelUps()[0].level);
    EXPECT_EQ(40, score->GetLevelUps()[0].expMax);
    EXPECT_EQ(800, score->GetLevelUps()[0].skillPoint);
    UICallRaCContestEpisodeScoreFrameFill(entries);
    EXPECT_FALSE(score->IsCounting());
    UICallRaCContestEpisodeScoreFrameFill(score);
    EXPECT_TRUE(score->IsCounting());
    EXPECT_EQ(3, score->GetMyIndex()) << "id 77 among 70 to 80 of one team, the later ones first";
    UICallRaCContestEpisodeScoreFrameConfirmDump(score); // no question asked: nothing
    UICallRaCEpisodeTopRankFrameFill(top);
    EXPECT_EQ(1, top->GetTeams()[0].team);
    EXPECT_EQ(300, top->GetTeams()[0].point);
    UICallRaCContestEpisodeEntryListFrameFill(entries);
    EXPECT_EQ(1, entries->GetLastPage()) << "11 players: two pages";
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();

    // The ranking process's rows reach the board of element 8 that the holder finds.
    RaElementHolder holder;
    RaRESIZEFRAMEKIND const *row = g_RaResizeFrameKinds;
    while (row->nID != -1 && row->nID != RaCRankBoard::ID)
        ++row;
    ASSERT_NE(nullptr, row->pfnCreate);
    std::unique_ptr<RaCResizeFrame> element(row->pfnCreate());
    auto *board = dynamic_cast<RaCRankBoard *>(element.get());
    ASSERT_NE(nullptr, board);
    holder.AddElement(board);
    RaCPlayRankingEventProcess process;
    process.SetGameControl(&holder);
    const auto show = [&process](const std::vector<int> &points, int myId) {
        std::vector<RaPLAYRANK> list;
        for (size_t i = 0; i < points.size(); ++i)
        {
            RaPLAYRANK entry = {};
            entry.id = static_cast<int32_t>(i + 1);
            std::snprintf(entry.name, sizeof(entry.name), "P%d", points[i]);
            entry.points = points[i];
            list.push_back(entry);
        }
        process.ShowRanking(list, myId);
    };
    show({300, 200, 100}, 2);
    EXPECT_EQ(3, board->GetParticipants());
    EXPECT_EQ(300, board->GetTopScore());
    EXPECT_EQ(1, board->GetMyRow());
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(1, board->GetRow(k).used) << k;
        EXPECT_EQ(k + 1, board->GetRow(k).rank) << k;
    }
    EXPECT_STREQ("P200", board->GetRow(1).name);
    EXPECT_EQ(0, board->GetRow(3).used);
    EXPECT_EQ(RaCRankBoard::CHANGE_IMPROVED, board->GetRankChange()) << "the first update after 100000";
    show({300, 200, 100, 400}, 2);
    EXPECT_EQ(RaCRankBoard::CHANGE_DROPPED, board->GetRankChange()) << "from second to third";
    EXPECT_EQ(1, board->GetChangeAlarm().m_bSet);
    EXPECT_EQ(3, board->GetPreviousRank());
    process.ResetRanking();
    EXPECT_EQ(0, board->GetParticipants());
    EXPECT_EQ(0, board->GetRow(0).used);
    board->Finish();

    // The race result's classes are bound to their records.
    for (const char *name : {"RaCEpisodeTopRankFrame", "RaCRaceEpisodeEntryList", "RaCContestEpisodeEntryListFrame",
                             "RaCContestEpisodeItemList", "RaCContestEpisodeScoreFrame"})
    {
        bool bound = false;
        for (const RaUICLASSBINDING *binding = g_RaUIClassBindings; binding->szClassName; ++binding)
            bound = bound || std::strcmp(binding->szClassName, name) == 0;
        EXPECT_TRUE(bound) << name;
    }
    SetGameDetail(1, 0);
}

// The requests the game hands the server object, written out as the wire has them ("Request(id,
// bytes)"); every other message is dropped.
class RaPhoneRequestEngine : public RaCGameEngine
{
  public:
    RaPhoneRequestEngine() : RaCGameEngine(nullptr)
    {
    }
    DWORD_PTR SendMsg(int, int receiver, int msg, int, DWORD_PTR value1, DWORD_PTR) override
    {
        if (receiver != -8 || msg != 212 || !value1)
            return 0;
        auto *request = reinterpret_cast<RaCSvrEventBase *>(value1);
        WQByteQueue queue;
        EXPECT_EQ(1, request->Write(&queue));
        m_Requests.push_back(Line(request->GetID(), queue.GetBytes()));
        return 1;
    }
    void PostMsg(int, int, int, int, DWORD_PTR, DWORD_PTR) override
    {
    }
    static std::string Line(unsigned id, const std::vector<uint8_t> &bytes)
    {
        std::string line = "Request(" + std::to_string(id) + ",";
        char hex[4];
        for (uint8_t byte : bytes)
        {
            std::snprintf(hex, sizeof(hex), " %02X", byte);
            line += hex;
        }
        return line + ")";
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(m_Requests);
        return taken;
    }

  private:
    std::vector<std::string> m_Requests;
};

// A sent message filled by the test, as the request engine writes it.
template <class M> std::string PhoneRequest(const std::function<void(M &)> &fill)
{
    SbReceived<M> msg;
    fill(*msg.operator->());
    WQByteQueue queue;
    EXPECT_EQ(1, msg.Get()->Write(&queue));
    return RaPhoneRequestEngine::Line(M::MSG_ID, queue.GetBytes());
}

// An interface pointer hidden from the optimiser, as RaOpaqueNode does for the kit's nodes.
template <class T> T *PhoneOpaque(T *object)
{
    asm volatile("" : "+r"(object));
    return object;
}

// The four phone windows in a frame root with their boxes (the game's edit box classes, whose
// records the plug-in holds), set up and hidden.
struct PhoneWindows
{
    template <class T> MIEdit *Box(RaCFrameCommon *frame, int32_t id)
    {
        T *box = AddUINode(frame, new T);
        RaOpaqueNode(box)->SetControlID(id);
        return static_cast<MIEdit *>(box);
    }
    PhoneWindows()
    {
        root = control.GetFrameRoot();
        newFriend = AddUINode(root, new RaCGameNewFriendFrame);
        name = Box<RaCNewFriendText>(newFriend, RaCGameNewFriendFrame::ID_NAME);
        phone = Box<RaCNewFriendText>(newFriend, RaCGameNewFriendFrame::ID_PHONE);
        deny = AddUINode(root, new RaCGameAddDenyFrame);
        first = Box<RaCNewFriendText>(deny, RaCGameAddDenyFrame::ID_FIRST);
        second = Box<RaCNewFriendText>(deny, RaCGameAddDenyFrame::ID_SECOND);
        recv = AddUINode(root, new RaCGameRecvMemoFrame);
        Box<RaCSendMemoText>(recv, RaCGameRecvMemoFrame::ID_SENDER);
        Box<RaCSendMemoText>(recv, RaCGameRecvMemoFrame::ID_TEXT);
        send = AddUINode(root, new RaCGameSendMemoFrame);
        Box<RaCSendMemoText>(send, RaCGameSendMemoFrame::ID_RECIPIENT);
        writing = Box<RaCSendMemoText>(send, RaCGameSendMemoFrame::ID_TEXT);
        errorBox = AddUINode(root, new RaCGameError1Frame);
        DebugCapture quiet; // the error box lacks its controls
        for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{newFriend, deny, recv, send, errorBox})
        {
            frame->InitFrame();
            RaOpaqueNode(frame)->Show(false);
        }
        SetGameDetail(7, 0);
    }
    ~PhoneWindows()
    {
        SetGameDetail(7, 0);
    }
    bool Shown(RaCFrameCommon *frame)
    {
        return RaOpaqueNode(frame)->IsVisible();
    }
    void SetText(MIEdit *box, const char *text)
    {
        PhoneOpaque(box)->SetText(text);
    }

    PagedGameControl control;
    RaCFrameRoot *root = nullptr;
    RaCGameNewFriendFrame *newFriend = nullptr;
    RaCGameAddDenyFrame *deny = nullptr;
    RaCGameRecvMemoFrame *recv = nullptr;
    RaCGameSendMemoFrame *send = nullptr;
    RaCGameError1Frame *errorBox = nullptr;
    MIEdit *name = nullptr;
    MIEdit *phone = nullptr;
    MIEdit *first = nullptr;
    MIEdit *second = nullptr;
    MIEdit *writing = nullptr;
};

SBMSG::MEMO_INFO PhoneMemo(int64_t id, int idChar, int phone)
{
    SBMSG::MEMO_INFO memo;
    RaCPhoneBook::InitMemoInfo(memo);
    memo.idMemoInfo = id;
    memo.idChar = idChar;
    memo.phone = phone;
    PutWireName(memo.memo, u"note");
    return memo;
}

// The friend and memo windows' rows: the memos handed over, the save and the next memo, Tab, the
// writing window opened for the club, Enter and Esc chosen by the class of the frame handed over
// (another class: nothing), the memo saved when a dialog starts; each class bound to its record.
TEST(RaGameEngineDX9UICalls, TheFriendAndMemoWindowRowsReachTheirWindows)
{
    DebugCapture log;
    RaPhoneRequestEngine engine;
    RaCSvrRequestSender sender;
    RaCPhoneBook book;
    book.SetListLimits(5, 5);
    PhoneWindows w;
    RaUICALLS &c = g_RaUICalls;

    const SBMSG::MEMO_INFO first = PhoneMemo(5, 8, 42);
    const SBMSG::MEMO_INFO second = PhoneMemo(6, 8, 42);
    c.pfnRaCGameRecvMemoFrameShowMemo(w.recv, &first);
    c.pfnRaCGameRecvMemoFrameQueueMemo(w.recv, &second);
    c.pfnRaCGameRecvMemoFrameShowMemo(w.send, &second); // another class: nothing
    c.pfnRaCGameRecvMemoFrameShowMemo(w.recv, nullptr);
    EXPECT_TRUE(w.Shown(w.recv));
    EXPECT_EQ(5, w.recv->GetMemo().idMemoInfo);
    EXPECT_EQ(1u, w.recv->GetQueuedCount());
    c.pfnRaCGameRecvMemoFrameSaveMemo(w.recv);
    EXPECT_EQ(
        (std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_COMM_MEMO_SAVE_REQ>([](auto &m) { m.memoID = 5; })}),
        engine.Take());
    c.pfnRaCGameRecvMemoFrameShowNextMemo(w.recv);
    EXPECT_EQ(6, w.recv->GetMemo().idMemoInfo);
    // Esc on the receive window marks the memo read and goes on (here: the window hides).
    c.pfnRaCGameWindowsClose(w.recv);
    EXPECT_EQ(
        (std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_COMM_MEMO_READ_NTF>([](auto &m) { m.memoID = 6; })}),
        engine.Take());
    EXPECT_FALSE(w.Shown(w.recv));

    // Enter by class: the writing window sends, the new-friend window registers, the block-list
    // window closes; the error box is none of them.
    c.pfnRaCGameSendMemoFrameOpenSendMemo(w.send, -1);
    EXPECT_TRUE(w.Shown(w.send));
    EXPECT_EQ(-1, w.send->GetTarget());
    c.pfnRaCGameSendMemoFrameOpenSendMemo(w.recv, 77); // another class: nothing
    EXPECT_EQ(-1, w.send->GetTarget());
    w.SetText(w.writing, "club");
    c.pfnRaCGameWindowsConfirm(w.send);
    EXPECT_EQ((std::vector<std::string>{
                  PhoneRequest<RaCSvrEvent_MSG_COMM_GUILD_MEMO_NTF>([](auto &m) { PutWireName(m.memo, u"club"); })}),
              engine.Take());
    EXPECT_FALSE(w.Shown(w.send));

    w.newFriend->OpenNewFriend();
    c.pfnRaCGameNewFriendFrameMoveFocus(w.newFriend, 0); // no page to hold a focus: nothing happens
    w.SetText(w.name, "Bud");
    w.SetText(w.phone, "00000042");
    c.pfnRaCGameWindowsConfirm(w.newFriend);
    EXPECT_EQ((std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_COMM_FRIEND_MAKE_NEW_FRIEND_REQ>([](auto &m) {
                  m.remotePhone = 42;
                  PutWireName(m.remoteName, u"Bud");
              })}),
              engine.Take());
    EXPECT_FALSE(w.Shown(w.newFriend));

    RaOpaqueNode(w.deny)->Show(true);
    w.SetText(w.first, "who");
    w.SetText(w.second, "1234567");
    c.pfnRaCGameWindowsConfirm(w.errorBox);
    c.pfnRaCGameWindowsClose(w.deny); // Esc hides it in the in-game control, not through the row
    EXPECT_TRUE(w.Shown(w.deny));
    c.pfnRaCGameWindowsConfirm(w.deny);
    EXPECT_FALSE(w.Shown(w.deny));
    c.pfnRaCGameWindowsConfirm(nullptr);
    c.pfnRaCGameWindowsClose(nullptr);
    EXPECT_EQ(std::vector<std::string>{}, engine.Take());

    // A dialog that starts while a memo is on show keeps the memo (the save request), through the
    // in-game control's call of the filled row; with the receive window hidden nothing is sent.
    w.recv->ShowMemo(PhoneMemo(5, 8, 42));
    ASSERT_TRUE(w.Shown(w.recv));
    // The dialog mode hides and shows the chat window; the game's own stays as the other tests
    // left it.
    const auto oldVisible = c.pfnRaCChatWindowSetVisible;
    const auto oldLock = c.pfnRaCChatWindowLockChatWindowSize;
    c.pfnRaCChatWindowSetVisible = [](bool) {};
    c.pfnRaCChatWindowLockChatWindowSize = [](int) {};
    engine.Take();
    w.control.EnterDialogMode(w.errorBox, 3);
    EXPECT_EQ(
        (std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_COMM_MEMO_SAVE_REQ>([](auto &m) { m.memoID = 5; })}),
        engine.Take());
    w.control.ExitDialogMode(w.errorBox);
    RaOpaqueNode(w.recv)->Show(false);
    engine.Take();
    w.control.EnterDialogMode(w.errorBox, 3);
    EXPECT_EQ(std::vector<std::string>{}, engine.Take());
    w.control.ExitDialogMode(w.errorBox);
    c.pfnRaCChatWindowSetVisible = oldVisible;
    c.pfnRaCChatWindowLockChatWindowSize = oldLock;

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameAddDenyFrame", &RaCGameAddDenyFrame::s_Class},
                 {"RaCNewFriendText", &RaCNewFriendText::s_Class},
                 {"RaCGameNewFriendFrame", &RaCGameNewFriendFrame::s_Class},
                 {"RaCGameRecvMemoFrame", &RaCGameRecvMemoFrame::s_Class},
                 {"RaCGameSendMemoFrame", &RaCGameSendMemoFrame::s_Class},
                 {"RaCSendMemoText", &RaCSendMemoText::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
}

// The phone window's rows: the friends process's call states, its answer and the special number
// dialled, the phone book's redraw, own number and scroll, the premium shop's recipient mode and the
// character context menu's friend call, each on the window handed over (another class: nothing); the
// confirm box's questions of the phone; the shop's recipient row; each class bound to its record.
TEST(RaGameEngineDX9UICalls, ThePhoneWindowRowsReachTheWindowAndTheBox)
{
    DebugCapture log;
    RaPhoneRequestEngine engine;
    RaCSvrRequestSender sender;
    RaCPhoneBook book;
    book.SetListLimits(5, 5);
    SBMSG::FRIEND_INFO pal = {};
    pal.idChar = 8;
    pal.phone = 42;
    book.AddFriend(pal);
    SbTableWriter table;
    table.AddInt(700).AddWordString(u"Fortune").AddInt(1).AddInt(0).EndRow();
    DecryptManager data;
    const std::string plain = table.GetPlain();
    ASSERT_EQ(1, data.ReadPlainData(plain.data(), uint32_t(plain.size())));
    ASSERT_EQ(1, book.ReadSpecialPhones(data));
    PhoneWindows w;
    auto *phone = AddUINode(w.root, new RaCGamePhoneFrame);
    auto *box = AddUINode(w.root, new RaCGameError2Frame);
    phone->InitFrame();
    box->InitFrame();
    RaUICALLS &c = g_RaUICalls;

    c.pfnRaCGamePhoneFrameSetCallState(phone, 1);
    EXPECT_EQ(RaCGamePhoneFrame::STATE_CALLING, phone->GetState());
    c.pfnRaCGamePhoneFrameSetCallState(w.send, 2); // another class: nothing
    EXPECT_EQ(RaCGamePhoneFrame::STATE_CALLING, phone->GetState());
    c.pfnRaCGamePhoneFrameOnCallTryAnswer(phone, 1);
    EXPECT_EQ(RaCGamePhoneFrame::STATE_IDLE, phone->GetState()) << "the server's answer ends the call";
    EXPECT_EQ(-1, c.pfnRaCGamePhoneFrameGetDialledNumber(phone));
    SetGameDetail(14, 1);
    phone->SetDialDigits("00000700");
    phone->Call();
    SetGameDetail(14, 0);
    EXPECT_EQ(700, c.pfnRaCGamePhoneFrameGetDialledNumber(phone));
    EXPECT_EQ(-1, c.pfnRaCGamePhoneFrameGetDialledNumber(w.send));

    c.pfnRaCGamePhoneFrameSetMyNumberText(phone, "1234-5678");
    EXPECT_EQ("1234-5678", phone->GetMyNumberText());
    // The redraw and the scroll (the window tests show what they do; here the page has no list).
    ASSERT_NE(nullptr, c.pfnRaCGamePhoneFrameRefresh);
    ASSERT_NE(nullptr, c.pfnRaCGamePhoneFrameScrollListToTop);
    c.pfnRaCGamePhoneFrameRefresh(phone);
    c.pfnRaCGamePhoneFrameScrollListToTop(phone);
    c.pfnRaCGamePhoneFrameSetRecipientMode(phone, 1);
    EXPECT_EQ(1, phone->GetRecipientMode());
    c.pfnRaCGamePhoneFrameSetRecipientMode(phone, 0);
    // The chat is not shown here: the friend's call ends in the notice and state 2; an unknown
    // friend calls nobody.
    phone->SetState(RaCGamePhoneFrame::STATE_IDLE);
    c.pfnRaCGamePhoneFrameCallFriend(phone, 9);
    EXPECT_EQ(RaCGamePhoneFrame::STATE_IDLE, phone->GetState());
    c.pfnRaCGamePhoneFrameCallFriend(phone, 0);
    EXPECT_EQ(RaCGamePhoneFrame::STATE_RESULT, phone->GetState());
    EXPECT_EQ(std::vector<std::string>{}, engine.Take());

    // The confirm box's questions; its confirmation sends what the phone asked.
    c.pfnRaCGameError2FrameAskDeleteCallInfo(box, 7, 5);
    EXPECT_EQ(RaCGameError2Frame::KIND_DELETE_CALL_INFO, box->GetKind());
    box->OnConfirm();
    EXPECT_EQ((std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_COMM_CALL_INFO_DELETE_REQ>(
                  [](auto &m) { m.idCallInfo = 0x500000007LL; })}),
              engine.Take());
    c.pfnRaCGameError2FrameAskDeleteMemo(box, 1, 2);
    EXPECT_EQ(RaCGameError2Frame::KIND_DELETE_MEMO, box->GetKind());
    box->OnConfirm();
    EXPECT_EQ((std::vector<std::string>{
                  PhoneRequest<RaCSvrEvent_MSG_COMM_MEMO_DELETE_REQ>([](auto &m) { m.memoID = 0x200000001LL; })}),
              engine.Take());
    c.pfnRaCGameError2FrameAskSpecialCall(box, 300, 2000);
    EXPECT_EQ(RaCGameError2Frame::KIND_SPECIAL_CALL, box->GetKind());
    box->OnConfirm();
    EXPECT_EQ((std::vector<std::string>{
                  PhoneRequest<RaCSvrEvent_MSG_GAME_SPECIAL_PHONE_CALL_REQ>([](auto &m) { m.phone = 2000; })}),
              engine.Take());
    c.pfnRaCGameError2FrameAskDeleteMemo(w.send, 1, 2); // another class: nothing
    EXPECT_FALSE(box->IsPending());

    // The shop's recipient row reaches the manager; without one it does nothing.
    ASSERT_NE(nullptr, c.pfnRaCGlintItemShopMgrSetFriend);
    c.pfnRaCGlintItemShopMgrSetFriend(u"Pal", 42);
    SetGameDetail(7, 0);

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGamePhoneFrame", &RaCGamePhoneFrame::s_Class},
                 {"RaCCallList", &RaCCallList::s_Class},
                 {"RaCGamePhoneCallPopUp", &RaCGamePhoneCallPopUp::s_Class},
                 {"RaCGamePhoneMemoPopUp", &RaCGamePhoneMemoPopUp::s_Class},
                 {"RaCGamePhoneBudiPopUp", &RaCGamePhoneBudiPopUp::s_Class},
                 {"RaCGamePhoneDenyPopUp", &RaCGamePhoneDenyPopUp::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
}

// The club frames' rows: the club process's name request opens the create frame of the kind, Enter
// and Esc on the create and invite frames by the class of the frame handed over, the club data's
// update, the confirm box's end of an action and the phone window's keep flag; each class bound.
TEST(RaGameEngineDX9UICalls, TheClubRowsReachTheClubFrames)
{
    DebugCapture log;
    RaPhoneRequestEngine engine;
    RaCSvrRequestSender sender;
    RaCUIMgr manager;
    RaMYAVATARINFO me;
    me.phone = 10000001;
    manager.SetUIObjectSlot(7, 5, &me);
    RaCPhoneBook book;
    RaCClubData data;
    RaSGuildInfo info;
    info.level = 3;
    info.maxMembers = 10;
    data.SetGuildInfo(info);
    data.myRank = RaCClubData::RANK_CAPTAIN;
    PhoneWindows w;
    auto *club = AddUINode(w.root, new RaCGameClubFrame);
    for (int32_t id = RaCGameClubFrame::ID_UNUSED; id <= RaCGameClubFrame::ID_BOARD; ++id)
        RaOpaqueNode(AddUINode(club, new RaCRenderButton))->SetControlID(id);
    auto *invite = AddUINode(w.root, new RaCGameClubInviteFrame);
    MIEdit *number = w.Box<RaCSendMemoText>(invite, RaCGameClubInviteFrame::ID_PHONE);
    auto *create = AddUINode(w.root, new RaCGameClubCreateFrame);
    MIEdit *name = w.Box<RaCSendMemoText>(create, RaCGameClubCreateFrame::ID_NAME);
    {
        DebugCapture quiet; // the club frame has no member list here
        for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{club, invite, create})
        {
            frame->InitFrame();
            RaOpaqueNode(frame)->Show(false);
        }
    }
    RaUICALLS &c = g_RaUICalls;

    c.pfnRaCGameClubCreateFrameOpenNameInput(create, 1);
    EXPECT_TRUE(w.Shown(create));
    EXPECT_EQ(RaCGameClubCreateFrame::KIND_NEW_NAME, create->GetKind());
    c.pfnRaCGameWindowsConfirm(create); // an empty name: refused, still open
    EXPECT_TRUE(w.Shown(create));
    w.SetText(name, "Hawks");
    c.pfnRaCGameWindowsConfirm(create);
    EXPECT_FALSE(w.Shown(create)) << "Enter answered the name";
    EXPECT_EQ((std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_GAME_GUILD_NEW_NAME_ANS>([](auto &m) {
                  const std::u16string hawks = u"Hawks";
                  std::copy(hawks.begin(), hawks.end(), m.guildName);
                  m.bValid = 1;
              })}),
              engine.Take());
    c.pfnRaCGameClubCreateFrameOpenNameInput(create, 0);
    c.pfnRaCGameWindowsClose(create);
    EXPECT_FALSE(w.Shown(create)) << "Esc refused the request";
    EXPECT_EQ(
        (std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_GAME_GUILD_NAME_ANS>([](auto &m) { m.bValid = 0; })}),
        engine.Take());

    // Enter on the invite frame invites the typed number; the invite's hiding ends the pending action.
    c.pfnRaCGameClubFrameSetPendingAction(club, RaCGameClubFrame::ACTION_INVITE);
    EXPECT_EQ(RaCGameClubFrame::ACTION_INVITE, club->GetPendingAction());
    invite->Open(-1);
    w.SetText(number, "12345678");
    c.pfnRaCGameWindowsConfirm(invite);
    EXPECT_EQ((std::vector<std::string>{
                  PhoneRequest<RaCSvrEvent_MSG_COMM_GUILD_INVITE_REQ>([](auto &m) { m.remotePhone = 12345678; })}),
              engine.Take());
    EXPECT_FALSE(w.Shown(invite));
    EXPECT_EQ(RaCGameClubFrame::ACTION_NONE, club->GetPendingAction());
    c.pfnRaCGameClubFrameSetPendingAction(create, RaCGameClubFrame::ACTION_BANISH); // another class: nothing

    c.pfnRaCGameClubInviteFrameSetKeepFlag(invite, 1);
    EXPECT_EQ(1, c.pfnRaCGameClubInviteFrameGetKeepFlag(invite));
    EXPECT_EQ(0, c.pfnRaCGameClubInviteFrameGetKeepFlag(club));
    c.pfnRaCGameClubInviteFrameSetKeepFlag(invite, 0);
    EXPECT_EQ(0, invite->GetKeepFlag());

    // The club data's update applies the captain's buttons.
    RaOpaqueNode(club->FindChildById(RaCGameClubFrame::ID_LEAVE))->Show(true);
    c.pfnRaCGameClubFrameRefresh(club);
    EXPECT_FALSE(RaOpaqueNode(club->FindChildById(RaCGameClubFrame::ID_LEAVE))->IsVisible());
    EXPECT_TRUE(RaOpaqueNode(club->FindChildById(RaCGameClubFrame::ID_APPOINT))->IsVisible());
    c.pfnRaCGameWindowsClose(club); // none of the key chains' club windows: nothing
    manager.ClearUIObjectSlot(7);

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameClubFrame", &RaCGameClubFrame::s_Class},
                 {"RaCClubMemberList", &RaCClubMemberList::s_Class},
                 {"RaCGameClubPopUp", &RaCGameClubPopUp::s_Class},
                 {"RaCGameClubInviteFrame", &RaCGameClubInviteFrame::s_Class},
                 {"RaCGameClubCreateFrame", &RaCGameClubCreateFrame::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
}

// No screen-call row reaches the club board: the club window, the main menu and the in-game control
// find its frames by class, so each of the four classes is bound once to its record.
TEST(RaGameEngineDX9UICalls, TheClubBoardClassesAreBoundOnce)
{
    ExpectBoundOnce("RaCGameClubBBSFrame", &RaCGameClubBBSFrame::s_Class);
    ExpectBoundOnce("RaCGameClubBBSList", &RaCGameClubBBSList::s_Class);
    ExpectBoundOnce("RaCGameClubBBSReadFrame", &RaCGameClubBBSReadFrame::s_Class);
    ExpectBoundOnce("RaCGameClubBBSWriteFrame", &RaCGameClubBBSWriteFrame::s_Class);
}

// The friend and block-list traffic end to end: each message through the landed friends process
// and the filled rows to the phone book, the chat line, an open phone chat and the error box; then
// a memo's save answer bringing the next memo, and a refused one.
TEST(RaGameEngineDX9UICalls, TheFriendTrafficReachesThePhoneBookTheChatAndTheBox)
{
    DebugCapture log;
    CommunityRowsScope scope;
    RaPhoneRequestEngine engine;
    RaCSvrRequestSender sender;
    RaCPhoneBook book;
    book.SetListLimits(5, 5);
    PhoneWindows w;
    w.control.SetCMSState(1);
    RaCChatMgr &chat = *GetChatMgr();
    chat.ResetLogs();
    SBMSG::CALL_INFO call;
    call.idChar = 8;
    call.phone = 42;
    PutWireName(call.name, u"Dee");
    g_RaUICalls.pfnRaCChatLogBindPhoneSession(2, &call, 77);
    auto *phoneChat = dynamic_cast<RaCChatPhoneSession *>(chat.GetLogSession(2));
    ASSERT_NE(nullptr, phoneChat);
    const std::string unnamed = phoneChat->GetPartnerName();
    std::unique_ptr<RaCUIEventProcess> process(g_RaUICalls.pfnRaCFriendEventProcessCreate());
    process->SetGameControl(&w.control);
    scope.Take();

    auto proposeAnswer = [&](int result) {
        SbReceived<RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_ANS> msg;
        msg->result = static_cast<SBMSG::_TypeResultCode>(result);
        msg->friendInfo.idChar = 8;
        msg->friendInfo.phone = 42;
        PutWireName(msg->friendInfo.name, u"Dee Friend");
        process->ProcessMessage(msg.Get());
    };
    // A refused proposal: the error box's kind, the book unchanged.
    const struct
    {
        int result;
        int kind;
    } refused[] = {{10045, 20}, {10047, 21}, {10048, 17}, {10051, 18}, {10053, 19}, {0, 16}};
    for (const auto &r : refused)
    {
        proposeAnswer(r.result);
        EXPECT_EQ(r.kind, w.errorBox->GetKind()) << r.result;
        EXPECT_TRUE(w.Shown(w.errorBox));
        EXPECT_EQ(0, book.IsFriend(8));
        RaOpaqueNode(w.errorBox)->Show(false);
    }
    EXPECT_EQ(unnamed, phoneChat->GetPartnerName());
    EXPECT_EQ(std::vector<std::string>{}, scope.Take()) << "no chat line for a refusal";

    // Accepted: the friend in the book, the blue notice with the name, the open phone chat renamed.
    proposeAnswer(1);
    EXPECT_EQ(1, book.IsFriend(8));
    const std::string named = GetLocaleStringEx(731, nullptr, 1, 1);
    std::vector<std::string> lines = scope.Take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("0000FF", lines.back().substr(lines.back().size() - 6)) << lines.back();
    EXPECT_EQ("Dee Friend", phoneChat->GetPartnerName());

    // The deletion: the chat told first (the name goes back to the number), then the book.
    SbReceived<RaCSvrEvent_MSG_COMM_FRIEND_DELETE_ANS> removed;
    removed->result = static_cast<SBMSG::_TypeResultCode>(1);
    removed->friendID = 8;
    process->ProcessMessage(removed.Get());
    EXPECT_EQ(0, book.IsFriend(8));
    EXPECT_EQ(unnamed, phoneChat->GetPartnerName());

    // Registered by the other side: as an accepted proposal.
    SbReceived<RaCSvrEvent_MSG_COMM_FRIEND_REGISTER_NTF> registered;
    registered->friendInfo.idChar = 8;
    registered->friendInfo.phone = 42;
    PutWireName(registered->friendInfo.name, u"Dee Again");
    scope.Take();
    process->ProcessMessage(registered.Get());
    EXPECT_EQ(1, book.IsFriend(8));
    EXPECT_EQ("Dee Again", phoneChat->GetPartnerName());
    lines = scope.Take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("0000FF", lines.back().substr(lines.back().size() - 6));

    // Offered while the chat is not active: refused at once with 0.
    SbReceived<RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_RESPONSE_REQ> offered;
    offered->requesterID = 31;
    offered->requesterPhone = 99;
    engine.Take();
    process->ProcessMessage(offered.Get());
    EXPECT_EQ((std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_RESPONSE_ANS>([](auto &m) {
                  m.result = static_cast<SBMSG::_TypeResultCode>(0);
                  m.requesterID = 31;
              })}),
              engine.Take());

    // Block answers: 744 on success, 743 otherwise, both red.
    for (int result : {1, 0})
    {
        SbReceived<RaCSvrEvent_MSG_COMM_RCVDENY_REGISTER_ANS> blocked;
        blocked->result = static_cast<SBMSG::_TypeResultCode>(result);
        blocked->rcvdenyInfo.idChar = 60 + result;
        scope.Take();
        process->ProcessMessage(blocked.Get());
        lines = scope.Take();
        ASSERT_EQ(1u, lines.size()) << result;
        EXPECT_EQ("Chat " + GetLocaleStringEx(result == 1 ? 744 : 743, nullptr, 1, 1) + " FF0000", lines[0]);
        EXPECT_EQ(result, book.IsDenied(60 + result));
    }

    // The memo's save answer: kept and the next memo shown; a refusal shows kind 22.
    const SBMSG::MEMO_INFO first = PhoneMemo(5, 9, 43);
    const SBMSG::MEMO_INFO second = PhoneMemo(6, 9, 43);
    w.recv->ShowMemo(first);
    w.recv->QueueMemo(second);
    SbReceived<RaCSvrEvent_MSG_COMM_MEMO_SAVE_ANS> saved;
    saved->result = static_cast<SBMSG::_TypeResultCode>(1);
    saved->memoInfo = first;
    process->ProcessMessage(saved.Get());
    EXPECT_EQ(1, book.GetSavedMemoCount());
    EXPECT_EQ(6, w.recv->GetMemo().idMemoInfo);
    saved->result = static_cast<SBMSG::_TypeResultCode>(0);
    process->ProcessMessage(saved.Get());
    EXPECT_EQ(22, w.errorBox->GetKind());
    EXPECT_EQ(6, w.recv->GetMemo().idMemoInfo);

    chat.ResetLogs();
}

// The auction rows: the in-game control's creation and deletion, the dispatcher's and the process's
// rows reach the one state and its bound window, the own avatar's pending item is the state's copy,
// and Esc closes the window; without a state every row does nothing. Both classes are bound once.
TEST(RaGameEngineDX9UICalls, TheAuctionRowsReachTheStateAndItsWindow)
{
    ExpectBoundOnce("RaCGameAuctionMainFrame", &RaCGameAuctionMainFrame::s_Class);
    ExpectBoundOnce("RaCGameAuctionGoodsList", &RaCGameAuctionGoodsList::s_Class);
    RaUICALLS &c = g_RaUICalls;
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetAuctionPendingItem);
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetAuctionPendingItem());
    EXPECT_EQ(nullptr, c.pfnRaCAuctionMgrGetSelectedProduct());
    EXPECT_EQ(0, c.pfnRaCAuctionMgrGetTab());
    c.pfnRaCAuctionMgrEndWait(); // nothing
    c.pfnRaCAuctionDataSetOpenedFromNpc(1);

    void *made = c.pfnRaCAuctionDataCreate();
    RaCAuctionMgr *auction = RaCAuctionMgr::GetSingletonPtr();
    ASSERT_EQ(made, auction);
    c.pfnRaCAuctionMgrSetSelectionEnabled(0);
    EXPECT_EQ(0, auction->IsReady());
    c.pfnRaCAuctionDataSetOpenedFromNpc(1);
    EXPECT_EQ(1, auction->IsReady());

    RaITEMINFO item;
    item.itemCate = 3;
    item.itemType = 201;
    item.count = 4;
    auction->SetPendingItem(&item);
    auction->SetPendingProductKey(0x0000000900000005ull);
    auction->SetMoneyBefore(1234);
    item.itemType = 0; // the state keeps its own copy
    const RaITEMINFO *pending = g_RaGameCalls.pfnGetAuctionPendingItem();
    ASSERT_NE(nullptr, pending);
    EXPECT_EQ(201, pending->itemType);
    const uint8_t *selected = c.pfnRaCAuctionMgrGetSelectedProduct();
    ASSERT_NE(nullptr, selected);
    int64_t count = 0;
    std::memcpy(&count, selected + sizeof(SBMSG::ITEM_REF_EX), sizeof(count));
    EXPECT_EQ(4, count);
    EXPECT_EQ(1234, c.pfnRaCAuctionMgrGetSelectedAmount());
    int32_t low = 0, high = 0;
    c.pfnRaCAuctionMgrGetListPosition(&low, &high);
    EXPECT_EQ(5, low);
    EXPECT_EQ(9, high);

    // A bound window: the answers unlock it, the page follows, Esc closes it.
    auto *window = new RaCGameAuctionMainFrame;
    auction->SetMainFrame(window);
    window->Lock();
    EXPECT_TRUE(window->IsBusy());
    c.pfnRaCAuctionMgrEndWait();
    EXPECT_FALSE(window->IsBusy());
    c.pfnRaCAuctionMgrSetPage(4);
    EXPECT_EQ(4, window->GetPage());
    c.pfnRaCAuctionMgrRequestRefresh(1);
    EXPECT_TRUE(window->IsBusy()) << "a list request is out";
    c.pfnRaCAuctionMgrRequestPage(5, 9);
    EXPECT_EQ(1, window->GetPage()) << "the received goods went and the pages were dealt again";
    WQMsgList<SBMSG::AUCTION_PRODUCT_INFO> products;
    products.resize(2);
    c.pfnRaCAuctionMgrSetProductList(&products);
    c.pfnRaCAuctionMgrSetProductListWithBids(nullptr, &products);
    MIBase2D *node = RaOpaqueNode(window);
    node->Show(true);
    c.pfnRaCGameWindowsClose(window);
    EXPECT_FALSE(node->IsVisible());
    auction->SetTab(2);
    EXPECT_EQ(2, c.pfnRaCAuctionMgrGetTab());

    c.pfnRaCAuctionDataDelete(made);
    EXPECT_EQ(nullptr, RaCAuctionMgr::GetSingletonPtr());
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetAuctionPendingItem());
    node->Destroy();
    node->Release();
}

// The action window's rows: the state's steps open it with a goods row, the inventory's sale item,
// the confirm box's answers close it, and its questions reach the confirm box; another class takes
// nothing. The five classes are bound once.
TEST(RaGameEngineDX9UICalls, TheAuctionActionRowsReachTheWindowAndTheConfirmBox)
{
    ExpectBoundOnce("RaCGameAuctionActionFrame", &RaCGameAuctionActionFrame::s_Class);
    ExpectBoundOnce("RaCGameAuctionBid", &RaCGameAuctionBid::s_Class);
    ExpectBoundOnce("RaCGameAuctionSale", &RaCGameAuctionSale::s_Class);
    ExpectBoundOnce("RaCGameAuctionPeriodPopup", &RaCGameAuctionPeriodPopup::s_Class);
    ExpectBoundOnce("RaCGameAuctionPriceEditBox", &RaCGameAuctionPriceEditBox::s_Class);
    DebugCapture log; // the main window without its controls
    RaUICALLS &c = g_RaUICalls;
    auto *root = new RaCGameFrameRoot;
    auto *main = AddUINode(root, new RaCGameAuctionMainFrame);
    auto *action = AddUINode(root, new RaCGameAuctionActionFrame);
    auto *sale = AddUINode(action, new RaCGameAuctionSale);
    auto *bid = AddUINode(action, new RaCGameAuctionBid);
    auto *box = AddUINode(root, new RaCGameError2Frame);
    action->InitFrame();
    ASSERT_EQ(sale, action->GetSalePanel());
    ASSERT_EQ(bid, action->GetBidPanel());
    void *made = c.pfnRaCAuctionDataCreate();
    RaCAuctionMgr *auction = RaCAuctionMgr::GetSingletonPtr();
    ASSERT_NE(nullptr, auction);
    auction->SetMainFrame(main);
    auction->SetTab(RaCAuctionMgr::TAB_MY_SALES);

    AuctionGoods row;
    row.productKey = 0x0000000200000009ull;
    row.price = 500;
    row.instantPrice = 900;
    row.periodIndex = 2;
    row.item.itemCate = 2;
    row.item.itemType = 100;
    row.item.itemSN = 0x31;
    row.item.count = 0x0000000400000006ll;
    auction->OpenActionWindow(RaCAuctionMgr::MODE_MY_SALE, &row);
    EXPECT_TRUE(RaOpaqueNode(action)->IsVisible());
    EXPECT_FALSE(RaOpaqueNode(main)->IsEnabled());
    EXPECT_EQ(RaCAuctionMgr::MODE_MY_SALE, action->GetMode());
    EXPECT_EQ(2, sale->GetPeriod());
    EXPECT_EQ(900, bid->GetInstantPrice());
    EXPECT_EQ(6, action->GetAmount());
    ASSERT_NE(nullptr, action->GetItem());
    EXPECT_EQ(0x31u, action->GetItem()->itemSN);
    EXPECT_EQ(row.productKey, action->GetProductKey());
    EXPECT_EQ(row.endTime, action->GetEndTime());

    // The confirm box's questions and answers.
    c.pfnRaCGameError2FrameAskAuctionUnregister(box, "Sword");
    EXPECT_EQ(RaCGameError2Frame::KIND_AUCTION_UNREGISTER, box->GetKind());
    c.pfnRaCGameError2FrameAskAuctionBuy(box, "Sword", 900);
    EXPECT_EQ(RaCGameError2Frame::KIND_AUCTION_BUY, box->GetKind());
    c.pfnRaCGameError2FrameAskAuctionBuy(action, "Sword", 900); // another class
    c.pfnRaCGameAuctionActionFrameConfirmUnregist(main);
    EXPECT_TRUE(RaOpaqueNode(action)->IsVisible());
    c.pfnRaCGameAuctionActionFrameConfirmUnregist(action);
    EXPECT_FALSE(RaOpaqueNode(action)->IsVisible());
    EXPECT_TRUE(RaOpaqueNode(main)->IsEnabled());
    auction->OpenActionWindow(RaCAuctionMgr::MODE_BID, &row);
    c.pfnRaCGameAuctionActionFrameConfirmInstantBuy(action);
    EXPECT_FALSE(RaOpaqueNode(action)->IsVisible());

    // The inventory's sale: the register mode, then the item.
    c.pfnRaCAuctionMgrOpenActionWindow(RaCAuctionMgr::MODE_REGISTER);
    EXPECT_EQ(RaCAuctionMgr::MODE_REGISTER, action->GetMode());
    EXPECT_EQ(nullptr, action->GetItem());
    RaITEMINFO sword = row.item;
    sword.count = 1;
    c.pfnRaCGameAuctionActionFrameSetSaleItem(main, &sword, 10, 20);
    EXPECT_EQ(nullptr, action->GetItem());
    c.pfnRaCGameAuctionActionFrameSetSaleItem(action, &sword, 10, 20);
    ASSERT_NE(nullptr, action->GetItem());
    EXPECT_EQ(1, action->GetAmount());

    c.pfnRaCAuctionDataDelete(made);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

TEST(RaGameEngineDX9UICalls, TheNpcShopRowsReachTheBuyAndSellWindowsAndTheSkillTooltip)
{
    ExpectBoundOnce("RaCGameNPCItemBuyFrame", &RaCGameNPCItemBuyFrame::s_Class);
    ExpectBoundOnce("RaCGameNPCItemSellFrame", &RaCGameNPCItemSellFrame::s_Class);
    ExpectBoundOnce("RaCGameSkillItemDescFrame", &RaCGameSkillItemDescFrame::s_Class);
    ExpectBoundOnce("RaCGameSkillDescRequireNextLvFrame", &RaCGameSkillDescRequireNextLvFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    auto *root = new RaCGameFrameRoot;
    auto *buy = AddUINode(root, new RaCGameNPCItemBuyFrame);
    auto *sell = AddUINode(root, new RaCGameNPCItemSellFrame);
    auto *tip = AddUINode(root, new RaCGameSkillItemDescFrame);
    buy->InitFrame();
    sell->InitFrame();
    tip->InitFrame();
    RaCUIModeSwitcher switcher(root);
    g_pUIModeSwitcher = &switcher;

    // The sale lists (the received lists) reach the window; another class takes nothing.
    SBMSG::MSG_GAME_NPC_DIALOG_SALE_LIST_NTF items;
    items.vecItem.push_back({static_cast<int32_t>(RaPackItemRef(3, 200)), 40});
    c.pfnRaCGameNPCItemBuyFrameSetSaleList(sell, 9, &items.vecItem);
    c.pfnRaCGameNPCItemBuyFrameSetSaleList(buy, 9, nullptr);
    EXPECT_EQ(0, buy->GetNpc());
    c.pfnRaCGameNPCItemBuyFrameSetSaleList(buy, 9, &items.vecItem);
    EXPECT_EQ(9, buy->GetNpc());
    ASSERT_EQ(1u, buy->GetOffers().size());
    EXPECT_EQ(200, buy->GetOffers()[0].itemType);
    EXPECT_EQ(0, c.pfnRaCGameNPCItemBuyFrameGetStatusFlag());
    SBMSG::MSG_GAME_NPC_DIALOG_SALE_SKILL_LIST_NTF skills;
    skills.vecSkill.push_back({77, 5, 1});
    c.pfnRaCGameNPCItemBuyFrameSetSaleListEx(buy, 10, &skills.vecSkill);
    EXPECT_EQ(10, buy->GetNpc());
    EXPECT_EQ(1, c.pfnRaCGameNPCItemBuyFrameGetStatusFlag()) << "the skill mode";

    // The episode result's close leaves the NPC as EndBuy does.
    RaOpaqueNode(buy)->Show(true);
    c.pfnRaCGameNPCItemBuyFrameClose(buy);
    EXPECT_EQ(0, buy->GetNpc());
    EXPECT_TRUE(buy->GetOffers().empty());
    EXPECT_FALSE(RaOpaqueNode(buy)->IsVisible());

    // The sell window's open and the dispatcher's price answer (low and high words).
    c.pfnRaCGameNPCItemSellFrameOpen(sell, 12);
    EXPECT_EQ(12, sell->GetNpc());
    c.pfnRaCGameNPCItemSellFrameShowSellPrice(sell, 3, 200, 5, 1);
    EXPECT_EQ((int64_t{1} << 32) + 5, sell->GetSellPrice(3, 200));
    c.pfnRaCGameNPCItemSellFrameShowSellPrice(sell, 3, 201, -1, -1);
    EXPECT_EQ(-1, sell->GetSellPrice(3, 201));

    // Esc: each window's own leave; another class goes to the close filled before.
    c.pfnRaCGameNPCItemBuyFrameSetSaleList(buy, 9, &items.vecItem);
    c.pfnRaCGameWindowsClose(buy);
    EXPECT_EQ(0, buy->GetNpc());
    RaOpaqueNode(sell)->Show(true);
    c.pfnRaCGameWindowsClose(sell);
    EXPECT_FALSE(RaOpaqueNode(sell)->IsVisible());
    c.pfnRaCGameWindowsClose(nullptr);

    // The skill tooltip's rows: an unknown skill refreshes what it showed.
    c.pfnRaCGameSkillItemDescFrameSetSkill(tip, 4242);
    c.pfnRaCGameSkillItemDescFrameSetCommonSkill(tip, 4242);
    EXPECT_EQ(0, tip->GetLevel());
    c.pfnRaCGameSkillItemDescFrameSetSkill(buy, 4242);

    g_pUIModeSwitcher = nullptr;
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The exit-frame manager's rows: the creation entry makes the one manager with the frame root, the
// delete entry takes it and its class-wide pointer away; each row reaches its operation on it, and
// without one they do nothing and the getter answers 0. The two frame classes are bound.
TEST(RaGameEngineDX9UICalls, TheExitFrameManagerRowsReachTheOneManager)
{
    ExpectBoundOnce("RaCGameAvatarDieFrame", &RaCGameAvatarDieFrame::s_Class);
    ExpectBoundOnce("RaCGameSchoolExitFrame", &RaCGameSchoolExitFrame::s_Class);
    DebugCapture log; // no windows, menu or sounds here
    ASSERT_EQ(nullptr, RaCExitFrameMgr::GetSingletonPtr());
    UICallRaCExitFrameMgrSetExitFrameState(1);
    UICallRaCExitFrameMgrSetState(2);
    UICallRaCExitFrameMgrToggleExitFrame();
    UICallRaCExitFrameMgrShowDeathFrame();
    EXPECT_EQ(0, UICallRaCExitFrameMgrGetState());
    UICallRaCExitFrameMgrDelete(nullptr);

    auto *root = new RaCGameFrameRoot;
    void *made = UICallRaCExitFrameMgrCreate(root);
    ASSERT_NE(nullptr, made);
    RaCExitFrameMgr *manager = RaCExitFrameMgr::GetSingletonPtr();
    EXPECT_EQ(made, static_cast<void *>(manager));
    EXPECT_EQ(root, manager->GetFrameRoot());
    const int zone = GetGameDetail(10);
    const struct
    {
        void (*step)();
        int zone;
        int state;
    } steps[] = {
        {[] { UICallRaCExitFrameMgrSetExitFrameState(1); }, 2, 1},
        {[] { UICallRaCExitFrameMgrToggleExitFrame(); }, 2, 1}, // blocked
        {[] { UICallRaCExitFrameMgrSetState(0); }, 2, 0},
        {[] { UICallRaCExitFrameMgrToggleExitFrame(); }, 2, 3}, // the room window's view
        {[] { UICallRaCExitFrameMgrToggleExitFrame(); }, 2, 0},
        {[] { UICallRaCExitFrameMgrToggleExitFrame(); }, 1, 2}, // the school exit frame
        {[] { UICallRaCExitFrameMgrShowDeathFrame(); }, 1, 4},
        {[] { UICallRaCExitFrameMgrToggleExitFrame(); }, 1, 4}, // dead
        {[] { UICallRaCExitFrameMgrSetExitFrameState(0); }, 1, 0},
    };
    int n = 0;
    for (const auto &s : steps)
    {
        SetGameDetail(10, s.zone);
        s.step();
        EXPECT_EQ(s.state, UICallRaCExitFrameMgrGetState()) << "step " << n++;
    }
    SetGameDetail(10, zone);
    UICallRaCExitFrameMgrDelete(made);
    EXPECT_EQ(nullptr, RaCExitFrameMgr::GetSingletonPtr());
    EXPECT_EQ(0, UICallRaCExitFrameMgrGetState());
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The room window's rows of the in-play view: the running episode read in (without the episode-info
// manager, no teams) and the window placed; nothing on a frame of another class.
TEST(RaGameEngineDX9UICalls, TheInPlayViewRowsReachTheRoomWindow)
{
    DebugCapture log;
    auto *root = new RaCGameFrameRoot;
    auto *room = AddUINode(root, new RaCGameEpisodeRoomCommonFrame);
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    room->InitFrame();
    ASSERT_EQ(1, room->GetTeamCount());
    const POINT far = {-999, -999};
    RaOpaqueNode(room)->SetPosition(&far);
    UICallRaCGameEpisodeRoomCommonFrameShowCurrentEpisode(other);
    UICallRaCGameEpisodeRoomCommonFramePlaceFrame(other);
    EXPECT_EQ(1, room->GetTeamCount());
    POINT at = {};
    RaOpaqueNode(room)->GetPosition(&at);
    EXPECT_EQ(-999, at.x);
    UICallRaCGameEpisodeRoomCommonFrameShowCurrentEpisode(room);
    EXPECT_EQ(0, room->GetTeamCount());
    UICallRaCGameEpisodeRoomCommonFramePlaceFrame(room);
    RaOpaqueNode(room)->GetPosition(&at);
    EXPECT_NE(-999, at.x);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

TEST(RaGameEngineDX9UICalls, ThePremiumShopMainWindowRowsReachTheWindow)
{
    ExpectBoundOnce("RaCGlintItemShopMainFrame", &RaCGlintItemShopMainFrame::s_Class);
    ExpectBoundOnce("RaCGlintItemShopErrorFrame", &RaCGlintItemShopErrorFrame::s_Class);
    ExpectBoundOnce("RaCGlintItemShopItemDesc", &RaCGlintItemShopItemDesc::s_Class);
    RaUICALLS &c = g_RaUICalls;
    auto *root = new RaCGameFrameRoot;
    auto *window = AddUINode(root, new RaCGlintItemShopMainFrame);
    auto *error = AddUINode(root, new RaCGlintItemShopErrorFrame);
    auto *box = AddUINode(root, new RaCGameError1Frame);
    {
        DebugCapture quiet; // the frames without their controls are logged
        window->InitFrame();
        error->InitFrame();
        box->InitFrame();
    }
    RaOpaqueNode(error)->Show(false);
    RaOpaqueNode(box)->Show(false);
    // Another window's frame, or none: nothing.
    for (RaCFrameCommon *other : {static_cast<RaCFrameCommon *>(error), static_cast<RaCFrameCommon *>(nullptr)})
    {
        c.pfnRaCGlintItemShopMainFrameShowMoneyBalance(other, 5);
        c.pfnRaCGlintItemShopMainFrameShowGlintBalance(other, 5);
        c.pfnRaCGlintItemShopMainFrameShowListTab(other, 4);
        c.pfnRaCGlintItemShopMainFrameShowShortage(other, 0);
        c.pfnRaCGlintItemShopMainFrameShowShortage(other, 1);
    }
    EXPECT_TRUE(RaOpaqueNode(window)->IsEnabled());
    EXPECT_FALSE(RaOpaqueNode(error)->IsVisible());
    EXPECT_FALSE(RaOpaqueNode(box)->IsVisible());
    // The window's: Glint short shows the shop's own error frame, money short the first error box.
    c.pfnRaCGlintItemShopMainFrameShowShortage(window, 0);
    EXPECT_TRUE(RaOpaqueNode(error)->IsVisible());
    EXPECT_FALSE(RaOpaqueNode(box)->IsVisible());
    {
        DebugCapture quiet;
        c.pfnRaCGlintItemShopMainFrameShowShortage(window, 1);
    }
    EXPECT_TRUE(RaOpaqueNode(box)->IsVisible());
    c.pfnRaCGlintItemShopMainFrameShowListTab(window, 4);
    EXPECT_FALSE(RaOpaqueNode(window)->IsEnabled()) << "disabled while the info body shows";

    window->FinishFrame();
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The cart's rows from the buy, sell and inventory windows, the crystal process's rows and Esc on
// the crystal window reach the cart and the crystal window; a failed answer resets the cart.
TEST(RaGameEngineDX9UICalls, TheTradeCartAndCrystalRowsReachTheirWindows)
{
    ExpectBoundOnce("RaCGameTradeCartFrame", &RaCGameTradeCartFrame::s_Class);
    ExpectBoundOnce("RaCGameCrystalFrame", &RaCGameCrystalFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    enum : int32_t
    {
        PIECE = 209, // a crystal piece of kind 9
        CRYSTAL = 502,
        SWORD = 100,
    };
    g_RaCItemDB.Reload();
    {
        SbTableWriter consumables, enchants;
        consumables.AddInt(PIECE).AddCharString("co").AddWordString(u"Piece").AddWordString(u"").AddWordString(u"");
        consumables.AddInt(9).AddInt(0).AddInt(0).AddInt(0).EndRow();
        enchants.AddInt(CRYSTAL).AddCharString("en").AddWordString(u"Crystal").AddWordString(u"").AddWordString(u"");
        enchants.AddInt(1).AddInt(3).AddInt(4).EndRow();
        for (auto [table, rows] : {std::pair{int{RaCItemDB::TABLE_CONSUMABLES}, &consumables},
                                   std::pair{int{RaCItemDB::TABLE_ENCHANT_ITEMS}, &enchants}})
        {
            const std::string plain = rows->GetPlain();
            DecryptManager bytes;
            ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
            ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
        }
    }
    struct Control : RaCControl
    {
        explicit Control(RaCFrameRoot *root)
        {
            m_pFrameRoot = root;
        }
        ~Control() override
        {
            m_pFrameRoot = nullptr; // the test's to destroy
        }
    };
    DebugCapture log;
    RaCUIMgr manager;
    RaCItemInventory inventory;
    inventory.SetMoney(100);
    inventory.AppendConsumable(PIECE, 200);
    manager.SetUIObjectSlot(1, 5, &inventory);
    RaCHeldItemList held;
    held.Reset();
    auto *root = new RaCGameFrameRoot;
    auto *cart = AddUINode(root, new RaCGameTradeCartFrame);
    auto *crystal = AddUINode(root, new RaCGameCrystalFrame);
    auto *buy = AddUINode(root, new RaCGameNPCItemBuyFrame);
    auto *sell = AddUINode(root, new RaCGameNPCItemSellFrame);
    auto *popup = AddUINode(root, new RaCGameCoItemCountFrame);
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{cart, crystal, buy, sell, popup})
        frame->InitFrame();
    RaCUIModeSwitcher switcher(root);
    g_pUIModeSwitcher = &switcher;
    const auto count = [&] {
        RaITEMINFO piece;
        piece.itemCate = 3;
        piece.itemType = PIECE;
        return FindInventoryItem(&inventory, &piece)->count;
    };

    // The buy window's attach and offer.
    SBMSG::MSG_GAME_NPC_DIALOG_SALE_LIST_NTF items;
    items.vecItem.push_back({static_cast<int32_t>(RaPackItemRef(2, SWORD)), 40});
    buy->ShowSaleList(9, items.vecItem);
    c.pfnRaCGameTradeCartFrameAttachTo(cart, buy);
    EXPECT_EQ(RaCGameTradeCartFrame::PARENT_BUY, cart->GetParent());
    RaITEMINFO offer = buy->GetOffers()[0];
    c.pfnRaCGameTradeCartFrameAddBuyItem(cart, &offer, 0, 0);
    c.pfnRaCGameTradeCartFrameAddBuyItem(buy, &offer, 0, 0); // another class: nothing
    ASSERT_EQ(1u, cart->GetEntries().size());
    EXPECT_EQ(40, cart->GetTotal());

    // The sell window's price answer has the cart recompute.
    c.pfnRaCGameTradeCartFrameAttachTo(cart, sell);
    EXPECT_EQ(RaCGameTradeCartFrame::PARENT_SELL, cart->GetParent());
    cart->AddToCart(&offer, 1);
    c.pfnRaCGameNPCItemSellFrameShowSellPrice(sell, 2, SWORD, 70, 0);
    EXPECT_EQ(70, cart->GetTotal());

    // The crystal window attaches the cart; the inventory's right click puts pieces in.
    crystal->ResetFrame();
    EXPECT_EQ(RaCGameTradeCartFrame::MODE_CRYSTAL, cart->GetMode());
    EXPECT_EQ(166, c.pfnRaCGameCrystalFrameGetNPCKind(crystal));
    EXPECT_EQ(0, c.pfnRaCGameCrystalFrameGetNPCKind(cart));
    RaITEMINFO piece;
    piece.itemCate = 3;
    piece.itemType = PIECE;
    piece.count = 200;
    c.pfnRaCGameTradeCartFrameDropItem(cart, &piece, 1, 10, 10);
    ASSERT_NE(nullptr, cart->GetPending());
    cart->OnCountEntered(0, 100);
    EXPECT_EQ(100, cart->GetCountSum());
    EXPECT_EQ(100, count());
    c.pfnRaCGameTradeCartFrameRemoveFromCart(cart, &piece, 10, 10);
    EXPECT_EQ(0, cart->IsAdding());
    EXPECT_EQ(100, popup->GetMaximum());

    // The level answer through the crystal process shows the crystal; a failed one resets the cart.
    Control control(root);
    RaCCrystalEventProcess process;
    process.SetGameControl(&control);
    SbReceived<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_LEVEL_ANS> level;
    level->result = SBMSG::RC_SUCCEED;
    level->type = 2;
    level->level = 4;
    process.ProcessMessage(level.Get());
    EXPECT_EQ(CRYSTAL, crystal->GetResultItem().itemType);
    level->result = static_cast<SBMSG::_TypeResultCode>(10081);
    process.ProcessMessage(level.Get());
    EXPECT_TRUE(cart->GetEntries().empty());
    EXPECT_EQ(200, count()) << "the pieces given back";
    EXPECT_EQ(-1, crystal->GetCrystalType());

    // The crystal made: the window and the cart start again.
    c.pfnRaCGameTradeCartFrameDropItem(cart, &piece, 1, 10, 10);
    cart->OnCountEntered(0, 100);
    c.pfnRaCGameCrystalFrameShowCrystalLevel(crystal, 2, 4);
    EXPECT_EQ(4, crystal->GetCrystalLevel());
    SbReceived<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTALLIZE_ANS> made;
    made->result = SBMSG::RC_SUCCEED;
    made->crystal.head = static_cast<int32_t>(RaPackItemRef(5, CRYSTAL));
    process.ProcessMessage(made.Get());
    EXPECT_TRUE(cart->GetEntries().empty());
    EXPECT_EQ(-1, crystal->GetCrystalType());
    c.pfnRaCGameTradeCartFrameDropItem(cart, &piece, 1, 10, 10);
    cart->OnCountEntered(0, 5);
    c.pfnRaCGameTradeCartFrameOnCrystalFailed(cart);
    EXPECT_TRUE(cart->GetEntries().empty());

    // Esc on the crystal window leaves it; the other windows' closes stay.
    RaOpaqueNode(crystal)->Show(true);
    c.pfnRaCGameWindowsClose(crystal);
    EXPECT_FALSE(RaOpaqueNode(crystal)->IsVisible());
    buy->ShowSaleList(9, items.vecItem);
    c.pfnRaCGameWindowsClose(buy);
    EXPECT_EQ(0, buy->GetNpc());

    g_pUIModeSwitcher = nullptr;
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    g_RaCItemDB.Reload();
}

namespace
{
// A screen holder of the root without a page: it loads no page files.
struct RootOnlyControl : RaCControl
{
    explicit RootOnlyControl(RaCFrameRoot *root)
    {
        m_pFrameRoot = root;
    }
    ~RootOnlyControl() override
    {
        m_pFrameRoot = nullptr; // the test's to destroy
    }
};
} // namespace

// The ante-room popups' rows, through the wait-room process: an invitation with option 23 on and the
// gate open fills and shows the invitation, which answers 2 by itself after 5 seconds; a kick
// question for a known waiter shows the question, whose yes sends 0; an unknown waiter gets no
// popup and no answer. On another class every row does nothing.
TEST(RaGameEngineDX9UICalls, TheAnteroomPopupRowsReachTheInvitationAndTheKickQuestion)
{
    ExpectBoundOnce("RaCGameAnteroomInviteFrame", &RaCGameAnteroomInviteFrame::s_Class);
    ExpectBoundOnce("RaCGameAnteroomReplyFrame", &RaCGameAnteroomReplyFrame::s_Class);
    DebugCapture log; // no alarm manager, page files or mode switcher here
    PlatformUseFakeClock(true);
    RaPhoneRequestEngine engine;
    RaCSvrRequestSender sender;
    RaCGameConfigMgr options;
    options.SetGameConfig(23, 1);
    RaCRoomData store;
    auto *root = new RaCGameFrameRoot;
    auto *invite = AddUINode(root, new RaCGameAnteroomInviteFrame);
    auto *reply = AddUINode(root, new RaCGameAnteroomReplyFrame);
    auto *yes = AddUINode(reply, new RaCRenderButton);
    RaOpaqueNode(yes)->SetControlID(RaCGameAnteroomReplyFrame::ID_YES);
    auto *users = AddUINode(root, new RaCGameEpisodeUserListFrame);
    AddUINode(users, new RaCAnteRoomWaiterList);
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    invite->InitFrame();
    reply->InitFrame();
    users->InitFrame();
    RaOpaqueNode(invite)->Show(false);
    RaOpaqueNode(reply)->Show(false);
    {
        RootOnlyControl control(root);
        RaCEpisodeRoomEventProcess room;
        room.SetGameControl(&control);
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_INVITE_PROPOSE_REQ> ask;
            ask->pc.name[0] = u'A';
            const std::u16string title = u"Fun room";
            std::copy(title.begin(), title.end(), ask->room.title);
            ask->room.idEpisodeType = 3;
            const std::u16string password = u"pw9";
            std::copy(password.begin(), password.end(), ask->password);
            room.ProcessMessage(ask.Get());
        }
        EXPECT_TRUE(RaOpaqueNode(invite)->IsVisible());
        EXPECT_TRUE(invite->IsAsking());
        EXPECT_EQ(std::vector<std::string>{}, engine.Take());
        UICallRaCGameAnteroomInviteFrameUpdate(invite, 0.5f);
        PlatformAdvanceFakeClock(5'000'000'000ull);
        invite->OnUpdate();
        EXPECT_EQ(std::vector<std::string>{RaPhoneRequestEngine::Line(30343, {2})}, engine.Take());
        EXPECT_FALSE(RaOpaqueNode(invite)->IsVisible());
        EXPECT_FALSE(invite->IsAsking());

        // The waiter 7 is known, 8 is not.
        users->SetInRoom(1);
        RaROOMUSER waiter = {};
        waiter.idChar = 7;
        std::strcpy(waiter.szName, "Bob");
        users->AddWaiter(waiter);
        for (int id : {8, 7})
        {
            SbReceived<RaCSvrEvent_MSG_WAIT_ROOM_KICKOUT_QUESTION_REQ> kick;
            kick->idChar = id;
            room.ProcessMessage(kick.Get());
            EXPECT_EQ(id == 7, RaOpaqueNode(reply)->IsVisible()) << id;
            EXPECT_EQ(id == 7, reply->IsAsking()) << id;
        }
        EXPECT_EQ(std::vector<std::string>{}, engine.Take());
        reply->OnNotify(RaOpaqueNode(yes), 0x10000);
        EXPECT_EQ(std::vector<std::string>{RaPhoneRequestEngine::Line(30347, {0})}, engine.Take());
        EXPECT_FALSE(RaOpaqueNode(reply)->IsVisible());
    }
    const SBMSG::PC_INFO pc = {};
    const SBMSG::ROOM_INFO info = {};
    UICallRaCGameAnteroomInviteFrameReset(other);
    UICallRaCGameAnteroomInviteFrameSetup(other, &pc, &info, "");
    UICallRaCGameAnteroomInviteFrameSetup(invite, nullptr, &info, "");
    UICallRaCGameAnteroomInviteFrameUpdate(other, 0.5f);
    UICallRaCGameAnteroomReplyFrameReset(other);
    UICallRaCGameAnteroomReplyFrameAskKickout(other, "Bob");
    EXPECT_FALSE(invite->IsAsking());
    UICallRaCGameAnteroomInviteFrameSetup(invite, &pc, &info, "");
    EXPECT_TRUE(invite->IsAsking());
    UICallRaCGameAnteroomReplyFrameAskKickout(reply, "Bob");
    EXPECT_TRUE(reply->IsAsking());
    EXPECT_EQ(std::string::npos, log.Text().find("pw9")) << "the password is never logged";
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    PlatformUseFakeClock(false);
}

// The high-score window's rows, through the lobby and ranking processes: the lobby entry hands the
// offered episodes to the window; an answer is stored only when its serial is above the held one
// (unsigned) for an episode and category of the store, and the window is shown in every case.
TEST(RaGameEngineDX9UICalls, TheRankingProcessStoresThroughTheHighScoreWindow)
{
    ExpectBoundOnce("RaCGameEpisodeLobbyHighScoreFrame", &RaCGameEpisodeLobbyHighScoreFrame::s_Class);
    ExpectBoundOnce("RaCHighScoreList", &RaCHighScoreList::s_Class);
    DebugCapture log; // no page files, alarm manager or help here
    RaCRoomData store;
    auto *root = new RaCGameFrameRoot;
    auto *lobby = AddUINode(root, new RaCGameEpisodeLobbyFrame);
    auto *scores = AddUINode(root, new RaCGameEpisodeLobbyHighScoreFrame);
    AddUINode(scores, new RaCGameEpisodeLobbyList);
    auto *rows = AddUINode(scores, new RaCHighScoreList);
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    lobby->InitFrame();
    scores->InitFrame();
    {
        RootOnlyControl control(root);
        RaCLobbyEventProcess process;
        process.SetGameControl(&control);
        RaCLobbyRankingEventProcess ranking;
        ranking.SetGameControl(&control);
        {
            SbReceived<RaCSvrEvent_MSG_LOBBY_ENTER_NTF> enter;
            for (int id : {3, 5, 7})
                enter->vecAvailEpisodeType.push_back({id, 1.0f, 1.0f, 1.0f});
            enter->cntMaxRoom = 40;
            process.ProcessMessage(enter.Get());
        }
        EXPECT_EQ(3u, scores->GetEpisodeCount()) << "the lobby entry serves the offered episodes";

        struct Answer
        {
            uint32_t episode;
            uint8_t cate;
            int32_t sn;
            size_t entries;
            uint32_t held; // the serial of (episode, cate) afterwards
            size_t stored; // the entries stored for (episode, cate) afterwards
        };
        const Answer answers[] = {
            {5, 2, 4, 2, 4, 2},                              // stored
            {5, 2, 4, 3, 4, 2},                              // the same serial: ignored
            {5, 2, 3, 1, 4, 2},                              // an older one: ignored
            {5, 2, int32_t(0x80000000u), 1, 0x80000000u, 1}, // above, unsigned
            {9, 2, 8, 2, 0, 0},                              // an episode outside the store
            {5, 3, 8, 2, 0, 0},                              // a category outside the store
            {7, 1, 1, 0, 1, 0},                              // an empty ranking with a newer serial
        };
        for (const Answer &a : answers)
        {
            SCOPED_TRACE(std::to_string(a.episode) + "/" + std::to_string(a.cate) + "/" + std::to_string(a.sn));
            RaOpaqueNode(scores)->Show(false);
            SbReceived<RaCSvrEvent_MSG_LOBBY_RANKING_ANS> answer;
            answer->idEpisodeType = a.episode;
            answer->cate = a.cate;
            answer->sn = a.sn;
            answer->rank.resize(a.entries);
            ranking.ProcessMessage(answer.Get());
            EXPECT_TRUE(RaOpaqueNode(scores)->IsVisible());
            EXPECT_EQ(a.held, UICallRaCGameEpisodeLobbyHighScoreFrameGetHeldCount(scores, a.episode, a.cate));
            RaCGameEpisodeLobbyHighScoreFrame::RankList kept;
            scores->GetRanking(a.episode, a.cate, &kept);
            EXPECT_EQ(a.stored, kept.size());
        }
        EXPECT_TRUE(rows->GetRows().empty()) << "episode 0 on view";
    }
    RaCGameEpisodeLobbyHighScoreFrame::RankList ranks;
    ranks.resize(1);
    EXPECT_EQ(0u, UICallRaCGameEpisodeLobbyHighScoreFrameGetHeldCount(other, 5, 2));
    UICallRaCGameEpisodeLobbyHighScoreFrameAddRanks(other, 5, 2, &ranks);
    UICallRaCGameEpisodeLobbyHighScoreFrameAddRanks(scores, 5, 2, nullptr);
    UICallRaCGameEpisodeLobbyHighScoreFrameSetHeldCount(other, 5, 2, 99);
    EXPECT_EQ(0x80000000u, scores->GetRankingSerial(5, 2));
    UICallRaCGameEpisodeLobbyHighScoreFrameAddRanks(scores, 5, 2, &ranks);
    UICallRaCGameEpisodeLobbyHighScoreFrameSetHeldCount(scores, 5, 2, 99);
    EXPECT_EQ(99u, scores->GetRankingSerial(5, 2));
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The player trade window's rows: the trade process's names, id, arrival, basket, money, OK, open flag
// and release; the waiting item's flag and the shown flag; the dispatcher's check and waiting item;
// the confirm box's answers and question; Esc. Another class, or none, takes nothing.
TEST(RaGameEngineDX9UICalls, ThePlayerTradeRowsReachTheWindow)
{
    ExpectBoundOnce("RaCGameAvatarItemTradeFrame", &RaCGameAvatarItemTradeFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    auto *root = new RaCGameFrameRoot;
    auto *trade = AddUINode(root, new RaCGameAvatarItemTradeFrame);
    auto *box = AddUINode(root, new RaCGameError2Frame);
    trade->InitFrame();
    box->InitFrame();
    RaOpaqueNode(box)->Show(false);
    RaITEMINFO basket[2];
    basket[0].itemCate = 3, basket[0].itemType = 7, basket[0].count = 2;
    basket[1].itemCate = 5, basket[1].itemType = 8, basket[1].count = 1;
    for (RaCFrameCommon *other : {static_cast<RaCFrameCommon *>(box), static_cast<RaCFrameCommon *>(nullptr)})
    {
        c.pfnRaCGameAvatarItemTradeFrameSetOtherName(other, "Bob");
        c.pfnRaCGameAvatarItemTradeFrameSetOtherCharId(other, 5);
        c.pfnRaCGameAvatarItemTradeFrameSetOtherBasket(other, basket, 2);
        EXPECT_EQ(0, c.pfnRaCGameAvatarItemTradeFrameGetShownOnce(other));
        EXPECT_EQ(1, c.pfnRaCGameAvatarItemTradeFrameCheckItem(other, &basket[1])) << "no window: refused";
    }
    EXPECT_EQ("", trade->GetPartnerName());
    EXPECT_EQ(-1, trade->GetPartnerId());
    EXPECT_TRUE(trade->GetPartnerItems().empty());

    c.pfnRaCGameAvatarItemTradeFrameSetOtherName(trade, "Bob");
    c.pfnRaCGameAvatarItemTradeFrameSetMyName(trade, "Ann");
    c.pfnRaCGameAvatarItemTradeFrameSetOtherCharId(trade, 5);
    c.pfnRaCGameAvatarItemTradeFrameSetAccepted(trade, 1);
    EXPECT_EQ("Bob", trade->GetPartnerName());
    EXPECT_EQ("Ann", trade->GetOwnName());
    EXPECT_EQ(5, trade->GetPartnerId());
    EXPECT_EQ(1, trade->IsTradeOpen());
    // The dispatcher's proposal by drop: an enchant item passes and waits; OK waits for the partner.
    EXPECT_EQ(0, c.pfnRaCGameAvatarItemTradeFrameCheckItem(trade, &basket[1]));
    c.pfnRaCGameAvatarItemTradeFrameSetOfferItem(trade, &basket[1]);
    EXPECT_EQ(1, c.pfnRaCGameAvatarItemTradeFrameGetCountDialogFlag(trade));
    EXPECT_FALSE(trade->CanOffer());
    c.pfnRaCGameAvatarItemTradeFrameOnTradeOpened(trade);
    EXPECT_EQ(1, trade->IsPartnerJoined());
    EXPECT_TRUE(trade->CanOffer());
    {
        DebugCapture quiet; // no inventory: the waiting item is not offered
        c.pfnRaCGameAvatarItemTradeFramePlaceCountDialog(trade, box, 10, 10);
        c.pfnRaCGameAvatarItemTradeFrameOfferItem(trade, &basket[0], 1, 0, 0);
    }
    EXPECT_TRUE(trade->GetOwnEntries().empty());
    c.pfnRaCGameAvatarItemTradeFrameSetOtherBasket(trade, basket, 2);
    c.pfnRaCGameAvatarItemTradeFrameSetOtherMoney(trade, int64_t{1} << 40);
    c.pfnRaCGameAvatarItemTradeFrameOnOtherConfirm(trade);
    EXPECT_EQ(2u, trade->GetPartnerItems().size());
    EXPECT_EQ(int64_t{1} << 40, trade->GetPartnerMoney());
    EXPECT_EQ(1, trade->GetPartnerOK());
    RaOpaqueNode(trade)->Show(true);
    EXPECT_EQ(1, c.pfnRaCGameAvatarItemTradeFrameGetShownOnce(trade));

    // The confirm box's question and answers.
    c.pfnRaCGameError2FrameAskEndTrade(box, "Bob");
    EXPECT_TRUE(RaOpaqueNode(box)->IsVisible());
    c.pfnRaCGameError2FrameAskEndTrade(trade, "Bob");
    c.pfnRaCGameAvatarItemTradeFrameFinishTrade(box);
    c.pfnRaCGameAvatarItemTradeFrameFinishTrade(trade);
    EXPECT_TRUE(RaOpaqueNode(trade)->IsVisible()) << "Yes waits for the server's answer";
    EXPECT_EQ(2u, trade->GetPartnerItems().size());
    c.pfnRaCGameAvatarItemTradeFrameReleaseFrame(trade);
    EXPECT_TRUE(trade->GetPartnerItems().empty());
    EXPECT_EQ(0, trade->IsTradeOpen());
    EXPECT_EQ(0, c.pfnRaCGameAvatarItemTradeFrameGetCountDialogFlag(trade));
    // No, and Esc: the close of the trade.
    for (auto close : {c.pfnRaCGameAvatarItemTradeFrameCloseTrade, c.pfnRaCGameWindowsClose})
    {
        c.pfnRaCGameAvatarItemTradeFrameSetOtherBasket(trade, basket, 1);
        close(trade);
        EXPECT_TRUE(trade->GetPartnerItems().empty());
    }
    c.pfnRaCGameWindowsClose(nullptr);

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The renewal window's, the random box's, the notice queue's and the drop counter's rows at the
// plug-in level: each reaches its operation; the frames' rows do nothing on a frame of another class.
TEST(RaGameEngineDX9UICalls, TheItemNoticeRowsReachTheirWindowsAndTheQueue)
{
    ExpectBoundOnce("RaCGameGlintUseReqFrame", &RaCGameGlintUseReqFrame::s_Class);
    ExpectBoundOnce("RaCGameRandomBoxFrame", &RaCGameRandomBoxFrame::s_Class);
    ExpectBoundOnce("RaCGameItemDropCateFrame", &RaCGameItemDropCateFrame::s_Class);
    DebugCapture log;
    RaUICALLS &c = g_RaUICalls;
    auto *root = new RaCGameFrameRoot;
    auto *renewal = AddUINode(root, new RaCGameGlintUseReqFrame);
    auto *box = AddUINode(root, new RaCGameRandomBoxFrame);
    AddUINode(box, new RaCRenderItemDesc);
    auto *drops = AddUINode(root, new RaCGameItemDropCateFrame);
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{renewal, box, drops})
    {
        frame->InitFrame();
        RaOpaqueNode(frame)->Show(false);
    }

    RaITEMINFO robe;
    robe.itemCate = 105;
    robe.itemType = 500;
    robe.itemSN = 0x55;
    c.pfnRaCGameGlintUseReqFrameSetItem(other, &robe);
    EXPECT_EQ(nullptr, renewal->GetItemToRenew());
    c.pfnRaCGameGlintUseReqFrameSetItem(renewal, &robe);
    ASSERT_NE(nullptr, renewal->GetItemToRenew());
    EXPECT_EQ(0x55u, renewal->GetItemToRenew()->itemSN);
    EXPECT_TRUE(RaOpaqueNode(renewal)->IsVisible());
    c.pfnRaCGameGlintUseReqFrameOffer(renewal, &robe); // the item itself: refused
    EXPECT_EQ(nullptr, renewal->GetChosenItem());
    c.pfnRaCGameWindowsClose(renewal);
    EXPECT_FALSE(RaOpaqueNode(renewal)->IsVisible());

    SBMSG::ITEM_REF money = {};
    money.head = static_cast<int32_t>(RaPackItemRef(1, 0));
    money.value = 1234567;
    c.pfnRaCGameRandomBoxFrameShowItem(other, &money);
    EXPECT_FALSE(RaOpaqueNode(box)->IsVisible());
    c.pfnRaCGameRandomBoxFrameShowItem(box, &money);
    EXPECT_TRUE(RaOpaqueNode(box)->IsVisible());
    EXPECT_EQ(1234567, box->GetResultItem().count);

    c.pfnRaCGameItemDropCateFrameSetCategoryValue(drops, 3);
    c.pfnRaCGameItemDropCateFrameAddItem(drops, 3, 5, 2);
    c.pfnRaCGameItemDropCateFrameAddItem(other, 3, 5, 2);
    EXPECT_EQ(2, drops->GetCount(5));
    c.pfnRaCGameItemDropCateFrameStartTimer(drops);
    EXPECT_TRUE(drops->IsFlashing());
    c.pfnRaCGameItemDropCateFrameClear(drops);
    EXPECT_EQ(0, drops->GetCount(5));
    EXPECT_EQ(3, drops->GetBootyBox());

    c.pfnRaCObtainedItemQueuePush(nullptr);
    c.pfnRaCObtainedItemQueueUpdate(1.0f); // no queue yet: nothing
    void *made = c.pfnRaCObtainedItemQueueCreate();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, static_cast<void *>(RaCObtainedItemQueue::GetInstance()));
    WQMsgList<SBMSG::ITEM_REF> items;
    items.push_back(money);
    items.push_back(money);
    c.pfnRaCObtainedItemQueuePush(&items);
    EXPECT_EQ(2u, RaCObtainedItemQueue::GetInstance()->GetQueued());
    c.pfnRaCObtainedItemQueueUpdate(1.0f);
    EXPECT_EQ(1u, RaCObtainedItemQueue::GetInstance()->GetQueued());
    c.pfnRaCObtainedItemQueueDelete(made);
    EXPECT_EQ(nullptr, RaCObtainedItemQueue::GetInstance());

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The premium shop dialogs' rows: the process's, the manager's, the main window's and the confirm
// box's reach the dialog they are handed (another frame or none: nothing); the process's answer to
// a product present shows the result in the small dialog with its own copy of the product.
TEST(RaGameEngineDX9UICalls, ThePremiumShopDialogRowsReachTheDialogs)
{
    for (const auto &[name, record] : std::initializer_list<std::pair<const char *, const MClassRecord *>>{
             {"RaCGlintItemShopSetupSmall", &RaCGlintItemShopSetupSmall::s_Class},
             {"RaCGlintItemShopSetupSmallMessage", &RaCGlintItemShopSetupSmallMessage::s_Class},
             {"RaCGlintItemShopSetupSmallRequest", &RaCGlintItemShopSetupSmallRequest::s_Class},
             {"RaCGlintItemShopSetupSmallConfirm", &RaCGlintItemShopSetupSmallConfirm::s_Class},
             {"RaCGlintItemShopSetupSmallRadio", &RaCGlintItemShopSetupSmallRadio::s_Class},
             {"RaCGlintItemShopSetupLarge", &RaCGlintItemShopSetupLarge::s_Class},
             {"RaCGlintItemShopSetupLargeRadio", &RaCGlintItemShopSetupLargeRadio::s_Class}})
        ExpectBoundOnce(name, record);
    RaUICALLS &c = g_RaUICalls;
    DebugCapture log; // the dialogs without their pictures and buttons, the process without its windows
    // Product 7 of the premium table, on sale marked (list 0).
    g_RaCGlintProductDB.Reload();
    {
        SbTableWriter products;
        products.AddInt(7).AddCharString("code").AddWordString(u"Crown").AddWordString(u"s");
        products.AddWordString(u"d").AddInt(0).AddInt(0).AddInt(0).EndRow();
        const std::string plain = products.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCGlintProductDB.LoadRows(RaCGlintProductDB::TABLE_PRODUCTS, bytes,
                                                  RaCGlintProductDB::GetFileName(RaCGlintProductDB::TABLE_PRODUCTS)));
    }
    void *made = c.pfnRaCGlintItemShopMgrCreate();
    RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
    ASSERT_NE(nullptr, shop);
    WQMsgList<SBMSG::GLINT_PRODUCT> products;
    products.resize(1);
    products[0].productID = 7;
    products[0].productPrice = 300;
    products[0].dp_option = 1;
    shop->SetProductList(products);
    ASSERT_NE(nullptr, shop->FindProduct(7));

    auto *root = new RaCGameFrameRoot;
    const auto add = [](MIBase2D *parent, auto *object, int32_t id) {
        RaOpaqueNode(object)->SetControlID(id);
        return AddUINode(parent, object);
    };
    auto *small = AddUINode(root, new RaCGlintItemShopSetupSmall);
    auto *request = AddUINode(small, new RaCGlintItemShopSetupSmallRequest);
    auto *name = add(request, new RaCCustomEditBox, RaCGlintItemShopSetupSmallRequest::ID_NAME);
    auto *phone = add(request, new RaCCustomEditBox, RaCGlintItemShopSetupSmallRequest::ID_PHONE);
    auto *confirm = AddUINode(small, new RaCGlintItemShopSetupSmallConfirm);
    auto *before = add(confirm, new RaCCustomEditBox, RaCGlintItemShopSetupSmallConfirm::ID_BEFORE);
    auto *after = add(confirm, new RaCCustomEditBox, RaCGlintItemShopSetupSmallConfirm::ID_AFTER);
    auto *text = add(confirm, new RaCCustomEditBox, RaCGlintItemShopSetupSmallConfirm::ID_TEXT);
    auto *large = AddUINode(root, new RaCGlintItemShopSetupLarge);
    auto *recipient = add(large, new RaCCustomEditBox, RaCGlintItemShopSetupLarge::ID_RECIPIENT);
    auto *number = add(large, new RaCCustomEditBox, RaCGlintItemShopSetupLarge::ID_PHONE);
    MIBase2D *book = add(large, new RaCRenderStatic, RaCGlintItemShopSetupLarge::ID_PHONE_BOOK);
    small->InitFrame();
    large->InitFrame();

    RaGlintProductEntry entry;
    entry.productID = 9;
    entry.priceType = 1;
    for (RaCFrameCommon *other : {static_cast<RaCFrameCommon *>(large), static_cast<RaCFrameCommon *>(nullptr)})
    {
        c.pfnRaCGlintItemShopSetupSmallSetPage(other, 6);
        c.pfnRaCGlintItemShopSetupSmallSetProduct(other, &entry, 3);
        c.pfnRaCGlintItemShopSetupSmallSetMessage(other, "abc");
        c.pfnRaCGlintItemShopSetupSmallSetRecipient(other, "Bob", "00000001");
        c.pfnRaCGlintItemShopSetupSmallConfirmBuy(other);
    }
    for (RaCFrameCommon *other : {static_cast<RaCFrameCommon *>(small), static_cast<RaCFrameCommon *>(nullptr)})
    {
        c.pfnRaCGlintItemShopSetupLargeSetMode(other, 1);
        c.pfnRaCGlintItemShopSetupLargeSetProduct(other, &entry, 3);
        c.pfnRaCGlintItemShopSetupLargeSetRecipient(other, "Bob", "00000001");
        c.pfnRaCGlintItemShopSetupLargeSetRecipientReadOnly(other, 1);
        c.pfnRaCGlintItemShopSetupLargeEnablePhoneBook(other, 0);
    }
    EXPECT_EQ(0, small->GetMode());
    EXPECT_EQ(-1, small->GetProductId());
    EXPECT_EQ(0, large->GetMode());
    EXPECT_EQ(-1, large->GetProductId());
    EXPECT_EQ(0, text->GetWideLength());
    EXPECT_EQ(0, recipient->GetWideLength());
    EXPECT_TRUE(book->IsEnabled());
    EXPECT_FALSE(RaOpaqueNode(recipient)->TestStyle(0x20000));
    EXPECT_EQ(std::string::npos, log.Text().find("nothing bought")) << "no dialog's purchase reached";

    // The small dialog's rows; the confirm box's purchase before a product is shown buys nothing.
    c.pfnRaCGlintItemShopSetupSmallSetPage(small, 6);
    EXPECT_EQ(6, small->GetMode());
    c.pfnRaCGlintItemShopSetupSmallConfirmBuy(small);
    EXPECT_NE(std::string::npos, log.Text().find("nothing bought"));
    log.Reset();
    c.pfnRaCGlintItemShopSetupSmallSetProduct(small, &entry, 3);
    EXPECT_EQ(9, small->GetProductId());
    EXPECT_EQ(3, small->GetEntryId());
    ASSERT_NE(nullptr, small->GetShownProduct());
    EXPECT_NE(&entry, small->GetShownProduct()) << "a copy";
    c.pfnRaCGlintItemShopSetupSmallSetMessage(small, "abcd");
    EXPECT_EQ(4, text->GetWideLength());
    c.pfnRaCGlintItemShopSetupSmallSetBalanceChange(small, 123456, -7);
    EXPECT_EQ(6, before->GetWideLength()) << "123456: no marker lives here to group it";
    EXPECT_EQ(2, after->GetWideLength());
    c.pfnRaCGlintItemShopSetupSmallSetRecipient(small, "Bob", "00000001");
    EXPECT_EQ("Bob", small->GetRecipientName());
    EXPECT_EQ("00000001", small->GetRecipientPhone());
    EXPECT_EQ(3, name->GetWideLength());
    EXPECT_EQ(8, phone->GetWideLength());
    c.pfnRaCGlintItemShopSetupSmallConfirmBuy(small);
    EXPECT_EQ(std::string::npos, log.Text().find("nothing bought")) << "a product is shown";

    // The large dialog's rows.
    c.pfnRaCGlintItemShopSetupLargeSetMode(large, 1);
    EXPECT_EQ(1, large->GetMode());
    c.pfnRaCGlintItemShopSetupLargeSetProduct(large, &entry, 3);
    EXPECT_EQ(9, large->GetProductId());
    EXPECT_EQ(3, large->GetTeaseId());
    c.pfnRaCGlintItemShopSetupLargeSetRecipient(large, "Bobby", "12345678");
    EXPECT_EQ(5, recipient->GetWideLength());
    EXPECT_EQ(8, number->GetWideLength());
    c.pfnRaCGlintItemShopSetupLargeSetRecipientReadOnly(large, 1);
    EXPECT_TRUE(RaOpaqueNode(recipient)->TestStyle(0x20000));
    EXPECT_TRUE(RaOpaqueNode(number)->TestStyle(0x20000));
    c.pfnRaCGlintItemShopSetupLargeEnablePhoneBook(large, 0);
    EXPECT_FALSE(book->IsEnabled());

    // The process's product present answer: the large dialog hidden, the small one in mode 9 with a
    // copy of the manager's product, which outlives the next product list.
    {
        struct Control : RaCControl
        {
            explicit Control(RaCFrameRoot *frameRoot)
            {
                m_pFrameRoot = frameRoot;
            }
            ~Control() override
            {
                m_pFrameRoot = nullptr; // the test's to destroy
            }
        } control(root);
        std::unique_ptr<RaCUIEventProcess> process(c.pfnRaCGlintItemShopEventProcessCreate());
        process->SetGameControl(&control);
        RaOpaqueNode(large)->Show(true);
        SbReceived<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS> answer;
        answer->productID = 7;
        answer->glint = 50;
        process->ProcessMessage(answer.Get());
    }
    EXPECT_FALSE(RaOpaqueNode(large)->IsVisible());
    EXPECT_TRUE(RaOpaqueNode(small)->IsVisible());
    EXPECT_EQ(9, small->GetMode());
    EXPECT_EQ(7, small->GetProductId());
    const RaGlintProductEntry *shown = small->GetShownProduct();
    ASSERT_NE(nullptr, shown);
    EXPECT_NE(shop->FindProduct(7), shown);
    products[0].productID = 8;
    shop->SetProductList(products);
    EXPECT_EQ(nullptr, shop->FindProduct(7));
    EXPECT_EQ(std::string("Crown"), shown->name);
    EXPECT_EQ(300, shown->price);

    small->FinishFrame();
    large->FinishFrame();
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    c.pfnRaCGlintItemShopMgrDelete(made);
    g_RaCGlintProductDB.Reload();
}

namespace
{
// An embedded browser that counts the ones alive and has a window from Initialize to CloseWebPage.
struct RaCountedBrowser : RaIWebBrowser
{
    static int &Made()
    {
        static int made = 0;
        return made;
    }
    static RaIWebBrowser *Make()
    {
        return new RaCountedBrowser;
    }
    RaCountedBrowser()
    {
        ++Made();
    }
    ~RaCountedBrowser() override
    {
        --Made();
    }
    int Initialize(int, int, int, int, HWND, bool) override
    {
        m_bWindow = true;
        return 1;
    }
    void Navigate(const char *) override
    {
    }
    void Resize(int, int, int, int) override
    {
    }
    HWND GetWindowHandle() override
    {
        return m_bWindow ? reinterpret_cast<HWND>(this) : nullptr;
    }
    void CloseWebPage() override
    {
        m_bWindow = false;
    }
    bool m_bWindow = false;
};
} // namespace

// The info body's rows: the process's charge result and list refresh, the game control's dropping of
// the charge page and its opening of the charge result, and the windows' tab, each on the body it is
// handed (another frame or none: nothing).
TEST(RaGameEngineDX9UICalls, ThePremiumInfoBodyRowsReachTheBody)
{
    for (const auto &[name, record] : std::initializer_list<std::pair<const char *, const MClassRecord *>>{
             {"RaCGlintItemShopInfoBody", &RaCGlintItemShopInfoBody::s_Class},
             {"RaCGlintItemShopInfoAccount", &RaCGlintItemShopInfoAccount::s_Class},
             {"RaCGlintItemShopInfoGlint", &RaCGlintItemShopInfoGlint::s_Class},
             {"RaCGlintItemShopInfoChargeNotice", &RaCGlintItemShopInfoChargeNotice::s_Class},
             {"RaCGlintItemShopInfoChargeTabBody", &RaCGlintItemShopInfoChargeTabBody::s_Class},
             {"RaCGlintItemShopInfoListBody", &RaCGlintItemShopInfoListBody::s_Class},
             {"RaCGlintItemShopInfoPurchaseResult", &RaCGlintItemShopInfoPurchaseResult::s_Class},
             {"RaCGlintItemShopInfoPresentTabBody", &RaCGlintItemShopInfoPresentTabBody::s_Class}})
        ExpectBoundOnce(name, record);
    using Browser = RaCountedBrowser;
    RaCGlintItemShopInfoBody::SetBrowserFactory(&RaCountedBrowser::Make);
    RaUICALLS &c = g_RaUICalls;
    DebugCapture log;
    void *made = c.pfnRaCGlintItemShopMgrCreate();
    ASSERT_NE(nullptr, RaCGlintItemShopMgr::GetSingletonPtr());

    auto *root = new RaCGameFrameRoot;
    auto *body = AddUINode(root, new RaCGlintItemShopInfoBody);
    auto *other = AddUINode(root, new RaCGlintItemShopSetupLarge);
    auto *area = AddUINode(body, new RaCRenderStatic);
    RaOpaqueNode(area)->SetControlID(RaCGlintItemShopInfoBody::ID_BROWSER_AREA);
    auto *result = AddUINode(area, new RaCGlintItemShopInfoPurchaseResult);
    auto *added = AddUINode(result, new RaCCustomEditBox);
    RaOpaqueNode(added)->SetControlID(RaCGlintItemShopInfoPurchaseResult::ID_ADDED);
    auto *list = AddUINode(body, new RaCGlintItemShopInfoListBody);
    body->InitFrame();
    ASSERT_EQ(result, body->GetPanel(RaCGlintItemShopInfoBody::PANEL_CHARGE_RESULT));
    ASSERT_EQ(list, body->GetPanel(RaCGlintItemShopInfoBody::PANEL_LIST));

    for (RaCFrameCommon *wrong : {static_cast<RaCFrameCommon *>(other), static_cast<RaCFrameCommon *>(nullptr)})
    {
        c.pfnRaCGlintItemShopInfoBodySetView(wrong, 2);
        c.pfnRaCGlintItemShopInfoBodyShowChargeResult(wrong, 50);
        c.pfnRaCGlintItemShopInfoBodyRefreshList(wrong, 3);
        c.pfnRaCGlintItemShopInfoBodyDropWebPage(wrong);
    }
    EXPECT_EQ(RaCGlintItemShopInfoBody::NO_TAB, body->GetCurrentTab());
    EXPECT_EQ(0, Browser::Made());

    // The charge page, then the game control's order when the page closed itself.
    c.pfnRaCGlintItemShopInfoBodySetView(body, 2);
    EXPECT_EQ(2, body->GetCurrentTab());
    EXPECT_EQ(1, Browser::Made());
    c.pfnRaCGlintItemShopInfoBodyDropWebPage(body);
    EXPECT_EQ(0, Browser::Made());
    EXPECT_EQ(nullptr, body->GetBrowser());
    c.pfnRaCGlintItemShopInfoBodySetView(body, 3);
    EXPECT_EQ(3, body->GetCurrentTab());
    EXPECT_EQ(0, Browser::Made());
    // The Glint added, "123456", from a balance of 0 without the avatar's record.
    c.pfnRaCGlintItemShopInfoBodyShowChargeResult(body, 123456);
    EXPECT_EQ(6, added->GetWideLength());
    c.pfnRaCGlintItemShopInfoBodyRefreshList(body, 3);
    EXPECT_EQ(RaCGlintItemShopInfoListBody::TYPE_BOX, list->GetListType());
    c.pfnRaCGlintItemShopInfoBodyRefreshList(body, 0);
    EXPECT_EQ(RaCGlintItemShopInfoListBody::TYPE_GLINT, list->GetListType());

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    c.pfnRaCGlintItemShopMgrDelete(made);
    RaCGlintItemShopInfoBody::SetBrowserFactory(nullptr);
}

// The guide board's rows: the dispatcher's board id, the received guide bodies and the server's leave
// notice, Esc as the exit; the help browser's answer to the error boxes, and the first error box
// hiding an open help through it. Each on the frame it is handed (another frame or none: nothing).
TEST(RaGameEngineDX9UICalls, TheGuideBoardAndHelpBrowserRowsReachTheirFrames)
{
    ExpectBoundOnce("RaCGameGuideBoardFrame", &RaCGameGuideBoardFrame::s_Class);
    ExpectBoundOnce("RaCGameHelpButton", &RaCGameHelpButton::s_Class);
    ExpectBoundOnce("RaCGameHelperBrowser", &RaCGameHelperBrowser::s_Class);
    using Browser = RaCountedBrowser;
    RaCGameHelperBrowser::SetBrowserFactory(&RaCountedBrowser::Make);
    RaUICALLS &c = g_RaUICalls;
    RaTestEngine engine;
    DebugCapture log;
    auto *root = new RaCGameFrameRoot;
    auto *board = AddUINode(root, new RaCGameGuideBoardFrame);
    auto *browser = AddUINode(root, new RaCGameHelperBrowser);
    auto *error = AddUINode(root, new RaCGameError1Frame);
    auto *other = AddUINode(root, new RaCGlintItemShopSetupLarge);
    board->InitFrame();
    browser->InitFrame();
    error->InitFrame();
    SBMSG::MSG_EPISODE_GUIDE_INFO_NTF episodes;
    episodes.grade = 2;
    episodes.vecInfo.resize(9);
    SBMSG::MSG_QUEST_GUIDE_INFO_NTF quests;
    quests.vecInfo.push_back({42});

    for (RaCFrameCommon *wrong : {static_cast<RaCFrameCommon *>(other), static_cast<RaCFrameCommon *>(nullptr)})
    {
        c.pfnRaCGameGuideBoardFrameSetBoardId(wrong, 5);
        c.pfnRaCGameGuideBoardFrameShowEpisodeGuide(wrong, &episodes);
        c.pfnRaCGameGuideBoardFrameClose(wrong, 1);
        EXPECT_EQ(0, c.pfnRaCGameHelperBrowserIsBrowserOpen(wrong));
    }
    c.pfnRaCGameGuideBoardFrameShowEpisodeGuide(board, nullptr);
    EXPECT_EQ(0, board->GetBoardId());
    EXPECT_EQ(0, board->GetPageCount());
    EXPECT_TRUE(engine.m_Messages.empty());

    c.pfnRaCGameGuideBoardFrameSetBoardId(board, 5);
    EXPECT_EQ(5, board->GetBoardId());
    c.pfnRaCGameGuideBoardFrameShowEpisodeGuide(board, &episodes);
    EXPECT_EQ(2, board->GetPageCount());
    EXPECT_EQ(2, board->GetGrade());
    c.pfnRaCGameGuideBoardFrameShowQuestGuide(board, &quests);
    EXPECT_EQ(1, const_cast<RaCListRowModel *>(board->GetQuestRows())->GetRowCount());
    // The leave notice unloads the page (249); Esc is the exit, which hides the window.
    engine.m_Messages.clear();
    c.pfnRaCGameGuideBoardFrameClose(board, 1);
    const RaMsgCall unload{'P', -7, -7, 249, 0, 0, 0};
    ASSERT_EQ(1u, engine.m_Messages.size());
    EXPECT_EQ(unload, engine.m_Messages[0]);
    RaOpaqueNode(board)->Show(true);
    c.pfnRaCGameWindowsClose(board);
    EXPECT_FALSE(RaOpaqueNode(board)->IsVisible());

    // The browser answers 1 only while its window is there; the error box hides an open help.
    EXPECT_EQ(0, c.pfnRaCGameHelperBrowserIsBrowserOpen(browser));
    browser->Show(true);
    EXPECT_EQ(1, Browser::Made());
    EXPECT_EQ(1, c.pfnRaCGameHelperBrowserIsBrowserOpen(browser));
    engine.m_Messages.clear();
    error->ShowError(1);
    EXPECT_FALSE(RaOpaqueNode(browser)->IsVisible());
    EXPECT_FALSE(browser->IsOpen());
    const RaMsgCall closed{'P', -7, -7, 332, 0, 0, 0};
    EXPECT_NE(std::find(engine.m_Messages.begin(), engine.m_Messages.end(), closed), engine.m_Messages.end());

    RaOpaqueNode(root)->Destroy();
    RaOpaqueNode(root)->Release();
    EXPECT_EQ(0, Browser::Made()) << "the browser goes with its frame";
    RaCGameHelperBrowser::SetBrowserFactory(nullptr);
}

// The reinforce window's rows: the in-game control's mode, the inventory's placing and take-back,
// the confirm box's question and yes, the crystal process's answers and Esc reach the window; a
// failed and a successful answer both reset it.
TEST(RaGameEngineDX9UICalls, TheReinforceWindowRowsReachTheWindow)
{
    ExpectBoundOnce("RaCGameWeaponFrame", &RaCGameWeaponFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    enum : int32_t
    {
        SLOT_TYPE = 10,
        ARMOUR = 100, // two slots of the slot type, grade 3
        STONE = 600,  // kind 1 at position 2, grade 2
        CRYSTAL = 700,
        BOOK = 710,
    };
    g_RaCItemDB.Reload();
    {
        SbTableWriter belongings, slots, stones, consumables, enchants;
        belongings.AddInt(ARMOUR).AddCharString("be").AddWordString(u"Armour").AddWordString(u"");
        for (int v : {0, 0, 1, 0, 1, 3, 0, 0, 0, 0, 0, 2, int{SLOT_TYPE}})
            belongings.AddInt(v);
        belongings.EndRow();
        slots.AddInt(SLOT_TYPE);
        for (int v : {1, 2, 3, 4, 5, 0, 1, 2, 3, 0, 0})
            slots.AddInt(v);
        slots.EndRow();
        for (int k = 0; k < 33; ++k)
            stones.AddInt(k == 0 ? int{STONE} : k == 3 ? 2 : k == 28 ? 2 : k == 29 || k == 30 || k == 31 ? 1 : 0);
        stones.EndRow();
        consumables.AddInt(STONE).AddCharString("co").AddWordString(u"Stone").AddWordString(u"").AddWordString(u"");
        consumables.AddInt(0).AddInt(0).AddInt(5).AddInt(0).EndRow();
        for (auto [id, kind] : {std::pair{int{CRYSTAL}, 1}, std::pair{int{BOOK}, 2}})
        {
            enchants.AddInt(id).AddCharString("en").AddWordString(u"Enchant").AddWordString(u"").AddWordString(u"");
            enchants.AddInt(kind).AddInt(0).AddInt(9).EndRow();
        }
        for (auto [table, rows] : {std::pair{int{RaCItemDB::TABLE_BELONGINGS}, &belongings},
                                   std::pair{int{RaCItemDB::TABLE_REINFORCE_STONE_SLOT_TYPE}, &slots},
                                   std::pair{int{RaCItemDB::TABLE_REINFORCE_STONE}, &stones},
                                   std::pair{int{RaCItemDB::TABLE_CONSUMABLES}, &consumables},
                                   std::pair{int{RaCItemDB::TABLE_ENCHANT_ITEMS}, &enchants}})
        {
            const std::string plain = rows->GetPlain();
            DecryptManager bytes;
            ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
            ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
        }
    }
    struct Control : RaCControl
    {
        explicit Control(RaCFrameRoot *root)
        {
            m_pFrameRoot = root;
        }
        ~Control() override
        {
            m_pFrameRoot = nullptr; // the test's to destroy
        }
    };
    DebugCapture log;
    RaCSvrRequestSender sender;
    RaCUIMgr manager;
    RaCItemInventory inventory;
    const int stones[5] = {0, STONE, 0, 0, 0};
    inventory.AppendBelonging(ARMOUR, 5, 0, stones);
    inventory.AppendEnchantItem(CRYSTAL, 2);
    inventory.AppendEnchantItem(BOOK, 2);
    manager.SetUIObjectSlot(1, 5, &inventory);
    RaCHeldItemList held;
    held.Reset();
    RaCNPCTradeMsgState state;
    auto *root = new RaCGameFrameRoot;
    auto *weapon = AddUINode(root, new RaCGameWeaponFrame);
    auto *box = AddUINode(root, new RaCGameError2Frame);
    weapon->InitFrame();
    box->InitFrame();
    RaCUIModeSwitcher switcher(root);
    g_pUIModeSwitcher = &switcher;
    const auto item = [&](int kind, int type, uint64_t serial) {
        RaITEMINFO copy;
        copy.itemCate = kind;
        copy.itemType = type;
        copy.itemSN = serial;
        return *FindInventoryItem(&inventory, &copy);
    };
    const auto ready = [&] {
        weapon->ResetFrame();
        c.pfnRaCGameWeaponFrameSetPage(weapon, 1);
        for (const RaITEMINFO &placed : {item(2, ARMOUR, 5), item(5, CRYSTAL, 0), item(5, BOOK, 0)})
            c.pfnRaCGameWeaponFramePlaceItem(weapon, &placed, -1);
        weapon->SelectSlot(1);
    };

    // The mode, the placing and a take-back; another class's frame is left alone.
    ready();
    EXPECT_EQ(RaCGameWeaponFrame::MODE_DETACH, weapon->GetMode());
    EXPECT_EQ(1, weapon->GetSelectedSlot());
    EXPECT_EQ((std::tuple{166, 8200, 2502}), (std::tuple{state.GetNpc(), state.GetPage(), state.GetSituation()}));
    c.pfnRaCGameWeaponFrameRemoveFromReinforce(box, 2);
    EXPECT_NE(nullptr, weapon->GetBook());
    c.pfnRaCGameWeaponFrameRemoveFromReinforce(weapon, 2);
    EXPECT_EQ(nullptr, weapon->GetBook());
    EXPECT_EQ(2, item(5, BOOK, 0).count);

    // The confirm box's attach question.
    box->m_IntArg = STONE;
    c.pfnRaCGameError2FrameAskReinforce(box, SLOT_TYPE, STONE, 1);
    EXPECT_EQ(RaCGameError2Frame::KIND_REINFORCE, box->GetKind());
    box->Show(false);

    // The yes sends; a failed answer through the crystal process greets again and resets.
    Control control(root);
    RaCCrystalEventProcess process;
    process.SetGameControl(&control);
    ready();
    c.pfnRaCGameWeaponFrameSendReinforce(weapon);
    EXPECT_TRUE(weapon->IsBusy());
    EXPECT_EQ(0, item(2, ARMOUR, 5).bLock) << "given back at the send";
    SbReceived<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_DETACH_STONE_ANS> detached;
    detached->result = static_cast<SBMSG::_TypeResultCode>(10202);
    process.ProcessMessage(detached.Get());
    EXPECT_FALSE(weapon->IsBusy());
    EXPECT_EQ(nullptr, weapon->GetEquipment());
    EXPECT_EQ(2001, state.GetSituation());

    // A successful answer resets it too.
    ready();
    c.pfnRaCGameWeaponFrameSendReinforce(weapon);
    state.SetSituation(0, 0, 0);
    detached->result = SBMSG::RC_SUCCEED;
    process.ProcessMessage(detached.Get());
    EXPECT_FALSE(weapon->IsBusy());
    EXPECT_EQ(nullptr, weapon->GetEquipment());
    EXPECT_EQ(2001, state.GetSituation());
    state.SetSituation(0, 0, 0);
    c.pfnRaCGameWeaponFrameOnReinforceDone(weapon, 0);
    EXPECT_EQ(2001, state.GetSituation()) << "the row reaches the answer";

    // Esc leaves the window.
    ready();
    RaOpaqueNode(weapon)->Show(true);
    c.pfnRaCGameWindowsClose(weapon);
    EXPECT_FALSE(RaOpaqueNode(weapon)->IsVisible());
    EXPECT_EQ(nullptr, weapon->GetEquipment());
    EXPECT_EQ(0, item(2, ARMOUR, 5).bLock);

    g_pUIModeSwitcher = nullptr;
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    g_RaCItemDB.Reload();
}

// The chat macros' and the picket's rows: the manager's load, macro and save rows reach the one
// manager the macro frame made (the account's file in the install folder), nothing while there is
// none; Esc hides the macro frame; the picket button's state and the editor's opening reach their
// frames by class; the picket entry answers an avatar's record and 0 for another object; and the
// in-game control's macro keys send the loaded macro once in five seconds.
TEST(RaGameEngineDX9UICalls, TheChatMacroAndPicketRowsReachTheirFrames)
{
    ExpectBoundOnce("RaCChatMacroFrame", &RaCChatMacroFrame::s_Class);
    ExpectBoundOnce("RaCPicketBtnFrame", &RaCPicketBtnFrame::s_Class);
    ExpectBoundOnce("RaCPicketEditFrame", &RaCPicketEditFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    DebugCapture log;
    ASSERT_EQ(nullptr, RaCChatMacroMgr::GetSingletonPtr());
    EXPECT_STREQ("", UICallRaCChatMacroMgrGetChatMacro(0));
    UICallRaCChatMacroMgrLoadChatMacros();
    UICallRaCChatMacroMgrSaveChatMacros();

    ScratchDir install;
    const std::string oldLine = GetCommandLineA();
    PlatformSetCommandLineText("game -nocheckregistry");
    {
        PlatformScriptedCurrentDirectory folder(install.Path().c_str());
        ASSERT_EQ(1, g_GameConfig.Init());
    }
    PlatformSetCommandLineText(oldLine.c_str());
    RaPhoneRequestEngine engine;
    RaCSvrRequestSender sender;
    sender.SendLoginAuthReq("player", "pw", 0);
    engine.Take();
    ScratchDir data;
    ScopedEnv dataHome("XDG_DATA_HOME", data.Path());
    const std::string file = PlatformUserDataDir() + "/player.qdm";
    const std::string stored = std::string("\x02\0\0\0hi", 6) + std::string(9 * 4, '\0');
    WriteWholeFile(file, stored);

    PagedGameControl control;
    RaCFrameRoot *root = control.GetFrameRoot();
    auto *macros = AddUINode(root, new RaCChatMacroFrame);
    macros->InitFrame();
    ASSERT_EQ(macros->GetMacroMgr(), RaCChatMacroMgr::GetSingletonPtr());
    UICallRaCChatMacroMgrLoadChatMacros();
    EXPECT_STREQ("hi", UICallRaCChatMacroMgrGetChatMacro(0));
    EXPECT_STREQ("", UICallRaCChatMacroMgrGetChatMacro(10));
    std::remove(file.c_str());
    UICallRaCChatMacroMgrSaveChatMacros();
    EXPECT_EQ(stored, ReadWholeFile(file));

    // Insert with Num Lock off sends macro 0 through the chat window's row; End within five seconds
    // prints text 1916 in red instead.
    static std::vector<std::string> s_Chat;
    s_Chat.clear();
    const auto oldSend = c.pfnRaCChatWindowSendChat;
    const auto oldLogs = g_RaGameCalls.pfnAddChatMsgToAllLogs;
    c.pfnRaCChatWindowSendChat = [](const char *text) { s_Chat.push_back(std::string("send ") + text); };
    g_RaGameCalls.pfnAddChatMsgToAllLogs = [](const char *, DWORD color) {
        s_Chat.push_back("red " + std::to_string(color == 0xFF0000));
    };
    // The keys send no macro while the macro window itself is open.
    RaOpaqueNode(macros)->Show(false);
    PlatformUseFakeClock(true);
    control.Action(0.0f);
    control.SetHotkey(1);
    control.OnKeyDown(45, 8, 0);
    control.OnKeyDown(35, 8, 0);
    PlatformUseFakeClock(false);
    c.pfnRaCChatWindowSendChat = oldSend;
    g_RaGameCalls.pfnAddChatMsgToAllLogs = oldLogs;
    EXPECT_EQ((std::vector<std::string>{"send hi", "red 1"}), s_Chat);

    // Esc hides the macro frame.
    RaOpaqueNode(macros)->Show(true);
    ASSERT_NE(nullptr, c.pfnRaCChatMacroFrameApply);
    c.pfnRaCGameWindowsClose(macros);
    EXPECT_FALSE(RaOpaqueNode(macros)->IsVisible());

    auto *button = AddUINode(root, new RaCPicketBtnFrame);
    auto *editor = AddUINode(root, new RaCPicketEditFrame);
    button->InitFrame();
    editor->InitFrame();
    RaOpaqueNode(editor)->Show(false);
    c.pfnRaCPicketBtnFrameSetShownState(editor, 1); // another class: nothing
    EXPECT_FALSE(button->IsAvailable());
    c.pfnRaCPicketBtnFrameSetShownState(button, 1);
    EXPECT_TRUE(button->IsAvailable());
    c.pfnRaCPicketBtnFrameSetShownState(button, 0);
    EXPECT_FALSE(button->IsAvailable());
    c.pfnRaCPicketEditFrameOpen(button, 1); // another class: nothing
    EXPECT_FALSE(RaOpaqueNode(editor)->IsVisible());
    c.pfnRaCPicketEditFrameOpen(editor, 1);
    EXPECT_TRUE(RaOpaqueNode(editor)->IsVisible());

    // The picket of an avatar, as its server answers left it.
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> avatar(factory.NewObject(29));
    ASSERT_NE(nullptr, avatar);
    SbReceived<RaCSvrEvent_MSG_GAME_PICKET_STATUS_CHANGE_ANS> status;
    status->bShow = 1;
    SbReceived<RaCSvrEvent_MSG_GAME_PICKET_CONTENTS_CHANGE_ANS> contents;
    PutWireName(contents->contents, u"sign");
    auto *character = dynamic_cast<RaCAvatar *>(avatar.get());
    ASSERT_NE(nullptr, character);
    character->MessageProc(0, 331, 0, reinterpret_cast<DWORD_PTR>(status.Get()), 0);
    character->MessageProc(0, 331, 0, reinterpret_cast<DWORD_PTR>(contents.Get()), 0);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetPicket);
    int32_t shown = 0;
    char text[73] = {};
    EXPECT_EQ(1, g_RaGameCalls.pfnGetPicket(avatar.get(), &shown, text, sizeof(text)));
    EXPECT_EQ(1, shown);
    EXPECT_STREQ("sign", text);
    char small[3] = {};
    EXPECT_EQ(1, g_RaGameCalls.pfnGetPicket(avatar.get(), &shown, small, sizeof(small)));
    EXPECT_STREQ("si", small) << "cut to the caller's buffer";
    RaCObject plain;
    EXPECT_EQ(0, g_RaGameCalls.pfnGetPicket(&plain, &shown, text, sizeof(text)));
    std::remove(file.c_str());
}

TEST(RaGameEngineDX9UICalls, TheLockerAndSlotMachineRowsReachTheirWindows)
{
    ExpectBoundOnce("RaCGameLockerFrame", &RaCGameLockerFrame::s_Class);
    ExpectBoundOnce("RaCGameLockerSelectFrame", &RaCGameLockerSelectFrame::s_Class);
    ExpectBoundOnce("RaCGameDanceItemFrame", &RaCGameDanceItemFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    RaCUIMgr manager;
    RaCItemLocker lockerItems;
    RaCItemInventory inventory;
    manager.SetUIObjectSlot(1, 5, &inventory);
    manager.SetUIObjectSlot(2, 5, &lockerItems);
    auto *root = new RaCGameFrameRoot;
    auto *locker = AddUINode(root, new RaCGameLockerFrame);
    auto *select = AddUINode(root, new RaCGameLockerSelectFrame);
    auto *machine = AddUINode(root, new RaCGameDanceItemFrame);
    auto *popup = AddUINode(root, new RaCGameCoItemCountFrame);
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{locker, select, machine, popup})
        frame->InitFrame();

    // The locker lists as the locker process hands them: the received message's field.
    SbReceived<RaCSvrEvent_MSG_LOCKER_ENTER_NTF> enter;
    enter->vecLocker.push_back({2, {}});
    enter->vecLocker.push_back({4, {}});
    c.pfnRaCGameLockerFrameSetLockerList(locker, &enter->vecLocker);
    EXPECT_EQ(2u, locker->GetLockerList().size());
    c.pfnRaCGameLockerFrameSetLockerList(select, &enter->vecLocker); // another class: nothing
    c.pfnRaCGameLockerSelectFrameSetLockerList(select, &enter->vecLocker);
    EXPECT_TRUE(RaOpaqueNode(select)->IsVisible());
    RaITEMINFO premium;
    premium.itemCate = 105;
    premium.itemSN = 99;
    c.pfnRaCGameLockerSelectFrameSetUseItem(select, &premium);
    premium.itemSN = 5;
    ASSERT_NE(nullptr, select->GetItem());
    EXPECT_EQ(99u, select->GetItem()->itemSN) << "a copy";

    // The inventory's move of a stack opens the count popup; a refused opening closes the window.
    RaITEMINFO potion;
    potion.itemCate = 3;
    potion.itemType = 200;
    potion.count = 30;
    c.pfnRaCGameLockerFrameMoveItem(locker, &potion, 2, 10, 10);
    ASSERT_NE(nullptr, locker->GetPending());
    EXPECT_EQ(30, popup->GetMaximum());
    RaOpaqueNode(locker)->Show(true);
    c.pfnRaCGameLockerFrameOnOpenFailed(locker);
    EXPECT_FALSE(RaOpaqueNode(locker)->IsVisible());
    EXPECT_EQ(nullptr, locker->GetPending());

    // The machine's product information and a failed play.
    SbReceived<RaCSvrEvent_MSG_VMACHINE_PRODUCT_INFO_NTF> info;
    info->machineInfo.value = 12;
    info->totalAmount = 33;
    // The dispatcher hands over the decoded body.
    c.pfnRaCGameDanceItemFrameSetProductList(
        machine, static_cast<const SBMSG::MSG_VMACHINE_PRODUCT_INFO_NTF *>(info.operator->()));
    EXPECT_EQ(12, machine->GetMachineSerial());
    EXPECT_EQ(33, machine->GetTotalAmount());
    SbReceived<RaCSvrEvent_MSG_VMACHINE_BUY_ANS> answer;
    answer->result = SBMSG::RC_SUCCEED;
    c.pfnRaCGameDanceItemFrameOnBuyAnswer(machine,
                                          static_cast<const SBMSG::MSG_VMACHINE_BUY_ANS *>(answer.operator->()));
    EXPECT_TRUE(machine->IsRevealPending());

    // Esc closes the locker and leaves the machine, not while a play runs.
    RaOpaqueNode(locker)->Show(true);
    c.pfnRaCGameWindowsClose(locker);
    EXPECT_FALSE(RaOpaqueNode(locker)->IsVisible());
    RaOpaqueNode(machine)->Show(true);
    c.pfnRaCGameWindowsClose(machine);
    EXPECT_FALSE(RaOpaqueNode(machine)->IsVisible());

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// An engine that keeps its objects and writes out each request handed to the server object.
class RaCharInfoRowsEngine : public RaTestEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (receiver == -8 && msg == 212 && value1)
        {
            auto *request = reinterpret_cast<RaCSvrEventBase *>(value1);
            WQByteQueue queue;
            EXPECT_EQ(1, request->Write(&queue));
            m_Requests.push_back(RaPhoneRequestEngine::Line(request->GetID(), queue.GetBytes()));
            return 1;
        }
        return RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
    }
    std::vector<std::string> m_Requests;
};

// The character context menu's and information popup's rows and the game calls that reach another
// player's avatar: 231 opens the menu at the pointer for its object, 343 with the enter notice fills
// the popup and with another message closes it, and Esc on the shown popup asks the server.
TEST(RaGameEngineDX9UICalls, TheCharacterMenuAndPopupRowsReachTheirFrames)
{
    ExpectBoundOnce("RaCGameCharContextMenu", &RaCGameCharContextMenu::s_Class);
    ExpectBoundOnce("RaCCharInfoPopupFrame", &RaCCharInfoPopupFrame::s_Class);
    DebugCapture log;
    RaCharInfoRowsEngine engine;
    RaCSvrRequestSender sender;
    RaCObjectFactory factory;
    QxIObject *avatarObject = factory.NewObject(29);
    QxIObject *monsterObject = factory.NewObject(33);
    ASSERT_NE(nullptr, avatarObject);
    ASSERT_NE(nullptr, monsterObject);
    const int avatarId = engine.Add(avatarObject);
    engine.Add(monsterObject);
    auto *avatar = dynamic_cast<RaCAvatar *>(avatarObject);
    ASSERT_NE(nullptr, avatar);

    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetAvatarDispInfo);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetCharacterServerID);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetAvatarInventory);
    EXPECT_EQ(&avatar->GetAvatarDispInfo(), g_RaGameCalls.pfnGetAvatarDispInfo(avatarObject));
    EXPECT_EQ(&avatar->GetInventory(), g_RaGameCalls.pfnGetAvatarInventory(avatarObject));
    EXPECT_EQ(avatar->GetServerID(), g_RaGameCalls.pfnGetCharacterServerID(avatarObject));
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetAvatarDispInfo(monsterObject));
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetAvatarInventory(monsterObject));
    RaCObject plain;
    EXPECT_EQ(0, g_RaGameCalls.pfnGetCharacterServerID(&plain));
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetAvatarDispInfo(&plain));

    PagedGameControl control;
    RaCFrameRoot *root = control.GetFrameRoot();
    auto *menu = AddUINode(root, new RaCGameCharContextMenu);
    menu->InitFrame();
    RaOpaqueNode(menu)->Show(false);
    auto *popup = AddUINode(root, new RaCCharInfoPopupFrame);
    popup->InitFrame();
    RaOpaqueNode(popup)->Show(false);

    control.MessageProc(-3, 2, 140, 90, 0); // the pointer moved
    control.MessageProc(-7, 231, avatarId, 0, 0);
    EXPECT_TRUE(RaOpaqueNode(menu)->IsVisible());
    POINT at = {};
    RaOpaqueNode(menu)->GetPosition(&at);
    EXPECT_EQ(140, at.x);
    EXPECT_EQ(90, at.y);
    EXPECT_EQ(avatarId, menu->GetTargetObject());

    popup->Open(avatarId);
    EXPECT_EQ((std::vector<std::string>{"Request(31195,)"}), engine.m_Requests);
    engine.m_Requests.clear();
    SbReceived<RaCSvrEvent_MSG_GAME_ENTER_OTHER_CHAR_INFO_NTF> enter;
    control.MessageProc(-7, 343, 0, reinterpret_cast<DWORD_PTR>(enter.Get()), 0);
    EXPECT_TRUE(RaOpaqueNode(popup)->IsVisible());

    // Esc asks the server to close it; the popup stays until its answer.
    control.OnEscapeKey();
    EXPECT_EQ((std::vector<std::string>{"Request(31196,)"}), engine.m_Requests);
    EXPECT_TRUE(RaOpaqueNode(popup)->IsVisible());
    engine.m_Messages.clear();
    SbReceived<RaCSvrEvent_MSG_GAME_LEAVE_OTHER_CHAR_INFO_NTF> leave;
    control.MessageProc(-7, 343, 0, reinterpret_cast<DWORD_PTR>(leave.Get()), 0);
    EXPECT_FALSE(RaOpaqueNode(popup)->IsVisible());
    bool unloadPosted = false;
    for (const RaMsgCall &m : engine.m_Messages)
        unloadPosted = unloadPosted || (m.how == 'P' && m.msg == 251);
    EXPECT_TRUE(unloadPosted);
    SetGameDetail(7, 0);
}

// The coupon window's and the hair shop's rows reach their operations on the frame found, nothing on
// another class; the own avatar's coupon flag is written and read through the game's entries, and
// engine message 354 writes it through the in-game control.
TEST(RaGameEngineDX9UICalls, TheCouponAndHairShopRowsReachTheirWindows)
{
    ExpectBoundOnce("RaCGameNPCCouponFrame", &RaCGameNPCCouponFrame::s_Class);
    ExpectBoundOnce("ListCoupon", &ListCoupon::s_Class);
    ExpectBoundOnce("RaCGameHairShopFrame", &RaCGameHairShopFrame::s_Class);
    ExpectBoundOnce("RaCGameHairShopPopupFrame", &RaCGameHairShopPopupFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    RaTestEngine engine;
    auto *root = new RaCGameFrameRoot;
    auto *coupon = AddUINode(root, new RaCGameNPCCouponFrame);
    auto *shop = AddUINode(root, new RaCGameHairShopFrame);
    {
        DebugCapture quiet; // the windows without most of their controls
        coupon->InitFrame();
        shop->InitFrame();
    }

    // The entry notice's events as the dispatcher hands them: the received message's field.
    SbReceived<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_ENTER_NTF> enter;
    enter->vecEvent.push_back({});
    enter->vecEvent.push_back({});
    {
        DebugCapture quiet; // no pictures
        c.pfnRaCGameNPCCouponFrameSetEventList(coupon, &enter->vecEvent);
        c.pfnRaCGameNPCCouponFrameSetEventList(shop, &enter->vecEvent); // another class: nothing
    }
    EXPECT_EQ(2u, coupon->GetEvents().size());
    EXPECT_TRUE(RaOpaqueNode(coupon)->IsVisible());
    EXPECT_EQ(1, c.pfnRaCGameNPCCouponFrameCheckResult(coupon, 1, 0));
    EXPECT_EQ(0, c.pfnRaCGameNPCCouponFrameCheckResult(coupon, 10186, 0)) << "no notice box here";
    EXPECT_EQ(0, c.pfnRaCGameNPCCouponFrameCheckResult(shop, 1, 0));
    c.pfnRaCGameNPCCouponFrameClearNumbers(coupon);
    c.pfnRaCGameNPCCouponFrameUpdate(coupon, 0.1f);
    c.pfnRaCGameNPCCouponFrameMoveFocus(coupon, 1);
    c.pfnRaCGameWindowsConfirm(coupon); // nothing chosen: nothing sent
    c.pfnRaCGameWindowsClose(coupon);
    EXPECT_FALSE(RaOpaqueNode(coupon)->IsVisible());

    // The offer lists, the change answer and the boxes' answers.
    SbReceived<RaCSvrEvent_MSG_GAME_ENTER_HAIRSHOP_NTF> offers;
    offers->vecHairInfo.push_back({11, 100});
    offers->vecHairInfo.push_back({12, 200});
    c.pfnRaCGameHairShopFrameSetHairList(shop, &offers->vecHairInfo);
    c.pfnRaCGameHairShopFrameSetHairList(coupon, &offers->vecHairInfo); // another class: nothing
    EXPECT_EQ(2u, shop->GetOffers().size());
    RaOpaqueNode(shop)->Enable(false);
    c.pfnRaCGameHairShopFrameSetChangeResult(shop, 3);
    EXPECT_TRUE(RaOpaqueNode(shop)->IsEnabled());
    RaOpaqueNode(shop)->Show(false);
    c.pfnRaCGameHairShopFrameOnErrorClosed(shop);
    EXPECT_TRUE(RaOpaqueNode(shop)->IsVisible());
    RaOpaqueNode(shop)->Show(false);
    c.pfnRaCGameHairShopFrameOnConfirmChange(shop, 0);
    EXPECT_TRUE(RaOpaqueNode(shop)->IsVisible());

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();

    // Engine message 354's entry writes the own avatar's flag, and the reader gives it back; another
    // object, like no avatar, reads as allowed.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetEventCouponFlag);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetEventCouponFlag);
    RaCMyAvatar avatar;
    g_RaGameCalls.pfnSetEventCouponFlag(&avatar, 0);
    EXPECT_EQ(0, avatar.GetEventCouponStats());
    EXPECT_EQ(0, g_RaGameCalls.pfnGetEventCouponFlag(&avatar));
    g_RaGameCalls.pfnSetEventCouponFlag(&avatar, 1);
    EXPECT_EQ(1, g_RaGameCalls.pfnGetEventCouponFlag(&avatar));
    QxCObject notAnAvatar;
    g_RaGameCalls.pfnSetEventCouponFlag(&notAnAvatar, 0); // nothing
    EXPECT_EQ(1, g_RaGameCalls.pfnGetEventCouponFlag(&notAnAvatar));

    // Engine message 354 to the in-game control sets the flag of the own avatar (game detail 0).
    auto *own = new RaCMyAvatar;
    SetGameDetail(0, engine.Add(own));
    {
        PagedGameControl control;
        control.SetGameEngine(&engine);
        control.MessageProc(-7, 354, 0, 0, 0);
        EXPECT_EQ(0, own->GetEventCouponStats());
        EXPECT_EQ(0, g_RaGameCalls.pfnGetEventCouponFlag(own));
        control.MessageProc(-7, 354, 1, 0, 0);
        EXPECT_EQ(1, g_RaGameCalls.pfnGetEventCouponFlag(own));
        control.SetGameEngine(nullptr);
    }
    SetGameDetail(0, 0);
}

// The guide's rows: the holder makes the context help of element 9, whose help of a key message 284
// shows through the dispatcher and which message 332 shows again; the in-game control's frame step
// animates the guide's alarm; the alarm's two classes are bound to their records.
TEST(RaGameEngineDX9UICalls, TheGuideRowsShowTheHelpThroughTheDispatcherAndAnimateTheAlarm)
{
    ExpectBoundOnce("RaCGameAnnaAlarmMsgFrame", &RaCGameAnnaAlarmMsgFrame::s_Class);
    ExpectBoundOnce("RaCGameAnnaAlarmFrame", &RaCGameAnnaAlarmFrame::s_Class);
    PagedGameControl control;
    control.InitResizeFrame();
    auto *help = dynamic_cast<RaCDynamicHelpFrame *>(control.FindResizeFrame(RaCDynamicHelpFrame::ID));
    ASSERT_NE(nullptr, help);
    EXPECT_EQ(1, help->IsVisible());
    // The table's entries: key 41 above a guide at (300, 400) with game text 2201.
    const int32_t table[] = {1, 41, 300, 400, 0, 5, 0, 1, 0, 0, 2201};
    DecryptManager data;
    ASSERT_TRUE(data.ReadPlainData(table, sizeof(table)));
    ASSERT_EQ(1, help->ReadEntries(&data));

    control.MessageProc(-17, 284, 40, 0, 0);
    EXPECT_EQ(0, help->IsHelpShown()) << "no help of key 40";
    control.MessageProc(-17, 284, 41, 0, 0);
    EXPECT_EQ(1, help->IsHelpShown());
    EXPECT_EQ(300, help->GetGuidePos().x);
    EXPECT_EQ(400, help->GetGuidePos().y);
    help->SetVisible(false);
    control.MessageProc(-7, 332, 0, 0, 0);
    EXPECT_EQ(1, help->IsVisible()) << "shown again when the help browser closes";
    g_RaUICalls.pfnRaCContextHelpShowPage(nullptr, 41); // without the element: nothing
    g_RaUICalls.pfnRaCContextHelpShow(nullptr);

    auto *alarm = AddUINode(static_cast<MIBase2D *>(control.GetFrameRoot()), new RaCGameAnnaAlarmFrame);
    const RECT rect = {0, 0, 200, 150};
    static_cast<MIBase2D *>(alarm)->SetRect(&rect);
    alarm->InitFrame();
    alarm->ShowAlarm(3);
    control.Action(0.6f);
    EXPECT_FLOAT_EQ(0.6f, alarm->GetElapsed()) << "the frame step animates it";
    POINT at = {};
    RaOpaqueNode(alarm)->GetPosition(&at);
    EXPECT_EQ(-133, at.x);
    control.DestroyResizeFrame();
}
