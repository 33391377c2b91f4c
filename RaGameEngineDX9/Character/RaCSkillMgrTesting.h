// Test hook of the skill manager's loading thread: how it sleeps between its passes, so a test
// need not wait 100 ms a pass. Only tests include this.
#pragma once

#include "Platform/Base/WinDef.h"

// Null brings back Sleep.
typedef void (*RaSkillLoadingSleepProc)(DWORD milliseconds);
void RaSetSkillLoadingSleep(RaSkillLoadingSleepProc sleep);
