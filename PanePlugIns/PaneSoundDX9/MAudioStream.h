// MAudioStream: a longer wave played through one DirectSound buffer used as a ring of 16 blocks of
// 3/16 second. The buffer always plays looping; each position notification refills the block
// just played, with the data again when the stream loops, else with silence once the data has run
// out, and the buffer is stopped once everything written has been heard.
#pragma once

#include "MBufferSet.h"

class MAudioStream : public MBufferSet
{
  public:
    static constexpr uint32_t BLOCKS = 16;

    // The block refilled per notification: 3/16 second in whole sample frames.
    static uint32_t NotifySize(const WAVEFORMATEX &format);

    HRESULT Create(IDirectSound8 *directSound, const char *name, uint32_t notifySize, HANDLE event);
    // Back to the start: progress cleared, buffer refilled, play position 0.
    HRESULT Reset(bool loop);
    HRESULT Start(bool loop);
    HRESULT HandleNotification();
    bool IsSilenceWritten() const;

  private:
    uint32_t m_LastPlayCursor = 0;
    uint32_t m_Played = 0; // bytes heard since the start
    uint32_t m_NotifySize = 0;
    uint32_t m_NextWrite = 0;
    bool m_bFillSilence = false;
    bool m_bLoop = false;
};
