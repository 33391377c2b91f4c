// The main of the fuzz targets in the test build (GCC, no libFuzzer): each target's
// LLVMFuzzerTestOneInput is fed the empty input, a few fixed pseudo-random inputs and every file
// of the folders and files named on the command line, one call per input, so that a target that
// no longer builds or that crashes on its seeds fails the tests. The bytes of each input lie in a
// heap block of exactly their size, as libFuzzer hands them over, so that a read past the end is
// caught by the address sanitizer.
//
//   <target> [--make-seeds FOLDER] [FOLDER | FILE]...
//
// --make-seeds empties FOLDER, runs the target's seed-maker mode (SB_FUZZ_SEEDS=FOLDER, in a
// child process, since the target's LLVMFuzzerInitialize exits once the seeds are written) and
// replays what it wrote; a seed maker that fails or writes nothing fails.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// Defined only by the targets that set themselves up once.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace
{
namespace fs = std::filesystem;

void RunOne(const std::string &name, const std::vector<uint8_t> &bytes)
{
    fprintf(stderr, "input %s (%zu bytes)\n", name.c_str(), bytes.size());
    // A block of exactly the input's size: the empty input too is a block of its own.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), bytes.size());
}

bool ReadInput(const fs::path &path, std::vector<uint8_t> &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Every regular file under the path, in name order so that a failure repeats the same way.
bool CollectInputs(const fs::path &path, std::vector<fs::path> &inputs)
{
    std::error_code ec;
    if (fs::is_regular_file(path, ec))
    {
        inputs.push_back(path);
        return true;
    }
    if (!fs::is_directory(path, ec))
    {
        fprintf(stderr, "no such seed file or folder: %s\n", path.c_str());
        return false;
    }
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            found.push_back(it->path());
    if (ec)
    {
        fprintf(stderr, "cannot read the seed folder %s: %s\n", path.c_str(), ec.message().c_str());
        return false;
    }
    std::sort(found.begin(), found.end());
    inputs.insert(inputs.end(), found.begin(), found.end());
    return true;
}

// Runs this program again in the seed-maker mode, writing into an emptied folder.
bool MakeSeeds(const char *self, const fs::path &folder)
{
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    if (ec)
    {
        fprintf(stderr, "cannot make the seed folder %s: %s\n", folder.c_str(), ec.message().c_str());
        return false;
    }
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        setenv("SB_FUZZ_SEEDS", folder.c_str(), 1);
        execl("/proc/self/exe", self, static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        fprintf(stderr, "the seed maker failed (status %d)\n", status);
        return false;
    }
    if (fs::is_empty(folder, ec))
    {
        fprintf(stderr, "the seed maker wrote nothing into %s\n", folder.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    const char *seeding = getenv("SB_FUZZ_SEEDS");
    if (seeding && *seeding)
    {
        fprintf(stderr, "SB_FUZZ_SEEDS is set, but this target makes no seeds\n");
        return 1;
    }

    std::vector<fs::path> inputs;
    bool ok = true;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--make-seeds" && i + 1 < argc)
        {
            const fs::path folder = argv[++i];
            ok = MakeSeeds(argv[0], folder) && CollectInputs(folder, inputs) && ok;
        }
        else
            ok = CollectInputs(arg, inputs) && ok;
    }
    if (!ok)
        return 1;

    RunOne("(empty)", {});
    // A few inputs of no meaning, the same on every run, reach the first checks of every reader.
    uint32_t state = 0x5eed;
    for (int n = 0; n < 16; ++n)
    {
        std::vector<uint8_t> bytes(size_t(1) << (n % 11));
        for (uint8_t &b : bytes)
        {
            state = state * 1103515245u + 12345u;
            b = static_cast<uint8_t>(state >> 16);
        }
        RunOne("(random " + std::to_string(n) + ")", bytes);
    }
    for (const fs::path &path : inputs)
    {
        std::vector<uint8_t> bytes;
        if (!ReadInput(path, bytes))
        {
            fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        RunOne(path.string(), bytes);
    }
    fprintf(stderr, "%zu inputs replayed\n", inputs.size() + 17);
    return 0;
}
