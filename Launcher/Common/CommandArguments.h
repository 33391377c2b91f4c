// The login tokens in a launcher tool's own arguments: once the program has taken its command
// line, the process list is not to show them.
#pragma once

// Overwrites with blanks every argument after the program and, when it holds the tokens'
// separator "|" (a program started with the tokens as its whole command line), the first one too.
void HideLoginTokens(int argc, char **argv);
