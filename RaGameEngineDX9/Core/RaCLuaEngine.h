// RaCLuaEngine: the game's script host, a member of the game engine. It owns the one Lua state of
// the process (a static, as are the result buffer and the engine the console commands post to):
// Init makes it with the libraries a typed line may use and the console commands, Finish closes
// it. Both consoles run their lines through RunLine on the game thread. Only script text is ever
// loaded (compiled chunks are refused), and the state's memory has a ceiling. Every call of the
// host that can allocate runs protected, so a state at its ceiling gives Lua's memory error (logged)
// instead of ending the game.
#pragma once

#include <cstdint>

class RaCGameEngine;
struct lua_State;

// What running or loading script text gave: status 0 or 1 (2 would ask for more input), and a
// text in the host's result buffer, valid until the next call, or null.
struct RaLUARESULT
{
    int32_t nStatus;
    const char *pszMessage;
};

class RaCLuaEngine
{
  public:
    enum : uint32_t
    {
        RESULT_SIZE = 512,
        MEMORY_LIMIT = 64u << 20 // bytes the state may hold; a line that wants more fails with Lua's memory error
    };

    RaCLuaEngine();
    ~RaCLuaEngine();
    RaCLuaEngine(const RaCLuaEngine &) = delete;
    RaCLuaEngine &operator=(const RaCLuaEngine &) = delete;

    // 1 when the state is made and the commands registered; 0 when a state exists already.
    int Init(RaCGameEngine *engine);
    void Finish();
    RaLUARESULT RunLine(const char *line);
    // Compiles the file without running it.
    RaLUARESULT RunFile(const char *path);
    lua_State *GetLuaState();
    RaCGameEngine *GetEngine() const;
    // Stores the function as the global of the name, protected: 0 (logged) when the state has no
    // memory left for it.
    static int SetGlobalFunction(lua_State *state, const char *name, int (*function)(lua_State *));
    // What the consoles' "print" functions show of each argument, in order: a string or number as
    // its text, nil, true or false, anything else as its type name and address ("%s:%p").
    static void ForEachPrintText(lua_State *state, void (*line)(const char *text));

  private:
    // The console commands as global functions (RaLuaCommands.cpp), posting to the engine; a null
    // state only forgets the engine.
    static void RegisterCommands(lua_State *state, RaCGameEngine *engine);
    static RaLUARESULT Result(int status, const char *message);

    RaCGameEngine *m_pEngine; // not owned
    int32_t m_bOwnsState;     // 1 from the Init that made the state to Finish
};
