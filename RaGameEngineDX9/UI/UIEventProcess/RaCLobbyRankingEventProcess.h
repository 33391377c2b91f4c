// RaCLobbyRankingEventProcess: the UI event process of engine message 177, the lobby's high-score
// answer, which fills the high-score window page by page while it is loaded.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIEventProcess.h"

class RaCLobbyRankingEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    RaCLobbyRankingEventProcess() = default;
    ~RaCLobbyRankingEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;
};
