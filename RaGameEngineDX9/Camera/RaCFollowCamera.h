// RaCFollowCamera: the world camera. Each frame it puts the eye behind and above my avatar between
// two profiles, U and F, which the player blends by dragging vertically or with W and S; it turns
// round the avatar by dragging horizontally or with A and D, zooms with the wheel, keeps the eye
// above ground and water (or dives with the water fog), and steers itself behind the walking avatar
// when the automatic camera is on. The camera manager makes one for each configured camera of type
// 1 and owns it; the base camera's Action makes the final move and turn.
#pragma once

#include "RaCCamera.h"

class RaCFollowCamera : public RaCCamera
{
  public:
    enum
    {
        PROFILE_U = 0,
        PROFILE_D = 1, // kept from the tuning file and the map, used by no step
        PROFILE_F = 2,
        PROFILE_COUNT = 3,
        INPUT_RELAX = 0,  // the blend returns to U
        INPUT_PLAYER = 2, // the player holds the blend
        STEER_MOUSE = 0,
        STEER_AUTO = 2,
        WHEEL_MAX = 1000,
        ENVIRONMENT_VERSION_FULL = 20040721 // from this version the map gives both profiles
    };

    // One profile of the eye: elevation in degrees, distance, vertical field of view, planes and the
    // height of the look-at point above the ground.
    struct PROFILE
    {
        float fAngle;
        float fDistance;
        float fFov;
        float fNear;
        float fFar;
        float fTargetHeight;
    };

    RaCFollowCamera();

    int Init() override;
    // Configuration (64), a map's environment (65), the pull-in (70), the look-at offset (294), the
    // camera keys (295, 296) and the walking avatar (297), then the base's input.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // The steering step when the automatic camera is on, then the update with the frame's time held
    // to a thirtieth of a second.
    void Action(float elapsedSeconds) override;
    void KeyDownProc(int key, unsigned long flags) override;
    void KeyUpProc(int key, unsigned long flags) override;
    void MouseProc(int msg, unsigned long keyFlags, int x, int y) override;

    const PROFILE &GetProfile(int index) const;
    float GetMoveTime() const;
    float GetBlend() const;
    float GetZoom() const;
    float GetZoomTarget() const;
    int GetWheelSum() const;
    float GetAlignRemaining() const;
    float GetAlignStep() const;
    float GetYawInput() const;
    float GetPendingYaw() const;
    float GetTiltInput() const;
    int GetInputState() const;
    int GetSteerState() const;
    float GetTrackedHeight() const;
    VaVector3 GetLookAt() const;
    float GetPullIn() const;
    float GetPullInRequest() const;
    float GetOffsetAmount() const;
    int IsKeyHeld(int key) const;
    int IsMoving() const;

  private:
    // The tests reach the update and set the state that input would take many frames to reach.
    friend struct RaFollowCameraAccess;

    void ReadProfiles();
    void TakeEnvironment(const float *values, DWORD_PTR version);
    void PullIn(float distance);
    void Steer();
    void Align();
    // One placement of the eye; clamp holds the time to a thirtieth of a second.
    void Update(float elapsedSeconds, int clamp);
    // A drag of either button that was the rotation button when it went down.
    int RotationDragging() const;
    // Degrees from the avatar's flattened facing to the flattened view, signed as the turn needs.
    float AngleToFacing();

    float m_fLastMouseX;
    float m_fLastMouseY;
    float m_fYawInput;  // degrees to turn about V this frame
    float m_fTiltInput; // the last vertical drag, decaying
    float m_fZoom;      // 0.33 to 1
    float m_fPendingYaw;
    float m_fPendingTilt;
    float m_fZoomTarget;
    float m_fAlignStep;
    float m_fAlignRemaining;
    PROFILE m_Profiles[PROFILE_COUNT];
    float m_fMoveTime; // seconds for the blend to return to U
    int32_t m_nSteerState;
    VaVector3 m_vAvatarFacing;
    VaVector3 m_vLookAt;
    float m_fTrackedHeight;
    int32_t m_nInputState;
    float m_fBlend; // 0 profile U, 1 profile F
    int32_t m_bKeyW;
    int32_t m_bKeyS;
    int32_t m_bKeyA;
    int32_t m_bKeyD;
    int32_t m_bMiddleDrag;
    int32_t m_bRightDrag;
    int32_t m_nOffsetKind;
    float m_fOffsetAmount;
    int32_t m_nWheelSum; // 0 to 1000
    float m_fPullIn;
    float m_fPullInRequest;
    float m_fPreviousDistance;
    int32_t m_bMoving;
};
