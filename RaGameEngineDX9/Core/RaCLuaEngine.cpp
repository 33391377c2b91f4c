#include "RaCLuaEngine.h"

#include "KoLogger3.h"

#include "Platform/Files/FileApi.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
lua_State *s_pLuaState = nullptr;
char s_szResult[RaCLuaEngine::RESULT_SIZE];
// Bytes the state holds; the allocator refuses to go past RaCLuaEngine::MEMORY_LIMIT.
size_t s_nLuaBytes = 0;

const char BINARY_REFUSED[] = "binary chunk refused: only script text is run";

// The state's allocator: Lua's own, with a ceiling, so that a line that would take all memory
// (string.rep('x', 2^30)) ends in Lua's memory error instead of stalling the game. Shrinking never
// fails, as Lua requires.
void *CappedAlloc(void *, void *block, size_t oldSize, size_t newSize)
{
    if (newSize == 0)
    {
        std::free(block);
        s_nLuaBytes -= block ? oldSize : 0;
        return nullptr;
    }
    const size_t held = block ? oldSize : 0;
    if (newSize > held && newSize - held > RaCLuaEngine::MEMORY_LIMIT - s_nLuaBytes)
        return nullptr;
    void *grown = std::realloc(block, newSize);
    if (!grown)
        return newSize <= held ? block : nullptr;
    s_nLuaBytes = s_nLuaBytes - held + newSize;
    return grown;
}

// Every call of the host that can allocate runs under lua_cpcall, so an error outside a protected
// call is a fault of a caller that used the state directly. Lua would end the process with
// exit(1) once this returns, running the exit handlers on a broken state: the fault is logged and
// the process stops here instead.
int Panic(lua_State *state)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("RaCLuaEngine: unprotected error in call to Lua API (%s)\n",
                lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "?");
    std::fflush(nullptr);
    std::abort();
}

// Lua runs a chunk as compiled code when it starts with the signature's first byte, and it does
// not verify such code: a crafted one corrupts memory. Only text is loaded.
bool IsBinaryChunk(const char *chunk, size_t size)
{
    return size > 0 && chunk[0] == LUA_SIGNATURE[0];
}

// Pushes the compiled text chunk, or nil and the message; the number of results.
int LoadTextChunk(lua_State *state, const char *chunk, size_t size, const char *name)
{
    if (IsBinaryChunk(chunk, size))
    {
        lua_pushnil(state);
        lua_pushstring(state, BINARY_REFUSED);
        return 2;
    }
    if (luaL_loadbuffer(state, chunk, size, name) == 0)
        return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

// loadstring (text [, name]) as the base library's, for text only.
int TextLoadString(lua_State *state)
{
    size_t size = 0;
    const char *chunk = luaL_checklstring(state, 1, &size);
    const char *name = luaL_optstring(state, 2, chunk);
    return LoadTextChunk(state, chunk, size, name);
}

// load (function [, name]) as the base library's, for text only: the pieces are gathered first
// (in the state's memory, under its ceiling), then compiled as one text.
int TextLoad(lua_State *state)
{
    luaL_checktype(state, 1, LUA_TFUNCTION);
    const char *name = luaL_optstring(state, 2, "=(load)");
    lua_settop(state, 2);
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    for (;;)
    {
        lua_pushvalue(state, 1);
        lua_call(state, 0, 1);
        if (lua_isnil(state, -1))
        {
            lua_pop(state, 1);
            break;
        }
        if (!lua_isstring(state, -1))
            return luaL_error(state, "reader function must return a string");
        if (lua_objlen(state, -1) == 0)
        {
            lua_pop(state, 1);
            break;
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t size = 0;
    const char *chunk = lua_tolstring(state, -1, &size);
    return LoadTextChunk(state, chunk, size, name);
}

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
    lua_register(state, "loadstring", &TextLoadString);
    lua_register(state, "load", &TextLoad);
}

// The text of the error on top of the stack, for the result buffer. A number is converted, which
// allocates: only inside a protected call.
const char *ErrorText(lua_State *state)
{
    return lua_isstring(state, -1) ? lua_tostring(state, -1) : nullptr;
}

void LogMemoryError(const char *what)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("RaCLuaEngine: %s ran out of script memory (at most %u bytes)\n", what,
                static_cast<unsigned>(RaCLuaEngine::MEMORY_LIMIT));
}

RaLUARESULT Store(int status, const char *message)
{
    std::strncpy(s_szResult, message, RaCLuaEngine::RESULT_SIZE - 1);
    s_szResult[RaCLuaEngine::RESULT_SIZE - 1] = 0;
    return {status, s_szResult};
}

// Script text to compile (and, for a typed line, run) inside a protected call, whose light
// userdata it is. Every Lua call that can allocate runs there: near the state's ceiling any of
// them may fail, and outside a protected call Lua's answer to that is to end the process.
struct ChunkJob
{
    const char *text;
    size_t size;
    const char *name; // the chunk's name in messages
    RaLUARESULT result;
    const char *what = nullptr; // what the memory error's log line names
    bool memoryLogged = false;  // the protected part logged it already
};

// Compiles the job's text; false, with the result set, when it does not compile.
bool LoadJob(lua_State *state, ChunkJob *job)
{
    const int loaded = luaL_loadbuffer(state, job->text, job->size, job->name);
    if (loaded == 0)
        return true;
    if (loaded == LUA_ERRMEM)
    {
        LogMemoryError(job->what);
        job->memoryLogged = true;
    }
    const char *error = ErrorText(state);
    job->result = Store(1, error ? error : "(error with no message)");
    return false;
}

int RunLineProtected(lua_State *state)
{
    auto *job = static_cast<ChunkJob *>(lua_touserdata(state, 1));
    lua_settop(state, 0);
    lua_pushstring(state, job->text);
    const int height = lua_gettop(state);
    if (LoadJob(state, job))
    {
        // A run-time error is a failure like a compile error, so the debug console shows it too.
        const int status = lua_pcall(state, 0, LUA_MULTRET, 0);
        if (status == LUA_ERRMEM)
        {
            LogMemoryError(job->what);
            job->memoryLogged = true;
        }
        const char *text = lua_gettop(state) > height && lua_isstring(state, -1) ? lua_tostring(state, -1) : nullptr;
        if (status != 0)
            job->result = Store(1, text ? text : "(error with no message)");
        else
            job->result = Store(0, text ? text : "OK");
    }
    lua_pushstring(state, "_LAST_INPUT_");
    lua_pushstring(state, "");
    lua_settable(state, LUA_REGISTRYINDEX);
    return 0;
}

int CompileFileProtected(lua_State *state)
{
    auto *job = static_cast<ChunkJob *>(lua_touserdata(state, 1));
    lua_settop(state, 0);
    if (LoadJob(state, job))
        job->result = {0, nullptr};
    return 0;
}

// Runs the job's protected part; an error that escapes it (memory, in practice) is the result.
RaLUARESULT RunProtected(lua_State *state, lua_CFunction part, ChunkJob *job, const char *what)
{
    job->what = what;
    const int status = lua_cpcall(state, part, job);
    if (status != 0)
    {
        if (status == LUA_ERRMEM && !job->memoryLogged)
            LogMemoryError(what);
        // Lua's memory error message is made with the state: reading it allocates nothing.
        const char *error = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : nullptr;
        job->result = Store(1, error ? error : "(error with no message)");
    }
    lua_settop(state, 0);
    return job->result;
}

struct GlobalJob
{
    const char *name;
    lua_CFunction function;
};

int SetGlobalProtected(lua_State *state)
{
    const auto *job = static_cast<const GlobalJob *>(lua_touserdata(state, 1));
    lua_pushcfunction(state, job->function);
    lua_setglobal(state, job->name);
    return 0;
}

struct InitJob
{
    RaCGameEngine *engine;
    void (*registerCommands)(lua_State *, RaCGameEngine *);
};

int InitProtected(lua_State *state)
{
    const auto *job = static_cast<const InitJob *>(lua_touserdata(state, 1));
    lua_settop(state, 0);
    OpenLibraries(state);
    job->registerCommands(state, job->engine);
    return 0;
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
    s_pLuaState = lua_newstate(&CappedAlloc, nullptr);
    if (!s_pLuaState)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCLuaEngine::Init: no memory for the Lua state\n");
        return 0;
    }
    lua_atpanic(s_pLuaState, &Panic);
    InitJob job = {engine, &RegisterCommands};
    if (lua_cpcall(s_pLuaState, &InitProtected, &job) != 0)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCLuaEngine::Init: no memory for the script libraries\n");
        lua_close(s_pLuaState);
        s_pLuaState = nullptr;
        RegisterCommands(nullptr, nullptr);
        return 0;
    }
    lua_settop(s_pLuaState, 0);
    m_bOwnsState = 1;
    m_pEngine = engine;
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
    return Store(status, message);
}

RaLUARESULT RaCLuaEngine::RunLine(const char *line)
{
    if (!line)
        return Result(1, "invalid input");
    lua_State *state = s_pLuaState;
    if (!state)
        return Result(1, "Lua-ScriptEngine is not ready!!!");
    const size_t size = std::strlen(line);
    if (IsBinaryChunk(line, size))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCLuaEngine::RunLine: %s\n", BINARY_REFUSED);
        return Result(1, BINARY_REFUSED);
    }
    ChunkJob job = {line, size, "=console", {1, nullptr}};
    return RunProtected(state, &RunLineProtected, &job, "a console line");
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
    if (IsBinaryChunk(text.data(), text.size()))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCLuaEngine::RunFile: %s: %s\n", path, BINARY_REFUSED);
        return Result(1, (std::string(path) + ": " + BINARY_REFUSED).c_str());
    }
    const std::string name = std::string("@") + path;
    ChunkJob job = {text.data(), text.size(), name.c_str(), {0, nullptr}};
    return RunProtected(state, &CompileFileProtected, &job, path);
}

int RaCLuaEngine::SetGlobalFunction(lua_State *state, const char *name, lua_CFunction function)
{
    if (!state || !name || !function)
        return 0;
    GlobalJob job = {name, function};
    const int status = lua_cpcall(state, &SetGlobalProtected, &job);
    if (status != 0)
    {
        if (status == LUA_ERRMEM)
            LogMemoryError(name);
        lua_settop(state, 0);
        return 0;
    }
    return 1;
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
