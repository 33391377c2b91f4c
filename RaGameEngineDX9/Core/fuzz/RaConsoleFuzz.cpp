// Random typed text through the game-screen console: the edit line, Enter, "/" lines for the UI
// manager and everything else as Lua in the script host with the console commands. The host bounds
// its state's memory itself; the instructions a line may run are bounded here, so that a typed
// endless loop is cut off as an error instead of stalling the fuzzer.
#include "RaCConsole.h"
#include "RaCConsoleContents.h"
#include "RaCGameEngine.h"
#include "RaCLuaEngine.h"
#include "RaCObjectFactory.h"
#include "RaGameCalls.h"

#include "Platform/Base/WinBaseTesting.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

// The library's tables: no later classes, and the console as the factory's one kind.
RaGAMECALLS g_RaGameCalls = {};
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {42, &RaNewObject<RaCConsole>},
    {-1, nullptr},
};

namespace
{
// Messages are dropped, nodes freed, so nothing piles up between inputs.
class FuzzEngine : public RaCGameEngine
{
  public:
    FuzzEngine() : RaCGameEngine(nullptr)
    {
    }
    int InitPools()
    {
        return QxCGameEngine::Init();
    }
    void PostMsg(int, int, int, int, DWORD_PTR, DWORD_PTR) override
    {
    }
    void PostMsg(int, int, int, int, QxCParamNode *node, DWORD_PTR) override
    {
        DeleteParam(node);
    }
    DWORD_PTR SendMsg(int, int, int, int, DWORD_PTR, DWORD_PTR) override
    {
        return 0;
    }
};

void StopLongLines(lua_State *state, lua_Debug *)
{
    luaL_error(state, "too many instructions");
}

FuzzEngine *s_pEngine = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PlatformSetDebugSink([](const char *, void *) {}, nullptr);
    s_pEngine = new FuzzEngine;
    s_pEngine->InitPools();
    s_pEngine->GetLuaEngine().Init(s_pEngine);
    lua_State *state = s_pEngine->GetLuaEngine().GetLuaState();
    lua_sethook(state, &StopLongLines, LUA_MASKCOUNT, 100000);
    RaCConsole::SetLuaEngine(&s_pEngine->GetLuaEngine());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RaCConsole *console = new RaCConsole;
    console->Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
    for (size_t i = 0; i < size; ++i)
        console->InputChar(data[i] == '\n' ? 13 : data[i]);
    console->InputChar(13);
    console->Finish();
    delete console;
    return 0;
}
