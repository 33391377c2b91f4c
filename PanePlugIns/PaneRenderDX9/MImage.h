// MImage: one picture of a page, held as a kit bitmap (read from the image's chunk) and turned
// into a texture of the renderer when attached. It is drawn with its origin (hot spot) at the
// given position; as an animation frame it lasts m_nDuration milliseconds. It holds its bitmap
// and its texture object with one reference each; Attach with the free flag gives the bitmap up.
// MIImageExport writes the bitmap to a file (MIID_IMAGE_EXPORT).
#pragma once

#include "MResource2D.h"

class MIDib;
class MIImageTexture;

inline constexpr MInterfaceID MIID_IMAGE_EXPORT = {0x2afa2391, 0x3bf501fd};

class MIImageExport : public MIUnknown
{
  public:
    // Into folder, named name (null: the resource's name) with ".tga" for 32-bit bitmaps, else
    // ".bmp"; the bytes written, or -1.
    virtual int32_t Export(const char *folder, const char *name) = 0;

  protected:
    ~MIImageExport() = default;
};

class MImage : public MResource2D, public MIImageExport
{
  public:
    static MClassRecord s_Class;

    MImage();
    ~MImage() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    virtual void GetOrigin(POINT *out);
    // Passed on to the bitmap's hot spot too.
    virtual void SetOrigin(const POINT *origin);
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
    int32_t Export(const char *folder, const char *name) override;

    // Borrowed; null before reading or after an attach that freed it.
    MIDib *GetDib() const
    {
        return m_pDib;
    }
    // Takes a reference on the bitmap, as reading a bitmap child does.
    void SetDib(MIDib *dib);

  private:
    void TakeBitmapValues();

    POINT m_ptOrigin = {0, 0};
    int32_t m_nDuration = 0;
    MIImageTexture *m_pTexture = nullptr;
    MIDib *m_pDib = nullptr;
};
