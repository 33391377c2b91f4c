// RaCGradeUpEventProcess: the UI event process of engine message 182. A grade-up brings the
// character status window forward, which refreshes its grade display; without the window nothing
// happens.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIEventProcess.h"

class RaCGradeUpEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    RaCGradeUpEventProcess() = default;
    ~RaCGradeUpEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;
};
