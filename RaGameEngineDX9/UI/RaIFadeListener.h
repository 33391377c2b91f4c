// RaIFadeListener: who started a screen fade hears through it when the colour has fully covered the
// screen (the moment to switch what lies beneath) and when the fade has ended. The fade keeps the
// listener borrowed, for one fade at a time; the login event process and the in-game screen
// implement it.
#pragma once

class RaIFadeListener
{
  public:
    virtual void OnFadeCovered() = 0;
    virtual void OnFadeDone() = 0;

  protected:
    ~RaIFadeListener() = default;
};
