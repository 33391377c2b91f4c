/*
 * Checks how the game's 24 options are loaded from, kept in memory and saved to a file of exactly
 * 100 bytes. The fixture points the global configuration at a scratch install folder, so each test
 * can put its own file there before it initialises a manager. FileBytes builds the expected file
 * independently of the manager, and Options reads all the options back for comparison. The last
 * test goes through the object factory and the global functions instead of calling the manager
 * directly.
 */
#include "RaCGameConfig.h"
#include "RaCGameConfigMgr.h"
#include "RaCObjectFactory.h"
#include "RaGameAPI.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Files/ProcessEnvTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// In index order. Entries 1 to 3, here 1024, 768 and 1, are special: they are also what a manager
// holds after loading a good file that says otherwise.
const std::vector<uint32_t> kDefaults = {0, 1024, 768, 1,   32,  0, 1, 0, 1, 1, 0, 4,
                                         2, 1,    1,   255, 255, 1, 0, 0, 1, 1, 3, 1};

// The version comes first, then the options, each as four bytes with the lowest first. With 24
// options that makes 4 + 96 = 100 bytes, and option i starts at byte 4 + 4 * i.
std::string FileBytes(uint32_t version, const std::vector<uint32_t> &options)
{
    std::string bytes;
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(v >> (8 * i));
    };
    put(version);
    for (uint32_t v : options)
        put(v);
    return bytes;
}

// Options of a settings program: every value differs from the defaults.
std::vector<uint32_t> Chosen()
{
    std::vector<uint32_t> options;
    for (uint32_t i = 0; i < 24; ++i)
        options.push_back(1000 + i);
    return options;
}

// The global configuration's install folder is a scratch folder (taken from the working folder).
class RaCGameConfigMgrTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_OldLine = GetCommandLineA();
        PlatformSetCommandLineText("game -nocheckregistry");
        // The scripted working folder lasts only until the end of SetUp, so the global
        // configuration has to be initialised while it is in force.
        PlatformScriptedCurrentDirectory folder(m_Install.Path().c_str());
        DebugCapture quiet;
        ASSERT_EQ(1, g_GameConfig.Init());
    }
    void TearDown() override
    {
        PlatformSetCommandLineText(m_OldLine.c_str());
    }
    std::string File() const
    {
        return m_Install.File("Sobeting.qcf");
    }
    std::vector<uint32_t> Options(RaCGameConfigMgr &mgr)
    {
        std::vector<uint32_t> options;
        for (int i = 0; i < 24; ++i)
            options.push_back(static_cast<uint32_t>(mgr.GetGameCfg(i)));
        return options;
    }

    ScratchDir m_Install;
    std::string m_OldLine;
};

TEST_F(RaCGameConfigMgrTest, AFileThatCannotBeUsedIsReplacedByTheDefaults)
{
    std::vector<uint32_t> inMemory = kDefaults;
    const struct
    {
        const char *what;
        // The dash is needed because an empty string is a case of its own: a file that exists with
        // no bytes in it.
        std::string bytes; // "-" for no file
    } cases[] = {
        {"no file", "-"},
        {"version 20050811", FileBytes(20050811, Chosen())},
        {"101 bytes", FileBytes(20050810, Chosen()) + "x"},
        {"99 bytes", FileBytes(20050810, Chosen()).substr(0, 99)},
        {"empty", ""},
    };
    for (const auto &c : cases)
    {
        // Init writes a file in each case, so the one left by the previous case is removed before
        // the next is prepared.
        std::remove(File().c_str());
        if (c.bytes != "-")
            WriteWholeFile(File(), c.bytes);
        RaCGameConfigMgr mgr;
        EXPECT_EQ(1, mgr.Init()) << c.what;
        EXPECT_EQ(kDefaults, Options(mgr)) << c.what;
        EXPECT_EQ(0u, mgr.GetGameCfg(19));
        // Init does not only fall back to the defaults in memory, it also writes them out as a
        // valid file.
        EXPECT_EQ(FileBytes(20050810, kDefaults), ReadWholeFile(File())) << c.what;
    }
}

TEST_F(RaCGameConfigMgrTest, AGoodFileLoadsAndKeepsItsScreenUntilSaved)
{
    std::vector<uint32_t> chosen = Chosen();
    // The screen options are given values unlike the defaults, so the test can tell the file's
    // 800, 600 and 0 from the 1024, 768 and 1 that the manager reports.
    chosen[1] = 800;
    chosen[2] = 600;
    chosen[3] = 0;
    WriteWholeFile(File(), FileBytes(20050810, chosen));
    RaCGameConfigMgr mgr;
    EXPECT_EQ(1, mgr.Init());
    std::vector<uint32_t> expected = chosen;
    expected[1] = 1024;
    expected[2] = 768;
    expected[3] = 1;
    EXPECT_EQ(expected, Options(mgr));
    EXPECT_EQ(FileBytes(20050810, chosen), ReadWholeFile(File())); // not written by Init

    // Saved: the 100 bytes, byte for byte.
    mgr.SetGameConfig(15, 128);
    EXPECT_EQ(1, mgr.SaveGameConfig());
    // The saved file takes everything from memory, so besides the changed option 15 it now holds
    // 1024, 768 and 1 in place of the file's own screen values.
    expected[15] = 128;
    const std::string saved = ReadWholeFile(File());
    ASSERT_EQ(100u, saved.size());
    EXPECT_EQ(std::string("\x7A\xF3\x31\x01", 4), saved.substr(0, 4)); // 20050810
    // The length is passed explicitly because the text starts with a zero byte and would otherwise
    // end there. Option 1 lies at byte 8, after the version and option 0.
    EXPECT_EQ(std::string("\x00\x04\x00\x00", 4), saved.substr(8, 4)); // 1024
    EXPECT_EQ(FileBytes(20050810, expected), saved);
}

TEST_F(RaCGameConfigMgrTest, IndexesOutsideTheOptions)
{
    std::vector<uint32_t> chosen = Chosen();
    WriteWholeFile(File(), FileBytes(20050810, chosen));
    RaCGameConfigMgr mgr;
    mgr.Init();
    // Reading outside 0 to 23 answers option 0, which is 1000 in this file. Writing outside the
    // range, below, changes nothing, not even option 0.
    EXPECT_EQ(1000u, mgr.GetGameCfg(24));
    EXPECT_EQ(1000u, mgr.GetGameCfg(-1));
    const std::vector<uint32_t> before = Options(mgr);
    mgr.SetGameConfig(24, 5);
    mgr.SetGameConfig(-1, 5);
    mgr.SetGameConfig(1000, 5);
    EXPECT_EQ(before, Options(mgr));
    unsigned long value = 0;
    mgr.GetGameConfig(23, &value);
    EXPECT_EQ(1023u, value);
    // A null target is accepted and nothing is written.
    mgr.GetGameConfig(23, nullptr);
    // A value wider than the file's 32 bits keeps its low bits, as the file would.
    mgr.SetGameConfig(4, 0x100000010ul);
    EXPECT_EQ(0x10u, mgr.GetGameCfg(4));
}

TEST_F(RaCGameConfigMgrTest, ASaveThatCannotWriteFails)
{
    RaCGameConfigMgr mgr;
    // A folder of that name can neither be read as the options nor opened for writing. Init still
    // succeeds with the defaults in memory, and only SaveGameConfig reports the failure.
    ASSERT_EQ(0, mkdir(File().c_str(), 0700)); // a folder where the file should be
    DebugCapture quiet;
    EXPECT_EQ(1, mgr.Init());
    EXPECT_EQ(kDefaults[1], mgr.GetGameCfg(1));
    EXPECT_EQ(0, mgr.SaveGameConfig());
}

TEST_F(RaCGameConfigMgrTest, TheFactoryMakesItAndTheApiReachesIt)
{
    WriteWholeFile(File(), FileBytes(20050810, Chosen()));
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> object(factory.NewObject(21));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(21, object->GetClassType());
    EXPECT_STREQ("RaCGameConfigMgr", object->GetRTClass()->m_lpszClassName);
    RaCGameConfigMgr *mgr = RaCGameConfigMgr::GetSingletonPtr();
    ASSERT_NE(nullptr, mgr);
    EXPECT_EQ(1, object->Init());
    EXPECT_EQ(0u, object->MessageProc(-1, 32, 0, 0, 0));

    unsigned long value = 0;
    GetGameConfig(7, &value);
    EXPECT_EQ(1007u, value);
    // The global function drops a value of 0, so option 7 keeps its 1007, while the 3 set below
    // goes through.
    SetGameConfig(7, 0); // ignored
    GetGameConfig(7, &value);
    EXPECT_EQ(1007u, value);
    SetGameConfig(7, 3);
    GetGameConfig(7, &value);
    EXPECT_EQ(3u, value);
    GetGameConfig(7, nullptr); // nothing happens
    SetGameConfig(24, 5);      // nothing happens
    // Option 0 is read to show that the write to index 24 was dropped and not redirected there, as
    // an outside read would be.
    GetGameConfig(0, &value);
    EXPECT_EQ(1000u, value);
    object.reset();
    EXPECT_EQ(nullptr, RaCGameConfigMgr::GetSingletonPtr());
    // Without a manager the global function leaves the caller's variable as it was, so a caller
    // should give it a value beforehand.
    value = 42;
    GetGameConfig(7, &value); // without the manager
    EXPECT_EQ(42u, value);
}
} // namespace
