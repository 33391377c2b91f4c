// Test hook of the trigger manager, implemented beside it: the empty entries of the global API its
// actions have reported (each once a process) forgotten, so that a test run once more sees them
// reported again. Only tests include this.
#pragma once

void RaForgetTriggerEntriesMissing();
