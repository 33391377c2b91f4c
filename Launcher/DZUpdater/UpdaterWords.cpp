/*
 * Takes the updater's command line apart and builds the one for the restarted patch client.
 * SplitUpdaterWords and HasStartToken both skip the program's name first, but then read
 * differently: the first cuts at blanks and keeps quotes as plain characters, the second goes
 * through SplitArguments, which honours quotes and backslashes. No state is shared, and a null
 * command line reads as an empty one.
 */
#include "UpdaterWords.h"

#include <cstring>
#include <vector>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The text after the program's name and the blanks that follow it.
const char *SkipProgramName(const char *line)
{
    const char *c = line;
    while (IsBlank(*c))
        ++c;
    if (*c == '"')
    {
        // A quote without its partner makes the whole rest of the line the program's name, leaving
        // no words.
        const char *end = std::strchr(c + 1, '"');
        c = end ? end + 1 : c + std::strlen(c);
    }
    // Text glued to the closing quote still belongs to the name.
    while (*c && !IsBlank(*c))
        ++c;
    while (IsBlank(*c))
        ++c;
    return c;
}

// The arguments after the program, split as the run-time does: blanks separate, quotes group, a
// backslash run before a quote halves and may escape it.
std::vector<std::string> SplitArguments(const char *line)
{
    std::vector<std::string> arguments;
    const char *c = SkipProgramName(line);
    while (*c)
    {
        std::string argument;
        bool quoted = false;
        for (; *c && (quoted || !IsBlank(*c)); ++c)
        {
            size_t backslashes = 0;
            while (c[backslashes] == '\\')
                ++backslashes;
            if (backslashes && c[backslashes] == '"')
            {
                // Three backslashes and a quote give one backslash and a literal quote; two give
                // one backslash, and the quote opens or closes a group. The loop's own step then
                // passes the quote.
                argument.append(backslashes / 2, '\\');
                c += backslashes;
                if (backslashes % 2)
                    argument += '"';
                else
                    quoted = !quoted;
            }
            else if (backslashes)
            {
                argument.append(backslashes, '\\');
                // Stops on the last backslash, as the loop steps once more.
                c += backslashes - 1;
            }
            else if (*c == '"')
                quoted = !quoted;
            else
                argument += *c;
        }
        arguments.push_back(argument);
        while (IsBlank(*c))
            ++c;
    }
    return arguments;
}
} // namespace

UpdaterWords SplitUpdaterWords(const char *commandLine)
{
    UpdaterWords words;
    std::string *slots[] = {&words.token, &words.cabinet, &words.clientCommandLine};
    const char *c = SkipProgramName(commandLine ? commandLine : "");
    for (std::string *slot : slots)
    {
        const char *end = c;
        while (*end && !IsBlank(*end))
            ++end;
        // At the end of the line c and end are equal, so the remaining slots become empty.
        slot->assign(c, static_cast<size_t>(end - c));
        c = end;
        while (IsBlank(*c))
            ++c;
    }
    return words;
}

bool HasStartToken(const char *commandLine, const char *token)
{
    if (!token || !*token)
        return false;
    for (const std::string &argument : SplitArguments(commandLine ? commandLine : ""))
    {
        if (!argument.empty() && (argument[0] == '-' || argument[0] == '/'))
            continue;
        // The first argument that is no switch decides alone; later ones are not looked at.
        return argument.find(token) != std::string::npos;
    }
    return false;
}

bool IsPlainCabinetFileName(const std::string &name, size_t folderLength)
{
    if (name.empty() || name == "." || name == ".." || folderLength + name.size() > 259)
        return false;
    return name.find_first_of("\\/:") == std::string::npos;
}

std::string RestartCommandLine(const std::string &programPath, const std::string &clientCommandLine)
{
    std::string line = "\"" + programPath + "\"";
    if (!clientCommandLine.empty())
        line += " " + clientCommandLine;
    return line;
}
