// What the patch client hands the programs it starts: the login tokens of its command line, the
// extra arguments of the file "args", the game launcher's command line and the presence event's
// name. The command line and "args" come from outside: every text here is bounded by its source
// and nothing is written past a buffer.
//
// Paths handled here are the program's own path as the system reports it; both "\" and "/" count as
// separators.
#pragma once

#include <string>

// The program's folder: the path before its last separator ("" when it has none).
std::string ProgramFolderOf(const std::string &programPath);
// The file beside the program: folder + "/" + name (the name alone when the path has no folder).
std::string ProgramFileBeside(const std::string &programPath, const char *name);

// The command line without the running program's own word in front (its whole path, or a first
// word, quoted or not, that names the program's file), and without the blanks after it; a line
// without it as it stands.
std::string CommandLineAfterProgram(const char *commandLine, const std::string &programPath);

// The three launcher arguments from the command line: the text is split at runs of "|" into at
// most three pieces (further pieces are ignored), given as "/id", "/timestamp" and "/fingerprint"
// each followed by its piece; a missing piece leaves its switch alone. A command line without "|"
// leaves all three empty. When the line begins with the running program (its whole path, or a
// first word that names the program's file), that word and the blanks after it are not part of
// the first piece.
void SplitLoginTokens(const char *commandLine, const std::string &programPath, std::string &id, std::string &timestamp,
                      std::string &fingerprint);

// The text of the file "args" beside the program, read as text (CR LF reads as LF, a Ctrl-Z byte
// ends it) up to 1024 bytes and up to its first zero byte; empty when the file is missing or its
// path does not fit 259 characters.
std::string ReadLauncherArgs(const std::string &programPath);

// "_L.exe", the start token, id, timestamp, fingerprint and args, joined by single blanks.
std::string LauncherCommandLine(const char *startToken, const std::string &id, const std::string &timestamp,
                                const std::string &fingerprint, const std::string &args);

// The presence event's name: the program's folder followed by "\_L.exe", every separator turned
// into "_" (folder "C:\Games\Play" gives "C:_Games_Play__L.exe", "/g/Play" gives "_g_Play__L.exe").
std::string PresenceEventName(const std::string &programPath);
