/*
 * Drives the UI manager from Init and InitPlugins to Finish against a scratch install, test
 * plug-in libraries and recorders for sounds, messages and picks. The fixture creates the manager
 * and hands it to a test engine; tests that start it write a font list for Init, a module folder
 * for InitPlugins, or both. What happened is read from shared records: g_UIGotMsgs, g_UIPicks, the
 * sound journal and the logs inside the plug-ins. Got and Calls empty what they read, so a later
 * read shows only newer entries. The list parsers are also called directly.
 */
#include "RaCControl.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameConfig.h"
#include "RaCUIMgr.h"
#include "RaUISounds.h"
#include "RaUITestUtil.h"

#include "KoWordFinder.h"
#include "MClassRecord.h"
#include "MIIme.h"
#include "MRenderer.h"
#include "MServiceList.h"
#include "MWindowInfo.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbClassListScope.h"
#include "TestSupport/ScratchDir.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Base/WinModuleTesting.h"
#include "Platform/Direct3D9/WinGdiFontTesting.h"
#include "Platform/Files/ProcessEnvTesting.h"
#include "Platform/Window/MessageBoxTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// The face must be installed at this path; without it the copy in SetUp throws and the fixture's
// tests fail before they start.
const char NANUM_GOTHIC[] = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// "UI Mgr을 초기화하는 데 필요한 정보가 없습니다." in the system code page.
const char NO_UI_INFO[] = "\x55\x49\x20\x4d\x67\x72\xc0\xbb\x20\xc3\xca\xb1\xe2\xc8\xad\xc7\xcf\xb4\xc2\x20\xb5\xa5"
                          "\x20\xc7\xca\xbf\xe4\xc7\xd1\x20\xc1\xa4\xba\xb8\xb0\xa1\x20\xbe\xf8\xbd\xc0\xb4\xcf\xb4"
                          "\xd9\x2e";

// The in-game screen holder of the tests: notes the messages it is handed and answers picks with
// the test's value.
class RaTestControl : public RaCControl
{
  public:
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // m_Msgs keeps the whole sequence, the other fields only the latest call, so a test that
        // reads them must do so before the next message.
        m_Msgs.push_back(msg);
        m_nLastSender = sender;
        m_nLastParam = param;
        m_nLastValue1 = value1;
        m_nLastValue2 = value2;
        return 0;
    }
    int PickUp(const POINT &point) override
    {
        m_Picked.push_back(point);
        // The manager takes zero as a miss; another value is a hit and goes into the pick record
        // as nMouseAction.
        return m_nPickAnswer;
    }
    // Notes the device step with what the renderer had been asked before it.
    void Restore() override
    {
        m_Journal.push_back("Restore after " + Before());
    }
    void Invalidate() override
    {
        m_Journal.push_back("Invalidate after " + Before());
    }
    std::string Before()
    {
        // Asks m_Renderer at the moment of the step. When that function takes the calls out of the
        // log, as Calls does, each step sees only what came after the previous one.
        std::string calls;
        for (const std::string &call : m_Renderer())
            calls += call + ";";
        return calls;
    }
    std::vector<int> m_Msgs;
    int m_nLastSender = 0;
    int m_nLastParam = 0;
    DWORD_PTR m_nLastValue1 = 0;
    DWORD_PTR m_nLastValue2 = 0;
    int m_nPickAnswer = 0;
    std::vector<POINT> m_Picked;
    std::vector<std::string> m_Journal;
    std::function<std::vector<std::string>()> m_Renderer = [] { return std::vector<std::string>(); };
};

// The install of the tests: the global configuration's folder is a scratch folder with a font
// folder holding the given "font.ini" (none for a null text) and a copy of a Korean face.
class RaCUIMgrTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Both lists are globals that outlive a test, so entries of the former one would otherwise
        // be counted here.
        g_UIGotMsgs.clear();
        g_UIPicks.clear();
        m_OldLine = GetCommandLineA();
        PlatformSetCommandLineText("game -nocheckregistry");
        {
            // The scripted folder holds only inside this block: the configuration is read with the
            // scratch folder as current directory, and later calls are not affected.
            PlatformScriptedCurrentDirectory folder(m_Install.Path().c_str());
            DebugCapture quiet;
            ASSERT_EQ(1, g_GameConfig.Init());
        }
        m_Fonts = fs::path(m_Install.Path()) / "Models" / "Font";
        fs::create_directories(m_Fonts);
        fs::copy_file(NANUM_GOTHIC, m_Fonts / "NanumGothic.ttf");
        // The engine owns the object from the next line on, so no test deletes it. The number that
        // Add returns is the sender the manager's own messages carry.
        m_pMgr = new RaCUIMgr;
        m_nMgrID = m_Engine.Add(m_pMgr);
        m_Engine.SetSoundMgr(&m_Sounds);
    }
    void TearDown() override
    {
        // Pairs with the load in SetRendererInit; in tests that never called it the handle is
        // null.
        if (m_hRenderer)
            FreeLibrary(m_hRenderer);
        PlatformSetModuleFolder(nullptr);
        PlatformSetCommandLineText(m_OldLine.c_str());
    }
    void FontIni(const std::string &text)
    {
        // Binary mode keeps the line ends exactly as the test wrote them. The stream is a
        // temporary, so the file is closed before the manager opens it.
        std::ofstream(m_Fonts / "font.ini", std::ios::binary) << text;
    }
    std::string FontPath(const std::string &name) const
    {
        // The manager's log spells the path with backslashes, so the expected text is joined by
        // hand instead of through fs::path.
        return m_Install.Path() + "\\Models\\Font\\" + name;
    }
    // A module folder with the tests' plug-ins and, unless told otherwise, the word list library
    // with the word list as its resource 110 (none for a null list).
    void Modules(bool wordLibrary, const char *wordList)
    {
        m_Modules = std::make_unique<ScratchDir>();
        const fs::path folder = m_Modules->Path();
        for (const char *name : {"libpanewin.so", "libPaneRenderDX9.so"})
            fs::copy_file(fs::path(RAUI_TEST_PLUGINS) / name, folder / name);
        if (wordLibrary)
            fs::copy_file(fs::path(RAUI_TEST_PLUGINS) / "libwordsieve.so", folder / "libwordsieve.so");
        if (wordLibrary && wordList)
        {
            // The resource is a plain file: a folder named after the library, then the type TEXT,
            // then the number. Leaving it out gives a library that loads but has no list.
            fs::create_directories(folder / "libwordsieve.so.res" / "TEXT");
            std::ofstream(folder / "libwordsieve.so.res" / "TEXT" / "#110", std::ios::binary) << wordList;
        }
        PlatformSetModuleFolder(m_Modules->Path().c_str());
    }
    // The calls the loaded test plug-in of that name logged, taken out of its log.
    std::vector<std::string> Calls(const char *module)
    {
        // Loading a library that is already in use adds one reference, which FreeLibrary gives
        // back. The log belongs to the library, so it is swapped out before that.
        HMODULE library = LoadLibraryA(module);
        if (!library)
            return {"(not loaded)"};
        using CALLS = std::vector<std::string> *(*)();
        auto calls = reinterpret_cast<CALLS>(GetProcAddress(library, "RaUITestCalls"));
        std::vector<std::string> taken;
        if (calls)
            taken.swap(*calls());
        FreeLibrary(library);
        return taken;
    }
    // The renderer library stays loaded (with the answer) until the test ends.
    void SetRendererInit(int result)
    {
        if (!m_hRenderer)
            m_hRenderer = LoadLibraryA("PaneRenderDX9.dll");
        // Modules has to run first, or there is no library to find. ASSERT leaves only this
        // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(nullptr, m_hRenderer);
        using SET = void (*)(int32_t);
        reinterpret_cast<SET>(GetProcAddress(m_hRenderer, "RaUITestSetInitResult"))(result);
    }
    // The messages the recording objects got, as "kind:msg:param".
    static std::vector<std::string> Got()
    {
        std::vector<std::string> got;
        for (const RaUIGotMsg &msg : g_UIGotMsgs)
            got.push_back(std::to_string(msg.kind) + ":" + std::to_string(msg.msg) + ":" + std::to_string(msg.param));
        g_UIGotMsgs.clear();
        return got;
    }

    ScratchDir m_Install;
    fs::path m_Fonts;
    std::unique_ptr<ScratchDir> m_Modules;
    std::string m_OldLine;
    RaUITestSoundMgr m_Sounds;
    RaUITestVane3D3 m_Vane3D3;
    // Declared after the sounds and the 3D library, so it is destroyed before them: the manager it
    // owns may still hold pointers to both.
    RaUITestEngine m_Engine;
    RaCUIMgr *m_pMgr = nullptr; // the engine's
    int m_nMgrID = 0;
    HMODULE m_hRenderer = nullptr;
};

TEST_F(RaCUIMgrTest, InitRegistersTheFontsSoundsFrameBarAndMovies)
{
    // The last line has no line end: its name is whole all the same.
    FontIni("1\r\nNanumGothic.ttf");
    DebugCapture log;
    ASSERT_EQ(1, m_pMgr->Init());
    EXPECT_NE(std::string::npos, log.Text().find("Initialize UIMgr...")) << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find("Font Loading...")) << log.Text();
    EXPECT_EQ(std::string::npos, log.Text().find("Failed font loading")) << log.Text();

    // The face is found by its family and comes from the install's file.
    LOGFONTA logFont = {};
    logFont.lfHeight = 12;
    std::strcpy(logFont.lfFaceName, "NanumGothic");
    // CreateFontIndirectA falls back to another face for an unknown name, so a valid handle proves
    // little; the file behind the font is what tells.
    HFONT font = CreateFontIndirectA(&logFont);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ((m_Fonts / "NanumGothic.ttf").string(), PlatformGdiFontFile(font));
    DeleteObject(font);

    // The UI manager is a pickable of the UI category.
    ASSERT_EQ(1u, g_UIPicks.size());
    EXPECT_EQ(static_cast<RaIPick *>(m_pMgr), g_UIPicks[0]);
    EXPECT_EQ(0, g_UIPicks[0]->GetCategory());

    // The 29 sounds, each by its name.
    std::vector<std::string> created;
    // The seven characters of "Create " are cut off, and the comparison covers the order as well
    // as the names.
    for (const std::string &line : m_Sounds.m_Journal)
        if (line.rfind("Create ", 0) == 0)
            created.push_back(line.substr(7));
    EXPECT_EQ(std::vector<std::string>(g_UISoundNames, g_UISoundNames + RA_UI_SOUND_COUNT), created);
    for (int i = 0; i < RA_UI_SOUND_COUNT; ++i)
        EXPECT_TRUE(HasUISound(i)) << i;

    // The frame bar, then five movies, each prepared with its number.
    const int frameBar = m_pMgr->GetFrameBarID();
    EXPECT_NE(0, frameBar);
    EXPECT_EQ(frameBar, m_Engine.GetObjectInstance(frameBar)->GetID());
    // The numbers stand in slot order, not ascending: slot 2 gets 10012, slot 3 gets 10008.
    const int numbers[] = {10004, 10005, 10012, 10008, 10010};
    std::set<int> movies;
    for (int i = 0; i < RaCUIMgr::MOVIE_COUNT; ++i)
        movies.insert(m_pMgr->GetMovieID(i));
    EXPECT_EQ(5u, movies.size());
    std::vector<std::string> prepared;
    // Init's messages are filtered for 307, whose parameter is the movie's number. The pairs of
    // object and number then show that slot i received numbers[i].
    for (const RaUIGotMsg &msg : g_UIGotMsgs)
        if (msg.msg == 307)
        {
            EXPECT_EQ(54, msg.kind);
            EXPECT_EQ(m_nMgrID, msg.sender);
            prepared.push_back(std::to_string(msg.object) + ":" + std::to_string(msg.param));
        }
    std::vector<std::string> expected;
    for (int i = 0; i < RaCUIMgr::MOVIE_COUNT; ++i)
        expected.push_back(std::to_string(m_pMgr->GetMovieID(i)) + ":" + std::to_string(numbers[i]));
    EXPECT_EQ(expected, prepared);

    m_pMgr->Finish();
    EXPECT_TRUE(g_UIPicks.empty());
    for (int i = 0; i < RA_UI_SOUND_COUNT; ++i)
        EXPECT_FALSE(HasUISound(i)) << i;
    font = CreateFontIndirectA(&logFont);
    EXPECT_NE((m_Fonts / "NanumGothic.ttf").string(), PlatformGdiFontFile(font)) << "the face went with Finish";
    DeleteObject(font);
}

TEST_F(RaCUIMgrTest, ASoundTheManagerRefusesLeavesItsSlotEmpty)
{
    FontIni("1\nNanumGothic.ttf\n");
    // A refusal costs one slot, not the start: Init still returns 1, and the other sounds can be
    // played.
    m_Sounds.m_Refused = g_UISoundNames[9];
    DebugCapture quiet;
    ASSERT_EQ(1, m_pMgr->Init());
    EXPECT_FALSE(HasUISound(9));
    PlayUISound(9); // nothing to play
    PlayUISound(2);
    // Playing a sound stops it first, so one PlayUISound leaves two journal lines; the last two
    // belong to sound 2.
    const std::vector<std::string> tail(m_Sounds.m_Journal.end() - 2, m_Sounds.m_Journal.end());
    EXPECT_EQ((std::vector<std::string>{"Stop etc_interface_ok.wav", "Play etc_interface_ok.wav 1"}), tail);
    m_pMgr->Finish();
}

TEST_F(RaCUIMgrTest, ABadFontListFailsInit)
{
    // This file exists but holds no face, as against Missing.ttf, which is not there at all.
    std::ofstream(m_Fonts / "NotAFont.ttf") << "plain text";
    struct CASE
    {
        const char *ini; // null: no file
        std::string text;
    };
    const CASE cases[] = {
        {nullptr, "Failed file open : font.ini"},
        {"0\r\n", "Wrong font.ini"},
        {"-1\r\nNanumGothic.ttf\r\n", "Wrong font.ini"},
        {"x\r\n", "Wrong font.ini"},
        {"2\r\nNanumGothic.ttf\r\n", "Wrong font.ini"},     // fewer names than the count
        {"2\r\nNanumGothic.ttf\r\n\r\n", "Wrong font.ini"}, // an empty line
        {"1\r\nNotAFont.ttf\r\n", FontPath("NotAFont.ttf")},
        {"1\r\nMissing.ttf\r\n", FontPath("Missing.ttf")},
    };
    for (const CASE &c : cases)
    {
        // Each case starts without the former font.ini; removing an absent file merely returns
        // false.
        fs::remove(m_Fonts / "font.ini");
        if (c.ini)
            FontIni(c.ini);
        DebugCapture log;
        EXPECT_EQ(0, m_pMgr->Init()) << (c.ini ? c.ini : "no file");
        EXPECT_NE(std::string::npos, log.Text().find("RaGameEngineDX9\\UI\\RaCUIMgr(127): ERROR:")) << log.Text();
        EXPECT_NE(std::string::npos, log.Text().find("Failed font loading - " + c.text + "\n")) << log.Text();
        // Finish follows a failed Init too, so the next case starts from a manager that has been
        // shut down.
        m_pMgr->Finish();
    }
}

TEST_F(RaCUIMgrTest, TheFontListReaderChecksEveryLine)
{
    std::string error;
    // The length is passed separately: 1 + 2 + 5 + 2 + 5 = 15 characters, so the last name ends
    // with the data, not with a line end.
    EXPECT_EQ((std::vector<std::string>{"a.ttf", "b.ttf"}), RaCUIMgr::ParseFontList("2\r\na.ttf\r\nb.ttf", 15, error));
    EXPECT_EQ("", error);
    // Blanks and empty lines between the count and the first name are skipped, as the count's
    // read skips them.
    EXPECT_EQ((std::vector<std::string>{"a.ttf"}), RaCUIMgr::ParseFontList("1\n\n  a.ttf\n", 11, error));
    // A name that does not fit the 260-byte line is refused, not cut.
    const std::string longName = "1\n" + std::string(259, 'n') + "\n";
    EXPECT_TRUE(RaCUIMgr::ParseFontList(longName.data(), longName.size(), error).empty());
    EXPECT_EQ("Wrong font.ini", error);
    // 258 letters, the line end and a closing zero make exactly 260; one letter more is refused.
    const std::string fits = "1\n" + std::string(258, 'n') + "\n";
    EXPECT_EQ(1u, RaCUIMgr::ParseFontList(fits.data(), fits.size(), error).size());
    // A zero byte inside a name, and a count beyond any number.
    const char zero[] = "1\na\0b\n";
    // One is taken off for the literal's own closing zero, leaving 6 bytes with the inner zero
    // among them.
    EXPECT_TRUE(RaCUIMgr::ParseFontList(zero, sizeof zero - 1, error).empty());
    EXPECT_TRUE(RaCUIMgr::ParseFontList("99999999999999999999\na\n", 23, error).empty());
}

TEST_F(RaCUIMgrTest, InitPluginsWithoutTheLibraryOrSoundsFails)
{
    DebugCapture log;
    EXPECT_EQ(0, m_pMgr->InitPlugins(nullptr, &m_Sounds, 0));
    EXPECT_EQ(0, m_pMgr->InitPlugins(&m_Vane3D3, nullptr, 0));
    const std::string text = log.Text();
    size_t count = 0;
    // Counting the text shows that each of the two calls logged its own error; the search moves on
    // by one character after each find.
    for (size_t at = text.find(NO_UI_INFO); at != std::string::npos; at = text.find(NO_UI_INFO, at + 1))
        ++count;
    EXPECT_EQ(2u, count) << text;
    EXPECT_NE(std::string::npos, text.find("RaGameEngineDX9\\UI\\RaCUIMgr(304): ERROR:")) << text;
    // The second call had a valid 3D library, yet a refused call stores nothing.
    EXPECT_EQ(nullptr, m_pMgr->GetVane3D3());
}

TEST_F(RaCUIMgrTest, InitPluginsSetsUpTheImeRendererAndWordList)
{
    Modules(true, "abc\t1\r\n");
    DebugCapture log;
    ASSERT_EQ(1, m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0)) << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find("Loading UI DLLs...")) << log.Text();
    EXPECT_EQ(&m_Vane3D3, m_pMgr->GetVane3D3());
    ASSERT_NE(nullptr, m_pMgr->GetIME());
    ASSERT_NE(nullptr, m_pMgr->GetKeyState());
    ASSERT_NE(nullptr, m_pMgr->GetRenderer());
    EXPECT_EQ(1, m_pMgr->GetServiceList()->GetCount());
    // The record: its size, mode 0, a zero word, the window, its size and the windowed byte.
    EXPECT_EQ((std::vector<std::string>{"AttachWindow(" + std::to_string(sizeof(MWindowInfo)) + ",0,0,8192,640,480,0)",
                                        "AssociateContext(0)"}),
              Calls("panewin.dll"));
    // 8192 is 0x2000, the window handle that the message box test sees as its owner; 640 and 480
    // are the window's size.
    EXPECT_EQ((std::vector<std::string>{"Init(4096,8192)", "SetClearColor(255,0,0)", "SetScreenRect(0,0,640,480)"}),
              Calls("PaneRenderDX9.dll"));
    EXPECT_TRUE(m_pMgr->HasFilteredWord("xx abc"));

    m_pMgr->Finish();
    EXPECT_EQ(nullptr, m_pMgr->GetIME());
    EXPECT_EQ(nullptr, m_pMgr->GetRenderer());
    EXPECT_EQ(nullptr, m_pMgr->GetServiceList());
    EXPECT_FALSE(m_pMgr->HasFilteredWord("abc"));
    // The earlier reads emptied both logs, so only the releases show up here: the IME first, then
    // the key state.
    EXPECT_EQ((std::vector<std::string>{"~Ime", "~KeyState"}), Calls("panewin.dll"));
    EXPECT_EQ((std::vector<std::string>{"~Renderer"}), Calls("PaneRenderDX9.dll"));
}

TEST_F(RaCUIMgrTest, InitPluginsTakesTheWindowedByteFromModeOne)
{
    Modules(true, "abc\t1\r\n");
    // Set before InitPlugins, which reads the window record while it attaches the IME. Mode 1
    // turns the last field from 0 to 1.
    m_Vane3D3.m_Window.nMode = 1;
    DebugCapture quiet;
    ASSERT_EQ(1, m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0));
    EXPECT_EQ("AttachWindow(" + std::to_string(sizeof(MWindowInfo)) + ",0,0,8192,640,480,1)",
              Calls("panewin.dll").at(0));
    m_pMgr->Finish();
}

TEST_F(RaCUIMgrTest, ARendererThatFailsItsInitFailsInitPlugins)
{
    Modules(true, "abc\t1\r\n");
    ASSERT_NO_FATAL_FAILURE(SetRendererInit(-1));
    DebugCapture log;
    EXPECT_EQ(0, m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0));
    // After the failing Init neither the clear colour nor the screen rectangle is set; Finish then
    // ends the half-started manager.
    EXPECT_EQ((std::vector<std::string>{"Init(4096,8192)"}), Calls("PaneRenderDX9.dll"));
    EXPECT_EQ(std::string::npos, log.Text().find("ERROR")) << "nothing is logged here: " << log.Text();
    m_pMgr->Finish();
}

TEST_F(RaCUIMgrTest, AMissingWordLibraryStopsTheGame)
{
    Modules(false, nullptr);
    // Catches the message boxes, so that none waits for a click, and keeps their caption and owner
    // for the checks.
    PlatformScriptedMessageBoxes boxes;
    DebugCapture log;
    EXPECT_EQ(0, m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("ERROR", boxes.Boxes()[0].caption);
    EXPECT_EQ(reinterpret_cast<HWND>(0x2000), boxes.Boxes()[0].owner);
    EXPECT_NE(std::string::npos, log.Text().find("UI DLLs loading failed! - wordsieve.dll\n")) << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find("RaGameEngineDX9\\UI\\RaCUIMgr(400): ERROR:")) << log.Text();
    // The quit goes to the engine with the next frame's messages.
    EXPECT_TRUE(m_Engine.QuitPosted());
    m_pMgr->Finish();
}

TEST_F(RaCUIMgrTest, AWordLibraryWithoutItsListLeavesNoFilter)
{
    Modules(true, nullptr);
    DebugCapture quiet;
    // A missing list is no error, unlike a missing library: the call succeeds and text passes
    // through unchanged.
    ASSERT_EQ(1, m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0));
    EXPECT_FALSE(m_pMgr->HasFilteredWord("abc"));
    KoStr text("abc");
    m_pMgr->CensorText(text, '*');
    EXPECT_STREQ("abc", text.CStr());
    m_pMgr->Finish();
}

// The forwarded messages as the design lists them.
const char FORWARDED[] =
    "18, 76, 88, 106, 112, 143, 145-150, 160-162, 171-172, 174-182, 184, 187-189, 192-198, 200, 202-203, 208-209, 211, "
    "215-231, 238-251, 253-255, 278-279, 282, 284, 286, 289-293, 303, 305-306, 309-312, 316, 321-322, 324-326, "
    "330-332, 334, 337-340, 343, 345-351, 353-355, 359";

// Expands the list into single numbers for comparison with what was really forwarded; in a set,
// order and repeats do not matter.
std::set<int> ListedMessages()
{
    std::set<int> listed;
    std::istringstream in(FORWARDED);
    std::string item;
    while (std::getline(in, item, ','))
    {
        int first = 0, last = 0;
        // "145-150" yields two numbers and runs from 145 to 150; "18" yields one, so last is set
        // to first. %d skips the blank after the comma.
        if (std::sscanf(item.c_str(), "%d-%d", &first, &last) != 2)
            last = first;
        for (int msg = first; msg <= last; ++msg)
            listed.insert(msg);
    }
    return listed;
}

TEST_F(RaCUIMgrTest, MessagesGoToTheInGameHolderAndTheFrameBar)
{
    FontIni("1\r\nNanumGothic.ttf\r\n");
    {
        DebugCapture quiet;
        ASSERT_EQ(1, m_pMgr->Init());
    }
    // Drops the messages Init sent to the movies, so that the list holds only what the calls below
    // cause.
    g_UIGotMsgs.clear();
    RaTestControl holder;
    RaTestControl other;
    m_pMgr->RegisterControl(&other, 0);
    // Nothing reaches a holder before the in-game one registers.
    EXPECT_EQ(0u, m_pMgr->MessageProc(-4, 309, 1, 2, 3));
    EXPECT_TRUE(other.m_Msgs.empty());
    m_pMgr->RegisterControl(&holder, 1);
    std::set<int> forwarded;
    // The range runs past both ends of the list, from -2 to 999, so a number forwarded by mistake
    // shows up as a difference between the sets.
    for (int msg = -2; msg < 1000; ++msg)
    {
        holder.m_Msgs.clear();
        EXPECT_EQ(0u, m_pMgr->MessageProc(-4, msg, 7, 8, 9));
        if (!holder.m_Msgs.empty())
        {
            EXPECT_EQ(std::vector<int>{msg}, holder.m_Msgs);
            forwarded.insert(msg);
        }
    }
    EXPECT_EQ(ListedMessages(), forwarded);
    EXPECT_TRUE(other.m_Msgs.empty()) << "holder 0 gets nothing";
    // Handed on unchanged.
    m_pMgr->MessageProc(-8, 309, 11, 12, 13);
    EXPECT_EQ(-8, holder.m_nLastSender);
    EXPECT_EQ(11, holder.m_nLastParam);
    EXPECT_EQ(12u, holder.m_nLastValue1);
    EXPECT_EQ(13u, holder.m_nLastValue2);
    // 317 went to the frame bar each time it came; 318 went nowhere.
    std::vector<RaUIGotMsg> toBar;
    for (const RaUIGotMsg &got : g_UIGotMsgs)
    {
        EXPECT_EQ(317, got.msg);
        if (got.msg == 317)
        {
            EXPECT_EQ(m_pMgr->GetFrameBarID(), got.object);
            // The bar gets the message from the manager, not from the original sender -4, while
            // the parameter 7 is passed on.
            EXPECT_EQ(m_nMgrID, got.sender);
            EXPECT_EQ(7, got.param);
        }
    }
    EXPECT_EQ(1u, g_UIGotMsgs.size());
    m_pMgr->Finish();
}

TEST_F(RaCUIMgrTest, SendToViewPlaysTheMovieOfTheIndex)
{
    FontIni("1\r\nNanumGothic.ttf\r\n");
    {
        DebugCapture quiet;
        ASSERT_EQ(1, m_pMgr->Init());
    }
    g_UIGotMsgs.clear();
    m_pMgr->SendToView(5, 3);
    // Indices 5 and -1 lie just outside the five movies; neither may send anything.
    m_pMgr->SendToView(-1, 3);
    EXPECT_TRUE(Got().empty());
    m_pMgr->SendToView(0, 3);
    m_pMgr->SendToView(4, -1);
    ASSERT_EQ(2u, g_UIGotMsgs.size());
    // Read before Got, which clears the list. Message 308 carries the second argument unchanged,
    // -1 included.
    EXPECT_EQ(m_pMgr->GetMovieID(0), g_UIGotMsgs[0].object);
    EXPECT_EQ(m_pMgr->GetMovieID(4), g_UIGotMsgs[1].object);
    EXPECT_EQ((std::vector<std::string>{"54:308:3", "54:308:-1"}), Got());
    // The movies go with Finish, with the engine's next messages; the frame bar stays.
    const size_t objects = m_Engine.ObjectCount();
    m_pMgr->Finish();
    // Called for its effect: the engine handles the waiting messages, and only then are the movies
    // gone from its count.
    m_Engine.QuitPosted();
    EXPECT_EQ(objects - 5, m_Engine.ObjectCount());
    EXPECT_NE(nullptr, m_Engine.GetObjectInstance(m_pMgr->GetFrameBarID()));
}

TEST_F(RaCUIMgrTest, RegisterControlKeepsIndexZeroAndOneOnly)
{
    Modules(true, "abc\t1\r\n");
    {
        DebugCapture quiet;
        ASSERT_EQ(1, m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0));
    }
    RaTestControl holder;
    // A refused holder is not stored and does not get the 3D library either.
    m_pMgr->RegisterControl(&holder, 2);
    m_pMgr->RegisterControl(&holder, -1);
    EXPECT_EQ(nullptr, m_pMgr->GetControl(0));
    EXPECT_EQ(nullptr, m_pMgr->GetControl(1));
    EXPECT_EQ(nullptr, holder.GetVane3D3());
    EXPECT_EQ(nullptr, m_pMgr->GetGamePage());
    m_pMgr->RegisterControl(&holder, 1);
    EXPECT_EQ(&holder, m_pMgr->GetControl(1));
    EXPECT_EQ(&m_Vane3D3, holder.GetVane3D3()) << "the holder gets the 3D library";
    EXPECT_EQ(nullptr, m_pMgr->GetGamePage()) << "no page loaded yet";
    m_pMgr->Finish();
}

TEST_F(RaCUIMgrTest, PickAsksTheInGameHolder)
{
    PICKING_INFO untouched = {};
    // Neither 7 nor 99 is a value a pick writes here, so an unwanted change to the record is seen.
    untouched.bPicked = 7;
    untouched.nObjectID = 99;
    PICKING_INFO info = untouched;
    // Without a holder the record stays as it was.
    EXPECT_EQ(0, m_pMgr->Pick(PICKING_PRECISION_SCREEN, 10, 20, info));
    EXPECT_EQ(0, std::memcmp(&untouched, &info, sizeof info));

    RaTestControl holder;
    m_pMgr->RegisterControl(&holder, 1);
    EXPECT_EQ(0, m_pMgr->Pick(PICKING_PRECISION_SCREEN, 10, 20, info));
    EXPECT_EQ(0, info.bPicked) << "a miss clears only the hit flag";
    EXPECT_EQ(99, info.nObjectID);

    holder.m_nPickAnswer = 0x2087024;
    // Back to the marks, so that the fields checked below must come from this hit.
    info = untouched;
    EXPECT_EQ(1, m_pMgr->Pick(PICKING_PRECISION_SCREEN, 10, 20, info));
    EXPECT_EQ(1, info.bPicked);
    EXPECT_EQ(static_cast<RaIPick *>(m_pMgr), info.pObject);
    EXPECT_EQ(12, info.nClassType);
    EXPECT_EQ(0.0f, info.fDistance);
    EXPECT_EQ(10.0f, info.vHit[0]);
    EXPECT_EQ(20.0f, info.vHit[1]);
    EXPECT_EQ(0.0f, info.vHit[2]);
    EXPECT_EQ(0, info.nReserved);
    EXPECT_EQ(0x2087024, info.nMouseAction);
    // The pick without a holder never reached this object, so the miss is entry 0 and the hit
    // entry 1.
    ASSERT_EQ(2u, holder.m_Picked.size());
    EXPECT_EQ(10, holder.m_Picked[1].x);
    EXPECT_EQ(20, holder.m_Picked[1].y);
}

TEST_F(RaCUIMgrTest, RestoreAndInvalidateReachTheRendererBeforeTheHolders)
{
    RaTestControl holder;
    m_pMgr->RegisterControl(&holder, 1);
    // Without a renderer Restore does nothing; Invalidate still reaches the holders.
    m_pMgr->Restore();
    EXPECT_TRUE(holder.m_Journal.empty());

    Modules(true, "abc\t1\r\n");
    {
        DebugCapture quiet;
        ASSERT_EQ(1, m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0));
    }
    // Throws away the calls made by InitPlugins; they would otherwise appear in the first journal
    // line.
    Calls("PaneRenderDX9.dll");
    // The holder takes the log in the middle of Restore and Invalidate, so its journal shows the
    // order: OnResetDevice before the holder's Restore, OnLostDevice before its Invalidate.
    holder.m_Renderer = [this] { return Calls("PaneRenderDX9.dll"); };
    RaCGameConfigMgr options;
    // Options 1 and 2 reach the renderer as width and height of the screen rectangle, in place of
    // the 640 by 480 set at the start.
    options.SetGameConfig(1, 800);
    options.SetGameConfig(2, 600);
    m_pMgr->Restore();
    m_pMgr->Invalidate();
    EXPECT_EQ((std::vector<std::string>{"Restore after SetScreenRect(0,0,800,600);OnResetDevice();",
                                        "Invalidate after OnLostDevice();"}),
              holder.m_Journal);
    m_pMgr->Finish();
}

TEST_F(RaCUIMgrTest, FinishReleasesInOrder)
{
    FontIni("1\r\nNanumGothic.ttf\r\n");
    Modules(true, "abc\t1\r\n");
    {
        DebugCapture quiet;
        ASSERT_EQ(1, m_pMgr->Init());
        ASSERT_EQ(1, m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0));
    }
    // The entries of the start are discarded here and below, so what the checks read comes from
    // Finish alone.
    Calls("panewin.dll");
    Calls("PaneRenderDX9.dll");
    m_Sounds.m_Journal.clear();
    m_pMgr->Finish();
    EXPECT_FALSE(m_pMgr->HasFilteredWord("abc"));
    EXPECT_TRUE(g_UIPicks.empty());
    EXPECT_EQ((std::vector<std::string>{"~Ime", "~KeyState"}), Calls("panewin.dll"));
    EXPECT_EQ((std::vector<std::string>{"~Renderer"}), Calls("PaneRenderDX9.dll"));
    // Every sound stopped and released through its manager.
    ASSERT_EQ(2u * RA_UI_SOUND_COUNT, m_Sounds.m_Journal.size());
    // Each sound leaves a Stop and then a Release, so 29 sounds make 58 entries, and the first
    // pair belongs to sound 0.
    EXPECT_EQ(std::string("Stop ") + g_UISoundNames[0], m_Sounds.m_Journal[0]);
    EXPECT_EQ(std::string("Release ") + g_UISoundNames[0], m_Sounds.m_Journal[1]);
    // A second Finish finds nothing left to release.
    m_pMgr->Finish();
    EXPECT_EQ(2u * RA_UI_SOUND_COUNT, m_Sounds.m_Journal.size());
}

// The word filter as the chat uses it: each row a list, a text and the censored text.
TEST(RaUIWordFilter, CensorsEveryListedWord)
{
    struct CASE
    {
        const char *list;
        const char *text;
        const char *censored;
    };
    // "나쁜" (two double-byte characters) in the system code page.
    const std::string bad = "\xB3\xAA\xBB\xDB";
    // The rows keep bare pointers, so these strings have to outlive the table. The four bytes are
    // two characters and give two marks, not four.
    const std::string badList = bad + "\t0\r\n";
    const std::string badText = "x" + bad + "y";
    // The marks count the characters of the listed word, not of the text: "A-B-C" is five
    // characters long but becomes "***". Case and separators inside a word are ignored, while the
    // blanks around it stay.
    const CASE cases[] = {
        {"abc\t1\r\n", "abc", "***"},
        {"abc\t1\r\n", "a.bc", "***"},
        {"abc\t1\r\n", "xx A-B-C yy", "xx *** yy"},
        {"abc\t1\r\n", "ab c", "***"},
        {"abc\t1\r\n", "ab", "ab"},
        {"abc\t1\ndef\t2\n", "abc def", "*** ***"},
        {badList.c_str(), badText.c_str(), "x**y"},
        // A line without its separator is skipped; the lines after it still count.
        {"abc\t1\r\nxyz\r\ndef\t2\r\n", "abc xyz def", "*** xyz ***"},
        {"abc\t1\r\n\r\ndef\t2", "abc def", "*** ***"},
        {"", "abc", "abc"},
    };
    for (const CASE &c : cases)
    {
        DebugCapture quiet;
        std::unique_ptr<KoWordFinder> finder = RaCUIMgr::ParseWordList(c.list);
        EXPECT_EQ(c.censored, RaCUIMgr::Censor(*finder, c.text, '*')) << c.list << " / " << c.text;
    }
}

TEST(RaUIWordFilter, ASkippedLineIsLoggedOnce)
{
    DebugCapture log;
    // Two of the three lines, abc and xyz, lack the tab, yet the message may come only once for
    // the list.
    RaCUIMgr::ParseWordList("abc\r\nxyz\r\ndef\t2\r\n");
    const std::string text = log.Text();
    const size_t first = text.find("Word list line without a separator skipped");
    ASSERT_NE(std::string::npos, first) << text;
    EXPECT_EQ(std::string::npos, text.find("Word list line without a separator skipped", first + 1)) << text;
}

TEST_F(RaCUIMgrTest, TheManagersFilterAnswersWithItsList)
{
    // Without a list nothing is filtered.
    EXPECT_FALSE(m_pMgr->HasFilteredWord("abc"));
    // The same text is used before and after the list is loaded: first it stays "a.bc", then it
    // becomes "***".
    KoStr text("a.bc");
    m_pMgr->CensorText(text, '*');
    EXPECT_STREQ("a.bc", text.CStr());

    Modules(true, "abc\t1\r\n");
    {
        DebugCapture quiet;
        ASSERT_EQ(1, m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0));
    }
    EXPECT_TRUE(m_pMgr->HasFilteredWord("say a.bc now"));
    EXPECT_FALSE(m_pMgr->HasFilteredWord("say ab now"));
    EXPECT_FALSE(m_pMgr->HasFilteredWord(""));
    m_pMgr->CensorText(text, '*');
    EXPECT_STREQ("***", text.CStr());
    m_pMgr->Finish();
}

TEST_F(RaCUIMgrTest, InitRegistersTheGamesClassesInTheListsOrderBeforeTheKits)
{
    // The list as a program starts with it, whatever the tests before registered.
    SbClassListScope list;
    FontIni("1\r\nNanumGothic.ttf\r\n");
    {
        DebugCapture quiet;
        ASSERT_EQ(1, m_pMgr->Init());
    }
    const MClassRecord *kitStatic = MClassRecord::FindClassByName("MStatic");
    ASSERT_NE(nullptr, kitStatic) << "the kit's control classes are registered";
    std::vector<const MClassRecord *> order;
    // g_TestStrayRecord is collected although it is not expected: if Init registered it, the
    // comparison would fail. Classes other than these four are passed over.
    for (const MClassRecord *record = MClassRecord::GetFirst(); record; record = record->next)
        if (record == &g_TestRootRecord || record == &g_TestLockerRecord || record == &g_TestStrayRecord ||
            record == kitStatic)
            order.push_back(record);
    // The list's order, whatever the bindings' order; a class the list lacks is not registered.
    EXPECT_EQ((std::vector<const MClassRecord *>{&g_TestRootRecord, &g_TestLockerRecord, kitStatic}), order);
    EXPECT_EQ(&g_TestLockerRecord, MClassRecord::FindClassByID(0x2085800));
    // A second start registers nothing again.
    {
        DebugCapture quiet;
        m_pMgr->Finish();
        ASSERT_EQ(1, m_pMgr->Init());
    }
    int count = 0;
    // Each comparison adds 1 or 0, so a record that was entered in the chain twice would make the
    // count 2.
    for (const MClassRecord *record = MClassRecord::GetFirst(); record; record = record->next)
        count += record == &g_TestRootRecord;
    EXPECT_EQ(1, count);
    m_pMgr->Finish();
}
} // namespace
