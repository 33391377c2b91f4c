// The engine's start-up and shutdown on a scratch install: the registry store in a scratch config
// folder, the 26 archives (the table archive with the system messages), managers and start-up
// calls served by doubles, the window on the headless back end, and the 3D library and sound
// manager replaced by recording doubles.
#include "RaFrameTestUtil.h"

#include "RaCGameConfig.h"
#include "RaCGameConfigMgr.h"
#include "RaCLocaleString.h"
#include "RaGameDetails.h"
#include "RaStartUpCalls.h"
#include "VaIGameCallbacks.h"

#include "QxIObjectFactory.h"

#include "KoCIRD.h"
#include "KoLogger3.h"
#include "SbTableWriter.h"

#include "Platform/Base/WinModule.h"
#include "Platform/Base/WinModuleTesting.h"
#include "Platform/Files/WinReg.h"
#include "Platform/Window/MessageBoxTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/StderrCapture.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// What the start-up did, in order: "K<kind>" an object's Init, "F<kind>" its Finish, "C<call>" a
// start-up call, and the engine's own operations by name.
std::vector<std::string> g_Journal;
// The factory has no class for this kind, and this start-up call fails.
int g_nMissingKind = -1;
int g_nFailingCall = -1;
// The options manager reads the full-screen option 3 as 0.
bool g_bWindowedOptions = false;

class RaStartUpObject : public RaCObject
{
  public:
    explicit RaStartUpObject(int kind) : m_nKind(kind)
    {
    }
    int GetClassType() override
    {
        return m_nKind;
    }
    int Init() override
    {
        g_Journal.push_back("K" + std::to_string(m_nKind));
        return RaCObject::Init();
    }
    void Finish() override
    {
        g_Journal.push_back("F" + std::to_string(m_nKind));
        RaCObject::Finish();
    }
    int m_nKind;
};

class RaWindowedConfigMgr : public RaCGameConfigMgr
{
  public:
    int Init() override
    {
        const int result = RaCGameConfigMgr::Init();
        SetGameConfig(RAGAMECFG_FULLSCREEN, 0);
        return result;
    }
};

class RaStartUpFactory : public QxIObjectFactory
{
  public:
    QxIObject *NewObject(int kind) override
    {
        if (kind == g_nMissingKind)
            return nullptr;
        if (kind == 21)
            return g_bWindowedOptions ? new RaWindowedConfigMgr : new RaCGameConfigMgr;
        return new RaStartUpObject(kind);
    }
};

int g_nSoundMgrAtUIInit = 0;

template <int CALL> int StartUpCall(RaCGameEngine &engine)
{
    g_Journal.push_back("C" + std::to_string(CALL));
    if (CALL == RASTARTUP_UIMGR_INIT)
        g_nSoundMgrAtUIInit = engine.GetSoundMgr() && engine.GetVane3D3() ? 1 : 0;
    return CALL == g_nFailingCall ? 0 : 1;
}

const RaSTARTUPCALL g_AllCalls[] = {
    {RASTARTUP_ITEMDB, &StartUpCall<RASTARTUP_ITEMDB>},
    {RASTARTUP_MONSTERDB, &StartUpCall<RASTARTUP_MONSTERDB>},
    {RASTARTUP_NPCDB, &StartUpCall<RASTARTUP_NPCDB>},
    {RASTARTUP_ENVDB, &StartUpCall<RASTARTUP_ENVDB>},
    {RASTARTUP_QUESTDB, &StartUpCall<RASTARTUP_QUESTDB>},
    {RASTARTUP_GLINTPRODUCTDB, &StartUpCall<RASTARTUP_GLINTPRODUCTDB>},
    {RASTARTUP_UIMGR_INIT, &StartUpCall<RASTARTUP_UIMGR_INIT>},
    {RASTARTUP_SKILLMGR_SETVANE3D3, &StartUpCall<RASTARTUP_SKILLMGR_SETVANE3D3>},
    {RASTARTUP_SKILLMGR_DISKPLAYER, &StartUpCall<RASTARTUP_SKILLMGR_DISKPLAYER>},
    {RASTARTUP_END, nullptr},
};

// The library before the item table and the skill manager's calls exist.
const RaSTARTUPCALL g_WithoutItemsOrSkills[] = {
    {RASTARTUP_MONSTERDB, &StartUpCall<RASTARTUP_MONSTERDB>},
    {RASTARTUP_UIMGR_INIT, &StartUpCall<RASTARTUP_UIMGR_INIT>},
    {RASTARTUP_END, nullptr},
};

class RaStartUpVane3D3 : public RaFrameVane3D3
{
  public:
    int GetLastErrorCode() override
    {
        return m_nError;
    }
    void *GetIconTextureDB() override
    {
        return &m_nIconDB;
    }
    void *GetUITextureDB() override
    {
        return &m_nUIDB;
    }
    int m_nError = 0;
    int m_nIconDB = 0;
    int m_nUIDB = 0;
};

class RaPathSoundMgr : public RaRecordingSoundMgr
{
  public:
    void SetSoundPath(const char *path) override
    {
        m_Calls.push_back(std::string("SetSoundPath(") + path + ")");
    }
    void SetStreamingPath(const char *path) override
    {
        m_Calls.push_back(std::string("SetStreamingPath(") + path + ")");
    }
};

// The engine on the doubles; each hook can be made to fail.
class RaStartTestEngine : public RaCGameEngine
{
  public:
    RaStartTestEngine() : RaCGameEngine(nullptr)
    {
    }
    HWND Window() const
    {
        return m_hWnd;
    }
    HINSTANCE Instance() const
    {
        return m_hInstance;
    }
    int Windowed() const
    {
        return m_bWindowed;
    }
    int WindowWidth() const
    {
        return m_nWindowWidth;
    }

    void CreateObjectFactory() override
    {
        delete m_pObjectFactory;
        m_pObjectFactory = new RaStartUpFactory;
    }
    int InitIRD() override
    {
        const int result = RaCGameEngine::InitIRD();
        if (result && m_bSoundArchiveClosed)
            GetIRD(RAIRD_SOUND)->CloseIRD();
        return result;
    }
    void FinishIRD() override
    {
        g_Journal.push_back("FinishIRD");
        for (int index = 0; index < m_nIRDCount; ++index)
            m_nReadyBeforeFinish += m_ppIRD[index]->IsReady();
        RaCGameEngine::FinishIRD();
    }
    int InitRdrEngine(VaINITINFO *info) override
    {
        m_Info = *info;
        m_pVane3D3 = &m_Library;
        m_Library.m_nError = m_nRenderError;
        return m_nRenderError ? 0 : 1;
    }
    int FinishRdrEngine() override
    {
        g_Journal.push_back("FinishRdrEngine");
        return RaCGameEngine::FinishRdrEngine();
    }
    int InitSoundDevice(KoCIRD *archive) override
    {
        m_pSoundArchive = archive;
        m_pSoundMgr = &m_Sound;
        return m_bSoundFails ? 0 : 1;
    }
    int FinishSoundDevice() override
    {
        g_Journal.push_back("FinishSoundDevice");
        m_pSoundMgr = nullptr;
        return 1;
    }
    int InitDeviceObjects() override
    {
        g_Journal.push_back("InitDeviceObjects");
        return m_nDeviceFailure == 1 ? 0 : RaCGameEngine::InitDeviceObjects();
    }
    int RestoreDeviceObjects() override
    {
        g_Journal.push_back("RestoreDeviceObjects");
        return m_nDeviceFailure == 2 ? 0 : RaCGameEngine::RestoreDeviceObjects();
    }
    int InvalidateDeviceObjects() override
    {
        g_Journal.push_back("InvalidateDeviceObjects");
        return RaCGameEngine::InvalidateDeviceObjects();
    }
    int DeleteDeviceObjects() override
    {
        g_Journal.push_back("DeleteDeviceObjects");
        return RaCGameEngine::DeleteDeviceObjects();
    }

    RaStartUpVane3D3 m_Library;
    RaPathSoundMgr m_Sound;
    VaINITINFO m_Info = {};
    KoCIRD *m_pSoundArchive = nullptr;
    int m_nRenderError = 0;
    bool m_bSoundFails = false;
    bool m_bSoundArchiveClosed = false;
    int m_nDeviceFailure = 0; // 1 InitDeviceObjects, 2 RestoreDeviceObjects
    int m_nReadyBeforeFinish = 0;
};

// Whether the texts appear in the log in this order.
::testing::AssertionResult InOrder(const std::string &log, const std::vector<std::string> &texts)
{
    size_t at = 0;
    for (const std::string &text : texts)
    {
        const size_t found = log.find(text, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << text << "\" missing after offset " << at << " in\n" << log;
        at = found + text.size();
    }
    return ::testing::AssertionSuccess();
}

const char *const REG_KEY = "Software\\Quarnetz\\Sorbeting";

class RaStartUpTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const char *config = std::getenv("XDG_CONFIG_HOME");
        m_bHadConfig = config != nullptr;
        m_strOldConfig = config ? config : "";
        setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
        m_strProgramFolder = PlatformModuleFolder();
        m_strInstall = m_dir.File("install");
        Prepare();
    }
    void TearDown() override
    {
        CleanUp();
        if (m_bHadConfig)
            setenv("XDG_CONFIG_HOME", m_strOldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // A good install and doubles that serve every step.
    void Prepare()
    {
        WriteRegistry();
        for (int index = 0; index < RAIRD_MAX; ++index)
            MakeArchive(index, index == RAIRD_CLT);
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        HMODULE self = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &self);
        RaCGameEngine::ms_hGameInstance = self;
        RaSetStartUpCalls(g_AllCalls);
        g_Journal.clear();
        g_nMissingKind = -1;
        g_nFailingCall = -1;
        g_bWindowedOptions = false;
        g_nSoundMgrAtUIInit = 0;
    }
    void CleanUp()
    {
        RaSetStartUpCalls(nullptr);
        RaCGameEngine::ms_hGameInstance = nullptr;
        PlatformSetModuleFolder(nullptr);
        unsetenv("RACONFIG_RECORD");
        unsetenv("RACONFIG_FIX");
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
    }
    void RemoveRegistry()
    {
        ASSERT_TRUE(fs::remove(m_dir.File("config") + "/Sorbeting/registry.txt"));
    }
    void WriteRegistry()
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, REG_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 KEY_WRITE, nullptr, &key, nullptr));
        for (const auto &[name, value] : {std::pair<std::string, std::string>{"Version", "1.0.0.0"},
                                          std::pair<std::string, std::string>{"InstallPath", m_strInstall}})
            RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1));
        RegCloseKey(key);
    }
    std::string ArchivePath(int index) const
    {
        std::string folder = g_RaIRDData[index].szFolder;
        for (char &c : folder)
            if (c == '\\')
                c = '/';
        return m_strInstall + "/Models/" + folder + "/" + g_RaIRDData[index].szName + ".IRD";
    }
    // An empty archive, or the table archive with the system messages the rendering failures show.
    void MakeArchive(int index, bool systemMessages)
    {
        const std::string path = ArchivePath(index);
        fs::create_directories(fs::path(path).parent_path());
        fs::remove(path);
        fs::remove(fs::path(path).replace_extension(".IRH"));
        KoCIRD archive;
        ASSERT_TRUE(archive.NewIRD(path.c_str()));
        if (systemMessages)
        {
            SbTableWriter table;
            table.AddInt(1).AddWordString(u"").AddWordString(u"").AddWordString(u"Driver too old").EndRow();
            table.AddInt(2).AddWordString(u"").AddWordString(u"").AddWordString(u"Too little memory").EndRow();
            table.AddInt(8).AddWordString(u"").AddWordString(u"").AddWordString(u"No 3D support").EndRow();
            const std::string folder = m_dir.File("tables");
            fs::create_directories(folder);
            ASSERT_TRUE(table.WriteClt(folder + "/MATCHING_SYS_MSG.clt"));
            const char *names[] = {"MATCHING_SYS_MSG.clt"};
            ASSERT_TRUE(archive.AppendFiles(folder.c_str(), names, 1, nullptr));
        }
        archive.CloseIRD();
    }
    // The settings program's stand-in, installed beside "the program" as the game names it.
    void InstallSettingsProgram()
    {
        const std::string folder = m_dir.File("bin");
        fs::create_directories(folder);
        // A link: the program finds its libraries beside its real file.
        fs::create_symlink(m_strProgramFolder + "/RaConfigStandIn", folder + "/RaConfig");
        PlatformSetModuleFolder(folder.c_str());
    }
    // Init, with the log showing only what it wrote.
    int Start(RaStartTestEngine &engine)
    {
        m_log.Reset();
        return engine.Init();
    }

    ScratchDir m_dir;
    DebugCapture m_log;
    PlatformScriptedMessageBoxes m_boxes;
    std::string m_strInstall;
    std::string m_strProgramFolder;
    std::string m_strOldConfig;
    bool m_bHadConfig = false;
};
} // namespace

TEST_F(RaStartUpTest, AGoodInstallStartsEveryStepInOrderAndFinishesInReverse)
{
    auto *engine = new RaStartTestEngine;
    ASSERT_EQ(1, Start(*engine));
    const std::string log = m_log.Text();
    EXPECT_TRUE(InOrder(log, {"Init GameConfig...\n",
                              "InstallPath '" + m_strInstall + "'",
                              "Ok.\n",
                              "Initialize GameEngine...\n",
                              "Ok.\n",
                              "Initialize GameConfigMgr...\n",
                              "OK.\n",
                              "Initialize Window...\n",
                              "CreateWindow for Fullscreen 1024x768\n",
                              "Ok.\n",
                              "Data Loading...\n",
                              "Ok.\n",
                              "Initialize Rendering Engine...\n",
                              "Ok.\n",
                              "Initialize SoundDevice...\n",
                              "Set sound volume...\n",
                              "Ok.\n",
                              "Ok.\n",
                              "Initialize DeviceObjects...\n",
                              "Ok.\n",
                              "Create Managers...\n",
                              "Ok.\n",
                              "Initialize Script Engine...\n",
                              "Ok.\n"}));
    EXPECT_FALSE(log.find("Failed") != std::string::npos || log.find("ERROR") != std::string::npos) << log;
    // The options manager (no double) first, then the tables, the device objects and the managers.
    EXPECT_NE(nullptr, RaCGameConfigMgr::GetSingletonPtr());
    EXPECT_EQ((std::vector<std::string>{"C1",
                                        "C2",
                                        "C3",
                                        "C4",
                                        "C5",
                                        "C6",
                                        "InitDeviceObjects",
                                        "RestoreDeviceObjects",
                                        "K7",
                                        "K8",
                                        "K9",
                                        "K10",
                                        "K11",
                                        "K12",
                                        "C7",
                                        "K13",
                                        "K15",
                                        "K16",
                                        "K14",
                                        "C8",
                                        "C9",
                                        "K46",
                                        "K56",
                                        "K57",
                                        "K17",
                                        "K18",
                                        "K20",
                                        "K19",
                                        "K23",
                                        "K24",
                                        "K25",
                                        "K26",
                                        "K67",
                                        "K68"}),
              g_Journal);
    // The UI manager got the 3D library and the sound manager.
    EXPECT_EQ(1, g_nSoundMgrAtUIInit);

    // The window: the game library's instance, the engine in its user data, shown.
    HWND window = engine->Window();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(RaCGameEngine::ms_hGameInstance, engine->Instance());
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(static_cast<QxCGameEngineDX *>(engine)),
              GetWindowLongPtrA(window, GWLP_USERDATA));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(0, engine->Windowed());
    EXPECT_EQ(-1, engine->GetObjectProcess());
    unsigned long stored = 0;
    g_GameConfig.GetGameConfig(RACONFIG_GAMEWINDOW, &stored);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(window), stored);

    // The 3D library's record: the window, then options 1, 2, 4, 5, 3, 7 and 6.
    EXPECT_EQ(window, engine->m_Info.hWnd);
    EXPECT_EQ(1024, engine->m_Info.nWidth);
    EXPECT_EQ(768, engine->m_Info.nHeight);
    EXPECT_EQ(32, engine->m_Info.nColorBits);
    EXPECT_EQ(0, engine->m_Info.nLibraryValue);
    EXPECT_EQ(1, engine->m_Info.bFullScreen);
    EXPECT_EQ(0, engine->m_Info.bTextureCompression);
    EXPECT_EQ(1, engine->m_Info.nTextureDetail);
    EXPECT_EQ(static_cast<void *>(&engine->m_Library.m_nIconDB), static_cast<void *>(engine->GetIIconTexDB()));
    EXPECT_EQ(static_cast<void *>(&engine->m_Library.m_nUIDB), static_cast<void *>(engine->GetUITexDB()));

    // Sound on the ready Sound archive: no paths, then the volumes and switches of 15, 16, 13, 14.
    EXPECT_EQ(engine->GetIRD(RAIRD_SOUND), engine->m_pSoundArchive);
    EXPECT_EQ((std::vector<std::string>{"SetEffectVolume(255)", "SetMusicVolume(255)", "SetSoundPlay(1)",
                                        "SetStreamingPlay(1)"}),
              engine->m_Sound.m_Calls);
    for (int index = 0; index < RAIRD_MAX; ++index)
        EXPECT_TRUE(engine->GetIRD(index)->IsReady()) << index;
    // The 3D library reads the UI's pictures through the record's callbacks: archive 20 is the UI's.
    static_assert(RAIRD_UI == 20);
    ASSERT_NE(nullptr, engine->m_Info.pGameCallbacks);
    EXPECT_EQ(engine->GetIRD(RAIRD_UI), engine->m_Info.pGameCallbacks->GetArchive(RAIRD_UI));
    EXPECT_EQ(nullptr, engine->m_Info.pGameCallbacks->GetArchive(RAIRD_MAX));

    // Shutdown: the script host, the objects from the newest down, the device objects, the
    // renderer, the sound, the archives; the window forgets the engine.
    g_Journal.clear();
    m_log.Reset();
    SetGameDetail(0, 54);
    SetGameDetail(7, 3);
    EXPECT_EQ(1, engine->Finish());
    // The game details named the finished game's objects and states: a later engine starts clean.
    for (int detail = 0; detail < RaGameDetails::COUNT; ++detail)
        EXPECT_EQ(0, GetGameDetail(detail)) << detail;
    EXPECT_TRUE(InOrder(m_log.Text(), {"Finish Script Engine...\n", "Ok.\n", "Delete All Game Objects...\n", "Ok.\n",
                                       "Delete DeviceObjects...\n", "Ok.\n", "Finish Rendering Engine...\n", "Ok.\n",
                                       "Finish SoundDevice...\n", "Ok.\n", "Data Unloading...\n", "Ok.\n",
                                       "Finish Window...\n", "Ok.\n"}));
    // The 23 doubles (the options manager, made first, is no double) from the newest down.
    const std::vector<std::string> finished(g_Journal.begin(), g_Journal.begin() + 23);
    EXPECT_EQ("F68", finished.front());
    EXPECT_EQ("F7", finished.back());
    EXPECT_EQ((std::vector<std::string>{"InvalidateDeviceObjects", "DeleteDeviceObjects", "FinishRdrEngine",
                                        "FinishSoundDevice", "FinishIRD"}),
              std::vector<std::string>(g_Journal.begin() + 23, g_Journal.end()));
    EXPECT_EQ(RAIRD_MAX, engine->m_nReadyBeforeFinish);
    EXPECT_EQ(nullptr, engine->GetIRD(0));
    EXPECT_EQ(0, GetWindowLongPtrA(window, GWLP_USERDATA));
    EXPECT_TRUE(IsWindow(window)); // the host's FinishWindow, or the engine's end, destroys it
    EXPECT_EQ(0, engine->Release());
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(RaStartUpTest, EachFailingStepEndsTheStartUpWithItsText)
{
    struct Case
    {
        const char *text;
        std::function<void(RaStartTestEngine &)> arrange;
        const char *logged; // logged before the step's text, or null
    };
    auto kind = [](int k) { return [k](RaStartTestEngine &) { g_nMissingKind = k; }; };
    auto call = [](int c) { return [c](RaStartTestEngine &) { g_nFailingCall = c; }; };
    const Case cases[] = {
        {"Create the GameConfig Manager\n", kind(21), "Type : 21\n"},
        {"Initialize Window\n", [](RaStartTestEngine &) { RaCGameEngine::ms_hGameInstance = nullptr; },
         // "Instance가 설정되지 않았습니다.\n"
         "Instance\xB0\xA1 \xBC\xB3\xC1\xA4\xB5\xC7\xC1\xF6 \xBE\xCA\xBE\xD2\xBD\xC0\xB4\xCF\xB4\xD9.\n"},
        {"Initialize RaCItemDB\n", call(RASTARTUP_ITEMDB), nullptr},
        {"Initialize RaCMonsterDB\n", call(RASTARTUP_MONSTERDB), nullptr},
        {"Initialize RaCNpcDB\n", call(RASTARTUP_NPCDB), nullptr},
        {"Initialize RaCEnvDB\n", call(RASTARTUP_ENVDB), nullptr},
        {"Initialize RaCQuestDB\n", call(RASTARTUP_QUESTDB), nullptr},
        {"Initialize RaCGlintProduct\n", call(RASTARTUP_GLINTPRODUCTDB), nullptr},
        {"Initialize Rendering Engine\n", [](RaStartTestEngine &e) { e.m_nRenderError = 3; }, nullptr},
        {"Initialize Sound Device\n", [](RaStartTestEngine &e) { e.m_bSoundFails = true; }, nullptr},
        {"Initialize DeviceObjects\n", [](RaStartTestEngine &e) { e.m_nDeviceFailure = 1; }, nullptr},
        {"Restore DeviceObjects\n", [](RaStartTestEngine &e) { e.m_nDeviceFailure = 2; }, nullptr},
        {"Create the Event Manager\n", kind(7), nullptr},
        {"Create the Server Object\n", kind(8), nullptr},
        {"Create the ItemUseStatus Object\n", kind(9), nullptr},
        {"Create the Picking Manager\n", kind(10), nullptr},
        {"Create the Camera Manager\n", kind(11), nullptr},
        {"Create the UI Manager\n", kind(12), nullptr},
        {"Initialize the UI Manager\n", call(RASTARTUP_UIMGR_INIT), nullptr},
        {"Create the Mouse Manager\n", kind(13), nullptr},
        {"Create the ItemDrag Manager\n", kind(15), nullptr},
        {"Create the Light Manager\n", kind(16), nullptr},
        {"Create the Skill Manager\n", kind(14), nullptr},
        {"Create the HotKey Manager\n", kind(46), nullptr},
        {"Create the AvatarInfo Manager\n", kind(56), nullptr},
        {"Create the EpisodeInfo Manager\n", kind(57), nullptr},
        {"Create the Trigger Manager\n", kind(17), nullptr},
        {"Create the BackbufferFx Manager\n", kind(18), nullptr},
        {"Create the CharacterMoving Manager\n", kind(20), nullptr},
        {"Create the GameHelp Manager\n", kind(19), nullptr},
        {"Create the D3DXSprite Manager\n", kind(23), nullptr},
        {"Create the MonsterInfo Manager\n", kind(24), nullptr},
        {"Create the BattleEffect Manager\n", kind(25), nullptr},
        {"Create the GameBalance Manager\n", kind(26), nullptr},
        {"Create the GamePlay Manager\n", kind(67), nullptr},
        {"Create the EventCoupon Manager\n", kind(68), nullptr},
    };
    for (const Case &c : cases)
    {
        Prepare();
        auto *engine = new RaStartTestEngine;
        c.arrange(*engine);
        EXPECT_EQ(0, Start(*engine)) << c.text;
        const std::string log = m_log.Text();
        EXPECT_TRUE(InOrder(log, {c.logged ? c.logged : "", std::string(c.text) + " Failed.\n"})) << c.text;
        // Nothing after the failing step ran.
        EXPECT_EQ(std::string::npos, log.find("Initialize Script Engine...")) << c.text;
        EXPECT_EQ(1, engine->Finish());
        EXPECT_EQ(0, engine->Release());
        CleanUp();
    }
}

TEST_F(RaStartUpTest, AFailedStartUpWritesItsTextsInTheSystemCodePageAndEchoesThemReadable)
{
    // The log file as the host opens it, and standard error as a UTF-8 terminal would show it.
    const std::string logPath = m_dir.File("Sobeting.log");
    ASSERT_EQ(1, g_Log.Open(logPath.c_str(), 1));
    g_nMissingKind = 21;
    auto *engine = new RaStartTestEngine;
    std::string echo;
    {
        StderrCapture terminal("C.UTF-8");
        EXPECT_EQ(0, engine->Init());
        echo = terminal.Text();
    }
    engine->Finish();
    engine->Release();
    g_Log.Close();
    const std::string file = ReadWholeFile(logPath);
    // "** 오브젝트의 초기화에 실패했습니다. Type : 21\n" in code page 949, and no UTF-8 byte of it.
    EXPECT_NE(std::string::npos, file.find("** \xBF\xC0\xBA\xEA\xC1\xA7\xC6\xAE\xC0\xC7 \xC3\xCA\xB1\xE2"
                                           "\xC8\xAD\xBF\xA1 \xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9. "
                                           "Type : 21\n"))
        << file;
    EXPECT_EQ(std::string::npos, file.find("\xEC\x98\xA4\xEB\xB8\x8C")) << file; // "오브" in UTF-8
    EXPECT_NE(std::string::npos, file.find("Create the GameConfig Manager\n Failed.\n")) << file;
    EXPECT_NE(std::string::npos, echo.find("** 오브젝트의 초기화에 실패했습니다. Type : 21\n")) << echo;
}

TEST_F(RaStartUpTest, MissingStartUpCallsFailTheirStepsButTheSkillManagersAreOptional)
{
    RaSetStartUpCalls(g_WithoutItemsOrSkills);
    auto *engine = new RaStartTestEngine;
    EXPECT_EQ(0, Start(*engine));
    EXPECT_TRUE(InOrder(m_log.Text(), {"No start-up call 1", "Initialize RaCItemDB\n Failed.\n"}));
    engine->Finish();
    engine->Release();

    // With every table served, the two calls of the skill manager are left out without a failure.
    static const RaSTARTUPCALL withoutSkills[] = {g_AllCalls[0], g_AllCalls[1],           g_AllCalls[2],
                                                  g_AllCalls[3], g_AllCalls[4],           g_AllCalls[5],
                                                  g_AllCalls[6], {RASTARTUP_END, nullptr}};
    RaSetStartUpCalls(withoutSkills);
    g_Journal.clear();
    engine = new RaStartTestEngine;
    EXPECT_EQ(1, Start(*engine)) << m_log.Text();
    for (const std::string &entry : g_Journal)
        EXPECT_TRUE(entry != "C8" && entry != "C9");
    engine->Finish();
    engine->Release();
}

TEST_F(RaStartUpTest, AWindowClassTakenAlreadyFailsTheWindowStep)
{
    WNDCLASSA taken = {};
    taken.lpfnWndProc = &DefWindowProcA;
    taken.lpszClassName = "SORBETING";
    ASSERT_NE(0, RegisterClassA(&taken));
    auto *engine = new RaStartTestEngine;
    EXPECT_EQ(0, Start(*engine));
    EXPECT_TRUE(InOrder(m_log.Text(), {"RegistClass Failed!\n", "Initialize Window\n Failed.\n"}));
    engine->Finish();
    engine->Release();
    // The engine leaves a class it did not register alone.
    EXPECT_TRUE(UnregisterClassA("Sorbeting", nullptr));
}

TEST_F(RaStartUpTest, AMissingArchiveStopsTheDataStepWithTheOthersOpen)
{
    fs::remove(ArchivePath(RAIRD_POINTLIGHT));
    auto *engine = new RaStartTestEngine;
    EXPECT_EQ(0, Start(*engine));
    EXPECT_TRUE(InOrder(
        m_log.Text(), {"OpenIRD failed! - " + m_strInstall + "\\Models\\Terrain\\Object\\PointLight\\PointLight.IRD\n",
                       "Starting Setup IRD Data\n Failed.\n"}));
    for (int index = 0; index < RAIRD_MAX; ++index)
        EXPECT_EQ(index < RAIRD_POINTLIGHT, engine->GetIRD(index)->IsReady() != 0) << index;
    engine->Finish();
    EXPECT_EQ(nullptr, engine->GetIRD(0));
    engine->Release();

    // The table archive without the system messages fails the locale step instead.
    MakeArchive(RAIRD_POINTLIGHT, false);
    MakeArchive(RAIRD_CLT, false);
    engine = new RaStartTestEngine;
    EXPECT_EQ(0, Start(*engine));
    EXPECT_TRUE(InOrder(m_log.Text(), {"Initialize RaCLocaleString\n Failed.\n"}));
    engine->Finish();
    engine->Release();
}

TEST_F(RaStartUpTest, TheWindowTakesTheModeTheOptionsGive)
{
    // The options manager forces full screen: a pop-up of the options' client size.
    auto *engine = new RaStartTestEngine;
    ASSERT_EQ(1, Start(*engine));
    EXPECT_TRUE(InOrder(m_log.Text(), {"CreateWindow for Fullscreen 1024x768\n"}));
    EXPECT_EQ(0, engine->Windowed());
    // The window keeps the size the game chose.
    MINMAXINFO limits = {};
    SendMessageA(engine->Window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(1024, limits.ptMaxTrackSize.x);
    EXPECT_EQ(768, limits.ptMinTrackSize.y);
    engine->Finish();
    engine->Release();

    g_bWindowedOptions = true;
    engine = new RaStartTestEngine;
    ASSERT_EQ(1, Start(*engine));
    EXPECT_TRUE(InOrder(m_log.Text(), {"CreateWindow for Windowed 1024x768\n"}));
    EXPECT_EQ(1, engine->Windowed());
    EXPECT_EQ(0, engine->m_Info.bFullScreen);
    engine->Finish();
    engine->Release();
}

TEST_F(RaStartUpTest, FinishWindowDestroysTheWindowAndEndsTheMessageLoop)
{
    auto *engine = new RaStartTestEngine;
    ASSERT_EQ(1, Start(*engine));
    HWND window = engine->Window();
    EXPECT_EQ(1, engine->FinishWindow());
    EXPECT_FALSE(IsWindow(window));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(0u, msg.wParam);
    engine->Finish();
    engine->Release();
}

TEST_F(RaStartUpTest, RenderingFailuresShowTheirBoxOnTheWindow)
{
    const struct
    {
        int code;
        const char *box; // null: none
    } cases[] = {{1, "Driver too old"},        {2, "No 3D support"}, {3, "Too little memory"},
                 {4, "Cannot Create Device!"}, {5, nullptr},         {-1, nullptr}};
    for (const auto &c : cases)
    {
        Prepare();
        PlatformScriptedMessageBoxes boxes;
        auto *engine = new RaStartTestEngine;
        engine->m_nRenderError = c.code;
        EXPECT_EQ(0, Start(*engine));
        EXPECT_TRUE(
            InOrder(m_log.Text(), {"Initialize Rendering Engine...\n", "Initialize Rendering Engine\n Failed.\n"}));
        const auto shown = boxes.Boxes();
        if (c.box)
        {
            ASSERT_EQ(1u, shown.size()) << c.code;
            EXPECT_EQ(c.box, shown[0].text);
            EXPECT_EQ("ERROR", shown[0].caption);
            EXPECT_EQ(engine->Window(), shown[0].owner);
            EXPECT_EQ(static_cast<UINT>(MB_OK), shown[0].type);
        }
        else
            EXPECT_TRUE(shown.empty()) << c.code;
        engine->Finish();
        engine->Release();
        CleanUp();
    }
}

TEST_F(RaStartUpTest, WithoutTheSoundArchiveTheSoundComesFromTheSoundFolder)
{
    auto *engine = new RaStartTestEngine;
    engine->m_bSoundArchiveClosed = true;
    ASSERT_EQ(1, Start(*engine));
    EXPECT_EQ(nullptr, engine->m_pSoundArchive);
    const std::string folder = m_strInstall + "\\Models\\Sound\\";
    EXPECT_EQ((std::vector<std::string>{"SetSoundPath(" + folder + ")", "SetStreamingPath(" + folder + ")",
                                        "SetEffectVolume(255)", "SetMusicVolume(255)", "SetSoundPlay(1)",
                                        "SetStreamingPlay(1)"}),
              engine->m_Sound.m_Calls);
    EXPECT_TRUE(InOrder(m_log.Text(), {"Initialize SoundDevice...\n", "Set sound path...\n", "Ok.\n",
                                       "Set sound volume...\n", "Ok.\n", "Ok.\n", "Initialize DeviceObjects...\n"}));
    engine->Finish();
    engine->Release();
}

TEST_F(RaStartUpTest, AMissingRegistryStartsTheSettingsProgramOnce)
{
    RemoveRegistry();
    InstallSettingsProgram();
    const std::string record = m_dir.File("started.txt");
    setenv("RACONFIG_RECORD", record.c_str(), 1);

    // The program runs, cannot repair the store: the second failure ends the start-up.
    auto *engine = new RaStartTestEngine;
    EXPECT_EQ(0, Start(*engine));
    EXPECT_EQ("started\n", ReadWholeFile(record));
    const std::string log = m_log.Text();
    EXPECT_TRUE(InOrder(log, {"Init GameConfig...\n", "Init GameConfig failed!\nLaunch RaConfig.exe\n",
                              "Reading Registry failed!\n", "Init GameConfig failed!\n"}));
    EXPECT_EQ(std::string::npos, log.find("Initialize GameEngine..."));
    EXPECT_EQ(2u, m_boxes.Boxes().size()); // the registry message of each failure
    engine->Finish();
    engine->Release();

    // The program repairs the store: the start-up goes on.
    setenv("RACONFIG_FIX", m_strInstall.c_str(), 1);
    WriteWholeFile(record, "");
    engine = new RaStartTestEngine;
    EXPECT_EQ(1, Start(*engine)) << m_log.Text();
    EXPECT_EQ("started\n", ReadWholeFile(record));
    EXPECT_TRUE(InOrder(m_log.Text(), {"Launch RaConfig.exe\n", "InstallPath '" + m_strInstall + "'", "Ok.\n",
                                       "Initialize GameEngine...\n"}));
    engine->Finish();
    engine->Release();
}

TEST_F(RaStartUpTest, ASettingsProgramThatCannotStartEndsTheStartUp)
{
    RemoveRegistry();
    // The folder of the program holds no settings program; one in the working folder is not taken.
    PlatformSetModuleFolder(m_dir.Path().c_str());
    auto *engine = new RaStartTestEngine;
    EXPECT_EQ(0, Start(*engine));
    EXPECT_TRUE(InOrder(m_log.Text(), {"Launch RaConfig.exe\n", "ERROR", "CreateProcess() failed.\n"}));
    EXPECT_EQ(std::string::npos, m_log.Text().find("Initialize GameEngine..."));
    engine->Finish();
    engine->Release();
}

namespace
{
// A core that counts its references and answers every query with itself.
class RaCountingCore : public crICore
{
  public:
    void *QueryInterface(const char *, int) override
    {
        ++m_nQueries;
        return this;
    }
    int AddRef() override
    {
        return ++m_nRefs;
    }
    int Release() override
    {
        return --m_nRefs;
    }
    int m_nRefs = 0;
    int m_nQueries = 0;
};

bool g_bEngineDeleted = false;

class RaCountedEngine : public RaCGameEngine
{
  public:
    explicit RaCountedEngine(crICore *core) : RaCGameEngine(core)
    {
    }
    ~RaCountedEngine() override
    {
        g_bEngineDeleted = true;
    }
};
} // namespace

TEST(RaGameEngineRefs, QueriesForTheEngineAreCountedOthersGoToTheCore)
{
    RaCountingCore core;
    g_bEngineDeleted = false;
    auto *engine = new RaCountedEngine(&core);
    EXPECT_EQ(1, core.m_nRefs); // the engine holds the core
    for (const char *name : {"crIPlugIn", "QxIGameEngine"})
    {
        EXPECT_EQ(static_cast<QxIGameEngine *>(engine), engine->QueryInterface(name, 1)) << name;
        EXPECT_EQ(0, core.m_nQueries);
    }
    EXPECT_EQ(3, core.m_nRefs);
    EXPECT_EQ(2, engine->Release());
    EXPECT_EQ(1, engine->Release());
    // Another top byte, a larger minor version, another name: the core's answer.
    for (const auto &[name, version] :
         {std::pair<const char *, int>{"QxIGameEngine", 0x02000001}, std::pair<const char *, int>{"crIPlugIn", 2},
          std::pair<const char *, int>{"VaIVane3D3", 1}})
        EXPECT_EQ(static_cast<void *>(&core), engine->QueryInterface(name, version)) << name << " " << version;
    EXPECT_EQ(3, core.m_nQueries);
    EXPECT_EQ(2, engine->AddRef());
    EXPECT_EQ(1, engine->Release());
    EXPECT_FALSE(g_bEngineDeleted);
    EXPECT_EQ(0, engine->Release());
    EXPECT_TRUE(g_bEngineDeleted);
    EXPECT_EQ(0, core.m_nRefs);
}
