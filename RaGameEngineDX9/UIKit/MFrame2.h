// MFrame2: the frame drawn from nine image slices (corners, edges and centre) that tile to any
// rectangle. It behaves as MFrame but is built on MControl: it holds no image of its own, only
// the nine slice references, each written as a chunk of its own.
#pragma once

#include "MControl.h"
#include "MFrameOf.h"
#include "MImageInfo.h"

class MDrawTarget;

class MFrame2 : public MFrameOf<MControl, MIFrame2>
{
  public:
    static constexpr uint32_t CHUNK_SLICE = 0x02090010; // + the slice's index
    static constexpr int32_t SLICES = 9;

    static MClassRecord s_Class;

    const MClassRecord *GetRuntimeClass() const override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;
    void DropResources(MIResources *resources) override;

    // The slices, then the children.
    void Draw(MRenderer *renderer, const POINT *offset) override;
    bool Clone(MINode **out) override;
    void Bind(MIResources *resources) override;
    void ReplaceResource(MIResource *previous, MIResource *replacement) override;
    bool UsesResource(MIResource *resource) override;

    void GetSlice(int32_t index, MResource2DInfo *out) override;
    void SetSlice(int32_t index, const MResource2DInfo *info) override;

  private:
    struct Extent
    {
        int64_t width;
        int64_t height;
    };

    // The size of the slice's picture; 0 x 0 for a slice without a player.
    Extent SliceSize(int32_t index);
    // The slice at P + (x, y), cut to width x height when that is less than the picture.
    void DrawSlice(const MDrawTarget &target, const POINT &origin, int32_t index, int64_t x, int64_t y, int64_t width,
                   int64_t height);
    // Copies of the slice along a row or a column from start to end, the last cut; only those
    // that meet the target are drawn.
    void TileAcross(const MDrawTarget &target, const POINT &origin, int32_t index, int64_t y, int64_t start,
                    int64_t end);
    void TileDown(const MDrawTarget &target, const POINT &origin, int32_t index, int64_t x, int64_t start, int64_t end);

    MImageInfo m_Slices[SLICES];
};
