// The process command line as Windows gives it: one text, the program's arguments joined by
// blanks. The host hands its argv over first thing (PlatformSetCommandLine); until then the line
// is read from the running process's own arguments. Tests set a line of their own.
#pragma once

#include "Platform/Base/WinTypes.h"

// The whole line; valid until the line is set again.
LPSTR GetCommandLineA();
void PlatformSetCommandLine(int argc, char **argv);
void PlatformSetCommandLineText(const char *line);
