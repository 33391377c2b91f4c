// RaCTitleEventProcess: the UI event process of engine message 192, the title (nickname) messages.
// Gained, switched and equipped titles refresh the nickname body of the character status window
// (which reads the titles from the player's title record); refused requests give a red chat notice
// or, for a change asked too often, a short alarm. The notices do not depend on the window.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIEventProcess.h"

class RaCTitleEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    enum
    {
        NOTICE_COLOR = 0xFF0000,
        ALARM_TIME = 1600 // ms, the short alarm of a change asked too often
    };

    RaCTitleEventProcess() = default;
    ~RaCTitleEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;

  private:
    // The nickname body's Refresh; skipped without the status window or its body.
    void RefreshTitles(RaCFrameCommon *status);
    // A red notice of the game text (column 1, line breaks converted) in every chat log.
    static void Notice(int text);
};
