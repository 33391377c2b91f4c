// FaultNote: stands in for the crash reporter. It is started as
//     FaultNote <dump file> <log file> <version file>
// and sends nothing anywhere: it records what it was given, and whether each file could be read,
// in "FaultNote.txt" beside the dump (in the current folder when no dump is named). The record
// is written whole under a temporary name and then renamed, so a reader never sees half of it.
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string Folder(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string Describe(const char *path)
{
    struct stat st;
    if (!path[0])
        return "none";
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return "missing";
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return "unreadable";
    std::fclose(f);
    return std::to_string(static_cast<long long>(st.st_size)) + " bytes";
}
} // namespace

int main(int argc, char **argv)
{
    std::string record = "FaultNote\n";
    for (int i = 0; i < argc; ++i)
        record += "argv[" + std::to_string(i) + "]=" + argv[i] + "\n";
    const char *labels[] = {"dump", "log", "version"};
    for (int i = 1; i < argc && i <= 3; ++i)
        record += std::string(labels[i - 1]) + ": " + Describe(argv[i]) + "\n";

    std::string folder = argc > 1 ? Folder(argv[1]) : ".";
    std::string target = folder + "/FaultNote.txt";
    std::string temporary = target + ".part";
    // The record names the dump's place, which is private to the user.
    umask(077);
    FILE *f = std::fopen(temporary.c_str(), "wb");
    if (!f)
    {
        std::perror(temporary.c_str());
        return 1;
    }
    bool ok = std::fwrite(record.data(), 1, record.size(), f) == record.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        std::perror(target.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
