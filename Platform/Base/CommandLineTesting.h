// Test hook of CommandLine.h, implemented beside it: the line forgotten, so that a test that runs
// once more finds it as the program starts. Only tests include this.
#pragma once

#include "Platform/Base/CommandLine.h"

// GetCommandLineA reads the running process's own arguments again, as before any line was set.
void PlatformForgetCommandLine();
