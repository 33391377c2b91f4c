// The managers the library's factory makes (events, camera, UI, item drag, picking, footsteps,
// monster info) and the screen holder, each reached through its receiver row and the tables of
// calls while it lives, and their twins' callbacks.
#include "RaGameEngineDX9TestUtil.h"

#include "BMPImage.h"
#include "KoCIRD.h"
#include "RaAVATARINFO.h"
#include "RaCBootyBoxFrame.h"
#include "RaCCamera.h"
#include "RaCCameraMgr.h"
#include "RaCCharacterMovingMgr.h"
#include "RaCCreditsFrame.h"
#include "RaCDynamicHelpFrame.h"
#include "RaCEventMgr.h"
#include "RaCFrameProcess.h"
#include "RaCGameCallbacks.h"
#include "RaCIntroTextFrame.h"
#include "RaCItemDragMgr.h"
#include "RaCLoadingFrame.h"
#include "RaCLoginBackFrame.h"
#include "RaCMonster.h"
#include "RaCMonsterInfoMgr.h"
#include "RaCNotifyMsgFrame.h"
#include "RaCObjectFactory.h"
#include "RaCPickingMgr.h"
#include "RaCRankBoard.h"
#include "RaCScreenFadeFrame.h"
#include "RaCSkillCoolTimeFrame.h"
#include "RaCTrWater.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaITEMINFO.h"
#include "RaReceivers.h"
#include "RaStartUpCalls.h"
#include "VaCVane3D3.h"

#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/KoIRDTestArchive.h"
#include "TestSupport/OffscreenGL.h"
#include "TestSupport/SbNullVane3D3.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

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
// help (9; made with no balloon, so beneath the windows), the notice band (10), the intro text (11),
// the credits (12) and the skill cool-time overlay (13), each of its own class, id and layer.
TEST(RaGameEngineDX9Test, TheScreenHolderMakesItsScreenElementsInOrder)
{
    const struct
    {
        int32_t id;
        int layer;
        const std::type_info &type;
    } want[] = {{2, 30, typeid(RaCBootyBoxFrame)},    {5, 10000, typeid(RaCLoadingFrame)},
                {6, 1, typeid(RaCLoginBackFrame)},    {7, 10001, typeid(RaCScreenFadeFrame)},
                {8, 100, typeid(RaCRankBoard)},       {9, 40, typeid(RaCDynamicHelpFrame)},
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
