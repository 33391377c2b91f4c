// MControl: the base of every kit control and of the game's windows. It adds the subclass word
// to the rectangle object: the low 16 bits a subclass id, the high 16 an optional class-id high
// half, by which a page file stores a control under a finer class id than its record has. No
// class id of its own and no create operation.
#pragma once

#include "MRectObject.h"

class MControl : public MRectObject
{
  public:
    enum : uint32_t
    {
        NOTIFY_OK = 0x10000,
        NOTIFY_CANCEL = 0x20000,
    };

    static MClassRecord s_Class;

    MControl();

    const MClassRecord *GetRuntimeClass() const override;
    // The class id: the caller's without a subclass word, else the record's with the word in it.
    int32_t Write(MFileDescriptorStream *stream, uint32_t classId) override;
    // A child of an unregistered subclass: made as its family's class, keeping the subclass id.
    int32_t OnFallbackChunk(const MChunkHeader *header, MStream *stream) override;

    uint32_t GetSubclassID() override;
    void SetSubclassID(uint32_t id) override;
    void SetSubclassHigh(uint32_t id) override;
    bool Clone(MINode **out) override;
    bool HitTestHandle(const POINT *pt, int32_t *code) override;
    void ApplyToMatching(int32_t action, const void *value, int32_t matchKind, const void *match) override;

  protected:
    uint32_t m_dwSubclass;
};
