// What the sound plug-in's tests share: the plug-in loaded through the kit's module manager, wave
// images made on the spot, and an outside DirectSound object that hands the device's buffers to
// the test as well, so that a test can watch the stream's ring play.
#pragma once

#include "MISoundDevice.h"
#include "MModuleManager.h"

#include "Platform/Sound/DSound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char *SOUND_LIBRARY = "PaneSoundDX9.dll";

// A RIFF WAVE image of PCM data in that format.
std::string MakeWave(uint32_t rate, uint16_t channels, uint16_t bits, const std::string &data);
// count bytes of one value (8-bit) or count / 2 samples of a tone (16-bit).
std::string WaveData(uint16_t bits, uint32_t count, uint32_t rate = 22050);

// Forwards to a DirectSound object of its own and keeps every buffer made through it.
class WatchedDirectSound final : public IDirectSound8
{
  public:
    WatchedDirectSound();
    ~WatchedDirectSound();
    HRESULT QueryInterface(REFIID riid, void **object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER *buffer, LPUNKNOWN outer) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

    ULONG Count() const;
    std::vector<IDirectSoundBuffer *> buffers;
    std::vector<DWORD> sizes;

  private:
    IDirectSound8 *m_pReal = nullptr;
    ULONG m_nRef = 1;
};

// The bytes of a buffer now.
std::string BufferBytes(IDirectSoundBuffer *buffer, DWORD size);
DWORD BufferStatus(IDirectSoundBuffer *buffer);

class PaneSoundDX9Test : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
    // The device, initialised on a window, then playing through the watched object.
    void InitWatched();
    // A resource of the test program (removed after the test).
    void WriteResource(const std::string &type, const std::string &name, const std::string &bytes);

    MModuleManager m_Manager;
    MISoundDevice *m_pDevice = nullptr;
    WatchedDirectSound *m_pWatched = nullptr;
    std::vector<std::string> m_Resources;
};
