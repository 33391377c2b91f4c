// RaCEpisodeResultEventProcess: the UI event process of engine message 172: experience and level
// notices, the episode and race result screens with the fanfare, and their close when the server
// confirms the booty box or the race result. From a result screen until that confirmation the
// exit-frame manager stays blocked.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIEventProcess.h"

class RaCEpisodeResultEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    enum
    {
        SLOT_SCORE = 7,
        ELEMENT_LOADING = 5,
        ELEMENT_LOGIN_BACK = 6,
        TITLE_EPISODE_RESULT = 5,
        TITLE_RACE_RESULT = 2,
        ERROR_DONE_FAILED = 15
    };
    static const char MUSIC_FANFARE[];

    RaCEpisodeResultEventProcess() = default;
    ~RaCEpisodeResultEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;
    // The trigger music stopped, the level record cleared.
    void OnControlFinish() override;

  private:
    void OnExp(RaCSvrEventBase *msg);
    void OnLevelUp(RaCSvrEventBase *msg);
    void OnDone(int result);
    void OnEpisodeResult(RaCSvrEventBase *msg);
    void OnRaceResult(RaCSvrEventBase *msg);
    void SetElementVisible(int id, bool visible) const;
    void ShowInOrder(const char *const *classes, int count) const;
    void FinishResultScreen() const;
};
