/*
 * Loads the tuning values and then creates the engine objects of the game world in a fixed order.
 * Start does the loading and leaves its result in a flag; Update reads that flag and is done after
 * one call, whether or not there was anything to build. Ids of new objects that others must find
 * later are handed on at once, to the trigger manager or to the game details. The last two objects
 * are only requested by posted messages.
 */
#include "RaCInitEvent.h"

#include "RaCConsole.h"
#include "RaCGameConfig.h"
#include "RaCGameEngine.h"
#include "RaCLocaleString.h"
#include "RaCTriggerMgr.h"
#include "RaGameAPI.h"
#include "RaCReceivedMsgEvent.h"
#include "RaGameDetails.h"
#include "RaMapCells.h"
#include "RaTuneValue.h"

#include "KoLogger3.h"
#include "KoStr.h"
#include "Platform/Base/CommandLine.h"
#include "Platform/Window/MessageBox.h"

#include <sstream>
#include <string>

namespace
{
enum
{
    EVENTS = -4,
    ENGINE = -1,
    MOVING = -15,
    MSG_QUIT = 1,
    MSG_CREATE = 16,
    MSG_OUTLINE = 25,
    MSG_LOAD_INIT_FILE = 281,
    DETAIL_UI_MOVIE = 5,
    KIND_CONSOLE = 42,
    KIND_RENDERING = 44,
    KIND_TRANSPARENT = 45,
    KIND_REAL_TIME_MOVIE = 49,
    KIND_CONTINUE_MOVIE = 51,
    KIND_UI_MOVIE = 54,
    KIND_PRINT_MESSAGE = 48,
    KIND_GAME_CONTROL = 43,
    KIND_MODEL_LOADER = 22,
    KIND_STATION_ID = 65
};
bool HasConsoleSwitch()
{
    // The line is split at white space and compared word by word, so the switch must stand alone
    // and in lower case: "-console" counts, "-Console" and "-console=1" do not.
    const char *line = GetCommandLineA();
    std::istringstream words(line ? line : "");
    for (std::string word; words >> word;)
        if (word == "-console")
            return true;
    return false;
}
} // namespace

void RaCInitEvent::Start()
{
    KoStr path = g_GameConfig.GetInstallPath();
    path += "Models\\Sobeting.qiv";
    if (LoadTuneValues(path.CStr()))
    {
        InitAreaShapes();
        SendMsg(EVENTS, MOVING, MSG_LOAD_INIT_FILE, 0, DWORD_PTR(0), DWORD_PTR(0));
        m_bLoaded = 1;
        return;
    }
    // The quit message is queued before the box opens, because the box holds Start here until the
    // player closes it.
    PostMsg(EVENTS, ENGINE, MSG_QUIT, 0, DWORD_PTR(0), DWORD_PTR(0));
    g_Log.PrintErrTag("Event\\Events\\RunningEvents", 104);
    g_Log.Print("File Open failed! - Sobeting.qiv\n");
    const std::string text = GetLocaleStringEx(7, nullptr, 1, 1);
    MessageBoxA(GetGameWindow(), text.c_str(), "ERROR", MB_OK);
    m_bLoaded = 0;
}

int RaCInitEvent::Update()
{
    // After a failed load no object is created; the quit message is already on its way.
    if (!m_bLoaded)
        return EVENT_DONE;
    SendMsg(EVENTS, ENGINE, MSG_OUTLINE, 0, DWORD_PTR(0), DWORD_PTR(0));

    RaCreateEngineObject(KIND_CONSOLE);
    RaCGameEngine *engine = RaCGameEngine::m_pThis;
    if (engine)
    {
        // Handed over before the two Activate calls, since these set up the script host.
        RaCConsole::SetLuaEngine(&engine->GetLuaEngine());
        // Opened and closed once, so that its panel and its script host are set up before use.
        if (RaCConsole *console = engine->GetConsole())
        {
            console->Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
            console->Activate(RaCConsole::CONMODE_SYSTEM, 0);
            // "-console" on the command line: the debug console on the terminal from the start.
            if (HasConsoleSwitch())
                ActivateConsole(0);
        }
    }

    RaCreateEngineObject(KIND_RENDERING);
    RaCreateEngineObject(KIND_TRANSPARENT);
    // The id returned by the creation is the trigger manager's way to reach the movie, so it is
    // stored right away; the print message object below is treated alike.
    const int realTimeMovie = RaCreateEngineObject(KIND_REAL_TIME_MOVIE);
    if (RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr())
        triggers->SetRealTimeMovieID(realTimeMovie);
    RaCreateEngineObject(KIND_CONTINUE_MOVIE);
    // Stored as a game detail, where other code can look the movie's id up.
    SetGameDetail(DETAIL_UI_MOVIE, RaCreateEngineObject(KIND_UI_MOVIE));
    const int printMessage = RaCreateEngineObject(KIND_PRINT_MESSAGE);
    if (RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr())
        triggers->SetPrintMessageID(printMessage);
    RaCreateEngineObject(KIND_GAME_CONTROL);

    // Posted instead of created here, so both come after all the objects above; the kind travels
    // as the message's first value.
    PostMsg(EVENTS, ENGINE, MSG_CREATE, KIND_MODEL_LOADER, DWORD_PTR(0), DWORD_PTR(0));
    PostMsg(EVENTS, ENGINE, MSG_CREATE, KIND_STATION_ID, DWORD_PTR(0), DWORD_PTR(0));
    return EVENT_DONE;
}
