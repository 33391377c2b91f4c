#include "SbHost.h"

#include "QxIGameEngine.h"
#include "SbSystemManager.h"

#include "KoLogger3.h"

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
        SbSystemManager systemManager;
        systemManager.Load(registryPath);
        g_Log.PrintE("Ok.\n");

        crIPlugIn *plugIn = systemManager.GetPlugIn(SBHOST_ENGINE_CATEGORY);
        auto *engine = plugIn ? static_cast<QxIGameEngine *>(plugIn->QueryInterface("QxIGameEngine", 1)) : nullptr;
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
            engine->Finish();
            engine->Release();
        }
        systemManager.ReleasePlugIns();
    }
    crRelease();
    return result;
}
