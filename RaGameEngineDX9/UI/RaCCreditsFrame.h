// RaCCreditsFrame: the credits (element 12): "Credits.txt" of the UI archive rolled up from x = 150
// at 65 pixels a second over the picture "credits_bg.jpg", clipped to the band (0, 143) of
// 1024 x 482 pixels. Once the text's top is more than 643 pixels above the screen the picture
// darkens from white to black while the text brightens from black to white, at 65 steps of 255 a
// second. When the text has left the band the credits post engine message 240 with their end value
// to the UI manager and stop. Showing loads the picture, hiding gives it back.
#pragma once

#include "RaCTextScrollFrame.h"

#include <cstdint>

class RaCCreditsFrame : public RaCTextScrollFrame
{
  public:
    enum
    {
        ID = 12,
        MSG_END = 240,      // to the UI manager (-7), the end value first
        DARKEN_AFTER = 643, // the text's top this far above the screen
    };

    RaCCreditsFrame();

    // The value sent with engine message 240.
    void SetEndValue(int value);
    int GetEndValue() const;
    // 0 to 255: the text's grey and 255 minus the picture's.
    float GetBrightness() const;
    // The text's colour at the last drawing.
    DWORD GetTextColour() const;
    int GetBackTexture() const;

    void Start() override;
    void Stop() override;
    int GetID() override;
    void Finish() override;
    void OnShow() override;
    void OnHide() override;
    void Update(float elapsed) override;

  protected:
    void DrawBackground(VaCSprite *sprite) override;
    void DrawText(RECT &rect) override;
    void OnTextEnd() override;

  private:
    int32_t m_nEndValue;
    int32_t m_nBackTexture; // "credits_bg.jpg" in the UI texture table, 0 when not loaded
    float m_fBrightness;
    DWORD m_dwColour;
};
