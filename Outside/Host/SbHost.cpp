/*
 * Runs the engine named by a class registry and picks the registry path and login tokens out of
 * the program's arguments. A run nests its lifetimes: the plug-in core is initialised first and
 * released last, and the system manager and its plug-ins live in between.
 */
#include "SbHost.h"

#include "QxIGameEngine.h"
#include "SbSystemManager.h"

#include "KoLogger3.h"

#include <cstring>

int SbHostRun(const char *registryPath)
{
    g_Log.PrintS("Load class registry '%s'...\n", registryPath);
    if (!crInit(registryPath))
    {
        g_Log.PrintE("Failed.\n");
        crRelease();
        return 0;
    }
    int result = 0;
    {
        // The inner block destroys the manager before crRelease shuts down the core that created
        // its plug-ins.
        SbSystemManager systemManager;
        systemManager.Load(registryPath);
        g_Log.PrintE("Ok.\n");

        crIPlugIn *plugIn = systemManager.GetPlugIn(SBHOST_ENGINE_CATEGORY);
        auto *engine = plugIn ? static_cast<QxIGameEngine *>(plugIn->QueryInterface("QxIGameEngine", 1)) : nullptr;
        // Null either when no plug-in could be made or when it does not offer this interface
        // version.
        if (!engine)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("SbHost: the registry's " SBHOST_ENGINE_CATEGORY " is no game engine\n");
        }
        else
        {
            result = engine->Start() ? 1 : 0;
            if (!result)
            {
                g_Log.PrintErrTag(__FILE__, __LINE__);
                g_Log.Print("SbHost: the engine failed to start\n");
            }
            // Finish runs even after a failed Start. Release then gives back the reference from
            // QueryInterface, while the manager still holds its own.
            engine->Finish();
            engine->Release();
        }
        systemManager.ReleasePlugIns();
    }
    crRelease();
    return result;
}

std::string SbRegistryPath(int argc, char **argv, const std::string &fallback)
{
    for (int i = 1; i < argc; ++i)
    {
        const size_t length = std::strlen(argv[i]);
        // The length test keeps the pointer from falling before the start of a short argument.
        if (length >= 4 && std::strcmp(argv[i] + length - 4, ".cfr") == 0)
            return argv[i];
    }
    return fallback;
}

void SbHideLoginTokens(int argc, char **argv)
{
    const char *const tokens[] = {"/id", "/timestamp", "/fingerprint"};
    for (int i = 1; i < argc; ++i)
    {
        for (const char *token : tokens)
        {
            const size_t length = std::strlen(token);
            if (std::strncmp(argv[i], token, length) != 0)
                continue;
            // The value follows the switch in the same argument or is the next argument.
            if (argv[i][length])
                std::memset(argv[i] + length, ' ', std::strlen(argv[i] + length));
            else if (i + 1 < argc)
                std::memset(argv[i + 1], ' ', std::strlen(argv[i + 1]));
        }
    }
}
