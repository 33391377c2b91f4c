// The updater's command line, as the patch client builds it: the program, then the updater's start
// token, the cabinet's file name and the patch client's own command line, separated by blanks.
#pragma once

#include <string>

struct UpdaterWords
{
    std::string token;             // word 1: only tested for the start token
    std::string cabinet;           // word 2: the cabinet's file name
    std::string clientCommandLine; // word 3: the whole command line of the restarted patch client
};

// The words after the program name (quoted or not), separated by runs of blanks; anything after
// word 3 is not used, and a missing word is empty.
UpdaterWords SplitUpdaterWords(const char *commandLine);

// Whether the first argument after the program that is not a switch (beginning with "-" or "/")
// holds the start token. The arguments are split as the run-time splits a command line.
bool HasStartToken(const char *commandLine, const char *token);

// Whether word 2 names a file of the current folder: not empty, not "." or "..", no "/", "\\" or
// ":" and within 259 characters with the folder (folderLength).
bool IsPlainCabinetFileName(const std::string &name, size_t folderLength);

// The restarted patch client's command line: its program path first (quoted), then word 3, so that
// the login tokens are arguments after the program, where the patch client blanks them.
std::string RestartCommandLine(const std::string &programPath, const std::string &clientCommandLine);
