// RaCIntroTextFrame: the intro text (element 11) rolled over the intro screen after a character
// was made: "Intro.txt" of the UI archive, centred between x = 180 and 868, 85 pixels a second,
// clipped to the band (180, 143) of 688 x 482 pixels. Once the text has left the band it asks its
// owner, the login event process, to end the intro, at every drawing until the owner stops it.
#pragma once

#include "RaCTextScrollFrame.h"

class RaCIntroTextFrame : public RaCTextScrollFrame
{
  public:
    enum
    {
        ID = 11
    };

    RaCIntroTextFrame();

    int GetID() override;

  protected:
    // Centred, in the font's own colour.
    void DrawText(RECT &rect) override;
    void OnTextEnd() override;
};
