/*
 * Exercises the class and library registries against a real plug-in library, watching when that
 * library is loaded, shared and unloaded. Classes are registered through a written registry file
 * or by name, and objects are then made through crCreateInstance. The registries are process-wide,
 * so the fixture tears them down after each test. The loader's own module lookup, the plug-in's
 * exported object count and the captured debug log show the effects from outside.
 */
#include "crFactory.h"
#include "crICore.h"
#include "plugins/crITest.h"

#include "Platform/Base/WinModule.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char *const PLUGIN = "crTestPlugIn";

// The lookup leaves the module's reference count alone; a counted lookup would itself keep the
// library loaded and spoil the later unload checks.
bool IsLoaded(const char *libName)
{
    HMODULE module = nullptr;
    return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, libName, &module) != 0;
}

// Objects of the test plug-in alive now.
int LiveObjects()
{
    // Without the module no object of it can be alive, hence 0. A module without the export gives
    // -1, which fails a comparison with 0 or any other expected count.
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, PLUGIN, &module))
        return 0;
    auto live = reinterpret_cast<int (*)()>(GetProcAddress(module, "crTestPlugIn_LiveObjects"));
    return live ? live() : -1;
}

// The plug-in hands its object out as a crITest pointer inside a void pointer, so the cast back
// must name exactly that type. Null passes through for a failed creation.
crITest *CreateTest(const char *className, int version = CRITEST_VERSION)
{
    return static_cast<crITest *>(crCreateInstance(className, "crITest", version));
}

class crCoreTest : public ::testing::Test
{
  protected:
    // Runs after a failed assertion too. Some tests have called crRelease themselves by then, so
    // it has to bear a second call.
    void TearDown() override
    {
        crRelease();
    }
    std::string WriteRegistry(const std::string &text)
    {
        const std::string path = m_dir.File("classes.cfr");
        WriteWholeFile(path, text);
        return path;
    }
    ScratchDir m_dir;
    DebugCapture m_log;
};
} // namespace

TEST_F(crCoreTest, TwoClassesOfOneLibraryShareItUntilTheLastIsReleased)
{
    // The text mixes a comment line, blank lines, tabs and CRLF line ends, all of which the
    // registry reader has to accept.
    const std::string path =
        WriteRegistry("// test classes\r\n"
                      "\r\n"
                      "First\r\n{\r\n\tCLASSID \"crCTestA\"\r\n\tLIBNAME \"crTestPlugIn\"\r\n}\r\n"
                      "\r\n"
                      "Second\r\n{\r\n\tCLASSID \"crCTestB\"\r\n\tLIBNAME \"crTestPlugIn\"\r\n}\r\n");
    ASSERT_EQ(1, crInit(path.c_str()));
    EXPECT_FALSE(IsLoaded(PLUGIN)); // loaded by the first creation, not by the registration

    crITest *a = CreateTest("crCTestA");
    ASSERT_NE(nullptr, a);
    EXPECT_STREQ("crCTestA", a->GetClassName());
    crITest *b = CreateTest("crCTestB");
    ASSERT_NE(nullptr, b);
    EXPECT_STREQ("crCTestB", b->GetClassName());
    crITest *a2 = CreateTest("crCTestA");
    ASSERT_NE(nullptr, a2);
    EXPECT_NE(a, a2);
    // Each creation makes a new object, even for a class already used: a, b and a2 make 3.
    EXPECT_EQ(3, LiveObjects());

    // One library record for both classes, counted once per class, not per object.
    crCLibrary *library = crFindLibrary(PLUGIN);
    ASSERT_NE(nullptr, library);
    // A class record takes its reference at its first creation and then remembers the library, so
    // a2 adds nothing: 1 for crCTestA and 1 for crCTestB.
    EXPECT_EQ(2, library->m_nRefCount);
    EXPECT_NE(nullptr, library->m_hModule);

    // The objects go first, because their code lies in the library and could not run after the
    // unload.
    EXPECT_EQ(0, a->Release());
    EXPECT_EQ(0, a2->Release());
    EXPECT_EQ(0, b->Release());
    EXPECT_EQ(0, LiveObjects());

    // Destroying the record of crCTestA gives back one of the two references, so the count falls
    // from 2 to 1 and the module stays for crCTestB.
    EXPECT_EQ(1, crUnregisterClass("crCTestA"));
    EXPECT_TRUE(IsLoaded(PLUGIN));
    EXPECT_EQ(1, crFindLibrary(PLUGIN)->m_nRefCount);
    // Called here rather than left to TearDown, so that the unload can be checked.
    crRelease();
    EXPECT_FALSE(IsLoaded(PLUGIN));
    EXPECT_EQ(std::string::npos, m_log.Text().find("ERROR")) << m_log.Text();
}

TEST_F(crCoreTest, ReleaseGivesEachClassesReferenceBackOnce)
{
    // The records release their library before they are destroyed; the destruction must not
    // release it a second time (the address sanitizer sees a record freed twice).
    ASSERT_EQ(1, crRegisterClass("crCTestA", PLUGIN, "first"));
    ASSERT_EQ(1, crRegisterClass("crCTestB", PLUGIN, "second"));
    crITest *a = CreateTest("crCTestA");
    crITest *b = CreateTest("crCTestB");
    ASSERT_TRUE(a && b);
    a->Release();
    b->Release();
    crRelease();
    EXPECT_FALSE(IsLoaded(PLUGIN));
    EXPECT_EQ(nullptr, crFindLibrary(PLUGIN));
}

TEST_F(crCoreTest, RegistrationByName)
{
    EXPECT_EQ(0, crUnregisterClass("crCTestA")); // no registry yet
    // Registering works without crInit before it. The duplicate on the next line is refused
    // although it names another library, and the first registration's text is the one found below.
    EXPECT_EQ(1, crRegisterClass("crCTestA", PLUGIN, "registered text"));
    EXPECT_EQ(0, crRegisterClass("crCTestA", "OtherLib", "again"));
    EXPECT_EQ(1, crRegisterClass("crctesta", PLUGIN, "")); // names are case-sensitive
    EXPECT_EQ(0, crUnregisterClass("Nobody"));

    crITest *a = CreateTest("crCTestA");
    ASSERT_NE(nullptr, a);
    // The record is the object's core and answers as the class factory.
    auto *factory = static_cast<crIClassFactory *>(a->QueryInterface("crIClassFactory", 0));
    // The object does not know this name and forwards the request to its core. The record is not
    // reference counted, so the pointer needs no Release.
    ASSERT_NE(nullptr, factory);
    EXPECT_STREQ("crCTestA", factory->GetClassName());
    // This text comes from the class's row in the library's table, known only since the creation
    // above; the registered text is kept apart from it.
    EXPECT_STREQ("Test class A", factory->GetDescription());
    EXPECT_STREQ("registered text", factory->GetRegisteredDescription());
    a->Release();
    EXPECT_EQ(1, crUnregisterClass("crCTestA"));
    EXPECT_EQ(0, crUnregisterClass("crCTestA"));
}

TEST_F(crCoreTest, VersionsAreAnsweredByTheRule)
{
    ASSERT_EQ(1, crRegisterClass("crCTestA", PLUGIN, ""));
    // The plug-in implements major 1, minor 2. Minors 1 and 2 are answered, minor 3 is newer than
    // the implementation, and 0 and 0x02000000 carry other majors.
    struct Case
    {
        uint32_t requested;
        bool answered;
    } cases[] = {{0x01000001, true}, {0x01000002, true}, {0, false}, {0x01000003, false}, {0x02000000, false}};
    for (const Case &c : cases)
    {
        crITest *object = CreateTest("crCTestA", static_cast<int>(c.requested));
        EXPECT_EQ(c.answered, object != nullptr) << std::hex << c.requested;
        if (object)
            object->Release();
        // A refused object is released again at once.
        EXPECT_EQ(0, LiveObjects()) << std::hex << c.requested;
    }
    // The object passes the unknown name to its core, which answers only its own two interfaces,
    // so the result is null and the new object must not be left behind.
    EXPECT_EQ(nullptr, crCreateInstance("crCTestA", "crIUnknownInterface", CRITEST_VERSION));
    EXPECT_EQ(0, LiveObjects());
}

TEST_F(crCoreTest, FailuresGiveNullAndTheirLogLines)
{
    // A null libName marks a class that is deliberately not registered.
    struct Case
    {
        const char *className;
        const char *libName;
        const char *logged; // null: nothing logged
    } cases[] = {
        {"crCNotInTable", PLUGIN, nullptr},
        {"crCNoLibrary", "crMissingLibrary", nullptr},
        {"crCNoTable", "crNoTablePlugIn",
         "Cannot found symbol 'crNoTablePlugIn_GetClassTable' in crNoTablePlugIn\nSharedLibrary Load Fail!\n"},
        {"crCOutside", "../crTestPlugIn", "Library name '../crTestPlugIn' refused"},
        {"crCUnregistered", nullptr, "crCreateInstance(): No ClassFactory!\n"},
    };
    for (const Case &c : cases)
    {
        if (c.libName)
        {
            ASSERT_EQ(1, crRegisterClass(c.className, c.libName, ""));
        }
        // Asked twice: a record whose library failed stays registered and is tried again.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            // Emptied before each attempt, so the second one has to produce its log line anew.
            m_log.Reset();
            EXPECT_EQ(nullptr, crCreateInstance(c.className, "crITest", CRITEST_VERSION)) << c.className;
            const std::string log = m_log.Text();
            if (c.logged)
            {
                EXPECT_NE(std::string::npos, log.find(c.logged)) << c.className << ": " << log;
            }
            else
            {
                EXPECT_EQ(std::string::npos, log.find("ERROR")) << c.className << ": " << log;
            }
        }
    }
    EXPECT_FALSE(IsLoaded("crMissingLibrary"));
    // The module handle is kept when the table is missing, so the second attempt skips the loading
    // and only looks for the symbol again.
    EXPECT_TRUE(IsLoaded("crNoTablePlugIn")); // until its record goes with the registry
    crRelease();
    EXPECT_FALSE(IsLoaded("crNoTablePlugIn"));
    // crCNotInTable did load the plug-in: its record took a reference before the search for the
    // row failed, and crRelease gives that back.
    EXPECT_FALSE(IsLoaded(PLUGIN));
}

TEST_F(crCoreTest, AMissingRegistryFileLeavesEmptyRegistries)
{
    const std::string path = m_dir.File("none.cfr");
    EXPECT_EQ(0, crInit(path.c_str()));
    EXPECT_NE(std::string::npos, m_log.Text().find("CFRFile::Load('" + path + "'): File open failed!"));
    // Drops the message of the failed crInit, so that the check below sees only what the
    // registration logs.
    m_log.Reset();
    EXPECT_EQ(1, crRegisterClass("crCTestA", PLUGIN, "")); // into the registries crInit made
    EXPECT_EQ(std::string::npos, m_log.Text().find("File open failed")) << m_log.Text();
    crITest *a = CreateTest("crCTestA");
    ASSERT_NE(nullptr, a);
    a->Release();
}
