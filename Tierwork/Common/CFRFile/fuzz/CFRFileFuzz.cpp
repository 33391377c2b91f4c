// Random class-registry files through CFRFile. Loading keeps what it could read and logs the
// rest, but nothing may crash or overrun: every text of every entry ends within its field.
#include "CFRFile.h"

#include "TestSupport/FuzzScratch.h"

#include <cstring>
#include <string>

namespace
{
// The search is bounded to the MAX_TEXT + 1 = 80 bytes of a field, so a text without its
// terminator is reported here instead of being read on into the next field, as strlen would do.
bool Terminated(const char *text)
{
    return memchr(text, 0, CFRFile::MAX_TEXT + 1) != nullptr;
}

void MakeSeeds(const char *folder)
{
    SbFuzz::WriteSeed(folder, "registry",
                      "// engine classes\r\n"
                      "\r\n"
                      "GAMEENGINE\r\n"
                      "{\r\n"
                      "\tCLASSID \"QxCGameEngineDX\"\r\n"
                      "\tLIBNAME\t\"QxGameEngineDX\"\r\n"
                      "\tDESCRIB \"GameEngine for DirectX\"\r\n"
                      "\tDEPENDE \"QxGameEngine\"\r\n"
                      "\tVERSION \"1\"\r\n"
                      "}\r\n"
                      "Second\n"
                      "{\n"
                      "CLASSID \"B\"\n"
                      "}\n");
    // Nothing closes the entry Open, so the later lines are all read as its key lines and the file
    // ends inside it. On the way the reader meets a value without a closing quote, a value of 100
    // characters that is cut to 79, and a line of 300 that is read only up to 255.
    SbFuzz::WriteSeed(folder, "faults",
                      "Open\n{\nCLASSID \"unterminated\nLIBNAME \"" + std::string(100, 'x') + "\"\n" +
                          std::string(300, 'y') + "\nNoBrace\nCLASSID \"c\"\n");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        // Ends the process before any input is run: with a seed folder set, writing the seeds is
        // the whole job.
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const std::string path = SbFuzz::ScratchFile("fuzz.cfr");
    SbFuzz::WriteFile(path, pData, nSize);
    // A new object for each input, because Load appends; entries kept from an earlier input would
    // blur which bytes caused a failure.
    CFRFile file;
    if (!file.Load(path.c_str()))
        abort(); // the file is there
    int count = 0;
    for (const CFRFile::ENTRY *e = file.GetFirstEntry(); e; e = e->pNext, ++count)
    {
        if (!Terminated(e->szName) || !Terminated(e->szClassID) || !Terminated(e->szLibName) ||
            !Terminated(e->szDescrib) || !Terminated(e->szDepende) || !Terminated(e->szVersion))
            abort();
    }
    // The walk along pNext must meet as many entries as AddEntry counted, which catches a list
    // that lost a link.
    if (count != file.GetEntryCount())
        abort();
    return 0;
}
