// Test hook of the patch window, implemented beside it: the presence event the game's start keeps
// until the process ends, closed and forgotten, so that a test that starts the game once more (from
// another program folder) makes that program's event again. Only tests include this.
#pragma once

void PatchClientForgetPresenceEvent();
