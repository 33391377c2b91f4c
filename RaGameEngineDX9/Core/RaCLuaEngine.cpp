#include "RaCLuaEngine.h"

#include "KoLogger3.h"

#include "Platform/Files/FileApi.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
lua_State *s_pLuaState = nullptr;
char s_szResult[RaCLuaEngine::RESULT_SIZE];

// The libraries a typed line may use: none reaches files, the system or native code.
void OpenLibraries(lua_State *state)
{
    const lua_CFunction openers[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math};
    for (lua_CFunction open : openers)
    {
        lua_pushcfunction(state, open);
        lua_pushstring(state, "");
        lua_call(state, 1, 0);
        lua_settop(state, 0);
    }
    for (const char *loader : {"dofile", "loadfile"})
    {
        lua_pushnil(state);
        lua_setglobal(state, loader);
    }
}
} // namespace

RaCLuaEngine::RaCLuaEngine() : m_pEngine(nullptr), m_bOwnsState(0)
{
}

RaCLuaEngine::~RaCLuaEngine()
{
    Finish();
}

int RaCLuaEngine::Init(RaCGameEngine *engine)
{
    if (s_pLuaState)
        return 0;
    s_pLuaState = luaL_newstate();
    if (!s_pLuaState)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCLuaEngine::Init: no memory for the Lua state\n");
        return 0;
    }
    m_bOwnsState = 1;
    OpenLibraries(s_pLuaState);
    m_pEngine = engine;
    RegisterCommands(s_pLuaState, engine);
    return 1;
}

void RaCLuaEngine::Finish()
{
    // The state is the process's; only the host that made it closes it.
    if (!m_bOwnsState)
        return;
    lua_close(s_pLuaState);
    s_pLuaState = nullptr;
    m_bOwnsState = 0;
    RegisterCommands(nullptr, nullptr);
    m_pEngine = nullptr;
}

RaLUARESULT RaCLuaEngine::Result(int status, const char *message)
{
    std::strncpy(s_szResult, message, RESULT_SIZE - 1);
    s_szResult[RESULT_SIZE - 1] = 0;
    return {status, s_szResult};
}

RaLUARESULT RaCLuaEngine::RunLine(const char *line)
{
    if (!line)
        return Result(1, "invalid input");
    lua_State *state = s_pLuaState;
    if (!state)
        return Result(1, "Lua-ScriptEngine is not ready!!!");
    lua_settop(state, 0);
    lua_pushstring(state, line);
    const int height = lua_gettop(state);
    RaLUARESULT result;
    if (luaL_loadbuffer(state, line, std::strlen(line), "=console") != 0)
    {
        const char *error = lua_isstring(state, -1) ? lua_tostring(state, -1) : nullptr;
        result = Result(1, error ? error : "(error with no message)");
    }
    else
    {
        // A run-time error is a failure like a compile error, so the debug console shows it too.
        const int failed = lua_pcall(state, 0, LUA_MULTRET, 0) != 0;
        const char *text = lua_gettop(state) > height && lua_isstring(state, -1) ? lua_tostring(state, -1) : nullptr;
        if (failed)
            result = Result(1, text ? text : "(error with no message)");
        else
            result = Result(0, text ? text : "OK");
    }
    lua_pushstring(state, "_LAST_INPUT_");
    lua_pushstring(state, "");
    lua_settable(state, LUA_REGISTRYINDEX);
    lua_settop(state, 0);
    return result;
}

RaLUARESULT RaCLuaEngine::RunFile(const char *path)
{
    lua_State *state = s_pLuaState;
    if (!path || !state)
        return Result(1, !path ? "invalid input" : "Lua-ScriptEngine is not ready!!!");
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Result(1, (std::string("cannot open ") + path).c_str());
    std::string text;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0)
        text.append(chunk, got);
    CloseHandle(file);
    const std::string name = std::string("@") + path;
    lua_settop(state, 0);
    RaLUARESULT result = {0, nullptr};
    if (luaL_loadbuffer(state, text.data(), text.size(), name.c_str()) != 0)
    {
        const char *error = lua_isstring(state, -1) ? lua_tostring(state, -1) : nullptr;
        result = Result(1, error ? error : "(error with no message)");
    }
    lua_settop(state, 0);
    return result;
}

void RaCLuaEngine::ForEachPrintText(lua_State *state, void (*line)(const char *text))
{
    const int count = lua_gettop(state);
    for (int i = 1; i <= count; ++i)
    {
        if (lua_isstring(state, i))
            line(lua_tostring(state, i));
        else if (lua_isnil(state, i))
            line("nil");
        else if (lua_isboolean(state, i))
            line(lua_toboolean(state, i) ? "true" : "false");
        else
        {
            char text[128];
            std::snprintf(text, sizeof(text), "%s:%p", lua_typename(state, lua_type(state, i)),
                          lua_topointer(state, i));
            line(text);
        }
    }
}

lua_State *RaCLuaEngine::GetLuaState()
{
    return s_pLuaState;
}

RaCGameEngine *RaCLuaEngine::GetEngine() const
{
    return m_pEngine;
}
