/*
 * Turns a command line into one of two packing jobs and its exit code: 0 for success, 1 for a job
 * that failed, 2 for a wrong command. KoPackRun chooses the job, which checks its input, lets
 * KoCltCipher or KoCIRD do the packing and reports a failure in one line on err.
 */
#include "KoPack.h"

#include "KoCIRD.h"
#include "KoCltCipher.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
int Usage(FILE *err)
{
    fprintf(err, "usage: kopack [-v] clt INPUT OUTPUT\n"
                 "       kopack [-v] ird ARCHIVE FOLDER [NAME...]\n"
                 "       (-v also shows the library's log)\n");
    return 2;
}

int MakeClt(const char *input, const char *output, FILE *err)
{
    std::ifstream in(input, std::ios::binary);
    if (!in)
    {
        fprintf(err, "kopack: cannot read %s\n", input);
        return 1;
    }
    // The whole input is read and enciphered before the output is opened, so a failure up to there
    // leaves an existing output file as it was.
    const std::string plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> container;
    if (!KoCltCipher::Encipher(plain.data(), plain.size(), container))
    {
        fprintf(err, "kopack: cannot encipher %s\n", input);
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(container.data()), static_cast<std::streamsize>(container.size()));
    // Closing flushes the buffer, so the one check after it catches a failed open, write or flush.
    out.close();
    if (!out)
    {
        fprintf(err, "kopack: cannot write %s\n", output);
        return 1;
    }
    return 0;
}

int MakeIrd(const char *archive, const char *folder, int count, const char *const *names, FILE *err)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
    {
        fprintf(err, "kopack: %s is not a folder\n", folder);
        return 1;
    }
    std::vector<std::string> entries;
    if (count == 0)
    {
        // Only the top level is listed; folders go in by name. Names with a leading dot are
        // skipped here, but not when given on the command line.
        for (const auto &entry : std::filesystem::directory_iterator(folder, ec))
        {
            const std::string name = entry.path().filename().string();
            if (name[0] != '.')
                entries.push_back(name);
        }
    }
    else
        entries.assign(names, names + count);
    if (entries.empty())
    {
        fprintf(err, "kopack: nothing to pack in %s\n", folder);
        return 1;
    }
    // These pointers borrow the strings in entries, which must not change from here on.
    std::vector<const char *> list;
    for (const std::string &entry : entries)
        list.push_back(entry.c_str());
    const std::filesystem::path parent = std::filesystem::path(archive).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    KoCIRD ird;
    if (!ird.MakeIRD(archive, folder, list.data(), static_cast<int>(list.size())))
    {
        fprintf(err, "kopack: cannot make the archive %s\n", archive);
        return 1;
    }
    return 0;
}
} // namespace

int KoPackRun(int argc, const char *const *argv, FILE *err)
{
    if (argc >= 4 && !strcmp(argv[1], "clt"))
        return argc == 4 ? MakeClt(argv[2], argv[3], err) : Usage(err);
    // Everything after the folder is a name: with argc 4 the count is 0 and the whole folder is
    // packed.
    if (argc >= 4 && !strcmp(argv[1], "ird"))
        return MakeIrd(argv[2], argv[3], argc - 4, argv + 4, err);
    return Usage(err);
}
