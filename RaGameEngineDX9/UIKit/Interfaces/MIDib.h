// MIDib: the kit bitmap's interface (MIID_DIB), through which the renderer plug-in and the image
// resources reach a bitmap of either module. Pixel rows, palette and colour key belong to the
// bitmap; the pointers handed out are borrowed and valid until the bitmap is made again.
#pragma once

#include "MUnknown.h"
#include "Platform/Base/WinDef.h"

#include <cstdint>

class MStream;

// The pixel layouts a bitmap can hold.
enum MDibFormat
{
    MDIB_NONE = 0,   // depths other than 8, 16, 24 and 32
    MDIB_INDEX8 = 1, // palette index
    MDIB_16 = 2,     // a 16-bit layout no conversion handles
    MDIB_555 = 3,    // red bits 10-14, green 5-9, blue 0-4
    MDIB_565 = 4,    // red bits 11-15, green 5-10, blue 0-4
    MDIB_BGR24 = 5,  // bytes blue, green, red
    MDIB_BGRA32 = 6, // blue, green, red, alpha
};

class MIDib : public MIUnknown
{
  public:
    enum
    {
        FLAG_COLOR_KEY = 1, // the colour key is set
        FLAG_BOTTOM_UP = 2, // the last image row is stored first, as in BMP files
        FLAG_STORED = 4,    // palette and pixels belong to the written form
    };

    virtual const uint8_t *GetBits() const = 0;
    virtual uint8_t *GetBits() = 0;
    virtual const uint8_t *GetPalette() const = 0;
    virtual uint8_t *GetPalette() = 0;
    virtual int32_t GetBitsPerPixel() = 0;
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    virtual int32_t GetBytesPerPixel() = 0;
    virtual int32_t GetStride() = 0;
    virtual int32_t GetPaletteCount() = 0;
    virtual int32_t GetDuration() = 0;
    virtual int32_t GetImageSize() = 0;
    virtual uint32_t GetFlags() = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual void SetDuration(int32_t ms) = 0;
    virtual const POINT *GetHotSpot() = 0;
    virtual void SetHotSpot(const POINT *pt) = 0;
    virtual void Resize(int32_t width, int32_t height) = 0;
    virtual bool Create(int32_t width, int32_t height, int32_t bitsPerPixel, bool bottomUp) = 0;
    virtual bool CreateByFormat(int32_t width, int32_t height, int32_t code, bool bottomUp) = 0;
    virtual bool CreateLike(int32_t width, int32_t height, MIDib *source) = 0;
    // Entries kept as far as they go, new ones zero.
    virtual void SetPaletteCount(int32_t count) = 0;
    virtual void CopyFrom(MIDib *source) = 0;
    virtual void CreateWithBits(int32_t width, int32_t height, int32_t bitsPerPixel, const void *bits) = 0;
    virtual void SetPalette(const void *entries, int32_t count) = 0;
    virtual int32_t CopyPalette(MIDib *source) = 0;
    // Bytes read or written, or -1 (logged).
    virtual int32_t LoadBMP(MStream *stream) = 0;
    virtual int32_t LoadTGA(MStream *stream) = 0;
    virtual int32_t SaveBMP(MStream *stream) = 0;
    virtual int32_t SaveTGA(MStream *stream) = 0;
    // 0x00RRGGBB for palette and 24-bit bitmaps; 0xFF000000 without a key or for other formats.
    virtual uint32_t GetColorKey() = 0;
    virtual bool GetKeyBytes(void *out, int32_t *length) = 0;
    virtual void SetColorKeyFromPixel(int32_t x, int32_t y) = 0;
    virtual void SetKeyBytes(const void *bytes, int32_t length) = 0;
    virtual void ClearColorKey() = 0;
    virtual bool HasColorKey() = 0;
    // Crop to the pixels that differ from the key, or (32 bits) that are not fully transparent.
    virtual void TrimToKey() = 0;
    virtual void TrimToAlpha() = 0;
    virtual bool IsValid() = 0;
    virtual bool IsBottomUp() = 0;
    virtual void SetBottomUp(bool bottomUp) = 0;
    // Row height - 1 - y of the buffer, whatever the orientation.
    virtual bool GetPixel(int32_t x, int32_t y, void *out, int32_t *length) = 0;
    virtual bool SetPixel(int32_t x, int32_t y, const void *bytes, int32_t length) = 0;
    virtual void Blit(int32_t x, int32_t y, MIDib *source) = 0;
    virtual void BlitRect(int32_t x, int32_t y, MIDib *source, const RECT *rect) = 0;
    virtual void FlipVertical() = 0;
    virtual void FlipHorizontal() = 0;
    virtual void Rotate180() = 0;
    virtual bool ConvertFormat(int32_t code) = 0;
    virtual int32_t GetFormat() = 0;

  protected:
    ~MIDib() = default;
};
