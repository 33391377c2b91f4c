// MListPlayer: the player of a list of 2D resources. It holds the list and its current member
// (one reference each) and the callback (none); Advance moves through the range's frames by the
// members' durations, looping or stopping at the ends as the range says.
#pragma once

#include "MIPlayer.h"
#include "MUnknown.h"

class MResource2DList;

class MListPlayer : public MUnknown, public MIPlayer
{
  public:
    MListPlayer(MResource2DList *list, const MPlayRange *range);
    ~MListPlayer() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    MIResource2D *GetResource() override;
    void SetCallback(MIUnknown *callback) override;
    void SetRange(const MPlayRange *range) override;
    void SetFrame(int32_t frame) override;
    int32_t GetFrame() override;
    int32_t GetEndFrame() override;
    void SetLoop(bool loop) override;
    void SetPlaying(int32_t state) override;
    void Reserved11() override;
    void Advance(int32_t ms) override;
    void Draw(MRenderer *renderer, const POINT *position, const RECT *source) override;
    bool HitTest(const POINT *pt) override;
    void GetBounds(RECT *out) override;

  private:
    void Follow();
    void Notify();
    bool Looping() const
    {
        return (m_Range.loop & 0xFF) != 0;
    }

    MResource2DList *m_pList;
    MIUnknown *m_pCallback = nullptr;
    MPlayRange m_Range;
    int32_t m_nFrame = 0;
    MIResource2D *m_pCurrent = nullptr;
    int32_t m_nTime = 0;
    int32_t m_nState = 1;
};
