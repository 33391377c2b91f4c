// MIKeyState: the key-state object of the window plug-in (MIID_KEYBOARD), through which the UI asks
// whether a key is held down. The answer is the window layer's key state of the calling thread,
// as of the last key message its message loop took.
#pragma once

#include "MUnknown.h"

#include <cstdint>

class MIKeyState : public MIUnknown
{
  public:
    // Takes two words and answers true; nothing relies on more.
    virtual bool Reserved3(int32_t first, int32_t second) = 0;
    virtual void Reserved4() = 0;
    // Nonzero while the virtual key is held down.
    virtual int32_t IsKeyDown(int32_t key) = 0;

  protected:
    ~MIKeyState() = default;
};
