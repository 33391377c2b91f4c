/*
 * Drives the base, debug and stage cameras by hand and checks the view they arrive at. A test
 * builds its own camera, gives it targets, a shake or mouse messages, then steps it with Action,
 * whose argument is the frame's length in seconds. Targets and input are requests: the eye and the
 * axes U, V and N show them after the next Action. Several tests begin with RestingCamera, whose
 * eye already stands on its target, so that what moves comes from the call under test. A tolerance
 * of 0 demands exact equality, and a small one leaves room for rounding.
 */
#include "RaCCamera.h"
#include "RaCameraMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
const float PI = static_cast<float>(std::numbers::pi);

void ExpectNear(const VaVector3 &expected, const VaVector3 &got, float tolerance, const std::string &what)
{
    EXPECT_NEAR(expected.x, got.x, tolerance) << what;
    EXPECT_NEAR(expected.y, got.y, tolerance) << what;
    EXPECT_NEAR(expected.z, got.z, tolerance) << what;
}

// A camera at rest at the origin, looking along +z, its targets where it stands.
RaCCamera RestingCamera()
{
    // Init comes first because it writes its own start view, with the eye at (0, 2, -4); called
    // after Set, it would undo it. The frustum stays as Init left it.
    RaCCamera camera;
    camera.Init();
    camera.Set(VaQuat(0.0f, 0.0f, 0.0f, 1.0f), VaVector3(1.0f, 0.0f, 0.0f), VaVector3(0.0f, 1.0f, 0.0f),
               VaVector3(0.0f, 0.0f, 1.0f), VaVector3(0.0f, 0.0f, 0.0f));
    return camera;
}

TEST(RaCCameraTest, InitGivesTheStartView)
{
    RaCCamera camera;
    EXPECT_EQ(1, camera.Init());
    ExpectNear(VaVector3(0.0f, 2.0f, -4.0f), camera.GetPosition(), 0.0f, "eye");
    ExpectNear(VaVector3(0.0f, 0.0f, 1.0f), camera.GetN(), 0.0f, "N");
    ExpectNear(VaVector3(0.0f, 0.0f, -1.0f), camera.GetPositionTarget(), 0.0f, "position target");
    float fov, nearPlane, farPlane;
    camera.GetFrustum(fov, nearPlane, farPlane);
    EXPECT_EQ(60.0f, fov);
    EXPECT_EQ(0.5f, nearPlane);
    EXPECT_EQ(10.0f, farPlane);
    EXPECT_EQ(0.0f, camera.GetDistance());
    EXPECT_EQ(0, camera.InWater());
    // The first Action takes the eye to its target.
    camera.Action(0.0f);
    ExpectNear(VaVector3(0.0f, 0.0f, -1.0f), camera.GetPosition(), 0.0f, "after a frame");
}

// IsValid reads a flag that ValidateViewFrustum sets and other calls clear. SetFrustum leaves the
// flag alone when the values are the same, whereas Action clears it even if nothing moved.
TEST(RaCCameraTest, SetFrustumChangesTheViewOnlyWithANewValueAndEveryActionDoes)
{
    struct Case
    {
        float fov, nearPlane, farPlane;
        int valid;
    };
    // The first case repeats the frustum that Init left; the others change one value apiece, so a
    // comparison that skipped one of the three would show.
    const Case cases[] = {
        {60.0f, 0.5f, 10.0f, 1}, {61.0f, 0.5f, 10.0f, 0}, {60.0f, 0.6f, 10.0f, 0}, {60.0f, 0.5f, 11.0f, 0}};
    for (const Case &c : cases)
    {
        RaCCamera camera = RestingCamera();
        camera.ValidateViewFrustum();
        camera.SetFrustum(c.fov, c.nearPlane, c.farPlane);
        EXPECT_EQ(c.valid, camera.IsValid()) << c.fov << " " << c.nearPlane << " " << c.farPlane;
    }
    RaCCamera camera = RestingCamera();
    camera.ValidateViewFrustum();
    camera.Action(0.0f); // nothing moves
    EXPECT_EQ(0, camera.IsValid());
    ExpectNear(VaVector3(0.0f, 0.0f, 0.0f), camera.GetPosition(), 0.0f, "nothing moved");
    camera.ValidateViewFrustum();
    EXPECT_EQ(1, camera.IsValid());
    camera.InvalidateViewFrustum();
    EXPECT_EQ(0, camera.IsValid());
}

// A shake of frequency pi/2: sin (pi/2 * elapsed) from the 16-bit table.
TEST(RaCCameraTest, AShakeAddsItsOffsetAlongItsKindsAxesUntilItsDuration)
{
    // The angle at 0.5 s is pi/2 * 0.5 = pi/4, so s is about 0.707 and kinds 2 and 3 move about
    // 0.5 on both x and y.
    const float s = std::sin(PI / 4.0f); // at 0.5 s
    struct Case
    {
        uint8_t kind;
        VaVector3 offset;
    };
    // Kinds 2 and 3 are diagonals in opposite senses, scaled by 0.707 on each axis so that the
    // whole move keeps the length s. Kind 9 behaves as kind 0.
    const Case cases[] = {
        {0, VaVector3(0.0f, s, 0.0f)},
        {1, VaVector3(s, 0.0f, 0.0f)},
        {2, VaVector3(-0.707f * s, -0.707f * s, 0.0f)},
        {3, VaVector3(0.707f * s, 0.707f * s, 0.0f)},
        {9, VaVector3(0.0f, s, 0.0f)},
    };
    for (const Case &c : cases)
    {
        RaCCamera camera = RestingCamera();
        camera.ShakeCamera(c.kind, 1.0f, PI / 2.0f, 1.0f);
        camera.Action(0.5f);
        ExpectNear(c.offset, camera.GetPosition(), 1e-3f, "kind " + std::to_string(c.kind));
        EXPECT_FLOAT_EQ(0.5f, camera.GetShakeElapsed());
    }
}

// With a duration of 0 not even the elapsed time runs. Otherwise the time is advanced before the
// offset is worked out, so the frame that crosses the end already adds nothing.
TEST(RaCCameraTest, AShakeOfNoDurationOrPastItsEndAddsNothing)
{
    RaCCamera still = RestingCamera();
    still.ShakeCamera(0, 5.0f, 3.0f, 0.0f);
    still.Action(0.25f);
    ExpectNear(VaVector3(0.0f, 0.0f, 0.0f), still.GetPosition(), 0.0f, "duration 0");
    EXPECT_EQ(0.0f, still.GetShakeElapsed());

    RaCCamera camera = RestingCamera();
    camera.ShakeCamera(1, 1.0f, PI / 2.0f, 1.0f);
    camera.Action(0.6f);
    EXPECT_GT(camera.GetPosition().x, 0.5f);
    camera.Action(0.6f); // passes the duration: no offset this frame
    ExpectNear(VaVector3(0.0f, 0.0f, 0.0f), camera.GetPosition(), 0.0f, "the frame that passes the end");
    // 0.6 + 0.6 would be 1.2, but the elapsed time is held at the duration, and the next Action
    // leaves it there.
    EXPECT_EQ(1.0f, camera.GetShakeElapsed());
    camera.Action(0.1f); // over
    ExpectNear(VaVector3(0.0f, 0.0f, 0.0f), camera.GetPosition(), 0.0f, "after the end");
    EXPECT_EQ(1.0f, camera.GetShakeElapsed());
}

// SpringDamp takes the eye, the target, the target of the frame before and the seconds. It returns
// the new eye and writes the target back through its third argument, so previous has to be set
// again wherever a call needs another past.
TEST(RaCCameraTest, SpringDampReturnsTheTargetWithinTheRestLengthAndNeverOvershootsBeyondIt)
{
    RaCCamera camera;
    camera.Init(); // spring 10, damping 0.1, rest 0.001
    const VaVector3 target(1.0f, 2.0f, 3.0f);
    VaVector3 previous(0.0f, 0.0f, 0.0f);
    VaVector3 got = camera.SpringDamp(VaVector3(1.0005f, 2.0f, 3.0f), target, previous, 0.1f);
    ExpectNear(target, got, 0.0f, "within the rest length");
    ExpectNear(target, previous, 0.0f, "the previous target follows");

    // A weak pull moves part of the way toward the target.
    previous = target;
    got = camera.SpringDamp(VaVector3(11.0f, 2.0f, 3.0f), target, previous, 0.01f);
    EXPECT_GT(got.x, target.x);
    EXPECT_LT(got.x, 11.0f);

    // However strong the pull, one step lands at most on the target, never past it.
    camera.SetSpring(1e6f, 0.1f, 0.001f);
    for (float seconds : {0.01f, 0.1f, 1.0f, 10.0f})
    {
        // Reset on every turn because SpringDamp overwrites it. The past target lies 51 units from
        // the present one, as if the target had leapt in a single step.
        previous = VaVector3(-50.0f, 2.0f, 3.0f);
        got = camera.SpringDamp(VaVector3(11.0f, 2.0f, 3.0f), target, previous, seconds);
        EXPECT_GE(got.x, target.x) << seconds;
        EXPECT_LE(got.x, 11.0f) << seconds;
        EXPECT_TRUE(std::isfinite(got.x)) << seconds;
    }
    // A negative rest length with the eye on the target divides by nothing.
    camera.SetSpring(10.0f, 0.1f, -1.0f);
    // A distance of 0 is greater than a rest length of -1, so the rest-length test alone would not
    // catch this case, and dividing by the distance would give no number.
    got = camera.SpringDamp(target, target, previous, 0.1f);
    ExpectNear(target, got, 0.0f, "on the target");
}

TEST(RaCCameraTest, TheViewTurnsToTheDirectionTargetAndAHalfTurnStaysFinite)
{
    RaCCamera camera = RestingCamera();
    camera.SetNewDirectionTarget(VaVector3(3.0f, 0.0f, 0.0f));
    ExpectNear(VaVector3(1.0f, 0.0f, 0.0f), camera.GetDirectionTarget(), 0.0f, "stored at unit length");
    camera.Action(0.0f);
    ExpectNear(VaVector3(1.0f, 0.0f, 0.0f), camera.GetN(), 1e-6f, "N");
    // The turn from +z to +x is 90 degrees about V, which carries U from +x to -z and leaves V
    // alone.
    ExpectNear(VaVector3(0.0f, 0.0f, -1.0f), camera.GetU(), 1e-6f, "U");
    ExpectNear(VaVector3(0.0f, 1.0f, 0.0f), camera.GetV(), 1e-6f, "V");

    // A zero direction takes the fallback, the N of the last Set.
    camera.SetNewDirectionTarget(VaVector3(0.0f, 0.0f, 0.0f));
    ExpectNear(VaVector3(0.0f, 0.0f, 1.0f), camera.GetDirectionTarget(), 0.0f, "fallback");

    // Turning right round: the arc's formula would divide by zero.
    RaCCamera back = RestingCamera();
    back.SetNewDirectionTarget(VaVector3(0.0f, 0.0f, -1.0f));
    back.Action(0.0f);
    const VaQuat q = back.GetQuat();
    for (float component : {q.x, q.y, q.z, q.w})
        EXPECT_TRUE(std::isfinite(component));
    EXPECT_NEAR(1.0f, std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w), 1e-6f);
    ExpectNear(VaVector3(0.0f, 0.0f, -1.0f), back.GetN(), 0.0f, "N");
    // Countless half turns lead to the opposite direction. The one about V is expected: U flips
    // and V stays, so the view does not end upside down.
    ExpectNear(VaVector3(-1.0f, 0.0f, 0.0f), back.GetU(), 1e-6f, "U");
    ExpectNear(VaVector3(0.0f, 1.0f, 0.0f), back.GetV(), 1e-6f, "V");
}

// Records what the base MessageProc hands on.
class RaRecordingCamera : public RaCCamera
{
  public:
    void MouseProc(int msg, unsigned long keyFlags, int x, int y) override
    {
        calls.push_back("mouse " + std::to_string(msg) + " " + std::to_string(keyFlags) + " " + std::to_string(x) +
                        " " + std::to_string(y));
    }
    void KeyDownProc(int key, unsigned long flags) override
    {
        calls.push_back("down " + std::to_string(key) + " " + std::to_string(flags));
    }
    void KeyUpProc(int key, unsigned long flags) override
    {
        calls.push_back("up " + std::to_string(key) + " " + std::to_string(flags));
    }
    std::vector<std::string> calls;
};

// Each case sends the same arguments: 10 and 20 as the two parameters and 4 as the flags. Mouse
// handlers get them as x, y and key flags, while key handlers get key and flags and the 4 is
// dropped. The wheel, message 3, has its y handed on as 0.
TEST(RaCCameraTest, MessageProcHandsTheInputMessagesOnAndIgnoresTheDoubleClicksOfLeftAndRight)
{
    struct Case
    {
        int msg;
        const char *call; // null: ignored
    };
    const Case cases[] = {
        {2, "mouse 2 4 10 20"},
        {3, "mouse 3 4 10 0"},
        {4, "mouse 4 4 10 20"},
        {5, "mouse 5 4 10 20"},
        {6, nullptr},
        {7, "mouse 7 4 10 20"},
        {8, "mouse 8 4 10 20"},
        {9, nullptr},
        {10, "mouse 10 4 10 20"},
        {11, "mouse 11 4 10 20"},
        {12, "mouse 12 4 10 20"},
        {13, "down 10 20"},
        {14, "up 10 20"},
        {15, nullptr},
        {64, nullptr},
    };
    for (const Case &c : cases)
    {
        RaRecordingCamera camera;
        EXPECT_EQ(0u, camera.MessageProc(-5, c.msg, 10, 20, 4));
        if (c.call)
        {
            ASSERT_EQ(1u, camera.calls.size()) << c.msg;
            EXPECT_EQ(c.call, camera.calls[0]) << c.msg;
        }
        else
        {
            EXPECT_TRUE(camera.calls.empty()) << c.msg;
        }
    }
}

TEST(RaCCameraTest, CopyViewTakesTheViewTheFrustumAndTheShake)
{
    // The source gets values that Init does not give and is stepped before the copy, so that a
    // field left out of CopyView shows as a difference.
    RaCCamera source = RestingCamera();
    source.SetFrustum(45.0f, 1.0f, 99.0f);
    source.ShakeCamera(1, 2.0f, 3.0f, 4.0f);
    source.SetNewPositionTarget(VaVector3(5.0f, 6.0f, 7.0f));
    source.SetNewDirectionTarget(VaVector3(1.0f, 0.0f, 0.0f));
    source.Action(0.5f);
    RaCCamera copy;
    copy.Init();
    CopyView(source, copy);
    ExpectNear(source.GetPosition(), copy.GetPosition(), 0.0f, "eye");
    ExpectNear(source.GetN(), copy.GetN(), 0.0f, "N");
    ExpectNear(source.GetU(), copy.GetU(), 0.0f, "U");
    ExpectNear(source.GetPositionTarget(), copy.GetPositionTarget(), 0.0f, "position target");
    ExpectNear(source.GetDirectionTarget(), copy.GetDirectionTarget(), 0.0f, "direction target");
    EXPECT_EQ(source.GetShakeElapsed(), copy.GetShakeElapsed());
    float fov, nearPlane, farPlane;
    copy.GetFrustum(fov, nearPlane, farPlane);
    EXPECT_EQ(45.0f, fov);
    EXPECT_EQ(99.0f, farPlane);
    EXPECT_EQ(source.IsValid(), copy.IsValid());
    // The shake goes on in the copy as it would have in the source.
    source.Action(0.25f);
    copy.Action(0.25f);
    ExpectNear(source.GetPosition(), copy.GetPosition(), 0.0f, "shaking on");
}

TEST(RaCCameraTest, TheDebugCameraTurnsWithTheMiddleDragAndNeverMoves)
{
    RaCDebugCamera camera;
    camera.Init();
    camera.Action(0.0f); // to its start target
    const VaVector3 eye = camera.GetPosition();
    const VaVector3 n = camera.GetN();

    camera.MouseProc(2, 0, 50, 0); // no drag: nothing
    camera.Action(0.1f);
    ExpectNear(n, camera.GetN(), 0.0f, "no drag");

    // Message 10 starts the drag and takes its x of 0 as the last position, so the move to 10
    // counts as 10 and not as -40 from the earlier 50.
    camera.MouseProc(10, 0, 0, 0);
    camera.MouseProc(2, 0, 10, 0); // 10 * 1000 * 0.1 = 1000 units about V
    camera.Action(0.1f);
    // 65536 units make a full turn, so 1000 units are about 5.5 degrees.
    const float turned = 1000.0f * 2.0f * PI / 65536.0f;
    ExpectNear(VaVector3(std::sin(turned), 0.0f, std::cos(turned)), camera.GetN(), 1e-3f, "turned about V");
    ExpectNear(eye, camera.GetPosition(), 0.0f, "the eye stays");
    const VaVector3 after = camera.GetN();
    camera.Action(0.1f); // the delta was used up
    ExpectNear(after, camera.GetN(), 1e-6f, "once");

    camera.MouseProc(11, 0, 0, 0);
    camera.MouseProc(2, 0, 40, 40);
    camera.Action(0.1f);
    ExpectNear(after, camera.GetN(), 1e-6f, "after the button came up");
    ExpectNear(eye, camera.GetPosition(), 0.0f, "the eye stays");
}

// The drag sets the rate, which outlives the button: an Action first takes off rate * seconds *
// 20, then turns the eye about the y axis by what is left. Once the rate is 0 the eye stands
// still.
TEST(RaCCameraTest, TheStageCameraOrbitsTheOriginWithADecayingRateAndStopsWhenTheSignsDiffer)
{
    RaCStageCamera camera;
    camera.Init();
    camera.Action(0.0f);
    const VaVector3 start = camera.GetPosition();
    ExpectNear(VaVector3(0.0f, 0.7f, 2.9f), start, 1e-6f, "start");
    const float radius = std::hypot(start.x, start.z);

    camera.MouseProc(2, 0, 100, 0); // no drag: only the last x
    camera.Action(0.01f);
    EXPECT_EQ(0.0f, camera.GetYawRate());
    camera.MouseProc(4, 0, 100, 0);
    camera.MouseProc(2, 0, 110, 0);
    camera.MouseProc(5, 0, 110, 0);
    EXPECT_EQ(10.0f, camera.GetYawRate());

    float expectedRate = 10.0f;
    float heading = std::atan2(start.x, start.z);
    for (int frame = 0; frame < 3; ++frame)
    {
        camera.Action(0.01f);
        // Each 0.01 s frame takes off a fifth: 10 becomes 8, then 6.4, then 5.12.
        expectedRate -= expectedRate * 0.01f * 20.0f;
        EXPECT_FLOAT_EQ(expectedRate, camera.GetYawRate()) << frame;
        const VaVector3 eye = camera.GetPosition();
        EXPECT_NEAR(radius, std::hypot(eye.x, eye.z), 1e-4f) << "the orbit keeps its radius";
        EXPECT_NEAR(0.7f, eye.y, 1e-5f);
        const float now = std::atan2(eye.x, eye.z);
        // The turn uses the decayed rate in whole angle units: 8 * 182 = 1456 units, about 7.998
        // degrees. The cast drops the fraction, so later frames are expected to turn by whole
        // units too.
        const float degrees = static_cast<int>(expectedRate * 182.0f) * 360.0f / 65536.0f;
        EXPECT_NEAR(degrees * PI / 180.0f, now - heading, 1e-4f) << frame;
        heading = now;
    }
    // A long frame turns the rate's sign; the next frame finds input and rate opposed and stops.
    camera.Action(0.1f);
    // The decay overshoots: 5.12 - 5.12 * 0.1 * 20 = -5.12. The drag's input is still positive,
    // and without the stop the orbit would run on backward.
    EXPECT_LT(camera.GetYawRate(), 0.0f);
    camera.Action(0.01f);
    EXPECT_EQ(0.0f, camera.GetYawRate());
    const VaVector3 stopped = camera.GetPosition();
    camera.Action(0.01f);
    ExpectNear(stopped, camera.GetPosition(), 0.0f, "stopped");
}
} // namespace
