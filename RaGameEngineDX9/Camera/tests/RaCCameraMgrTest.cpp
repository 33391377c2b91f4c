/*
 * Checks the camera manager from outside, by sending it messages and reading the traces they
 * leave: the render messages the test engine records, the values in g_CameraWorld and the cameras'
 * own getters. The fixture sets up tuning values for one follow camera, adds a manager with a twin
 * and places an avatar. Most tests begin with message 64, since no camera is active before the
 * world or the stage is entered. TakeRdr hands over the recorded message numbers and empties the
 * record, so the tests also call it to clear away earlier messages before the step they check.
 */
#include "RaCCameraMgr.h"
#include "RaCCamera.h"
#include "RaCFollowCamera.h"
#include "RaCGameConfigMgr.h"
#include "RaCameraTestUtil.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaTuneValue.h"

#include "VaIGameCallbacks.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace
{
// Just a recognisable value for the twin's handle; the first test expects to see it as the
// renderer of a recorded message.
const DWORD_PTR TWIN = 0x30;

// The reverse of what the follow camera does when it unpacks a float from the low 32 bits of a
// message value.
DWORD_PTR FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Gives each test a fresh world, engine, manager and avatar. The manager and the avatar are
// created with new and handed to the engine, and the fixture does not delete them itself.
class RaCCameraMgrTest : public testing::Test
{
  protected:
    RaCCameraMgrTest()
    {
        RaUseCameraWorld();
        // Loaded before any message 64, because that message is when the manager makes its world
        // cameras from these values.
        RaLoadTunes({{"NumCameras", 0, 1.0f}, {"Cam1_Type", 0, 1.0f}});
        m_pMgr = new RaCCameraMgr;
        m_nMgrID = m_Engine.Add(m_pMgr, TWIN);
        EXPECT_EQ(1, m_pMgr->Init());
        m_pAvatar = new RaPlacedObject(30, VaVector3(5.0f, 0.0f, 5.0f));
        SetGameDetail(0, m_Engine.Add(m_pAvatar));
    }
    ~RaCCameraMgrTest() override
    {
        // The game detail and the tuning values are global, so they are cleared here; this body
        // runs before m_Engine is destroyed, while the avatar's ID still means something.
        SetGameDetail(0, 0);
        ClearTuneValues();
    }
    DWORD_PTR Send(int msg, int param = 0, DWORD_PTR value1 = 0, DWORD_PTR value2 = 0)
    {
        return m_pMgr->MessageProc(-1, msg, param, value1, value2);
    }
    RaCFollowCamera *Follow()
    {
        // Null for an empty slot and for a camera of another type, so a check against null covers
        // the type as well.
        return dynamic_cast<RaCFollowCamera *>(m_pMgr->GetWorldCamera(0));
    }

    RaCameraTestEngine m_Engine;
    RaCCameraMgr *m_pMgr;
    int m_nMgrID;
    RaPlacedObject *m_pAvatar;
};

TEST_F(RaCCameraMgrTest, TheWorldSetComesFromTheTuningValuesAndIsPublishedToTheUI)
{
    // Nothing has been entered yet: without a camera the getters must still answer.
    EXPECT_EQ(nullptr, m_pMgr->GetActiveCamera());
    EXPECT_EQ(0, m_pMgr->InWater());
    EXPECT_EQ(0u, Send(64));
    EXPECT_EQ(RaCCameraMgr::SET_WORLD, m_pMgr->GetCurrentSet());
    ASSERT_EQ(1, m_pMgr->GetWorldCount());
    ASSERT_NE(nullptr, Follow());
    EXPECT_EQ(Follow(), m_pMgr->GetActiveCamera());
    EXPECT_NE(nullptr, m_pMgr->GetDebugCamera());
    // The record is examined before TakeRdr, which would empty it.
    ASSERT_EQ(1u, m_Engine.m_Rdr.size());
    EXPECT_EQ(TWIN, m_Engine.m_Rdr[0].renderer);
    EXPECT_EQ((std::vector<int>{73}), m_Engine.TakeRdr());
    // Slot 15: kind 5 and the active camera's view direction itself.
    EXPECT_EQ(15, g_CameraWorld.uiSlot);
    EXPECT_EQ(5, g_CameraWorld.uiKind);
    // The address is compared, not the value: the UI reads the camera's own vector, so it follows
    // every turn without a new call.
    EXPECT_EQ(static_cast<const void *>(&Follow()->GetNRef()), g_CameraWorld.uiPointer);

    m_pMgr->Finish();
    // The slot held a pointer into a camera, so it has to be emptied when the cameras are
    // finished.
    EXPECT_EQ(nullptr, g_CameraWorld.uiPointer);
    EXPECT_EQ(1, g_CameraWorld.uiClears);
    EXPECT_EQ(-1, m_pMgr->GetActiveIndex());
    EXPECT_EQ(nullptr, m_pMgr->GetActiveCamera());
}

TEST_F(RaCCameraMgrTest, MissingOrUnknownCameraTypesAreLoggedAndTheirSlotsStayEmpty)
{
    struct Case
    {
        std::vector<RaTuneEntry> tunes;
        int count;
        std::vector<bool> made;
        const char *log; // a text the log must hold, or null for none
    };
    // A missing count or type falls back to one camera or to the follow type, with a log line. A
    // type that cannot be made keeps its slot, so the second case of two cameras still counts 2. A
    // count out of range is held to 0 or 16 and logged, whereas a plain 0 is accepted silently.
    const Case cases[] = {
        {{}, 1, {true}, "no \"NumCameras\" tuning value; one camera is made"},
        {{{"NumCameras", 0, 2.0f}, {"Cam1_Type", 0, 1.0f}}, 2, {true, true}, "no \"Cam2_Type\" tuning value"},
        {{{"NumCameras", 0, 2.0f}, {"Cam1_Type", 0, 2.0f}, {"Cam2_Type", 0, 1.0f}},
         2,
         {false, true},
         "camera 1 is of type 2, which cannot be made"},
        {{{"NumCameras", 0, 0.0f}}, 0, {}, nullptr},
        {{{"NumCameras", 0, -3.0f}}, 0, {}, "\"NumCameras\" -3 is outside 0 to 16"},
        {{{"NumCameras", 0, 1e9f}, {"Cam1_Type", 0, 1.0f}}, 16, {}, "\"NumCameras\" 1000000000 is outside 0 to 16"},
    };
    for (const Case &c : cases)
    {
        RaUseCameraWorld();
        RaLoadTunes(c.tunes);
        RaCameraTestEngine engine;
        auto *manager = new RaCCameraMgr;
        engine.Add(manager, TWIN);
        // Capturing starts before message 64, as that is when the tuning values are read and the
        // log lines appear.
        DebugCapture log;
        manager->MessageProc(-1, 64, 0, 0, 0);
        EXPECT_EQ(c.count, manager->GetWorldCount()) << c.count;
        for (size_t i = 0; i < c.made.size(); ++i)
            EXPECT_EQ(c.made[i], manager->GetWorldCamera(static_cast<int>(i)) != nullptr) << i;
        if (c.log)
        {
            EXPECT_NE(std::string::npos, log.Text().find(c.log)) << log.Text();
        }
        else
        {
            EXPECT_EQ(std::string::npos, log.Text().find("ERROR")) << log.Text();
        }
        // Every loop over the cameras passes the empty slots by.
        EXPECT_EQ(1, manager->Init());
        manager->Action(0.1f);
        manager->MessageProc(-1, 2, 1, 2, 0);
        // A null pointer with the full version: the cameras must leave their profiles alone and
        // not read ten floats from it.
        manager->MessageProc(-1, 65, 0, 0, 20040721);
        // The first slot is empty although the set is not, so there is no active camera even where
        // the second slot holds one.
        if (!c.made.empty() && !c.made[0])
        {
            EXPECT_EQ(nullptr, manager->GetActiveCamera());
        }
        if (c.count == 0)
        {
            EXPECT_EQ(nullptr, manager->GetActiveCamera());
            EXPECT_EQ(-1, manager->GetActiveIndex());
        }
        manager->Finish();
    }
    // The cases changed the shared world, so it is reset before the next test.
    RaUseCameraWorld();
}

// What reaches the follow camera: every mouse message it gets sets the camera mode, so a mode set
// beforehand to 7 tells whether one arrived; the others leave their own marks.
TEST_F(RaCCameraMgrTest, TheActiveCameraGetsItsMessagesUnlessHeldAndTheButtonUpsAndKeyUpsEvenThen)
{
    // Three floats are enough because the message is sent with version 0, which selects the older
    // form. The near plane of 0.25 differs from the default 0.5, so its arrival shows.
    const float oldEnvironment[3] = {0.25f, 50.0f, 70.0f};
    struct Case
    {
        int msg;
        int param;
        DWORD_PTR value1;
        bool whenFree;
        bool whenHeld;
    };
    // Button-ups and key-ups pass even while held, so a button or key released during a cut-scene
    // does not stay down in the camera. The environment passes as well, and messages 6, 9, 13 and
    // 14 reach the camera in neither state.
    const Case cases[] = {
        {2, 1, 2, true, false},
        {3, 100, 0, true, false},
        {4, 1, 2, true, false},
        {5, 1, 2, true, true},
        {6, 1, 2, false, false},
        {7, 1, 2, true, false},
        {8, 1, 2, true, true},
        {9, 1, 2, false, false},
        {10, 1, 2, true, false},
        {11, 1, 2, true, true},
        {12, 1, 2, true, false},
        {13, 65, 0, false, false},
        {14, 87, 0, false, false},
        {65, 0, reinterpret_cast<DWORD_PTR>(oldEnvironment), true, true},
        {70, 0, FloatBits(2.0f), true, false},
        {294, 1, FloatBits(0.5f), true, false},
        {295, 65, 0, true, false},
        {296, 87, 0, true, true},
        {297, 1, 0, true, false},
    };
    for (bool held : {false, true})
    {
        for (const Case &c : cases)
        {
            // Every case gets its own manager, so no drag, key or wheel sum carries over from the
            // case before.
            auto manager = std::make_unique<RaCCameraMgr>();
            m_Engine.Add(manager.get(), TWIN);
            manager->MessageProc(-1, 64, 0, 0, 0);
            auto *camera = dynamic_cast<RaCFollowCamera *>(manager->GetActiveCamera());
            ASSERT_NE(nullptr, camera);
            // Called on the camera directly and before the hold, so that both key-up messages have
            // a held key to release.
            camera->KeyDownProc(87, 0); // W is down, for its key-up
            manager->MessageProc(-1, 68, held ? 1 : 0, 0, 0);
            // The follow camera writes 0 or 1 for each mouse message, so a 7 that is still there
            // means that none came.
            manager->SetCameraMode(7);
            const int wheel = camera->GetWheelSum();
            // Read before the message is sent, to compare with afterwards.
            const float nearU = camera->GetProfile(RaCFollowCamera::PROFILE_U).fNear;
            manager->MessageProc(-1, c.msg, c.param, c.value1, 0);

            bool reached = false;
            if (c.msg <= 12)
                reached = manager->GetCameraMode() != 7;
            else if (c.msg == 13 || c.msg == 295)
                reached = camera->IsKeyHeld(65);
            else if (c.msg == 14 || c.msg == 296)
                reached = !camera->IsKeyHeld(87);
            else if (c.msg == 65)
                reached = camera->GetProfile(RaCFollowCamera::PROFILE_U).fNear != nearU;
            else if (c.msg == 70)
                reached = camera->GetPullInRequest() == 2.0f;
            else if (c.msg == 294)
                reached = camera->GetOffsetAmount() == 0.5f;
            else if (c.msg == 297)
                reached = camera->IsMoving() == 1;
            if (c.msg == 3 && reached)
            {
                // The wheel's delta travels in the message's param and has to arrive as the
                // camera's x.
                EXPECT_EQ(wheel + 100, camera->GetWheelSum());
            }
            EXPECT_EQ(held ? c.whenHeld : c.whenFree, reached) << "message " << c.msg << (held ? " held" : " free");
            manager->Finish();
            // The unique_ptr owns this manager, so the engine must drop it before the end of the
            // scope deletes it.
            m_Engine.Forget(manager->GetID());
        }
    }
}

TEST_F(RaCCameraMgrTest, ADebugViewTakesTheInputInsteadOfTheActiveCamera)
{
    Send(64);
    RaCFollowCamera *follow = Follow();
    // Gives the follow camera a last mouse position without a drag, so this move turns nothing.
    Send(2, 100, 100);
    m_pMgr->Action(0.0f);
    const VaVector3 n = follow->GetN();
    m_Engine.TakeRdr();

    Send(67, 1);
    EXPECT_EQ((std::vector<int>{74}), m_Engine.TakeRdr());
    EXPECT_EQ(static_cast<RaCCamera *>(m_pMgr->GetDebugCamera()), m_pMgr->GetActiveCamera());
    EXPECT_EQ(0, m_pMgr->InWater());
    // Any mouse message that leaked through to the follow camera would replace the 7 with 0 or 1.
    m_pMgr->SetCameraMode(7);
    Send(10, 100, 100);
    // 40 units of sideways movement with the button down, which the debug camera turns into a
    // change of view at the next Action.
    Send(2, 140, 100);
    EXPECT_EQ(7, m_pMgr->GetCameraMode()) << "the follow camera got nothing";
    m_pMgr->Action(0.1f);
    EXPECT_NE(n.x, m_pMgr->GetDebugCamera()->GetN().x) << "the debug camera turned";
    // The follow camera must keep the exact direction it had before the debug view came on.
    EXPECT_EQ(n.x, follow->GetN().x);
    // The debug camera's change of view is announced with the same message as an ordinary
    // camera's.
    EXPECT_EQ((std::vector<int>{71}), m_Engine.TakeRdr());

    Send(67, 0);
    EXPECT_EQ((std::vector<int>{74}), m_Engine.TakeRdr());
    EXPECT_EQ(m_Engine.m_Rdr.size(), 0u);
    EXPECT_EQ(follow, m_pMgr->GetActiveCamera());
}

TEST_F(RaCCameraMgrTest, TheDebugViewStartsFromTheActiveViewAndOffCopiesNothing)
{
    // Before the world was entered there is no debug camera yet: the switch makes one.
    Send(67, 1);
    ASSERT_NE(nullptr, m_pMgr->GetDebugCamera());
    EXPECT_EQ(static_cast<RaCCamera *>(m_pMgr->GetDebugCamera()), m_pMgr->GetActiveCamera());
    // The switch is told to the twin even though no world has been entered, and it carries the
    // param along.
    ASSERT_EQ(1u, m_Engine.m_Rdr.size());
    EXPECT_EQ(74, m_Engine.m_Rdr[0].msg);
    EXPECT_EQ(1, m_Engine.m_Rdr[0].param);
    Send(67, 0);

    Send(64);
    RaCFollowCamera *follow = Follow();
    m_pMgr->Action(0.5f);
    const VaVector3 eye = follow->GetPosition();
    RaCDebugCamera *debug = m_pMgr->GetDebugCamera();
    // The two eyes must differ first, or the equality after switching on would prove nothing.
    ASSERT_NE(eye.z, debug->GetPosition().z);

    Send(67, 0); // off: nothing copied
    EXPECT_NE(eye.z, debug->GetPosition().z);
    // Any value but zero turns the view on and is kept as given, as the check for 2 below shows.
    Send(67, 2);
    EXPECT_EQ(eye.z, debug->GetPosition().z);
    EXPECT_EQ(follow->GetN().y, debug->GetN().y);
    EXPECT_EQ(2, m_pMgr->IsDebugView());
}

TEST_F(RaCCameraMgrTest, HoldingSendsTheViewOnlyWhenItChangedAndStopsTheCamera)
{
    Send(64);
    RaCCamera *camera = m_pMgr->GetActiveCamera();
    m_Engine.TakeRdr();
    // Marks the view as already seen, so that holding has no change to report.
    camera->ValidateViewFrustum();
    Send(68, 1);
    EXPECT_TRUE(m_Engine.TakeRdr().empty());
    EXPECT_EQ(1, m_pMgr->IsHeld());
    m_pMgr->Action(0.1f); // held: the camera does not run
    // Running the camera would have invalidated the view; that it is still valid shows that Action
    // passed the camera by.
    EXPECT_EQ(1, camera->IsValid());
    EXPECT_TRUE(m_Engine.TakeRdr().empty());
    Send(68, 0);
    // Now there is a change the twin has not seen, and starting the hold has to send it.
    camera->InvalidateViewFrustum();
    Send(68, 1);
    EXPECT_EQ((std::vector<int>{71}), m_Engine.TakeRdr());
    Send(68, 0);
    EXPECT_TRUE(m_Engine.TakeRdr().empty());

    // Free: every frame the camera runs, the view goes to the twin and the map.
    m_pMgr->Action(0.1f);
    EXPECT_EQ((std::vector<int>{71}), m_Engine.TakeRdr());
    EXPECT_TRUE(g_CameraWorld.visibilityUpdates.empty()) << "no map yet";
    auto *map = new RaPlacedObject(36, VaVector3(0.0f, 0.0f, 0.0f));
    const int mapID = m_Engine.Add(map);
    // The class in param decides: 35 is ignored although the ID is that of the map object, and 36
    // is taken.
    Send(18, 35, static_cast<DWORD_PTR>(mapID)); // another class: not the map
    EXPECT_EQ(nullptr, m_pMgr->GetMap());
    Send(18, 36, static_cast<DWORD_PTR>(mapID));
    EXPECT_EQ(map, m_pMgr->GetMap());
    Send(66); // my avatar moved: a frame of no time
    EXPECT_EQ((std::vector<int>{71}), m_Engine.TakeRdr());
    ASSERT_EQ(1u, g_CameraWorld.visibilityUpdates.size());
    EXPECT_EQ(static_cast<QxIObject *>(map), g_CameraWorld.visibilityUpdates[0]);
    // The manager's pointer to the map clears itself when the object goes, so the next frame sends
    // the view to the twin but makes no further visibility update.
    m_Engine.Remove(mapID);
    EXPECT_EQ(nullptr, m_pMgr->GetMap());
    m_pMgr->Action(0.1f);
    EXPECT_EQ(1u, g_CameraWorld.visibilityUpdates.size());
}

TEST_F(RaCCameraMgrTest, CutSceneDataGoesToTheTwinOnlyWhileHeldAndItsNodeAlwaysComesBack)
{
    Send(64);
    m_Engine.TakeRdr();
    // Free first, then held: the node must be given back in both states, but only the second may
    // send it on.
    for (int held : {0, 1})
    {
        Send(68, held);
        // Drops a view message that the start of the hold may have sent, so the count below sees
        // the cut-scene data alone.
        m_Engine.TakeRdr();
        QxCParamNode *node = NewParam();
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(1, m_Engine.NodesOut());
        Send(69, 3, reinterpret_cast<DWORD_PTR>(node), 9);
        EXPECT_EQ(0, m_Engine.NodesOut()) << held;
        if (held)
        {
            ASSERT_EQ(1u, m_Engine.m_Rdr.size());
            EXPECT_EQ(72, m_Engine.m_Rdr[0].msg);
            EXPECT_EQ(3, m_Engine.m_Rdr[0].param);
            // Compared as an address only; the node has already been given back by now and must
            // not be read.
            EXPECT_EQ(reinterpret_cast<DWORD_PTR>(node), m_Engine.m_Rdr[0].value1);
            EXPECT_EQ(9u, m_Engine.m_Rdr[0].value2);
        }
        else
        {
            EXPECT_TRUE(m_Engine.m_Rdr.empty());
        }
        m_Engine.TakeRdr();
    }
    // Still held from the last round of the loop, so this goes down the path that forwards data.
    Send(69, 0, 0, 0); // no node: nothing to give back
    EXPECT_EQ(0, m_Engine.NodesOut());
}

TEST_F(RaCCameraMgrTest, ThePullInSendsTheViewUnlessHeld)
{
    Send(64);
    m_Engine.TakeRdr();
    Send(70, 0, FloatBits(1.0f));
    EXPECT_EQ((std::vector<int>{71}), m_Engine.TakeRdr());
    // A held view belongs to the cut-scene, so the same pull-in must now send nothing.
    Send(68, 1);
    m_Engine.TakeRdr();
    Send(70, 0, FloatBits(1.0f));
    EXPECT_TRUE(m_Engine.TakeRdr().empty());
}

TEST_F(RaCCameraMgrTest, TheStageCameraIsMadeOnceAndStartsAgainEveryTimeWhileTheWorldCamerasKeepTheirState)
{
    Send(72);
    EXPECT_EQ(RaCCameraMgr::SET_STAGE, m_pMgr->GetCurrentSet());
    ASSERT_EQ(1, m_pMgr->GetStageCount());
    RaCCamera *stage = m_pMgr->GetStageCamera(0);
    EXPECT_EQ(stage, m_pMgr->GetActiveCamera());
    EXPECT_EQ(static_cast<const void *>(&stage->GetNRef()), g_CameraWorld.uiPointer);
    EXPECT_EQ((std::vector<int>{73}), m_Engine.TakeRdr());
    EXPECT_EQ(nullptr, m_pMgr->GetDebugCamera()) << "the stage makes no debug camera";
    // Button down, 30 units to the side, button up: a drag that moves the stage camera off its
    // starting line.
    Send(4, 0, 0);
    Send(2, 30, 0);
    Send(5, 30, 0);
    m_pMgr->Action(0.01f);
    EXPECT_NE(0.0f, stage->GetPosition().x);
    Send(72);
    EXPECT_EQ(stage, m_pMgr->GetStageCamera(0));
    // A frame of no time places the camera from its freshly set state without any movement added.
    m_pMgr->Action(0.0f);
    EXPECT_NEAR(0.0f, stage->GetPosition().x, 1e-6f) << "initialised again";
    EXPECT_FLOAT_EQ(2.9f, stage->GetPosition().z);

    Send(64);
    RaCFollowCamera *follow = Follow();
    // A wheel sum of 500 is the mark that must outlast the trip to the stage and back; a camera
    // made or initialised again would show 0.
    Send(3, 500);
    EXPECT_EQ(500, follow->GetWheelSum());
    Send(72);
    Send(64);
    EXPECT_EQ(RaCCameraMgr::SET_WORLD, m_pMgr->GetCurrentSet());
    EXPECT_EQ(follow, Follow());
    EXPECT_EQ(follow, m_pMgr->GetActiveCamera());
    EXPECT_EQ(500, follow->GetWheelSum());
    // Everything recorded since the first stage entry: the two frames give a 71 each and the four
    // later entries, stage, world, stage and world, a 73 each.
    EXPECT_EQ((std::vector<int>{71, 73, 71, 73, 73, 73}), m_Engine.TakeRdr());
}

TEST_F(RaCCameraMgrTest, TheTwinDrawsFromTheActiveCamerasEyeAxesAndFrustum)
{
    VACAMERAVIEW view = {};
    EXPECT_EQ(0, m_pMgr->GetCameraView(view)) << "no active camera";
    Send(64);
    // Runs one frame first, so the eye and axes compared below come from a real placement.
    m_pMgr->Action(0.5f);
    ASSERT_EQ(1, m_pMgr->GetCameraView(view));
    const RaCCamera *camera = m_pMgr->GetActiveCamera();
    const VaVector3 expected[4] = {camera->GetPosition(), camera->GetU(), camera->GetV(), camera->GetN()};
    const float *got[4] = {view.vEye, view.vU, view.vV, view.vN};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i].x, got[i][0]) << i;
        EXPECT_EQ(expected[i].y, got[i][1]) << i;
        EXPECT_EQ(expected[i].z, got[i][2]) << i;
    }
    float fov, nearPlane, farPlane;
    camera->GetFrustum(fov, nearPlane, farPlane);
    EXPECT_EQ(fov, view.fFov);
    EXPECT_EQ(nearPlane, view.fNear);
    EXPECT_EQ(farPlane, view.fFar);
    // No camera tuning was loaded and the blend is 0, so the field of view is exactly U's default.
    EXPECT_EQ(30.0f, view.fFov) << "profile U";
}

TEST_F(RaCCameraMgrTest, SetActiveCameraIgnoresIndicesOutsideTheCurrentSet)
{
    Send(72);
    // The stage set holds one camera, so 0 is its only valid index; 1 lies just past the end and
    // -1 just before the start.
    for (int index : {-1, 1, 5})
    {
        m_pMgr->SetActiveCamera(index);
        EXPECT_EQ(0, m_pMgr->GetActiveIndex()) << index;
    }
    m_pMgr->SetCameraMode(1);
    EXPECT_EQ(1, m_pMgr->GetCameraMode());
}
} // namespace
