// MAudioBuffer: a sound made by the sound device from a wave image, handed out as MIWave for
// MIID_SOUND_BUFFER and MIID_RESOURCE alike. It owns its buffer set; the last Release destroys it.
// The resource operations are there for the kit's wave resource and do nothing.
#pragma once

#include "MBufferSet.h"

#include "MISoundDevice.h"
#include "MUnknown.h"

#include <memory>

class MAudioBuffer : public MUnknown, public MIWave
{
  public:
    explicit MAudioBuffer(std::unique_ptr<MBufferSet> set);

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    bool Attach(MIUnknown *services, int32_t flag) override;
    void Detach() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void GetName(MString *out) override;
    void SetName(const char *name) override;
    void Play(bool loop) override;
    // The result of the DirectSound play.
    HRESULT PlaySound(bool loop);

  private:
    std::unique_ptr<MBufferSet> m_pSet;
};
