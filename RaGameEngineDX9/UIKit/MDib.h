// MDib: the kit's bitmap, pixel rows with an optional palette, colour key, hot spot and frame
// duration. It loads and saves uncompressed BMP and TGA files, writes itself into kit chunk files,
// converts between its formats, crops, flips and copies rectangles from other bitmaps. It owns its
// buffers; the renderer plug-in's images are made from it.
#pragma once

#include "MIDib.h"
#include "MObject.h"

#include <vector>

class MDib : public MObject, public MIDib
{
  public:
    static MClassRecord s_Class;
    // Sizes above this, from files or chunks, are refused.
    static constexpr int32_t MAX_SIDE = 16384;

    MDib();
    ~MDib() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    // The payload of the chunk: header fields, then palette and pixels. Size must be known.
    int32_t Read(MStream *stream, int32_t size) override;
    int32_t ReadChildren(MStream *stream, int32_t size) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;
    // The same payload to any stream; the bytes written, or -1.
    int32_t WritePayloadTo(MStream *stream);

    const uint8_t *GetBits() const override;
    uint8_t *GetBits() override;
    const uint8_t *GetPalette() const override;
    uint8_t *GetPalette() override;
    int32_t GetBitsPerPixel() override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    int32_t GetBytesPerPixel() override;
    int32_t GetStride() override;
    int32_t GetPaletteCount() override;
    int32_t GetDuration() override;
    int32_t GetImageSize() override;
    uint32_t GetFlags() override;
    void SetFlags(uint32_t flags) override;
    void SetDuration(int32_t ms) override;
    const POINT *GetHotSpot() override;
    void SetHotSpot(const POINT *pt) override;
    void Resize(int32_t width, int32_t height) override;
    bool Create(int32_t width, int32_t height, int32_t bitsPerPixel, bool bottomUp) override;
    bool CreateByFormat(int32_t width, int32_t height, int32_t code, bool bottomUp) override;
    bool CreateLike(int32_t width, int32_t height, MIDib *source) override;
    void SetPaletteCount(int32_t count) override;
    void CopyFrom(MIDib *source) override;
    void CreateWithBits(int32_t width, int32_t height, int32_t bitsPerPixel, const void *bits) override;
    void SetPalette(const void *entries, int32_t count) override;
    int32_t CopyPalette(MIDib *source) override;
    int32_t LoadBMP(MStream *stream) override;
    int32_t LoadTGA(MStream *stream) override;
    int32_t SaveBMP(MStream *stream) override;
    int32_t SaveTGA(MStream *stream) override;
    uint32_t GetColorKey() override;
    bool GetKeyBytes(void *out, int32_t *length) override;
    void SetColorKeyFromPixel(int32_t x, int32_t y) override;
    void SetKeyBytes(const void *bytes, int32_t length) override;
    void ClearColorKey() override;
    bool HasColorKey() override;
    void TrimToKey() override;
    void TrimToAlpha() override;
    bool IsValid() override;
    bool IsBottomUp() override;
    void SetBottomUp(bool bottomUp) override;
    bool GetPixel(int32_t x, int32_t y, void *out, int32_t *length) override;
    bool SetPixel(int32_t x, int32_t y, const void *bytes, int32_t length) override;
    void Blit(int32_t x, int32_t y, MIDib *source) override;
    void BlitRect(int32_t x, int32_t y, MIDib *source, const RECT *rect) override;
    void FlipVertical() override;
    void FlipHorizontal() override;
    void Rotate180() override;
    bool ConvertFormat(int32_t code) override;
    int32_t GetFormat() override;

  private:
    // Crops to the box of the pixels that test keeps; nothing when no pixel is kept.
    template <typename Keep> void TrimTo(Keep keep);
    // Takes over another bitmap's size and buffers, keeping format code, hot spot and duration.
    void TakeContents(MDib &other);
    uint8_t *Row(int32_t bufferRow);

    int32_t m_nBitsPerPixel;
    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_nBytesPerPixel;
    int32_t m_nStride;
    int32_t m_nPaletteCount;
    int32_t m_nFormat;
    POINT m_ptHotSpot;
    int32_t m_nDuration;
    uint32_t m_nFlags;
    std::vector<uint8_t> m_Bits;
    std::vector<uint8_t> m_Palette; // palette count x 4 bytes: blue, green, red, reserved
    std::vector<uint8_t> m_Key;     // bytes per pixel bytes
};

// The bits per pixel of a format code (0 for none), and the code of a depth.
int32_t MDibFormatBits(int32_t code);
int32_t MDibFormatOfBits(int32_t bitsPerPixel);
// Opens a BMP file by its system path and loads it into a new bitmap: its MIID_DIB interface in
// *out (one reference). False, with *out untouched, when the file does not open or load (logged).
bool MLoadImageFile(const char *path, MIDib **out);
