// The plug-in contract between the host program and the engine libraries: the core interface that
// every plug-in object and class factory implements, the plug-in interface the host drives, and
// the interface-version rule.
#pragma once

#include <cstdint>

// The host's system manager; the engine only stores it and hands it to the layers that ask it for
// further plug-ins.
class ISystemManager;

class crICore
{
  public:
    // The named interface in the requested version, with a reference added; null when the object
    // does not offer it.
    virtual void *QueryInterface(const char *name, int version) = 0;
    virtual int AddRef() = 0;
    virtual int Release() = 0;

  protected:
    // Objects are released through Release, never deleted through the interface.
    ~crICore() = default;
};

class crIPlugIn : public crICore
{
  public:
    virtual int Initialize(ISystemManager *systemManager) = 0;

  protected:
    ~crIPlugIn() = default;
};

// Interface versions carry the major version in their top 8 bits and the minor version in the low
// 24 bits. A request is answered when the majors are equal and the implemented minor is not older
// than the requested one.
inline int crCheckVersion(int requested, int implemented)
{
    const uint32_t req = static_cast<uint32_t>(requested);
    const uint32_t impl = static_cast<uint32_t>(implemented);
    if ((req >> 24) != (impl >> 24))
        return 0;
    return (impl & 0x00FFFFFFu) >= (req & 0x00FFFFFFu) ? 1 : 0;
}
