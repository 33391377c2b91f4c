// MBufferSet: one sound in one or more DirectSound secondary buffers of one size, with the wave
// reader that fills them. It owns its buffers and its reader. The base of the stream's ring.
#pragma once

#include "MWaveReader.h"

#include "Platform/Sound/DSound.h"

#include <cstdint>
#include <memory>
#include <vector>

#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)

class MBufferSet
{
  public:
    MBufferSet() = default;
    MBufferSet(const MBufferSet &) = delete;
    MBufferSet &operator=(const MBufferSet &) = delete;
    virtual ~MBufferSet();

    // count buffers of size bytes in the reader's format; the set owns the reader from then on.
    HRESULT Create(IDirectSound8 *directSound, std::unique_ptr<MWaveReader> reader, uint32_t size, uint32_t count,
                   uint32_t flags);
    // Fills a buffer from the start of the data; the rest is silence, or the data again when looped.
    HRESULT FillFromStart(IDirectSoundBuffer *buffer, bool loop);
    // Restores a lost buffer (waiting while DirectSound still reports it lost); *restored says so.
    HRESULT Restore(IDirectSoundBuffer *buffer, bool *restored);
    HRESULT Play(uint32_t priority, uint32_t flags, int32_t volume, int32_t frequency, int32_t pan);
    HRESULT Stop();
    IDirectSoundBuffer *GetBuffer(uint32_t index) const;
    uint8_t GetSilence() const;
    uint32_t GetSize() const;
    MWaveReader *GetReader() const;

  protected:
    // Reads size bytes from the reader at out, rewinding when looped; the bytes read.
    uint32_t ReadData(uint8_t *out, uint32_t size, bool loop);

    std::vector<IDirectSoundBuffer *> m_Buffers;
    uint32_t m_Size = 0;
    uint32_t m_Flags = 0;
    std::unique_ptr<MWaveReader> m_pReader;
};
