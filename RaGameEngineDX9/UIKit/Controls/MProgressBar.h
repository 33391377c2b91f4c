// MProgressBar: a picture control whose image is shown cut to value / maximum, growing in one of
// four directions (style field 0x300000). A page file stores the value, not the maximum.
#pragma once

#include "MIProgress.h"
#include "MStatic.h"

class MProgressBar : public MStatic, public MIProgress
{
  public:
    enum : uint32_t
    {
        CHUNK_VALUE = 0x02040010,
        STYLE_DIRECTION = 0x300000,
    };

    static MClassRecord s_Class;

    MProgressBar();

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;
    // Nothing at all while value > maximum or maximum <= 0.
    void Draw(MRenderer *renderer, const POINT *offset) override;

    int32_t GetValue() override;
    void SetValue(int32_t value) override;
    int32_t GetMax() override;
    void SetMax(int32_t max) override;
    void SetDirection(uint32_t direction) override;
    uint32_t GetDirection() override;

  private:
    int32_t m_nValue;
    int32_t m_nMax;
};
