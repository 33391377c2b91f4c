// RaCDebugConsoleLink: joins the debug console to the script host. It runs the lines the debug
// console's thread read (on the game thread, from the console object's frame step), writes their
// failures to the terminal, and installs the debug "print", which writes through the console last
// set here (ms_pPrintConsole). RaCConsole owns it; nothing it points to is owned.
#pragma once

class RaCDebugConsole;
class RaCLuaEngine;
struct lua_State;

class RaCDebugConsoleLink
{
  public:
    RaCDebugConsoleLink();
    ~RaCDebugConsoleLink();
    RaCDebugConsoleLink(const RaCDebugConsoleLink &) = delete;
    RaCDebugConsoleLink &operator=(const RaCDebugConsoleLink &) = delete;

    // Also the console the debug "print" writes to.
    void SetConsole(RaCDebugConsole *console);
    RaCDebugConsole *GetConsole() const;
    void SetLuaState(lua_State *state);
    lua_State *GetLuaState() const;
    void SetLuaEngine(RaCLuaEngine *engine);
    RaCLuaEngine *GetLuaEngine() const;
    // Makes the debug "print" the state's global "print".
    void RegisterPrint();
    // Runs the line; only a failure's text is written to the terminal.
    void RunLine(const char *line);

    // The debug "print": one line on the terminal for each argument.
    static int LuaPrint(lua_State *state);

  private:
    static RaCDebugConsole *ms_pPrintConsole;

    RaCDebugConsole *m_pConsole;
    lua_State *m_pLuaState;
    RaCLuaEngine *m_pLuaEngine;
};
