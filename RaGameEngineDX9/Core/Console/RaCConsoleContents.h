// RaCConsoleContents: the text behind the game-screen console's panel, the engine console with the
// game's own printing and line handling. Print writes a line above the edit line and keeps what the
// player was typing; an entered line goes to the UI manager when it starts with "/" and otherwise
// runs in the script host. RaCConsole owns the one instance and publishes it in ms_pThis for the
// game-screen "print" function.
#pragma once

#include "QxCConsole.h"

struct lua_State;

class RaCConsoleContents : public QxCConsole
{
  public:
    enum
    {
        PRINT_SIZE = 260,      // a printed text, 259 characters at most, before the edit line cuts it
        UI_COMMAND_SIZE = 512, // a "/" line for the UI manager, 511 characters at most
        MSG_UI_COMMAND = 312
    };

    // The console's contents while it lives; null otherwise.
    static RaCConsoleContents *ms_pThis;

    RaCConsoleContents() = default;
    ~RaCConsoleContents() override;
    RaCConsoleContents(const RaCConsoleContents &) = delete;
    RaCConsoleContents &operator=(const RaCConsoleContents &) = delete;

    void Print(const char *format, ...) override __attribute__((format(printf, 2, 3)));
    // The entered line, prompt included.
    void ProcessCmdLine(char *line) override;

    // The game-screen "print": one line in ms_pThis for each argument.
    static int LuaPrint(lua_State *state);
};
