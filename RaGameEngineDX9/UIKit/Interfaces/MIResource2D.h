// MIResource2D: a 2D resource of the renderer plug-in (MIID_RESOURCE2D), a picture or a list of
// pictures played as an animation. Controls never draw one directly: they ask it for a player
// (MIPlayer), which keeps the frame and the time. The resource operations come first.
#pragma once

#include "MIResource.h"
#include "Platform/Base/WinDef.h"

struct MPlayRange;
class MRenderer;

class MIResource2D : public MIResource
{
  public:
    // A new player over range, with one reference for the caller.
    virtual bool CreatePlayer(const MPlayRange *range, void **out) = 0;
    virtual int32_t GetFrameCount() = 0;
    virtual void Draw(MRenderer *renderer, const POINT *position, const RECT *source) = 0;
    virtual bool HitTest(const POINT *pt) = 0;
    virtual int32_t GetDuration() = 0;
    virtual void SetDuration(int32_t ms) = 0;
    virtual void GetBounds(RECT *out) = 0;

  protected:
    ~MIResource2D() = default;
};
