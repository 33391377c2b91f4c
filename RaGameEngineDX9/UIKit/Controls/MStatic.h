// MStatic: the picture control: a control showing one 2D resource (a picture or an animation)
// through the player of its image reference, with a sound reference it carries but never plays.
// Without a bound image it draws, hit-tests and measures as a rectangle object. The base of the
// frames, the progress bar and many of the game's controls.
#pragma once

#include "MControl.h"
#include "MIStatic.h"
#include "MImageInfo.h"
#include "MSoundInfo.h"

class MStatic : public MControl, public MIStatic
{
  public:
    enum : uint32_t
    {
        CHUNK_SOUND = 0x02010010,
    };

    static MClassRecord s_Class;

    MStatic();

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    // A nested reference object becomes the image reference when no child control takes it.
    int32_t OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream,
                         MIObject **out) override;
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override;
    // The references while they name a resource, then the rectangle object's properties.
    int32_t WritePayload(MFileDescriptorStream *stream) override;
    void DropResources(MIResources *resources) override;
    // The image's player, or null while unresolved (borrowed).
    virtual MIPlayer *GetImage();

    void Draw(MRenderer *renderer, const POINT *offset) override;
    bool HitTest(const POINT *pt) override;
    void GetRect(RECT *out) override;
    void Tick(float elapsed) override;
    bool HitTestHandle(const POINT *pt, int32_t *code) override;
    bool Clone(MINode **out) override;
    void Bind(MIResources *resources) override;
    void ReplaceResource(MIResource *previous, MIResource *replacement) override;
    bool UsesResource(MIResource *resource) override;
    void ResetResources() override;
    bool GetPropertyInfo(int32_t index, MString *name, int32_t *type, int32_t *flags) override;

    void GetImageInfo(MResource2DInfo *out) override;
    void SetImageInfo(const MResource2DInfo *info) override;
    MResourceInfo *GetSoundInfo() override;
    void SetSoundInfo(const MResourceInfo *info) override;

  protected:
    // Writes a reference as a chunk of its own when it names a resource, bound or not, so that a
    // page saved before its resources were attached keeps its pictures.
    static int32_t WriteReference(MFileDescriptorStream *stream, MResourceInfo &reference, uint32_t classId);

    MImageInfo m_Image;
    MSoundInfo m_Sound;
};
