/*
 * Checks the camera that follows the player's avatar in a made-up world, where the fixture sets
 * the ground and water heights and places the objects. MakeCamera brings a camera up with Init and
 * message 64, so tunes have to be loaded before it. Tests then feed it mouse, key and numbered
 * messages and step it with Action, or with Update through RaFollowCameraAccess. Action holds the
 * Update step to 0.03333 s, while a direct Update can take a whole second and settle the view in
 * one call. Many expected values come from profile U's defaults: angle 60, distance 15, target
 * height 1.
 */
#include "RaCFollowCamera.h"
#include "RaCCameraMgr.h"
#include "RaCGameConfigMgr.h"
#include "RaCameraTestUtil.h"
#include "RaGameDetails.h"
#include "RaTuneValue.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

// What the tests set directly, which input would take many frames to reach.
struct RaFollowCameraAccess
{
    // Blend and input state go together: the blend relaxes in INPUT_RELAX but not in INPUT_PLAYER,
    // so a blend set alone would be eased or held by whatever state was left.
    static void SetBlend(RaCFollowCamera &camera, float blend, int inputState)
    {
        camera.m_fBlend = blend;
        camera.m_nInputState = inputState;
    }
    // Goes round the wheel, whose targets stay between 0.34 and 1, to reach values that the zoom's
    // limits have to catch.
    static void SetZoomTarget(RaCFollowCamera &camera, float target)
    {
        camera.m_fZoomTarget = target;
    }
    static void SetN(RaCFollowCamera &camera, const VaVector3 &n)
    {
        camera.m_vN = n;
    }
    static void Update(RaCFollowCamera &camera, float seconds, int clamp)
    {
        camera.Update(seconds, clamp);
    }
};

namespace
{
const float DEG = static_cast<float>(std::numbers::pi) / 180.0f;
const VaVector3 AVATAR(10.0f, 0.0f, 10.0f);

// Message arguments are integers, so the bit pattern travels and not the value: a plain cast would
// turn 0.5 into 0. The 32 bits are widened to the argument's size.
DWORD_PTR FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float NotANumber()
{
    return std::numeric_limits<float>::quiet_NaN();
}

class RaCFollowCameraTest : public testing::Test
{
  protected:
    // Option 11 at 4 gives the factor 0.5 + 0.125 * 4 = 1, which leaves a profile's planes as they
    // are. The functions put into g_CameraWorld capture this fixture and read its fields at each
    // call, so a test changes ground or water by setting a field.
    RaCFollowCameraTest()
    {
        RaUseCameraWorld();
        ClearTuneValues();
        m_pOptions->SetGameConfig(11, 4); // the factor 1
        m_pAvatar = new RaPlacedObject(30, AVATAR);
        SetGameDetail(0, m_Engine.Add(m_pAvatar));
        SetGameDetail(3, m_Engine.Add(new RaPlacedObject(36, VaVector3(0.0f, 0.0f, 0.0f))));
        SetGameDetail(4, m_Engine.Add(new RaPlacedObject(37, VaVector3(0.0f, 0.0f, 0.0f))));
        // The ground is flat at 0 round my avatar; under the eye (well behind it) as the test says.
        g_CameraWorld.height = [this](const VaVector3 &p) { return p.z > 6.0f ? 0.0f : m_fEyeGround; };
        g_CameraWorld.water = [this](int column, int row, float &height) {
            m_nWaterColumn = column;
            m_nWaterRow = row;
            height = m_fWater;
            return m_bWater;
        };
    }
    // The world's functions point into this object, so they must not outlive it. The game details
    // and tunes are shared as well and would leak into the next test.
    ~RaCFollowCameraTest() override
    {
        SetGameDetail(0, 0);
        SetGameDetail(3, 0);
        SetGameDetail(4, 0);
        ClearTuneValues();
        RaUseCameraWorld();
    }
    // A camera as the manager makes it: Init, then the configuration message.
    std::unique_ptr<RaCFollowCamera> MakeCamera()
    {
        auto camera = std::make_unique<RaCFollowCamera>();
        camera->Init();
        camera->MessageProc(-5, 64, 1, 0, 0);
        return camera;
    }
    void Face(float degrees)
    {
        m_pAvatar->Place(AVATAR, VaVector3(std::sin(degrees * DEG), 0.0f, std::cos(degrees * DEG)));
    }

    RaCameraTestEngine m_Engine;
    std::unique_ptr<RaCGameConfigMgr> m_pOptions = std::make_unique<RaCGameConfigMgr>();
    std::unique_ptr<RaCCameraMgr> m_pManager = std::make_unique<RaCCameraMgr>();
    RaPlacedObject *m_pAvatar;
    // Far below the eye, so the ground has no say until a test raises it.
    float m_fEyeGround = -1000.0f;
    int m_bWater = 0;
    float m_fWater = 0.0f;
    int m_nWaterColumn = 0, m_nWaterRow = 0;
};

// The eye's heading round the look-at point, in degrees.
float Heading(const RaCFollowCamera &camera)
{
    const VaVector3 eye = camera.GetPosition();
    const VaVector3 look = camera.GetLookAt();
    // 0 when the eye is straight behind the look-at point on the -z side, positive toward +x.
    return std::atan2(eye.x - look.x, look.z - eye.z) / DEG;
}

TEST_F(RaCFollowCameraTest, TheEyeStandsBehindAndAboveMyAvatarAsProfileUSays)
{
    auto camera = MakeCamera();
    camera->Action(0.02f);
    // Angle 60, distance 15, target height 1; the tracked height starts at U's target height.
    const VaVector3 eye = camera->GetPosition();
    EXPECT_NEAR(10.0f, eye.x, 1e-4f);
    EXPECT_NEAR(1.0f + 15.0f * std::sin(60.0f * DEG), eye.y, 1e-2f);
    EXPECT_NEAR(10.0f - 15.0f * std::cos(60.0f * DEG), eye.z, 1e-2f);
    EXPECT_NEAR(15.0f, camera->GetDistance(), 1e-3f);
    float fov, nearPlane, farPlane;
    camera->GetFrustum(fov, nearPlane, farPlane);
    EXPECT_EQ(30.0f, fov);
    EXPECT_EQ(0.5f, nearPlane);
    EXPECT_EQ(22.5f, farPlane) << "1.5 times the longer distance, above far U";
    const VaVector3 n = camera->GetN();
    EXPECT_NEAR(-std::sin(60.0f * DEG), n.y, 1e-3f);
    EXPECT_EQ(10, m_nWaterColumn);
    EXPECT_EQ(2, m_nWaterRow);
}

TEST_F(RaCFollowCameraTest, AtTwentyFramesASecondTheUpdateTakesAThirtiethButTheKeysTheWholeFrame)
{
    auto camera = MakeCamera();
    camera->MouseProc(3, 0, 1000, 0);
    camera->KeyDownProc('A', 0);
    camera->Action(0.05f);
    // The zoom covers 5 times the step of its gap to the target 0.34: 0.66 * 0.03333 * 5 is 0.11,
    // so it comes to 0.89. With the full 0.05 s it would be 0.835.
    EXPECT_NEAR(1.0f - 0.66f * 0.03333f * 5.0f, camera->GetZoom(), 1e-5f);
    // A turns 150 degrees a second, for the whole 0.05 s; the eye is then raised about U, which
    // shortens the offset along the view by cos 60.
    const float turn = static_cast<int>(-7.5f * 182.0f) * 360.0f / 65536.0f * DEG;
    // -7.5 * 182 is -1365 units, about -7.5 degrees. Halving the part along the view widens that
    // to a heading of about 14.75 degrees, positive because the eye swings toward +x.
    EXPECT_NEAR(std::atan2(-std::sin(turn), std::cos(turn) * 0.5f) / DEG, Heading(*camera), 1e-2f);
}

TEST_F(RaCFollowCameraTest, TheBlendRelaxesTowardUAtFivePerUnitUpToThreeTenthsAndTwoAbove)
{
    struct Case
    {
        float blend, moveTime, seconds, expected;
    };
    // The 0.5 s frame counts as 0.03333 s. In the last case 0.01 / 0.001 * 2 = 20 would carry the
    // blend far below 0, where it is held.
    const Case cases[] = {
        {0.3f, 0.5f, 0.01f, 0.3f - 0.02f * 1.5f},
        {0.31f, 0.5f, 0.01f, 0.31f - 0.02f * 2.0f},
        {0.2f, 0.5f, 0.01f, 0.2f - 0.02f * 1.0f},
        {0.05f, 0.5f, 0.5f, 0.05f - 0.03333f / 0.5f * 0.25f},
        // A move time of 0 or below counts as a thousandth of a second.
        {0.5f, 0.0f, 0.0f, 0.5f},
        {0.5f, -1.0f, 0.01f, 0.0f},
    };
    for (const Case &c : cases)
    {
        RaLoadTunes({{"CamMoveTime", 1, c.moveTime}});
        auto camera = MakeCamera();
        // The getter gives the loaded value even at 0 or below; the floor of a thousandth applies
        // where the update divides.
        EXPECT_EQ(c.moveTime, camera->GetMoveTime());
        RaFollowCameraAccess::SetBlend(*camera, c.blend, RaCFollowCamera::INPUT_RELAX);
        camera->Action(c.seconds);
        EXPECT_NEAR(c.expected, camera->GetBlend(), 1e-6f) << c.blend << " " << c.moveTime;
        EXPECT_TRUE(std::isfinite(camera->GetPosition().y));
    }
    // The player holds the blend: it follows the tilt and does not relax.
    auto camera = MakeCamera();
    // The move time of -1 from the last case is still loaded, so a blend that relaxed at all would
    // drop to 0 in this frame.
    RaFollowCameraAccess::SetBlend(*camera, 0.5f, RaCFollowCamera::INPUT_PLAYER);
    camera->Action(0.01f);
    EXPECT_EQ(0.5f, camera->GetBlend());
    camera->KeyDownProc('W', 0); // -200 a second, times 0.2
    camera->Action(0.01f);
    // W tilts by -200 * 0.01 = -2; times 0.2 and a hundredth, with the sign turned, the blend
    // rises by 0.004 to 0.504.
    EXPECT_NEAR(0.5f + 200.0f * 0.01f * 0.2f * 0.01f, camera->GetBlend(), 1e-6f);
}

TEST_F(RaCFollowCameraTest, TheWheelSetsTheZoomTargetAndTheZoomStaysWithinAThirdAndOne)
{
    auto camera = MakeCamera();
    camera->MouseProc(3, 0, 600, 0);
    EXPECT_EQ(600, camera->GetWheelSum());
    camera->MouseProc(3, 0, 600, 0);
    EXPECT_EQ(1000, camera->GetWheelSum());
    EXPECT_FLOAT_EQ(0.34f, camera->GetZoomTarget());
    for (int frame = 0; frame < 200; ++frame)
    {
        camera->Action(0.03f);
        ASSERT_GE(camera->GetZoom(), 0.33f);
    }
    EXPECT_NEAR(0.34f, camera->GetZoom(), 1e-4f);
    EXPECT_NEAR(15.0f * 0.34f, camera->GetDistance(), 1e-2f);
    camera->MouseProc(3, 0, -5000, 0);
    EXPECT_EQ(0, camera->GetWheelSum());
    EXPECT_FLOAT_EQ(1.0f, camera->GetZoomTarget());
    camera->MouseProc(3, 0, 2147483647, 0);
    EXPECT_EQ(1000, camera->GetWheelSum());

    RaFollowCameraAccess::SetZoomTarget(*camera, 0.1f);
    // The zoom is near 0.34 here, and Action moves it a sixth of the way to 0.1, to about 0.30, so
    // the lower limit takes hold. The target is pulled up to 0.33 as well; otherwise the zoom
    // would keep pressing against the limit.
    camera->Action(1.0f);
    EXPECT_EQ(0.33f, camera->GetZoom());
    EXPECT_EQ(0.33f, camera->GetZoomTarget());
    RaFollowCameraAccess::SetZoomTarget(*camera, 3.0f);
    // Through Action the zoom would reach about 0.33 + 2.67 / 6 = 0.78, short of the upper limit,
    // so Update gets a whole second.
    RaFollowCameraAccess::Update(*camera, 1.0f, 0);
    EXPECT_EQ(1.0f, camera->GetZoom());
    EXPECT_EQ(1.0f, camera->GetZoomTarget());
}

TEST_F(RaCFollowCameraTest, TuningKeysReplaceTheDefaultsAndAMapsEnvironmentReplacesUAndF)
{
    RaLoadTunes({{"CamAngleU", 1, 40.0f},
                 {"CamFovF", 1, 50.0f},
                 {"CamTargetHeightU", 1, 2.0f},
                 {"CamDistanceD", 0, 7.0f},
                 {"CamFovU", 1, NotANumber()}});
    // Has to exist before MakeCamera, during which the refused tune is logged.
    DebugCapture log;
    auto camera = MakeCamera();
    // References into the camera, so the checks after each message 65 see the changed profiles
    // without fetching them again.
    const RaCFollowCamera::PROFILE &u = camera->GetProfile(RaCFollowCamera::PROFILE_U);
    const RaCFollowCamera::PROFILE &d = camera->GetProfile(RaCFollowCamera::PROFILE_D);
    const RaCFollowCamera::PROFILE &f = camera->GetProfile(RaCFollowCamera::PROFILE_F);
    EXPECT_EQ(40.0f, u.fAngle);
    EXPECT_EQ(15.0f, u.fDistance) << "missing: the default";
    EXPECT_EQ(30.0f, u.fFov) << "not a number: the default";
    EXPECT_NE(std::string::npos, log.Text().find("CamFovU is not a number")) << log.Text();
    EXPECT_EQ(2.0f, u.fTargetHeight);
    EXPECT_EQ(7.0f, d.fDistance);
    EXPECT_EQ(50.0f, f.fFov);
    EXPECT_EQ(15.0f, f.fAngle);
    EXPECT_EQ(0.5f, camera->GetMoveTime());
    EXPECT_EQ(2.0f, camera->GetTrackedHeight());

    // Near, far, field of view, angle and distance, first for U, then once for both D and F.
    const float full[10] = {0.1f, 11.0f, 12.0f, 13.0f, 14.0f, 0.2f, 21.0f, 22.0f, 23.0f, 24.0f};
    camera->MessageProc(-5, 65, 0, reinterpret_cast<DWORD_PTR>(full), 20040721);
    EXPECT_EQ(0.1f, u.fNear);
    EXPECT_EQ(11.0f, u.fFar);
    EXPECT_EQ(12.0f, u.fFov);
    EXPECT_EQ(13.0f, u.fAngle);
    EXPECT_EQ(14.0f, u.fDistance);
    for (const RaCFollowCamera::PROFILE *p : {&d, &f})
    {
        EXPECT_EQ(0.2f, p->fNear);
        EXPECT_EQ(21.0f, p->fFar);
        EXPECT_EQ(22.0f, p->fFov);
        EXPECT_EQ(23.0f, p->fAngle);
        EXPECT_EQ(24.0f, p->fDistance);
    }
    EXPECT_EQ(2.0f, u.fTargetHeight) << "not in the environment";

    // The message's last argument tells the layout. The old one holds just three values, shared by
    // all three profiles, so reading it as the full one would run past this array.
    const float old[3] = {0.3f, 31.0f, NotANumber()};
    camera->MessageProc(-5, 65, 0, reinterpret_cast<DWORD_PTR>(old), 20040720);
    for (const RaCFollowCamera::PROFILE *p : {&u, &d, &f})
    {
        EXPECT_EQ(0.3f, p->fNear);
        EXPECT_EQ(31.0f, p->fFar);
    }
    EXPECT_EQ(12.0f, u.fFov) << "not a number: kept";
    EXPECT_EQ(13.0f, u.fAngle) << "an old environment sets only the planes and the field of view";
    EXPECT_EQ(24.0f, f.fDistance);
    camera->MessageProc(-5, 65, 0, 0, 20040721); // nothing to take
    EXPECT_EQ(0.3f, u.fNear);
    EXPECT_TRUE(std::isfinite(camera->GetPosition().y));
}

// The longer distance is the greater of U's 15 and the F distance given. The floor applies after
// the option's factor: in the last case 30 * 0.5 = 15 is raised to 1.5 * 15 = 22.5.
TEST_F(RaCFollowCameraTest, TheFarPlaneNeverFallsBelowOneAndAHalfTimesTheLongerDistance)
{
    struct Case
    {
        unsigned long viewDistance;
        float farU, distanceF, expected;
    };
    const Case cases[] = {
        {4, 1.0f, 20.0f, 30.0f},     // 1.5 x 20
        {4, 100.0f, 20.0f, 100.0f},  // far U itself
        {12, 100.0f, 20.0f, 200.0f}, // far U times the option's factor 2
        {0, 30.0f, 10.0f, 22.5f},    // factor 0.5: 15, below 1.5 x distance U
    };
    for (const Case &c : cases)
    {
        m_pOptions->SetGameConfig(11, c.viewDistance);
        RaLoadTunes({{"CamFarU", 1, c.farU}, {"CamDistanceF", 1, c.distanceF}});
        auto camera = MakeCamera();
        camera->Action(0.01f);
        float fov, nearPlane, farPlane;
        camera->GetFrustum(fov, nearPlane, farPlane);
        EXPECT_FLOAT_EQ(c.expected, farPlane) << c.viewDistance << " " << c.farU;
        EXPECT_FLOAT_EQ(0.5f * (0.5f + 0.125f * static_cast<float>(c.viewDistance)), nearPlane);
    }
}

TEST_F(RaCFollowCameraTest, SmallAlignmentsAreDroppedAndLargerOnesTurnTwoThirdsOfTheRestAFrame)
{
    struct Case
    {
        float facing;    // degrees from the view
        float remaining; // after the environment's update of a second
    };
    // Up to 2 degrees either way is dropped, the limit included. For 90 the update of a second
    // turns two thirds, 60, and leaves 30; the cap of 360 a second does not come into it.
    const Case cases[] = {{1.5f, 0.0f}, {-2.0f, 0.0f}, {90.0f, 30.0f}, {-90.0f, -30.0f}, {30.0f, 10.0f}};
    for (const Case &c : cases)
    {
        auto camera = MakeCamera();
        // Wheel and key are used first so that the checks below can see the message clear them.
        camera->MouseProc(3, 0, 500, 0);
        camera->KeyDownProc('D', 0);
        Face(c.facing);
        camera->MessageProc(-5, 65, 0, 0, 20040721);
        EXPECT_NEAR(c.remaining, camera->GetAlignRemaining(), 1e-3f) << c.facing;
        EXPECT_EQ(0, camera->GetWheelSum());
        EXPECT_EQ(1.0f, camera->GetZoomTarget());
        EXPECT_EQ(0, camera->IsKeyHeld('D'));
        EXPECT_EQ(RaCFollowCamera::INPUT_RELAX, camera->GetInputState());
        if (c.remaining != 0.0f)
        {
            // At most 360 degrees a second: 3.6 in a hundredth.
            camera->Action(0.01f);
            // Two thirds of 30 or of 10 degrees would be 20 or 6.67, both above 3.6, so the cap
            // decides the step. Step and remainder carry the sign of the turn.
            EXPECT_NEAR(3.6f * (c.remaining > 0 ? 1.0f : -1.0f), camera->GetAlignStep(), 1e-4f);
            EXPECT_NEAR(c.remaining - camera->GetAlignStep(), camera->GetAlignRemaining(), 1e-4f);
        }
    }
}

// A facing along the view whose dot product with itself rounds above 1: the arc cosine of it is no
// number unless it is held to 1.
TEST_F(RaCFollowCameraTest, AFacingAlongTheViewAlignsByNothingEvenWhenItsDotProductRoundsAboveOne)
{
    VaVector3 found(0.0f);
    // Which directions round above 1 depends on the arithmetic, so one is searched for instead of
    // written down. The first hit ends the loop, and a zero vector means none was found.
    for (int i = 0; i < 100000 && found.GetLength2() == 0.0f; ++i)
    {
        VaVector3 v(std::cos(i * 0.0001f), 0.0f, std::sin(i * 0.0001f));
        v.Normalize();
        if (v.x * v.x + v.y * v.y + v.z * v.z > 1.0f)
            found = v;
    }
    ASSERT_GT(found.GetLength2(), 0.0f) << "a direction whose dot product rounds above 1";
    auto camera = MakeCamera();
    m_pAvatar->Place(AVATAR, found);
    RaFollowCameraAccess::SetN(*camera, found);
    camera->MessageProc(-5, 65, 0, 0, 20040721);
    EXPECT_EQ(0.0f, camera->GetAlignRemaining());
    EXPECT_TRUE(std::isfinite(camera->GetPosition().x));
}

TEST_F(RaCFollowCameraTest, TheEyeKeepsOffTheWaterUnlessItCanDiveAndTheFogFollowsIt)
{
    auto camera = MakeCamera();
    RaFollowCameraAccess::Update(*camera, 1.0f, 0);
    const float free = camera->GetPosition().y; // no water, the ground far below
    // Each call is a full second's update and returns the eye's height, to be compared with free,
    // the height without water or ground in the way.
    auto frame = [&] {
        RaFollowCameraAccess::Update(*camera, 1.0f, 0);
        return camera->GetPosition().y;
    };
    m_bWater = 1;

    // Too shallow to dive: held half a unit above the surface.
    m_fWater = free + 0.2f;
    m_fEyeGround = m_fWater - 0.7f;
    // The water is 0.7 deep and the eye would be 0.2 under its surface; since it may not dive
    // there, it is put above instead.
    EXPECT_FLOAT_EQ(m_fWater + 0.5f, frame());
    EXPECT_EQ(0, camera->InWater());
    EXPECT_TRUE(m_Engine.m_Sent.empty());

    // Just above the surface: lifted to half a unit above it.
    m_fWater = free - 0.2f;
    m_fEyeGround = -1000.0f;
    EXPECT_FLOAT_EQ(m_fWater + 0.5f, frame());
    EXPECT_EQ(0, camera->InWater());

    // Deep enough: the eye dives and the water fog comes on.
    m_fWater = free + 0.2f;
    m_fEyeGround = m_fWater - 10.0f;
    // The eye is 0.2 below the surface, yet not pushed down to half a unit: that hold begins with
    // the next frame, once the eye counts as in water.
    EXPECT_FLOAT_EQ(free, frame());
    EXPECT_EQ(1, camera->InWater());
    EXPECT_EQ(1, g_CameraWorld.terrainInWater);
    EXPECT_EQ(1, g_CameraWorld.waterInWater);
    ASSERT_EQ(4u, m_Engine.m_Sent.size());
    const int fog[] = {56, 53, 54, 52};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(-1, m_Engine.m_Sent[i].receiver);
        EXPECT_EQ(fog[i], m_Engine.m_Sent[i].msg);
    }

    // Under water: held half a unit below the surface.
    m_fWater = free + 0.3f;
    EXPECT_FLOAT_EQ(m_fWater - 0.5f, frame());
    EXPECT_EQ(1, camera->InWater());

    // Up through the surface: out, and the terrain's fog back.
    m_fWater = free - 0.1f;
    // The eye comes out 0.1 above the surface without the half-unit lift, which held earlier for
    // an eye that was already out.
    EXPECT_FLOAT_EQ(free, frame());
    EXPECT_EQ(0, camera->InWater());
    EXPECT_EQ(1, g_CameraWorld.fogRestores);
    EXPECT_EQ(0, g_CameraWorld.terrainInWater);
    EXPECT_EQ(0, g_CameraWorld.waterInWater);

    // Out by ground where no water is: the fog comes back that frame, without the ground's clamp.
    m_fWater = free + 0.2f;
    m_fEyeGround = m_fWater - 10.0f;
    frame();
    ASSERT_EQ(1, camera->InWater());
    m_bWater = 0;
    m_fEyeGround = free + 2.0f;
    EXPECT_FLOAT_EQ(free, frame());
    EXPECT_EQ(0, camera->InWater());
    EXPECT_EQ(2, g_CameraWorld.fogRestores);
    EXPECT_FLOAT_EQ(m_fEyeGround + 0.3f, frame()) << "the next frame keeps the eye above the ground";
}

TEST_F(RaCFollowCameraTest, APullInBringsTheEyeForwardAndEasesBackToItsRequest)
{
    auto camera = MakeCamera();
    RaFollowCameraAccess::Update(*camera, 1.0f, 0);
    const VaVector3 eye = camera->GetPosition();
    const VaVector3 n = camera->GetN();
    camera->MessageProc(-5, 70, 0, FloatBits(2.0f), 0);
    EXPECT_EQ(2.0f, camera->GetPullIn());
    EXPECT_EQ(2.0f, camera->GetPullInRequest());
    // N points at the look-at point, so moving 2 units along it shortens the distance by 2. A
    // request larger than the present pull-in takes effect at once.
    EXPECT_NEAR(eye.y + n.y * 2.0f, camera->GetPosition().y, 1e-4f);
    EXPECT_NEAR(eye.z + n.z * 2.0f, camera->GetPosition().z, 1e-4f);

    // A smaller request leaves the pull-in, which then eases toward it.
    camera->MessageProc(-5, 70, 0, FloatBits(0.5f), 0);
    EXPECT_EQ(2.0f, camera->GetPullIn());
    EXPECT_EQ(0.5f, camera->GetPullInRequest());
    camera->Action(0.01f);
    EXPECT_FLOAT_EQ(2.0f - 1.5f * 0.01f * 5.0f, camera->GetPullIn());
    // Coming closer by the zoom takes the difference off both.
    camera->MouseProc(3, 0, 1000, 0);
    const float pullIn = camera->GetPullIn();
    camera->Action(0.03f);
    // The zoom falls to 0.901 and brings the eye 15 * 0.099 = 1.485 closer. That uses up the
    // request of 0.5 and leaves at most about 0.44 of the pull-in; without it the eye would come
    // forward twice.
    const float closer = 15.0f * (1.0f - camera->GetZoom());
    EXPECT_NEAR(std::max(0.5f - closer, 0.0f), camera->GetPullInRequest(), 1e-4f);
    EXPECT_LT(camera->GetPullIn(), pullIn - closer + 1e-4f);
}

TEST_F(RaCFollowCameraTest, WithoutAPullInTheMessageOnlyLiftsAnEyeBelowTheGround)
{
    auto camera = MakeCamera();
    RaFollowCameraAccess::Update(*camera, 1.0f, 0);
    const VaVector3 eye = camera->GetPosition();
    camera->ValidateViewFrustum();
    camera->MessageProc(-5, 70, 0, FloatBits(0.0f), 0);
    EXPECT_EQ(1, camera->IsValid()) << "nothing happened";
    EXPECT_EQ(eye.y, camera->GetPosition().y);

    m_fEyeGround = eye.y + 1.0f;
    camera->MessageProc(-5, 70, 0, FloatBits(0.0f), 0);
    // The eye is kept 0.3 above the ground. The lift changes the angle to the look-at point, so N
    // has to be aimed again, as the checks below expect.
    EXPECT_FLOAT_EQ(eye.y + 1.3f, camera->GetPosition().y);
    VaVector3 toLook(camera->GetLookAt().x - camera->GetPosition().x, camera->GetLookAt().y - camera->GetPosition().y,
                     camera->GetLookAt().z - camera->GetPosition().z);
    toLook.Normalize();
    EXPECT_NEAR(toLook.y, camera->GetN().y, 1e-5f);
    EXPECT_NEAR(toLook.z, camera->GetN().z, 1e-5f);
    camera->MessageProc(-5, 70, 0, FloatBits(NotANumber()), 0);
    EXPECT_EQ(0.0f, camera->GetPullInRequest());
}

TEST_F(RaCFollowCameraTest, TheAutomaticCameraSteersBehindTheWalkingAvatarUnlessDragged)
{
    m_pOptions->SetGameConfig(19, 1);
    auto camera = MakeCamera();
    Face(90.0f);
    camera->Action(0.01f);
    EXPECT_EQ(RaCFollowCamera::STEER_MOUSE, camera->GetSteerState()) << "not walking";
    // Message 297 tells whether the avatar walks: 1 lets the steering begin, 0 drops the yaw still
    // pending.
    camera->MessageProc(-5, 297, 1, 0, 0);
    camera->Action(0.01f);
    EXPECT_EQ(RaCFollowCamera::STEER_AUTO, camera->GetSteerState());
    // At most 50 degrees a second.
    EXPECT_NEAR(0.5f, camera->GetYawInput(), 1e-4f);
    // 50 * 0.01 = 0.5 degrees are turned in this frame; the other 89.5 wait in the pending yaw.
    EXPECT_NEAR(90.0f - 0.5f, camera->GetPendingYaw(), 1e-2f);
    camera->MessageProc(-5, 297, 0, 0, 0);
    EXPECT_EQ(0.0f, camera->GetPendingYaw());

    camera->MessageProc(-5, 297, 1, 0, 0);
    camera->MouseProc(7, 0, 0, 0); // the rotation drag holds the steering off
    camera->MouseProc(2, 0, 0, 0);
    camera->Action(0.01f);
    EXPECT_EQ(RaCFollowCamera::STEER_MOUSE, camera->GetSteerState());
    // Only a drag of the button the options name holds it off.
    m_pOptions->SetGameConfig(18, 1);
    // The button held is that of message 7, but the option at 1 names that of message 10. It is
    // looked up again after the press, so the steering is free at once.
    camera->Action(0.01f);
    EXPECT_EQ(RaCFollowCamera::STEER_AUTO, camera->GetSteerState());
}

TEST_F(RaCFollowCameraTest, TheConfiguredButtonDragsTheCameraRoundAndTheManagerKnowsIt)
{
    for (unsigned long button : {0ul, 1ul})
    {
        m_pOptions->SetGameConfig(18, button);
        auto camera = MakeCamera();
        // The option picks the message pair: 7 and 8 at 0, 10 and 11 at 1.
        const int down = button == 0 ? 7 : 10, up = button == 0 ? 8 : 11, other = button == 0 ? 10 : 7;
        camera->MouseProc(2, 0, 100, 100);
        EXPECT_EQ(0, m_pManager->GetCameraMode());
        camera->MouseProc(other, 0, 100, 100);
        camera->MouseProc(2, 0, 110, 100);
        EXPECT_EQ(0, m_pManager->GetCameraMode()) << "the other button does not drag";
        EXPECT_EQ(0.0f, camera->GetYawInput());
        camera->MouseProc(down, 0, 110, 100);
        // Measured from the press at (110, 100), the move gives 15 of yaw and -5 of tilt.
        camera->MouseProc(2, 0, 125, 95);
        EXPECT_EQ(1, m_pManager->GetCameraMode());
        EXPECT_EQ(15.0f, camera->GetYawInput());
        EXPECT_EQ(15.0f, camera->GetPendingYaw());
        EXPECT_EQ(-5.0f, camera->GetTiltInput());
        EXPECT_EQ(RaCFollowCamera::INPUT_PLAYER, camera->GetInputState());
        camera->MouseProc(up, 0, 125, 95);
        EXPECT_EQ(0, m_pManager->GetCameraMode());
        camera->MouseProc(2, 0, 140, 95);
        EXPECT_EQ(0, m_pManager->GetCameraMode());
        EXPECT_EQ(15.0f, camera->GetYawInput()) << "no drag: the input stays for the update to decay";
        camera->Action(0.01f);
        // 15 falls to 12 in a hundredth of a second.
        EXPECT_FLOAT_EQ(15.0f * 0.8f, camera->GetYawInput());
    }
}
} // namespace
