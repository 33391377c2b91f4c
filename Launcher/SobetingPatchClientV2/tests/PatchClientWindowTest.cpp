// The patch client's window, headless: its start checks, the version address, the worker's
// progress and codes on screen, the keys and presses it keeps away, closing, starting the game
// through the recording program as the launcher, and the hand-offs to the updater and the settings
// program.
#include "PatchClientWindow.h"

#include "PatchLaunch.h"

#include "Platform/Base/WinSync.h"

#include <chrono>
#include <cstring>
#include <thread>

using namespace PatchClientTest;

namespace
{
// The application's own key; the patcher's key below is its subkey, so the cases can set an
// install path with or without patcher data beside it.
const char kInstallKey[] = "Software\\Quarnetz\\Sorbeting";
const char kPatcherKey[] = "Software\\Quarnetz\\Sorbeting\\Patcher";

// Everything but the phase is zeroed, so the item name is empty and the patch, download and byte
// counts are 0 until a case fills them.
PatchStatus Status(uint32_t phase)
{
    PatchStatus status{};
    status.phase = phase;
    return status;
}
} // namespace

// Each case prepares the registry and the program path, then runs a whole window. A failed check
// must end the program before the worker starts; a passed one must hand the install path to the
// worker.
TEST_F(PatchClientWindow, StartChecksTheRegistryAndTheInstallPath)
{
    struct Case
    {
        const char *what;
        bool patcherKey;
        bool patcherVersion;
        const char *installPath; // null: no value
        const char *programPath; // null: the scratch program
        const char *message;     // null: the worker starts
    };
    const std::string scratch = m_program + "/";
    // The path check ignores letter case and the kind of separator: "C:\GAME\" accepts both
    // "c:\game\..." and "c:/game/...", but not "c:\other\...". A missing or empty install path is
    // no error. A missing Patcher key is none either; only a key that lacks its version counts as
    // corrupted.
    const Case cases[] = {
        {"no Patcher key, no install path", false, false, nullptr, nullptr, nullptr},
        {"Patcher key with its version", true, true, nullptr, nullptr, nullptr},
        {"Patcher key without a version", true, false, nullptr, nullptr,
         "registry corrupted. re-installing recommended"},
        {"empty install path", false, false, "", nullptr, nullptr},
        {"install path in another case", false, false, "C:\\GAME\\", "c:\\game\\SobetingPatchClientV2.exe", nullptr},
        {"install path with the other separator", false, false, "C:\\GAME\\", "c:/game/SobetingPatchClientV2.exe",
         nullptr},
        {"program outside the install", false, false, "C:\\GAME\\", "c:\\other\\SobetingPatchClientV2.exe",
         "installed path is differ from current path. re-installing recommended"},
        {"the scratch install", false, false, scratch.c_str(), nullptr, nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The keys of the case before must be gone: the Patcher key without a version would
        // otherwise fail the cases after it too.
        std::filesystem::remove_all(m_dir.Path() + "/config");
        std::filesystem::create_directories(m_dir.Path() + "/config");
        if (c.patcherKey)
        {
            MakeKey(HKEY_CURRENT_USER, kPatcherKey);
            if (c.patcherVersion)
            {
                HKEY key = nullptr;
                ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kPatcherKey, 0, KEY_ALL_ACCESS, &key));
                const DWORD one = 1;
                RegSetValueExA(key, "Version", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4);
                RegCloseKey(key);
            }
        }
        if (c.installPath)
            SetValue(HKEY_CURRENT_USER, kInstallKey, "InstallPath", c.installPath);
        // Made anew for each case, so the box count starts at 0 and a box can only come from this
        // case's window.
        PlatformScriptedMessageBoxes boxes;
        TestWindow window;
        Prepare(window);
        // Set after Prepare and before Run, since the check compares this path while the window
        // starts.
        if (c.programPath)
            window.m_programPath = c.programPath;
        bool running = false;
        // The state is read inside the callback because the window handle is no longer valid once
        // Run has returned. If the start checks fail, running stays false.
        window.m_onStart = [&running](TestWindow &w) {
            running = IsWindow(w.m_hWnd) && w.m_workerStarted;
            w.EndDialog(IDCANCEL);
        };
        Run(window);
        if (c.message)
        {
            ASSERT_EQ(1u, boxes.Boxes().size());
            EXPECT_EQ(c.message, boxes.Boxes()[0].text);
            EXPECT_EQ("SorbetingPatcher", boxes.Boxes()[0].caption);
            EXPECT_EQ(nullptr, boxes.Boxes()[0].owner);
            EXPECT_FALSE(window.m_workerStarted);
            EXPECT_TRUE(m_quitPosted) << "the program ends";
        }
        else
        {
            EXPECT_TRUE(running);
            // The worker gets the registry's text unchanged, so "C:\GAME\" keeps its capitals and
            // its last separator even though the comparison ignores case; no value arrives as an
            // empty string.
            EXPECT_EQ(c.installPath ? c.installPath : "", window.m_workerInstallPath);
            EXPECT_TRUE(boxes.Boxes().empty());
            EXPECT_FALSE(m_quitPosted);
        }
    }
}

// The built-in address is used only when verurl.ini does not exist. A file that is there but lacks
// the value under [URL] gives an empty address, not the built-in one.
TEST_F(PatchClientWindow, VersionAddressComesFromVerurlIniOrTheBuild)
{
    struct Case
    {
        const char *what;
        bool file;
        std::string text;
        std::string address;
    };
    // 17 characters and 300 more make 317. The worker must get the first 259 of them: the 17 and
    // 242 of the a's.
    const std::string longAddress = "http://127.0.0.1/" + std::string(300, 'a');
    const Case cases[] = {
        {"the file's address", true, "[URL]\r\nversionurl=http://127.0.0.1:8080/sg/version.ini\r\n",
         "http://127.0.0.1:8080/sg/version.ini"},
        {"a file without the value", true, "[URL]\r\nother=1\r\n", ""},
        {"the value in another section", true, "[PATH]\r\nversionurl=http://x/\r\n", ""},
        {"an address past 259 characters is cut", true, "[URL]\nversionurl=" + longAddress + "\n",
         longAddress.substr(0, 259)},
        {"no file", false, "", SB_VERSION_URL},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removed first so that no case reads the file written by the one before; the last case
        // depends on it.
        std::filesystem::remove(m_program + "/verurl.ini");
        if (c.file)
            WriteWholeFile(m_program + "/verurl.ini", c.text);
        PlatformScriptedMessageBoxes boxes;
        TestWindow window;
        Prepare(window);
        window.m_onStart = [](TestWindow &w) { w.EndDialog(IDCANCEL); };
        Run(window);
        EXPECT_TRUE(window.m_workerStarted);
        EXPECT_EQ(c.address, window.m_workerUrl);
    }
}

// The cases run in order on a single window, and what a snapshot leaves alone stays on screen. The
// extraction case relies on this: its total of 100 and " 10%" were set by the case before it, so
// moving or removing a case can change what the next one should expect.
TEST_F(PatchClientWindow, ProgressSnapshotsToTextsAndBars)
{
    // A null text or a bar of -1 means that the case does not check that control. Bars count in
    // thousandths, so 1000 is full; percentages are padded to three places, as in "  0%", " 33%"
    // and "100%".
    struct Case
    {
        const char *what;
        PatchStatus status;
        const char *statusText;
        const char *item;
        const char *counter;
        int fileBar;
        const char *filePercent;
        int totalBar;
        const char *totalPercent;
    };
    // The file bar is done / length and the total bar is (applied + done) / all, both rounded to
    // the nearest. With 1 of 3 and 0 of 6: 333 and 1/6 = 167. With 2 of 3 and 3 of 6: 667 and 5/6
    // = 833. A length or a total of 0 must give 0 and not divide.
    auto downloading = [](uint32_t done, uint32_t length, uint32_t applied, uint32_t all) {
        PatchStatus s = Status(kPatchPhasePatching);
        s.downloading = 1;
        // While downloading, the name is shown from its last backslash on, that backslash
        // included: "\3.cab". A name with no backslash, such as "note.txt", is shown whole.
        std::strcpy(s.itemName, "Sorbeting\\new\\3.cab");
        s.patches = {2, 3};
        s.download = {done, length};
        s.bytes = {applied, all};
        return s;
    };
    // Still carries the download of 1 of 3, so the file bar goes to 333, while its byte counts of
    // 0 of 0 must not reset the total bar.
    PatchStatus extracting = downloading(1, 3, 0, 0);
    extracting.downloading = 0;
    std::strcpy(extracting.itemName, "note.txt");
    // Without an announced length the 500 bytes received count in neither bar: the file bar is 0
    // with no percentage, and the total is 100 / 1000 = 100, not 600.
    PatchStatus unannounced = downloading(500, kNoAnnouncedLength, 100, 1000);
    PatchStatus unterminated = downloading(1, 2, 0, 4);
    // Fills the array to its last byte, leaving no terminating zero. The window has to stop at the
    // array's size and show exactly that many characters.
    std::memset(unterminated.itemName, 'x', sizeof unterminated.itemName);
    const std::string longName(sizeof unterminated.itemName, 'x');
    const Case cases[] = {
        {"phase 0", Status(0), "initializing...", "", "", 0, "", 0, ""},
        {"phase 1", Status(1), "initializing...", "", "", 0, "", 0, ""},
        {"phase 2", Status(2), "retrieving update information...", "", "", 0, "", 0, ""},
        {"downloading, a third", downloading(1, 3, 0, 6), "downloading patch files...", "\\3.cab", "2  / 3 ", 333,
         " 33%", 167, " 17%"},
        {"downloading, rounded up", downloading(2, 3, 3, 6), "downloading patch files...", "\\3.cab", "2  / 3 ", 667,
         " 67%", 833, " 83%"},
        {"downloading, total 0", downloading(5, 0, 0, 0), "downloading patch files...", "\\3.cab", "2  / 3 ", 0, "  0%",
         0, "  0%"},
        {"no announced length", unannounced, "downloading patch files...", "\\3.cab", "2  / 3 ", 0, "", 100, " 10%"},
        {"extracting keeps the total bar", extracting, "extracting patch files...", "note.txt", "2  / 3 ", 333, " 33%",
         100, " 10%"},
        {"a name without its end", unterminated, "downloading patch files...", longName.c_str(), "2  / 3 ", 500, " 50%",
         250, " 25%"},
        {"phase 7", Status(7), "", nullptr, nullptr, -1, nullptr, -1, nullptr},
        {"phase 8", Status(8), "", nullptr, nullptr, -1, nullptr, -1, nullptr},
    };
    PlatformScriptedMessageBoxes boxes;
    TestWindow window;
    Prepare(window);
    // The controls exist only while the dialog runs, so every comparison is made in here.
    window.m_onStart = [&](TestWindow &w) {
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.what);
            // The handler takes the status from the published snapshot and not from a parameter,
            // so publishing has to come first.
            Publish(c.status);
            w.OnPatchProgress();
            EXPECT_EQ(c.statusText, Label(w.m_statusText));
            if (c.item)
            {
                EXPECT_EQ(c.item, Label(w.m_itemName));
            }
            if (c.counter)
            {
                EXPECT_EQ(c.counter, Label(w.m_counter));
            }
            if (c.fileBar >= 0)
            {
                EXPECT_EQ(c.fileBar, w.m_fileBar.GetPos());
            }
            if (c.filePercent)
            {
                EXPECT_EQ(c.filePercent, Label(w.m_filePercent));
            }
            if (c.totalBar >= 0)
            {
                EXPECT_EQ(c.totalBar, w.m_totalBar.GetPos());
            }
            if (c.totalPercent)
            {
                EXPECT_EQ(c.totalPercent, Label(w.m_totalPercent));
            }
            // No phase before 6 may unlock the buttons, and neither may 7 or 8.
            EXPECT_EQ(0u, w.m_bPatchComplete);
            EXPECT_FALSE(IsWindowEnabled(w.GetDlgItemHandle(IDC_START)));
            EXPECT_FALSE(IsWindowEnabled(w.GetDlgItemHandle(IDC_CHECK)));
        }
        // Phase 6: complete, both bars full, the counters, START and CHECK.
        PatchStatus done = Status(kPatchPhaseDone);
        // No byte or download counts are set: the full bars and both "100%" must come from the
        // phase alone. The counter still comes from the snapshot.
        done.patches = {3, 3};
        Publish(done);
        w.OnPatchProgress();
        EXPECT_EQ("patch process is done...", Label(w.m_statusText));
        EXPECT_EQ(1u, w.m_bPatchComplete);
        EXPECT_EQ(1000, w.m_fileBar.GetPos());
        EXPECT_EQ(1000, w.m_totalBar.GetPos());
        EXPECT_EQ("100%", Label(w.m_filePercent));
        EXPECT_EQ("100%", Label(w.m_totalPercent));
        EXPECT_EQ("3  / 3 ", Label(w.m_counter));
        EXPECT_EQ("", Label(w.m_itemName));
        EXPECT_TRUE(IsWindowEnabled(w.GetDlgItemHandle(IDC_START)));
        EXPECT_TRUE(IsWindowEnabled(w.GetDlgItemHandle(IDC_CHECK)));
        EXPECT_EQ("Ver 1.12", Label(w.m_versionText));
        w.EndDialog(IDCANCEL);
    };
    Run(window);
    EXPECT_TRUE(boxes.Boxes().empty()) << "closing after the patch is complete shows nothing";
}

// Runs the messages waiting for the window (the window's own posts among them).
static void Pump()
{
    MSG msg;
    // PM_REMOVE takes messages without blocking, so the loop ends when the queue is empty. They go
    // straight to the window procedure and do not pass the application's key filter.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// Codes 6 to 9 are only remembered, and a failed snapshot shows the last one. Other codes show
// their box at once, and the failed snapshot must then add none. {8, 8, 8, 6, 6, 6, 2} therefore
// gives one box, for 2; {0, 5} gives one, for 5; and no code at all gives "unknown error".
TEST_F(PatchClientWindow, EachFailureOfTheWorkerShowsOneMessage)
{
    struct Case
    {
        const char *what;
        std::vector<int32_t> codes; // posted before the last snapshot
        uint32_t phase;             // of the last snapshot
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        // Every try of a download posts its code: the last one is shown once the procedure fails.
        {"a download failing in all six tries", {8, 8, 8, 6, 6, 6}, kPatchPhaseFailed, {"failed to use WININET"}},
        {"the patch list failing", {9, 9, 9, 7, 7, 7}, kPatchPhaseFailed, {"failed to use MEMORYbyWININET"}},
        // The failure's own code stands for the tries before it.
        {"the version file failing", {8, 8, 8, 6, 6, 6, 2}, kPatchPhaseFailed, {"failed to download Version.ini"}},
        // A try that failed before one that succeeded is no failure.
        {"a download that came on its fourth try", {8, 8, 8, 0}, kPatchPhaseDone, {}},
        {"a stop during a download", {8}, kPatchPhaseCancelled, {}},
        // No code at all (an empty patch list, a cabinet the server does not have).
        {"a failure without a code", {}, kPatchPhaseFailed, {"unknown error"}},
        {"an extraction failing", {0, 5}, kPatchPhaseFailed, {"CRC check failure"}},
        {"an archive that cannot be made",
         {0, kPatchCodeArchiveFailed},
         kPatchPhaseFailed,
         {"failed to create IRD file"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        PlatformScriptedMessageBoxes boxes;
        TestWindow window;
        Prepare(window);
        window.m_onStart = [&](TestWindow &w) {
            // Posted codes wait until Pump, so the final snapshot is already published when the
            // first of them is handled, as when the worker runs ahead of the window. The progress
            // message is queued last and finds the codes already seen.
            for (int32_t code : c.codes)
                w.PostMessage(WM_PATCH_CODE, 0, code);
            Publish(Status(c.phase));
            w.PostMessage(WM_PATCH_PROGRESS);
            Pump();
            // A second look at the last snapshot shows nothing more.
            w.OnPatchProgress();
            Pump();
            w.EndDialog(IDCANCEL);
        };
        Run(window);
        const auto shown = boxes.Boxes();
        std::vector<std::string> texts;
        // The texts are compared as a whole list, so a missing box, a second one or a wrong order
        // all fail.
        for (const auto &box : shown)
            texts.push_back(box.text);
        EXPECT_EQ(c.messages, texts);
        // This box differs from those of the other codes, which carry the application's name, an
        // owner and a warning icon (see the next test).
        if (!shown.empty() && c.messages[0] == "failed to create IRD file")
        {
            EXPECT_EQ("SorbetingPatcher", shown[0].caption);
            EXPECT_EQ(nullptr, shown[0].owner);
            EXPECT_EQ(static_cast<UINT>(MB_OK), shown[0].type);
        }
    }
}

// One window takes all the codes in turn, which also shows that a code's message neither closes
// the window nor stops later codes from being shown.
TEST_F(PatchClientWindow, CodesShowTheirMessagesAndTheWindowStays)
{
    struct Case
    {
        int32_t code;
        const char *message; // null: none
    };
    // Codes without a text of their own fall back to "unknown error", negative ones included. Code
    // 12 follows the four held ones and must bring only its own box, not theirs as well.
    const Case cases[] = {
        {0, nullptr},
        {2, "failed to download Version.ini"},
        {4, "failed to read file"},
        {5, "CRC check failure"},
        // A download's tries: held until the procedure's end (below).
        {6, nullptr},
        {7, nullptr},
        {8, nullptr},
        {9, nullptr},
        {12, "failed to read registry"},
        {13, "failed to read install path"},
        {15, "cannot find Sorbeting.cab"},
        {1, "unknown error"},
        {3, "unknown error"},
        {10, "unknown error"},
        {11, "unknown error"},
        {14, "unknown error"},
        {18, "unknown error"},
        {-1, "unknown error"},
    };
    PlatformScriptedMessageBoxes boxes;
    TestWindow window;
    Prepare(window);
    window.m_onStart = [&](TestWindow &w) {
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.code);
            // SendMessage returns only after the handler has run, so the count before and after
            // tells exactly what this code showed.
            const size_t before = boxes.Boxes().size();
            // As the worker posts it: the code in the second parameter.
            w.SendMessage(WM_PATCH_CODE, 0, c.code);
            const auto shown = boxes.Boxes();
            if (!c.message)
            {
                EXPECT_EQ(before, shown.size());
                continue;
            }
            ASSERT_EQ(before + 1, shown.size());
            EXPECT_EQ(c.message, shown.back().text);
            EXPECT_EQ("Sorbeting", shown.back().caption) << "the application's name";
            EXPECT_EQ(w.m_hWnd, shown.back().owner);
            EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION), shown.back().type);
            EXPECT_TRUE(IsWindow(w.m_hWnd));
        }
        Publish(Status(kPatchPhaseDone));
        w.OnPatchProgress();
        w.EndDialog(IDCANCEL);
    };
    Run(window);
    EXPECT_FALSE(m_quitPosted);
}

// Calls the application's filter directly, without a window. A result of true means that the
// message is swallowed before any dialog handling can see it.
TEST_F(PatchClientWindow, FilterDropsKeysAndRightPresses)
{
    struct Case
    {
        UINT message;
        WPARAM key;
        bool dropped;
    };
    // The left and right codes of shift and control are dropped, while 0x10 and 0x11 pass. Escape
    // must pass because it closes the window. Of the right button only the press and the double
    // click are dropped, not the release.
    const Case cases[] = {
        {WM_KEYDOWN, VK_TAB, true},    {WM_KEYUP, VK_TAB, true},       {WM_SYSKEYDOWN, VK_MENU, true},
        {WM_KEYDOWN, VK_SPACE, true},  {WM_CHAR, ' ', true},           {WM_KEYDOWN, VK_APPS, true},
        {WM_KEYDOWN, VK_LSHIFT, true}, {WM_KEYDOWN, VK_RSHIFT, true},  {WM_KEYDOWN, VK_LCONTROL, true},
        {WM_KEYUP, VK_RCONTROL, true}, {WM_KEYDOWN, VK_RETURN, true},  {WM_KEYUP, VK_RETURN, true},
        {WM_CHAR, '\r', true},         {WM_KEYDOWN, 0x10, false},      {WM_KEYDOWN, 0x11, false},
        {WM_KEYDOWN, 'A', false},      {WM_KEYDOWN, VK_ESCAPE, false}, {WM_RBUTTONDOWN, 0, true},
        {WM_RBUTTONDBLCLK, 0, true},   {WM_RBUTTONUP, 0, false},       {WM_LBUTTONDOWN, 0, false},
    };
    for (const Case &c : cases)
    {
        // Only the message and its key are set, the window handle staying null: the filter has to
        // decide from these two alone.
        MSG msg{};
        msg.message = c.message;
        msg.wParam = c.key;
        // The comparison with FALSE turns the BOOL into a bool, so any nonzero result counts as
        // dropped.
        EXPECT_EQ(c.dropped, m_app.PreTranslateMessage(&msg) != FALSE) << c.message << " " << c.key;
    }
}

namespace
{
// Phase 2 arrives with an Enter before it; on the first tick phase 6 arrives with an Enter after it.
class EnterWindow : public TestWindow
{
  public:
    // Path of the file that the recording program writes, copied from the fixture's member of the
    // same name before Run.
    std::string m_record;
    // Starts as true, so that the test fails if the timer never fires and nothing was looked at.
    bool m_startedEarly = true;
    std::string m_statusBefore;

  protected:
    // The second half of the test, run once because the timer is killed first. The record and the
    // status text are read before phase 6 is published, so they show what the first Enter did.
    void OnTimer(UINT_PTR id) override
    {
        KillTimer(id);
        m_startedEarly = std::filesystem::exists(m_record);
        m_statusBefore = m_statusText.GetText();
        Publish(Status(kPatchPhaseDone));
        // Queue order matters: the progress message is handled first and completes the patch, so
        // the Enter behind it finds a window that may start the game.
        PostMessageA(m_hWnd, WM_PATCH_PROGRESS, 0, 0);
        PostMessageA(m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    }
};
} // namespace

// The same key is sent twice: before phase 6 it must do nothing, not even close the dialog, and
// after it it must start the launcher.
TEST_F(PatchClientWindow, EnterStartsTheGameOnlyOnceThePatchIsComplete)
{
    PlaceRecorder("_L.exe");
    PlatformScriptedMessageBoxes boxes;
    EnterWindow window;
    Prepare(window);
    window.m_record = m_record;
    window.m_onStart = [](TestWindow &w) {
        Publish(Status(kPatchPhasePatchList));
        // The dialog's own Enter would close it: the filter keeps it away.
        PostMessageA(w.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageA(w.m_hWnd, WM_KEYUP, VK_RETURN, 0);
        PostMessageA(w.m_hWnd, WM_RBUTTONDOWN, 0, 0);
        // A press on the background drags the window by its caption.
        PostMessageA(w.m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(20, 30));
        PostMessageA(w.m_hWnd, WM_PATCH_PROGRESS, 0, 0);
        // Leaves the messages posted above time to be handled before the timer looks at their
        // effect.
        w.SetTimer(1, 50, nullptr);
    };
    EXPECT_EQ(IDOK, Run(window)) << "the window ends when the launcher ends";
    EXPECT_FALSE(window.m_startedEarly) << "Enter before phase 6 starts nothing";
    EXPECT_EQ("retrieving update information...", window.m_statusBefore);
    RecordedRun run;
    ASSERT_TRUE(ReadRecordedRun(m_record, run)) << "Enter after phase 6 started the launcher";
    // One caption press for the one left press: the right press posted before it must not have
    // caused any.
    ASSERT_EQ(1u, window.m_captionPresses.size());
    EXPECT_EQ(static_cast<WPARAM>(HTCAPTION), window.m_captionPresses[0]);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(PatchClientWindow, CancelStopsTheWorkerAndDestroyDeletesTheVersionFile)
{
    // A worker that waits on a server that never answers.
    ScriptedHttpServer server;
    // The server takes the request and sends no byte, which keeps the worker blocked inside its
    // download.
    ScriptedHttpServer::Answer stall;
    stall.sendBytes = 0;
    stall.stall = true;
    server.Script("/version.ini", stall);
    WriteWholeFile(m_program + "/verurl.ini", "[URL]\nversionurl=" + server.Url("/version.ini") + "\n");
    // Left in place to show that closing the window deletes it.
    WriteWholeFile(m_program + "/version.ini", "[VERSION]\n");
    {
        PlatformScriptedMessageBoxes boxes;
        TestWindow window;
        Prepare(window);
        // Runs the actual worker thread, which the stop has to end; the other tests only look at
        // whether and with what the worker would have been started.
        window.m_realWorker = true;
        window.m_onStart = [&server](TestWindow &w) {
            // Cancelling earlier could meet a worker that has not reached the server yet. The wait
            // makes sure that the stop interrupts a blocked request.
            EXPECT_TRUE(server.WaitForStall(10000));
            PostMessageA(w.m_hWnd, WM_COMMAND, IDC_CANCELPATCH, 0);
        };
        EXPECT_EQ(IDCANCEL, Run(window));
        EXPECT_TRUE(window.m_workerStarted);
        EXPECT_EQ(nullptr, g_PatchWorker.thread) << "the worker was stopped";
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_EQ("patch terminated by user request", boxes.Boxes()[0].text);
        EXPECT_EQ("SorbetingPatcher", boxes.Boxes()[0].caption);
        EXPECT_EQ(nullptr, boxes.Boxes()[0].owner);
        EXPECT_FALSE(std::filesystem::exists(m_program + "/version.ini"));
    }
    // After phase 6, Escape closes without a message.
    PlatformScriptedMessageBoxes boxes;
    // Both ways of closing return IDCANCEL, so the missing message box is what tells a finished
    // patch from an interrupted one.
    TestWindow window;
    Prepare(window);
    window.m_onStart = [](TestWindow &w) {
        Publish(Status(kPatchPhaseDone));
        w.OnPatchProgress();
        PostMessageA(w.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    EXPECT_EQ(IDCANCEL, Run(window));
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The recorder stands in for the launcher under the name _L.exe and notes its arguments and its
// working folder, which are compared in full, order included.
TEST_F(PatchClientWindow, StartingTheGameFromCommandLines)
{
    PlaceRecorder("_L.exe");
    // The carriage returns are dropped and the line feeds kept. The launcher's argument splitting
    // breaks at the space but not at a line feed, so the text arrives as "-first" and
    // "line\nsecond\n".
    WriteWholeFile(m_program + "/args", "-first line\r\nsecond\r\n");
    const std::string self = m_program + "/Sorbeting.exe";
    struct Case
    {
        std::string line;
        std::vector<std::string> tokens;
    };
    // The login text is cut at each '|' and its parts go after /id, /timestamp and /fingerprint. A
    // missing third part leaves a bare "/fingerprint", a fourth part is ignored, and the program's
    // own path is skipped. With the path alone no login argument is passed at all.
    const Case cases[] = {
        {self, {}},
        {"p1|p2|p3", {"/idp1", "/timestampp2", "/fingerprintp3"}},
        {self + " p1|p2|p3", {"/idp1", "/timestampp2", "/fingerprintp3"}},
        {"p1|p2", {"/idp1", "/timestampp2", "/fingerprint"}},
        {"p1|p2|p3|p4", {"/idp1", "/timestampp2", "/fingerprintp3"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.line);
        // A record left by the previous case would hide a launcher that did not start.
        std::filesystem::remove(m_record);
        PlatformSetCommandLineText(c.line.c_str());
        PlatformScriptedMessageBoxes boxes;
        TestWindow window;
        Prepare(window);
        window.m_onStart = [](TestWindow &w) {
            Publish(Status(kPatchPhaseDone));
            w.OnPatchProgress();
            PostMessageA(w.m_hWnd, WM_COMMAND, IDC_START, 0);
        };
        EXPECT_EQ(IDOK, Run(window));
        RecordedRun run;
        // No waiting is needed: the window ends only after the launcher has ended, so the record
        // is complete.
        ASSERT_TRUE(ReadRecordedRun(m_record, run));
        std::vector<std::string> expected = {"_L.exe", SB_LAUNCHER_START_TOKEN};
        expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
        // The two lines of "args" reach the launcher with one line feed.
        expected.push_back("-first");
        expected.push_back("line\nsecond\n");
        EXPECT_EQ(expected, run.arguments);
        // Canonical paths are compared, so a symbolic link in the scratch folder's path makes no
        // difference.
        EXPECT_EQ(std::filesystem::canonical(m_program), std::filesystem::canonical(run.folder));
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

TEST_F(PatchClientWindow, StartBeforeThePatchIsCompleteShowsRunPatchFirst)
{
    PlaceRecorder("_L.exe");
    PlatformScriptedMessageBoxes boxes;
    TestWindow window;
    Prepare(window);
    // START is disabled at this point, so the handler is called directly. IDABORT as the result
    // proves that the window was ended here and not by a start, which would give IDOK.
    window.m_onStart = [](TestWindow &w) {
        w.OnStart();
        EXPECT_TRUE(IsWindow(w.m_hWnd));
        w.EndDialog(IDABORT);
    };
    EXPECT_EQ(IDABORT, Run(window));
    EXPECT_FALSE(std::filesystem::exists(m_record));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("run patch first", boxes.Boxes()[0].text);
    EXPECT_EQ("SorbetingPatcher", boxes.Boxes()[0].caption);
    EXPECT_EQ(nullptr, boxes.Boxes()[0].owner);
}

// Covers the start that the progress handler makes itself when the check box is set. It blocks the
// window's thread until the launcher ends, so what holds during that time is checked from a second
// thread.
TEST_F(PatchClientWindow, CheckBoxStartsTheGameUnderTheLockWithThePresenceEvent)
{
    PlaceRecorder("_L.exe");
    // This registry key is what makes the window create the presence event; the next test leaves
    // it out.
    MakeKey(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + SB_OUTSIDE_COMPONENT_CLSID).c_str());
    // The instance mutex is given up before the launcher runs.
    g_hInstanceMutex = CreateMutexA(nullptr, TRUE, "SorbetingDaebak");
    ASSERT_NE(nullptr, g_hInstanceMutex);
    const std::string eventName = PresenceEventName(m_program + "/Sorbeting.exe");
    PlatformScriptedMessageBoxes boxes;
    TestWindow window;
    Prepare(window);
    bool checked = false;
    std::thread watcher = WatchWhileRunning([&](const RecordedRun &) {
        // This only works from another thread: a critical section can be entered again by its
        // owner, so the window's own thread would always succeed.
        EXPECT_FALSE(TryEnterCriticalSection(&g_PatchWorker.lock)) << "the progress handler holds the lock";
        EXPECT_EQ("100%", window.m_filePercent.GetText());
        EXPECT_EQ("100%", window.m_totalPercent.GetText());
        // The window minimises itself just after the launcher started, while the launcher waits.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The launcher may be running before the window is minimised, so the state is polled, for
        // 20 seconds at most.
        while (!IsIconic(window.m_hWnd) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(IsIconic(window.m_hWnd));
        EXPECT_EQ(nullptr, g_hInstanceMutex);
        // Creating an event under a name in use opens the existing one and reports
        // ERROR_ALREADY_EXISTS. The error has to be read before another call can change it.
        HANDLE event = CreateEventA(nullptr, FALSE, FALSE, eventName.c_str());
        EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError()) << eventName;
        CloseHandle(event);
        checked = true;
    });
    window.m_onStart = [](TestWindow &w) {
        CheckDlgButton(w.m_hWnd, IDC_AUTOSTART, BST_CHECKED);
        Publish(Status(kPatchPhaseDone));
        // No START press is sent: phase 6 together with the checked box must be enough.
        PostMessageA(w.m_hWnd, WM_PATCH_PROGRESS, 0, 0);
    };
    EXPECT_EQ(IDOK, Run(window));
    watcher.join();
    // Guards against a watcher that never saw the launcher and so checked nothing. The join before
    // it makes the flag safe to read.
    EXPECT_TRUE(checked);
    // The separators become underscores and the program's file name is replaced by the launcher's:
    // "/g/Play/" gives "_g_Play_", and "_L.exe" follows, hence the two underscores in a row.
    EXPECT_EQ("_g_Play__L.exe", PresenceEventName("/g/Play/Sorbeting.exe"));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(PatchClientWindow, NoPresenceEventWithoutTheComponent)
{
    PlaceRecorder("_L.exe");
    const std::string eventName = PresenceEventName(m_program + "/Sorbeting.exe");
    TestWindow window;
    Prepare(window);
    std::thread watcher = WatchWhileRunning([&](const RecordedRun &) {
        HANDLE event = CreateEventA(nullptr, FALSE, FALSE, eventName.c_str());
        // ERROR_SUCCESS means that this call made the event itself, so nobody held that name while
        // the launcher ran.
        EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
        CloseHandle(event);
    });
    window.m_onStart = [](TestWindow &w) {
        Publish(Status(kPatchPhaseDone));
        w.OnPatchProgress();
        PostMessageA(w.m_hWnd, WM_COMMAND, IDC_START, 0);
    };
    EXPECT_EQ(IDOK, Run(window));
    watcher.join();
}

// No recorder is placed, so there is no _L.exe to start. The window still ends with IDOK, the same
// result as after a successful start.
TEST_F(PatchClientWindow, MissingLauncherEndsTheWindowWithoutAMessage)
{
    PlatformScriptedMessageBoxes boxes;
    TestWindow window;
    Prepare(window);
    window.m_onStart = [](TestWindow &w) {
        Publish(Status(kPatchPhaseDone));
        w.OnPatchProgress();
        w.OnStart();
    };
    EXPECT_EQ(IDOK, Run(window));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(PatchClientWindow, SelfUpdateFindsALateCabinetAndStartsTheUpdater)
{
    PlaceRecorder("DZUpdater.exe");
    PlatformSetCommandLineText((m_program + "/Sorbeting.exe p1|p2|p3").c_str());
    g_hInstanceMutex = CreateMutexA(nullptr, TRUE, "SorbetingDaebak");
    PlatformScriptedMessageBoxes boxes;
    TestWindow window;
    Prepare(window);
    // The cabinet appears after one second, well inside the roughly 3.3 seconds for which the
    // window keeps looking, so a single look at the start would miss it.
    std::thread writer([this] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        WriteWholeFile(m_program + "/Sorbeting.cab", "MSCF");
    });
    window.m_onStart = [](TestWindow &w) { PostMessageA(w.m_hWnd, WM_PATCH_CODE, 0, kPatchCodeSelfUpdateReady); };
    Run(window);
    writer.join();
    EXPECT_TRUE(m_quitPosted) << "the patch client ends";
    EXPECT_EQ(nullptr, g_hInstanceMutex) << "the updater may take the mutex";
    RecordedRun run;
    // The patch client does not wait for the updater, so Run may return before the record is
    // written; hence the wait of up to 10 seconds.
    ASSERT_TRUE(WaitForRecordedRun(m_record, run, 10000));
    // The login tokens without the program's own word: the updater restarts the program with them.
    const std::vector<std::string> expected = {"DZUpdater.exe", SB_UPDATER_START_TOKEN, "Sorbeting.cab", "p1|p2|p3"};
    EXPECT_EQ(expected, run.arguments);
    EXPECT_EQ(std::filesystem::canonical(m_program), std::filesystem::canonical(run.folder));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(PatchClientWindow, SelfUpdateWithoutCabinetOrUpdaterEndsWithItsMessage)
{
    {
        // No cabinet: about 3.3 s of looking, then 5003.
        PlaceRecorder("DZUpdater.exe");
        PlatformScriptedMessageBoxes boxes;
        TestWindow window;
        Prepare(window);
        window.m_onStart = [](TestWindow &w) { w.OnPatchCode(kPatchCodeSelfUpdateReady); };
        const auto start = std::chrono::steady_clock::now();
        Run(window);
        const auto waited = std::chrono::steady_clock::now() - start;
        // The bound lies a little below the full 3.3 seconds to leave room for timer inaccuracy,
        // yet proves that the window did not give up at once.
        EXPECT_GE(waited, std::chrono::milliseconds(3200));
        EXPECT_TRUE(m_quitPosted);
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_EQ("cannnot find Sorbeting.cab", boxes.Boxes()[0].text);
        EXPECT_EQ("SorbetingPatcher", boxes.Boxes()[0].caption);
        // The updater was in place, so it was the missing cabinet alone that kept it from
        // starting.
        EXPECT_FALSE(std::filesystem::exists(m_record));
    }
    // The cabinet but no updater: 5004.
    std::filesystem::remove(m_program + "/DZUpdater.exe");
    // With the cabinet there from the start, the search succeeds and only the missing updater can
    // end the program.
    WriteWholeFile(m_program + "/Sorbeting.cab", "MSCF");
    PlatformScriptedMessageBoxes boxes;
    TestWindow window;
    Prepare(window);
    window.m_onStart = [](TestWindow &w) { w.OnPatchCode(kPatchCodeSelfUpdateReady); };
    Run(window);
    EXPECT_TRUE(m_quitPosted);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("cannnot find DZUpdater.exe", boxes.Boxes()[0].text);
    EXPECT_EQ(nullptr, boxes.Boxes()[0].owner);
}

TEST_F(PatchClientWindow, ConfigStartsTheSettingsProgramOrShowsTheError)
{
    PlaceRecorder("SbSetup.exe");
    {
        PlatformScriptedMessageBoxes boxes;
        TestWindow window;
        Prepare(window);
        RecordedRun run;
        bool recorded = false;
        window.m_onStart = [&](TestWindow &w) {
            SendMessageA(w.m_hWnd, WM_COMMAND, IDC_CONFIG, 0);
            // The settings program is started without waiting for it, so its record is awaited
            // while the window is still open.
            recorded = WaitForRecordedRun(m_record, run, 10000);
            EXPECT_TRUE(IsWindow(w.m_hWnd)) << "the window stays";
            w.EndDialog(IDABORT);
        };
        EXPECT_EQ(IDABORT, Run(window));
        ASSERT_TRUE(recorded);
        EXPECT_EQ(std::vector<std::string>{"SbSetup.exe"}, run.arguments);
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    std::filesystem::remove(m_program + "/SbSetup.exe");
    PlatformScriptedMessageBoxes boxes;
    TestWindow window;
    Prepare(window);
    window.m_onStart = [](TestWindow &w) {
        w.OnConfig();
        EXPECT_TRUE(IsWindow(w.m_hWnd));
        w.EndDialog(IDABORT);
    };
    EXPECT_EQ(IDABORT, Run(window));
    ASSERT_EQ(1u, boxes.Boxes().size());
    // The 2 is the system's file-not-found error, as the program was removed just above.
    EXPECT_EQ("cannot find SbSetup.exe\nError Code = 2", boxes.Boxes()[0].text);
    EXPECT_EQ("SorbetingPatcher", boxes.Boxes()[0].caption);
}

// Works without the fixture, so it picks the headless backend itself and has to release the
// instance mutex on its own.
TEST(PatchClientApp, SecondInstanceShowsGameIsRunningAndLeavesTheFirst)
{
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    PlatformScriptedMessageBoxes boxes;
    {
        TestApp first;
        // FALSE is also the result of a normal run: the dialog has already run inside InitInstance
        // and no message loop is to follow. Only the count of windows tells the two cases apart.
        EXPECT_FALSE(first.InitInstance());
        EXPECT_EQ(1, first.m_windowsRun);
        EXPECT_NE(nullptr, g_hInstanceMutex) << "kept until the program ends or hands over";
        EXPECT_TRUE(boxes.Boxes().empty());
        ReleaseInstanceMutex();
        EXPECT_EQ(nullptr, g_hInstanceMutex);
    }

    // A first copy holds the mutex while a second starts.
    HANDLE held = CreateMutexA(nullptr, TRUE, "SorbetingDaebak");
    ASSERT_NE(nullptr, held);
    // Proves that the mutex was newly made, so the first application's release really let go of
    // the name; otherwise this would be ERROR_ALREADY_EXISTS.
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    {
        TestApp second;
        EXPECT_FALSE(second.InitInstance());
        EXPECT_EQ(0, second.m_windowsRun);
    }
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("game is running", boxes.Boxes()[0].text);
    EXPECT_EQ("Sorbeting", boxes.Boxes()[0].caption);
    EXPECT_EQ(nullptr, boxes.Boxes()[0].owner);
    // Releasing succeeds only for the thread that owns the mutex, so it would fail if the second
    // instance had released it on its way out.
    EXPECT_TRUE(ReleaseMutex(held)) << "the first still owns its mutex";
    CloseHandle(held);
}
