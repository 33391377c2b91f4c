#include "RaCGameConfigMgr.h"
#include "RaCGameHelpMgr.h"
#include "RaCoreTestUtil.h"

#include "KoCIRD.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/KoIRDTestArchive.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::string Ints(const std::vector<int32_t> &values)
{
    return std::string(reinterpret_cast<const char *>(values.data()), values.size() * sizeof(int32_t));
}

// The user's data folder is a scratch folder; the engine's UI archive (20) holds the given tips;
// option 20 (show help) is on.
class RaCGameHelpMgrTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const char *old = std::getenv("XDG_DATA_HOME");
        m_OldHome = old ? old : "";
        m_bHadHome = old != nullptr;
        setenv("XDG_DATA_HOME", m_Home.Path().c_str(), 1);
        m_Options.SetGameConfig(20, 1);
    }
    void TearDown() override
    {
        if (m_bHadHome)
            setenv("XDG_DATA_HOME", m_OldHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        m_Engine.SetArchives(nullptr, 0);
        for (KoCIRD *archive : m_Archives)
            delete archive;
    }
    void MakeUIArchive(int tips)
    {
        KoIRDTestArchive writer;
        const int help = writer.AddFolder(KOIRD_ROOT, "Help");
        const int folder = writer.AddFolder(help, "Tips");
        for (int i = 0; i < tips; ++i)
            writer.AddFile(folder, "tip" + std::to_string(i) + ".txt", "tip");
        writer.AddFile(help, "other.txt", "not a tip");
        writer.Write(m_Scratch.File("UI" + std::to_string(tips)));
        for (KoCIRD *archive : m_Archives)
            delete archive;
        m_Archives.assign(21, nullptr);
        for (KoCIRD *&archive : m_Archives)
            archive = new KoCIRD;
        ASSERT_EQ(1, m_Archives[20]->OpenIRD(m_Scratch.File("UI" + std::to_string(tips)).c_str(), 1));
        m_Engine.SetArchives(m_Archives.data(), 21);
    }
    RaCGameHelpMgr *NewManager()
    {
        auto *help = new RaCGameHelpMgr;
        m_Engine.Add(help);
        return help;
    }
    void Finish(RaCGameHelpMgr *help)
    {
        m_Engine.Destroy(help->GetID());
    }
    // Message 283 as the login screen posts it: the name and its zero in a buffer node.
    void Login(RaCGameHelpMgr *help, const std::string &name)
    {
        QxCParamNode node = {};
        node.nType = QxCParamNode::TYPE_BUFFER;
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        node.pBuffer = buffer.data();
        node.dwValue2 = buffer.size();
        EXPECT_EQ(0u, help->MessageProc(-1, 283, 0, reinterpret_cast<DWORD_PTR>(&node), 0));
    }
    std::vector<RaMsgCall> TakeMessages()
    {
        std::vector<RaMsgCall> out;
        out.swap(m_Engine.m_Messages);
        return out;
    }
    std::string DataFile(const std::string &name) const
    {
        return m_Home.Path() + "/Sorbeting/" + name;
    }

    ScratchDir m_Home;
    ScratchDir m_Scratch;
    std::string m_OldHome;
    bool m_bHadHome = false;
    RaCGameConfigMgr m_Options;
    RaTestEngine m_Engine;
    std::vector<KoCIRD *> m_Archives;
};

TEST_F(RaCGameHelpMgrTest, HelpWaitsForAFieldAndTheOption)
{
    RaCGameHelpMgr *help = NewManager();
    EXPECT_EQ(help, RaCGameHelpMgr::GetSingletonPtr());
    EXPECT_EQ(19, help->GetClassType());
    Login(help, "alice");
    // Not enabled: 1, and nothing asked or recorded.
    EXPECT_EQ(1, help->ShowHelp(3));
    EXPECT_EQ(1, help->ShowTips(0));
    EXPECT_TRUE(TakeMessages().empty());
    help->MessageProc(-1, 287, 1, 0, 0);
    EXPECT_EQ(1, help->IsHelpEnabled());
    // The option off: 1, nothing sent, nothing recorded.
    m_Options.SetGameConfig(20, 0);
    EXPECT_EQ(1, help->ShowHelp(3));
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_TRUE(help->GetShownPages().empty());
    EXPECT_FALSE(std::filesystem::exists(DataFile("alice.qhh")));
    // The option on: the UI manager is asked; the page counts as shown only once the UI says so.
    m_Options.SetGameConfig(20, 1);
    help->MessageProc(-1, 284, 3, 0, 0);
    EXPECT_EQ((std::vector<RaMsgCall>{{'S', help->GetID(), -7, 284, 3, 0, 0}}), TakeMessages());
    EXPECT_EQ(1, help->ShowHelp(3));
    TakeMessages();
    help->MessageProc(-1, 285, 3, 0, 0);
    EXPECT_EQ(0, help->ShowHelp(3));
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(1, help->ShowHelp(4));
}

TEST_F(RaCGameHelpMgrTest, PagesShownAreRememberedPerLoginName)
{
    RaCGameHelpMgr *help = NewManager();
    Login(help, "alice");
    help->MessageProc(-1, 285, 3, 0, 0);
    help->MessageProc(-1, 285, 3, 0, 0);
    help->MessageProc(-1, 285, 9, 0, 0);
    // Written at once, the page twice.
    EXPECT_EQ(Ints({3, 3, 3, 9}), ReadWholeFile(DataFile("alice.qhh")));
    Finish(help);
    EXPECT_EQ(Ints({3, 3, 3, 9}), ReadWholeFile(DataFile("alice.qhh")));
    EXPECT_FALSE(std::filesystem::exists(DataFile("alice.qhh.tmp")));

    // A later run under the same name refuses the page; another name does not.
    help = NewManager();
    help->MessageProc(-1, 287, 1, 0, 0);
    Login(help, "alice");
    EXPECT_EQ((std::vector<int32_t>{3, 3, 9}), help->GetShownPages());
    EXPECT_EQ(0, help->ShowHelp(3));
    EXPECT_EQ(0, help->ShowHelp(9));
    Login(help, "bob");
    EXPECT_TRUE(help->GetShownPages().empty());
    EXPECT_EQ(1, help->ShowHelp(3));
    Finish(help);
    EXPECT_EQ(Ints({0}), ReadWholeFile(DataFile("bob.qhh")));
}

TEST_F(RaCGameHelpMgrTest, NothingIsWrittenBeforeALogin)
{
    RaCGameHelpMgr *help = NewManager();
    help->MessageProc(-1, 285, 3, 0, 0);
    EXPECT_EQ(1, help->SaveUserSetting());
    Finish(help);
    const std::string folder = m_Home.Path() + "/Sorbeting";
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder));
}

TEST_F(RaCGameHelpMgrTest, TipsAreNumberedByTheEntriesOfTheTipsFolder)
{
    MakeUIArchive(3);
    RaCGameHelpMgr *help = NewManager();
    EXPECT_EQ(3, help->GetTipCount());
    help->MessageProc(-1, 287, 1, 0, 0);
    const struct
    {
        int tip;
        int result;
    } rows[] = {{-1, 0}, {0, 1}, {2, 1}, {3, 0}};
    for (const auto &row : rows)
    {
        EXPECT_EQ(row.result, help->ShowTips(row.tip)) << row.tip;
        const std::vector<RaMsgCall> sent = TakeMessages();
        if (row.result)
            EXPECT_EQ((std::vector<RaMsgCall>{{'S', help->GetID(), -7, 286, row.tip, 0, 0}}), sent);
        else
            EXPECT_TRUE(sent.empty());
    }
    Finish(help);

    // No tips, or no archive: every tip is refused.
    MakeUIArchive(0);
    help = NewManager();
    help->MessageProc(-1, 287, 1, 0, 0);
    EXPECT_EQ(0, help->GetTipCount());
    EXPECT_EQ(0, help->ShowTips(0));
    Finish(help);
    m_Engine.SetArchives(nullptr, 0);
    help = NewManager();
    EXPECT_EQ(0, help->GetTipCount());
}

TEST_F(RaCGameHelpMgrTest, SettingsFilesAreCheckedAgainstTheirSize)
{
    const struct
    {
        const char *name;
        std::string bytes;
        std::vector<int32_t> pages;
    } files[] = {
        {"zero", Ints({0}), {}},
        {"negative", Ints({-1, 5}), {}},
        {"short", Ints({4, 7, 8}), {7, 8}},
        {"huge", Ints({0x7FFFFFFF, 1}), {1}},
        {"ragged", Ints({2, 7}) + "xy", {7}},
        {"tiny", "ab", {}},
        {"longer", Ints({1, 6, 7}), {6}},
    };
    std::filesystem::create_directories(m_Home.Path() + "/Sorbeting");
    RaCGameHelpMgr *help = NewManager();
    for (const auto &file : files)
    {
        WriteWholeFile(DataFile(std::string(file.name) + ".qhh"), file.bytes);
        Login(help, file.name);
        EXPECT_EQ(file.pages, help->GetShownPages()) << file.name;
    }
    // A missing file: no pages, and not an error worth a line.
    help->MessageProc(-1, 285, 1, 0, 0);
    Login(help, "nobody");
    EXPECT_TRUE(help->GetShownPages().empty());
}

TEST_F(RaCGameHelpMgrTest, LoginNamesBecomeSafeFileNames)
{
    const std::string folder = m_Home.Path() + "/Sorbeting/";
    const struct
    {
        const char *name;
        const char *file;
    } rows[] = {
        {"Alice_01-x.y", "Alice_01-x.y.qhh"}, {"..", "%2E..qhh"},       {"../etc/passwd", "%2E.%2Fetc%2Fpasswd.qhh"},
        {"c:\\boot", "c%3A%5Cboot.qhh"},      {"a b%", "a%20b%25.qhh"}, {"\xB0\xA1", "%B0%A1.qhh"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(folder + row.file, RaCGameHelpMgr::SettingsPath(row.name)) << row.name;

    // A hostile name stays inside the folder; the same name finds its file again.
    RaCGameHelpMgr *help = NewManager();
    Login(help, "../../escape");
    help->MessageProc(-1, 285, 5, 0, 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "%2E.%2F..%2Fescape.qhh"));
    Finish(help);
    help = NewManager();
    Login(help, "../../escape");
    EXPECT_EQ(std::vector<int32_t>{5}, help->GetShownPages());
    // Names are cut at 127 bytes.
    Login(help, std::string(200, 'n'));
    EXPECT_EQ(std::string(127, 'n'), help->GetUserName());
}

TEST_F(RaCGameHelpMgrTest, TheLongestLoginNamesStillGiveDistinctFilesThatFit)
{
    const std::string folder = m_Home.Path() + "/Sorbeting/";
    auto fileName = [&](const std::string &name) {
        const std::string path = RaCGameHelpMgr::SettingsPath(name.c_str());
        EXPECT_EQ(folder, path.substr(0, folder.size()));
        return path.substr(folder.size());
    };
    // 60 escaped bytes and 67 plain ones make 247 bytes, which with ".qhh.tmp" fill 255: kept as
    // they are. One more escaped byte no longer fits: cut, and the hash of the whole name added.
    const std::string fits = std::string(60, '\xB0') + std::string(67, 'a');
    std::string expected;
    for (int i = 0; i < 60; ++i)
        expected += "%B0";
    EXPECT_EQ(expected + std::string(67, 'a') + ".qhh", fileName(fits));
    const std::string over = std::string(61, '\xB0') + std::string(66, 'a');
    const std::string cut = fileName(over);
    EXPECT_EQ(expected + "%B0" + std::string(47, 'a'), cut.substr(0, 230));
    EXPECT_EQ(230u + 17u + 4u, cut.size());
    EXPECT_EQ('~', cut[230]);
    EXPECT_EQ(".qhh", cut.substr(cut.size() - 4));

    // The longest names of all: 127 bytes, every one escaped. The cut never splits an escape, the
    // names that differ only in their last byte get files of their own, and each keeps its pages.
    const std::string first(127, '\xB0');
    const std::string second = std::string(126, '\xB0') + "\xB1";
    const std::string a = fileName(first);
    const std::string b = fileName(second);
    EXPECT_NE(a, b);
    for (const std::string &name : {a, b})
    {
        EXPECT_LE(name.size() + 4, 255u) << name; // with ".tmp"
        EXPECT_EQ('~', name[name.size() - 21]);
        EXPECT_EQ(0u, (name.size() - 21) % 3) << name; // whole escapes only
    }
    RaCGameHelpMgr *help = NewManager();
    Login(help, first);
    help->MessageProc(-1, 285, 7, 0, 0);
    Login(help, second);
    help->MessageProc(-1, 285, 8, 0, 0);
    EXPECT_EQ(Ints({1, 7}), ReadWholeFile(folder + a));
    EXPECT_EQ(Ints({1, 8}), ReadWholeFile(folder + b));
    Login(help, first);
    EXPECT_EQ(std::vector<int32_t>{7}, help->GetShownPages());
}

TEST_F(RaCGameHelpMgrTest, AnUnwritableFileKeepsTheOldList)
{
    RaCGameHelpMgr *help = NewManager();
    Login(help, "carol");
    help->MessageProc(-1, 285, 1, 0, 0);
    // A folder where the temporary file would go: the write fails, the old file stays.
    std::filesystem::create_directory(DataFile("carol.qhh.tmp"));
    DebugCapture log;
    help->MessageProc(-1, 285, 2, 0, 0);
    EXPECT_EQ(0, help->SaveUserSetting());
    EXPECT_NE(std::string::npos, log.Text().find("carol.qhh")) << log.Text();
    EXPECT_EQ(Ints({1, 1}), ReadWholeFile(DataFile("carol.qhh")));
    std::filesystem::remove(DataFile("carol.qhh.tmp"));
    EXPECT_EQ(1, help->SaveUserSetting());
    EXPECT_EQ(Ints({2, 1, 2}), ReadWholeFile(DataFile("carol.qhh")));
}
} // namespace
