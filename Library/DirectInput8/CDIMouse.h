// CDIMouse: the system mouse through DirectInput, shared with other programs while the window is
// in front.
#pragma once

#include "IDIMouse.h"

class CDirectInput8;

class CDIMouse : public IDIMouse
{
  public:
    enum
    {
        BUTTON_COUNT = 3
    };

    // Creates and configures the device; each failing step is logged and leaves it uncreated.
    CDIMouse(CDirectInput8 *directInput, HWND window);
    ~CDIMouse() override;
    CDIMouse(const CDIMouse &) = delete;
    CDIMouse &operator=(const CDIMouse &) = delete;

    HRESULT Update() override;
    void Release() override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    int IsAcquired() override;
    int IsCreated() override;
    int GetX() override;
    int GetY() override;
    int GetZ() override;
    int GetDX() override;
    int GetDY() override;
    int GetDZ() override;
    void SetPos(int x, int y) override;
    void SetPos(POINT point) override;
    void SetRange(int minX, int minY, int maxX, int maxY, int minZ, int maxZ) override;
    void SetRange(RECT rect) override;
    int GetButton0() override;
    int GetButton1() override;
    int GetButton2() override;
    int IsClicked0() override;
    int IsClicked1() override;
    int IsClicked2() override;
    int IsDoubleClicked0() override;
    int IsDoubleClicked1() override;

  protected:
    int IsClicked(int button);
    int IsDoubleClicked(int button);

    int m_bCreated;
    int m_bAcquired;
    UINT m_dwDblClkTime;         // milliseconds
    int m_nButton[BUTTON_COUNT]; // the raw DirectInput byte: 0 or 128
    int m_bLatch[BUTTON_COUNT];  // 1 after the button was seen down
    int m_bPending[BUTTON_COUNT];
    DWORD m_dwReleaseTime[BUTTON_COUNT]; // multimedia timer
    int m_nX;
    int m_nY;
    int m_nZ;
    int m_nDX;
    int m_nDY;
    int m_nDZ;
    int m_nMinX;
    int m_nMaxX;
    int m_nMinY;
    int m_nMaxY;
    int m_nMinZ;
    int m_nMaxZ;
    DIMOUSESTATE m_State;
    LPDIRECTINPUTDEVICE8A m_pDevice;
};
