// Random bytes as what the patch client hands the game launcher: a program path and a command line
// through SplitLoginTokens, and an "args" file through ReadLauncherArgs and the launcher's command
// line. The tokens must come from the line's own pieces, and the args text stays within 1024 bytes
// without a zero byte or a Ctrl-Z.
//
// Input: two bytes of program path length, the path, two bytes of command line length, the line
// (both cut at a zero byte, as the system gives them), then the rest as the "args" file.
#include "PatchLaunch.h"

#include "TestSupport/FuzzInput.h"
#include "TestSupport/FuzzScratch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
std::string Seed(const std::string &program, const std::string &line, const std::string &args)
{
    std::string bytes;
    for (const std::string *text : {&program, &line})
    {
        bytes += static_cast<char>(text->size() & 0xFF);
        bytes += static_cast<char>(text->size() >> 8);
        bytes += *text;
    }
    return bytes + args;
}

// The piece after the switch is a run of the line without "|".
void CheckToken(const std::string &token, const char *name, const std::string &line)
{
    if (token.empty())
        return;
    const size_t length = std::strlen(name);
    if (token.compare(0, length, name) != 0)
        abort();
    const std::string piece = token.substr(length);
    if (piece.find('|') != std::string::npos || line.find(piece) == std::string::npos)
        abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        SbFuzz::WriteSeed(folder, "tokens", Seed("/g/Sorbeting.exe", "/g/Sorbeting.exe p1|p2|p3", "-a\r\nb"));
        SbFuzz::WriteSeed(folder, "quoted",
                          Seed("/my games/Sorbeting.exe", "\"/my games/SORBETING.exe\" ||x||y|", "z\x1A"));
        SbFuzz::WriteSeed(folder, "long", Seed("Sorbeting.exe", std::string(300, '|'), std::string(1100, '\r')));
        exit(0);
    }
    SbFuzz::Scratch(); // quiet logging
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    std::string program = input.Take(input.Word16());
    std::string line = input.Take(input.Word16());
    program.resize(std::strlen(program.c_str()));
    line.resize(std::strlen(line.c_str()));
    const std::string args = input.Take(size);

    std::string id, timestamp, fingerprint;
    SplitLoginTokens(line.c_str(), program, id, timestamp, fingerprint);
    if (line.find('|') == std::string::npos && !(id.empty() && timestamp.empty() && fingerprint.empty()))
        abort();
    CheckToken(id, "/id", line);
    CheckToken(timestamp, "/timestamp", line);
    CheckToken(fingerprint, "/fingerprint", line);

    const std::string folder = SbFuzz::Scratch();
    SbFuzz::WriteFile(folder + "/args", reinterpret_cast<const uint8_t *>(args.data()), args.size());
    const std::string text = ReadLauncherArgs(folder + "/Sorbeting.exe");
    if (text.size() > 1024 || text.find('\0') != std::string::npos || text.find('\x1A') != std::string::npos)
        abort();
    const std::string command = LauncherCommandLine("TOKEN", id, timestamp, fingerprint, text);
    if (command.compare(0, 13, "_L.exe TOKEN ") != 0)
        abort();
    PresenceEventName(program);
    return 0;
}
