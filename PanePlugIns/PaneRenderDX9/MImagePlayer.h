// MImagePlayer: the player of a single picture. It holds the image (one reference) and its
// callback (none); a still picture is finished at once, so Advance calls the callback straight
// away, and range, frame, loop and state mean nothing to it.
#pragma once

#include "MIPlayer.h"
#include "MUnknown.h"

class MImage;

class MImagePlayer : public MUnknown, public MIPlayer
{
  public:
    explicit MImagePlayer(MImage *image);
    ~MImagePlayer() override;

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
    MImage *m_pImage;
    MIUnknown *m_pCallback = nullptr;
};
