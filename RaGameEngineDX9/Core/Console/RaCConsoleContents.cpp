#include "RaCConsoleContents.h"
#include "RaCConsole.h"
#include "RaCLuaEngine.h"
#include "RaGameAPI.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
const int kPromptLen = 2;
// Where a "/" line waits while the UI manager handles it.
char s_szUICommand[RaCConsoleContents::UI_COMMAND_SIZE];
} // namespace

RaCConsoleContents *RaCConsoleContents::ms_pThis = nullptr;

RaCConsoleContents::~RaCConsoleContents()
{
    if (ms_pThis == this)
        ms_pThis = nullptr;
}

void RaCConsoleContents::Print(const char *format, ...)
{
    char text[PRINT_SIZE];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (written < 0)
        text[0] = 0;
    // The half-typed line is put back once the text is a line of its own.
    char typed[CMDLINE_SIZE];
    std::memcpy(typed, m_szCmdLine, sizeof(typed));
    const int32_t typedLen = m_nCmdLen;
    QxCConsole::Print("%s", text);
    std::memcpy(m_szCmdLine, typed, sizeof(typed));
    m_nCmdLen = typedLen;
}

void RaCConsoleContents::ProcessCmdLine(char *line)
{
    RaCLuaEngine *engine = RaCConsole::GetLuaEngine();
    if (!engine)
    {
        Print("Lua-ScriptEngine is not ready!!!");
        return;
    }
    if (!line || std::strlen(line) <= static_cast<size_t>(kPromptLen))
        return;
    // Copied out: printing while the line runs changes the edit line it points into.
    char rest[UI_COMMAND_SIZE];
    std::strncpy(rest, line + kPromptLen, sizeof(rest) - 1);
    rest[sizeof(rest) - 1] = 0;
    if (rest[0] == '/')
    {
        std::strncpy(s_szUICommand, rest, UI_COMMAND_SIZE - 1);
        s_szUICommand[UI_COMMAND_SIZE - 1] = 0;
        // The text rides in the pointer-sized value; the parameter cannot hold an address.
        SendMsg(-4, -7, MSG_UI_COMMAND, 0, reinterpret_cast<DWORD_PTR>(s_szUICommand), 0);
        return;
    }
    const RaLUARESULT result = engine->RunLine(rest);
    if (result.pszMessage)
        Print("%s", result.pszMessage);
}

int RaCConsoleContents::LuaPrint(lua_State *state)
{
    RaCLuaEngine::ForEachPrintText(state, [](const char *text) {
        if (ms_pThis)
            ms_pThis->Print("%s", text);
    });
    return 0;
}
