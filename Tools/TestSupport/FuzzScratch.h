// Helpers of the fuzz targets: a private scratch folder for the process (made once, removed at
// exit), quiet logging, and the seed-maker mode a target may offer: with SB_FUZZ_SEEDS set to a
// folder, the target writes its seeds there instead of fuzzing.
#pragma once

#include "Platform/Base/WinBaseTesting.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace SbFuzz
{
inline void DiscardLog(const char *, void *)
{
}

// The folder this process works in; never the source tree. The text is never freed, so that the
// clean-up at exit can still read it.
inline const std::string &Scratch()
{
    static const std::string *path = [] {
        char pattern[] = "/tmp/sb_fuzz_XXXXXX";
        const char *made = mkdtemp(pattern);
        if (!made)
            abort();
        PlatformSetDebugSink(&DiscardLog, nullptr);
        auto *text = new std::string(made);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return text;
    }();
    return *path;
}

inline std::string ScratchFile(const char *name)
{
    return Scratch() + "/" + name;
}

inline void WriteFile(const std::string &path, const void *data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
}

inline void WriteFile(const std::string &path, const std::string &bytes)
{
    WriteFile(path, bytes.data(), bytes.size());
}

// The folder of the seed-maker mode, or null when fuzzing.
inline const char *SeedFolder()
{
    const char *folder = getenv("SB_FUZZ_SEEDS");
    return folder && *folder ? folder : nullptr;
}

inline void WriteSeed(const char *folder, const std::string &name, const std::string &bytes)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    WriteFile(std::string(folder) + "/" + name, bytes);
}
} // namespace SbFuzz
