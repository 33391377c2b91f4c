// For tests that draw through OpenGL: SDL's offscreen video driver unless the environment names
// another.
#pragma once

#include <cstdlib>

inline void UseOffscreenVideo()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}
