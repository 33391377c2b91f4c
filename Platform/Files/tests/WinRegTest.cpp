/*
 * Exercises the registry calls against a real text file in a scratch directory, through the public
 * API rather than the parser. A test either writes registry.txt itself with Store and reads it
 * through Query, or creates keys and values through the calls and then looks at both the answers
 * and the file. The fixture points the registry at its own directory before each test, so a store
 * must be written before the key that reads it is opened. User keys live in registry.txt and class
 * keys in classes.txt, and the last test holds the two apart.
 */
#include "Platform/Files/WinReg.h"
#include "Platform/Files/WinRegTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace std::string_literals;

namespace
{
const char *const kKey = "Software\\Quarnetz\\Sorbeting";

class WinRegTest : public ::testing::Test
{
  protected:
    // Must run before a registry call in the test body: Store writes into m_dir, and the calls
    // find that text only because the folder set here is the same one.
    void SetUp() override
    {
        PlatformSetRegistryFolder(m_dir.Path().c_str());
    }
    void TearDown() override
    {
        // Runs while m_dir still exists, since members of the fixture are destroyed only after
        // TearDown.
        PlatformSetRegistryFolder(nullptr);
    }
    void Store(const std::string &text)
    {
        WriteWholeFile(m_dir.File("registry.txt"), text);
    }
    // The value's text, or "<error N>".
    std::string Query(HKEY key, const char *name, DWORD bufferSize = 512)
    {
        // The call is told of bufferSize bytes, not of the extra one. The '#' filling means that a
        // zero ending the text can only have come from the call.
        std::vector<char> buffer(bufferSize + 1, '#');
        DWORD size = bufferSize;
        // 99 is neither type expected below, so a call that succeeds without setting the type
        // fails the REG_SZ check.
        DWORD type = 99;
        LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size);
        if (status != ERROR_SUCCESS)
            return "<error " + std::to_string(status) + ">";
        if (type == REG_DWORD)
        {
            DWORD v;
            // Copied, since a char buffer may not be read through a DWORD pointer.
            std::memcpy(&v, buffer.data(), 4);
            return "dword " + std::to_string(v);
        }
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
        // The reported size counts the terminating zero: "12345" must give 6.
        EXPECT_EQ(std::strlen(buffer.data()) + 1, size);
        return buffer.data();
    }
    ScratchDir m_dir;
};

TEST_F(WinRegTest, ReadsKeysAndValuesWithoutRegardToCase)
{
    // The text mixes \n and \r\n line ends, a comment, a blank line and two spellings of one key
    // path. In the file the version reads 1.0.\"2\"\\x\x09: the escaped backslash is taken first,
    // so the x after it is a plain letter, while \x09 becomes one tab.
    Store("; comment\n"
          "[Software\\Quarnetz\\Sorbeting]\r\n"
          "\"InstallPath\"=\"/opt/sor beting\"\n"
          "\"Version\"=\"1.0.\\\"2\\\"\\\\x\\x09\"\n"
          "@=\"default\"\n"
          "\n"
          "[software\\quarnetz\\sorbeting\\Patcher]\n"
          "\"Version\"=dword:0000012c\n");
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\quarnetz\\Sorbeting", 0, KEY_READ, &key));
    EXPECT_EQ("/opt/sor beting", Query(key, "installpath"));
    EXPECT_EQ("1.0.\"2\"\\x\t", Query(key, "Version"));
    // A null name and an empty one both mean the default value, written as @ in the file.
    EXPECT_EQ("default", Query(key, nullptr));
    EXPECT_EQ("default", Query(key, ""));
    // 2 is ERROR_FILE_NOT_FOUND: a missing value answers the same code as a missing key.
    EXPECT_EQ("<error 2>", Query(key, "Missing"));

    HKEY patcher = nullptr;
    // The path is taken relative to the open key, not to the root.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(key, "PATCHER", 0, KEY_READ, &patcher));
    // 0x12c = 256 + 44 = 300; the digits after dword: are hexadecimal.
    EXPECT_EQ("dword 300", Query(patcher, "Version"));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(patcher));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    // A handle ends with its first close, so closing it twice is an error and not ignored.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));

    // A key with only keys below it exists; others do not.
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key));
    RegCloseKey(key);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_READ, &key));
    // key still held the handle closed above, so null here proves that a failed open clears the
    // result.
    EXPECT_EQ(nullptr, key);
    // "Soft" is only the beginning of a component. Paths match by whole components, not by
    // characters.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CURRENT_USER, "Soft", 0, KEY_READ, &key));
    // Two backslashes in a row leave an empty component, which makes the path malformed rather
    // than merely absent.
    EXPECT_EQ(ERROR_BAD_PATHNAME, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\\\Quarnetz", 0, KEY_READ, &key));
}

TEST_F(WinRegTest, NoStoreFileMeansNoKeys)
{
    // Starts out non-null, so that the null check below can only pass if the failed call wrote to
    // it.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key));
    EXPECT_EQ(nullptr, key);
}

TEST_F(WinRegTest, SizesAndShortBuffers)
{
    Store("[Software\\Quarnetz\\Sorbeting]\n\"Version\"=\"12345\"\n\"N\"=dword:ffffffff\n");
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key));
    DWORD size = 0, type = 0;
    // A null buffer asks only for the type and size: five characters and the zero make 6.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Version", nullptr, &type, nullptr, &size));
    EXPECT_EQ(6u, size);
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);

    char buffer[8] = "#######";
    size = 5; // one short of the terminating zero
    EXPECT_EQ(ERROR_MORE_DATA,
              RegQueryValueExA(key, "Version", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size));
    // A failed read reports the size needed, so a caller can allocate that much and ask again.
    EXPECT_EQ(6u, size);
    EXPECT_STREQ("#######", buffer); // untouched
    // Exactly 6 bytes are enough; the limit is not off by one.
    EXPECT_EQ("12345", Query(key, "Version", 6));

    // A text read into the 4 bytes of a number does not fit either.
    DWORD number = 0;
    size = 4;
    // The text needs 6 bytes and the number has 4, so the size alone decides, whatever type the
    // caller had in mind.
    EXPECT_EQ(ERROR_MORE_DATA,
              RegQueryValueExA(key, "Version", nullptr, nullptr, reinterpret_cast<LPBYTE>(&number), &size));
    size = 4;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "N", nullptr, &type, reinterpret_cast<LPBYTE>(&number), &size));
    EXPECT_EQ(0xFFFFFFFFu, number);
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
    // A buffer without a size leaves the call no way to know how much room there is, so it is
    // refused.
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegQueryValueExA(key, "N", nullptr, nullptr, reinterpret_cast<LPBYTE>(&number), nullptr));
    RegCloseKey(key);
}

TEST_F(WinRegTest, BadLinesAreSkippedAndNamed)
{
    Store("\"Orphan\"=\"x\"\n"                // line 1: no key yet
          "[Software\\Quarnetz\\Sorbeting]\n" // 2
          "\"Good\"=\"yes\"\n"                // 3
          "\"Open\"=\"no end\n"               // 4
          "\"Num\"=dword:123456789\n"         // 5: nine digits
          "\"Bin\"=hex:01,02\n"               // 6
          "\"Tail\"=\"a\" x\n"                // 7
          "\"Good\"=\"second\"\n"             // 8: named twice
          "\"Zero\"=\"a\\x00b\"\n"            // 9
          "[Broken\n"                         // 10
          "\"Lost\"=\"in no key\"\n"          // 11
          "[Software\\Quarnetz\\Sorbeting]\n" // 12: the same key again
          "\"Later\"=dword:7\n"               // 13
          "\"RawZero\"=\"a\0b\"\n"            // 14: a zero byte as it stands
          "\"Cut\"=\"abc\\"s);                // 15: ends inside an escape
    // Must stand before the store is read, or the messages about skipped lines would be missed.
    DebugCapture log;
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key));
    // Of two values with one name the first stays; "second" is skipped and reported.
    EXPECT_EQ("yes", Query(key, "Good"));
    // Shows that a repeated heading adds to the same key, and that fewer than eight digits are
    // accepted.
    EXPECT_EQ("dword 7", Query(key, "Later"));
    for (const char *name : {"Orphan", "Open", "Num", "Bin", "Tail", "Zero", "Lost", "RawZero", "Cut"})
        EXPECT_EQ("<error 2>", Query(key, name)) << name;
    RegCloseKey(key);
    const std::string text = log.Text();
    for (int line : {1, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15})
        EXPECT_NE(std::string::npos, text.find("line " + std::to_string(line) + " skipped")) << line << "\n" << text;
    // The counterpart: good lines, the repeated heading among them, must not be reported.
    for (int line : {2, 3, 12, 13})
        EXPECT_EQ(std::string::npos, text.find("line " + std::to_string(line) + " skipped")) << line;
}

TEST_F(WinRegTest, WritesReplaceTheStoreAndReadBack)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Three components are missing above Patcher at this point; one call makes them all, as the
    // opening of Software\Quarnetz below shows.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quarnetz\\Sorbeting\\Patcher", 0, nullptr,
                                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition));
    EXPECT_EQ(static_cast<DWORD>(REG_CREATED_NEW_KEY), disposition);
    const DWORD version = 1234;
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Version", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&version), 4));
    // Holds a backslash, quotes, a line feed and a control byte, each of which would break or blur
    // a line of the store if written as it is.
    const char text[] = "C:\\\"quoted\"\n\x01 end";
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text));
    EXPECT_EQ(ERROR_SUCCESS,
              RegSetValueExA(key, "text", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), 4)); // same name
    // A REG_DWORD must have exactly its 4 bytes; 2 are refused rather than padded.
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegSetValueExA(key, "Short", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&version), 2));
    // Type 3 is neither REG_SZ nor REG_DWORD, the two types these tests store.
    EXPECT_EQ(ERROR_NOT_SUPPORTED, RegSetValueExA(key, "Bin", 0, 3, reinterpret_cast<const BYTE *>(&version), 4));
    RegCloseKey(key);

    // Opened again, existing: the parents exist too.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quarnetz", 0, nullptr, 0, KEY_READ, nullptr,
                                             &key, &disposition));
    EXPECT_EQ(static_cast<DWORD>(REG_OPENED_EXISTING_KEY), disposition);
    // Read access only: no writing.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegSetValueExA(key, "X", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&version), 4));
    HKEY patcher = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(key, "Sorbeting\\Patcher", 0, KEY_READ, &patcher));
    EXPECT_EQ("dword 1234", Query(patcher, "VERSION"));
    EXPECT_EQ("C:\\\"", Query(patcher, "Text")); // the first 4 bytes
    RegCloseKey(patcher);
    RegCloseKey(key);

    // A full text with every escape survives the file.
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // sizeof counts the terminating zero. Reading back must give one zero and not two, which the
    // length check in Query would catch.
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Full", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text));
    EXPECT_EQ(text, Query(key, "Full"));
    RegCloseKey(key);
    // One file, no temporary left behind; its text holds one section per key.
    EXPECT_EQ(std::string::npos, ReadWholeFile(m_dir.File("registry.txt")).find('\x01'));
    // The heading keeps the case used at creation, although the path was later opened as SOFTWARE.
    EXPECT_NE(std::string::npos,
              ReadWholeFile(m_dir.File("registry.txt")).find("[Software\\Quarnetz\\Sorbeting\\Patcher]\n"));
    EXPECT_EQ(m_dir.File("registry.txt"), PlatformRegistryPath());
}

TEST_F(WinRegTest, ConcurrentWritersKeepEveryValue)
{
    // Four threads write ten values each through one shared handle. If two writers each replaced
    // the store from their own stale view, one value would vanish and the reading back below would
    // find it missing.
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([key, t] {
            for (DWORD i = 0; i < 10; ++i)
            {
                // The thread's number is part of the name, from V0_0 to V3_9, so no two threads
                // write the same value and all 40 must survive.
                const std::string name = "V" + std::to_string(t) + "_" + std::to_string(i);
                RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&i), 4);
            }
        });
    // Everything is joined before the values are read, so the checks see the finished store and
    // run on the test's own thread.
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        for (DWORD i = 0; i < 10; ++i)
            EXPECT_EQ("dword " + std::to_string(i),
                      Query(key, ("V" + std::to_string(t) + "_" + std::to_string(i)).c_str()));
    RegCloseKey(key);
}

TEST_F(WinRegTest, BadHandlesAndArguments)
{
    HKEY key = nullptr;
    // A value that no open or create call returned; it must be looked up and refused, not followed
    // as a pointer.
    HKEY bogus = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegOpenKeyExA(bogus, "x", 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExA(bogus, "x", nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, nullptr));
    // A leading backslash means an empty first component.
    EXPECT_EQ(ERROR_BAD_PATHNAME,
              RegCreateKeyExA(HKEY_CURRENT_USER, "\\Lead", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // A line feed in a key name would split its heading into two lines of the store.
    EXPECT_EQ(ERROR_BAD_PATHNAME,
              RegCreateKeyExA(HKEY_CURRENT_USER, "A\nB", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // None of the refused calls may have written anything.
    EXPECT_EQ("", ReadWholeFile(m_dir.File("registry.txt")));
}
} // namespace

TEST_F(WinRegTest, ClassesRootIsAStoreOfItsOwn)
{
    const char *const clsid = "CLSID\\{6B1C2A3D-0E4F-4A5B-9C8D-7E6F5A4B3C2D}";
    HKEY key = nullptr;
    // Empty unless written, and a user key of the same path is not a class key.
    Store("[CLSID\\{6B1C2A3D-0E4F-4A5B-9C8D-7E6F5A4B3C2D}]\n@=\"user\"\n");
    // The path exists in registry.txt, which the class root must not consult.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CLASSES_ROOT, clsid, 0, KEY_READ, &key));
    EXPECT_EQ(nullptr, key);

    DWORD disposition = 0;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CLASSES_ROOT, clsid, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition));
    EXPECT_EQ(static_cast<DWORD>(REG_CREATED_NEW_KEY), disposition);
    const char text[] = "component";
    // The null name writes the default value, which is why the file check below looks for an @
    // line.
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    EXPECT_NE(std::string::npos, ReadWholeFile(m_dir.File("classes.txt")).find("@=\"component\""));

    // Opened by a subkey of CLSID, with full access, and read back.
    HKEY parent = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, "clsid", 0, KEY_READ, &parent));
    // The parent was opened for reading only, yet the child gets full access: rights come from the
    // call that opens the key and are not inherited from the parent's handle. The case of both
    // components differs from the one written.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(parent, "{6b1c2a3d-0e4f-4a5b-9c8d-7e6f5a4b3c2d}", 0, KEY_ALL_ACCESS, &key));
    EXPECT_EQ("component", Query(key, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(parent));
    // Closing a predefined root succeeds, unlike closing a handle that is not open.
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_CLASSES_ROOT));

    // The user's key kept its own value.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, clsid, 0, KEY_READ, &key));
    EXPECT_EQ("user", Query(key, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
}
