/*
 * Turns a folder of plain-text sources into the files a patch client downloads. Build runs the
 * whole job in a fixed order: the output folder, the version file, the patches with their list,
 * then the optional self-update cabinet. It stops at the first failure and leaves what was already
 * written. ReadLines feeds both text sources and keeps line numbers, so that errors can point into
 * the source. No state is kept between calls: each step returns false with its reason in the error
 * string, and WritePatches puts the source line before MakeCabinet's reason.
 */
#include "SbPatchServer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// An empty field between two tabs is kept, but getline gives none after a last tab.
std::vector<std::string> SplitTabs(const std::string &line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

std::string Where(const std::string &path, int line)
{
    return path + ":" + std::to_string(line) + ": ";
}

// Shifting makes the byte order independent of the machine: 0x01020304 is stored as 04 03 02 01.
void PutWord(std::string &bytes, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
} // namespace

bool SbPatchServer::ReadLines(const std::string &path, std::vector<std::pair<int, std::string>> &lines,
                              std::string &error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        number++;
        // The cut is made at the first '#' anywhere in the line, so a value cannot contain one.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        // Only the end is trimmed. Leading blanks stay and become part of the first field.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (!line.empty())
            lines.emplace_back(number, line);
    }
    return true;
}

bool SbPatchServer::WriteVersionFile(const std::string &sources, const std::string &out, const std::string &root,
                                     std::string &error)
{
    const std::string path = sources + "/version.txt";
    std::vector<std::pair<int, std::string>> lines;
    if (!ReadLines(path, lines, error))
        return false;
    // Sections in the order they first appear, each with its keys in order.
    std::vector<std::string> order;
    // A map iterates by sorted name, so the order of first appearance has to be kept separately.
    std::map<std::string, std::vector<std::string>> sections;
    for (const auto &[number, line] : lines)
    {
        std::vector<std::string> fields = SplitTabs(line);
        if (fields.size() != 3 || fields[0].empty() || fields[1].empty())
        {
            error = Where(path, number) + "expected section, key and value separated by tabs";
            return false;
        }
        std::string value = fields[2];
        for (size_t at; (at = value.find("@ROOT@")) != std::string::npos;)
            value.replace(at, 6, root);
        if (!sections.count(fields[0]))
            order.push_back(fields[0]);
        // A repeated key is not merged: both of its lines are written.
        sections[fields[0]].push_back(fields[1] + "=" + value);
    }
    std::ofstream ini(out + "/version.ini", std::ios::binary);
    for (const std::string &section : order)
    {
        ini << "[" << section << "]\r\n";
        for (const std::string &entry : sections[section])
            ini << entry << "\r\n";
    }
    // A failed open leaves the stream in its failed state, so this one test covers opening and
    // writing.
    if (!ini.flush())
    {
        error = out + "/version.ini: cannot be written";
        return false;
    }
    return true;
}

bool SbPatchServer::MakeCabinet(const std::string &folder, const std::string &cabinet, std::string &error)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code given, a missing folder leaves the loop empty instead of throwing, and
    // the test below reports it.
    for (const auto &entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file())
            names.push_back(fs::relative(entry.path(), folder).generic_string());
    if (ec || names.empty())
    {
        error = folder + ": no files for a cabinet";
        return false;
    }
    // Directory order is unspecified. Sorting gives the same file order on every run.
    std::sort(names.begin(), names.end());
    // The child changes its folder before gcab starts, so a relative cabinet path would then point
    // elsewhere.
    std::vector<std::string> args = {"gcab", "-c", "-z", fs::absolute(cabinet).string()};
    args.insert(args.end(), names.begin(), names.end());
    // gcab stores names as given, relative to its working folder: run it in the patch's folder,
    // without a shell.
    pid_t child = fork();
    if (child == 0)
    {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        // execvp takes a null-terminated array of pointers into the strings of args, which must
        // not change after this.
        std::vector<char *> argv;
        for (std::string &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp("gcab", argv.data());
        // Reached only when execvp fails. _exit ends the child without flushing stream buffers
        // copied from the parent, and 127 tells the parent of the failure.
        _exit(127);
    }
    int status = 0;
    // The failed fork is tested first, because waitpid with -1 would wait for any child.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        error = cabinet + ": gcab failed (is Debian's gcab installed?)";
        return false;
    }
    return true;
}

bool SbPatchServer::WritePatches(const std::string &sources, const std::string &out, std::string &error)
{
    const std::string path = sources + "/patches.txt";
    std::vector<std::pair<int, std::string>> lines;
    if (!ReadLines(path, lines, error))
        return false;
    std::string list;
    std::error_code ec;
    fs::create_directories(out + "/new", ec);
    for (const auto &[number, line] : lines)
    {
        char *end = nullptr;
        errno = 0;
        unsigned long version = std::strtoul(line.c_str(), &end, 10);
        // strtoul would accept leading blanks and signs, so the first character must be a digit.
        // The explicit limit matters where unsigned long has 64 bits.
        if (line[0] < '0' || line[0] > '9' || *end || errno || version > 0xFFFFFFFFul)
        {
            error = Where(path, number) + "expected a patch version";
            return false;
        }
        const std::string cabinet = out + "/new/" + line + ".cab";
        // The cabinet must be complete before its size is read for the record. Folder and cabinet
        // are named by the line's text, not by the parsed number.
        if (!MakeCabinet(sources + "/patches/" + line, cabinet, error))
        {
            error = Where(path, number) + error;
            return false;
        }
        // Version 5 with a cabinet of 1000 bytes gives 05 00 00 00, E8 03 00 00, 00 00 00 00.
        PutWord(list, static_cast<uint32_t>(version));
        PutWord(list, static_cast<uint32_t>(fs::file_size(cabinet, ec)));
        PutWord(list, 0);
    }
    std::ofstream file(out + "/patchinfo.dat", std::ios::binary);
    file.write(list.data(), static_cast<std::streamsize>(list.size()));
    if (!file.flush())
    {
        error = out + "/patchinfo.dat: cannot be written";
        return false;
    }
    return true;
}

bool SbPatchServer::Build(const std::string &sources, const std::string &out, const std::string &root,
                          std::string &error)
{
    std::error_code ec;
    fs::create_directories(out, ec);
    // The result is tested instead of the error code, so a folder that already exists is accepted.
    if (!fs::is_directory(out))
    {
        error = out + ": cannot be made";
        return false;
    }
    if (!WriteVersionFile(sources, out, root, error) || !WritePatches(sources, out, error))
        return false;
    if (fs::is_directory(sources + "/selfupdate") &&
        !MakeCabinet(sources + "/selfupdate", out + "/Sorbeting.cab", error))
        return false;
    return true;
}
