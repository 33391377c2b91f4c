// CHECK on the headless window: archives written under "Models" of a scratch install (sound ones,
// one with an altered entry, one whose index is damaged, one named "x.ird"), the counter and bars
// while the check runs, the labels afterwards and the one report.
#include "PatchClientWindow.h"

#include "TestSupport/KoIRDTestArchive.h"

#include <algorithm>

using namespace PatchClientTest;

namespace
{
// Remembers the counter and the total bar each time an archive is reached.
class CheckWindow : public TestWindow
{
  public:
    std::vector<std::string> m_counters;
    std::vector<std::string> m_names;
    std::vector<int> m_totalBars;
    // Both bars once the check has ended, while the window still stands.
    int m_fileBarAtEnd = -1;
    int m_totalBarAtEnd = -1;

    void ShowCheckedArchive(const char *name) override
    {
        TestWindow::ShowCheckedArchive(name);
        if (!name)
            return;
        m_names.push_back(name);
        m_counters.push_back(Label(m_counter));
        m_totalBars.push_back(m_totalBar.GetPos());
    }
};

// An archive pair under the folder: base "<folder>/<name>" with the extensions given.
void WriteArchive(const std::string &folder, const std::string &name, const char *dataExtension,
                  const char *indexExtension, bool alterEntry, bool damageIndex)
{
    std::filesystem::create_directories(folder);
    KoIRDTestArchive archive;
    const int textures = archive.AddFolder(KOIRD_ROOT, "textures");
    archive.AddFile(textures, "a.tga", std::string(300, 'a'));
    archive.AddFile(KOIRD_ROOT, "b.txt", "bee");
    if (alterEntry)
        archive.Data()[5] ^= 0x20; // the content no longer matches its digest
    if (damageIndex)
        archive.Node(1).nChild = 77; // a child past the end of the index
    const std::string base = folder + "/" + name;
    archive.Write(base);
    std::filesystem::rename(base + ".IRD", base + dataExtension);
    std::filesystem::rename(base + ".IRH", base + indexExtension);
}

class ArchiveCheck : public PatchClientWindow
{
  protected:
    void SetUp() override
    {
        PatchClientWindow::SetUp();
        m_models = m_program + "/Models";
        SetValue(HKEY_CURRENT_USER, "Software\\Quarnetz\\Sorbeting", "InstallPath", m_program + "/");
    }
    // Runs the window, completes the patch when asked, presses CHECK and ends.
    void Check(CheckWindow &window, bool complete)
    {
        Prepare(window);
        window.m_onStart = [complete, &window](TestWindow &w) {
            w.m_bPatchComplete = complete;
            w.OnCheck();
            window.m_fileBarAtEnd = w.m_fileBar.GetPos();
            window.m_totalBarAtEnd = w.m_totalBar.GetPos();
            w.EndDialog(IDOK);
        };
        Run(window);
    }
    // The report's line of a damaged archive, by its path under the install folder.
    std::string Line(const std::string &path) const
    {
        return m_program + "/\\Models\\" + path + " file is corrupted\n";
    }
    std::string m_models;
};

TEST_F(ArchiveCheck, SoundArchivesInThreeFoldersEndAtThreeOfThreeWithAllFilesOk)
{
    WriteArchive(m_models + "/Avatar", "Avatar", ".IRD", ".IRH", false, false);
    WriteArchive(m_models + "/Item", "Item", ".IRD", ".IRH", false, false);
    WriteArchive(m_models + "/Terrain/Lmt", "Lmt", ".IRD", ".IRH", false, false);
    WriteWholeFile(m_models + "/Terrain/readme.txt", "not an archive");
    PlatformScriptedMessageBoxes boxes;
    CheckWindow window;
    Check(window, true);

    ASSERT_EQ(3u, window.m_counters.size());
    EXPECT_EQ("3  / 3 ", window.m_counters.back());
    EXPECT_EQ(1000, window.m_totalBars.back());
    std::vector<std::string> names = window.m_names;
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"Avatar", "Item", "Lmt"}), names);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("all files ok\n", boxes.Boxes()[0].text);
    EXPECT_EQ("SorbetingPatcher", boxes.Boxes()[0].caption);
    // Afterwards: the labels emptied, both bars full, the status text of the end.
    EXPECT_EQ("", Label(window.m_itemName));
    EXPECT_EQ("", Label(window.m_counter));
    EXPECT_EQ("", Label(window.m_totalPercent));
    EXPECT_EQ("checking files completed", Label(window.m_statusText));
    EXPECT_EQ(1000, window.m_totalBarAtEnd);
    EXPECT_EQ(1000, window.m_fileBarAtEnd) << "the last archive's last progress call";
}

TEST_F(ArchiveCheck, EveryDamagedArchiveIsReportedAndTheWalkGoesOn)
{
    // A damaged "x.ird" directly in Models, an altered entry and a damaged index in two folders,
    // and a sound archive beside them: all four are reached, whatever order the folder lists.
    WriteArchive(m_models, "x", ".ird", ".irh", true, false);
    WriteArchive(m_models + "/Item", "Item", ".IRD", ".IRH", true, false);
    WriteArchive(m_models + "/Avatar", "Avatar", ".IRD", ".IRH", false, true);
    WriteArchive(m_models + "/Terrain/Lmt", "Lmt", ".IRD", ".IRH", false, false);
    PlatformScriptedMessageBoxes boxes;
    CheckWindow window;
    Check(window, true);

    ASSERT_EQ(1u, boxes.Boxes().size());
    const std::string report = boxes.Boxes()[0].text;
    for (const char *path : {"x.ird", "Item\\Item.IRD", "Avatar\\Avatar.IRD"})
    {
        const std::string line = Line(path);
        const size_t at = report.find(line);
        EXPECT_NE(std::string::npos, at) << path << " in " << report;
        EXPECT_EQ(std::string::npos, report.find(line, at + 1)) << path << " stands once";
    }
    EXPECT_EQ(std::string::npos, report.find("Lmt")) << report;
    EXPECT_EQ("file corrupted\n", report.substr(report.size() - 15));
    EXPECT_EQ(Line("x.ird").size() + Line("Item\\Item.IRD").size() + Line("Avatar\\Avatar.IRD").size() + 15,
              report.size());
    EXPECT_EQ("4  / 4 ", window.m_counters.back()) << "every archive was reached";
}

TEST_F(ArchiveCheck, NoModelsFolderIsAllFilesOkAndCheckBeforeThePatchIsDoneDoesNothing)
{
    {
        PlatformScriptedMessageBoxes boxes;
        CheckWindow window;
        Check(window, true);
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_EQ("all files ok\n", boxes.Boxes()[0].text);
        EXPECT_TRUE(window.m_counters.empty());
    }
    WriteArchive(m_models + "/Item", "Item", ".IRD", ".IRH", true, false);
    PlatformScriptedMessageBoxes boxes;
    CheckWindow window;
    Check(window, false);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(window.m_counters.empty());
    EXPECT_EQ("", Label(window.m_statusText));
}

TEST_F(ArchiveCheck, TheSampleInstallsArchivesAreAllSound)
{
    std::filesystem::copy(std::string(SB_SAMPLE_INSTALL) + "/Models", m_models,
                          std::filesystem::copy_options::recursive);
    int archives = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(m_models))
        archives += entry.path().extension() == ".IRD";
    ASSERT_EQ(26, archives);
    PlatformScriptedMessageBoxes boxes;
    CheckWindow window;
    Check(window, true);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("all files ok\n", boxes.Boxes()[0].text);
    ASSERT_EQ(26u, window.m_counters.size());
    EXPECT_EQ("26  / 26 ", window.m_counters.back());
}

TEST_F(ArchiveCheck, TheFileBarFollowsTheArchivesProgressInThousandths)
{
    const struct
    {
        int done, total, bar;
        const char *percent;
    } cases[] = {
        {1, 3, 333, " 33%"},  {2, 3, 667, " 67%"}, {0, 0, 0, "  0%"},
        {5, 5, 1000, "100%"}, {2, -1, 0, "  0%"},  {0, 7, 0, "  0%"},
    };
    CheckWindow window;
    Prepare(window);
    window.m_onStart = [&cases](TestWindow &w) {
        for (const auto &c : cases)
        {
            CPatchClientDlg::OnCheckProgress("status", c.done, c.total, 0);
            EXPECT_EQ(c.bar, w.m_fileBar.GetPos()) << c.done << "/" << c.total;
            EXPECT_EQ(c.percent, Label(w.m_filePercent)) << c.done << "/" << c.total;
        }
        w.EndDialog(IDOK);
    };
    Run(window);
}
} // namespace
