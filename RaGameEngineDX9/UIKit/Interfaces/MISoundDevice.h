// MISoundDevice: the sound device of the sound plug-in (MIID_SOUND_DEVICE): short sounds made from
// wave images in memory, handed out as MIWave objects (MIID_SOUND_BUFFER), and one longer wave
// streamed from a file or a resource. The device is found in a page's service list; the objects
// it makes hold their own sound and outlive neither the plug-in nor its output.
#pragma once

#include "MIWave.h"
#include "MWindowInfo.h"

class IDirectSound8;

// Also answered by the device for MIID_SOUND_DEVICE.
inline constexpr MInterfaceID MIID_SOUND_DEVICE_ALT = {0x5a7c17f1, 0x1d254e82};
// A sound made by the device: the resource operations and Play, as MIWave.
inline constexpr MInterfaceID MIID_SOUND_BUFFER = {0x19611d73, 0x063825ed};

class MISoundDevice : public MIUnknown
{
  public:
    // Starts the output on a window (mode 0 only) with the primary format given.
    virtual bool Init(const MWindowInfo *info, int32_t frequency, int32_t bits) = 0;
    // A playable sound from a RIFF WAVE image (copied), with one reference; null when unreadable.
    virtual MIWave *CreateSound(const void *image, uint32_t size) = 0;
    // Streams the wave file or "WAVE"/"WAV" resource of that name, replacing any stream.
    virtual bool PlayStream(const char *name, bool loop) = 0;
    // Stops the stream and rewinds it; the stream is kept.
    virtual void StopStream() = 0;
    // Plays through an outside DirectSound object, which the device never releases.
    virtual int32_t SetDirectSound(IDirectSound8 *directSound) = 0;
    virtual int32_t ClearDirectSound() = 0;

  protected:
    ~MISoundDevice() = default;
};
