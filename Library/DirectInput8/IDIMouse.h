// IDIMouse: the mouse as the input wrapper offers it, read by polling.
#pragma once

#include "Platform/DirectInput/DInput.h"

class IDIMouse
{
  public:
    virtual ~IDIMouse() = default;
    // Reads the movement and buttons since the last read; the position is the clamped sum of the
    // movements.
    virtual HRESULT Update() = 0;
    virtual void Release() = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual int IsAcquired() = 0;
    virtual int IsCreated() = 0;
    virtual int GetX() = 0;
    virtual int GetY() = 0;
    virtual int GetZ() = 0;
    virtual int GetDX() = 0;
    virtual int GetDY() = 0;
    virtual int GetDZ() = 0;
    virtual void SetPos(int x, int y) = 0;
    virtual void SetPos(POINT point) = 0;
    virtual void SetRange(int minX, int minY, int maxX, int maxY, int minZ, int maxZ) = 0;
    // Left and top are the minimums, right and bottom the maximums; z keeps its range.
    virtual void SetRange(RECT rect) = 0;
    // The button's raw state: 128 while down, else 0.
    virtual int GetButton0() = 0;
    virtual int GetButton1() = 0;
    virtual int GetButton2() = 0;
    // 1 once for each press, at its release.
    virtual int IsClicked0() = 0;
    virtual int IsClicked1() = 0;
    virtual int IsClicked2() = 0;
    // 1 at the press that follows a release within the double-click time. A button is tested
    // either for clicks or for double clicks: both share its latch.
    virtual int IsDoubleClicked0() = 0;
    virtual int IsDoubleClicked1() = 0;
};
