// ISystemManager: what the engine libraries ask of the host's system manager. The engine stores it
// at Initialize and asks it for further plug-ins; the host's other operations are its own.
#pragma once

class ISystemManager
{
  public:
    // The interface of the plug-in the host keeps for a category ("3DDRIVER" for the 3D scene
    // library), in a compatible version, with a reference added for the caller; null when the
    // host has no such plug-in.
    virtual void *QueryPlugIn(const char *category, const char *interfaceName, int version) = 0;

  protected:
    ~ISystemManager() = default;
};
