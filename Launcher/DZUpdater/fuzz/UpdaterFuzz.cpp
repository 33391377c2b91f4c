// Random bytes as the self-update cabinet "Sorbeting.cab" the patch server sends: extracted by the
// updater into its staging folder and, when whole, put in place in a scratch install folder that
// already holds an old "Sorbeting.exe". Nothing may be written outside the install folder, and the
// staging folder is gone afterwards.
//
// A first byte of 0x55 makes the rest a command line through the updater's word split and its
// start-token test instead.
#include "CMessageCatalog.h"
#include "UpdaterCabinet.h"
#include "UpdaterWords.h"

#include "Platform/Window/MessageBoxTesting.h"
#include "TestSupport/FuzzInput.h"
#include "TestSupport/FuzzScratch.h"
#include "TestSupport/GcabCabinet.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const uint8_t kCommandLineMode = 0x55;

std::string ReadWhole(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void MakeSeeds(const char *folder)
{
    const std::string stage = SbFuzz::ScratchFile("seeds");
    std::filesystem::create_directories(stage);
    const std::vector<GcabFile> files = {
        {"Sorbeting.exe", std::string(5000, 'n')}, {"Sorbeting.exe.res/DIALOG/#102", "dialog"}, {"Sorbeting.clt", ""}};
    for (bool compress : {false, true})
    {
        const std::string cab = MakeGcabCabinet(stage, "seed.cab", files, compress);
        std::FILE *in = cab.empty() ? nullptr : std::fopen(cab.c_str(), "rb");
        if (!in)
            continue;
        std::string bytes(1, '\0');
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
            bytes.append(buffer, got);
        std::fclose(in);
        SbFuzz::WriteSeed(folder, compress ? "cabinet-mszip" : "cabinet-stored", bytes);
        // The same cabinet with a name that leaves the folder.
        std::string renamed = bytes;
        if (RenameInCabinet(renamed, "Sorbeting.clt", "..\\Sorbet.clt"))
            SbFuzz::WriteSeed(folder, compress ? "cabinet-mszip-parent" : "cabinet-stored-parent", renamed);
        // And with a name whose last part is no file: its folders are made before the file fails.
        std::string dot = bytes;
        if (RenameInCabinet(dot, "Sorbeting.clt", "subx\\dirxxx\\."))
            SbFuzz::WriteSeed(folder, compress ? "cabinet-mszip-dot" : "cabinet-stored-dot", dot);
    }
    const std::string mode(1, static_cast<char>(kCommandLineMode));
    SbFuzz::WriteSeed(folder, "words", mode + "DZUpdater.exe TOKEN Sorbeting.cab p1|p2|p3 more");
    SbFuzz::WriteSeed(folder, "quoted", mode + "\"C:\\a b\\DZUpdater.exe\" /x \"TO\\\"KEN\" c\\\\\"d e\"");
}

void UpdateFromRandomCabinet(const std::string &bytes)
{
    static PlatformScriptedMessageBoxes boxes; // the failures' messages answered quietly
    static CMessageCatalog catalog;
    const std::string install = SbFuzz::ScratchFile("install");
    std::error_code ec;
    std::filesystem::remove_all(install, ec);
    std::filesystem::create_directories(install, ec);
    SbFuzz::WriteFile(install + "/Sorbeting.exe", "old");
    SbFuzz::WriteFile(install + "/Sorbeting.cab", bytes);
    UpdaterCabinet update(install + "/", catalog);
    const bool done = update.Update(install + "/Sorbeting.cab");
    for (const auto &entry : std::filesystem::directory_iterator(SbFuzz::Scratch(), ec))
    {
        if (entry.path().filename() != "install")
            abort();
    }
    if (std::filesystem::exists(install + "/DZUpdater.new"))
        abort();
    if (!done && ReadWhole(install + "/Sorbeting.exe") != "old")
        abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        exit(0);
    }
    SbFuzz::Scratch(); // quiet logging
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    if (in.Byte() == kCommandLineMode)
    {
        const std::string line = in.Rest();
        const UpdaterWords words = SplitUpdaterWords(line.c_str());
        if (words.token.size() + words.cabinet.size() + words.clientCommandLine.size() > line.size())
            abort();
        HasStartToken(line.c_str(), "TOKEN");
        return 0;
    }
    UpdateFromRandomCabinet(in.Rest());
    return 0;
}
