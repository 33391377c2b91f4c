// CDIKeyboard: the system keyboard through DirectInput, exclusive while the window is in front.
#pragma once

#include "IDIKeyboard.h"

class CDirectInput8;

class CDIKeyboard : public IDIKeyboard
{
  public:
    enum
    {
        KEY_COUNT = 256
    };

    // Creates and configures the device; each failing step is logged and leaves it uncreated.
    CDIKeyboard(CDirectInput8 *directInput, HWND window);
    ~CDIKeyboard() override;
    CDIKeyboard(const CDIKeyboard &) = delete;
    CDIKeyboard &operator=(const CDIKeyboard &) = delete;

    void Release() override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT Update() override;
    int IsAcquired() override;
    int IsCreated() override;
    int IsKeyDown(int key) override;
    int IsKeyReleased(int key) override;
    int WaitKeyUp(int key) override;
    int IsAnyKeyDown() override;
    int IsAnyKeyReleased() override;

  protected:
    int m_bCreated;
    int m_bAcquired;
    BYTE m_KeyState[KEY_COUNT]; // high bit set while the key is down
    BYTE m_KeyLatch[KEY_COUNT]; // 1 from the key seen down until its release is reported
    LPDIRECTINPUTDEVICE8A m_pDevice;
};
