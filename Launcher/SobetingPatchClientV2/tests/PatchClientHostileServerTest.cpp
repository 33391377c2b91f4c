// The patch client's window, headless, with its real worker against hostile version servers on
// 127.0.0.1: each ends within the download limits with its failure shown, the status text shown
// while the version file is fetched, no version file over its cap on disk, and the window still
// answering its buttons afterwards.
#include "HostileAnswers.h"
#include "PatchClientWindow.h"

#include "PatchDownload.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace PatchClientTest;

namespace
{
const UINT_PTR kWatchTimer = 9;

// The window's status text and the version file as the worker leaves them, looked at every 20 ms.
// Once the failure has been shown, CANCEL is pressed as a player would; after 30 s the window gives
// up.
class WatchedWindow : public TestWindow
{
  public:
    const PlatformScriptedMessageBoxes *m_boxes = nullptr;
    std::string m_versionFile;
    std::vector<std::string> m_statusTexts; // every status text seen, in order
    long long m_versionFileSize = -2;       // at the failure's box; -1 when there is none
    bool m_cancelPressed = false;
    int m_ticks = 0;

    BOOL OnInitDialog() override
    {
        const BOOL result = TestWindow::OnInitDialog();
        SetTimer(kWatchTimer, 20, nullptr);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_TIMER || wParam != kWatchTimer)
            return TestWindow::WindowProc(message, wParam, lParam);
        const std::string status = Label(m_statusText);
        if (m_statusTexts.empty() || m_statusTexts.back() != status)
            m_statusTexts.push_back(status);
        const bool ended = !g_PatchWorker.thread || WaitForSingleObject(g_PatchWorker.thread, 0) == WAIT_OBJECT_0;
        if (ended && !m_boxes->Boxes().empty() && !m_cancelPressed)
        {
            std::error_code ec;
            const auto size = std::filesystem::file_size(m_versionFile, ec);
            m_versionFileSize = ec ? -1 : static_cast<long long>(size);
            m_cancelPressed = true;
            KillTimer(kWatchTimer);
            PostMessageA(m_hWnd, WM_COMMAND, IDC_CANCELPATCH, 0);
        }
        else if (++m_ticks > 1500)
        {
            KillTimer(kWatchTimer);
            EndDialog(IDABORT);
        }
        return 0;
    }
};

class PatchClientHostileServer : public PatchClientWindow
{
  protected:
    void SetUp() override
    {
        PatchClientWindow::SetUp();
        SetPatchDownloadLimits({2000, 300});
    }
    void TearDown() override
    {
        PatchClientWindow::TearDown();
        SetPatchDownloadLimits({0, 0});
    }
};
} // namespace

TEST_F(PatchClientHostileServer, EachEndsWithItsFailureShownAndTheWindowUsable)
{
    using namespace HostileAnswers;
    const ScriptedHttpServer::Answer twoGigabytes = TwoGigabytes(true);
    const ScriptedHttpServer::Answer endless = TwoGigabytes(false);
    const ScriptedHttpServer::Answer trickled = Trickled("[VERSION]\n");
    const ScriptedHttpServer::Answer silent = Silent();
    const ScriptedHttpServer::Answer tooLarge = LargeVersionFile(true);
    const ScriptedHttpServer::Answer tooLargeUnannounced = LargeVersionFile(false);
    const struct
    {
        const char *what;
        const ScriptedHttpServer::Answer &answer;
        // Held up to the limits: the window shows the status meanwhile. The others may end before
        // the window reads the first status, and it then shows the newest.
        bool waits;
    } cases[] = {
        {"a length of 2 GB", twoGigabytes, false},
        {"a body without end", endless, false},
        {"a trickled head", trickled, true},
        {"a silent server", silent, true},
        {"a version file past its cap", tooLarge, false},
        {"a version file past its cap, unannounced", tooLargeUnannounced, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedHttpServer server;
        server.Script("/sg/version.ini", c.answer);
        WriteWholeFile(m_program + "/verurl.ini", "[URL]\nversionurl=" + server.Url("/sg/version.ini") + "\n");
        PlatformScriptedMessageBoxes boxes;
        WatchedWindow window;
        Prepare(window);
        window.m_realWorker = true;
        window.m_boxes = &boxes;
        window.m_versionFile = m_program + "/version.ini";
        EXPECT_EQ(IDCANCEL, Run(window)) << "CANCEL still ends the window";
        StopPatchThread();

        std::vector<std::string> texts;
        for (const auto &box : boxes.Boxes())
            texts.push_back(box.text);
        EXPECT_EQ((std::vector<std::string>{"failed to download Version.ini", "patch terminated by user request"}),
                  texts);
        if (c.waits)
        {
            EXPECT_NE(window.m_statusTexts.end(),
                      std::find(window.m_statusTexts.begin(), window.m_statusTexts.end(), "initializing..."))
                << "shown while the version file is fetched";
        }
        EXPECT_LE(window.m_versionFileSize, static_cast<long long>(kVersionFileCapacity));
        EXPECT_NE(-2, window.m_versionFileSize) << "the failure was seen";
        EXPECT_LT(server.FillBytesSent(), 64ull << 20) << "the client stopped early";
        server.Stop();
    }
}
