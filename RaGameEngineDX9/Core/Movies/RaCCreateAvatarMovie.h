// RaCCreateAvatarMovie: the scene of the character-creation stage. It plays with the camera in
// movie mode and the lights switched to the movie's, tells the UI when the scene reaches a step
// (282) and passes my avatar's transform on. The scene object of factory kind 50; the engine owns
// it.
#pragma once

#include "RaCRealTimeMovie.h"

class RaCCreateAvatarMovie : public RaCRealTimeMovie
{
  public:
    static const KoCRTClass rtClass;

    RaCCreateAvatarMovie();

    const KoCRTClass *GetRTClass() const override;
    int Init() override;
    // Ends the scene without stopping the twin: camera and lights back.
    void Finish() override;
    // 84 plays (it never stops by itself), 85 resets the UI step, 282 reports a step, 288 sends
    // the transform to the UI.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;

    int IsUINotified() const;

  protected:
    int32_t m_bUINotified;
};
