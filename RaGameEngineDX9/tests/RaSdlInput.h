// A player's keyboard and mouse for the run tests: each call puts the events a real keyboard or
// mouse gives into SDL's event queue for the game's window, where the window layer reads them as it
// reads a player's (no window messages posted, no frames or globals touched). The caller then runs
// a frame of the game, which pumps them.
#pragma once

#include "Platform/Window/WinUser.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <string>

namespace RaSdlInput
{
// The SDL window the game's window lives in (the window layer keeps the HWND as its "hwnd" data);
// 0 when there is none.
inline Uint32 GameWindowId()
{
    HWND game = GetGameWindow();
    for (Uint32 id = 1; game && id < 256; ++id)
        if (SDL_Window *sdl = SDL_GetWindowFromID(id))
            if (SDL_GetWindowData(sdl, "hwnd") == game)
                return id;
    return 0;
}

inline bool Push(SDL_Event &event)
{
    return SDL_PushEvent(&event) == 1;
}

// A key going down or up, with the modifier keys held.
inline bool Key(SDL_Scancode code, bool down, Uint16 mods = KMOD_NONE)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = GameWindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    event.key.keysym.mod = mods;
    return event.key.windowID && Push(event);
}

// A key pressed and let go.
inline bool Press(SDL_Scancode code, Uint16 mods = KMOD_NONE)
{
    return Key(code, true, mods) && Key(code, false, mods);
}

// A key pressed with Ctrl held: Ctrl down, the key down and up, Ctrl up.
inline bool CtrlPress(SDL_Scancode code)
{
    return Key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL) && Press(code, KMOD_LCTRL) && Key(SDL_SCANCODE_LCTRL, false);
}

// The key of a character on a US keyboard (letters, digits and what SDL's key map names).
inline SDL_Scancode ScancodeOf(char c)
{
    if (c >= 'a' && c <= 'z')
        return SDL_Scancode(SDL_SCANCODE_A + (c - 'a'));
    if (c >= 'A' && c <= 'Z')
        return SDL_Scancode(SDL_SCANCODE_A + (c - 'A'));
    if (c == '0')
        return SDL_SCANCODE_0;
    if (c >= '1' && c <= '9')
        return SDL_Scancode(SDL_SCANCODE_1 + (c - '1'));
    return SDL_GetScancodeFromKey(SDL_Keycode(static_cast<unsigned char>(c)));
}

// Text as the keyboard's text input gives it: each character its key's press and its text.
inline bool Type(const std::string &utf8)
{
    const Uint32 window = GameWindowId();
    for (char c : utf8)
    {
        const SDL_Scancode code = ScancodeOf(c);
        const Uint16 mods = (c >= 'A' && c <= 'Z') ? KMOD_LSHIFT : KMOD_NONE;
        if (code != SDL_SCANCODE_UNKNOWN && !Key(code, true, mods))
            return false;
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = SDL_TEXTINPUT;
        event.text.windowID = window;
        event.text.text[0] = c;
        if (!window || !Push(event))
            return false;
        if (code != SDL_SCANCODE_UNKNOWN && !Key(code, false, mods))
            return false;
    }
    return true;
}

// An input method's text event for the game's window: a composition (SDL_TEXTEDITING, its cursor
// at the text's end) or a committed text (SDL_TEXTINPUT). Both events keep the window and the text
// at the same places; a text too long for the event is refused.
static_assert(SDL_TEXTEDITINGEVENT_TEXT_SIZE == SDL_TEXTINPUTEVENT_TEXT_SIZE, "the two events share their text");
inline bool InputMethodText(Uint32 type, const std::string &utf8)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.text.windowID = GameWindowId();
    if (utf8.size() >= sizeof event.text.text)
        return false;
    std::memcpy(event.text.text, utf8.data(), utf8.size());
    if (type == SDL_TEXTEDITING)
        for (unsigned char c : utf8)
            event.edit.start += (c & 0xC0) != 0x80 ? 1 : 0;
    return event.text.windowID && Push(event);
}

// The text being composed; an empty text ends the composition.
inline bool Composing(const std::string &utf8)
{
    return InputMethodText(SDL_TEXTEDITING, utf8);
}

// Text an input method hands on whole (a composition's result, or Hangul typed syllable by
// syllable), with no key of its own.
inline bool Committed(const std::string &utf8)
{
    return InputMethodText(SDL_TEXTINPUT, utf8);
}

// The pointer moved to a point of the window, with the buttons held.
inline bool Move(int x, int y, Uint32 buttons = 0)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = GameWindowId();
    event.motion.state = buttons;
    event.motion.x = x;
    event.motion.y = y;
    return event.motion.windowID && Push(event);
}

// A button going down or up at a point; clicks counts the presses of a double click.
inline bool Button(Uint8 button, bool down, int x, int y, Uint8 clicks = 1)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = GameWindowId();
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event.button.windowID && Push(event);
}

// The pointer brought to a point and the button pressed and let go there.
inline bool Click(int x, int y, Uint8 button = SDL_BUTTON_LEFT)
{
    return Move(x, y) && Button(button, true, x, y) && Button(button, false, x, y);
}
} // namespace RaSdlInput
