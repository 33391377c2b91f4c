// MIPlayer: a player of a 2D resource (MIID_PLAYER), made by the resource's CreatePlayer; it
// holds a reference on the resource and keeps the current frame and time. MPlayRange is the
// part of an animation it plays, as page files store it.
#pragma once

#include "MUnknown.h"
#include "Platform/Base/WinDef.h"

#include <cstddef>
#include <cstdint>

class MIResource2D;
class MRenderer;

#pragma pack(push, 4)
struct MPlayRange
{
    int32_t first; // first frame
    int32_t end;   // end frame, exclusive
    int32_t start; // the frame playing starts at
    uint32_t loop; // only the low byte counts
};
#pragma pack(pop)
static_assert(sizeof(MPlayRange) == 16, "play range size");
static_assert(offsetof(MPlayRange, end) == 4 && offsetof(MPlayRange, start) == 8 && offsetof(MPlayRange, loop) == 12,
              "play range layout");

class MIPlayer : public MIUnknown
{
  public:
    // The played resource with one reference for the caller, or null.
    virtual MIResource2D *GetResource() = 0;
    // Called (its slot 3) when the animation wraps or stops; not counted.
    virtual void SetCallback(MIUnknown *callback) = 0;
    virtual void SetRange(const MPlayRange *range) = 0;
    virtual void SetFrame(int32_t frame) = 0;
    virtual int32_t GetFrame() = 0;
    virtual int32_t GetEndFrame() = 0;
    virtual void SetLoop(bool loop) = 0;
    // 1: playing.
    virtual void SetPlaying(int32_t state) = 0;
    virtual void Reserved11() = 0;
    virtual void Advance(int32_t ms) = 0;
    virtual void Draw(MRenderer *renderer, const POINT *position, const RECT *source) = 0;
    virtual bool HitTest(const POINT *pt) = 0;
    virtual void GetBounds(RECT *out) = 0;

  protected:
    ~MIPlayer() = default;
};
