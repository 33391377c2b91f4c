/*
 * Takes the patch client's command line apart and builds the texts handed to the launcher.
 * SplitLoginTokens has the program's own word removed and cuts the rest at the bars into three
 * switches, which LauncherCommandLine can join with the start token and the text of
 * ReadLauncherArgs. No function keeps state: each works from the program path and texts passed to
 * it, and only ReadLauncherArgs touches the disk.
 */
#include "PatchLaunch.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

size_t LastSeparator(const std::string &path)
{
    // Gives npos without a separator, which callers have to test: substr(0, npos) would return the
    // bare file name as the folder.
    return path.find_last_of("\\/");
}

// The file name of a path: after its last separator.
std::string FileNameOf(const std::string &path)
{
    const size_t slash = LastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first length bytes of both texts, ASCII letters in either case.
bool SamePrefixIgnoringCase(const char *a, const char *b, size_t length)
{
    // Both texts must hold length bytes, so callers compare sizes first. The casts matter because
    // tolower is undefined for a negative char.
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool SameTextIgnoringCase(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && SamePrefixIgnoringCase(a.c_str(), b.c_str(), a.size());
}
} // namespace

std::string CommandLineAfterProgram(const char *commandLine, const std::string &programPath)
{
    const std::string line = commandLine ? commandLine : "";
    // Stays npos until the program's word is recognised. The whole path is tried first, because an
    // unquoted "C:\My Games\p.exe" would otherwise be cut to "C:\My".
    size_t end = std::string::npos;
    if (!programPath.empty() && line.size() >= programPath.size() &&
        SamePrefixIgnoringCase(line.c_str(), programPath.c_str(), programPath.size()) &&
        (line.size() == programPath.size() || line[programPath.size()] == ' ' || line[programPath.size()] == '\t'))
        end = programPath.size();
    else
    {
        std::string word;
        size_t stop;
        if (!line.empty() && line[0] == '"')
        {
            // For "C:\p.exe" in quotes the closing quote is at index 9, so the word is the 8
            // characters between and stop is 10. Without a closing quote the whole rest is the
            // word.
            const size_t quote = line.find('"', 1);
            word = line.substr(1, quote == std::string::npos ? std::string::npos : quote - 1);
            stop = quote == std::string::npos ? line.size() : quote + 1;
        }
        else
        {
            stop = line.find_first_of(" \t");
            if (stop == std::string::npos)
                stop = line.size();
            word = line.substr(0, stop);
        }
        // Only file names are compared, so a start through a relative path is recognised too. An
        // empty own name is excluded, as it would match an empty word.
        const std::string own = FileNameOf(programPath);
        if (!own.empty() && SameTextIgnoringCase(FileNameOf(word), own))
            end = stop;
    }
    if (end == std::string::npos)
        return line;
    while (end < line.size() && (line[end] == ' ' || line[end] == '\t'))
        ++end;
    return line.substr(end);
}

std::string ProgramFolderOf(const std::string &programPath)
{
    const size_t slash = LastSeparator(programPath);
    return slash == std::string::npos ? std::string() : programPath.substr(0, slash);
}

std::string ProgramFileBeside(const std::string &programPath, const char *name)
{
    const size_t slash = LastSeparator(programPath);
    if (slash == std::string::npos)
        return name;
    return programPath.substr(0, slash) + "/" + name;
}

void SplitLoginTokens(const char *commandLine, const std::string &programPath, std::string &id, std::string &timestamp,
                      std::string &fingerprint)
{
    const std::string line = CommandLineAfterProgram(commandLine, programPath);
    if (line.find('|') == std::string::npos)
        return;
    std::string pieces[3];
    int count = 0;
    size_t pos = 0;
    while (count < 3 && pos < line.size())
    {
        // Skipping whole runs means an empty piece holds no place: "a||c" puts c second, and
        // "|a|b|c|d" gives a, b and c.
        while (pos < line.size() && line[pos] == '|')
            ++pos;
        if (pos >= line.size())
            break;
        const size_t bar = line.find('|', pos);
        const size_t stop = bar == std::string::npos ? line.size() : bar;
        pieces[count++] = line.substr(pos, stop - pos);
        pos = stop;
    }
    id = "/id" + pieces[0];
    timestamp = "/timestamp" + pieces[1];
    fingerprint = "/fingerprint" + pieces[2];
}

std::string ReadLauncherArgs(const std::string &programPath)
{
    const std::string path = ProgramFileBeside(programPath, "args");
    if (path.size() > 259)
        return std::string();
    // Opened as binary, so the text rules below give the same result on every platform.
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::string();
    // Text mode as the system reads it: CR LF gives LF, Ctrl-Z ends the text; 1024 bytes at most
    // as they read.
    std::string text;
    // An int, not a char: a 0xFF byte must stay distinct from EOF.
    int c;
    while (text.size() < 1024 && (c = std::fgetc(file)) != EOF)
    {
        if (c == 0x1A)
            break;
        if (c == '\r')
        {
            // A CR without LF is kept, and the byte after it goes back to be read in its own
            // right, so a Ctrl-Z there still ends the text.
            const int next = std::fgetc(file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, file);
        }
        text += static_cast<char>(c);
    }
    std::fclose(file);
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

std::string LauncherCommandLine(const char *startToken, const std::string &id, const std::string &timestamp,
                                const std::string &fingerprint, const std::string &args)
{
    // Empty parts still leave their blanks, so an empty args ends the line with one.
    return std::string("_L.exe ") + startToken + " " + id + " " + timestamp + " " + fingerprint + " " + args;
}

std::string PresenceEventName(const std::string &programPath)
{
    // A Windows object name may hold a backslash only after a namespace prefix, so the path cannot
    // serve as it stands. A program path without a folder gives "__L.exe".
    std::string name = ProgramFolderOf(programPath) + "\\_L.exe";
    for (char &c : name)
        if (IsSeparator(c))
            c = '_';
    return name;
}
