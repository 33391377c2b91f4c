// SbHost: the host program's side of the plug-in contract. It reads the class-registry file,
// creates the engine - the plug-in of the category "GAMEENGINE" - through the plug-in core, asks
// it for "QxIGameEngine" in version 1, initialises it with the system manager, runs it with Start
// (which returns when the game ends), then calls Finish and releases it and every other plug-in.
#pragma once

#define SBHOST_ENGINE_CATEGORY "GAMEENGINE"

// 1 when the engine ran and Start reported success; 0 (logged) otherwise.
int SbHostRun(const char *registryPath);
