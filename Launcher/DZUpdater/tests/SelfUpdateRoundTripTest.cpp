// The self-update round trip, end to end, with the programs of a copy of the sample install: its
// patch client (own version 12), started with the login tokens as its whole command line, finds
// version 13 on the sample patch server on 127.0.0.1, fetches "Sorbeting.cab" and starts the
// updater, which puts the cabinet's program (here the recording program) in place of
// "Sorbeting.exe" and starts it with the tokens the first one had.
#include "SbPatchServer.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Files/WinReg.h"
#include "Platform/Files/WinRegTesting.h"
#include "TestSupport/RecordedRun.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/ScriptedHttpServer.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Sets the variables for the programs the test starts, and puts them back.
class Environment
{
  public:
    void Set(const char *name, const std::string &value)
    {
        const char *old = std::getenv(name);
        m_saved.push_back({name, old ? old : "", old != nullptr});
        setenv(name, value.c_str(), 1);
    }
    ~Environment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }

  private:
    struct Saved
    {
        std::string name, value;
        bool had;
    };
    std::vector<Saved> m_saved;
};

TEST(SelfUpdateRoundTrip, PatchClientUpdaterAndTheNewPatchClient)
{
    ScratchDir dir;
    const std::string install = dir.Path() + "/install";
    fs::copy(SB_SAMPLE_INSTALL, install, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    ASSERT_TRUE(fs::exists(install + "/Sorbeting.exe"));
    ASSERT_TRUE(fs::exists(install + "/DZUpdater.exe")) << "the sample install holds the updater";
    ASSERT_TRUE(fs::exists(install + "/DZUpdater.clt"));
    const std::string oldClient = ReadWholeFile(install + "/Sorbeting.exe");

    // The install's registry names the copy.
    const std::string config = install + "/config";
    PlatformSetRegistryFolder((config + "/Sorbeting").c_str());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quarnetz\\Sorbeting", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    const std::string installPath = install + "/";
    RegSetValueExA(key, "InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE *>(installPath.c_str()),
                   static_cast<DWORD>(installPath.size() + 1));
    RegCloseKey(key);
    PlatformSetRegistryFolder(nullptr);

    // The sample patch server, publishing the patch client 13 with the recording program inside.
    const std::string sources = dir.Path() + "/sources";
    fs::copy(SB_PATCH_SERVER_SOURCES, sources, fs::copy_options::recursive);
    std::string version = ReadWholeFile(sources + "/version.txt");
    const size_t at = version.find("SelfUpdateVersion\t12");
    ASSERT_NE(std::string::npos, at);
    version.replace(at, 20, "SelfUpdateVersion\t13");
    WriteWholeFile(sources + "/version.txt", version);
    fs::create_directories(sources + "/selfupdate");
    fs::copy_file(SB_RECORDING_PROGRAM, sources + "/selfupdate/Sorbeting.exe");
    ScriptedHttpServer server;
    std::string error;
    const std::string served = dir.Path() + "/served";
    ASSERT_TRUE(SbPatchServer::Build(sources, served, server.Url("/"), error)) << error;
    ASSERT_TRUE(fs::exists(served + "/Sorbeting.cab"));
    server.ServeFolder("/", served);
    WriteWholeFile(install + "/verurl.ini", "[URL]\r\nversionurl=" + server.Url("/version.ini") + "\r\n");

    const std::string record = dir.Path() + "/run.rec";
    Environment environment;
    environment.Set("XDG_CONFIG_HOME", config);
    environment.Set("XDG_DATA_HOME", dir.Path() + "/data");
    environment.Set("XDG_RUNTIME_DIR", dir.Path());
    environment.Set("SB_WINDOW_BACKEND", "headless");
    environment.Set("SB_RECORD_FILE", record);

    std::vector<char> line{'p', '1', '|', 'p', '2', '|', 'p', '3', '\0'};
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA((install + "/Sorbeting.exe").c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               install.c_str(), &startup, &process));
    RecordedRun run;
    const bool restarted = WaitForRecordedRun(record, run, 120000);
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(process.hProcess, 60000))
        << "the first patch client ended";
    CloseHandle(process.hProcess);
    ASSERT_TRUE(restarted) << "the new patch client was started";

    // The new patch client's path comes first and the tokens after it, where the program blanks them.
    ASSERT_EQ(2u, run.arguments.size());
    std::string program = run.arguments[0];
    std::replace(program.begin(), program.end(), '\\', '/');
    EXPECT_EQ(fs::canonical(install) / "Sorbeting.exe", fs::canonical(program));
    EXPECT_EQ("p1|p2|p3", run.arguments[1]);
    EXPECT_EQ(fs::canonical(install), fs::canonical(run.folder));
    EXPECT_EQ(ReadWholeFile(SB_RECORDING_PROGRAM), ReadWholeFile(install + "/Sorbeting.exe"));
    EXPECT_NE(oldClient, ReadWholeFile(install + "/Sorbeting.exe"));
    EXPECT_FALSE(fs::exists(install + "/Sorbeting.cab"));
    EXPECT_FALSE(fs::exists(install + "/DZUpdater.new"));
}
} // namespace
