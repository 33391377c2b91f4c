// RaSdlHands: a player's hands over a game run for the run tests, built on RaSdlInput's events.
// The test hands it the step that runs one frame of the game; the hands own nothing else.
#pragma once

#include "RaSdlInput.h"

#include <functional>
#include <string>
#include <utility>

// A player's hands over a game run: each move, press and release is taken by a frame of its own
// (frame runs one and answers false when the game ended). Points below 0 are no place to reach.
class RaSdlHands
{
  public:
    explicit RaSdlHands(std::function<bool()> frame) : m_Frame(std::move(frame))
    {
    }
    bool Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            if (!m_Frame())
                return false;
        return true;
    }
    bool Type(const std::string &text)
    {
        return RaSdlInput::Type(text) && m_Frame();
    }
    // An input method's composition changing, and text it hands on whole, each taken by a frame.
    bool Composing(const std::string &text)
    {
        return RaSdlInput::Composing(text) && m_Frame();
    }
    bool Committed(const std::string &text)
    {
        return RaSdlInput::Committed(text) && m_Frame();
    }
    bool Press(SDL_Scancode code)
    {
        return RaSdlInput::Press(code) && m_Frame();
    }
    bool Click(POINT at)
    {
        return at.x >= 0 && at.y >= 0 && RaSdlInput::Move(at.x, at.y) && m_Frame() &&
               RaSdlInput::Button(SDL_BUTTON_LEFT, true, at.x, at.y) && m_Frame() &&
               RaSdlInput::Button(SDL_BUTTON_LEFT, false, at.x, at.y) && m_Frame();
    }
    // A press at one point, the pointer carried to another in a few moves with the button held, and
    // the release there.
    bool Drag(POINT from, POINT to)
    {
        if (from.x < 0 || from.y < 0 || to.x < 0 || to.y < 0 || !RaSdlInput::Move(from.x, from.y) || !m_Frame() ||
            !RaSdlInput::Button(SDL_BUTTON_LEFT, true, from.x, from.y) || !m_Frame())
            return false;
        for (int i = 1; i <= 6; ++i)
            if (!RaSdlInput::Move(from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6,
                                  SDL_BUTTON_LMASK) ||
                !m_Frame())
                return false;
        return RaSdlInput::Button(SDL_BUTTON_LEFT, false, to.x, to.y) && Frames(3);
    }

  private:
    std::function<bool()> m_Frame;
};
