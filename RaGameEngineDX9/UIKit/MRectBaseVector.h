// MRectBaseVector: a 2D object with an extent: a rectangle in its own coordinates (kept ordered),
// a frame and a fill colour, and the editing operations that centre it and move or resize it by
// its eight handles. Persisted as the rectangle chunk before the 2D object's chunks. MRectObject
// adds the drawing and the hit test; every control derives from it.
#pragma once

#include "MBase2D.h"

class MRectBaseVector : public MBase2D
{
  public:
    enum : uint32_t
    {
        CHUNK_RECT = 0x02000030,
    };
    static constexpr int32_t HANDLE_HALF_SIZE = 3;

    static MClassRecord s_Class;

    MRectBaseVector();

    const MClassRecord *GetRuntimeClass() const override;
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;

    bool Clone(MINode **out) override;
    void Place(const POINT *pt, MIBase2D *parent) override;
    void Reserved52(int32_t value) override;
    void CenterInParent(int32_t kind) override;
    void CopyPlacementFrom(MIBase2D *other) override;
    void GetRect(RECT *out) override;
    void SetRect(const RECT *rect) override;
    bool HitTestHandle(const POINT *pt, int32_t *code) override;
    void DrawHandles(MRenderer *renderer, const POINT *offset) override;
    void ResizeByHandle(int32_t code, const POINT *pt) override;
    void ApplyToMatching(int32_t action, const void *value, int32_t matchKind, const void *match) override;

  protected:
    // The rectangle ordered and moved by the position: in the parent's coordinates.
    RECT PlacedRect();

    uint32_t m_clrFrame;
    uint32_t m_clrFill;
    RECT m_Rect;
};
