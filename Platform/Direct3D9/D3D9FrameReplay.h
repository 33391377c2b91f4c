// A captured frame drawn again by a plain OpenGL program written for speed, in a context of its
// own (an SDL window of the frame's size, OpenGL 2.1, double-buffered, 24-bit depth, 8-bit
// stencil, like the device's): its vertices in one buffer and its textures made once, each state
// set only when it changes, consecutive draws of one state made one draw, and the screen's
// pictures, text and fills of one texture and blending drawn together (fills with them). The
// benchmark compares the game's frame with it; its test shows that it draws the same picture.
#pragma once

#include "Platform/Direct3D9/D3D9FrameCapture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

// A hidden SDL window of the size with an OpenGL 2.1 context of the device's kind (double-buffered,
// 24-bit depth, 8-bit stencil, no wait for the display), current on the calling thread; false and
// why when there is none.
bool D3D9OpenPlainContext(int width, int height, const char *title, SDL_Window *&window, void *&context,
                          std::string &error);

class D3D9FrameReplay
{
  public:
    D3D9FrameReplay();
    ~D3D9FrameReplay();
    D3D9FrameReplay(const D3D9FrameReplay &) = delete;
    D3D9FrameReplay &operator=(const D3D9FrameReplay &) = delete;

    // Makes the context and its buffers and textures from the capture; the context stays current
    // until Close, which makes the one current before Open current again.
    // Without fills with the pictures, the screen's fills are batched among themselves and each
    // texture's quads among themselves, all in OpenGL's fixed-function states as recorded.
    bool Open(const D3D9FrameCapture &capture, std::string &error, bool fillsWithPictures = true);
    void Close();
    // One frame: the captured clears and draws, the swap and a flush (the device flushes at the
    // end of each scene; an offscreen window's swap does nothing).
    void Frame();
    // The back buffer as PlatformD3D9ReadBackBuffer gives the device's: bottom-up blue, green,
    // red, unused (0).
    void ReadBackBuffer(std::vector<uint8_t> &pixels) const;
    // OpenGL draw calls a frame.
    size_t DrawCalls() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
