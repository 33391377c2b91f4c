// RaCLoadingFrame: the loading screen (element 5, drawn above the windows): a full 1024 x 768
// picture - the episode's own, or a random eye-catch picture of the UI archive - with the progress
// bar along its bottom edge. Showing loads the picture and the bar's texture, hiding gives them
// back. The progress may come from another thread than the drawing; the element's lock keeps the
// bar's fill whole. The screen holder owns it; the pictures are the UI texture table's.
#pragma once

#include "RaCResizeFrame.h"

#include "KoCriSec.h"

#include <cstdint>

class RaCLoadingFrame : public RaCResizeFrame
{
  public:
    enum
    {
        ID = 5,
        LAYER = 10000,
        PROGRESS_FULL = 1000
    };

    RaCLoadingFrame();

    // The episode whose picture the next showing loads; 0 for a random eye-catch picture.
    void SetEpisode(int episode);
    // Per mille (limited to 0 to 1000); the bar never goes back while shown.
    void SetProgress(int progress);
    int GetProgress();
    int GetEpisode() const;
    // The eye-catch pictures that Restore counted in the UI archive.
    int GetEyeCatchCount() const;

    void Finish() override;
    int GetID() override;
    void Restore() override;
    void OnShow() override;
    void OnHide() override;
    void Draw(VaCSprite *sprite) override;

  private:
    // Gives back the picture and the bar texture.
    void ReleaseTextures();

    int32_t m_nEpisode;
    int32_t m_nBarTexture;    // "MapLoadingBar.tga" in the UI texture table, 0 when not loaded
    int32_t m_nGroundTexture; // "White.bmp", the black ground of a showing without a picture
    int32_t m_nProgress;      // guarded by m_Lock
    KoCriticalSection m_Lock;
    int32_t m_nEyeCatchCount;
};
