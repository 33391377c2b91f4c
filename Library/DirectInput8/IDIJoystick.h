// IDIJoystick: the first attached game controller as the input wrapper offers it, with its
// force-feedback effects.
#pragma once

#include "Platform/DirectInput/DInput.h"

class CDirectInput8;
class CDIEffect;

class IDIJoystick
{
  public:
    virtual ~IDIJoystick() = default;
    virtual HRESULT Update() = 0;
    virtual void Release() = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual int GetX() = 0;
    virtual int GetY() = 0;
    virtual int GetZ() = 0;
    // The 32 buttons: 1 while down, else 0.
    virtual int *GetButtons() = 0;
    virtual int Init(CDirectInput8 *directInput, HWND window) = 0;
    virtual int IsCreated() = 0;
    virtual int CreateConstantForce(CDIEffect *effect) = 0;
    virtual CDIEffect *NewEffect() = 0;
    virtual void ReleaseEffect(CDIEffect *effect) = 0;
    // 1 only when starting failed.
    virtual int StartEffect(CDIEffect *effect) = 0;
    virtual int SetForce(CDIEffect *effect, int magnitude, int directionX, int directionY) = 0;
    virtual int SetupConstantForce(CDIEffect *effect, int bothAxes) = 0;
    virtual int LoadEffects(LPCSTR fileName) = 0;
    virtual int PlayEffects() = 0;
    virtual HRESULT StopAllEffects() = 0;
    virtual HRESULT PauseEffects() = 0;
    virtual HRESULT ContinueEffects() = 0;
};
