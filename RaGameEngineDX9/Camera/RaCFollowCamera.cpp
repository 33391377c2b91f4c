/*
 * Turns messages into stored state and, once a frame, turns that state into one eye position and
 * one view direction for the base camera. The message, mouse and key handlers record drags, wheel,
 * keys, profiles and offsets; Action then lets Steer choose a turn when the automatic camera is on
 * and calls Update, which does the placing. A map's environment and the pull-in place the camera
 * at once, outside the frame step. Yaw and tilt are each held as a pair, an input that is being
 * spent and a pending value whose sign tells whether the input may go on. Update works from the
 * base's axes as the previous placement left them and ends in the base's Action.
 */
#include "RaCFollowCamera.h"

#include "RaCCameraMgr.h"
#include "RaCameraMath.h"
#include "RaGameAPI.h"
#include "RaTuneValue.h"

#include "KoLogger3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
enum
{
    MSG_MOUSE_MOVE = 2,
    MSG_MOUSE_WHEEL = 3,
    MSG_RBUTTON_DOWN = 7,
    MSG_RBUTTON_UP = 8,
    MSG_MBUTTON_DOWN = 10,
    MSG_MBUTTON_UP = 11,
    MSG_CONFIGURE = 64,
    MSG_ENVIRONMENT = 65,
    MSG_PULL_IN = 70,
    MSG_LOOK_OFFSET = 294,
    MSG_CAMERA_KEY_DOWN = 295,
    MSG_CAMERA_KEY_UP = 296,
    MSG_AVATAR_WALKING = 297,

    // The key codes are the character codes of the capital letters.
    KEY_A = 65,
    KEY_D = 68,
    KEY_S = 83,
    KEY_W = 87,

    OPTION_VIEW_DISTANCE = 11,
    OPTION_ROTATION_BUTTON = 18, // 0 right, 1 middle
    OPTION_AUTO_CAMERA = 19
};

// The cap keeps the decay factor 1 - 20 * s of a clamped step above zero: at 0.03333 it is about
// 0.33, while from 0.05 on it would reach zero and then change sign.
const float MAX_STEP_SECONDS = 0.03333f;
// The wheel alone stops just short of this, since a full sum of 1000 gives a zoom target of 0.34.
const float MIN_ZOOM = 0.33f;
const float GROUND_CLEARANCE = 0.3f;
const float WATER_CLEARANCE = 0.5f;
// Stands in for a configured move time of zero or less, which Update would otherwise divide by.
const float MIN_MOVE_TIME = 0.001f;

// A float carried in the low 32 bits of a message value.
float FloatOf(DWORD_PTR value)
{
    // Cut to 32 bits first, then copied byte for byte, because reading an integer through a float
    // pointer breaks the aliasing rules.
    const auto bits = static_cast<uint32_t>(value);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Zero counts as negative, which makes no difference to the callers here: they multiply the sign
// by a size that is then zero too.
float Sign(float value)
{
    return value > 0.0f ? 1.0f : -1.0f;
}

// x and z only, at unit length (left as it is without length).
VaVector3 Flat(VaVector3 v)
{
    v.y = 0.0f;
    v.Normalize();
    return v;
}

// From current toward target by the step's share, without passing it.
float Approach(float current, float target, float share)
{
    // A share above 1 would overshoot, so the result is held at the target. From 0.5 toward 1.0 a
    // share of 0.1 gives 0.55, while a share of 5 gives 3.0 and is held to 1.0.
    const float next = current + (target - current) * share;
    return target > current ? std::min(next, target) : std::max(next, target);
}

unsigned long Option(int index, unsigned long fallback)
{
    // Set beforehand, so the fallback stands if the lookup writes nothing.
    unsigned long value = fallback;
    GetGameConfig(index, &value);
    return value;
}

// The cell of a world coordinate: the whole number toward zero; 0 when it is no cell at all.
int CellOf(float coordinate, int &cell)
{
    // The range is checked before the cast because converting a float that does not fit an int is
    // undefined. The cell is left untouched on failure. Cutting toward zero puts both -0.5 and 0.5
    // in cell 0.
    if (!std::isfinite(coordinate) || coordinate <= -2147483648.0f || coordinate >= 2147483648.0f)
        return 0;
    cell = static_cast<int>(coordinate);
    return 1;
}

// Rows follow the PROFILE_ order and columns follow the field list in ReadProfiles; changing one
// without the other loads values into the wrong fields.
const char *const PROFILE_KEYS[RaCFollowCamera::PROFILE_COUNT][6] = {
    {"CamAngleU", "CamDistanceU", "CamFovU", "CamNearU", "CamFarU", "CamTargetHeightU"},
    {"CamAngleD", "CamDistanceD", "CamFovD", "CamNearD", "CamFarD", "CamTargetHeightD"},
    {"CamAngleF", "CamDistanceF", "CamFovF", "CamNearF", "CamFarF", "CamTargetHeightF"},
};

// A value from the install or a map is taken only when it is a number: one that is not would spread
// through every later frame.
void Take(float &field, float value, const char *what)
{
    // Infinities are refused along with NaN. The field keeps its earlier value, so it must already
    // hold a usable one.
    if (std::isfinite(value))
    {
        field = value;
        return;
    }
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("RaCFollowCamera: %s is not a number; kept %f\n", what, static_cast<double>(field));
    g_Log.LineSkip(1);
}
} // namespace

// Every field starts as Init leaves it; the manager calls Init again after making the camera.
RaCFollowCamera::RaCFollowCamera()
{
    // The qualified name shows that this class's Init is meant; a virtual call from a constructor
    // would not reach a derived override anyway.
    RaCFollowCamera::Init();
}

// The profiles and the move time go back to their defaults too, so values read from the tuning
// file or a map are lost until the messages that bring them come again.
int RaCFollowCamera::Init()
{
    m_fLastMouseX = m_fLastMouseY = 0.0f;
    m_fYawInput = m_fTiltInput = 0.0f;
    m_fPendingYaw = m_fPendingTilt = 0.0f;
    m_fAlignStep = m_fAlignRemaining = 0.0f;
    m_nOffsetKind = 0;
    m_fOffsetAmount = 0.0f;
    m_fPullIn = m_fPullInRequest = m_fPreviousDistance = 0.0f;
    m_fBlend = 0.0f;
    m_nInputState = INPUT_RELAX;
    m_nSteerState = STEER_MOUSE;
    m_bKeyW = m_bKeyS = m_bKeyA = m_bKeyD = 0;
    m_bMiddleDrag = m_bRightDrag = 0;
    m_nWheelSum = 0;
    m_bMoving = 0;
    m_fZoom = m_fZoomTarget = 1.0f;
    m_Profiles[PROFILE_U] = {60.0f, 15.0f, 30.0f, 0.5f, 10.0f, 1.0f};
    m_Profiles[PROFILE_D] = {15.0f, 10.0f, 45.0f, 0.5f, 15.0f, 1.0f};
    m_Profiles[PROFILE_F] = {15.0f, 10.0f, 45.0f, 0.5f, 15.0f, 1.0f};
    m_fMoveTime = 0.5f;
    m_vAvatarFacing.Set(0.0f, 0.0f, 1.0f);
    m_vLookAt.Set(0.0f, 0.7f, 0.0f);
    m_fTrackedHeight = 0.0f;
    return RaCCamera::Init();
}

// A message handled in the switch still goes on to the base afterwards; no case returns early.
DWORD_PTR RaCFollowCamera::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case MSG_CONFIGURE:
        SetSpring(1000.0f, 0.1f, 0.001f);
        // Read before the tracked height is set, which starts from the U profile's value.
        ReadProfiles();
        m_fTrackedHeight = m_Profiles[PROFILE_U].fTargetHeight;
        break;
    case MSG_ENVIRONMENT:
        TakeEnvironment(reinterpret_cast<const float *>(value1), value2);
        Align();
        // A whole unclamped second gives the smoothed zoom and look-at height a share of 5, so
        // both land on their targets in this one step instead of gliding in from the previous
        // place.
        Update(1.0f, 0);
        break;
    case MSG_PULL_IN:
        PullIn(FloatOf(value1));
        break;
    case MSG_LOOK_OFFSET:
        m_nOffsetKind = param;
        // Cleared first, so a value that is not finite ends the offset instead of keeping the
        // previous one.
        m_fOffsetAmount = 0.0f;
        Take(m_fOffsetAmount, FloatOf(value1), "the look-at offset");
        break;
    case MSG_CAMERA_KEY_DOWN:
        KeyDownProc(param, static_cast<unsigned long>(value1));
        break;
    case MSG_CAMERA_KEY_UP:
        KeyUpProc(param, static_cast<unsigned long>(value1));
        break;
    case MSG_AVATAR_WALKING:
        m_bMoving = param;
        // Steering stops at once when the avatar does. In the mouse state the pending yaw is left
        // alone, because the decay of a drag still tests its sign.
        if (param == 0 && m_nSteerState == STEER_AUTO)
            m_fPendingYaw = 0.0f;
        break;
    default:
        break;
    }
    return RaCCamera::MessageProc(sender, msg, param, value1, value2);
}

// A key absent from the tuning values leaves its field as it was, so a file may set just some of
// them.
void RaCFollowCamera::ReadProfiles()
{
    for (int profile = 0; profile < PROFILE_COUNT; ++profile)
    {
        PROFILE &p = m_Profiles[profile];
        float *fields[6] = {&p.fAngle, &p.fDistance, &p.fFov, &p.fNear, &p.fFar, &p.fTargetHeight};
        for (int field = 0; field < 6; ++field)
            if (const RaTuneValue *value = FindTuneValue(PROFILE_KEYS[profile][field]))
                Take(*fields[field], GetTuneValueFloat(value), PROFILE_KEYS[profile][field]);
    }
    if (const RaTuneValue *value = FindTuneValue("CamMoveTime"))
        Take(m_fMoveTime, GetTuneValueFloat(value), "CamMoveTime");
}

// The caller's array must match the version: ten floats are read for the full form and three for
// the older one. Null changes nothing.
void RaCFollowCamera::TakeEnvironment(const float *values, DWORD_PTR version)
{
    if (!values)
        return;
    if (static_cast<int64_t>(version) >= ENVIRONMENT_VERSION_FULL)
    {
        // Near, far, fov, angle and distance of U, then of D; F takes D's.
        auto takeFive = [](PROFILE &p, const float *v) {
            Take(p.fNear, v[0], "the map's near plane");
            Take(p.fFar, v[1], "the map's far plane");
            Take(p.fFov, v[2], "the map's field of view");
            Take(p.fAngle, v[3], "the map's camera angle");
            Take(p.fDistance, v[4], "the map's camera distance");
        };
        takeFive(m_Profiles[PROFILE_U], values);
        takeFive(m_Profiles[PROFILE_D], values + 5);
        takeFive(m_Profiles[PROFILE_F], values + 5);
    }
    else
    {
        // The older form gives one set of planes and field of view for all three profiles; angle
        // and distance keep what they had.
        for (PROFILE &p : m_Profiles)
        {
            Take(p.fNear, values[0], "the map's near plane");
            Take(p.fFar, values[1], "the map's far plane");
            Take(p.fFov, values[2], "the map's field of view");
        }
    }
}

void RaCFollowCamera::Action(float elapsedSeconds)
{
    // Steer runs first because it sets the steering state and the pending yaw that Update spends
    // in the same frame.
    if (Option(OPTION_AUTO_CAMERA, 0))
        Steer();
    Update(elapsedSeconds, 1);
}

void RaCFollowCamera::KeyDownProc(int key, unsigned long)
{
    switch (key)
    {
    case KEY_W:
        m_bKeyW = 1;
        break;
    case KEY_S:
        m_bKeyS = 1;
        break;
    case KEY_A:
        m_bKeyA = 1;
        break;
    case KEY_D:
        m_bKeyD = 1;
        break;
    default:
        break;
    }
    // Set for other keys as well as the four above. From here the blend no longer drifts back to U
    // until Align or Init puts the state back to INPUT_RELAX.
    m_nInputState = INPUT_PLAYER;
}

// Clears the key's flag alone; the input state stays with the player, so letting go of W or S
// leaves the blend where it is.
void RaCFollowCamera::KeyUpProc(int key, unsigned long)
{
    switch (key)
    {
    case KEY_W:
        m_bKeyW = 0;
        break;
    case KEY_S:
        m_bKeyS = 0;
        break;
    case KEY_A:
        m_bKeyA = 0;
        break;
    case KEY_D:
        m_bKeyD = 0;
        break;
    default:
        break;
    }
}

int RaCFollowCamera::RotationDragging() const
{
    return m_bRightDrag || m_bMiddleDrag;
}

void RaCFollowCamera::MouseProc(int msg, unsigned long, int x, int y)
{
    const unsigned long button = Option(OPTION_ROTATION_BUTTON, 0);
    int dragMove = 0;
    switch (msg)
    {
    case MSG_RBUTTON_DOWN:
        if (button == 0)
            m_bRightDrag = 1;
        break;
    case MSG_RBUTTON_UP:
        // Button-ups are taken whatever the option says now, so changing the rotation button in
        // mid-drag cannot leave the drag on.
        m_bRightDrag = 0;
        break;
    case MSG_MBUTTON_DOWN:
        if (button == 1)
            m_bMiddleDrag = 1;
        break;
    case MSG_MBUTTON_UP:
        m_bMiddleDrag = 0;
        break;
    case MSG_MOUSE_MOVE:
        if (RotationDragging())
        {
            dragMove = 1;
            // One unit of mouse travel counts as one degree. Input and pending value start equal,
            // so their product is positive and Update lets the turn decay instead of dropping it.
            m_fYawInput = m_fPendingYaw = static_cast<float>(x) - m_fLastMouseX;
            m_fTiltInput = m_fPendingTilt = static_cast<float>(y) - m_fLastMouseY;
            m_nSteerState = STEER_MOUSE;
            m_nInputState = INPUT_PLAYER;
        }
        // Kept up to date without a drag too, so the first move of a drag is measured from the
        // pointer's latest place and the view does not jump.
        m_fLastMouseX = static_cast<float>(x);
        m_fLastMouseY = static_cast<float>(y);
        break;
    case MSG_MOUSE_WHEEL:
        // The delta comes in x; added in 64 bits, as a delta near the int's end must not wrap.
        m_nWheelSum = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_nWheelSum} + x, 0, WHEEL_MAX));
        // A sum of 0 gives 1.0, 500 gives 0.67 and 1000 gives 0.34, so wheeling up brings the eye
        // closer.
        m_fZoomTarget = (1000.0f - static_cast<float>(m_nWheelSum) * 0.66f) * 0.001f;
        break;
    default:
        break;
    }
    // Mode 1 lasts only as long as the messages are drag moves; any other mouse message, a wheel
    // step included, sets it back to 0.
    if (RaCCameraMgr *manager = RaCCameraMgr::GetSingletonPtr())
        manager->SetCameraMode(dragMove);
}

// Also refreshes m_vAvatarFacing. With the avatar facing (0, 0, 1) and the view along (1, 0, 0),
// the cosine is 0 and the cross product's y is 1, so the result is -90.
float RaCFollowCamera::AngleToFacing()
{
    m_vAvatarFacing = Flat(GetMyAvatarView());
    const VaVector3 n = Flat(m_vN);
    // Rounding can put the dot product of two unit vectors just outside -1 to 1.
    const float cosine = std::clamp(RaDot(m_vAvatarFacing, n), -1.0f, 1.0f);
    const float degrees = std::acos(cosine) * 180.0f / static_cast<float>(std::numbers::pi);
    return RaCross(m_vAvatarFacing, n).y > 0.0f ? -degrees : degrees;
}

void RaCFollowCamera::Steer()
{
    const int dragging = Option(OPTION_ROTATION_BUTTON, 0) == 1 ? m_bMiddleDrag : m_bRightDrag;
    // A standing avatar or a drag with the chosen button leaves the view to the player.
    if (!m_bMoving || dragging)
        return;
    m_nSteerState = STEER_AUTO;
    // Measured afresh each frame, so what Update takes off the pending yaw does not add up to an
    // error.
    m_fPendingYaw = AngleToFacing();
}

void RaCFollowCamera::Align()
{
    m_nInputState = INPUT_RELAX;
    const float angle = AngleToFacing();
    // An angle of 2 degrees or less is dropped; a larger one is worked off by Update over the
    // following frames.
    m_fAlignRemaining = std::fabs(angle) <= 2.0f ? 0.0f : angle;
    m_fZoomTarget = 1.0f;
    m_nWheelSum = 0;
    // A key still held down needs a new key-down before it counts again.
    m_bKeyW = m_bKeyS = m_bKeyA = m_bKeyD = 0;
}

void RaCFollowCamera::Update(float elapsedSeconds, int clamp)
{
    const float s0 = elapsedSeconds;
    // The keys use the whole time s0 and the rest the capped s. In a clamped frame of 0.1 seconds
    // D turns 15 degrees, while the smoothing moves on by 0.03333 seconds.
    const float s = clamp ? std::min(s0, MAX_STEP_SECONDS) : s0;

    // 1. The look-at offset of the skill system.
    VaVector3 offset(0.0f);
    if (m_fOffsetAmount != 0.0f)
    {
        // The axes are those of the previous placement. The diagonal kinds are brought to unit
        // length, so the amount is the offset's length for them as well; an unknown kind gives no
        // offset.
        switch (m_nOffsetKind)
        {
        case 0:
            offset = m_vU;
            break;
        case 1:
            offset = m_vV;
            break;
        case 2:
            offset = RaSub(m_vV, m_vU);
            offset.Normalize();
            break;
        case 3:
            offset = RaAdd(m_vU, m_vV);
            offset.Normalize();
            break;
        default:
            break;
        }
        offset = RaScale(offset, m_fOffsetAmount);
    }

    // 2. The keys turn at their own rates, with the frame's whole time.
    float tiltKey = 0.0f, turnKey = 0.0f;
    if (m_bKeyW)
        tiltKey = -200.0f * s0;
    // Added to W's share, not assigned, so that W and S held together cancel; A and D work the
    // same way.
    if (m_bKeyS)
        tiltKey += 200.0f * s0;
    if (m_bKeyA)
        turnKey = -150.0f * s0;
    if (m_bKeyD)
        turnKey += 150.0f * s0;

    // 3. The blend between U and F.
    if (m_nInputState == INPUT_RELAX && m_fBlend > 0.0f)
    {
        const float moveTime = m_fMoveTime > 0.0f ? m_fMoveTime : MIN_MOVE_TIME;
        // The return slows near its end: the rate is 2 above a blend of 0.3, 1.5 at 0.3 and 0.5 at
        // 0.1. With a move time of 0.5 and a step of 0.02, a blend of 1 loses 0.08.
        const float rate = m_fBlend <= 0.3f ? 5.0f * m_fBlend : 2.0f;
        m_fBlend -= s / moveTime * rate;
    }
    else if (m_nInputState == INPUT_PLAYER)
    {
        // The minus sign makes W and an upward drag move toward F. W in a step of 0.02 gives a
        // tilt of -4, and the blend grows by 4 * 0.2 * 0.02 = 0.016.
        m_fBlend -= (tiltKey + m_fTiltInput) * 0.2f * s;
    }
    m_fBlend = std::clamp(m_fBlend, 0.0f, 1.0f);

    // 4. to 6. The view distance option scales the planes; the far plane keeps the eye's distance.
    const float f = 0.5f + 0.125f * static_cast<float>(Option(OPTION_VIEW_DISTANCE, 4));
    const PROFILE &u = m_Profiles[PROFILE_U];
    const PROFILE &p = m_Profiles[PROFILE_F];
    // Both far planes must clear the longer distance by half. With the default profiles and option
    // 4, f is 1 and the planes of 10 and 15 are both raised to 1.5 * 15 = 22.5.
    const float longest = std::max(u.fDistance, p.fDistance);
    const float farU = std::max(f * u.fFar, 1.5f * longest);
    const float farF = std::max(f * p.fFar, 1.5f * longest);
    const float t = m_fBlend;
    // Halfway between the default profiles the angle is 37.5, the distance 12.5 and the field of
    // view 37.5.
    auto blend = [t](float a, float b) { return a + (b - a) * t; };
    const float angle = blend(u.fAngle, p.fAngle);
    float distance = blend(u.fDistance, p.fDistance);
    const float fov = blend(u.fFov, p.fFov);
    const float nearPlane = blend(u.fNear, p.fNear) * f;
    const float farPlane = blend(farU, farF);
    const float targetHeight = blend(u.fTargetHeight, p.fTargetHeight);

    // 7. The zoom.
    m_fZoom = Approach(m_fZoom, m_fZoomTarget, s * 5.0f);
    // The target is moved along with the zoom; left outside the range, it would pull the zoom out
    // again next frame.
    if (m_fZoom < MIN_ZOOM)
        m_fZoom = m_fZoomTarget = MIN_ZOOM;
    if (m_fZoom > 1.0f)
        m_fZoom = m_fZoomTarget = 1.0f;
    distance *= m_fZoom;

    // 8. and 9. The look-at point above my avatar, its height smoothed.
    const VaVector3 h = Flat(m_vN);
    const VaVector3 target = RaAdd(GetMyAvatarPosition(), offset);
    const float groundHeight = GetTerrainHeight(target) + targetHeight;
    // Without time the smoothing could not move at all, so the height is set straight to its goal.
    if (s > 0.0f)
        m_fTrackedHeight = Approach(m_fTrackedHeight, groundHeight, s * 5.0f);
    else
        m_fTrackedHeight = groundHeight;
    const VaVector3 lookAt(target.x, m_fTrackedHeight, target.z);

    // 10. The alignment turns two thirds of the rest a frame, at most 360 degrees a second.
    m_fAlignStep = Sign(m_fAlignRemaining) * std::min(2.0f * std::fabs(m_fAlignRemaining) / 3.0f, 360.0f * s);
    // At a step of 0.02 the cap is 7.2 degrees: 90 remaining becomes 82.8, while 9 remaining takes
    // its two thirds, 6, and leaves 3.
    m_fAlignRemaining -= m_fAlignStep;

    // 11. Steering, or the mouse's turn decaying.
    if (m_nSteerState == STEER_AUTO)
    {
        // The turn slows as the rest shrinks and is held to 50 degrees a second. At a step of
        // 0.02, 90 pending gives 1 degree and 30 pending gives 0.6.
        m_fYawInput = Sign(m_fPendingYaw) * std::min(std::fabs(m_fPendingYaw) * s, 50.0f * s);
        m_fPendingYaw -= m_fYawInput;
    }
    else if (m_nSteerState == STEER_MOUSE)
    {
        // The pending yaw is not spent here; it only lends its sign. A drag of 10 at a step of
        // 0.02 turns 6 degrees, then 3.6, and so on.
        if (m_fPendingYaw * m_fYawInput > 0.0f)
            m_fYawInput *= 1.0f - 20.0f * s;
        else
            m_fYawInput = 0.0f;
    }

    // 12. The eye: back from the look-at point, turned about V, raised about U.
    VaVector3 r = RaScale(h, -distance);
    r = RaRotateAbout(r, m_vV, RaDegreesToAngle16(m_fAlignStep + m_fYawInput + turnKey));
    // Any height the turn about V gave the vector is set aside, so that the raise works on the
    // level part alone, and is added back after it.
    const float savedY = r.y;
    r.y = 0.0f;
    r = RaRotateAbout(r, m_vU, RaDegreesToAngle16(angle));
    r.y += savedY;
    VaVector3 eye = RaAdd(lookAt, r);

    // 13. Ground and water.
    const float ground = GetTerrainHeight(eye) + GROUND_CLEARANCE;
    float water = 0.0f;
    int column = 0, row = 0;
    // The water is asked for only when both coordinates give a cell; an eye outside the int range
    // counts as over dry land.
    const int hasWater = CellOf(eye.x, column) && CellOf(eye.z, row) && GetWaterHeight(column, row, water);
    if (!hasWater)
    {
        // Here the water flag and the fog change together: every place that clears the flag
        // restores the terrain fog, and the one that sets it sets the water fog.
        if (m_bInWater)
        {
            m_bInWater = 0;
            RestoreTerrainFog();
        }
        else if (eye.y < ground)
        {
            eye.y = ground;
        }
    }
    else if (m_bInWater)
    {
        // With the surface at 10, an eye at 10 or higher comes out, one at 9.7 is held down to 9.5
        // and one at 9 stays where it is.
        if (eye.y >= water)
        {
            m_bInWater = 0;
            RestoreTerrainFog();
        }
        else if (eye.y >= water - WATER_CLEARANCE)
        {
            eye.y = water - WATER_CLEARANCE;
        }
    }
    else if (eye.y < water)
    {
        // The ground already includes its clearance. With the surface at 10 and the bed at 9.4,
        // 9.5 is below 9.7 and the eye is lifted to 10.5; with the bed at 5 it dives.
        if (water - WATER_CLEARANCE < ground)
        {
            eye.y = water + WATER_CLEARANCE; // too shallow to dive
        }
        else
        {
            m_bInWater = 1;
            SetWaterFog(eye);
        }
    }
    else if (eye.y < water + WATER_CLEARANCE)
    {
        eye.y = water + WATER_CLEARANCE;
    }

    // 14. to 16.
    SetFrustum(fov, nearPlane, farPlane);
    SetNewPositionTarget(eye);
    // Taken after the ground and water corrections, so a moved eye still looks at the same point.
    SetNewDirectionTarget(RaSub(lookAt, eye));
    // Kept for PullIn, which may have to aim at it again between frames.
    m_vLookAt = lookAt;
    if (m_fPendingTilt * m_fTiltInput > 0.0f)
        m_fTiltInput *= 1.0f - 20.0f * s;
    else
        m_fTiltInput = 0.0f;
    // The true distance after the corrections, which can differ from the zoomed profile distance
    // used below.
    m_fDistance = RaSub(eye, lookAt).GetLength();

    // 17. The pull-in gives way as the eye comes closer, and eases back to its request.
    if (distance < m_fPreviousDistance)
    {
        // A distance falling from 10 to 8 takes 2 off both values, so a pull-in of 3 becomes 1;
        // neither goes below zero.
        const float closer = m_fPreviousDistance - distance;
        m_fPullIn = std::max(m_fPullIn - closer, 0.0f);
        m_fPullInRequest = std::max(m_fPullInRequest - closer, 0.0f);
    }
    m_fPreviousDistance = distance;
    // The easing covers five times the gap a second, at most 20 units a second. From 3 toward 1 at
    // a step of 0.02 it goes down by 0.2.
    if (m_fPullIn > m_fPullInRequest)
        m_fPullIn =
            std::max(m_fPullIn - std::min((m_fPullIn - m_fPullInRequest) * s * 5.0f, 20.0f * s), m_fPullInRequest);

    // 18.
    RaCCamera::Action(s);
}

void RaCFollowCamera::PullIn(float distance)
{
    if (!std::isfinite(distance))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCFollowCamera: the pull-in is not a number\n");
        g_Log.LineSkip(1);
        return;
    }
    // A larger request takes effect at once; a smaller one only lowers the goal, and Update eases
    // the pull-in down to it.
    m_fPullInRequest = distance;
    if (m_fPullIn < distance)
        m_fPullIn = distance;
    VaVector3 eye = m_vPosition;
    const float ground = GetTerrainHeight(eye) + GROUND_CLEARANCE;
    if (m_fPullIn > 0.0f)
    {
        // Moving along the view direction needs no new aim; one is set only where the ground lifts
        // the eye off that line.
        eye += RaScale(m_vN, m_fPullIn);
        if (eye.y < ground)
        {
            eye.y = ground;
            SetNewDirectionTarget(RaSub(m_vLookAt, eye));
        }
        SetNewPositionTarget(eye);
        // A step of no time applies the new targets now instead of at the next frame.
        RaCCamera::Action(0.0f);
    }
    else if (eye.y < ground)
    {
        eye.y = ground;
        SetNewPositionTarget(eye);
        SetNewDirectionTarget(RaSub(m_vLookAt, eye));
        RaCCamera::Action(0.0f);
    }
}

const RaCFollowCamera::PROFILE &RaCFollowCamera::GetProfile(int index) const
{
    // An index outside the range gives the nearest profile: -1 gives U and 7 gives F.
    return m_Profiles[std::clamp(index, 0, PROFILE_COUNT - 1)];
}

float RaCFollowCamera::GetMoveTime() const
{
    return m_fMoveTime;
}

float RaCFollowCamera::GetBlend() const
{
    return m_fBlend;
}

float RaCFollowCamera::GetZoom() const
{
    return m_fZoom;
}

float RaCFollowCamera::GetZoomTarget() const
{
    return m_fZoomTarget;
}

int RaCFollowCamera::GetWheelSum() const
{
    return m_nWheelSum;
}

float RaCFollowCamera::GetAlignRemaining() const
{
    return m_fAlignRemaining;
}

float RaCFollowCamera::GetAlignStep() const
{
    return m_fAlignStep;
}

float RaCFollowCamera::GetYawInput() const
{
    return m_fYawInput;
}

float RaCFollowCamera::GetPendingYaw() const
{
    return m_fPendingYaw;
}

float RaCFollowCamera::GetTiltInput() const
{
    return m_fTiltInput;
}

int RaCFollowCamera::GetInputState() const
{
    return m_nInputState;
}

int RaCFollowCamera::GetSteerState() const
{
    return m_nSteerState;
}

float RaCFollowCamera::GetTrackedHeight() const
{
    return m_fTrackedHeight;
}

VaVector3 RaCFollowCamera::GetLookAt() const
{
    return m_vLookAt;
}

float RaCFollowCamera::GetPullIn() const
{
    return m_fPullIn;
}

float RaCFollowCamera::GetPullInRequest() const
{
    return m_fPullInRequest;
}

float RaCFollowCamera::GetOffsetAmount() const
{
    return m_fOffsetAmount;
}

int RaCFollowCamera::IsKeyHeld(int key) const
{
    switch (key)
    {
    case KEY_W:
        return m_bKeyW;
    case KEY_S:
        return m_bKeyS;
    case KEY_A:
        return m_bKeyA;
    case KEY_D:
        return m_bKeyD;
    default:
        return 0;
    }
}

int RaCFollowCamera::IsMoving() const
{
    return m_bMoving;
}
