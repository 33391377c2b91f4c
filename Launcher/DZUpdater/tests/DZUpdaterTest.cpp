// The updater, headless, in a scratch install folder that is the working folder: the start checks,
// the update with gcab-made cabinets (the recording program standing in for the new patch client),
// the failures that keep the old patch client and the cabinet, and the window of a patch client
// still running.
#include "CDZUpdaterApp.h"
#include "CDZUpdaterDlg.h"
#include "UpdaterWords.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinSync.h"
#include "Platform/Files/FileApi.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Window/MessageBoxTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"
#include "TestSupport/GcabCabinet.h"
#include "TestSupport/RecordedRun.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;
const std::string kToken = SB_UPDATER_START_TOKEN;

// Runs the real update without its wait, and can pretend that the cabinet resists deletion.
class TestDialog : public CDZUpdaterDlg
{
  public:
    bool m_cabinetStays = false;

  protected:
    DWORD WaitBeforeUpdateMs() const override
    {
        // Replaces the base's 500 ms; nothing in these tests needs time to end first.
        return 0;
    }
    BOOL DeleteCabinet(const char *path) override
    {
        if (m_cabinetStays)
        {
            // The error code is set as a failed system call would leave it, and the real delete is
            // not called, so the cabinet stays on disk.
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        return CDZUpdaterDlg::DeleteCabinet(path);
    }
};

// Puts TestDialog in the place of the app's own dialog and counts how often the run got that far.
class TestApp : public CDZUpdaterApp
{
  public:
    // Stays 0 when a start check ended the run before the dialog.
    int m_dialogsRun = 0;
    bool m_cabinetStays = false;

  protected:
    void RunDialog() override
    {
        ++m_dialogsRun;
        TestDialog dialog;
        dialog.m_cabinetStays = m_cabinetStays;
        // The dialog lives in this frame, so the pointer is cleared again before it goes out of
        // scope.
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
};

// The strictest umask for a test's life, given back however the test ends.
struct StrictUmask
{
    // umask returns the former mask while setting the new one, so one call does both. With 077 a
    // file asked for as 0644 would come out as 0600 and a folder of 0755 as 0700.
    const mode_t saved = umask(077);
    ~StrictUmask()
    {
        umask(saved);
    }
};

// Gives each test its own install folder, environment and working folder, and puts the process
// back afterwards.
class DZUpdater : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        // The install folder lies one level inside the scratch folder, so that anything escaping
        // through ".." lands where a test can look for it.
        m_folder = m_dir.Path() + "/install";
        fs::create_directories(m_folder);
        // The updater works in the current folder, so the process moves into the install folder
        // and remembers where it was.
        m_oldFolder = fs::current_path();
        fs::current_path(m_folder);
        m_record = m_dir.Path() + "/run.rec";
        // The recording program inherits this variable and leaves its arguments and folder in the
        // named file.
        setenv("SB_RECORD_FILE", m_record.c_str(), 1);
        // The mutex of this test alone, whatever else runs beside it.
        const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        // Kept apart from the text, because a variable set to nothing is not the same as one that
        // is not set.
        m_hadRuntime = runtime != nullptr;
        m_oldRuntime = runtime ? runtime : "";
        setenv("XDG_RUNTIME_DIR", m_dir.Path().c_str(), 1);
        unsetenv("SB_RECORD_WAIT");
        // Plain text and no program: when the updater starts the old client again, the start fails
        // with a message the tests can expect.
        WriteWholeFile(m_folder + "/Sorbeting.exe", "old patch client");
        // The bytes of the recording program, packed by the tests as the new patch client.
        m_newProgram = ReadWholeFile(SB_RECORDING_PROGRAM);
    }
    void TearDown() override
    {
        unsetenv("SB_RECORD_FILE");
        unsetenv("SB_RECORD_WAIT");
        if (m_hadRuntime)
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        // Leaves the install folder before m_dir is destroyed.
        fs::current_path(m_oldFolder);
        PlatformSetCommandLineText(nullptr);
        MSG msg;
        // Messages still in this thread's queue would otherwise reach a later test in the same
        // process.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
    }
    // "Sorbeting.cab" in the install folder, of the files.
    void MakeCabinet(const std::vector<GcabFile> &files)
    {
        // The stage is emptied and the copy overwrites, so a test can call this repeatedly and
        // keep the bytes of each cabinet.
        const std::string stage = m_dir.Path() + "/stage";
        fs::remove_all(stage);
        const std::string made = MakeGcabCabinet(stage, "Sorbeting.cab", files, true);
        // A failed ASSERT in a helper returns from the helper only; the calling test runs on,
        // already marked as failed.
        ASSERT_FALSE(made.empty());
        fs::copy_file(made, m_folder + "/Sorbeting.cab", fs::copy_options::overwrite_existing);
    }
    // The updater's whole run with the command line; the app's InitInstance.
    void Run(const std::string &line, TestApp &app)
    {
        PlatformSetCommandLineText(line.c_str());
        // InitInstance returns FALSE on every path tested here: the work is done inside it and no
        // message loop follows.
        EXPECT_FALSE(app.InitInstance());
        // Checked after refused starts as well as after full updates.
        EXPECT_EQ(nullptr, g_hUpdaterMutex) << "the mutex is given up";
    }
    std::string Line(const std::string &clientLine = "p1|p2|p3") const
    {
        // With an empty clientLine the line ends in a blank and word 3 comes out empty.
        return "DZUpdater.exe " + kToken + " Sorbeting.cab " + clientLine;
    }
    bool Restarted(RecordedRun &run) const
    {
        // The restarted program is a process of its own and may still be starting when Run
        // returns, so its record has to be waited for.
        return WaitForRecordedRun(m_record, run, 20000);
    }

    // A path as the updater forms it ("\\" before the program's name) in this system's form.
    static std::string NativePath(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

    ScratchDir m_dir;
    std::string m_folder;
    std::string m_record;
    std::string m_newProgram;
    fs::path m_oldFolder;
    std::string m_oldRuntime;
    bool m_hadRuntime = false;
};

TEST(UpdaterWordsTest, WordsAfterTheProgramAndTheStartToken)
{
    // The second line shows that word 3 ends at the first blank: "a b c" leaves "a". In the last
    // one the open quote swallows everything, so all three words are empty.
    const struct
    {
        const char *line;
        const char *token, *cabinet, *client;
    } cases[] = {
        {"DZUpdater.exe T Sorbeting.cab p1|p2|p3", "T", "Sorbeting.cab", "p1|p2|p3"},
        {"\"C:\\Program Files\\DZUpdater.exe\"  T   x.cab  a b c", "T", "x.cab", "a"},
        {"DZUpdater.exe T Sorbeting.cab", "T", "Sorbeting.cab", ""},
        {"DZUpdater.exe", "", "", ""},
        {"", "", "", ""},
        {"\"unterminated T x", "", "", ""},
    };
    for (const auto &c : cases)
    {
        const UpdaterWords words = SplitUpdaterWords(c.line);
        EXPECT_EQ(c.token, words.token) << c.line;
        EXPECT_EQ(c.cabinet, words.cabinet) << c.line;
        EXPECT_EQ(c.client, words.clientCommandLine) << c.line;
    }

    // A quoted "-a TOKEN" is a single switch and is skipped, so "with TOKEN" decides. "other
    // TOKEN" fails because "other" comes first, a lone "TOKEN" is the program's name, and the
    // empty quotes inside TOK""EN vanish.
    const struct
    {
        const char *line;
        bool passes;
    } tokens[] = {
        {"DZUpdater.exe TOKEN Sorbeting.cab", true},
        {"DZUpdater.exe /x -y preTOKENpost Sorbeting.cab", true},
        {"DZUpdater.exe \"-a TOKEN\" \"with TOKEN\"", true},
        {"DZUpdater.exe other TOKEN", false},
        {"DZUpdater.exe /TOKEN", false},
        {"DZUpdater.exe", false},
        {"TOKEN", false},
        {"DZUpdater.exe TOK\"\"EN", true},
    };
    for (const auto &t : tokens)
        EXPECT_EQ(t.passes, HasStartToken(t.line, "TOKEN")) << t.line;
}

TEST_F(DZUpdater, StartChecksRefuseWithoutTheTokenOrWhileAPatchClientRuns)
{
    MakeCabinet({{"Sorbeting.exe", m_newProgram}});
    // In the second line the token is there but comes after the cabinet's name, and only the first
    // argument counts. The third line is sound and is refused for the held mutex alone.
    const struct
    {
        std::string line;
        bool holdMutex;
        const char *message;
    } cases[] = {
        {"DZUpdater.exe", false, "cannot run isolated"},
        {"DZUpdater.exe Sorbeting.cab " + kToken, false, "cannot run isolated"},
        {Line(), true, "game is running"},
    };
    for (const auto &c : cases)
    {
        // An existing mutex is reported to a second creator in the same process too, so the test
        // itself can play the running patch client.
        HANDLE held = c.holdMutex ? CreateMutexA(nullptr, TRUE, "SorbetingDaebak") : nullptr;
        PlatformScriptedMessageBoxes boxes;
        TestApp app;
        Run(c.line, app);
        // Closed before the checks, so that a failing ASSERT does not leave the mutex held.
        if (held)
            CloseHandle(held);
        // The refusal comes before any dialog, and therefore before any work on the files.
        EXPECT_EQ(0, app.m_dialogsRun) << c.line;
        ASSERT_EQ(1u, boxes.Boxes().size()) << c.line;
        EXPECT_EQ(c.message, boxes.Boxes()[0].text);
        EXPECT_EQ("Sorbeting", boxes.Boxes()[0].caption);
        EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION), boxes.Boxes()[0].type & MB_ICONMASK);
        EXPECT_EQ("old patch client", ReadWholeFile(m_folder + "/Sorbeting.exe")) << "nothing is touched";
        EXPECT_TRUE(fs::exists(m_folder + "/Sorbeting.cab"));
        EXPECT_FALSE(fs::exists(m_record));
    }
}

TEST_F(DZUpdater, AStagingFolderLeftByAnEndedUpdaterGoesAtTheNextStart)
{
    // As an updater ended while its message box was open leaves it, with a link to a folder that
    // is not its own.
    const std::string outside = m_dir.Path() + "/outside";
    // This folder is reached only through a link in the staging folder; its file shows whether the
    // removal went through the link.
    fs::create_directories(outside);
    WriteWholeFile(outside + "/kept.txt", "kept");
    const struct
    {
        const char *what;
        bool cabinetSound;
        const char *firstCaption; // of the first message box; null: none
    } cases[] = {
        {"an update that succeeds", true, nullptr},
        {"an update that fails", false, "FDIIsCabinet()"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove(m_record);
        // The case before may have replaced the program, so each case starts from the old one.
        WriteWholeFile(m_folder + "/Sorbeting.exe", "old patch client");
        const std::string staging = m_folder + "/DZUpdater.new";
        fs::create_directories(staging + "/Sorbeting.exe.res/DIALOG");
        WriteWholeFile(staging + "/Sorbeting.exe", "a half-extracted program");
        WriteWholeFile(staging + "/Sorbeting.exe.res/DIALOG/#102", "a template");
        // Bears the name under which ReplaceTargets sets its first old file aside.
        WriteWholeFile(staging + "/old:0", "an old file set aside");
        fs::create_symlink(outside, staging + "/link");
        if (c.cabinetSound)
            MakeCabinet({{"Sorbeting.exe", m_newProgram}});
        else
            WriteWholeFile(m_folder + "/Sorbeting.cab", "no cabinet");
        PlatformScriptedMessageBoxes boxes;
        TestApp app;
        Run(Line(), app);
        // Only the first box is checked: a failed update also starts the old client again, and
        // that start brings a box of its own.
        if (c.firstCaption)
        {
            ASSERT_FALSE(boxes.Boxes().empty());
            EXPECT_EQ(c.firstCaption, boxes.Boxes()[0].caption);
        }
        else
            EXPECT_TRUE(boxes.Boxes().empty());
        // symlink_status looks at the entry itself, so a link left under that name would be
        // noticed too.
        EXPECT_FALSE(fs::exists(fs::symlink_status(staging))) << "nothing of the left folder stays";
        EXPECT_EQ("kept", ReadWholeFile(outside + "/kept.txt")) << "the link was not followed";
        EXPECT_EQ(c.cabinetSound ? m_newProgram : std::string("old patch client"),
                  ReadWholeFile(m_folder + "/Sorbeting.exe"));
        if (c.cabinetSound)
        {
            // Waiting here also keeps the restarted program from writing its record into the next
            // case.
            RecordedRun run;
            EXPECT_TRUE(Restarted(run));
        }
    }
}

TEST_F(DZUpdater, TheCabinetsProgramReplacesTheOldOneWhichStartsWithWordThree)
{
    // Once with a word 3 and once without, since the restarted program then gets two arguments or
    // one.
    for (const std::string client : {"p1|p2|p3", ""})
    {
        fs::remove(m_record);
        WriteWholeFile(m_folder + "/Sorbeting.exe", "old patch client");
        // 0775 differs from the 0644 expected of a new file, so a mode that was not carried over
        // would show.
        ASSERT_EQ(0, chmod((m_folder + "/Sorbeting.exe").c_str(), 0775));
        MakeCabinet({{"Sorbeting.exe", m_newProgram}, {"Sorbeting.exe.res/DIALOG/#102", "template"}});
        // The restarted program waits until the test has looked at the mutex.
        const std::string release = m_dir.Path() + "/release";
        fs::remove(release);
        setenv("SB_RECORD_WAIT", release.c_str(), 1);
        bool mutexFree = false;
        // A thread looks at the mutex as soon as the record appears, while Run may still be busy.
        // A check after Run could not tell a mutex given up before the restart from one given up
        // at the end.
        std::thread watcher([&] {
            RecordedRun run;
            if (WaitForRecordedRun(m_record, run, 20000))
            {
                HANDLE mutex = CreateMutexA(nullptr, TRUE, "SorbetingDaebak");
                // CreateMutexA returns a handle for an existing mutex as well, so the error code
                // has to decide.
                mutexFree = mutex && GetLastError() != ERROR_ALREADY_EXISTS;
                if (mutex)
                    CloseHandle(mutex);
            }
            // Written even when no record came, so that a program waiting for this file is let go.
            WriteWholeFile(release, "");
        });
        PlatformScriptedMessageBoxes boxes;
        TestApp app;
        Run(Line(client), app);
        // mutexFree is a plain bool; joining the thread is what makes it readable here.
        watcher.join();
        unsetenv("SB_RECORD_WAIT");

        EXPECT_EQ(1, app.m_dialogsRun);
        // The text after << is evaluated only when the expectation fails, so the index is not used
        // on an empty list.
        EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
        EXPECT_EQ(m_newProgram, ReadWholeFile(m_folder + "/Sorbeting.exe"));
        EXPECT_EQ("template", ReadWholeFile(m_folder + "/Sorbeting.exe.res/DIALOG/#102"));
        // The program keeps the bits of the one it replaced, for the install's other users; a new
        // file is readable by all.
        struct stat st;
        ASSERT_EQ(0, stat((m_folder + "/Sorbeting.exe").c_str(), &st));
        EXPECT_EQ(0775u, st.st_mode & 07777u);
        ASSERT_EQ(0, stat((m_folder + "/Sorbeting.exe.res/DIALOG/#102").c_str(), &st));
        EXPECT_EQ(0644u, st.st_mode & 07777u);
        EXPECT_FALSE(fs::exists(m_folder + "/Sorbeting.cab"));
        EXPECT_FALSE(fs::exists(m_folder + "/DZUpdater.new"));
        EXPECT_TRUE(mutexFree) << "the mutex was given up before the restart";
        RecordedRun run;
        ASSERT_TRUE(Restarted(run));
        // Both sides are made canonical, because the scratch path may itself run through links.
        EXPECT_EQ(fs::canonical(m_folder), fs::canonical(run.folder));
        // The program's path comes first, so that the tokens are arguments the program blanks.
        ASSERT_EQ(client.empty() ? 1u : 2u, run.arguments.size());
        // The first argument holds a "\" before the program's name and needs NativePath before the
        // file system can resolve it.
        EXPECT_EQ(fs::canonical(m_folder) / "Sorbeting.exe", fs::canonical(NativePath(run.arguments[0])));
        if (!client.empty())
        {
            EXPECT_EQ(client, run.arguments[1]);
        }
    }
}

TEST_F(DZUpdater, AReadOnlyOldProgramIsMadeWritableAndReplaced)
{
    MakeCabinet({{"Sorbeting.exe", m_newProgram}});
    // ClaimTargets is refused write access, sets the attributes to normal and opens the file a
    // second time; the empty list of boxes shows that the retry was enough.
    ASSERT_TRUE(SetFileAttributesA((m_folder + "/Sorbeting.exe").c_str(), FILE_ATTRIBUTE_READONLY));
    PlatformScriptedMessageBoxes boxes;
    TestApp app;
    Run(Line(), app);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(m_newProgram, ReadWholeFile(m_folder + "/Sorbeting.exe"));
    EXPECT_FALSE(fs::exists(m_folder + "/Sorbeting.cab"));
    RecordedRun run;
    EXPECT_TRUE(Restarted(run));
}

TEST_F(DZUpdater, NewFoldersAndFilesAreReadableByAllWhateverTheUmask)
{
    // Made before the mask is tightened, so that only the updater's own work runs under it.
    MakeCabinet({{"Sorbeting.exe", m_newProgram}, {"Sorbeting.exe.res/DIALOG/#102", "template"}});
    {
        // The inner block ends the mask before the checks; the modes found afterwards are those
        // the updater left.
        const StrictUmask strict;
        PlatformScriptedMessageBoxes boxes;
        TestApp app;
        Run(Line(), app);
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    // Under a mask of 077 the plain results would be 0700 and 0600. The program is not listed, as
    // its mode comes from the file it replaces.
    const struct
    {
        const char *name;
        unsigned mode;
    } cases[] = {
        {"Sorbeting.exe.res", 0755}, {"Sorbeting.exe.res/DIALOG", 0755}, {"Sorbeting.exe.res/DIALOG/#102", 0644}};
    for (const auto &c : cases)
    {
        struct stat st;
        ASSERT_EQ(0, stat((m_folder + "/" + c.name).c_str(), &st)) << c.name;
        EXPECT_EQ(c.mode, st.st_mode & 07777u) << c.name;
    }
    EXPECT_EQ("template", ReadWholeFile(m_folder + "/Sorbeting.exe.res/DIALOG/#102"));
    RecordedRun run;
    EXPECT_TRUE(Restarted(run));
}

TEST_F(DZUpdater, ATargetHeldOpenKeepsEveryOldFileAndTheCabinetAndRestartsTheOldClient)
{
    WriteWholeFile(m_folder + "/Sorbeting.clt", "old catalogue");
    // The catalogue comes first in the cabinet: it is not replaced when the program is held.
    MakeCabinet({{"Sorbeting.clt", "new catalogue"}, {"Sorbeting.exe", m_newProgram}});
    // This handle lets others read but not write, while ClaimTargets asks for both and shares
    // nothing, so its open must fail.
    HANDLE held = CreateFileA((m_folder + "/Sorbeting.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    PlatformScriptedMessageBoxes boxes;
    TestApp app;
    Run(Line(), app);
    CloseHandle(held);

    // One box from ClaimTargets and one from the attempt to start the old client.
    ASSERT_EQ(2u, boxes.Boxes().size());
    // The updater joins its folder and the name with "\", so the message mixes both separators.
    const std::string target = fs::canonical(m_folder).string() + "\\Sorbeting.exe";
    EXPECT_EQ("file(" + target + ") in using", boxes.Boxes()[0].text);
    EXPECT_EQ("File Extract Error", boxes.Boxes()[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION), boxes.Boxes()[0].type & MB_ICONMASK);
    EXPECT_EQ("old patch client", ReadWholeFile(m_folder + "/Sorbeting.exe"));
    EXPECT_EQ("old catalogue", ReadWholeFile(m_folder + "/Sorbeting.clt"));
    EXPECT_TRUE(fs::exists(m_folder + "/Sorbeting.cab"));
    EXPECT_FALSE(fs::exists(m_folder + "/DZUpdater.new"));
    // The old patch client is started again (here it is no program, so the start fails).
    EXPECT_EQ("CreateProcess() failed", boxes.Boxes()[1].text);
}

TEST_F(DZUpdater, BadCabinetsFailWithTheirMessagesAndChangeNothing)
{
    std::string parent;
    {
        // The new name is as long as the old one, 16 characters each, so the name can be exchanged
        // inside the finished cabinet without shifting the data after it. The renames further down
        // keep their length too.
        MakeCabinet({{"ab/Sorbeting.exe", "x"}});
        parent = ReadWholeFile(m_folder + "/Sorbeting.cab");
        ASSERT_TRUE(RenameInCabinet(parent, "ab\\Sorbeting.exe", "..\\Sorbeting.exe"));
    }
    // 244 characters: with the 14 of "DZUpdater.new\" that is 258, past the limit of 255 before
    // the install folder is even counted.
    const std::string longName = std::string(240, 'n') + ".exe";
    MakeCabinet({{longName, "x"}});
    const std::string tooLong = ReadWholeFile(m_folder + "/Sorbeting.cab");
    // Varied bytes keep the compressed data long, so that cutting 100 bytes off the end hits the
    // file's data. The largest product is 158372081 and fits an int.
    std::string noise;
    for (int i = 0; i < 20000; ++i)
        noise += static_cast<char>((i * 7919) >> 3);
    MakeCabinet({{"Sorbeting.exe", noise}});
    const std::string whole = ReadWholeFile(m_folder + "/Sorbeting.cab");
    // The staging name in another case, which the check has to catch as well. The first file is
    // sound and already extracted when the second is refused, so the cleanup is tested with it.
    MakeCabinet({{"Sorbeting.exe", "new"}, {"dzupdater.NEW/Sorbeting.exe", "x"}});
    const std::string staging = ReadWholeFile(m_folder + "/Sorbeting.cab");
    // Names whose last part is no file: the folders before it are not left behind.
    std::string dotName, emptyName, lineName, wildName;
    {
        MakeCabinet({{"Sorbeting.exe", "new"}, {"sub/dir/x", "x"}});
        // One cabinet is the base of all four; each copy differs only in its second name.
        dotName = emptyName = lineName = wildName = ReadWholeFile(m_folder + "/Sorbeting.cab");
        ASSERT_TRUE(RenameInCabinet(dotName, "sub\\dir\\x", "sub\\dir\\."));
        ASSERT_TRUE(RenameInCabinet(emptyName, "sub\\dir\\x", "sub\\dir\\\\"));
        ASSERT_TRUE(RenameInCabinet(lineName, "sub\\dir\\x", "sub\\d\nr\\x"));
        ASSERT_TRUE(RenameInCabinet(wildName, "sub\\dir\\x", "sub\\dir\\?"));
    }
    // The caption tells which step refused: the opening, the header check or the extraction
    // itself.
    const struct
    {
        const char *what;
        std::string bytes; // "" for no cabinet at all
        const char *caption;
    } cases[] = {
        {"missing", "", "FileOpen Fail"},
        {"no cabinet", std::string(200, 'z'), "FDIIsCabinet()"},
        {"a name leaving the folder", parent, "File Extract Error"},
        {"a path past 256 characters", tooLong, "File Extract Error"},
        {"cut data", whole.substr(0, whole.size() - 100), "File Extract Error"},
        {"a name in the staging folder", staging, "File Extract Error"},
        {"a name ending in \".\"", dotName, "File Extract Error"},
        {"a name ending in a separator", emptyName, "File Extract Error"},
        {"a name with a line break", lineName, "File Extract Error"},
        {"a name with a wildcard", wildName, "File Extract Error"},
    };
    for (const auto &c : cases)
    {
        // The cabinet of the case before is still there, since a failed update keeps it.
        fs::remove(m_folder + "/Sorbeting.cab");
        if (!c.bytes.empty())
            WriteWholeFile(m_folder + "/Sorbeting.cab", c.bytes);
        PlatformScriptedMessageBoxes boxes;
        TestApp app;
        Run(Line(), app);
        // Guards the index below; the exact count is asserted at the end of the case.
        ASSERT_LE(1u, boxes.Boxes().size()) << c.what;
        const std::string cabinet = fs::canonical(m_folder).string() + "\\Sorbeting.cab";
        EXPECT_EQ("File(" + cabinet + ") Extract Error", boxes.Boxes()[0].text) << c.what;
        EXPECT_EQ(c.caption, boxes.Boxes()[0].caption) << c.what;
        EXPECT_EQ("old patch client", ReadWholeFile(m_folder + "/Sorbeting.exe")) << c.what;
        EXPECT_EQ(!c.bytes.empty(), fs::exists(m_folder + "/Sorbeting.cab")) << c.what;
        // Where a name beginning with "..\" would have put its file.
        EXPECT_FALSE(fs::exists(m_dir.Path() + "/Sorbeting.exe")) << c.what;
        EXPECT_FALSE(fs::exists(m_folder + "/DZUpdater.new")) << c.what;
        EXPECT_FALSE(fs::exists(m_folder + "/" + longName)) << c.what;
        // The folders of the refused names may have been made before the file failed, and
        // RemoveNameFolders has to take them away again.
        EXPECT_FALSE(fs::exists(m_folder + "/sub")) << c.what;
        // The old patch client (no program here) is started again: its failure is the last box.
        ASSERT_EQ(2u, boxes.Boxes().size()) << c.what;
        EXPECT_EQ("CreateProcess() failed", boxes.Boxes()[1].text);
    }
}

TEST_F(DZUpdater, ACabinetNameOutsideTheFolderIsNeitherOpenedNorDeleted)
{
    // A whole cabinet beside the install folder and one in a folder inside it.
    MakeCabinet({{"Sorbeting.exe", m_newProgram}});
    const std::string cabinet = ReadWholeFile(m_folder + "/Sorbeting.cab");
    fs::remove(m_folder + "/Sorbeting.cab");
    WriteWholeFile(m_dir.Path() + "/victim.cab", cabinet);
    fs::create_directories(m_folder + "/sub");
    WriteWholeFile(m_folder + "/sub/inner.cab", cabinet);
    // Names with either separator, upwards, downwards and from the root. The last two hold no
    // separator but name folders, so they need a test of their own.
    const std::vector<std::string> names = {"../victim.cab",
                                            "..\\victim.cab",
                                            "sub/inner.cab",
                                            "sub\\inner.cab",
                                            "./../victim.cab",
                                            m_dir.Path() + "/victim.cab",
                                            ".",
                                            ".."};
    for (const std::string &name : names)
    {
        PlatformScriptedMessageBoxes boxes;
        TestApp app;
        Run("DZUpdater.exe " + kToken + " " + name + " p1|p2|p3", app);
        ASSERT_LE(1u, boxes.Boxes().size()) << name;
        // The message shows the word as it was given, not joined to the install folder as for a
        // cabinet that passed the name check.
        EXPECT_EQ("File(" + name + ") Extract Error", boxes.Boxes()[0].text) << name;
        EXPECT_EQ("FileOpen Fail", boxes.Boxes()[0].caption) << name;
        // Comparing the bytes covers both a deleted and a changed cabinet.
        EXPECT_EQ(cabinet, ReadWholeFile(m_dir.Path() + "/victim.cab")) << name;
        EXPECT_EQ(cabinet, ReadWholeFile(m_folder + "/sub/inner.cab")) << name;
        EXPECT_EQ("old patch client", ReadWholeFile(m_folder + "/Sorbeting.exe")) << name;
        EXPECT_FALSE(fs::exists(m_folder + "/DZUpdater.new")) << name;
    }
}

TEST_F(DZUpdater, ACabinetThatCannotBeDeletedStopsBeforeTheRestart)
{
    MakeCabinet({{"Sorbeting.exe", m_newProgram}});
    PlatformScriptedMessageBoxes boxes;
    TestApp app;
    app.m_cabinetStays = true;
    Run(Line(), app);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("failed to locate Sorbeting.cab", boxes.Boxes()[0].text);
    EXPECT_EQ("Sorbeting", boxes.Boxes()[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), boxes.Boxes()[0].type & MB_ICONMASK);
    // The replacement is finished by then; the failed deletion holds back only the restart.
    EXPECT_EQ(m_newProgram, ReadWholeFile(m_folder + "/Sorbeting.exe"));
    // The absence of a restart cannot be waited for, so a program started by mistake gets a moment
    // to leave its record.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(m_record)) << "no restart";
}

TEST_F(DZUpdater, ARestartThatFailsShowsItsMessage)
{
    MakeCabinet({{"Sorbeting.exe", "no program in here"}});
    PlatformScriptedMessageBoxes boxes;
    TestApp app;
    Run(Line(), app);
    // The update itself succeeds, because the cabinet's content is not tested for being a program.
    // The cabinet is deleted before the start is tried, so it is gone as well.
    EXPECT_EQ("no program in here", ReadWholeFile(m_folder + "/Sorbeting.exe"));
    EXPECT_FALSE(fs::exists(m_folder + "/Sorbeting.cab"));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("CreateProcess() failed", boxes.Boxes()[0].text);
    EXPECT_EQ("Sorbeting", boxes.Boxes()[0].caption);
    // The whole type is compared here, which rules out an icon.
    EXPECT_EQ(static_cast<UINT>(MB_OK), boxes.Boxes()[0].type);
}

// The window procedure has no other way to reach the test's list. Null outside the one test that
// uses it.
std::vector<UINT> *g_patcherMessages = nullptr;

// Notes each message and leaves the handling to the default procedure.
LRESULT CALLBACK PatcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_patcherMessages)
        g_patcherMessages->push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(DZUpdater, APatchClientWindowOfTheUpdatersProcessIsToldToGoAndNothingIsExtracted)
{
    MakeCabinet({{"Sorbeting.exe", m_newProgram}});
    WNDCLASSA patcherClass{};
    patcherClass.lpfnWndProc = &PatcherProc;
    patcherClass.lpszClassName = "SorbetingPatcher";
    RegisterClassA(&patcherClass);
    std::vector<UINT> messages;
    // Set before the window is made, as creating it already sends messages to the procedure.
    g_patcherMessages = &messages;
    HWND patcher =
        CreateWindowExA(0, "SorbetingPatcher", "Sorbeting", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, patcher);
    // The old patch client is a program here, so its restart shows.
    fs::copy_file(SB_RECORDING_PROGRAM, m_folder + "/Sorbeting.exe", fs::copy_options::overwrite_existing);
    PlatformScriptedMessageBoxes boxes;
    TestApp app;
    Run(Line(), app);
    // Detached before the test destroys the window itself; otherwise the WM_DESTROY of this
    // cleanup would satisfy the check below without the updater's doing.
    g_patcherMessages = nullptr;
    DestroyWindow(patcher);
    // A class can be unregistered only after its last window is gone.
    UnregisterClassA("SorbetingPatcher", nullptr);

    // Searched for rather than compared, because the list also holds the messages of the window's
    // creation.
    EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_DESTROY)));
    EXPECT_TRUE(fs::exists(m_folder + "/Sorbeting.cab")) << "the cabinet stays";
    EXPECT_FALSE(fs::exists(m_folder + "/DZUpdater.new")) << "nothing was extracted";
    EXPECT_TRUE(boxes.Boxes().empty());
    RecordedRun run;
    // No update took place, yet the client in the folder is started again with its path and word
    // 3.
    ASSERT_TRUE(Restarted(run));
    ASSERT_EQ(2u, run.arguments.size());
    EXPECT_EQ("p1|p2|p3", run.arguments[1]);
}
} // namespace
