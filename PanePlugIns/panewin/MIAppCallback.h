// MIAppCallback: what a host that opens the window plug-in's application window (MIAppWindow)
// hands it to hear of the window's life. The window borrows it; the host keeps it alive while
// the window exists.
#pragma once

#include "MUnknown.h"

#include <cstdint>

class MIAppCallback : public MIUnknown
{
  public:
    // No message waits in the message loop.
    virtual void OnIdle() = 0;
    virtual void OnCreate() = 0;
    // The window is about to be destroyed and the loop to end.
    virtual void OnClose() = 0;
    // The client size.
    virtual void OnSize(uint32_t width, uint32_t height) = 0;
    virtual void OnSetCursor() = 0;

  protected:
    ~MIAppCallback() = default;
};
