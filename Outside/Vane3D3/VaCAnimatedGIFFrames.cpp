/*
 * Gathers the frames' textures and delays side by side, then turns the time since creation into an
 * index that GetTexture reads. The index starts at frame 0 and moves only when Animate is called.
 */
#include "VaCAnimatedGIFFrames.h"

#include "Platform/Base/WinBase.h"

VaCAnimatedGIFFrames *VaCAnimatedGIFFrames::Create(IDirect3DDevice9 *device, const std::vector<VaGIFFRAME> &frames)
{
    if (frames.empty())
        return nullptr;
    std::unique_ptr<VaCAnimatedGIFFrames> gif(new VaCAnimatedGIFFrames);
    for (const VaGIFFRAME &frame : frames)
    {
        VaCTexture *texture = vaMakeTexture(device, frame.image, 0, 0, frame.image.width, frame.image.height);
        if (!texture)
            return nullptr;
        gif->m_Frames.emplace_back(texture);
        gif->m_Delays.push_back(frame.delayMs);
        gif->m_nLoopMs += frame.delayMs;
    }
    gif->m_dwStart = GetTickCount();
    return gif.release();
}

void VaCAnimatedGIFFrames::Animate(int)
{
    // With no delay at all the modulo below would divide by zero, so the current frame stays.
    if (m_nLoopMs == 0)
        return;
    // Unsigned subtraction stays right when the tick count wraps. With delays 100, 50 and 100 and
    // 370 ms gone, at is 120; frame 0 takes off 100, so frame 1 shows.
    unsigned at = unsigned(GetTickCount() - m_dwStart) % m_nLoopMs;
    size_t frame = 0;
    while (frame + 1 < m_Delays.size() && at >= m_Delays[frame])
        at -= m_Delays[frame++];
    m_nCurrent = frame;
}

VaCTexture *VaCAnimatedGIFFrames::GetTexture()
{
    return m_nCurrent < m_Frames.size() ? m_Frames[m_nCurrent].get() : nullptr;
}

size_t VaCAnimatedGIFFrames::GetFrameCount() const
{
    return m_Frames.size();
}

size_t VaCAnimatedGIFFrames::GetCurrentFrame() const
{
    return m_nCurrent;
}
