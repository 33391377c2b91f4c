// MWaveReader: reads one RIFF WAVE image, from a file (buffered), from a "WAVE" or "WAV" resource
// of the program, or from a private copy of bytes in memory. It finds the format and the "data"
// chunk, then hands out the sound bytes in order and rewinds to them. Wave bytes come from page
// files and wave files: every chunk is checked against its parent and the image.
#pragma once

#include "Platform/Base/MMSystem.h"

#include <cstdint>
#include <vector>

class MWaveReader
{
  public:
    MWaveReader() = default;
    MWaveReader(const MWaveReader &) = delete;
    MWaveReader &operator=(const MWaveReader &) = delete;
    ~MWaveReader();

    bool OpenByName(const char *name);
    bool OpenMemory(const void *image, uint32_t size);
    void Close();
    // Reads the format and finds the "data" chunk; false (logged) for anything but a sound image.
    bool ReadFormat();
    // Copies at most size bytes of the data left; the count read.
    uint32_t Read(void *buffer, uint32_t size);
    bool Rewind();

    const WAVEFORMATEX &GetFormat() const;
    uint32_t GetDataSize() const;

  private:
    bool OpenMemoryCopy();

    std::vector<uint8_t> m_Format; // WAVEFORMATEX and its extra bytes
    std::vector<char> m_Image;     // the private copy read in memory
    HMMIO m_hFile = nullptr;
    MMCKINFO m_ckRiff{};
    MMCKINFO m_ckData{};
    uint32_t m_DataSize = 0;
    uint32_t m_DataLeft = 0;
};
