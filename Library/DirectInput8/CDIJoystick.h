// CDIJoystick: the first attached game controller through DirectInput, exclusive while the window
// is in front, with the force-feedback effects loaded from an effect file.
#pragma once

#include "IDIJoystick.h"

#include "KoLnkList.h"

class CDIJoystick : public IDIJoystick
{
  public:
    enum
    {
        BUTTON_COUNT = 32
    };

    // Nothing is made until Init.
    CDIJoystick();
    ~CDIJoystick() override;
    CDIJoystick(const CDIJoystick &) = delete;
    CDIJoystick &operator=(const CDIJoystick &) = delete;

    HRESULT Update() override;
    // Also deletes the effects; may be called again.
    void Release() override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    int GetX() override;
    int GetY() override;
    int GetZ() override;
    int *GetButtons() override;
    int Init(CDirectInput8 *directInput, HWND window) override;
    int IsCreated() override;
    int CreateConstantForce(CDIEffect *effect) override;
    CDIEffect *NewEffect() override;
    void ReleaseEffect(CDIEffect *effect) override;
    int StartEffect(CDIEffect *effect) override;
    int SetForce(CDIEffect *effect, int magnitude, int directionX, int directionY) override;
    int SetupConstantForce(CDIEffect *effect, int bothAxes) override;
    int LoadEffects(LPCSTR fileName) override;
    int PlayEffects() override;
    HRESULT StopAllEffects() override;
    HRESULT PauseEffects() override;
    HRESULT ContinueEffects() override;

  protected:
    static BOOL EnumJoystick(LPCDIDEVICEINSTANCEA instance, LPVOID self);
    static BOOL EnumFileEffect(LPCDIFILEEFFECT fileEffect, LPVOID self);
    // Range and dead zone of the x and y axes, and no auto-centre on a force-feedback device.
    int SetProperties();
    void DeleteEffects();

    int m_bCreated;
    int m_bAcquired;
    int m_bForceFeedback;
    int m_nButtons[BUTTON_COUNT];
    int m_nX;
    int m_nY;
    int m_nZ;
    DIJOYSTATE m_State;
    KoLnkList<CDIEffect> *m_pEffects;
    CDirectInput8 *m_pDI;
    LPDIRECTINPUTDEVICE8A m_pDevice;
};
