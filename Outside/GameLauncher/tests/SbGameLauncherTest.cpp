// The game launcher's stand-in: its host's command line as a table, and the program itself in a
// scratch install whose host is the recording program.
#include "SbGameLauncher.h"

#include "Platform/Base/WinBase.h"
#include "TestSupport/RecordedRun.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Runs a program with the command line in the folder; its exit code, or -1 when it cannot start.
int RunProgram(const std::string &program, std::string line, const std::string &folder)
{
    // The null environment passed below lets the child inherit this process's variables, which is
    // how the recording settings reach it.
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
} // namespace

TEST(SbGameLauncher, ArgumentsComeBackAsTheyWereGiven)
{
    struct Case
    {
        std::string argument;
        std::string quoted;
    };
    const Case cases[] = {
        {"/idp1", "/idp1"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\path\\", "C:\\path\\"},
        {"C:\\my path\\", "\"C:\\my path\\\\\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.quoted, SbQuoteArgument(c.argument)) << c.argument;
    EXPECT_EQ("/g/SobetingHost /g/Sobeting.cfr /idp1 \"\" x",
              SbHostCommandLine("/g/SobetingHost", "/g/Sobeting.cfr", {"/idp1", "", "x"}));

    // These are arrays because the blanking writes into them. The six letters of "player" become
    // six spaces, while a switch without a value has nothing to overwrite.
    char id[] = "/idplayer";
    char stamp[] = "/timestamp";
    char other[] = "-logwin";
    // The first slot stands for the program name, which the blanking skips.
    char *argv[] = {other, id, stamp, other};
    SbBlankLoginTokens(4, argv);
    EXPECT_STREQ("/id      ", id);
    EXPECT_STREQ("/timestamp", stamp);
    EXPECT_STREQ("-logwin", other);
}

TEST(SbGameLauncher, StartsTheHostOfItsFolderWithTheRestOfItsArguments)
{
    ScratchDir install;
    namespace fs = std::filesystem;
    fs::copy_file(SB_GAME_LAUNCHER, install.File("_L.exe"));
    fs::copy_file(SB_RECORDING_PROGRAM, install.File("SobetingHost"));
    const std::string record = install.File("host.rec");
    // The launcher inherits these variables and passes them on to the recording program standing
    // in for the host.
    setenv("SB_RECORD_FILE", record.c_str(), 1);
    // 7 differs from the launcher's own failure code 1 and from the -1 of RunProgram, so it can
    // only have come from the host.
    setenv("SB_RECORD_EXIT", "7", 1);

    const std::string token = SB_LAUNCHER_START_TOKEN;
    // The token is dropped on the way, and the quotes around the fingerprint are gone once the
    // line has been split and quoted again.
    EXPECT_EQ(7, RunProgram(install.File("_L.exe"),
                            "_L.exe " + token + " /idp1 /timestampp2 \"/fingerprintp3\" \"a\nb\"", install.Path()))
        << "the host's exit code";
    RecordedRun run;
    ASSERT_TRUE(ReadRecordedRun(record, run));
    // Both sides are made canonical, since the scratch path may run through a symbolic link.
    EXPECT_EQ(fs::canonical(install.Path()).string(), fs::canonical(run.folder).string());
    const std::vector<std::string> expected = {
        install.File("SobetingHost"), install.File("Sobeting.cfr"), "/idp1", "/timestampp2", "/fingerprintp3", "a\nb"};
    ASSERT_EQ(expected.size(), run.arguments.size());
    EXPECT_EQ(fs::canonical(expected[0]), fs::canonical(run.arguments[0]));
    // No registry file is created in this install, and canonical fails on a missing path, so only
    // the folder is resolved and the name is appended.
    EXPECT_EQ(fs::canonical(install.Path()) / "Sobeting.cfr", fs::path(run.arguments[1]));
    for (size_t i = 2; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], run.arguments[i]);

    // Without its token, or with another, the host is not started.
    fs::remove(record);
    // The old record was removed above, so a record found after these runs would show that the
    // host had started.
    EXPECT_EQ(1, RunProgram(install.File("_L.exe"), "_L.exe /idp1", install.Path()));
    EXPECT_EQ(1,
              RunProgram(install.File("_L.exe"), "_L.exe 00000000-0000-0000-0000-000000000000 /idp1", install.Path()));
    EXPECT_FALSE(fs::exists(record));

    // Without a host beside it.
    fs::remove(install.File("SobetingHost"));
    // The token is right this time, so the 1 comes from the failed process start.
    EXPECT_EQ(1, RunProgram(install.File("_L.exe"), "_L.exe " + token, install.Path()));
    // The variables belong to the whole test process and would otherwise reach later tests.
    unsetenv("SB_RECORD_FILE");
    unsetenv("SB_RECORD_EXIT");
}
