#include "RaCControl.h"
#include "RaCGameConfig.h"
#include "RaCUIMgr.h"
#include "RaUISounds.h"
#include "RaUITestUtil.h"

#include "KoWordFinder.h"
#include "MIIme.h"
#include "MRenderer.h"
#include "MServiceList.h"
#include "MWindowInfo.h"

#include "TestSupport/DebugCapture.h"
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
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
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
        return m_nPickAnswer;
    }
    void Restore() override
    {
        m_Journal->push_back("holder Restore");
    }
    void Invalidate() override
    {
        m_Journal->push_back("holder Invalidate");
    }
    std::vector<int> m_Msgs;
    int m_nLastSender = 0;
    int m_nLastParam = 0;
    DWORD_PTR m_nLastValue1 = 0;
    DWORD_PTR m_nLastValue2 = 0;
    int m_nPickAnswer = 0;
    std::vector<POINT> m_Picked;
    std::vector<std::string> *m_Journal = nullptr;
};

// The install of the tests: the global configuration's folder is a scratch folder with a font
// folder holding the given "font.ini" (none for a null text) and a copy of a Korean face.
class RaCUIMgrTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_UIGotMsgs.clear();
        g_UIPicks.clear();
        m_OldLine = GetCommandLineA();
        PlatformSetCommandLineText("game -nocheckregistry");
        {
            PlatformScriptedCurrentDirectory folder(m_Install.Path().c_str());
            DebugCapture quiet;
            ASSERT_EQ(1, g_GameConfig.Init());
        }
        m_Fonts = fs::path(m_Install.Path()) / "Models" / "Font";
        fs::create_directories(m_Fonts);
        fs::copy_file(NANUM_GOTHIC, m_Fonts / "NanumGothic.ttf");
        m_pMgr = new RaCUIMgr;
        m_nMgrID = m_Engine.Add(m_pMgr);
        m_Engine.SetSoundMgr(&m_Sounds);
    }
    void TearDown() override
    {
        if (m_hRenderer)
            FreeLibrary(m_hRenderer);
        PlatformSetModuleFolder(nullptr);
        PlatformSetCommandLineText(m_OldLine.c_str());
    }
    void FontIni(const std::string &text)
    {
        std::ofstream(m_Fonts / "font.ini", std::ios::binary) << text;
    }
    std::string FontPath(const std::string &name) const
    {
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
            fs::create_directories(folder / "libwordsieve.so.res" / "TEXT");
            std::ofstream(folder / "libwordsieve.so.res" / "TEXT" / "#110", std::ios::binary) << wordList;
        }
        PlatformSetModuleFolder(m_Modules->Path().c_str());
    }
    // The calls the loaded test plug-in of that name logged, taken out of its log.
    std::vector<std::string> Calls(const char *module)
    {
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
    const int numbers[] = {10004, 10005, 10012, 10008, 10010};
    std::set<int> movies;
    for (int i = 0; i < RaCUIMgr::MOVIE_COUNT; ++i)
        movies.insert(m_pMgr->GetMovieID(i));
    EXPECT_EQ(5u, movies.size());
    std::vector<std::string> prepared;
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
    m_Sounds.m_Refused = g_UISoundNames[9];
    DebugCapture quiet;
    ASSERT_EQ(1, m_pMgr->Init());
    EXPECT_FALSE(HasUISound(9));
    PlayUISound(9); // nothing to play
    PlayUISound(2);
    const std::vector<std::string> tail(m_Sounds.m_Journal.end() - 2, m_Sounds.m_Journal.end());
    EXPECT_EQ((std::vector<std::string>{"Stop etc_interface_ok.wav", "Play etc_interface_ok.wav 1"}), tail);
    m_pMgr->Finish();
}

TEST_F(RaCUIMgrTest, ABadFontListFailsInit)
{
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
        fs::remove(m_Fonts / "font.ini");
        if (c.ini)
            FontIni(c.ini);
        DebugCapture log;
        EXPECT_EQ(0, m_pMgr->Init()) << (c.ini ? c.ini : "no file");
        EXPECT_NE(std::string::npos, log.Text().find("RaGameEngineDX9\\UI\\RaCUIMgr(127): ERROR:")) << log.Text();
        EXPECT_NE(std::string::npos, log.Text().find("Failed font loading - " + c.text + "\n")) << log.Text();
        m_pMgr->Finish();
    }
}

TEST_F(RaCUIMgrTest, TheFontListReaderChecksEveryLine)
{
    std::string error;
    EXPECT_EQ((std::vector<std::string>{"a.ttf", "b.ttf"}), RaCUIMgr::ParseFontList("2\r\na.ttf\r\nb.ttf", 15, error));
    EXPECT_EQ("", error);
    // Blanks and empty lines between the count and the first name are skipped, as the count's
    // read skips them.
    EXPECT_EQ((std::vector<std::string>{"a.ttf"}), RaCUIMgr::ParseFontList("1\n\n  a.ttf\n", 11, error));
    // A name that does not fit the 260-byte line is refused, not cut.
    const std::string longName = "1\n" + std::string(259, 'n') + "\n";
    EXPECT_TRUE(RaCUIMgr::ParseFontList(longName.data(), longName.size(), error).empty());
    EXPECT_EQ("Wrong font.ini", error);
    const std::string fits = "1\n" + std::string(258, 'n') + "\n";
    EXPECT_EQ(1u, RaCUIMgr::ParseFontList(fits.data(), fits.size(), error).size());
    // A zero byte inside a name, and a count beyond any number.
    const char zero[] = "1\na\0b\n";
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
    for (size_t at = text.find(NO_UI_INFO); at != std::string::npos; at = text.find(NO_UI_INFO, at + 1))
        ++count;
    EXPECT_EQ(2u, count) << text;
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
    EXPECT_EQ((std::vector<std::string>{"Init(4096,8192)", "SetClearColor(255,0,0)", "SetScreenRect(0,0,640,480)"}),
              Calls("PaneRenderDX9.dll"));
    EXPECT_TRUE(m_pMgr->HasFilteredWord("xx abc"));

    m_pMgr->Finish();
    EXPECT_EQ(nullptr, m_pMgr->GetIME());
    EXPECT_EQ(nullptr, m_pMgr->GetRenderer());
    EXPECT_EQ(nullptr, m_pMgr->GetServiceList());
    EXPECT_FALSE(m_pMgr->HasFilteredWord("abc"));
    EXPECT_EQ((std::vector<std::string>{"~Ime", "~KeyState"}), Calls("panewin.dll"));
    EXPECT_EQ((std::vector<std::string>{"~Renderer"}), Calls("PaneRenderDX9.dll"));
}

TEST_F(RaCUIMgrTest, InitPluginsTakesTheWindowedByteFromModeOne)
{
    Modules(true, "abc\t1\r\n");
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
    SetRendererInit(-1);
    DebugCapture log;
    EXPECT_EQ(0, m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0));
    EXPECT_EQ((std::vector<std::string>{"Init(4096,8192)"}), Calls("PaneRenderDX9.dll"));
    EXPECT_EQ(std::string::npos, log.Text().find("ERROR")) << "nothing is logged here: " << log.Text();
    m_pMgr->Finish();
}

TEST_F(RaCUIMgrTest, AMissingWordLibraryStopsTheGame)
{
    Modules(false, nullptr);
    PlatformScriptedMessageBoxes boxes;
    DebugCapture log;
    EXPECT_EQ(0, m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("ERROR", boxes.Boxes()[0].caption);
    EXPECT_EQ(reinterpret_cast<HWND>(0x2000), boxes.Boxes()[0].owner);
    EXPECT_NE(std::string::npos, log.Text().find("UI DLLs loading failed! - wordsieve.dll\n")) << log.Text();
    // The quit goes to the engine with the next frame's messages.
    EXPECT_TRUE(m_Engine.QuitPosted());
    m_pMgr->Finish();
}

TEST_F(RaCUIMgrTest, AWordLibraryWithoutItsListLeavesNoFilter)
{
    Modules(true, nullptr);
    DebugCapture quiet;
    ASSERT_EQ(1, m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0));
    EXPECT_FALSE(m_pMgr->HasFilteredWord("abc"));
    KoStr text("abc");
    m_pMgr->CensorText(text, '*');
    EXPECT_STREQ("abc", text.CStr());
    m_pMgr->Finish();
}
} // namespace
