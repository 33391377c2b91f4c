#include "TestSupport/ScratchDir.h"

#include "TestSupport/WholeFile.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

ScratchDir::ScratchDir()
{
    // No folder, no test: falling back to a shared folder would remove it at the end.
    char pattern[] = "/tmp/sb_test_XXXXXX";
    const char *made = mkdtemp(pattern);
    if (!made)
        throw std::runtime_error("cannot make a scratch folder under /tmp");
    m_path = made;
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

const std::string &ScratchDir::Path() const
{
    return m_path;
}

// The path of a name (which may hold '/') inside the folder.
std::string ScratchDir::File(const std::string &name) const
{
    return m_path + "/" + name;
}

// Writes a file inside the folder, making the folders on its way; returns its path.
std::string ScratchDir::Write(const std::string &name, const std::string &bytes) const
{
    const std::string path = File(name);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    WriteWholeFile(path, bytes);
    return path;
}
