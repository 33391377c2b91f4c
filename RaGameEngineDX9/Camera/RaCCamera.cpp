/*
 * Keeps a view as an orientation, an eye and three axes, and once a frame brings it to the targets
 * set for it. Input comes in through MessageProc, which sorts it into the mouse and key hooks; the
 * derived cameras record drag deltas or a yaw rate there. Their Action turns these into a position
 * and a direction target and then calls the base Action, which moves the view, adds the shake and
 * marks the view changed. ValidateViewFrustum clears that mark. Init has to come before the first
 * Action, since the constructor leaves the frustum at zero.
 */
#include "RaCCamera.h"

#include "QxMESSAGE.h"
#include "RaCameraMath.h"

#include <cmath>
#include <numbers>

namespace
{
const VaVector3 WORLD_UP(0.0f, 1.0f, 0.0f);

// Below this the two directions count as opposite: the shortest arc has no axis of its own.
const float OPPOSITE_EPSILON = 1e-6f;

// Hamilton product a * b.
VaQuat Multiply(const VaQuat &a, const VaQuat &b)
{
    // The constructor takes x, y, z, w, with the scalar last. Swapping a and b gives another
    // rotation.
    return VaQuat(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                  a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
} // namespace

RaCCamera::RaCCamera()
    : m_qOrientation(0.0f, 0.0f, 0.0f, 1.0f), m_vPosition(0.0f), m_vU(1.0f, 0.0f, 0.0f), m_vV(0.0f, 1.0f, 0.0f),
      m_vN(0.0f, 0.0f, 1.0f), m_bViewChanged(0), m_fSpringConstant(0.0f), m_fDampingConstant(0.0f), m_fRestLength(0.0f),
      m_fFov(0.0f), m_fNear(0.0f), m_fFar(0.0f), m_fDistance(0.0f), m_bInWater(0), m_byShakeKind(0),
      m_fShakeAmplitude(0.0f), m_fShakeElapsed(0.0f), m_fShakeDuration(0.0f), m_fShakeFrequency(0.0f),
      m_vShakeWeights(0.0f, 1.0f, 0.0f), m_vPositionTarget(0.0f), m_vDirectionTarget(0.0f, 0.0f, 1.0f),
      m_vFallbackDirection(0.0f, 0.0f, 1.0f)
{
}

RaCCamera::~RaCCamera() = default;

int RaCCamera::Init()
{
    m_qOrientation.SetIdentity();
    m_vPosition.Set(0.0f, 2.0f, -4.0f);
    m_vU.Set(1.0f, 0.0f, 0.0f);
    m_vV.Set(0.0f, 1.0f, 0.0f);
    m_vN.Set(0.0f, 0.0f, 1.0f);
    m_fDistance = 0.0f;
    m_bInWater = 0;
    // Cleared before SetFrustum, which raises it again only if the frustum differs. A second Init
    // with 60, 0.5 and 10 still stored leaves it 0 until the next Action.
    m_bViewChanged = 0;
    SetSpring(10.0f, 0.1f, 0.001f);
    m_vPositionTarget.Set(0.0f, 0.0f, -1.0f);
    m_vDirectionTarget.Set(0.0f, 0.0f, 1.0f);
    m_vFallbackDirection.Set(0.0f, 0.0f, 1.0f);
    // A duration of 0 is not greater than an elapsed time of 0, so Action adds no shake.
    ShakeCamera(0, 0.0f, 0.0f, 0.0f);
    SetFrustum(60.0f, 0.5f, 10.0f);
    return 1;
}

void RaCCamera::Finish()
{
}

DWORD_PTR RaCCamera::MessageProc(int, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    // Mouse messages carry x in param, y in value1 and the key flags in value2; key messages carry
    // their flags in value1.
    const auto flags = static_cast<unsigned long>(value2);
    switch (msg)
    {
    case QXMSG_MOUSEMOVE:
    case QXMSG_LBUTTONDOWN:
    case QXMSG_LBUTTONUP:
    case QXMSG_RBUTTONDOWN:
    case QXMSG_RBUTTONUP:
    case QXMSG_MBUTTONDOWN:
    case QXMSG_MBUTTONUP:
    case QXMSG_MBUTTONDBLCLK:
        MouseProc(msg, flags, param, static_cast<int>(value1));
        break;
    case QXMSG_MOUSEWHEEL:
        MouseProc(msg, flags, param, 0); // the parameter is the wheel's delta
        break;
    case QXMSG_KEYDOWN:
        KeyDownProc(param, static_cast<unsigned long>(value1));
        break;
    case QXMSG_KEYUP:
        KeyUpProc(param, static_cast<unsigned long>(value1));
        break;
    default:
        break; // the left and right double clicks too
    }
    return 0;
}

void RaCCamera::Action(float elapsedSeconds)
{
    // The eye jumps to the target without a spring. The last frame's shake offset counts as a
    // difference too and is dropped here, unless the target was itself read back from the shaken
    // eye.
    if (RaSub(m_vPositionTarget, m_vPosition).GetLength2() > 0.0f)
        m_vPosition = m_vPositionTarget;

    VaVector3 d = m_vDirectionTarget;
    // Set stores its n unchecked, so the target may not be of unit length, which the half-angle
    // formula below needs.
    d.Normalize();
    if (RaSub(d, m_vN).GetLength2() > 0.0f)
    {
        // The shortest arc from N to d, applied on both sides as the orientation always was.
        const float s = std::sqrt(2.0f * (1.0f + RaDot(m_vN, d)));
        VaQuat arc;
        // Rounding can take the dot product just below -1; the root is then NaN, the comparison
        // fails, and the half turn is used as well.
        if (s > OPPOSITE_EPSILON)
        {
            // s is twice the cosine of half the angle, so the cross product over s has the half
            // angle's sine as its length. From N (0, 0, 1) to d (1, 0, 0), s is 1.414, the axis
            // part (0, 0.707, 0) and w 0.707: a quarter turn about y.
            const VaVector3 axis = RaScale(RaCross(m_vN, d), 1.0f / s);
            arc = VaQuat(axis.x, axis.y, axis.z, s * 0.5f);
        }
        else
        {
            // A half turn: any axis across N will do, and V is one.
            arc = VaQuat(m_vV.x, m_vV.y, m_vV.z, 0.0f);
        }
        // The arc was built from the old N and V, so the axes may be replaced only after it.
        m_qOrientation = Multiply(Multiply(arc, m_qOrientation), arc);
        m_vN = m_vDirectionTarget;
        // Building U from world up keeps the horizon level. The product vanishes when N points
        // straight up or down, so a direction target needs a horizontal part.
        m_vU = RaCross(WORLD_UP, m_vN);
        m_vU.Normalize();
        m_vV = RaCross(m_vN, m_vU);
    }

    if (m_fShakeDuration > m_fShakeElapsed)
    {
        m_fShakeElapsed += elapsedSeconds;
        if (m_fShakeElapsed > m_fShakeDuration)
        {
            // The step that passes the end adds no offset, and the clamp makes the test above fail
            // from then on.
            m_fShakeElapsed = m_fShakeDuration;
        }
        else
        {
            const float radians = m_fShakeFrequency * m_fShakeElapsed;
            // Half a turn is 32768 units. At 31.4 radians a second and 0.05 s the angle is 1.57
            // radians, or about 16384 units: the sine is 1 and the offset the full amplitude.
            const float s =
                vaSin(RaAngle16(radians * 32768.0f / static_cast<float>(std::numbers::pi))) * m_fShakeAmplitude;
            m_vPosition += RaScale(m_vU, s * m_vShakeWeights.x);
            m_vPosition += RaScale(m_vV, s * m_vShakeWeights.y);
        }
    }
    // Set even when nothing moved, so IsValid gives 0 after every base Action.
    m_bViewChanged = 1;
}

// The input hooks do nothing in the base; a derived camera overrides those it needs.
void RaCCamera::KeyDownProc(int, unsigned long)
{
}

void RaCCamera::KeyUpProc(int, unsigned long)
{
}

void RaCCamera::MouseProc(int, unsigned long, int, int)
{
}

void RaCCamera::Set(const VaQuat &quat, const VaVector3 &u, const VaVector3 &v, const VaVector3 &n,
                    const VaVector3 &position)
{
    m_qOrientation = quat;
    m_vU = u;
    m_vV = v;
    m_vN = n;
    m_vPosition = position;
    // Without new targets the next Action would pull the view back to the old ones.
    m_vPositionTarget = position;
    m_vDirectionTarget = n;
    m_vFallbackDirection = n;
}

void RaCCamera::SetFrustum(float fov, float nearPlane, float farPlane)
{
    if (fov == m_fFov && nearPlane == m_fNear && farPlane == m_fFar)
        return;
    m_fFov = fov;
    m_fNear = nearPlane;
    m_fFar = farPlane;
    m_bViewChanged = 1;
}

void RaCCamera::GetFrustum(float &fov, float &nearPlane, float &farPlane) const
{
    fov = m_fFov;
    nearPlane = m_fNear;
    farPlane = m_fFar;
}

void RaCCamera::SetSpring(float spring, float damping, float restLength)
{
    m_fSpringConstant = spring;
    m_fDampingConstant = damping;
    m_fRestLength = restLength;
}

// Returns the new point and leaves the camera alone. The caller keeps previousTarget between
// calls, since the damping is worked out from how far the target moved since the last one.
VaVector3 RaCCamera::SpringDamp(VaVector3 current, const VaVector3 &target, VaVector3 &previousTarget,
                                float seconds) const
{
    const VaVector3 displacement = RaSub(current, target);
    const float length = displacement.GetLength();
    // A length of 0 never pulls: with a negative rest length it would divide by it.
    if (length > m_fRestLength && length > 0.0f)
    {
        const VaVector3 velocity = RaScale(RaSub(previousTarget, target), seconds);
        const float force =
            (m_fRestLength - length) * m_fSpringConstant + RaDot(displacement, velocity) / length * m_fDampingConstant;
        float scale = force * seconds / length;
        // At -1 the step lands exactly on the target; anything lower would overshoot. With spring
        // 10, rest length 0.001, distance 2 and a still target, 0.05 s gives about -0.5, half the
        // way, and 0.2 s gives -2, cut to -1.
        if (scale < -1.0f)
            scale = -1.0f;
        current += RaScale(displacement, scale);
    }
    else
    {
        // Within the rest length the point snaps to the target instead of hanging at that
        // distance.
        current = target;
    }
    previousTarget = target;
    return current;
}

void RaCCamera::SetNewPositionTarget(VaVector3 position)
{
    m_vPositionTarget = position;
}

void RaCCamera::SetNewDirectionTarget(VaVector3 direction)
{
    const float length = direction.GetLength();
    // An infinite or NaN length takes the fallback too: the n of the last Set, or +z after Init.
    if (length > 0.0f && std::isfinite(length))
        m_vDirectionTarget = RaScale(direction, 1.0f / length);
    else
        m_vDirectionTarget = m_vFallbackDirection;
}

void RaCCamera::ShakeCamera(uint8_t kind, float amplitude, float frequency, float duration)
{
    m_byShakeKind = kind;
    m_fShakeAmplitude = amplitude;
    m_fShakeFrequency = frequency;
    m_fShakeDuration = duration;
    // A new shake replaces a running one and starts from its beginning.
    m_fShakeElapsed = 0.0f;
    switch (kind)
    {
    case 1:
        m_vShakeWeights.Set(1.0f, 0.0f, 0.0f);
        break;
    case 2:
        // 0.707 on both axes gives a length of about 1, so a diagonal shake reaches as far as a
        // straight one.
        m_vShakeWeights.Set(-0.707f, -0.707f, 0.0f);
        break;
    case 3:
        m_vShakeWeights.Set(0.707f, 0.707f, 0.0f);
        break;
    default:
        m_vShakeWeights.Set(0.0f, 1.0f, 0.0f);
        break;
    }
}

void RaCCamera::ValidateViewFrustum()
{
    m_bViewChanged = 0;
}

void RaCCamera::InvalidateViewFrustum()
{
    m_bViewChanged = 1;
}

int RaCCamera::IsValid() const
{
    return m_bViewChanged ? 0 : 1;
}

VaQuat RaCCamera::GetQuat() const
{
    return m_qOrientation;
}

VaVector3 RaCCamera::GetU() const
{
    return m_vU;
}

VaVector3 RaCCamera::GetV() const
{
    return m_vV;
}

VaVector3 RaCCamera::GetN() const
{
    return m_vN;
}

const VaVector3 &RaCCamera::GetNRef() const
{
    return m_vN;
}

VaVector3 RaCCamera::GetPosition() const
{
    return m_vPosition;
}

float RaCCamera::GetDistance() const
{
    return m_fDistance;
}

int RaCCamera::InWater() const
{
    return m_bInWater;
}

float RaCCamera::GetShakeElapsed() const
{
    return m_fShakeElapsed;
}

VaVector3 RaCCamera::GetShakeWeights() const
{
    return m_vShakeWeights;
}

VaVector3 RaCCamera::GetPositionTarget() const
{
    return m_vPositionTarget;
}

VaVector3 RaCCamera::GetDirectionTarget() const
{
    return m_vDirectionTarget;
}

// Touches base members only, so a derived camera keeps its own drag state.
void CopyView(const RaCCamera &source, RaCCamera &destination)
{
    if (&source == &destination)
        return;
    destination.m_qOrientation = source.m_qOrientation;
    destination.m_vPosition = source.m_vPosition;
    destination.m_vU = source.m_vU;
    destination.m_vV = source.m_vV;
    destination.m_vN = source.m_vN;
    destination.m_bViewChanged = source.m_bViewChanged;
    destination.m_fSpringConstant = source.m_fSpringConstant;
    destination.m_fDampingConstant = source.m_fDampingConstant;
    destination.m_fRestLength = source.m_fRestLength;
    destination.m_fFov = source.m_fFov;
    destination.m_fNear = source.m_fNear;
    destination.m_fFar = source.m_fFar;
    destination.m_vPositionTarget = source.m_vPositionTarget;
    destination.m_vDirectionTarget = source.m_vDirectionTarget;
    destination.m_vFallbackDirection = source.m_vFallbackDirection;
    destination.m_byShakeKind = source.m_byShakeKind;
    destination.m_fShakeAmplitude = source.m_fShakeAmplitude;
    destination.m_fShakeElapsed = source.m_fShakeElapsed;
    destination.m_fShakeDuration = source.m_fShakeDuration;
    destination.m_fShakeFrequency = source.m_fShakeFrequency;
    destination.m_vShakeWeights = source.m_vShakeWeights;
}

// ---- the debug camera ------------------------------------------------------------------------------

RaCDebugCamera::RaCDebugCamera() : m_bDrag(0), m_nLastX(0), m_nLastY(0), m_nDeltaX(0), m_nDeltaY(0)
{
}

int RaCDebugCamera::Init()
{
    SetSpring(100.0f, 0.1f, 0.001f);
    return RaCCamera::Init();
}

void RaCDebugCamera::Action(float elapsedSeconds)
{
    // Yaw about V, then pitch about U. A delta of 10 over 0.02 s gives 200 units of 65536 a turn,
    // about 1.1 degrees.
    VaVector3 r = RaRotateAbout(m_vN, m_vV, RaAngle16(static_cast<float>(m_nDeltaX) * 1000.0f * elapsedSeconds));
    r = RaRotateAbout(r, m_vU, RaAngle16(static_cast<float>(m_nDeltaY) * 1000.0f * elapsedSeconds));
    m_nDeltaX = 0;
    m_nDeltaY = 0;
    // The eye is its own target, so the view turns on the spot.
    SetNewPositionTarget(m_vPosition);
    SetNewDirectionTarget(r);
    RaCCamera::Action(elapsedSeconds);
}

void RaCDebugCamera::MouseProc(int msg, unsigned long, int x, int y)
{
    switch (msg)
    {
    case QXMSG_MBUTTONDOWN:
        m_bDrag = 1;
        // The press is the starting point, so the first move of a drag measures from there.
        m_nLastX = x;
        m_nLastY = y;
        break;
    case QXMSG_MBUTTONUP:
        m_bDrag = 0;
        break;
    case QXMSG_MOUSEMOVE:
        if (m_bDrag)
        {
            m_nDeltaX = x - m_nLastX;
            m_nDeltaY = y - m_nLastY;
            m_nLastX = x;
            m_nLastY = y;
        }
        break;
    default:
        break;
    }
}

// ---- the stage camera ------------------------------------------------------------------------------

RaCStageCamera::RaCStageCamera() : m_bDrag(0), m_fYawRate(0.0f), m_fLastYaw(0.0f), m_fLastX(0.0f)
{
}

int RaCStageCamera::Init()
{
    // The base comes first because it would overwrite the eye, axes and targets set below; V stays
    // (0, 1, 0) from it.
    RaCCamera::Init();
    m_vPosition.Set(0.0f, 0.7f, 2.9f);
    m_vU.Set(-1.0f, 0.0f, 0.0f);
    m_vN.Set(-0.25f, 0.0f, -1.0f);
    // N is about 1.03 long here while the stored target is of unit length, so the first Action
    // sees a difference and rebuilds the axes.
    SetNewDirectionTarget(m_vN);
    SetNewPositionTarget(m_vPosition);
    m_bDrag = 0;
    m_fYawRate = 0.0f;
    m_fLastYaw = 0.0f;
    m_fLastX = 0.0f;
    return 1;
}

void RaCStageCamera::Action(float elapsedSeconds)
{
    VaVector3 p = m_vPosition;
    // A point one N ahead of the eye turns with it about the axis through the origin; the
    // difference of the two is the turned direction.
    VaVector3 look = RaAdd(p, m_vN);
    // A decay step longer than 0.05 s takes the rate past zero. Its sign then differs from the
    // last input's, and the next frame stops the turn.
    if (m_fLastYaw * m_fYawRate <= 0.0f)
        m_fYawRate = 0.0f;
    else
        m_fYawRate -= m_fYawRate * elapsedSeconds * 20.0f;
    const uint16_t angle = RaDegreesToAngle16(m_fYawRate);
    p = RaRotateAbout(p, m_vV, angle);
    look = RaRotateAbout(look, m_vV, angle);
    SetNewPositionTarget(p);
    SetNewDirectionTarget(RaSub(look, p));
    RaCCamera::Action(elapsedSeconds);
}

void RaCStageCamera::MouseProc(int msg, unsigned long, int x, int)
{
    switch (msg)
    {
    case QXMSG_LBUTTONDOWN:
    case QXMSG_RBUTTONDOWN:
    case QXMSG_MBUTTONDOWN:
        m_bDrag = 1;
        break;
    case QXMSG_LBUTTONUP:
    case QXMSG_RBUTTONUP:
    case QXMSG_MBUTTONUP:
        // Releasing one button ends the drag even if another is still down.
        m_bDrag = 0;
        break;
    case QXMSG_MOUSEMOVE:
        if (m_bDrag)
        {
            m_fYawRate = static_cast<float>(x) - m_fLastX;
            m_fLastYaw = m_fYawRate;
        }
        // Followed without a drag too, so a press needs no position and the first drag step does
        // not jump.
        m_fLastX = static_cast<float>(x);
        break;
    default:
        break;
    }
}

float RaCStageCamera::GetYawRate() const
{
    return m_fYawRate;
}
