// MAudioDevice: the sound plug-in's device (MIID_SOUND_DEVICE). It owns its DirectSound object
// (unless one was handed in), the streaming thread with its event, and the current stream. The
// streaming thread refills the stream on the buffer's position notifications; the device's lock
// keeps the stream from being replaced, stopped or deleted while a notification is handled.
#pragma once

#include "MAudioStream.h"

#include "MISoundDevice.h"
#include "MUnknown.h"

#include <memory>
#include <mutex>

class MAudioDevice : public MUnknown, public MISoundDevice
{
  public:
    MAudioDevice();
    ~MAudioDevice() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    bool Init(const MWindowInfo *info, int32_t frequency, int32_t bits) override;
    MIWave *CreateSound(const void *image, uint32_t size) override;
    bool PlayStream(const char *name, bool loop) override;
    void StopStream() override;
    int32_t SetDirectSound(IDirectSound8 *directSound) override;
    int32_t ClearDirectSound() override;

  private:
    static DWORD StreamThread(LPVOID parameter);
    void StopThread();
    void ReleaseDirectSound();

    IDirectSound8 *m_pDS = nullptr;
    int32_t m_bExternal = 0;
    DWORD m_dwThreadId = 0;
    HANDLE m_hThread = nullptr;
    HANDLE m_hEvent = nullptr;
    std::unique_ptr<MAudioStream> m_pStream;
    std::mutex m_Lock;
};
