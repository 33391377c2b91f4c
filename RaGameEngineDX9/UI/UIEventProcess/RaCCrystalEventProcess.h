// RaCCrystalEventProcess: the UI event process of engine message 198, the crystal enchant and
// reinforce-stone answers. Successes go to the crystal window and the weapon window; failures give a
// red chat notice, the NPC's line in the crystal window and the trade cart's failed request. An
// answer whose window is not loaded is dropped. The process keeps no state.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIEventProcess.h"

class RaCCrystalEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    enum
    {
        NOTICE_COLOR = 0xFF0000,
        NPC_GROUP = 8000,
        MSG_NPC_LINE = 226
    };

    RaCCrystalEventProcess() = default;
    ~RaCCrystalEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;

    void ShowCrystalError(int result);
    void ShowReinforceError(int result);
};
