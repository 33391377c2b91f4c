// VaCAnimatedGIFFrames: the library's animated GIF, a texture per frame composed on the GIF's
// screen. Animate picks the frame of the time since it was made (the tick count), looping over the
// frames' delays.
#pragma once

#include "VaCAnimatedGIF.h"
#include "VaImageFile.h"

#include <memory>
#include <vector>

class VaCAnimatedGIFFrames : public VaCAnimatedGIF
{
  public:
    // The frames' textures on the device; null (logged) when a texture cannot be made.
    static VaCAnimatedGIFFrames *Create(IDirect3DDevice9 *device, const std::vector<VaGIFFRAME> &frames);

    void Animate(int reserved) override;
    VaCTexture *GetTexture() override;

    size_t GetFrameCount() const;
    size_t GetCurrentFrame() const;

  private:
    VaCAnimatedGIFFrames() = default;

    std::vector<std::unique_ptr<VaCTexture>> m_Frames;
    std::vector<unsigned> m_Delays; // milliseconds
    unsigned m_nLoopMs = 0;
    DWORD m_dwStart = 0;
    size_t m_nCurrent = 0;
};
