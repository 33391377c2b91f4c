// RaCGameCallbacks: the game's answers to the 3D library while it draws, handed to it in VaINITINFO
// when the rendering engine starts. The camera's view comes from the camera manager through the
// table of calls, as the core cannot name that class. One instance for the process, g_GameCallbacks.
#pragma once

#include "VaIGameCallbacks.h"

class RaCGameCallbacks : public VaIGameCallbacks
{
  public:
    // 0 while the library has no camera manager to ask.
    int GetCameraView(QxIObject *cameraManager, VACAMERAVIEW &view) override;
};

extern RaCGameCallbacks g_GameCallbacks;
