/*
 * Builds a cabinet by laying the files out in a staging folder and running the gcab program on
 * them in a child process, then waiting for its exit status. A second function edits the bytes of
 * a cabinet the caller has already loaded into memory, so it can follow the first once the file is
 * read back.
 */
#include "TestSupport/GcabCabinet.h"

#include "TestSupport/WholeFile.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

std::string MakeGcabCabinet(const std::string &folder, const std::string &cabName, const std::vector<GcabFile> &files,
                            bool compress)
{
    const std::string stage = folder + "/gcab-stage-" + cabName;
    std::error_code ec;
    // A failed run leaves its staging folder behind, so leftovers of the same cabinet name are
    // cleared first.
    std::filesystem::remove_all(stage, ec);
    std::filesystem::create_directories(stage, ec);
    std::vector<std::string> args = {"gcab", "-c"};
    if (compress)
        args.push_back("-z");
    // gcab resolves this path after the chdir below, so folder needs to be absolute.
    const std::string cabinet = folder + "/" + cabName;
    args.push_back(cabinet);
    for (const GcabFile &file : files)
    {
        const std::filesystem::path path = std::filesystem::path(stage) / file.name;
        std::filesystem::create_directories(path.parent_path(), ec);
        WriteWholeFile(path.string(), file.bytes);
        args.push_back(file.name);
    }
    // gcab stores names as given, relative to its working folder: run it in the staging folder,
    // without a shell.
    pid_t child = fork();
    if (child == 0)
    {
        if (chdir(stage.c_str()) != 0)
            _exit(127);
        std::vector<char *> argv;
        for (std::string &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp("gcab", argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and 127 makes the parent return "".
        _exit(127);
    }
    int status = 0;
    // A failed fork is caught before waitpid, which would take -1 to mean any child.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "";
    std::filesystem::remove_all(stage, ec);
    return cabinet;
}

bool RenameInCabinet(std::string &cabinet, const std::string &from, const std::string &to)
{
    // Equal lengths keep every later byte at its offset.
    if (from.size() != to.size())
        return false;
    const size_t at = cabinet.find(from + std::string(1, '\0'));
    if (at == std::string::npos)
        return false;
    cabinet.replace(at, to.size(), to);
    return true;
}
