// IDIKeyboard: the keyboard as the input wrapper offers it, read by polling.
#pragma once

#include "Platform/DirectInput/DInput.h"

class IDIKeyboard
{
  public:
    virtual ~IDIKeyboard() = default;
    virtual void Release() = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // Copies the device's 256 key bytes; DirectInput's result.
    virtual HRESULT Update() = 0;
    virtual int IsAcquired() = 0;
    virtual int IsCreated() = 0;
    virtual int IsKeyDown(int key) = 0;
    // 1 once for each press, after the key was seen down and is up again.
    virtual int IsKeyReleased(int key) = 0;
    // Reads the device until the key is up; 0 at once for a key that is up or a failing read.
    virtual int WaitKeyUp(int key) = 0;
    virtual int IsAnyKeyDown() = 0;
    virtual int IsAnyKeyReleased() = 0;
};
