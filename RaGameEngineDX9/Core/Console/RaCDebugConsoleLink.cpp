/*
 * Runs console lines through the Lua engine and sends Lua's print output to a debug console.
 * LuaPrint is static and has no link object to reach, so SetConsole also stores the console in a
 * static pointer that links share; the latest call wins. SetLuaState must come before
 * RegisterPrint, and RunLine does nothing until an engine is set.
 */
#include "RaCDebugConsoleLink.h"
#include "RaCDebugConsole.h"
#include "RaCLuaEngine.h"

#include <lua.hpp>

RaCDebugConsole *RaCDebugConsoleLink::ms_pPrintConsole = nullptr;

RaCDebugConsoleLink::RaCDebugConsoleLink() : m_pConsole(nullptr), m_pLuaState(nullptr), m_pLuaEngine(nullptr)
{
}

RaCDebugConsoleLink::~RaCDebugConsoleLink()
{
    // A console set later through another link stays in place, because only this link's own is
    // withdrawn.
    if (m_pConsole && ms_pPrintConsole == m_pConsole)
        ms_pPrintConsole = nullptr;
}

void RaCDebugConsoleLink::SetConsole(RaCDebugConsole *console)
{
    m_pConsole = console;
    ms_pPrintConsole = console;
}

RaCDebugConsole *RaCDebugConsoleLink::GetConsole() const
{
    return m_pConsole;
}

void RaCDebugConsoleLink::SetLuaState(lua_State *state)
{
    m_pLuaState = state;
}

lua_State *RaCDebugConsoleLink::GetLuaState() const
{
    return m_pLuaState;
}

void RaCDebugConsoleLink::SetLuaEngine(RaCLuaEngine *engine)
{
    m_pLuaEngine = engine;
}

RaCLuaEngine *RaCDebugConsoleLink::GetLuaEngine() const
{
    return m_pLuaEngine;
}

void RaCDebugConsoleLink::RegisterPrint()
{
    RaCLuaEngine::SetGlobalFunction(m_pLuaState, "print", &RaCDebugConsoleLink::LuaPrint);
}

void RaCDebugConsoleLink::RunLine(const char *line)
{
    if (!m_pLuaEngine)
        return;
    const RaLUARESULT result = m_pLuaEngine->RunLine(line);
    if (m_pConsole)
    {
        // Status 2 gives prompt mode 2; other statuses, failures among them, give mode 1.
        m_pConsole->SetPromptMode(result.nStatus == 2 ? 2 : 1);
        if (result.nStatus != 0 && result.pszMessage)
            m_pConsole->Print("%s", result.pszMessage);
    }
}

int RaCDebugConsoleLink::LuaPrint(lua_State *state)
{
    RaCLuaEngine::ForEachPrintText(state, [](const char *text) {
        if (ms_pPrintConsole)
            ms_pPrintConsole->Print("%s", text);
    });
    return 0;
}
