// RaCLoginBackFrame: the login screen's background (element 6, drawn under the windows): the
// picture "LoginBack2.bmp" stretched over the screen and, over it, the tiles of "LoginBack1.tga"
// sliding diagonally down and right at 100 pixels a second, wrapping every 192 pixels. Showing loads
// both textures and starts the slide; hiding gives them back. The screen holder owns it; the
// textures are the UI texture table's.
#pragma once

#include "RaCResizeFrame.h"

#include "KoTimer.h"

#include <cstdint>

class RaCLoginBackFrame : public RaCResizeFrame
{
  public:
    enum
    {
        ID = 6,
        LAYER = 1,
        TILE = 192 // the pattern's period in pixels
    };

    RaCLoginBackFrame();

    // The slide of the pattern at the last drawing.
    int GetOffsetX() const;
    int GetOffsetY() const;
    int GetPatternTexture() const;
    int GetPictureTexture() const;

    void Finish() override;
    int GetID() override;
    void Restore() override;
    void OnShow() override;
    void OnHide() override;
    void Draw(VaCSprite *sprite) override;

  private:
    int32_t m_nPatternTexture; // "LoginBack1.tga" in the UI texture table, 0 when not loaded
    KoTimer m_Timer;
    int32_t m_nOffsetX;
    int32_t m_nOffsetY;
};
