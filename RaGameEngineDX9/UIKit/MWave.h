// MWave: a page's sound, the bytes of one wave file stored in the page. Attached to a service
// list that holds the sound plug-in's device (MIID_SOUND_DEVICE), it has the device make a
// playable sound object from its bytes and plays through it (MIID_WAVE). It owns its bytes and
// one reference to its sound object; without a device it only keeps the bytes.
#pragma once

#include "MINode.h"
#include "MIWave.h"
#include "MResourceSnd.h"

#include <vector>

class MWave : public MResourceSnd, public MIWave
{
  public:
    static MClassRecord s_Class;
    static constexpr uint32_t CLASS_ID = 0x01030100;
    static constexpr uint32_t BYTES_CHUNK = 0x01030110;

    MWave();
    ~MWave() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;
    bool Attach(MIUnknown *services, int32_t freeBytes) override;
    void Detach() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void GetName(MString *out) override;
    void SetName(const char *name) override;
    void Play(bool loop) override;
    // The wave bytes held (null when none) and their count.
    const uint8_t *GetBytes() const;
    int32_t GetByteCount() const;

    // A new wave named name of size bytes from stream, attached to services (bytes kept) and
    // added at the end of collection, its position in *out. False when no byte comes.
    static bool CreateFromStream(const char *name, MIList *collection, MStream *stream, int32_t size, MPOSITION *out,
                                 MIUnknown *services);

  private:
    MIWave *m_pSound = nullptr;
    std::vector<uint8_t> m_Bytes;
};
