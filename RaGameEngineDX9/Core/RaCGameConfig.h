// RaCGameConfig: what the game learns about its installation before anything else starts - the
// install folder and the game version from the registry (or the working folder with
// "-nocheckregistry"), the code version built in, the patch version, and two process-wide values
// (the game window, whether the server connection is used). Its one instance is the global
// g_GameConfig, made when the library loads and initialised by the engine's start-up. Paths it
// builds use '\' and resolve through PlatformPath.
#pragma once

#include "KoStr.h"

#include <cstdint>

enum RACONFIG_TYPE
{
    RACONFIG_GAMEWINDOW = 0, // the game window's handle, set once the window exists
    RACONFIG_USESERVER = 1,  // 1, or 0 with "-noser" on the command line
    RACONFIG_MAX = 4         // values 2 and 3 are not used
};

class RaCGameConfig
{
  public:
    RaCGameConfig();
    ~RaCGameConfig();
    RaCGameConfig(const RaCGameConfig &) = delete;
    RaCGameConfig &operator=(const RaCGameConfig &) = delete;

    // The values to their defaults: no window, the server flag from the command line.
    void Clear();
    // 1 when the registry (or the working folder) gave the install folder; 0 after the error box.
    int Init();
    void Finish();

    // An index outside 0 to 3 is logged and ignored (reads leave *value alone).
    void SetGameConfig(RACONFIG_TYPE index, unsigned long value);
    void GetGameConfig(RACONFIG_TYPE index, unsigned long *value);

    KoStr GetVersion();
    KoStr GetCodeVersion();
    // The install folder followed by one '\'.
    KoStr GetInstallPath();
    // The install folder, "\Models\", the name and '\'.
    KoStr GetObjectPath(const char *name);
    // The number in "verinfo.pkg" of the working folder; 0 without the file or a number.
    unsigned long GetPatchVersion();

  protected:
    int Init_CheckRegistry();
    int Init_NoCheckRegistry();
    void LogPatchVersionFile();
    int Fail();

    unsigned long m_Values[RACONFIG_MAX]; // by RACONFIG_TYPE
    KoStr m_strRegKey;                    // below HKEY_CURRENT_USER
    KoStr m_strInstallPath;               // without a trailing separator; empty until Init
    KoStr m_strModelsFolder;              // "\Models\"
    KoStr m_strVersion;                   // the registry's "Version"
    uint32_t m_dwRegPatchVersion;         // the "Patcher" subkey's "Version", when it exists
};

extern RaCGameConfig g_GameConfig;
