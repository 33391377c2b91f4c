// RaCMyContinueMovie: the scene after my character's death. The death event plays it, trigger
// cut-scenes suspend and resume it, the revival event stops it; once it has played to its end it
// sends one revival request (the episode-start one in an episode of mode 0, else the school one).
// The one scene object of factory kind 51, reached through its singleton; the engine owns it.
#pragma once

#include "RaCRealTimeMovie.h"
#include "VaCSingleton.h"

class RaCMyContinueMovie : public RaCRealTimeMovie, public VaCSingleton<RaCMyContinueMovie>
{
  public:
    static const KoCRTClass rtClass;

    RaCMyContinueMovie();

    const KoCRTClass *GetRTClass() const override;
    // 21 leaves it idle.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // While playing: the revival request once the scene has ended.
    void Action(float elapsedSeconds) override;

    void PlayContinue();
    void SuspendContinue();
    void ResumeContinue();
    // The camera leaves movie mode only when asked to.
    void StopContinue(int releaseCamera);
    int IsPlaying() const;
    int IsSuspended() const;
    // Set by the revival request senders; a set flag sends no further request.
    void SetRequested(int requested);
    int IsRequested() const;

  protected:
    int32_t m_bRequested;
};
