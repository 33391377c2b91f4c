// For tests that draw through OpenGL: SDL's offscreen video driver unless the environment names
// another, and the pixels drawn. Header only, through the SbTestSupportGL target, so that only the
// test programs that draw link OpenGL (and the window layer, whose device draws).
#pragma once

#include "Platform/Direct3D9/D3D9Device.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>

inline void UseOffscreenVideo()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

// The pixel of the current OpenGL context's back buffer at Direct3D's coordinates (rows counted
// from the top of a buffer of the given height), as ARGB.
inline uint32_t BackBufferPixel(int x, int y, int height)
{
    unsigned char rgba[4] = {};
    // The device's queued pictures, text and fills first, as a present or a read through it would.
    PlatformD3D9DrawQueuedQuads();
    glReadBuffer(GL_BACK);
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (uint32_t(rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2];
}
