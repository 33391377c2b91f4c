// RaCBootyBoxFrame: the booty box (element 2, drawn under the windows): a 128 x 128 box near the
// top-right corner that shakes when a dead monster drops items into the player's booty box and
// opens, with an additive glow and a sound, when they come into it. A shake shows frames 0 to 3 of
// "bootybox.tga", an opening frames 4 to 8 with glow frames 0 to 4 of "boxsfx.tga", one frame per
// drawing every 0.05 s of the screen holder's time between drawings; frame 8 is the box at rest.
// Only the watched value (0; nothing changes it) shakes or opens the box. Showing loads both
// pictures, hiding gives them back; the sound is the engine's sound manager's.
#pragma once

#include "RaCResizeFrame.h"

#include <cstdint>

class QxISound;

class RaCBootyBoxFrame : public RaCResizeFrame
{
  public:
    enum
    {
        ID = 2,
        LAYER = 30,
        SIZE = 128,
        MODE_REST = 0,
        MODE_SHAKE = 1,
        MODE_OPEN = 2,
        FRAME_REST = 8,
        NO_GLOW = -1
    };

    RaCBootyBoxFrame();

    // Starts a shake for a new value equal to the watched one; during an opening only the value is
    // kept.
    void Shake(int value);
    // Starts an opening for the watched value, and plays the sound from its start.
    void Open(int value);
    void SetLastValue(int value);
    void ClearLastValue();
    int GetLastValue() const;
    int GetMode() const;
    int GetBoxFrame() const;
    int GetGlowFrame() const;
    float GetStepTime() const;
    int GetGlowTexture() const;
    int GetBoxTexture() const;
    QxISound *GetSound() const;

    void Finish() override;
    int GetID() override;
    void Restore() override;
    void OnShow() override;
    void OnHide() override;
    // The animation step, then the box and its glow.
    void Draw(VaCSprite *sprite) override;

  private:
    void Rest();
    void Step(float seconds);

    int32_t m_nLastValue;
    float m_fStepTime; // gathered towards the next frame
    int32_t m_nBoxFrame;
    int32_t m_nGlowFrame;
    int32_t m_nMode;
    int32_t m_nGlowTexture; // "boxsfx.tga"; the box is the base's texture group
    int32_t m_nWatchedValue;
    QxISound *m_pSound; // the sound manager's
};
