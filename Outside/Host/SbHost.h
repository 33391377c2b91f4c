// SbHost: the host program's side of the plug-in contract. It reads the class-registry file,
// creates the engine - the plug-in of the category "GAMEENGINE" - through the plug-in core, asks
// it for "QxIGameEngine" in version 1, initialises it with the system manager, runs it with Start
// (which returns when the game ends), then calls Finish and releases it and every other plug-in.
#pragma once

#define SBHOST_ENGINE_CATEGORY "GAMEENGINE"

#include <string>

// 1 when the engine ran and Start reported success; 0 (logged) otherwise.
int SbHostRun(const char *registryPath);
// The first argument ending in ".cfr", else the default.
std::string SbRegistryPath(int argc, char **argv, const std::string &fallback);
// Blanks the values of the launcher's login tokens ("/id", "/timestamp", "/fingerprint") in the
// program's own arguments, so the process list does not show them; hand the arguments to
// Platform's command line first.
void SbHideLoginTokens(int argc, char **argv);
