// MIVideoWindow: a video played in a window over the renderer's (MIID_VIDEO_WINDOW), also answered
// as the kit's resource (MIID_RESOURCE) with the same table. This build plays no video: no window
// is ever opened, so Open and IsPlaying answer false and the rest has nothing to act on.
#pragma once

#include "MIResource.h"
#include "MInterfaceID.h"
#include "Platform/Base/WinDef.h"

class MRenderCallback;

inline constexpr MInterfaceID MIID_VIDEO_WINDOW = {0x143b2ac8, 0x4016403b};

class MIVideoWindow : public MIResource
{
  public:
    // renderer: an object answering MIID_RENDERER, whose window the video would play over.
    virtual bool Open(MIUnknown *renderer, const char *name) = 0;
    virtual void Update() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // Held with one reference; its Draw would run while the video plays.
    virtual void SetCallback(MRenderCallback *callback) = 0;
    virtual void SetRect(const RECT *rect) = 0;

  protected:
    ~MIVideoWindow() = default;
};
