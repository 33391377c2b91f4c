/*
 * Runs Init of the game configuration against a registry store, working folder and command line
 * that the tests supply, then compares the getters, the debug log and the message boxes shown.
 * Init takes version and install folder from the registry, or the install folder from the working
 * folder when the line holds -nocheckregistry. It then reads the patch version from verinfo.pkg in
 * the working folder. A test must therefore set up its store, folder and command line before it
 * creates the RaCGameConfig.
 */
#include "RaCGameConfig.h"
#include "RaCLocaleString.h"

#include "DecryptManager.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Files/ProcessEnvTesting.h"
#include "Platform/Files/WinRegTesting.h"
#include "Platform/Window/MessageBoxTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Lies under HKEY_CURRENT_USER. The patcher's values sit in a subkey, so tests append "\\Patcher"
// to it.
const char *const kKey = "Software\\Quarnetz\\Sorbeting";
// The text the box falls back to when no game text 101 is loaded or that text is empty. It is
// compared character for character.
const char *const kEnglish = "Checking your registery. Your registery is Damaged. Please reinstall game.";

// Creates the key if it isn't there. With a null name it stops at that, which is how a test makes
// a key without values; text is then not read. A failed ASSERT leaves this helper but not the test
// that called it.
void SetText(const std::string &key, const char *name, const char *text)
{
    HKEY handle = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &handle, nullptr));
    if (name)
    {
        // REG_SZ data counts its terminating zero, hence the + 1: "1.0.7" is stored as 6 bytes.
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text),
                                                static_cast<DWORD>(std::strlen(text) + 1)));
    }
    RegCloseKey(handle);
}

// Same steps as SetText, but stores a REG_DWORD, whose data is 4 bytes long.
void SetNumber(const std::string &key, const char *name, DWORD value)
{
    HKEY handle = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &handle, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), 4));
    RegCloseKey(handle);
}

// A registry store, a working folder and a command line of the test's own; the process's are
// given back afterwards.
class RaCGameConfigTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Copied into a string, so that TearDown doesn't depend on a pointer taken before the line
        // was replaced.
        m_OldLine = GetCommandLineA();
        // This line holds neither -nocheckregistry nor -noser, so by default a test goes through
        // the registry.
        PlatformSetCommandLineText("SobetingHost game.cfr");
        PlatformSetRegistryFolder(m_Store.Path().c_str());
    }
    void TearDown() override
    {
        PlatformSetRegistryFolder(nullptr);
        PlatformSetCommandLineText(m_OldLine.c_str());
        // The text table test points ms_pCurrent at a local object. If an ASSERT leaves that test
        // early, this line keeps the pointer from dangling in later tests.
        RaCLocaleString::ms_pCurrent = &g_LocaleString;
    }
    // The smallest installation that Init accepts. It makes no Patcher key, which a test adds
    // itself if it wants one.
    void Install(const char *installPath)
    {
        SetText(kKey, "Version", "1.0.7");
        SetText(kKey, "InstallPath", installPath);
    }

    ScratchDir m_Store;
    ScratchDir m_Work; // the working folder
    std::string m_OldLine;
};

TEST_F(RaCGameConfigTest, TheRegistryGivesVersionInstallFolderAndPatchVersion)
{
    Install("/opt/sorbeting");
    // The registry's 300 (0x12c) differs from the file's 1234 on purpose: both are logged, but
    // GetPatchVersion must give the file's number.
    SetNumber(std::string(kKey) + "\\Patcher", "Version", 300);
    WriteWholeFile(m_Work.File("verinfo.pkg"), "1234");
    PlatformScriptedCurrentDirectory folder(m_Work.Path().c_str());
    PlatformScriptedMessageBoxes boxes;
    DebugCapture log;
    RaCGameConfig config;
    EXPECT_EQ(1, config.Init());
    EXPECT_STREQ("1.0.7", config.GetVersion());
    EXPECT_STREQ("2006.11.13.21.06", config.GetCodeVersion());
    // The getter's path ends in a backslash, while the logged InstallPath below has none.
    EXPECT_STREQ("/opt/sorbeting\\", config.GetInstallPath());
    EXPECT_EQ(1234u, config.GetPatchVersion());
    const std::string text = log.Text();
    size_t at = 0;
    // Searching from the place of the last hit checks the order as well as the presence. A line
    // that isn't found leaves the position alone, so the ones after it are still looked for.
    for (const char *line :
         {"Game Version 1.0.7\n", "Code Version 2006.11.13.21.06\n", "InstallPath '/opt/sorbeting'\n",
          "Patch Version(Reg) 0x0000012c(300)\n", "Patch Version 1234\n"})
    {
        size_t found = text.find(line, at);
        EXPECT_NE(std::string::npos, found) << line << "in order in\n" << text;
        at = found == std::string::npos ? at : found;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A Patcher key that is absent altogether is no failure. One that exists without a usable Version
// is, as the next test shows.
TEST_F(RaCGameConfigTest, AMissingPatcherKeyIsOnlyLogged)
{
    Install("/opt/sorbeting");
    PlatformScriptedCurrentDirectory folder(m_Work.Path().c_str()); // no verinfo.pkg
    PlatformScriptedMessageBoxes boxes;
    DebugCapture log;
    RaCGameConfig config;
    EXPECT_EQ(1, config.Init());
    EXPECT_NE(std::string::npos, log.Text().find("Registry Folder(Patcher) isn't exist\n"));
    EXPECT_NE(std::string::npos, log.Text().find("Patch Version File isn't exist\n"));
    EXPECT_EQ(std::string::npos, log.Text().find("Patch Version(Reg)"));
    EXPECT_EQ(0u, config.GetPatchVersion());
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Each broken installation fails Init with the box.
TEST_F(RaCGameConfigTest, AMissingKeyOrValueShowsTheBoxAndFails)
{
    struct Case
    {
        const char *what;
        // Lambdas without captures convert to this plain function pointer. It must run after the
        // case's store has been set, because it writes through the current registry.
        void (*make)();
    };
    const Case cases[] = {
        {"no key", [] {}},
        {"no Version", [] { SetText(kKey, "InstallPath", "/opt/x"); }},
        {"no InstallPath", [] { SetText(kKey, "Version", "1"); }},
        {"Version a number",
         [] {
             // The name is right but the type is a number where text is expected.
             SetNumber(kKey, "Version", 1);
             SetText(kKey, "InstallPath", "/opt/x");
         }},
        {"Patcher without Version",
         [] {
             SetText(kKey, "Version", "1");
             SetText(kKey, "InstallPath", "/opt/x");
             // The null name leaves an empty Patcher key behind.
             SetText(std::string(kKey) + "\\Patcher", nullptr, nullptr);
         }},
        {"Patcher Version a long text",
         [] {
             SetText(kKey, "Version", "1");
             SetText(kKey, "InstallPath", "/opt/x");
             // Seven bytes with the terminating zero, where a 4-byte number is expected.
             SetText(std::string(kKey) + "\\Patcher", "Version", "123456");
         }},
    };
    for (const Case &c : cases)
    {
        // A fresh store per case keeps the values of one case from completing the installation of
        // the next.
        ScratchDir store;
        PlatformSetRegistryFolder(store.Path().c_str());
        c.make();
        PlatformScriptedMessageBoxes boxes;
        DebugCapture log;
        RaCGameConfig config;
        EXPECT_EQ(0, config.Init()) << c.what;
        EXPECT_NE(std::string::npos, log.Text().find("Reading Registry failed!\n")) << c.what;
        const auto shown = boxes.Boxes();
        // Stops here if the count is wrong, since the lines below index the first box.
        ASSERT_EQ(1u, shown.size()) << c.what;
        EXPECT_EQ(kEnglish, shown[0].text) << c.what;
        EXPECT_EQ("Error", shown[0].caption);
        EXPECT_EQ(nullptr, shown[0].owner);
        EXPECT_EQ(static_cast<UINT>(MB_OK), shown[0].type);
    }
}

// The fixture's store stays empty, so Init fails in both rounds and shows the box. The first round
// has a text 101; the second has an empty one and must get the English text.
TEST_F(RaCGameConfigTest, TheBoxShowsGameText101UnlessItIsEmpty)
{
    for (const std::u16string &text101 : {std::u16string(u"Registry damaged"), std::u16string()})
    {
        // A table with text 101 in column 1.
        std::string bytes;
        // A text is its length in UTF-16 units followed by two bytes per unit: "Registry damaged"
        // becomes the number 16 and 32 bytes, the empty text the number 0 and nothing more.
        auto putInt = [&](int32_t v) { bytes.append(reinterpret_cast<const char *>(&v), 4); };
        auto putText = [&](const std::u16string &t) {
            putInt(static_cast<int32_t>(t.size()));
            bytes.append(reinterpret_cast<const char *>(t.data()), t.size() * 2);
        };
        putInt(1);
        putInt(101);
        putText(u"name");
        putText(u"short");
        putText(text101);
        DecryptManager table;
        ASSERT_TRUE(
            table.ReadPlainData(reinterpret_cast<const uint8_t *>(bytes.data()), static_cast<uint32_t>(bytes.size())));
        RaCLocaleString texts;
        ASSERT_EQ(1, texts.LoadTable(table, 1, "_L.clt"));
        RaCLocaleString::ms_pCurrent = &texts;

        PlatformScriptedMessageBoxes boxes;
        DebugCapture log;
        RaCGameConfig config;
        EXPECT_EQ(0, config.Init());
        ASSERT_EQ(1u, boxes.Boxes().size());
        // The table holds UTF-16, the box gets narrow characters.
        EXPECT_EQ(text101.empty() ? std::string(kEnglish) : std::string("Registry damaged"), boxes.Boxes()[0].text);
        // Must happen before texts goes out of scope at the end of the round.
        RaCLocaleString::ms_pCurrent = &g_LocaleString;
    }
}

// Blanks and line ends around the number are accepted; letters, a minus sign, an empty file or a
// number above 4294967295 give 0. None of these makes Init fail, and a missing file has a log line
// of its own.
TEST_F(RaCGameConfigTest, ThePatchVersionFile)
{
    struct Case
    {
        const char *bytes; // null: no file
        unsigned long number;
        const char *line;
    };
    const Case cases[] = {
        {"1234", 1234, "Patch Version 1234\n"},    {" 77\r\n", 77, "Patch Version 77\n"},
        {"abc", 0, "Patch Version isn't exist\n"}, {"12abc", 0, "Patch Version isn't exist\n"},
        {"-5", 0, "Patch Version isn't exist\n"},  {"99999999999", 0, "Patch Version isn't exist\n"},
        {"", 0, "Patch Version isn't exist\n"},    {nullptr, 0, "Patch Version File isn't exist\n"},
    };
    for (const Case &c : cases)
    {
        ScratchDir work;
        if (c.bytes)
            WriteWholeFile(work.File("verinfo.pkg"), c.bytes);
        PlatformScriptedCurrentDirectory folder(work.Path().c_str());
        // Skips the registry, so that the outcome depends on the file alone.
        PlatformSetCommandLineText("game -nocheckregistry");
        DebugCapture log;
        RaCGameConfig config;
        EXPECT_EQ(1, config.Init());
        EXPECT_EQ(c.number, config.GetPatchVersion()) << (c.bytes ? c.bytes : "(none)");
        EXPECT_NE(std::string::npos, log.Text().find(c.line)) << log.Text();
    }
}

// The option is found as a piece of text, case-sensitively and without regard to word limits:
// "x-noserver" contains "-noser", while "-NOSER" and "-nose r" do not match. The flag is right
// without a call to Init.
TEST_F(RaCGameConfigTest, NoSerAnywhereClearsTheServerFlag)
{
    const struct
    {
        const char *line;
        unsigned long server;
    } cases[] = {
        {"game.exe", 1},        {"game.exe -noser", 0},  {"game.exe -noser /ip host", 0}, {"game.exe x-noserver", 0},
        {"game.exe -NOSER", 1}, {"game.exe -nose r", 1},
    };
    for (const auto &c : cases)
    {
        PlatformSetCommandLineText(c.line);
        RaCGameConfig config;
        // Neither 0 nor 1, so a getter that writes nothing is noticed.
        unsigned long value = 99;
        config.GetGameConfig(RACONFIG_USESERVER, &value);
        EXPECT_EQ(c.server, value) << c.line;
        config.GetGameConfig(RACONFIG_GAMEWINDOW, &value);
        EXPECT_EQ(0u, value);
    }
}

// Index 3 is accepted; 4 and -1 are out of range. Such a read leaves the caller's variable as it
// was, here 5, and a null destination must not crash.
TEST_F(RaCGameConfigTest, ValuesByIndex)
{
    RaCGameConfig config;
    config.SetGameConfig(RACONFIG_GAMEWINDOW, 0x1234);
    config.SetGameConfig(static_cast<RACONFIG_TYPE>(3), 9);
    unsigned long value = 0;
    config.GetGameConfig(RACONFIG_GAMEWINDOW, &value);
    EXPECT_EQ(0x1234u, value);
    config.GetGameConfig(static_cast<RACONFIG_TYPE>(3), &value);
    EXPECT_EQ(9u, value);
    DebugCapture log;
    value = 5;
    config.SetGameConfig(static_cast<RACONFIG_TYPE>(4), 1);
    config.GetGameConfig(static_cast<RACONFIG_TYPE>(-1), &value);
    EXPECT_EQ(5u, value);
    EXPECT_NE(std::string::npos, log.Text().find("out of range"));
    config.GetGameConfig(RACONFIG_GAMEWINDOW, nullptr);
}

TEST_F(RaCGameConfigTest, NoCheckRegistryTakesTheWorkingFolder)
{
    PlatformSetCommandLineText("game.exe -nocheckregistry");
    // A valid registry entry is present, so the empty version below shows that it was not read.
    Install("/registry/is/not/asked");
    // Two trailing backslashes: they are stripped for the log, and the getter gives the path with
    // a single one.
    const std::string folder = m_Work.Path() + "\\\\";
    PlatformScriptedCurrentDirectory script(folder.c_str());
    PlatformScriptedMessageBoxes boxes;
    DebugCapture log;
    RaCGameConfig config;
    EXPECT_EQ(1, config.Init());
    EXPECT_STREQ("", config.GetVersion());
    EXPECT_EQ(m_Work.Path() + "\\", std::string(config.GetInstallPath()));
    EXPECT_NE(std::string::npos, log.Text().find("Game Version unknown(-nocheckregistry)\n"));
    EXPECT_NE(std::string::npos, log.Text().find("InstallPath '" + m_Work.Path() + "'\n"));
    EXPECT_TRUE(boxes.Boxes().empty());

    // Slashes go too; the object folders resolve under the install folder.
    const std::string slashes = m_Work.Path() + "/\\/";
    PlatformScriptedCurrentDirectory again(slashes.c_str());
    RaCGameConfig second;
    EXPECT_EQ(1, second.Init());
    EXPECT_EQ(m_Work.Path() + "\\", std::string(second.GetInstallPath()));
    EXPECT_EQ(m_Work.Path() + "\\Models\\Sound\\", std::string(second.GetObjectPath("Sound")));
    // The folders are created in another letter case than the "Models\\Sound" asked for.
    // PlatformPath must find them anyway and return the names as they are on disk.
    ASSERT_EQ(0, mkdir(m_Work.File("MODELS").c_str(), 0700));
    ASSERT_EQ(0, mkdir(m_Work.File("MODELS/sound").c_str(), 0700));
    EXPECT_EQ(m_Work.File("MODELS/sound/"), PlatformPath(second.GetObjectPath("Sound")));
}

TEST_F(RaCGameConfigTest, NoCheckRegistryFailsWithoutAWorkingFolder)
{
    PlatformSetCommandLineText("game.exe -nocheckregistry");
    PlatformScriptedCurrentDirectory script(nullptr, ERROR_ACCESS_DENIED);
    DebugCapture log;
    RaCGameConfig config;
    EXPECT_EQ(0, config.Init());
    EXPECT_NE(std::string::npos, log.Text().find("GetCurrentDirectory Failed\n"));
    EXPECT_NE(std::string::npos, log.Text().find("ERROR"));
    // With no folder known, the getter's path is just the closing backslash.
    EXPECT_STREQ("\\", config.GetInstallPath());
}
} // namespace
