// The patch procedure on its worker thread against a scripted patch server on 127.0.0.1: the
// version file's decisions, the patch list's order, the codes and phases the window sees, stops
// during and between transfers, and a copy of the sample install brought from version 1 to 3.
#include "KoCIRD.h"
#include "PatchArchiveTarget.h"
#include "PatchCabinet.h"
#include "PatchDownload.h"
#include "PatchProcedure.h"
#include "PatchWorkerState.h"

#include "Platform/Base/WinModuleTesting.h"
#include "Platform/Base/WinSync.h"
#include "Platform/Net/NetStateTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"
#include "SbPatchServer.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/GcabCabinet.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/ScriptedHttpServer.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Found by the assertions through the pair's own (global) namespace.
static bool operator==(const PatchPair &a, const PatchPair &b)
{
    return a.current == b.current && a.total == b.total;
}
// gtest calls this when a comparison of pairs fails, so a mismatch reads as 400/600 instead of a
// dump of the struct's bytes.
static void PrintTo(const PatchPair &p, std::ostream *out)
{
    *out << p.current << "/" << p.total;
}

namespace
{
ScriptedHttpServer::Answer NotFound()
{
    ScriptedHttpServer::Answer answer;
    answer.statusLine = "HTTP/1.0 404 Not Found";
    return answer;
}

// Both numbers lie above WM_USER (1024), the range left to a window's own messages, and Pump tells
// the two kinds apart by them alone.
const UINT kProgressMessage = 1124;
const UINT kCodeMessage = 1125;
// VersionIni writes the same 12 as SelfUpdateVersion, so runs with it go on to the patch list; a
// file that says 13 leads to the self-update instead. Change the two together.
const uint32_t kOwnVersion = 12;

// The size is what the list claims, not the cabinet's real length. The byte totals the tests
// expect are sums of these numbers.
struct Record
{
    uint32_t version;
    uint32_t size;
};

// Lays each record out as three little-endian 32-bit words, the third 0, so a record takes 12
// bytes. {3, 100} becomes 03 00 00 00, 64 00 00 00, 00 00 00 00. Shifting byte by byte keeps the
// result the same whatever the host's byte order.
std::string List(const std::vector<Record> &records)
{
    std::string bytes;
    for (const Record &r : records)
        for (uint32_t word : {r.version, r.size, 0u})
            for (int i = 0; i < 4; i++)
                bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
    return bytes;
}

// What the window saw of one run.
struct Seen
{
    std::vector<int> codes;
    std::vector<uint32_t> phases; // of every progress message read, in order
    bool twoWaiting = false;      // a second progress message waited beside an unread one
    PatchStatus last{};           // the snapshot after the thread ended
    // Stays false when the thread could not be started or was still running after Start's 60
    // seconds.
    bool ended = false;
};

// The worker's record, the hooks, the module folder and the offline switch are global to the
// process. SetUp points them at this test's scratch folder and window, and TearDown has to put
// each back, or the next test would inherit them.
class PatchProcedure : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Comes before any window is created, so that the tests need no display.
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        WNDCLASSA wc{};
        // The window procedure does nothing of its own: Pump takes the worker's messages straight
        // from the queue and does not dispatch them.
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "PatchProcedureTest";
        RegisterClassA(&wc);
        m_window = CreateWindowExA(0, "PatchProcedureTest", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_NE(nullptr, m_window);
        m_program = m_dir.Path() + "/program";
        // Ends in a slash, so tests append file names directly; m_program has none and needs "/"
        // in between.
        m_install = m_dir.Path() + "/install/";
        std::filesystem::create_directories(m_program);
        std::filesystem::create_directories(m_install);
        // The worker saves version.ini and Sorbeting.cab in the module folder. Without this they
        // would land beside the test's own binary.
        PlatformSetModuleFolder(m_program.c_str());
        SetApplyHook(&ApplyPatchFile);
        SetPatchArchiveTarget(m_archives);
    }
    void TearDown() override
    {
        // The worker goes first: it may still be using the hooks, the fetch calls and the window
        // that the next lines take away.
        StopPatchThread();
        SetApplyHook(nullptr);
        SetPatchArchiveTarget(nullptr);
        SetPatchFetchCalls(nullptr, nullptr);
        PlatformSetOfflineForTesting(false);
        PlatformSetModuleFolder(nullptr);
        g_PatchWorker.window = nullptr;
        MSG msg;
        // With a null window this takes whatever waits for the whole thread. A code or progress
        // message left by a test that did not pump would otherwise be counted in the next test's
        // Seen.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        DestroyWindow(m_window);
    }

    // The extra text follows the [PATH] section: a bare key such as InstallPath=Sorbeting still
    // belongs to [PATH], while a key of another section must bring its own header, as [FUNCTION]
    // does.
    std::string VersionIni(uint32_t latest, const std::string &more = "") const
    {
        return "[VERSION]\r\nSelfUpdateVersion=12\r\nLatestVersion=" + std::to_string(latest) +
               "\r\n[PATH]\r\nRegRoot=Software\\Quarnetz\\Sorbeting\r\nPatchRoot=" + m_server.Url("/root") + "\r\n" +
               more;
    }
    // A cabinet of the files, as the server's patch of that version.
    void ScriptPatch(uint32_t version, const std::vector<GcabFile> &files)
    {
        const std::string cab = MakeGcabCabinet(m_dir.Path(), std::to_string(version) + ".cab", files, true);
        // A failed ASSERT leaves only this helper. The test itself runs on, already marked as
        // failed, with no cabinet scripted for that version.
        ASSERT_FALSE(cab.empty());
        m_server.ScriptBody("/root/new/" + std::to_string(version) + ".cab", ReadWholeFile(cab));
    }
    // Takes what waits in the queue as the window would.
    void Pump(Seen &seen)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == kCodeMessage)
                seen.codes.push_back(static_cast<int>(msg.lParam));
            else if (msg.message == kProgressMessage)
            {
                // Looked for without removing it, and before the snapshot is read: up to that read
                // the message just taken counts as unread, so no second one may wait. After the
                // read another may rightly follow.
                MSG other;
                if (PeekMessageA(&other, nullptr, kProgressMessage, kProgressMessage, PM_NOREMOVE))
                    seen.twoWaiting = true;
                // This is the phase of the newest snapshot, not of the moment the message was
                // posted, so phases can be skipped or repeated. The pointer is used only between
                // lock and unlock.
                seen.phases.push_back(LockStatusSnapshot()->phase);
                UnlockStatusSnapshot();
            }
        }
    }
    // Starts the worker and reads its messages until it ends.
    Seen Start(const char *installPath, const std::string &versionUrl = "")
    {
        Seen seen;
        const std::string url = versionUrl.empty() ? m_server.Url("/version.ini") : versionUrl;
        HANDLE thread =
            StartPatchThread(m_window, kProgressMessage, kCodeMessage, url.c_str(), installPath, kOwnVersion);
        EXPECT_NE(nullptr, thread);
        if (!thread)
            return seen;
        // The limit keeps a worker that hangs from hanging the test as well; the run then fails on
        // seen.ended.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline)
        {
            Pump(seen);
            // Waits at most 5 ms, so that the queue is read again and again while the worker runs,
            // much as a window's message loop would do it.
            if (WaitForSingleObject(thread, 5) == WAIT_OBJECT_0)
            {
                seen.ended = true;
                break;
            }
        }
        // What the worker posted between the last Pump and its end is still in the queue. Without
        // this second reading the last code or the final phase could be lost.
        Pump(seen);
        EXPECT_TRUE(seen.ended);
        // Copied whole under the lock, so that the tests can look at it later without holding
        // anything.
        seen.last = *LockStatusSnapshot();
        UnlockStatusSnapshot();
        return seen;
    }
    Seen Run()
    {
        return Start(m_install.c_str());
    }
    // The paths the server was asked for, in order.
    std::vector<std::string> Asked() const
    {
        // Cuts out the part between the first two blanks of a request. In "GET /version.ini
        // HTTP/1.0" the blanks are at 3 and 16, which gives the 12 characters from 4 on. The
        // server's record grows over the whole test, so a test with several runs has to note the
        // count before each.
        std::vector<std::string> paths;
        for (const std::string &request : m_server.Requests())
        {
            size_t start = request.find(' ') + 1;
            paths.push_back(request.substr(start, request.find(' ', start) - start));
        }
        return paths;
    }
    std::string Installed() const
    {
        // Returned as the raw text, not as a number, so that a line end or blank written after the
        // version would show in the comparison.
        return ReadWholeFile(m_install + "verinfo.pkg");
    }

    ScratchDir m_dir;
    ScriptedHttpServer m_server;
    std::string m_program;
    std::string m_install;
    HWND m_window = nullptr;
    std::shared_ptr<PatchArchiveTarget> m_archives = std::make_shared<PatchArchiveTarget>();
};

TEST_F(PatchProcedure, AnInstallAtTheLatestVersionFetchesNothingMore)
{
    m_server.ScriptBody("/version.ini", VersionIni(7));
    // Installed 7 equals LatestVersion 7, so the worker is done before it asks for the patch list.
    WriteWholeFile(m_install + "verinfo.pkg", "7");
    Seen seen = Run();
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseDone), seen.last.phase);
    EXPECT_EQ(std::vector<std::string>{"/version.ini"}, Asked());
    EXPECT_TRUE(seen.codes.empty());
    EXPECT_EQ(VersionIni(7), ReadWholeFile(m_program + "/version.ini")) << "beside the program";
}

TEST_F(PatchProcedure, PatchingSwitchedOffFetchesNothingMore)
{
    for (const char *value : {"false", "FALSE", "False"})
    {
        SCOPED_TRACE(value);
        m_server.ScriptBody("/version.ini", VersionIni(9, "[FUNCTION]\r\nPartialPatch=" + std::string(value) + "\r\n"));
        // The requests of the earlier rounds are still in the record, so each round counts from
        // here.
        const size_t before = Asked().size();
        Seen seen = Run();
        EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseDone), seen.last.phase);
        EXPECT_EQ(before + 1, Asked().size()) << "the version file alone";
        // The run ends as done, yet it records no version: LatestVersion 9 must not appear as
        // installed when nothing was patched.
        EXPECT_FALSE(std::filesystem::exists(m_install + "verinfo.pkg"));
    }
}

TEST_F(PatchProcedure, WithoutVerinfoEveryPatchIsNewerAndTheLastIsRecorded)
{
    m_server.ScriptBody("/version.ini", VersionIni(2));
    m_server.ScriptBody("/root/patchinfo.dat", List({{1, 10}, {2, 20}}));
    ScriptPatch(1, {{"one.txt", "1"}});
    ScriptPatch(2, {{"two.txt", "2"}});
    Seen seen = Run();
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseDone), seen.last.phase);
    EXPECT_EQ("2", Installed()) << "decimal text without a line end";
    EXPECT_EQ("1", ReadWholeFile(m_install + "one.txt"));
    EXPECT_EQ("2", ReadWholeFile(m_install + "two.txt"));
    EXPECT_EQ((PatchPair{2, 2}), seen.last.patches);
    // 10 + 20, taken from the list's size fields.
    EXPECT_EQ((PatchPair{30, 30}), seen.last.bytes);
    EXPECT_EQ((std::vector<int>{0, 0}), seen.codes) << "each extraction begins with 0";
}

TEST_F(PatchProcedure, AListOutOfOrderSkipsWhatIsNoLongerNewer)
{
    DebugCapture debug;
    m_server.ScriptBody("/version.ini", VersionIni(5));
    // Installed is 2. Counted beforehand, 3, 5 and 4 are newer: three patches of 100 + 300 + 200 =
    // 600 bytes. While patching, each record is compared with the version reached so far: 1 is
    // old, 3 and 5 are applied, and 4 is then older than 5. So the run ends at 2 of 3 patches and
    // 400 of 600 bytes, and still counts as done.
    m_server.ScriptBody("/root/patchinfo.dat", List({{1, 9}, {3, 100}, {5, 300}, {4, 200}}));
    ScriptPatch(3, {{"three.txt", "3"}});
    ScriptPatch(5, {{"five.txt", "5"}});
    // Served although it is not expected to be asked for, so that its absence below means it was
    // skipped and not that a fetch failed.
    ScriptPatch(4, {{"four.txt", "4"}});
    WriteWholeFile(m_install + "verinfo.pkg", "2");
    Seen seen = Run();
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseDone), seen.last.phase);
    EXPECT_EQ((std::vector<std::string>{"/version.ini", "/root/patchinfo.dat", "/root/new/3.cab", "/root/new/5.cab"}),
              Asked());
    EXPECT_EQ("5", Installed());
    EXPECT_FALSE(std::filesystem::exists(m_install + "four.txt"));
    EXPECT_EQ(3u, seen.last.patches.total);
    EXPECT_EQ(2u, seen.last.patches.current);
    EXPECT_EQ(600u, seen.last.bytes.total);
    EXPECT_EQ(400u, seen.last.bytes.current);
    // The debug output has a line of version and size for each patch applied, and none for the
    // skipped one.
    EXPECT_NE(std::string::npos, debug.Text().find("3 100\n5 300\n"));
    EXPECT_EQ(std::string::npos, debug.Text().find("4 200\n"));
}

TEST_F(PatchProcedure, AListOfNoWholeRecordsOrNoneAtAllFails)
{
    struct Case
    {
        const char *what;
        std::string list;
    };
    // 25 bytes are two records of 12 and one byte over; the whole list is refused, not just the
    // odd byte. The empty list is fetched but holds no record, which is a failure too, since
    // LatestVersion 4 is newer than the installed 1.
    const Case cases[] = {{"25 bytes", std::string(25, '\x01')}, {"empty", ""}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_server.ScriptBody("/version.ini", VersionIni(4));
        m_server.ScriptBody("/root/patchinfo.dat", c.list);
        WriteWholeFile(m_install + "verinfo.pkg", "1");
        Seen seen = Run();
        EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseFailed), seen.last.phase);
        for (const std::string &path : Asked())
            EXPECT_EQ(std::string::npos, path.find("/new/")) << path;
        EXPECT_EQ("1", Installed());
        if (c.list.size() == 25)
        {
            EXPECT_TRUE(seen.codes.empty()) << "no code of its own";
        }
    }
}

// A fetch to file that answers every address with a version file asking for a self-update.
std::vector<std::string> g_fetched;
// The fetch calls are plain function pointers without a context argument, hence the global list of
// addresses. Returning 1 lets the worker go on and read the file written here.
int SelfUpdateFetch(const char *address, const char *localPath, DWORD, DWORD)
{
    g_fetched.push_back(address);
    WriteWholeFile(localPath, "[VERSION]\nSelfUpdateVersion=13\n");
    return 1;
}

TEST_F(PatchProcedure, ANewerPatchClientIsFetchedBesideTheProgramAndHandedOver)
{
    // 13 is not the worker's own 12, so the self-update comes before any patching: LatestVersion 9
    // is newer than nothing installed, yet the list is not asked for. The new file's address is
    // the version file's with its last part replaced, /version.ini becoming /Sorbeting.cab.
    const std::string ini = "[VERSION]\r\nSelfUpdateVersion=13\r\nLatestVersion=9\r\n";
    m_server.ScriptBody("/version.ini", ini);
    m_server.ScriptBody("/Sorbeting.cab", "the new patch client");
    Seen seen = Run();
    EXPECT_EQ((std::vector<std::string>{"/version.ini", "/Sorbeting.cab"}), Asked());
    EXPECT_EQ("the new patch client", ReadWholeFile(m_program + "/Sorbeting.cab"));
    // Code 16 reports that the new client is there. The phase is nevertheless the failed one, as
    // this run patched nothing.
    EXPECT_EQ(std::vector<int>{16}, seen.codes);
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseFailed), seen.last.phase);
    ASSERT_FALSE(seen.phases.empty());
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseFailed), seen.phases.back()) << "the final snapshot comes after 16";

    // Missing on the server: code 15.
    m_server.Script("/Sorbeting.cab", NotFound());
    seen = Run();
    EXPECT_EQ(std::vector<int>{15}, seen.codes);
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseFailed), seen.last.phase);

    // An address too short to hold the file name it would replace: code 15, nothing more fetched.
    g_fetched.clear();
    SetPatchFetchCalls(&SelfUpdateFetch, nullptr);
    // "h/v.ini" has 7 characters and "Sorbeting.cab" 13.
    seen = Start(m_install.c_str(), "h/v.ini");
    EXPECT_EQ(std::vector<std::string>{"h/v.ini"}, g_fetched);
    EXPECT_EQ(std::vector<int>{15}, seen.codes);
}

TEST_F(PatchProcedure, FailuresBeforeTheListPostTheirCodes)
{
    struct Case
    {
        const char *what;
        std::string ini; // "" : not on the server
        int code;
    };
    const std::string root = m_server.Url("/root");
    const Case cases[] = {
        {"off line", "-", 2},
        {"version file not fetched", "", 2},
        {"no RegRoot", "[VERSION]\r\nLatestVersion=5\r\n[PATH]\r\nPatchRoot=" + root + "\r\n", 12},
        {"empty RegRoot", "[VERSION]\r\nLatestVersion=5\r\n[PATH]\r\nRegRoot=\r\nPatchRoot=" + root + "\r\n", 12},
        {"no PatchRoot", "[VERSION]\r\nLatestVersion=5\r\n[PATH]\r\nRegRoot=x\r\n", 12},
        {"no install folder", VersionIni(5) + "InstallPath=Sorbeting\r\n", 13},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        // Set anew in every round, so only the first one is off line. Its "-" is served like any
        // other version file; the server must not even see a request for it.
        PlatformSetOfflineForTesting(what == "off line");
        if (c.ini.empty())
            m_server.Script("/version.ini", NotFound());
        else
            m_server.ScriptBody("/version.ini", c.ini);
        const size_t before = m_server.Requests().size();
        // A null install folder gives code 13 even though the version file has an InstallPath key:
        // that key does not stand in for the folder.
        Seen seen = Start(what == "no install folder" ? nullptr : m_install.c_str());
        EXPECT_EQ(std::vector<int>{c.code}, seen.codes);
        EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseFailed), seen.last.phase);
        if (what == "off line")
        {
            EXPECT_EQ(before, m_server.Requests().size());
        }
        for (const std::string &path : Asked())
            EXPECT_EQ(std::string::npos, path.find("patchinfo")) << path;
    }
}

TEST_F(PatchProcedure, AddressesThatDoNotFitAreNotFetched)
{
    // A PatchRoot of 1023 characters: the list's address cannot be formed in 260.
    const std::string root = m_server.Url("/") + std::string(1023 - m_server.Url("/").size(), 'r');
    // 1023 characters are also the most ReadVersionFile keeps of a PatchRoot, so the root reaches
    // the worker uncut and it is the joined address that is too long.
    m_server.ScriptBody("/version.ini",
                        "[VERSION]\r\nLatestVersion=5\r\n[PATH]\r\nRegRoot=x\r\nPatchRoot=" + root + "\r\n");
    WriteWholeFile(m_install + "verinfo.pkg", "1");
    Seen seen = Run();
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseFailed), seen.last.phase);
    EXPECT_EQ(std::vector<std::string>{"/version.ini"}, Asked());
    EXPECT_EQ("1", Installed());
}

// Fetches that note the worker's phase as each begins.
std::vector<uint32_t> g_phases;
// Runs on the worker's thread, so live.phase is what the worker set before this fetch, free of the
// delay and coalescing of the snapshots. The test reads g_phases after the thread has ended and
// needs no lock for it.
int PhaseFetchToFile(const char *address, const char *localPath, DWORD limit, DWORD expected)
{
    g_phases.push_back(g_PatchWorker.live.phase);
    return FetchToFile(address, localPath, limit, expected);
}
DWORD PhaseFetchToMemory(const char *address, char *buffer, size_t capacity)
{
    g_phases.push_back(g_PatchWorker.live.phase);
    return FetchToMemory(address, buffer, capacity);
}

TEST_F(PatchProcedure, TheWindowSeesTheFirstPhasesAndOneProgressMessageAtATime)
{
    m_server.ScriptBody("/version.ini", VersionIni(2));
    m_server.ScriptBody("/root/patchinfo.dat", List({{2, 5}}));
    ScriptPatch(2, {{"a.txt", std::string(20000, 'a')}, {"b.txt", std::string(20000, 'b')}});
    WriteWholeFile(m_install + "verinfo.pkg", "1");
    g_phases.clear();
    SetPatchFetchCalls(&PhaseFetchToFile, &PhaseFetchToMemory);
    Seen seen = Run();
    // In the order of the fetches: 1 for the version file, 2 for the patch list, 5 for the
    // cabinet.
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 5}), g_phases) << "the worker's phase at each fetch";
    // How many of them the window catches depends on when it reads, as the messages are coalesced;
    // it sees them in order, nothing else, and last the final one.
    ASSERT_FALSE(seen.phases.empty());
    const std::vector<uint32_t> allowed = {1, 2, 5, 6};
    // Checks that the phases seen are a subsequence of the allowed ones, repeats included, as a
    // match does not move the position on. 1, 5, 5, 6 passes with positions 0, 2, 2, 3; for 5, 2
    // the search runs on to 4, the end, and fails.
    size_t at = 0;
    for (uint32_t phase : seen.phases)
    {
        while (at < allowed.size() && allowed[at] != phase)
            at++;
        EXPECT_LT(at, allowed.size()) << "phase " << phase << " out of order or unexpected";
    }
    EXPECT_EQ(6u, seen.phases.back());
    EXPECT_FALSE(seen.twoWaiting);
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseDone), seen.last.phase);
    EXPECT_EQ((PatchPair{2, 2}), seen.last.files) << "the newest snapshot";
    EXPECT_EQ(0u, seen.last.downloading);
    EXPECT_EQ("2", Installed());
}

TEST_F(PatchProcedure, AStopDuringARawTransferEndsTheWorkerAtOnce)
{
    DebugCapture debug;
    m_server.ScriptBody("/version.ini", VersionIni(2));
    m_server.ScriptBody("/root/patchinfo.dat", List({{2, 5}}));
    // Promises 100000 bytes, sends 5000 and then goes silent, so the worker sits in the middle of
    // the transfer for as long as nobody stops it.
    ScriptedHttpServer::Answer stalled;
    stalled.headers = {"Content-Length: 100000"};
    stalled.body = std::string(100000, 'c');
    stalled.sendBytes = 5000;
    stalled.stall = true;
    m_server.Script("/root/new/2.cab", stalled);
    WriteWholeFile(m_install + "verinfo.pkg", "1");
    ASSERT_NE(nullptr, StartPatchThread(m_window, kProgressMessage, kCodeMessage, m_server.Url("/version.ini").c_str(),
                                        m_install.c_str(), kOwnVersion));
    // Without this wait the stop could arrive before the cabinet was asked for, and the test would
    // show a stop between steps instead.
    ASSERT_TRUE(m_server.WaitForStall(20000));
    StopPatchThread();
    EXPECT_EQ(nullptr, g_PatchWorker.thread);
    EXPECT_EQ(std::string::npos, debug.Text().find("has not ended")) << "it ended within the wait";
    // The snapshot outlives the worker: it can be read after the thread has ended and its handle
    // is gone.
    const PatchStatus *s = LockStatusSnapshot();
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseCancelled), s->phase);
    EXPECT_EQ(1u, s->downloading) << "the cabinet was being fetched";
    UnlockStatusSnapshot();
    EXPECT_EQ("1", Installed());
    size_t cabinets = 0;
    for (const std::string &path : Asked())
        cabinets += path == "/root/new/2.cab";
    EXPECT_EQ(1u, cabinets) << "no further try after the stop";

    StopPatchThread(); // without a worker: nothing
    EXPECT_EQ(nullptr, g_PatchWorker.thread);
}

// A fetch that does not heed the stop: it waits until the test lets it go.
std::atomic<bool> g_blocked{false};
// Both flags are atomic because two threads share them: the worker sets g_blocked, the test sets
// g_release.
std::atomic<bool> g_release{false};
int DeafFetchToFile(const char *, const char *, DWORD, DWORD)
{
    g_blocked = true;
    // Lets the worker end by itself if the test leaves early on a failed ASSERT and never sets
    // g_release.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!g_release && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
}

TEST_F(PatchProcedure, AWorkerThatDoesNotEndIsLeftRunningAndNoOtherStarts)
{
    g_blocked = false;
    g_release = false;
    DebugCapture debug;
    m_server.ScriptBody("/version.ini", VersionIni(1));
    WriteWholeFile(m_install + "verinfo.pkg", "1");
    SetPatchFetchCalls(&DeafFetchToFile, nullptr);
    ASSERT_NE(nullptr, StartPatchThread(m_window, kProgressMessage, kCodeMessage, m_server.Url("/version.ini").c_str(),
                                        m_install.c_str(), kOwnVersion));
    // The worker has to be inside the fetch already. Stopped earlier, it could notice the stop and
    // end in time.
    while (!g_blocked)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Waits its full 5000 ms here, then gives up the handle while the thread runs on. That is why
    // a null g_PatchWorker.thread alone does not mean that a new worker may start.
    StopPatchThread();
    EXPECT_EQ(nullptr, g_PatchWorker.thread);
    EXPECT_NE(std::string::npos, debug.Text().find("has not ended within 5000 ms"));
    EXPECT_EQ(nullptr, StartPatchThread(m_window, kProgressMessage, kCodeMessage, m_server.Url("/version.ini").c_str(),
                                        m_install.c_str(), kOwnVersion))
        << "the record is still the old worker's";

    // Put back before the release, so that the worker started below fetches from the server and
    // not through the deaf call.
    SetPatchFetchCalls(nullptr, nullptr);
    g_release = true;
    HANDLE thread = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The old worker needs a moment to end after its release, and until then each start is refused
    // with null; so the start is tried again every 5 ms.
    while (!thread && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        thread = StartPatchThread(m_window, kProgressMessage, kCodeMessage, m_server.Url("/version.ini").c_str(),
                                  m_install.c_str(), kOwnVersion);
    }
    ASSERT_NE(nullptr, thread) << "once it has ended, a new worker starts";
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(thread, 30000));
    // Installed 1 equals LatestVersion 1, so the new worker has only the version file to fetch.
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseDone), LockStatusSnapshot()->phase);
    UnlockStatusSnapshot();
}

// Fetches that let the window's stop arrive right after the fetch of the file named.
std::string g_stopAfter;
// The stop is set after the transfer, and the result still reports what the fetch did. The worker
// therefore cannot learn of the stop from the result and has to look at cancel itself before its
// next step.
int StoppingFetchToFile(const char *address, const char *localPath, DWORD limit, DWORD expected)
{
    int result = FetchToFile(address, localPath, limit, expected);
    if (std::string(address).find(g_stopAfter) != std::string::npos)
        g_PatchWorker.cancel = true;
    return result;
}
DWORD StoppingFetchToMemory(const char *address, char *buffer, size_t capacity)
{
    DWORD result = FetchToMemory(address, buffer, capacity);
    if (std::string(address).find(g_stopAfter) != std::string::npos)
        g_PatchWorker.cancel = true;
    return result;
}

TEST_F(PatchProcedure, AStopBetweenStepsEndsTheWorkerCancelled)
{
    m_server.ScriptBody("/version.ini", VersionIni(3));
    m_server.ScriptBody("/root/patchinfo.dat", List({{2, 5}, {3, 5}}));
    ScriptPatch(2, {{"two.txt", "2"}});
    ScriptPatch(3, {{"three.txt", "3"}});
    SetPatchFetchCalls(&StoppingFetchToFile, &StoppingFetchToMemory);
    struct Case
    {
        const char *after;
        size_t asked;
    };
    // Each count includes the request after which the stop comes: one for the version file, two
    // with the list, three with the first cabinet. Any more would mean that the worker went on
    // after the stop.
    const Case cases[] = {{"version.ini", 1}, {"patchinfo.dat", 2}, {"new/2.cab", 3}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.after);
        g_stopAfter = c.after;
        WriteWholeFile(m_install + "verinfo.pkg", "1");
        const size_t before = m_server.Requests().size();
        Seen seen = Run();
        EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseCancelled), seen.last.phase);
        EXPECT_EQ(before + c.asked, m_server.Requests().size());
        EXPECT_EQ("1", Installed()) << "a stop noticed after an extraction leaves the version as it was";
    }
    // The extraction looks at the stop before each file: a stop right after the fetch extracts
    // nothing.
    EXPECT_FALSE(std::filesystem::exists(m_install + "two.txt"));
    // No address contains this, so the run goes through to the end. It also shows that a new start
    // clears the cancel flag left by the round before.
    g_stopAfter = "nothing of that name";
    Run();
    EXPECT_EQ("3", Installed()) << "the next run applies that patch again";
    EXPECT_EQ("2", ReadWholeFile(m_install + "two.txt"));
}

TEST_F(PatchProcedure, AFailureInAPatchLeavesThePreviousVersionForTheNextRun)
{
    m_server.ScriptBody("/version.ini", VersionIni(3));
    m_server.ScriptBody("/root/patchinfo.dat", List({{2, 5}, {3, 5}}));
    ScriptPatch(2, {{"two.txt", "2"}});
    const std::string good =
        ReadWholeFile(MakeGcabCabinet(m_dir.Path(), "3.cab", {{"three.txt", std::string(30000, '3')}}, false));
    // The cabinet has to be longer than the 2000 bytes cut off; otherwise the unsigned subtraction
    // wraps round and substr returns the whole, intact file.
    m_server.ScriptBody("/root/new/3.cab", good.substr(0, good.size() - 2000));
    WriteWholeFile(m_install + "verinfo.pkg", "1");
    Seen seen = Run();
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseFailed), seen.last.phase);
    // A 0 as each of the two extractions begins, then 5 when the shortened cabinet fails.
    EXPECT_EQ((std::vector<int>{0, 0, 5}), seen.codes);
    // The version is recorded after each patch and not once at the end, so patch 2 stays installed
    // and the next run asks for 3.cab alone.
    EXPECT_EQ("2", Installed());

    m_server.ScriptBody("/root/new/3.cab", good);
    const size_t before = m_server.Requests().size();
    seen = Run();
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseDone), seen.last.phase);
    EXPECT_EQ("3", Installed());
    EXPECT_EQ(std::string(30000, '3'), ReadWholeFile(m_install + "three.txt"));
    const std::vector<std::string> asked = Asked();
    EXPECT_EQ((std::vector<std::string>{"/version.ini", "/root/patchinfo.dat", "/root/new/3.cab"}),
              std::vector<std::string>(asked.begin() + static_cast<long>(before), asked.end()));
}

// Gives an entry's content and the digest the archive stores for it; false when the archive or the
// entry cannot be opened.
bool ReadEntry(const std::string &archive, const char *name, std::string &bytes, std::string &digest)
{
    KoCIRD ird;
    if (!ird.OpenIRD(archive.c_str(), 1))
        return false;
    KoCIRDFile *file = ird.OpenFile(name);
    if (!file)
        return false;
    KoIRDFILEINFO info{};
    file->GetFileInfo(&info);
    bytes.assign(info.dwLength, '\0');
    // Cut to what was really read, so that a short read shows as a difference from the source
    // file.
    bytes.resize(file->fRead(bytes.data(), info.dwLength));
    // Exactly 32 characters are taken, so no terminating zero is needed in the field.
    digest.assign(info.szMD5, 32);
    ird.CloseFile(file);
    return true;
}

TEST_F(PatchProcedure, TheSampleInstallIsBroughtFromVersionOneToThree)
{
    // The worker changes the install in place; patching a copy leaves the sample at version 1 for
    // the next run of the tests.
    std::filesystem::copy(SB_SAMPLE_INSTALL, m_install, std::filesystem::copy_options::recursive);
    const std::string sample = Installed();
    ASSERT_EQ(1u, ParseInstalledVersion(sample.data(), sample.size()));
    std::string error;
    const std::string served = m_dir.Path() + "/served";
    ASSERT_TRUE(SbPatchServer::Build(SB_PATCH_SERVER_SOURCES, served, m_server.Url("/"), error)) << error;
    m_server.ServeFolder("/", served);

    Seen seen = Run();
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseDone), seen.last.phase);
    EXPECT_EQ("3", Installed());
    const std::string sources = std::string(SB_PATCH_SERVER_SOURCES) + "/patches/";
    EXPECT_EQ(ReadWholeFile(sources + "2/data/patched.txt"), ReadWholeFile(m_install + "data/patched.txt"));
    struct Expected
    {
        std::string archive;
        const char *entry;
        std::string source;
    };
    // In the patch sources the archive is a folder directly under its group, Models/Extra.IRD.
    // Installed, it is a file in a folder of its own name, Models/Extra/Extra.IRD. The first entry
    // goes to an archive under Terrain, the second comes with patch 3.
    const Expected entries[] = {
        {m_install + "Models/Terrain/Map/Map.IRD", "Patched\\note.txt",
         sources + "2/Models/Terrain/Map.IRD/Patched/note.txt"},
        {m_install + "Models/Extra/Extra.IRD", "extra.txt", sources + "3/Models/Extra.IRD/extra.txt"},
    };
    for (const Expected &e : entries)
    {
        SCOPED_TRACE(e.entry);
        std::string bytes, digest;
        ASSERT_TRUE(ReadEntry(e.archive, e.entry, bytes, digest));
        EXPECT_EQ(ReadWholeFile(e.source), bytes);
        // 32 hex digits and the terminating zero.
        char expected[33];
        Md5Hex(expected, bytes.data(), bytes.size());
        EXPECT_EQ(expected, digest);
    }

    const size_t before = m_server.Requests().size();
    seen = Run();
    EXPECT_EQ(static_cast<uint32_t>(kPatchPhaseDone), seen.last.phase);
    EXPECT_EQ(before + 1, m_server.Requests().size()) << "the version file alone";
}

TEST(PatchProcedureReaders, InstalledVersionsAndListRecords)
{
    struct Case
    {
        std::string text;
        uint32_t version;
    };
    // Blanks and a sign may lead, and reading ends at the first character that is no digit. Values
    // beyond a signed 32-bit number are held at its limits, and a negative one is then taken as
    // unsigned: -1294967296 + 4294967296 = 3000000000.
    const Case cases[] = {
        {"", 0},
        {"12", 12},
        {"1\n", 1},
        {"  \t+42abc", 42},
        {"-1", 0xFFFFFFFFu},
        {"x5", 0},
        {"99999999999999999999", 2147483647u},
        {"-99999999999999999999", 0x80000000u},
        {"-1294967296", 3000000000u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.version, ParseInstalledVersion(c.text.data(), c.text.size())) << c.text;
    // Only the length given is read.
    EXPECT_EQ(12u, ParseInstalledVersion("1234", 2));

    ScratchDir dir;
    EXPECT_EQ(0u, ReadInstalledVersion(dir.File("missing").c_str()));
    // The file is longer than the 259 bytes read, but the 7 stands at its start, so the cut does
    // no harm.
    EXPECT_EQ(7u, ReadInstalledVersion(dir.Write("long", "7" + std::string(300, ' ')).c_str()));
    EXPECT_EQ(0u, ReadInstalledVersion(dir.Write("late", std::string(259, ' ') + "7").c_str()))
        << "read within 259 bytes";
    // The folder "made" does not exist yet, so the write has to create it. 3000000000 is above the
    // signed limit and must still come back unchanged.
    ASSERT_TRUE(WriteInstalledVersion(dir.File("made/verinfo.pkg").c_str(), 3000000000u));
    EXPECT_EQ(3000000000u, ReadInstalledVersion(dir.File("made/verinfo.pkg").c_str()));

    const std::string list = List({{3, 100}, {0xFFFFFFFFu, 7}, {1, 2}});
    const PatchRecord r = ReadPatchRecord(list.data(), 1);
    EXPECT_EQ(0xFFFFFFFFu, r.version) << "unsigned";
    EXPECT_EQ(7u, r.size);
    PatchPair patches{}, bytes{};
    // Newer than 2 are 3 and 0xFFFFFFFF, the latter only because versions compare as unsigned; as
    // a signed number it would be -1. That makes two patches of 100 + 7 = 107 bytes, with both
    // current counts at 0.
    CountNewerPatches(list.data(), 3, 2, &patches, &bytes);
    EXPECT_EQ((PatchPair{0, 2}), patches);
    EXPECT_EQ((PatchPair{0, 107}), bytes);
}

TEST(PatchProcedureReaders, TheVersionFile)
{
    ScratchDir dir;
    const std::string path = dir.Write("version.ini", "[VERSION]\nSelfUpdateVersion=13\nLatestVersion=4294967295\n"
                                                      "[PATH]\nRegRoot=r\nPatchRoot=http://h/p\n"
                                                      "[FUNCTION]\nPartialPatch=FALSE2\n");
    PatchVersionFile v;
    ReadVersionFile(path.c_str(), &v);
    EXPECT_EQ(13u, v.selfUpdateVersion);
    EXPECT_EQ(0xFFFFFFFFu, v.latestVersion);
    EXPECT_TRUE(v.hasRegRoot);
    // A slash is added to the root, so that names such as patchinfo.dat can be appended directly.
    EXPECT_STREQ("http://h/p/", v.patchRoot);
    EXPECT_TRUE(v.partialPatch) << "only the whole word switches it off";

    const std::string longRoot(1100, 'p');
    // Reads into the same v on purpose: keys missing from this file must fall back to their
    // defaults and not keep the values 4294967295 and true from the first one.
    ReadVersionFile(dir.Write("long.ini", "[PATH]\nPatchRoot=" + longRoot + "\n").c_str(), &v);
    EXPECT_EQ(std::string(1023, 'p') + "/", v.patchRoot) << "cut to 1023 characters";
    EXPECT_FALSE(v.hasRegRoot);
    EXPECT_EQ(0u, v.latestVersion);
    EXPECT_TRUE(v.partialPatch);
}
} // namespace
