// MResource2DList: an ordered list of 2D resources played as an animation (a circular doubly
// linked list, one reference per member). Resource operations go to every member; the list's
// origin is taken off positions and bounds. Its members are its child chunks, in list order.
#pragma once

#include "MINode.h"
#include "MRefListOf.h"
#include "MResource2D.h"

class MResource2DList : public MResource2D, public MRefListOf<MIList, MIResource2D>
{
  public:
    static MClassRecord s_Class;

    MResource2DList();
    ~MResource2DList() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    // The renderer interface the list draws through.
    virtual const MInterfaceID *GetRendererID();
    int32_t OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream,
                         MIObject **out) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;
    void OnLoaded() override;

    bool Attach(MIUnknown *services, int32_t flag) override;
    void Detach() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    bool CreatePlayer(const MPlayRange *range, void **out) override;
    int32_t GetFrameCount() override;
    void Draw(MRenderer *renderer, const POINT *position, const RECT *source) override;
    bool HitTest(const POINT *pt) override;
    int32_t GetDuration() override;
    void SetDuration(int32_t ms) override;
    void GetBounds(RECT *out) override;

    void Clear() override;
    // Only objects answering MIID_RESOURCE2D join.
    MPOSITION Insert(MPOSITION position, MIUnknown *object) override;
    MPOSITION Find(MIUnknown *object) override;

    // The member at index (borrowed), or null.
    MIResource2D *MemberAt(int32_t index);
    const POINT &GetOrigin() const
    {
        return m_ptOrigin;
    }

  private:
    void Total();

    POINT m_ptOrigin = {0, 0};
    int32_t m_nTotal = 0;
};
