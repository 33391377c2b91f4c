// The game launcher's stand-in ("_L.exe"): the patch client starts it with the start token and
// the login tokens; it starts the host program of its own folder on the install's class registry
// and ends with the host's exit code.
#pragma once

#include <string>
#include <vector>

// The host's command line: the host, the class registry, then every argument after the token,
// each quoted as the system splits a command line back into arguments.
std::string SbHostCommandLine(const std::string &host, const std::string &registry,
                              const std::vector<std::string> &arguments);
// One argument as the system's command-line splitting gives it back: bare when it holds no blank,
// tab, line break or quote and is not empty, else quoted with its quotes and the backslashes
// before them escaped.
std::string SbQuoteArgument(const std::string &argument);
// Blanks the values of "/id", "/timestamp" and "/fingerprint" in the program's own arguments (the
// switch stays), so that the process list does not show them.
void SbBlankLoginTokens(int argc, char **argv);
// The launcher: 1 without the start token as the first argument or when the host cannot be
// started (logged on standard error), else the host's exit code.
int SbRunGameLauncher(int argc, char **argv, const char *startToken);
