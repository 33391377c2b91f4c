// RaCCamera: one view of the 3D scene: an orientation, the eye position with its axes U (right), V
// (up) and N (view direction), a frustum, and the per-frame effects of a shake and the in-water
// flag. A camera is not an engine object: the camera manager owns every camera, hands the active one
// its messages and runs its Action once a frame. The base moves the eye to a position target and
// turns the view toward a direction target; derived cameras set those targets from input and from
// the world. RaCDebugCamera (a free view that only turns) and RaCStageCamera (the character
// screens' turntable) are the two small derived cameras.
#pragma once

#include "Platform/Base/WinDef.h"
#include "VaQuat.h"
#include "VaVector3.h"

#include <cstdint>

class RaCCamera
{
  public:
    RaCCamera();
    virtual ~RaCCamera();

    // The start view: eye (0, 2, -4) looking along +z, frustum (60, 0.5, 10), no shake; 1.
    virtual int Init();
    virtual void Finish();
    // The engine's input messages become MouseProc, KeyDownProc and KeyUpProc calls; always 0.
    virtual DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2);
    // Moves to the targets, adds the shake and marks the view changed.
    virtual void Action(float elapsedSeconds);
    virtual void KeyDownProc(int key, unsigned long flags);
    virtual void KeyUpProc(int key, unsigned long flags);
    virtual void MouseProc(int msg, unsigned long keyFlags, int x, int y);

    // All five by value; the targets follow them.
    void Set(const VaQuat &quat, const VaVector3 &u, const VaVector3 &v, const VaVector3 &n, const VaVector3 &position);
    // Stored, and the view marked changed, unless all three equal the stored ones.
    void SetFrustum(float fov, float nearPlane, float farPlane);
    void GetFrustum(float &fov, float &nearPlane, float &farPlane) const;
    void SetSpring(float spring, float damping, float restLength);
    // One spring-damper step from current toward target; previousTarget becomes target.
    VaVector3 SpringDamp(VaVector3 current, const VaVector3 &target, VaVector3 &previousTarget, float seconds) const;
    void SetNewPositionTarget(VaVector3 position);
    // Stored as a unit vector; a zero vector stores the fallback direction.
    void SetNewDirectionTarget(VaVector3 direction);
    // Kind 1 horizontal, 2 and 3 the two senses of one diagonal, any other vertical.
    void ShakeCamera(uint8_t kind, float amplitude, float frequency, float duration);
    void ValidateViewFrustum();
    void InvalidateViewFrustum();
    // 1 while the view has not changed since ValidateViewFrustum.
    int IsValid() const;

    VaQuat GetQuat() const;
    VaVector3 GetU() const;
    VaVector3 GetV() const;
    VaVector3 GetN() const;
    // The view direction itself, whose address the user interface keeps to read the heading.
    const VaVector3 &GetNRef() const;
    VaVector3 GetPosition() const;
    float GetDistance() const;
    int InWater() const;

    // The shake's state, for those who watch it run.
    float GetShakeElapsed() const;
    VaVector3 GetShakeWeights() const;
    VaVector3 GetPositionTarget() const;
    VaVector3 GetDirectionTarget() const;

    friend void CopyView(const RaCCamera &source, RaCCamera &destination);

  protected:
    VaQuat m_qOrientation;
    VaVector3 m_vPosition;
    VaVector3 m_vU;
    VaVector3 m_vV;
    VaVector3 m_vN;
    int32_t m_bViewChanged;
    float m_fSpringConstant;
    float m_fDampingConstant;
    float m_fRestLength;
    float m_fFov; // vertical, degrees
    float m_fNear;
    float m_fFar;
    float m_fDistance; // eye to look-at point; written by the follow camera
    int32_t m_bInWater;
    uint8_t m_byShakeKind;
    float m_fShakeAmplitude;
    float m_fShakeElapsed;
    float m_fShakeDuration;
    float m_fShakeFrequency;   // radians a second
    VaVector3 m_vShakeWeights; // x weighs U, y weighs V
    VaVector3 m_vPositionTarget;
    VaVector3 m_vDirectionTarget;
    VaVector3 m_vFallbackDirection;
};

// Copies the whole view, the spring, the frustum, the targets and the shake; not the distance and
// not the in-water flag. The camera manager starts the debug camera from the active view with it.
void CopyView(const RaCCamera &source, RaCCamera &destination);

// A free view for the console's "debugcamera": the middle button drags it round; it never moves.
class RaCDebugCamera : public RaCCamera
{
  public:
    RaCDebugCamera();

    int Init() override;
    void Action(float elapsedSeconds) override;
    void MouseProc(int msg, unsigned long keyFlags, int x, int y) override;

  private:
    int32_t m_bDrag;
    int32_t m_nLastX;
    int32_t m_nLastY;
    int32_t m_nDeltaX; // since the last frame
    int32_t m_nDeltaY;
};

// The character screens' view: it orbits the vertical axis through the origin, where the screens
// place the character, while a button drags, and keeps turning with a decaying rate after.
class RaCStageCamera : public RaCCamera
{
  public:
    RaCStageCamera();

    int Init() override;
    void Action(float elapsedSeconds) override;
    void MouseProc(int msg, unsigned long keyFlags, int x, int y) override;

    float GetYawRate() const;

  private:
    int32_t m_bDrag;
    float m_fYawRate; // degrees a frame
    float m_fLastYaw; // the last input
    float m_fLastX;
};
