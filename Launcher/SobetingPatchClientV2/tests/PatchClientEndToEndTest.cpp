// The whole patch client on a copy of the sample install, headless: its window and worker bring
// the copy from version 1 to 3 from the sample patch server on 127.0.0.1, START runs the game
// launcher stand-in of the install, and the launcher runs the install's host (here the recording
// program) with the login tokens.
#include "PatchClientWindow.h"

#include "SbPatchServer.h"

using namespace PatchClientTest;

namespace
{
// Clicks START once it is enabled, remembering what the window showed then.
class EndToEndWindow : public TestWindow
{
  public:
    std::string m_statusAtDone;
    std::string m_counterAtDone;
    bool m_clicked = false;
    int m_ticks = 0;

  protected:
    void OnTimer(UINT_PTR id) override
    {
        if (++m_ticks > 1200)
        {
            KillTimer(id);
            ADD_FAILURE() << "the patch never completed";
            EndDialog(IDABORT);
            return;
        }
        if (m_clicked || !::IsWindowEnabled(GetDlgItemHandle(IDC_START)))
            return;
        KillTimer(id);
        m_clicked = true;
        m_statusAtDone = m_statusText.GetText();
        m_counterAtDone = m_counter.GetText();
        PostMessageA(GetDlgItemHandle(IDC_START), BM_CLICK, 0, 0);
    }
};
} // namespace

TEST_F(PatchClientWindow, TheSampleInstallIsPatchedAndTheGameStarts)
{
    namespace fs = std::filesystem;
    const std::string install = m_dir.Path() + "/install";
    fs::copy(SB_SAMPLE_INSTALL, install, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    ASSERT_TRUE(fs::exists(install + "/Sorbeting.exe")) << "the sample install holds the patch client";
    ASSERT_TRUE(fs::exists(install + "/_L.exe")) << "and the game launcher";
    ASSERT_EQ("1", ReadWholeFile(install + "/verinfo.pkg").substr(0, 1));
    fs::remove(install + "/SobetingHost");
    fs::copy_file(SB_RECORDING_PROGRAM, install + "/SobetingHost");

    // The install's own registry, naming the copy as the install folder.
    PlatformSetRegistryFolder((install + "/config/Sorbeting").c_str());
    SetValue(HKEY_CURRENT_USER, "Software\\Quarnetz\\Sorbeting", "InstallPath", install + "/");

    ScriptedHttpServer server;
    std::string error;
    const std::string served = m_dir.Path() + "/served";
    ASSERT_TRUE(SbPatchServer::Build(SB_PATCH_SERVER_SOURCES, served, server.Url("/"), error)) << error;
    server.ServeFolder("/", served);
    WriteWholeFile(install + "/verurl.ini", "[URL]\r\nversionurl=" + server.Url("/version.ini") + "\r\n");

    PlatformSetModuleFolder(install.c_str());
    fs::current_path(install);
    PlatformSetCommandLineText((install + "/Sorbeting.exe p1|p2|p3").c_str());

    PlatformScriptedMessageBoxes boxes;
    EndToEndWindow window;
    window.m_programPath = install + "/Sorbeting.exe";
    window.m_realWorker = true;
    window.m_onStart = [](TestWindow &w) { w.SetTimer(1, 50, nullptr); };
    EXPECT_EQ(IDOK, Run(window)) << "the window ends with the game";

    EXPECT_TRUE(window.m_clicked);
    EXPECT_EQ("patch process is done...", window.m_statusAtDone);
    EXPECT_EQ("2  / 2 ", window.m_counterAtDone);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ("3", ReadWholeFile(install + "/verinfo.pkg"));
    const std::string sources = std::string(SB_PATCH_SERVER_SOURCES) + "/patches/";
    EXPECT_EQ(ReadWholeFile(sources + "2/data/patched.txt"), ReadWholeFile(install + "/data/patched.txt"));
    EXPECT_TRUE(fs::exists(install + "/Models/Extra/Extra.IRD")) << "the archive patch 3 made";
    EXPECT_FALSE(fs::exists(install + "/version.ini")) << "deleted with the window";

    RecordedRun host;
    ASSERT_TRUE(ReadRecordedRun(m_record, host)) << "the launcher started the install's host";
    ASSERT_EQ(5u, host.arguments.size());
    EXPECT_EQ(fs::canonical(install) / "SobetingHost", fs::path(host.arguments[0]));
    EXPECT_EQ(fs::canonical(install) / "Sobeting.cfr", fs::path(host.arguments[1]));
    EXPECT_EQ("/idp1", host.arguments[2]);
    EXPECT_EQ("/timestampp2", host.arguments[3]);
    EXPECT_EQ("/fingerprintp3", host.arguments[4]);
    EXPECT_EQ(fs::canonical(install), fs::canonical(host.folder));
}
