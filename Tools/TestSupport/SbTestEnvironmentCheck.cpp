// Compiled into every GoogleTest program beside SbTestEnvironment.cpp: after each test, the user
// folders must be the scratch folders the program started with, and exist. A test that leaves a
// variable unset or pointing elsewhere, or removes a folder, fails by name (a later test would
// otherwise fall back to the user's real folders), and the folders are put back for the tests after.
#include "TestSupport/SbTestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
class UserFolderCheck : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (const auto &[name, path] : SbTestUserFolders())
        {
            const char *now = std::getenv(name.c_str());
            if (!now || path != now)
            {
                ADD_FAILURE() << "the test left " << name << (now ? std::string(" at ") + now : " unset")
                              << "; it must put back the scratch folder " << path
                              << " (or later tests reach the user's own folders)";
                setenv(name.c_str(), path.c_str(), 1);
            }
            std::error_code error;
            if (!std::filesystem::is_directory(path, error))
            {
                ADD_FAILURE() << "the test removed the scratch folder " << path << " of " << name;
                std::filesystem::create_directories(path, error);
                chmod(path.c_str(), 0700);
            }
        }
    }
};

// Ahead of the result printer, so that a test failed here is reported as failed, not as passed.
const bool g_checkAdded = [] {
    ::testing::TestEventListeners &listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener *printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new UserFolderCheck);
    if (printer)
        listeners.Append(printer);
    return true;
}();
} // namespace
