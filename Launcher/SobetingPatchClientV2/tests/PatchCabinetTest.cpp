// Patch cabinets made by gcab, extracted into a scratch install folder: the progress and hook calls,
// plain targets replaced in one rename, archive targets written as entries, the refused names and
// the failures with their codes.
#include "KoCIRD.h"
#include "KoMD5.h"
#include "PatchArchiveTarget.h"
#include "PatchCabinet.h"
#include "PatchFile.h"
#include "PatchProcedure.h"
#include "PatchWorkerState.h"

#include "Platform/Cabinet/FdiTesting.h"
#include "Platform/Files/FileApi.h"
#include "Platform/Window/MessageBoxTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/GcabCabinet.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Drain takes both kinds of message off the queue but returns only the code messages, so the tests
// check codes exactly and leave the number of progress messages open.
const UINT kProgressMessage = 1124;
const UINT kCodeMessage = 1125;

// One entry for each file the extraction hands to the hook. The counters and the item name are
// copies, since the live status moves on with the next file.
struct HookCall
{
    std::string temporary;
    std::string target;
    std::string bytes; // of the temporary file when the hook ran
    PatchPair files;
    PatchPair cabinet;
    std::string itemName;
};
// The hook is a plain function without a context argument, so it reaches the running test's list
// through this pointer. SetUp points it at m_calls and TearDown clears it. RecordingHook does not
// check for null, so it may run only between the two.
std::vector<HookCall> *g_calls = nullptr;

// Records what the hook sees, then does what the default hook does.
int RecordingHook(const char *temporary, const char *target)
{
    // Both counters and the name are read under one lock, so they belong to the same moment. The
    // temporary file has to be read here too, because ReplaceFile below moves it away.
    const PatchStatus *s = LockStatusSnapshot();
    g_calls->push_back({temporary, target, ReadWholeFile(temporary), s->files, s->cabinet, s->itemName});
    UnlockStatusSnapshot();
    return ReplaceFile(temporary, target);
}

std::string Md5(const std::string &bytes)
{
    // 32 hexadecimal digits and the closing zero.
    char out[33];
    Md5Hex(out, bytes.data(), bytes.size());
    return out;
}

// Every test gets its own scratch folder, a hidden message window and a freshly reset
// g_PatchWorker. That state is global and outlives a test, so a field that a test changes and the
// extraction reads has to be set again in SetUp or put back in TearDown.
class PatchCabinet : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "PatchCabinetTest";
        RegisterClassA(&wc);
        m_window = CreateWindowExA(0, "PatchCabinetTest", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(nullptr, m_window);
        PatchWorkerState &w = g_PatchWorker;
        // The extraction reports by messages to this window. It belongs to the test's own thread,
        // so they wait in that thread's queue until Drain takes them.
        w.window = m_window;
        w.progressMessage = kProgressMessage;
        w.codeMessage = kCodeMessage;
        // Counters left by an earlier test in the same process would otherwise show up in the
        // snapshots the hook records.
        std::memset(&w.live, 0, sizeof(w.live));
        w.messagePending = false;
        w.lastCode = 0;
        w.cancel = false;
        SetInstallFolder(m_dir.Path() + "/install/");
        g_calls = &m_calls;
        SetApplyHook(&RecordingHook);
        // The fixture keeps its own reference, so a test can still read the remembered archive
        // name and path after the extraction.
        SetPatchArchiveTarget(m_archives);
    }
    void TearDown() override
    {
        // The hook goes before g_calls is cleared, as it would write through a null pointer
        // otherwise. The forced FDI failure is lifted here as well, in case a test ended early.
        // The worker's window is cleared before the queue is drained and the window destroyed, so
        // that no later message is meant for a dead window.
        SetApplyHook(nullptr);
        SetPatchArchiveTarget(nullptr);
        PlatformFailFdiCreate(false);
        g_calls = nullptr;
        g_PatchWorker.window = nullptr;
        Drain();
        DestroyWindow(m_window);
    }
    // The folder must be given with its closing slash: the tests append file names to m_install
    // directly, and the same text becomes the worker's install path.
    void SetInstallFolder(const std::string &folder)
    {
        m_install = folder;
        std::filesystem::create_directories(folder);
        std::snprintf(g_PatchWorker.installPath, sizeof(g_PatchWorker.installPath), "%s", folder.c_str());
    }
    // Empties the whole queue of this thread and returns the codes in the order they were posted.
    // Calling it and ignoring the result is how a loop starts its next case without old messages.
    std::vector<int> Drain()
    {
        std::vector<int> codes;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == kCodeMessage)
                codes.push_back(static_cast<int>(msg.lParam));
        }
        return codes;
    }
    // The cabinet has the same name each time, so a test that needs an earlier one must read its
    // bytes before the next call. EXPECT is used because ASSERT cannot leave a function that
    // returns a value.
    std::string Cabinet(const std::vector<GcabFile> &files, bool compress = true)
    {
        std::string path = MakeGcabCabinet(m_dir.Path(), "patch.cab", files, compress);
        EXPECT_FALSE(path.empty());
        return path;
    }

    ScratchDir m_dir;
    std::string m_install;
    HWND m_window = nullptr;
    std::vector<HookCall> m_calls;
    std::shared_ptr<PatchArchiveTarget> m_archives = std::make_shared<PatchArchiveTarget>();
};

// The strictest umask for a test's life, given back however the test ends.
struct StrictUmask
{
    // umask sets the new mask and returns the old one in the same call, which is what the
    // destructor gives back. Under 077 a file created with 0666 ends as 0600 and a folder created
    // with 0755 as 0700.
    const mode_t saved = umask(077);
    ~StrictUmask()
    {
        umask(saved);
    }
};

// Repeatable bytes that differ by seed. The i / 97 term keeps the pattern from repeating every 256
// bytes: with seed 1, index 0 gives 13 but index 256 gives (1792 + 13 + 2) & 0xFF = 15, so a block
// written twice or at the wrong place shows.
std::string Pattern(size_t count, int seed)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; i++)
        bytes[i] = static_cast<char>((i * 7 + seed * 13 + i / 97) & 0xFF);
    return bytes;
}

TEST_F(PatchCabinet, ThreeFilesArePublishedAndAppliedOneAfterAnother)
{
    // A cabinet data block holds at most 32768 bytes of content, so the two large files each need
    // more than one block, and the small one ends inside the first.
    const std::string cab = Cabinet({{"data/ui.cfg", "[ui]\n"},
                                     {"Models/Terrain/Map.IRD/TestField/TestField.pos", Pattern(50000, 1)},
                                     {"readme.txt", Pattern(40000, 2)}},
                                    false);
    const uint32_t size = static_cast<uint32_t>(ReadWholeFile(cab).size());
    ASSERT_TRUE(ExtractCabinet(cab.c_str()));
    EXPECT_EQ(std::vector<int>{0}, Drain()) << "code 0 first, nothing after";
    ASSERT_EQ(3u, m_calls.size());
    // The names went in with slashes and are expected with backslashes, both as item name and in
    // the target. The helper's cabinets therefore hold backslashes; a slash inside a cabinet needs
    // the renaming used in a later test.
    const char *names[] = {"data\\ui.cfg", "Models\\Terrain\\Map.IRD\\TestField\\TestField.pos", "readme.txt"};
    uint32_t before = 0;
    for (uint32_t i = 0; i < 3; i++)
    {
        EXPECT_EQ(i + 1, m_calls[i].files.current);
        EXPECT_EQ(3u, m_calls[i].files.total);
        EXPECT_EQ(size, m_calls[i].cabinet.total);
        // Equal is allowed, because a file whose bytes were already read along with the one before
        // it moves the handle no further.
        EXPECT_GE(m_calls[i].cabinet.current, before) << "the data handle only moves on";
        before = m_calls[i].cabinet.current;
        // All files pass through this one temporary path, which is why the hook has to keep their
        // bytes at the time of the call.
        EXPECT_EQ(m_install + "_patchfile", m_calls[i].temporary);
        EXPECT_EQ(m_install + names[i], m_calls[i].target);
        EXPECT_EQ(names[i], m_calls[i].itemName);
    }
    EXPECT_EQ(size, m_calls[2].cabinet.current) << "all data read at the last file";
    EXPECT_EQ("[ui]\n", m_calls[0].bytes) << "each file complete when applied";
    EXPECT_EQ(Pattern(50000, 1), m_calls[1].bytes);
    EXPECT_EQ(Pattern(40000, 2), ReadWholeFile(m_install + "readme.txt"));
    EXPECT_EQ(Pattern(50000, 1), ReadWholeFile(m_install + "Models/Terrain/Map.IRD/TestField/TestField.pos"));
}

// The stop pressed while the first file is put in place.
int StoppingHook(const char *temporary, const char *target)
{
    // The flag is set before the file is put in place, and the recording hook still finishes that
    // file. The stop therefore takes effect between two files and leaves no target half written.
    g_PatchWorker.cancel = true;
    return RecordingHook(temporary, target);
}

TEST_F(PatchCabinet, AStopEndsTheExtractionBeforeTheNextFile)
{
    SetApplyHook(&StoppingHook);
    const std::string cab = Cabinet({{"one.txt", "1"}, {"two.txt", "2"}, {"three.txt", "3"}});
    // A stop and a failure both return false. What tells them apart is the queue: a failure adds a
    // second code after the 0.
    EXPECT_FALSE(ExtractCabinet(cab.c_str())) << "a stopped extraction is not complete";
    EXPECT_EQ(std::vector<int>{0}, Drain()) << "a stop is no failure to show";
    ASSERT_EQ(1u, m_calls.size());
    EXPECT_EQ("1", ReadWholeFile(m_install + "one.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_install + "two.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_install + "three.txt"));
}

TEST_F(PatchCabinet, ANameWithSlashKeepsItInTheItemNameAndUsesBackslashInTheTarget)
{
    // The cabinet is first made with a placeholder of the same length, 11 characters, and the name
    // is then exchanged in the raw bytes, so nothing behind it in the cabinet shifts.
    std::string bytes = ReadWholeFile(Cabinet({{"dataXui.cfg", "new"}}));
    ASSERT_TRUE(RenameInCabinet(bytes, "dataXui.cfg", "data/ui.cfg"));
    const std::string cab = m_dir.Write("slash.cab", bytes);
    ASSERT_TRUE(ExtractCabinet(cab.c_str()));
    ASSERT_EQ(1u, m_calls.size());
    EXPECT_EQ("data/ui.cfg", m_calls[0].itemName);
    EXPECT_EQ(m_install + "data\\ui.cfg", m_calls[0].target);
    EXPECT_EQ("new", ReadWholeFile(m_install + "data/ui.cfg"));
}

// Each case starts from a sound cabinet and an empty install folder, then spoils one thing. Code 4
// is expected when extraction cannot begin, without a context or a cabinet file, and code 5 for
// everything that goes wrong after that.
TEST_F(PatchCabinet, FailuresPostTheirCodes)
{
    const std::string whole =
        ReadWholeFile(Cabinet({{"a.txt", "alpha"}, {"b.bin", Pattern(70000, 3)}, {"c.txt", "gamma"}}, false));
    struct Case
    {
        // The text is more than a label: the chain of comparisons below picks the damage by it, so
        // a changed wording must be changed in both places.
        const char *what;
        int code;
        size_t applied;
    };
    // Only the cut cabinet gets a file through. The contents are stored uncompressed, 5 + 70000 +
    // 5 bytes, so losing the last 3000 bytes takes c.txt and the end of b.bin, while a.txt is
    // already complete and in place.
    const Case cases[] = {
        {"no context", 4, 0},
        {"cabinet missing", 4, 0},
        {"zero length", 5, 0},
        {"no cabinet", 5, 0},
        {"data ending early", 5, 1},
        {"temporary file not creatable", 5, 0},
        {"a file not put in place", 5, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_calls.clear();
        Drain();
        std::filesystem::remove_all(m_install);
        std::filesystem::create_directories(m_install);
        // The cases that spoil the cabinet write over this same file, so path stays valid for
        // them; only the missing cabinet needs another path.
        std::string path = m_dir.Write("case.cab", whole);
        const std::string what = c.what;
        if (what == "no context")
            PlatformFailFdiCreate(true);
        else if (what == "cabinet missing")
            path = m_dir.File("missing.cab");
        else if (what == "zero length")
            m_dir.Write("case.cab", "");
        else if (what == "no cabinet")
            m_dir.Write("case.cab", std::string(300, 'M'));
        else if (what == "data ending early")
            m_dir.Write("case.cab", whole.substr(0, whole.size() - 3000));
        else if (what == "temporary file not creatable")
            std::filesystem::create_directories(m_install + "_patchfile");
        else if (what == "a file not put in place")
            std::filesystem::create_directories(m_install + "a.txt/keep"); // a folder in the way

        EXPECT_FALSE(ExtractCabinet(path.c_str()));
        // Lifted after every case, since the switch is global and would make the following cases
        // fail with code 4.
        PlatformFailFdiCreate(false);
        const std::vector<int> codes = Drain();
        EXPECT_EQ((std::vector<int>{0, c.code}), codes);
        EXPECT_EQ(c.code, g_PatchWorker.lastCode);
        // Only regular files count. In the last case a.txt is a folder and must not pass for an
        // applied file.
        size_t applied = 0;
        for (const char *name : {"a.txt", "b.bin", "c.txt"})
            applied += std::filesystem::is_regular_file(m_install + name);
        EXPECT_EQ(c.applied, applied);
    }
    // This looks at what the last case left behind, because every case begins by removing the
    // install folder. A case added after it would break this check.
    EXPECT_TRUE(std::filesystem::is_directory(m_install + "a.txt/keep")) << "the thing in the way stays";
}

TEST_F(PatchCabinet, NamesLeavingTheInstallFolderOrNoWindowsNamesAreRefusedBeforeAnythingIsWritten)
{
    // 241 characters, all ordinary ones, so it is the length alone that gets this name refused.
    // The 40-letter install folder set in the loop makes the full path longer still.
    const std::string longName = std::string(120, 'n') + "/" + std::string(120, 'm');
    // The list mixes parent steps, rooted and drive names, a name ending in a backslash, and
    // characters Windows forbids. In "newdir\newfile.txt" the \n is a real newline, so that entry
    // tests a control character, as "a\x01" does.
    const std::vector<std::string> bad = {
        "../d.txt", "..\\d.txt", "\\bcd.txt", "/bcd.txt",           "C:cd.txt", "a:b",      "ab\\..\\..\\x",
        "folder\\", "x/../../y", longName,    "newdir\newfile.txt", "a\x01",    "dir\\a<b", "a>b",
        "a\"b",     "a|b",       "a?b",       "data\\*.cfg"};
    for (const std::string &name : bad)
    {
        // Some of these names hold control characters, so the trace uses the same printable form
        // that the log is expected to contain.
        SCOPED_TRACE(CabinetNameForLog(name.c_str()));
        m_calls.clear();
        Drain();
        std::filesystem::remove_all(m_install);
        SetInstallFolder(m_dir.Path() + "/install/" + std::string(40, 'i') + "/");
        // As long as the bad name, so that the name can be exchanged in the finished cabinet
        // without moving any data.
        const std::string placeholder(name.size(), 'q');
        std::string bytes = ReadWholeFile(Cabinet({{placeholder, "payload"}}));
        ASSERT_TRUE(RenameInCabinet(bytes, placeholder, name));
        const std::string cab = m_dir.Write("bad.cab", bytes);
        DebugCapture log;
        EXPECT_FALSE(ExtractCabinet(cab.c_str()));
        EXPECT_NE(std::string::npos,
                  log.Text().find("ExtractCabinet: refused the name \"" + CabinetNameForLog(name.c_str()) + "\"\n"))
            << log.Text();
        EXPECT_EQ((std::vector<int>{0, 5}), Drain());
        // No hook call and no temporary file together show that the name is checked before any
        // output is opened.
        EXPECT_TRUE(m_calls.empty());
        EXPECT_FALSE(std::filesystem::exists(m_install + "_patchfile"));
        size_t written = 0;
        // The walk starts at the scratch folder rather than the install folder, because a name
        // such as "../d.txt" would land beside or above the install folder. The two cabinets made
        // by the test itself are left out of the count.
        for (const auto &entry : std::filesystem::recursive_directory_iterator(m_dir.Path()))
            written += entry.is_regular_file() && entry.path().filename() != "patch.cab" &&
                       entry.path().filename() != "bad.cab";
        EXPECT_EQ(0u, written);
    }
    SetInstallFolder(m_dir.Path() + "/install/");
}

TEST_F(PatchCabinet, PlainTargetsReplaceTheInstalledFileInOneStep)
{
    SetApplyHook(&ApplyPatchFile);
    WriteWholeFile(m_install + "old.cfg", "old");
    const std::string cab = Cabinet({{"data/ui.cfg", "fresh"}, {"old.cfg", "new"}});
    ASSERT_TRUE(ExtractCabinet(cab.c_str()));
    EXPECT_EQ("fresh", ReadWholeFile(m_install + "data/ui.cfg"));
    EXPECT_EQ("new", ReadWholeFile(m_install + "old.cfg"));
    // The temporary file is gone because it was renamed onto the target. With archive targets it
    // stays, as its bytes are copied into the archive.
    EXPECT_FALSE(std::filesystem::exists(m_install + "_patchfile"));
}

TEST_F(PatchCabinet, PlainTargetsKeepTheModeOfTheFileTheyReplace)
{
    SetApplyHook(&ApplyPatchFile);
    WriteWholeFile(m_install + "shared.cfg", "old");
    WriteWholeFile(m_install + "Game.exe", "old");
    // Neither mode equals what a new file would get, 0644 or 0755 for a program, so a kept mode
    // cannot be mistaken for a default one.
    ASSERT_EQ(0, chmod((m_install + "shared.cfg").c_str(), 0664));
    ASSERT_EQ(0, chmod((m_install + "Game.exe").c_str(), 0750));
    const std::string cab = Cabinet(
        {{"shared.cfg", "a"}, {"Game.exe", "b"}, {"data/new.cfg", "c"}, {"Tool.EXE", "d"}, {"verinfo.pkg", "e"}});
    ASSERT_TRUE(ExtractCabinet(cab.c_str()));
    const struct
    {
        const char *name;
        unsigned mode;
    } cases[] = {{"shared.cfg", 0664}, {"Game.exe", 0750}, {"data/new.cfg", 0644}, {"Tool.EXE", 0755}};
    // The two files without a predecessor show the defaults: 0644 for data/new.cfg and 0755 for
    // Tool.EXE, whose extension counts in capitals too. The mask 07777 drops the file type from
    // st_mode.
    for (const auto &c : cases)
    {
        struct stat st;
        ASSERT_EQ(0, stat((m_install + c.name).c_str(), &st)) << c.name;
        EXPECT_EQ(c.mode, st.st_mode & 07777u) << c.name;
    }
    // The installed version, rewritten after each patch, keeps its bits too.
    ASSERT_EQ(0, chmod((m_install + "verinfo.pkg").c_str(), 0664));
    ASSERT_TRUE(WriteInstalledVersion((m_install + "verinfo.pkg").c_str(), 7));
    struct stat st;
    ASSERT_EQ(0, stat((m_install + "verinfo.pkg").c_str(), &st));
    EXPECT_EQ(0664u, st.st_mode & 07777u);
    EXPECT_EQ("7", ReadWholeFile(m_install + "verinfo.pkg"));
}

// An entry of an archive as a reader sees it: bytes and information.
struct Entry
{
    std::string bytes;
    KoIRDFILEINFO info;
};

// Opens the archive afresh from disk, so it sees what was really written and not a state held by
// the patching code. False means that the archive or the entry is missing.
bool ReadEntry(const std::string &archive, const char *name, Entry &out)
{
    KoCIRD ird;
    if (!ird.OpenIRD(archive.c_str(), 1))
        return false;
    KoCIRDFile *file = ird.OpenFile(name);
    if (!file)
        return false;
    file->GetFileInfo(&out.info);
    out.bytes.assign(out.info.dwLength, '\0');
    // The buffer has the length the index announces and is then cut to what was read, so a short
    // read shows up as differing bytes.
    out.bytes.resize(file->fRead(out.bytes.data(), out.info.dwLength));
    ird.CloseFile(file);
    return true;
}

TEST_F(PatchCabinet, ArchiveTargetsBecomeEntriesWithDigestAndAttributes)
{
    SetApplyHook(&ApplyPatchFile);
    const std::string pixels = Pattern(5000, 4);
    const std::string cab = Cabinet({{"Models/Avatar.ird/x.tga", pixels}});
    {
        // The archive is new: that is said, and no failure to open it is logged.
        DebugCapture log;
        ASSERT_TRUE(ExtractCabinet(cab.c_str()));
        EXPECT_EQ(std::string::npos, log.Text().find("ERROR")) << log.Text();
        EXPECT_NE(std::string::npos, log.Text().find("the new archive")) << log.Text();
    }
    // The pair is named with the extensions in capitals; paths match without regard to case.
    const std::string archive = m_install + "Models/Avatar/Avatar.ird";
    EXPECT_TRUE(std::filesystem::is_regular_file(m_install + "Models/Avatar/Avatar.IRH"));
    Entry entry{};
    ASSERT_TRUE(ReadEntry(archive, "x.tga", entry));
    EXPECT_EQ(pixels, entry.bytes);
    // The digest is taken as exactly 32 characters, without relying on a closing zero in the
    // field.
    EXPECT_EQ(Md5(pixels), std::string(entry.info.szMD5, 32));
    WIN32_FILE_ATTRIBUTE_DATA temp{};
    // The temporary file is still there after an archive target, so its attributes and times can
    // be compared with those stored in the entry.
    ASSERT_TRUE(GetFileAttributesExA((m_install + "_patchfile").c_str(), GetFileExInfoStandard, &temp));
    EXPECT_EQ(temp.dwFileAttributes, entry.info.dwAttributes);
    EXPECT_EQ(0, std::memcmp(&temp.ftLastWriteTime, &entry.info.ftLastWriteTime, sizeof(FILETIME)));
    EXPECT_EQ(0, std::memcmp(&temp.ftCreationTime, &entry.info.ftCreationTime, sizeof(FILETIME)));
    // The name is the target path up to the marker, the path is where the pair really lies:
    // Models\Avatar.ird becomes Models\Avatar\Avatar.ird, a folder named after the archive. Later
    // files of the same archive are matched by the first and written to the second.
    EXPECT_EQ(m_install + "Models\\Avatar.ird", m_archives->m_archiveName);
    EXPECT_EQ(m_install + "Models\\Avatar\\Avatar.ird", m_archives->m_archivePath);
}

TEST_F(PatchCabinet, ANewArchiveAndItsFoldersAreReadableByAllWhateverTheUmask)
{
    SetApplyHook(&ApplyPatchFile);
    const std::string cab = Cabinet({{"Models/Extra.IRD/a.txt", "a"}, {"data/new/b.cfg", "b"}});
    {
        // The strict mask covers the extraction only; the block gives the old one back before the
        // modes are checked.
        const StrictUmask strict;
        ASSERT_TRUE(ExtractCabinet(cab.c_str()));
    }
    const struct
    {
        const char *name;
        unsigned mode;
    } cases[] = {
        {"Models", 0755}, {"Models/Extra", 0755}, {"Models/Extra/Extra.IRD", 0644}, {"Models/Extra/Extra.IRH", 0644},
        {"data", 0755},   {"data/new", 0755},     {"data/new/b.cfg", 0644}};
    for (const auto &c : cases)
    {
        struct stat st;
        ASSERT_EQ(0, stat((m_install + c.name).c_str(), &st)) << c.name;
        EXPECT_EQ(c.mode, st.st_mode & 07777u) << c.name;
    }
    Entry entry{};
    ASSERT_TRUE(ReadEntry(m_install + "Models/Extra/Extra.IRD", "a.txt", entry));
    EXPECT_EQ("a", entry.bytes);
}

TEST_F(PatchCabinet, RunsOfOneArchiveAndArchivesBetween)
{
    SetApplyHook(&ApplyPatchFile);
    // The order goes A, A, B, A, B, so each archive is left and taken up again. Entries from an
    // earlier run must survive the later one.
    const std::string cab = Cabinet({{"A.IRD/1.txt", "one"},
                                     {"A.IRD/sub/2.txt", "two"},
                                     {"B/B.Ird/1.txt", "b-one"},
                                     {"A.IRD/3.txt", "three"},
                                     {"B/B.Ird/2.txt", "b-two"}});
    ASSERT_TRUE(ExtractCabinet(cab.c_str()));
    Entry entry{};
    for (auto [archive, name, bytes] :
         std::vector<std::tuple<std::string, const char *, std::string>>{{"A/A.IRD", "1.txt", "one"},
                                                                         {"A/A.IRD", "sub\\2.txt", "two"},
                                                                         {"A/A.IRD", "3.txt", "three"},
                                                                         {"B/B/B.Ird", "1.txt", "b-one"},
                                                                         {"B/B/B.Ird", "2.txt", "b-two"}})
    {
        SCOPED_TRACE(archive + " " + name);
        ASSERT_TRUE(ReadEntry(m_install + archive, name, entry));
        EXPECT_EQ(bytes, entry.bytes);
    }
    // A file of the remembered archive is written to the remembered path as it stands.
    std::filesystem::create_directories(m_install + "elsewhere");
    // An empty archive in another place. Its path is put into the target below while the
    // remembered name stays that of B.Ird, the last archive written. That 4.txt then turns up in
    // E.IRD proves the path is not worked out again for a matching name.
    KoCIRD made;
    ASSERT_TRUE(made.NewIRD((m_install + "elsewhere/E.IRD").c_str()));
    made.CloseIRD();
    std::snprintf(m_archives->m_archivePath, sizeof(m_archives->m_archivePath), "%s",
                  (m_install + "elsewhere\\E.IRD").c_str());
    WriteWholeFile(m_dir.File("four"), "four");
    ASSERT_EQ(1, ApplyPatchFile(m_dir.File("four").c_str(), (m_install + "B\\B.Ird\\4.txt").c_str()));
    ASSERT_TRUE(ReadEntry(m_install + "elsewhere/E.IRD", "4.txt", entry));
    EXPECT_EQ("four", entry.bytes);
}

// Records which archive is compacted, and how many entries it held then.
class CountingArchiveTarget : public PatchArchiveTarget
{
  public:
    std::vector<std::pair<std::string, int>> m_optimized;

  protected:
    int OptimizeArchive(KoCIRD &ird) override
    {
        // Noted before the base class compacts and before the new file is added, so the first run
        // on Full counts 2 entries and not 3.
        m_optimized.emplace_back(m_archivePath, ird.GetTotalFileNum());
        return PatchArchiveTarget::OptimizeArchive(ird);
    }
};

// An archive at install/<folder>/<name>.IRD holding the given entries.
void MakeArchive(const std::string &install, const std::string &folder, const std::string &name,
                 const std::vector<std::string> &entries)
{
    std::filesystem::create_directories(install + folder);
    KoCIRD ird;
    ASSERT_TRUE(ird.NewIRD((install + folder + "/" + name + ".IRD").c_str()));
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    attributes.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    // Each entry's content is its own name, and the path starts with a backslash for the archive's
    // root. An ASSERT failing here leaves only this helper; the calling test goes on.
    for (const std::string &entry : entries)
        ASSERT_TRUE(ird.PatchFile(("\\" + entry).c_str(), entry.data(), static_cast<unsigned>(entry.size()),
                                  Md5(entry).c_str(), attributes));
    // Closed so that the extraction can open the finished pair from disk.
    ird.CloseIRD();
}

TEST_F(PatchCabinet, ARunOfOneArchiveIsCompactedOnceAndOnlyWithMoreThanOneEntry)
{
    auto counting = std::make_shared<CountingArchiveTarget>();
    CountingArchiveTarget &archives = *counting;
    SetPatchArchiveTarget(counting);
    SetApplyHook(&ApplyPatchFile);
    MakeArchive(m_install, "Full", "Full", {"e1", "e2"});
    MakeArchive(m_install, "Single", "Single", {"only"});
    ASSERT_TRUE(ExtractCabinet(Cabinet({{"Full.IRD/1.txt", "1"},
                                        {"Full.IRD/2.txt", "2"},
                                        {"Full.IRD/3.txt", "3"},
                                        {"Single.IRD/a.txt", "a"},
                                        {"Single.IRD/b.txt", "b"},
                                        {"Full.IRD/4.txt", "4"},
                                        {"New.IRD/n.txt", "n"},
                                        {"New.IRD/m.txt", "m"}})
                                   .c_str()));
    // Full: once at the start of its first run (2 entries), once when it comes back after Single
    // (5 entries). Single held one entry when its run began: not compacted. New was empty.
    ASSERT_EQ(2u, archives.m_optimized.size());
    EXPECT_EQ(2, archives.m_optimized[0].second);
    EXPECT_EQ(5, archives.m_optimized[1].second);
    for (const auto &[path, count] : archives.m_optimized)
        EXPECT_EQ(m_install + "Full\\Full.IRD", path);
    Entry entry{};
    // Besides the new files, e1 must still be readable: it was there before both compactions.
    for (const char *name : {"1.txt", "2.txt", "3.txt", "4.txt", "e1"})
    {
        ASSERT_TRUE(ReadEntry(m_install + "Full/Full.IRD", name, entry)) << name;
    }
    // The comma reads the entry first and then yields its bytes for the comparison.
    EXPECT_EQ("4", (ReadEntry(m_install + "Full/Full.IRD", "4.txt", entry), entry.bytes));
    ASSERT_TRUE(ReadEntry(m_install + "Single/Single.IRD", "b.txt", entry));
    EXPECT_EQ("b", entry.bytes);
    ASSERT_TRUE(ReadEntry(m_install + "New/New.IRD", "m.txt", entry));
    EXPECT_EQ("m", entry.bytes);
}

// A target that the window lets go of while the worker is putting a file into its archive (CANCEL
// during a long extraction): the worker finishes the file with the target it took.
bool g_aliveAfterRelease = false;
class ReleasedArchiveTarget : public PatchArchiveTarget
{
  public:
    // Weak on purpose: a strong reference to itself would keep the object alive and make the check
    // below meaningless.
    std::weak_ptr<PatchArchiveTarget> m_self;

  protected:
    int OptimizeArchive(KoCIRD &ird) override
    {
        // This drops the shared reference in the middle of the worker's call. If the worker held
        // none of its own, the object would be destroyed while its own method is still running.
        SetPatchArchiveTarget(nullptr);
        g_aliveAfterRelease = !m_self.expired();
        return PatchArchiveTarget::OptimizeArchive(ird);
    }
};

TEST_F(PatchCabinet, TheWorkerKeepsTheArchiveTargetItTookUntilTheFileIsDone)
{
    SetApplyHook(&ApplyPatchFile);
    // Two entries are needed, because an archive with fewer is not compacted and the override that
    // lets go of the target would never run.
    MakeArchive(m_install, "Full", "Full", {"e1", "e2"});
    auto target = std::make_shared<ReleasedArchiveTarget>();
    target->m_self = target;
    const std::weak_ptr<ReleasedArchiveTarget> watch = target;
    SetPatchArchiveTarget(target);
    target.reset(); // the window's own reference goes with the window
    g_aliveAfterRelease = false;
    // The first file is put in place; the next one finds no target and fails the extraction.
    EXPECT_FALSE(ExtractCabinet(Cabinet({{"Full.IRD/1.txt", "1"}, {"Full.IRD/2.txt", "2"}}).c_str()));
    EXPECT_TRUE(g_aliveAfterRelease);
    EXPECT_TRUE(watch.expired()) << "let go once the file was done";
    Entry entry{};
    ASSERT_TRUE(ReadEntry(m_install + "Full/Full.IRD", "1.txt", entry));
    EXPECT_EQ("1", entry.bytes);
    EXPECT_EQ((std::vector<int>{0, kPatchCodeArchiveFailed}), Drain());
}

TEST_F(PatchCabinet, AnArchiveThatCannotBeMadeShowsTheMessageAndFailsTheExtraction)
{
    SetApplyHook(&ApplyPatchFile);
    std::filesystem::create_directories(m_install + "Models");
    // A plain file with this name keeps the folder Models/Avatar, and with it the archive pair,
    // from being created.
    WriteWholeFile(m_install + "Models/Avatar", "a file where the archive's folder belongs");
    PlatformScriptedMessageBoxes boxes;
    const std::string cab = Cabinet({{"Models/Avatar.IRD/x.tga", "x"}, {"after.txt", "after"}});
    EXPECT_FALSE(ExtractCabinet(cab.c_str()));
    // The worker shows no box itself: its window shows message 5036 for the code, on its own
    // thread, and no second code follows for the same failure.
    EXPECT_EQ((std::vector<int>{0, kPatchCodeArchiveFailed}), Drain());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(std::filesystem::exists(m_install + "after.txt")) << "the extraction stops there";
}

TEST_F(PatchCabinet, AnInstallFolderWithADotStillMakesItsArchives)
{
    SetApplyHook(&ApplyPatchFile);
    // The dot sits in a folder above the archive. Cutting the path at its first dot, instead of at
    // the archive's own extension, would lose everything from ".Files" on.
    SetInstallFolder(m_dir.Path() + "/Play.Files/");
    const std::string cab = Cabinet({{"Models/Avatar.IRD/x.tga", "x"}});
    ASSERT_TRUE(ExtractCabinet(cab.c_str()));
    Entry entry{};
    ASSERT_TRUE(ReadEntry(m_install + "Models/Avatar/Avatar.IRD", "x.tga", entry));
    EXPECT_EQ("x", entry.bytes);
}

TEST(PatchApply, TheMarkerIsTheLeftmostInAnyCase)
{
    struct Case
    {
        const char *path;
        long at; // -1: none
    };
    // The position is that of the dot. The extension must be followed by a backslash, so
    // "x.IRDy\z" and a path ending in "x.ird" have no marker, while "q.IrD\" has one with nothing
    // behind it. With two markers the first wins: in "a\b.iRd\c.IRD\d" it is 3.
    const Case cases[] = {
        {"a\\b.iRd\\c.IRD\\d", 3}, {"x.IRD\\y", 1}, {"x.IRDy\\z", -1}, {"x.ird", -1}, {"q.IrD\\", 1}, {"", -1}};
    for (const Case &c : cases)
    {
        const char *found = FindArchiveMarker(c.path);
        EXPECT_EQ(c.at, found ? found - c.path : -1) << c.path;
    }
    char out[33];
    // A well-known MD5 test value, so the helper is checked against the standard and not only
    // against itself, as in the archive tests above.
    Md5Hex(out, "abc", 3);
    EXPECT_STREQ("900150983cd24fb0d6963f7d28e17f72", out);
    Md5Hex(out, "", 0);
    EXPECT_STREQ("d41d8cd98f00b204e9800998ecf8427e", out);
}
} // namespace
