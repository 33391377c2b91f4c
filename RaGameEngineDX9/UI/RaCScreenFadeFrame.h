// RaCScreenFadeFrame: the full-screen colour fade that covers every screen switch (element 7, drawn
// above everything). A fade rises from clear to the colour's alpha over the fade-in time, tells its
// listener that the screen is covered, falls back over the fade-out time, tells the listener it is
// done and hides itself. The phases move on at each drawing, from the fade's timer, so a frame that
// comes late delivers every callback it passed over, in order. One fade exists at a time: the
// screen holder owns it, and the class-wide instance (GetInstance) is how the rest of the game
// reaches it. The listener is borrowed.
#pragma once

#include "RaCResizeFrame.h"

#include "KoTimer.h"

#include <cstdint>

class RaIFadeListener;

class RaCScreenFadeFrame : public RaCResizeFrame
{
  public:
    enum
    {
        ID = 7,
        LAYER = 10001,
        PHASE_IN = 0,
        PHASE_OUT = 1,
        PHASE_END = 2
    };

    RaCScreenFadeFrame();
    ~RaCScreenFadeFrame() override;

    // The live fade; null while there is none.
    static RaCScreenFadeFrame *GetInstance();

    // A running fade first delivers what is due; then the element shows and the new fade starts
    // from clear. The listener may be null.
    void PlayFade(RaIFadeListener *listener, float fadeIn, float fadeOut, DWORD colour);
    // Ends the fade at once, without callbacks.
    void StopFade();
    // Holds (1) or lets run (0) the fade's timer: a held fade keeps its colour.
    void SetPause(int pause);
    int IsPaused() const;
    int GetPhase() const;
    // The fade started last: its colour (ARGB) and its times in seconds.
    DWORD GetColour() const;
    float GetFadeIn() const;
    float GetFadeOut() const;

    void Finish() override;
    int GetID() override;
    void Restore() override;
    void OnShow() override;
    void OnHide() override;
    void Draw(VaCSprite *sprite) override;

  private:
    // Moves the phase on from the timer and answers the cover factor (0 to 1); calls the listener
    // on the way.
    float StepPhase();
    void ReleaseWhite();

    static RaCScreenFadeFrame *ms_pInstance;

    RaIFadeListener *m_pListener; // borrowed; null: nobody to tell
    float m_fFadeIn;
    float m_fFadeOut;
    DWORD m_dwColour; // ARGB; the alpha is the peak
    int32_t m_nPhase;
    KoTimer m_Timer;
    int32_t m_bPause;
    int32_t m_nWhiteTexture; // "White.bmp" in the UI texture table, 0 when not loaded
    uint32_t m_nFadeSerial;  // counts the fades started, so a callback that starts one is seen
};
