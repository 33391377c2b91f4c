/*
 * Holds a bitmap in memory as rows padded to 4 bytes, with a palette, colour key, hot spot and
 * duration, and moves it between chunk payloads, BMP and TGA streams and its own pixel formats.
 * The loaders check a header, read into local buffers and only then change the bitmap, so a
 * refusal during reading leaves the old picture in place. Size, depth, stride and buffer must
 * change together: Create sets them, ConvertFormat replaces them, and Resize and the trims build a
 * second bitmap and take over its contents. Row order hangs on one flag: in a bottom-up bitmap
 * buffer row 0 is the bottom of the picture, so code that works in image rows has to translate
 * them.
 */
#include "MDib.h"

#include "KoLogger3.h"
#include "MBufferedStream.h"
#include "MChunkReader.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MFileStream.h"
#include "MStream.h"
#include "Platform/Files/BmpLayout.h"
#include "Platform/Files/TgaLayout.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
// The maker handed to the class record below, which returns the new bitmap as its MObject base.
MObject *CreateDib()
{
    return new MDib;
}

#pragma pack(push, 2)
// Written to the stream as raw memory, so the layout is the file's own. Packing to 2 puts fileSize
// at offset 2; natural alignment would move it to 4 and make the header longer than 14 bytes.
struct MBmpFileHeader
{
    uint16_t type; // "BM"
    uint32_t fileSize;
    uint16_t reserved1;
    uint16_t reserved2;
    uint32_t bitsOffset;
};
#pragma pack(pop)
static_assert(sizeof(MBmpFileHeader) == 14, "BMP file header size");
static_assert(offsetof(MBmpFileHeader, fileSize) == 2 && offsetof(MBmpFileHeader, bitsOffset) == 10,
              "BMP file header layout");

#pragma pack(push, 4)
// Also written as raw memory, straight after the file header; the two together make the 54 bytes
// that SaveBMP adds to its sizes.
struct MBmpInfoHeader
{
    uint32_t size;
    int32_t width;
    int32_t height; // negative for top-down rows
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t colorsUsed;
    uint32_t colorsImportant;
};

// The bitmap's chunk payload up to its palette.
struct MDibPayloadHeader
{
    // Read and written as one raw block, so changing the order or width of a field changes the
    // chunk format. Of key, only the first bytes-per-pixel bytes are used on reading: three for a
    // 24-bit bitmap, one for an 8-bit one.
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    int32_t paletteCount;
    int32_t format;
    int32_t hotX;
    int32_t hotY;
    int32_t duration;
    uint32_t flags;
    uint8_t key[4];
};
#pragma pack(pop)
static_assert(sizeof(MBmpInfoHeader) == 40, "BMP info header size");
static_assert(offsetof(MBmpInfoHeader, width) == 4 && offsetof(MBmpInfoHeader, height) == 8 &&
                  offsetof(MBmpInfoHeader, planes) == 12 && offsetof(MBmpInfoHeader, bitCount) == 14 &&
                  offsetof(MBmpInfoHeader, compression) == 16 && offsetof(MBmpInfoHeader, sizeImage) == 20 &&
                  offsetof(MBmpInfoHeader, colorsUsed) == 32 && offsetof(MBmpInfoHeader, colorsImportant) == 36,
              "BMP info header layout");
static_assert(sizeof(MDibPayloadHeader) == 40, "bitmap payload header size");
static_assert(offsetof(MDibPayloadHeader, format) == 16 && offsetof(MDibPayloadHeader, duration) == 28 &&
                  offsetof(MDibPayloadHeader, flags) == 32 && offsetof(MDibPayloadHeader, key) == 36,
              "bitmap payload header layout");

#pragma pack(push, 1)
// Packing to 1 is needed because colorMapFirst starts at the odd offset 3; with any padding the
// header would no longer be the 18 bytes that the format has.
struct MTgaHeader
{
    uint8_t idLength;
    uint8_t colorMapType;
    uint8_t imageType; // 2: uncompressed true colour
    uint16_t colorMapFirst;
    uint16_t colorMapLength;
    uint8_t colorMapDepth;
    uint16_t xOrigin;
    uint16_t yOrigin;
    uint16_t width;
    uint16_t height;
    uint8_t bitsPerPixel;
    uint8_t descriptor;
};
#pragma pack(pop)
static_assert(sizeof(MTgaHeader) == 18, "TGA header size");
static_assert(offsetof(MTgaHeader, width) == 12 && offsetof(MTgaHeader, height) == 14 &&
                  offsetof(MTgaHeader, bitsPerPixel) == 16 && offsetof(MTgaHeader, descriptor) == 17,
              "TGA header layout");

// Returns -1 so that a loader can log and fail in one statement. The logged place is this
// function's own, so what and why have to tell which check failed.
int32_t Refused(const char *what, const char *why)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("%s: %s\n", what, why);
    return -1;
}

// Bytes of one row rounded up to a multiple of 4. Five pixels at 24 bits take 15 bytes: 15 + 3 =
// 18, 18 / 4 = 4, times 4 gives 16. The product is made in 64 bits so that a wide row cannot
// overflow before the division.
int32_t StrideOf(int32_t width, int32_t bitsPerPixel)
{
    return static_cast<int32_t>((static_cast<int64_t>(width) * bitsPerPixel / 8 + 3) / 4 * 4);
}

// Only depths with whole bytes per pixel, since pixels are addressed by m_nBytesPerPixel; a 4-bit
// image would have 0 there.
bool LoadableDepth(int32_t bitsPerPixel)
{
    return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// Takes 64 bits so that a side from a file header can be judged before it is narrowed to int32_t.
bool SideInRange(int64_t side)
{
    return side > 0 && side <= MDib::MAX_SIDE;
}

// True only when the full length came; a short read counts as failure. A length of 0 succeeds
// without touching the stream, so the null data pointer of an empty vector is never passed on.
bool ReadAll(MStream *stream, void *buffer, int32_t len)
{
    return len == 0 || stream->Read(buffer, len) == len;
}

// Rows read into a buffer that grows only as the bytes come, so that a header announcing a huge
// bitmap over a short stream costs no more memory than the stream holds. Each row takes stride
// bytes in the buffer, of which rowBytes are read from the stream; with padded set the file's rows
// are padded as the buffer's and the padding is kept, which the last row may lack at the end of
// the file. The bytes consumed, or -1 when the stream ends first.
int32_t ReadRows(MStream *stream, std::vector<uint8_t> &out, int32_t rows, int32_t rowBytes, int32_t stride,
                 bool padded)
{
    out.clear();
    // Without padded, nothing is skipped in the stream, and the rest of each buffer row keeps the
    // zeros from resize. Three 24-bit pixels are then 9 bytes read into a 12-byte row.
    const int32_t padding = padded ? stride - rowBytes : 0;
    int64_t consumed = 0;
    for (int32_t y = 0; y < rows; ++y)
    {
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(stride), 0);
        if (!ReadAll(stream, out.data() + at, rowBytes))
            return -1;
        consumed += rowBytes;
        if (padding <= 0)
            continue;
        const int32_t n = stream->Read(out.data() + at + rowBytes, padding);
        // Missing padding is accepted on the last row only; earlier it means that the next row is
        // cut off too.
        if (n != padding && y + 1 < rows)
            return -1;
        // A failing read may give a negative number, which must not lower the count.
        consumed += std::max(n, 0);
    }
    return static_cast<int32_t>(consumed);
}

// Blue, green and red bytes to the 16-bit layouts and back.
uint16_t To555(const uint8_t *bgr)
{
    // Each colour keeps its upper five bits and the top bit of the result stays clear. Blue 8,
    // green 16 and red 255 become 1, 2 and 31, so the value is 31 << 10 | 2 << 5 | 1 = 31809.
    return static_cast<uint16_t>((bgr[2] >> 3) << 10 | (bgr[1] >> 3) << 5 | bgr[0] >> 3);
}

// As To555, but green keeps six bits and red moves up one place: green 255 becomes 63 where To555
// gives 31.
uint16_t To565(const uint8_t *bgr)
{
    return static_cast<uint16_t>((bgr[2] >> 3) << 11 | (bgr[1] >> 2) << 5 | bgr[0] >> 3);
}

// The low three bits of each byte stay zero, so full intensity 31 comes back as 248, not 255.
void From555(uint16_t v, uint8_t *bgr)
{
    bgr[0] = static_cast<uint8_t>((v & 0x1f) << 3);
    bgr[1] = static_cast<uint8_t>(((v >> 5) & 0x1f) << 3);
    bgr[2] = static_cast<uint8_t>(((v >> 10) & 0x1f) << 3);
}

void From565(uint16_t v, uint8_t *bgr)
{
    bgr[0] = static_cast<uint8_t>((v & 0x1f) << 3);
    bgr[1] = static_cast<uint8_t>(((v >> 6) & 0x1f) << 3); // green's lowest bit is dropped
    bgr[2] = static_cast<uint8_t>(((v >> 11) & 0x1f) << 3);
}

// Put together from bytes, low byte first, so the pointer needs no 2-byte alignment.
uint16_t Load16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void Store16(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
} // namespace

// Names MObject's record as the parent and CreateDib as the way to make an instance.
MClassRecord MDib::s_Class("MDib", &MObject::s_Class, CreateDib, 0x00000020, MClassRecord::REGISTER_LATER);

// The 0 for an unknown code doubles as a refusal: CreateByFormat stops on it, and in ReadChildren
// it matches no loadable depth.
int32_t MDibFormatBits(int32_t code)
{
    switch (code)
    {
    case MDIB_INDEX8:
        return 8;
    case MDIB_16:
    case MDIB_555:
    case MDIB_565:
        return 16;
    case MDIB_BGR24:
        return 24;
    case MDIB_BGRA32:
        return 32;
    default:
        return 0;
    }
}

// Not a full inverse of MDibFormatBits: three codes have 16 bits, and this gives 555 for them all.
// A caller that needs another 16-bit layout must set it afterwards, as CreateByFormat does.
int32_t MDibFormatOfBits(int32_t bitsPerPixel)
{
    switch (bitsPerPixel)
    {
    case 8:
        return MDIB_INDEX8;
    case 16:
        return MDIB_555;
    case 24:
        return MDIB_BGR24;
    case 32:
        return MDIB_BGRA32;
    default:
        return MDIB_NONE;
    }
}

// Starts with no pixels and no format. FLAG_STORED is on from the start, so WritePayloadTo writes
// the palette and pixels unless SetFlags takes it away.
MDib::MDib()
    : m_nBitsPerPixel(0), m_nWidth(0), m_nHeight(0), m_nBytesPerPixel(0), m_nStride(0), m_nPaletteCount(0),
      m_nFormat(MDIB_NONE), m_ptHotSpot{0, 0}, m_nDuration(1000), m_nFlags(FLAG_STORED)
{
}

MDib::~MDib() = default;

// AddRef and Release pass on to MObject, so holders of the MIDib side and of the MObject side
// share one count.
int32_t MDib::AddRef()
{
    return MObject::AddRef();
}

int32_t MDib::Release()
{
    return MObject::Release();
}

// MObject's interfaces are tried first. The cast for MIID_DIB matters, because the MIDib base can
// lie at another address than the object itself.
bool MDib::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MObject::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_DIB)
        return Answer(static_cast<MIDib *>(this), out);
    return false;
}

const MClassRecord *MDib::GetRuntimeClass() const
{
    return &s_Class;
}

// OnLoaded is called even when the chunk was refused, so it cannot be taken as a sign of success;
// the result tells. Without a readable stream it is not called at all.
int32_t MDib::Read(MStream *stream, int32_t size)
{
    if (!stream || !stream->CanRead())
        return 0;
    int32_t result = ReadChildren(stream, size);
    OnLoaded();
    return result;
}

// Reads the header, checks it as a whole, then fills local buffers and commits them at the end.
// Returns the bytes consumed, or -1 for a refused chunk.
int32_t MDib::ReadChildren(MStream *stream, int32_t size)
{
    const char *what = "Bitmap chunk";
    MDibPayloadHeader header;
    if (size < static_cast<int32_t>(sizeof(header)) || !ReadAll(stream, &header, sizeof(header)))
        return Refused(what, "the header is cut off");
    // A bitmap with a zero side is legal and gets looser rules: it may have depth 0 and no format,
    // while one with pixels needs a loadable depth and a format code of that depth.
    const bool empty = header.width == 0 || header.height == 0;
    if (header.width < 0 || header.height < 0 || header.width > MAX_SIDE || header.height > MAX_SIDE)
        return Refused(what, "the size is out of range");
    if (!empty && (!LoadableDepth(header.bitsPerPixel) || MDibFormatBits(header.format) != header.bitsPerPixel))
        return Refused(what, "the depth and format do not go together");
    if (empty && (header.bitsPerPixel < 0 || header.bitsPerPixel > 32 || header.format < 0 || header.format > 6 ||
                  (header.format != MDIB_NONE && MDibFormatBits(header.format) != header.bitsPerPixel)))
        return Refused(what, "the depth or format is out of range");
    // A palette may not have more entries than an index can name: at 8 bits 256, at 4 bits 16. The
    // shift is defined because the checks above have already kept the depth between 0 and 32.
    if (header.paletteCount < 0 || header.paletteCount > 256 ||
        (header.bitsPerPixel <= 8 && header.paletteCount > (1 << header.bitsPerPixel)))
        return Refused(what, "the palette count is out of range");
    // The buffers announced must fit in the payload before any is made.
    const int32_t stride = StrideOf(header.width, header.bitsPerPixel);
    const int64_t pixelBytes = static_cast<int64_t>(stride) * header.height;
    const int64_t paletteBytes = static_cast<int64_t>(header.paletteCount) * 4;
    // Done in 64 bits so that huge sides cannot wrap round. A 5 by 2 bitmap at 24 bits with no
    // palette needs 2 rows of 16 bytes, so its payload must have at least 40 + 32 = 72 bytes.
    if (pixelBytes + paletteBytes > static_cast<int64_t>(size) - static_cast<int64_t>(sizeof(header)))
        return Refused(what, "the pixels run past the payload");

    std::vector<uint8_t> palette(static_cast<size_t>(paletteBytes), 0);
    std::vector<uint8_t> bits;
    int32_t total = sizeof(header);
    if (header.flags & FLAG_STORED)
    {
        // The rows in a chunk already have the buffer's stride, so row length and stride are the
        // same and there is no separate padding to read.
        if (!ReadAll(stream, palette.data(), static_cast<int32_t>(paletteBytes)) ||
            ReadRows(stream, bits, header.height, stride, stride, false) < 0)
            return Refused(what, "the pixels are cut off");
        total += static_cast<int32_t>(paletteBytes + pixelBytes);
    }
    else
        bits.assign(static_cast<size_t>(pixelBytes), 0);
    // No check is left from here on; a chunk refused above has not touched the members.
    m_nWidth = header.width;
    m_nHeight = header.height;
    m_nBitsPerPixel = header.bitsPerPixel;
    m_nBytesPerPixel = header.bitsPerPixel / 8;
    m_nStride = stride;
    m_nPaletteCount = header.paletteCount;
    m_nFormat = header.format;
    m_ptHotSpot = {header.hotX, header.hotY};
    m_nDuration = header.duration;
    m_nFlags = header.flags;
    m_Bits.swap(bits);
    m_Palette.swap(palette);
    m_Key.assign(header.key, header.key + m_nBytesPerPixel);
    // Set whatever the header said, so that a later WritePayloadTo writes the palette and pixels
    // with the header.
    m_nFlags |= FLAG_STORED;
    return total;
}

// Wraps the descriptor stream so that WritePayloadTo, which takes any MStream, does the work for
// both.
int32_t MDib::WritePayload(MFileDescriptorStream *stream)
{
    if (!stream || !stream->CanWrite())
        return 0;
    MBufferedStream out(stream, 0);
    return WritePayloadTo(&out);
}

// The mirror of ReadChildren: header, palette, pixels. Gives the bytes written, 0 when the stream
// cannot be written and -1 when a write falls short, which may leave part of the payload in the
// stream.
int32_t MDib::WritePayloadTo(MStream *stream)
{
    if (!stream || !stream->CanWrite())
        return 0;
    MDibPayloadHeader header = {m_nWidth,      m_nHeight,     m_nBitsPerPixel, m_nPaletteCount, m_nFormat,
                                m_ptHotSpot.x, m_ptHotSpot.y, m_nDuration,     m_nFlags,        {0, 0, 0, 0}};
    // The key may be shorter than the four bytes of the header field; the rest stays zero.
    if (!m_Key.empty())
        std::memcpy(header.key, m_Key.data(), std::min<size_t>(m_Key.size(), sizeof(header.key)));
    if (stream->Write(&header, sizeof(header)) != static_cast<int32_t>(sizeof(header)))
        return -1;
    int32_t total = sizeof(header);
    if (m_nFlags & FLAG_STORED)
    {
        const int32_t palette = m_nPaletteCount > 0 ? static_cast<int32_t>(m_Palette.size()) : 0;
        const int32_t bits = static_cast<int32_t>(m_Bits.size());
        if ((palette && stream->Write(m_Palette.data(), palette) != palette) ||
            (bits && stream->Write(m_Bits.data(), bits) != bits))
            return -1;
        total += palette + bits;
    }
    return total;
}

// Null for an empty buffer, because data() of an empty vector need not be null. Code here that
// only reads casts to const MIDib to pick this overload.
const uint8_t *MDib::GetBits() const
{
    return m_Bits.empty() ? nullptr : m_Bits.data();
}

uint8_t *MDib::GetBits()
{
    return m_Bits.empty() ? nullptr : m_Bits.data();
}

const uint8_t *MDib::GetPalette() const
{
    return m_Palette.empty() ? nullptr : m_Palette.data();
}

uint8_t *MDib::GetPalette()
{
    return m_Palette.empty() ? nullptr : m_Palette.data();
}

int32_t MDib::GetBitsPerPixel()
{
    return m_nBitsPerPixel;
}

int32_t MDib::GetWidth()
{
    return m_nWidth;
}

int32_t MDib::GetHeight()
{
    return m_nHeight;
}

int32_t MDib::GetBytesPerPixel()
{
    return m_nBytesPerPixel;
}

int32_t MDib::GetStride()
{
    return m_nStride;
}

int32_t MDib::GetPaletteCount()
{
    return m_nPaletteCount;
}

int32_t MDib::GetDuration()
{
    return m_nDuration;
}

// Counts the row padding: 5 by 2 at 24 bits gives 32, though the pixels alone take 30.
int32_t MDib::GetImageSize()
{
    return m_nStride * m_nHeight;
}

uint32_t MDib::GetFlags()
{
    return m_nFlags;
}

// Replaces all the flags and nothing else. Changing the bottom-up bit here gives the same rows
// another meaning; SetBottomUp reorders them as well.
void MDib::SetFlags(uint32_t flags)
{
    m_nFlags = flags;
}

void MDib::SetDuration(int32_t ms)
{
    m_nDuration = ms;
}

// Lends the member itself, so what the pointer shows changes with later flips and trims.
const POINT *MDib::GetHotSpot()
{
    return &m_ptHotSpot;
}

void MDib::SetHotSpot(const POINT *pt)
{
    if (pt)
        m_ptHotSpot = *pt;
}

// Keeps the picture's upper left corner: going from 10 by 10 to 12 by 8 drops the lowest two image
// rows and adds two zeroed columns on the right. If the new bitmap cannot be made, this one stays
// unchanged.
void MDib::Resize(int32_t width, int32_t height)
{
    if (width == m_nWidth && height == m_nHeight)
        return;
    MDib resized;
    if (!resized.CreateLike(width, height, this))
        return;
    resized.Blit(0, 0, this);
    TakeContents(resized);
}

// Makes a zeroed buffer and drops the colour key, leaving hot spot and duration alone. False can
// also come after the change: a depth such as 4 gets its buffer and palette but has no format
// code.
bool MDib::Create(int32_t width, int32_t height, int32_t bitsPerPixel, bool bottomUp)
{
    // Sizes no bitmap can have are refused before anything changes.
    if (width < 0 || height < 0 || width > MAX_SIDE || height > MAX_SIDE || bitsPerPixel <= 0 || bitsPerPixel > 32)
        return false;
    m_nFlags = bottomUp ? (m_nFlags | FLAG_BOTTOM_UP) : (m_nFlags & ~FLAG_BOTTOM_UP);
    m_nWidth = width;
    m_nHeight = height;
    m_nBitsPerPixel = bitsPerPixel;
    m_nBytesPerPixel = bitsPerPixel / 8;
    m_nStride = StrideOf(width, bitsPerPixel);
    m_Bits.assign(static_cast<size_t>(m_nStride) * static_cast<size_t>(height), 0);
    m_Key.assign(static_cast<size_t>(m_nBytesPerPixel), 0);
    m_nFlags &= ~FLAG_COLOR_KEY;
    // Existing entries survive this and new ones are zero. Deeper bitmaps keep whatever palette
    // they had, which LoadBMP relies on.
    if (bitsPerPixel <= 8)
        SetPaletteCount(1 << bitsPerPixel);
    m_nFormat = MDibFormatOfBits(bitsPerPixel);
    return m_nFormat != MDIB_NONE;
}

bool MDib::CreateByFormat(int32_t width, int32_t height, int32_t code, bool bottomUp)
{
    const int32_t bits = MDibFormatBits(code);
    if (!bits || !Create(width, height, bits, bottomUp))
        return false;
    // Create can only guess 555 from 16 bits, so the code asked for is put back.
    m_nFormat = code;
    return true;
}

// Takes depth, row order, palette, flags and key from the source, but not its pixels. The exact
// format code is not taken either: a 16-bit result is marked 555, whatever the source was.
bool MDib::CreateLike(int32_t width, int32_t height, MIDib *source)
{
    if (!source)
        return false;
    const int32_t bits = source->GetBitsPerPixel();
    // The same limits as in Create, checked first so that a refused size does not end with the
    // source's palette and flags on the old pixels.
    if (width < 0 || height < 0 || width > MAX_SIDE || height > MAX_SIDE || bits <= 0 || bits > 32)
        return false;
    const bool created = Create(width, height, bits, source->IsBottomUp());
    // Palette, flags and key must follow Create, which resets the palette count at 8 bits or less,
    // clears the key flag and zeroes the key.
    CopyPalette(source);
    m_nFlags = source->GetFlags();
    uint8_t key[4] = {};
    int32_t length = sizeof(key);
    if (source->GetKeyBytes(key, &length))
        m_Key.assign(key, key + std::min(length, m_nBytesPerPixel));
    return created;
}

// Four bytes for each entry. A negative count is taken as none; entries that remain keep their
// colours.
void MDib::SetPaletteCount(int32_t count)
{
    m_nPaletteCount = std::max(count, 0);
    m_Palette.resize(static_cast<size_t>(m_nPaletteCount) * 4, 0);
}

// Copies pixels, palette, key, flags and format, but neither hot spot nor duration. Copying from
// itself is a no-op.
void MDib::CopyFrom(MIDib *source)
{
    if (!source || source == this)
        return;
    CreateLike(source->GetWidth(), source->GetHeight(), source);
    const uint8_t *bits = static_cast<const MIDib *>(source)->GetBits();
    // The smaller of the two sizes bounds the copy, so neither buffer is overrun if the source
    // reports other figures than its depth and width give here.
    if (bits && !m_Bits.empty())
        std::memcpy(m_Bits.data(), bits, std::min<size_t>(m_Bits.size(), static_cast<size_t>(source->GetImageSize())));
    // A format code that does not fit the depth would make conversions read past the rows.
    const int32_t format = source->GetFormat();
    m_nFormat = MDibFormatBits(format) == m_nBitsPerPixel ? format : MDibFormatOfBits(m_nBitsPerPixel);
    m_nFlags = source->GetFlags();
}

// The bytes must already be in this class's layout, with padded rows in the current row order: for
// 5 by 2 at 24 bits, 32 bytes and not 30.
void MDib::CreateWithBits(int32_t width, int32_t height, int32_t bitsPerPixel, const void *bits)
{
    Create(width, height, bitsPerPixel, IsBottomUp());
    if (bits && !m_Bits.empty())
        std::memcpy(m_Bits.data(), bits, m_Bits.size());
}

// A non-null entries must point to count * 4 bytes. With null the palette gets its size but turns
// all zero.
void MDib::SetPalette(const void *entries, int32_t count)
{
    SetPaletteCount(count);
    if (entries && !m_Palette.empty())
        std::memcpy(m_Palette.data(), entries, m_Palette.size());
    else
        std::fill(m_Palette.begin(), m_Palette.end(), 0);
}

// Refuses itself as source, since SetPalette would then copy the buffer onto itself.
int32_t MDib::CopyPalette(MIDib *source)
{
    if (!source || source == this)
        return m_nPaletteCount;
    SetPalette(static_cast<const MIDib *>(source)->GetPalette(), source->GetPaletteCount());
    return m_nPaletteCount;
}

// Reads forward only, without seeking, and keeps count of what it takes. Returns the bytes
// consumed or -1. The result is bottom-up and has no colour key.
int32_t MDib::LoadBMP(MStream *stream)
{
    const char *what = "BMP image";
    if (!stream)
        return Refused(what, BmpRefusalText(BmpRefusal::FileHeaderCutOff));
    int64_t total = 0;
    // Counts before reading; a failed read ends in a refusal, where the total no longer matters.
    auto take = [&](void *buffer, size_t count) {
        total += static_cast<int64_t>(count);
        return ReadAll(stream, buffer, static_cast<int32_t>(count));
    };
    BmpLayout layout;
    BmpRefusal refusal = BmpReadHeaders(take, layout);
    if (refusal != BmpRefusal::None)
        return Refused(what, BmpRefusalText(refusal));
    // The rows go into the buffer in file order and the bitmap is then marked bottom-up, so a
    // top-down file would come out upside down.
    if (layout.topDown)
        return Refused(what, "top-down files are not read");
    if (!SideInRange(layout.width) || !SideInRange(layout.rows))
        return Refused(what, BmpRefusalText(BmpRefusal::Size));
    if (!LoadableDepth(layout.bitsPerPixel))
        return Refused(what, "only 8-, 16-, 24- and 32-bit files are read");
    // The length of the stream is not known here, so a file that ends early is found only while
    // its rows are read.
    refusal = BmpPlaceData(layout, BMP_SIZE_UNKNOWN);
    if (refusal != BmpRefusal::None)
        return Refused(what, BmpRefusalText(refusal));
    // The bitmap keeps the palette it reads, beside true colour too, and no more than 256 entries.
    if (layout.colorsUsed > 256)
        return Refused(what, "more than 256 colours are not read");
    // The palette follows the headers; the pixels start at the offset, after any gap.
    std::vector<uint8_t> palette(static_cast<size_t>(layout.paletteCount) * 4);
    if (!take(palette.data(), palette.size()))
        return Refused(what, "the palette is cut off");
    // With the palette at 54, 256 entries and the pixels at 1078 the gap is 0; with the pixels at
    // 1080 two bytes are skipped.
    const int64_t gap = int64_t(layout.pixelsAt) - layout.paletteAt - int64_t(palette.size());
    const int64_t rows = int64_t(layout.stride) * layout.rows;
    // The sum is checked in 64 bits first because the result is an int32_t byte count.
    if (total + gap + rows > INT32_MAX || !MSkipBytes(stream, static_cast<int32_t>(gap)))
        return Refused(what, BmpRefusalText(BmpRefusal::PixelsPastEnd));
    total += gap;
    std::vector<uint8_t> bits;
    const int32_t read =
        ReadRows(stream, bits, static_cast<int32_t>(layout.rows), static_cast<int32_t>(layout.rowBytes),
                 StrideOf(layout.width, layout.bitsPerPixel), true);
    if (read < 0)
        return Refused(what, BmpRefusalText(BmpRefusal::PixelsPastEnd));
    // Goes before Create, which keeps these entries and, for 8-bit files, extends the palette to
    // 256: a file with 16 colours gets 240 zero entries, so each index byte has an entry.
    SetPalette(palette.data(), static_cast<int32_t>(layout.paletteCount));
    if (!Create(layout.width, static_cast<int32_t>(layout.rows), layout.bitsPerPixel, true))
        return Refused(what, "the bitmap cannot be made");
    // Only after Create, which fills m_Bits with zeros. Both buffers have the same size, as both
    // use StrideOf.
    m_Bits.swap(bits);
    return static_cast<int32_t>(total + read);
}

int32_t MDib::LoadTGA(MStream *stream)
{
    const char *what = "TGA image";
    uint8_t header[TGA_HEADER_BYTES];
    const bool whole = stream && ReadAll(stream, header, sizeof(header));
    TgaLayout layout;
    // A null stream and a short header are both passed on as zero bytes, so one refusal path
    // serves them.
    const TgaRefusal refusal = TgaParseHeader(header, whole ? sizeof(header) : 0, layout);
    if (refusal != TgaRefusal::None)
        return Refused(what, TgaRefusalText(refusal));
    if (!SideInRange(layout.width) || !SideInRange(layout.height))
        return Refused(what, TgaRefusalText(TgaRefusal::Size));
    if (!LoadableDepth(static_cast<int32_t>(layout.bitsPerPixel)))
        return Refused(what, "only 8-, 16-, 24- and 32-bit files are read");
    if (!MSkipBytes(stream, static_cast<int32_t>(layout.idLength)))
        return Refused(what, "the image ID is cut off");
    const int32_t width = static_cast<int32_t>(layout.width), height = static_cast<int32_t>(layout.height);
    const int32_t bitsPerPixel = static_cast<int32_t>(layout.bitsPerPixel);
    // The file's rows are not padded to 4 bytes as the buffer's are.
    const int32_t row = width * (bitsPerPixel / 8);
    // The pixels are read before Create, so a file cut short leaves the earlier bitmap as it was.
    std::vector<uint8_t> bits;
    const int32_t read = ReadRows(stream, bits, height, row, StrideOf(width, bitsPerPixel), false);
    if (read < 0)
        return Refused(what, "the pixels lie past the end of the file");
    if (!Create(width, height, bitsPerPixel, true))
        return Refused(what, "the bitmap cannot be made");
    m_Bits.swap(bits);
    // The buffer holds the bottom row first and every row from the left, whatever the file's order.
    const POINT hotSpot = m_ptHotSpot;
    if (layout.topOrigin)
        FlipVertical();
    if (layout.rightToLeft)
        FlipHorizontal();
    // Each flip mirrors the hot spot along with the pixels. Here they only bring the file's order
    // to the buffer's, so the spot set before loading is put back.
    m_ptHotSpot = hotSpot;
    return static_cast<int32_t>(layout.pixelsAt) + read;
}

// Gives the bytes written, 0 when there is no valid bitmap and -1 when the stream is missing or a
// write falls short.
int32_t MDib::SaveBMP(MStream *stream)
{
    if (!IsValid())
        return 0;
    if (!stream)
        return -1;
    const int32_t palette = m_nPaletteCount * 4;
    // 54 is the 14-byte file header plus the 40-byte info header. An 8-bit bitmap of 5 by 2 with
    // 256 entries has its pixels at 54 + 1024 = 1078 and, with two rows of 8 bytes, a file size of
    // 1094.
    MBmpFileHeader file = {0x4D42, static_cast<uint32_t>(GetImageSize() + palette + 54), 0, 0,
                           static_cast<uint32_t>(palette + 54)};
    MBmpInfoHeader info = {40, m_nWidth, m_nHeight, 1, static_cast<uint16_t>(m_nBitsPerPixel),
                           0,  0,        0,         0, static_cast<uint32_t>(m_nPaletteCount),
                           0};
    if (stream->Write(&file, sizeof(file)) != static_cast<int32_t>(sizeof(file)) ||
        stream->Write(&info, sizeof(info)) != static_cast<int32_t>(sizeof(info)) ||
        (palette > 0 && stream->Write(m_Palette.data(), palette) != palette) ||
        stream->Write(m_Bits.data(), GetImageSize()) != GetImageSize())
        return -1;
    return 54 + palette + GetImageSize();
}

int32_t MDib::SaveTGA(MStream *stream)
{
    if (!IsValid())
        return 0;
    MTgaHeader header = {};
    header.imageType = 2;
    header.width = static_cast<uint16_t>(m_nWidth);
    header.height = static_cast<uint16_t>(m_nHeight);
    header.bitsPerPixel = static_cast<uint8_t>(m_nBitsPerPixel);
    header.descriptor = 8;
    if (!stream || stream->Write(&header, sizeof(header)) != static_cast<int32_t>(sizeof(header)))
        return -1;
    // Rows go out one at a time because TGA rows have no padding: at 3 pixels of 24 bits, 9 of the
    // 12 buffer bytes are written.
    const int32_t row = m_nWidth * m_nBytesPerPixel;
    for (int32_t y = 0; y < m_nHeight; ++y)
        if (stream->Write(Row(y), row) != row)
            return -1;
    return static_cast<int32_t>(sizeof(header)) + row * m_nHeight;
}

// The key as a colour with blue in the lowest byte: 24-bit key bytes 10, 20, 30 give 0x1E140A. An
// 8-bit key is looked up in the palette. 0xFF000000 means no colour to give, which includes 16-
// and 32-bit bitmaps even when they have a key; GetKeyBytes serves those.
uint32_t MDib::GetColorKey()
{
    if (!HasColorKey() || m_Key.size() < static_cast<size_t>(m_nBytesPerPixel))
        return 0xFF000000;
    if (m_nFormat == MDIB_INDEX8 && !m_Key.empty())
    {
        // An index past the palette names no colour.
        if (m_Key[0] >= m_nPaletteCount)
            return 0xFF000000;
        const uint8_t *entry = &m_Palette[static_cast<size_t>(m_Key[0]) * 4];
        return static_cast<uint32_t>(entry[0] | entry[1] << 8 | entry[2] << 16) | static_cast<uint32_t>(entry[3]) << 24;
    }
    if (m_nFormat == MDIB_BGR24 && m_Key.size() >= 3)
        return static_cast<uint32_t>(m_Key[0] | m_Key[1] << 8 | m_Key[2] << 16);
    return 0xFF000000;
}

// On entry length is the room in out, on return the bytes written. On failure both are left alone.
bool MDib::GetKeyBytes(void *out, int32_t *length)
{
    if (!HasColorKey() || !out || !length || *length < m_nBytesPerPixel ||
        m_Key.size() < static_cast<size_t>(m_nBytesPerPixel))
        return false;
    std::memcpy(out, m_Key.data(), static_cast<size_t>(m_nBytesPerPixel));
    *length = m_nBytesPerPixel;
    return true;
}

// A point outside the bitmap turns the key off, though the old key bytes stay stored.
void MDib::SetColorKeyFromPixel(int32_t x, int32_t y)
{
    uint8_t pixel[4] = {};
    int32_t length = sizeof(pixel);
    if (GetPixel(x, y, pixel, &length))
    {
        m_Key.assign(pixel, pixel + length);
        m_nFlags |= FLAG_COLOR_KEY;
    }
    else
        m_nFlags &= ~FLAG_COLOR_KEY;
}

// A short key is filled up with zeros and a long one cut: two bytes given to a 24-bit bitmap leave
// the third at 0.
void MDib::SetKeyBytes(const void *bytes, int32_t length)
{
    m_nFlags |= FLAG_COLOR_KEY;
    m_Key.assign(static_cast<size_t>(m_nBytesPerPixel), 0);
    if (bytes && length > 0 && !m_Key.empty())
        std::memcpy(m_Key.data(), bytes, static_cast<size_t>(std::min(length, m_nBytesPerPixel)));
}

void MDib::ClearColorKey()
{
    m_nFlags &= ~FLAG_COLOR_KEY;
}

bool MDib::HasColorKey()
{
    return (m_nFlags & FLAG_COLOR_KEY) != 0;
}

// Cuts the bitmap down to the smallest box around the pixels for which keep is true. The box is
// measured in buffer rows, with right and bottom one past the last kept pixel.
template <typename Keep> void MDib::TrimTo(Keep keep)
{
    if (!IsValid() || m_nBytesPerPixel == 0)
        return;
    // Starts inside out so that the first kept pixel sets all four sides. Kept columns 2 to 5 give
    // left 2 and right 6, so a width of 4; with none kept, right stays below left.
    int32_t left = m_nWidth, top = m_nHeight, right = 0, bottom = 0;
    for (int32_t y = 0; y < m_nHeight; ++y)
    {
        const uint8_t *row = Row(y);
        for (int32_t x = 0; x < m_nWidth; ++x)
            if (keep(row + static_cast<size_t>(x) * m_nBytesPerPixel))
            {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    }
    // Nothing to keep: the bitmap stays as it is rather than becoming one of no size.
    if (right <= left || bottom <= top)
        return;
    MDib trimmed;
    if (!trimmed.CreateLike(right - left, bottom - top, this))
        return;
    const size_t bytes = static_cast<size_t>(right - left) * m_nBytesPerPixel;
    // CreateLike copied the row order too, so buffer rows can be copied straight across.
    for (int32_t y = top; y < bottom; ++y)
        std::memcpy(trimmed.Row(y - top), Row(y) + static_cast<size_t>(left) * m_nBytesPerPixel, bytes);
    m_ptHotSpot.x -= left;
    // The hot spot is in image rows. Bottom-up, the rows cut above the picture are m_nHeight -
    // bottom: with height 10 and bottom 7 that is 3, so y 5 becomes 2. This must come before
    // TakeContents, which replaces m_nHeight.
    m_ptHotSpot.y = IsBottomUp() ? m_ptHotSpot.y + bottom - m_nHeight : m_ptHotSpot.y - top;
    TakeContents(trimmed);
}

void MDib::TrimToKey()
{
    if (!HasColorKey())
        return;
    const std::vector<uint8_t> key = m_Key;
    const size_t n = static_cast<size_t>(m_nBytesPerPixel);
    // SetFlags can switch the key on with no key bytes stored, and the comparison would then read
    // past the vector.
    if (key.size() < n)
        return;
    TrimTo([&key, n](const uint8_t *pixel) { return std::memcmp(pixel, key.data(), n) != 0; });
}

// Only 32-bit pixels have a fourth byte to test; other depths are left as they are.
void MDib::TrimToAlpha()
{
    if (m_nBitsPerPixel != 32)
        return;
    TrimTo([](const uint8_t *pixel) { return pixel[3] != 0; });
}

// Needs pixels and, when a palette is announced, all its entries in memory; the writers and trims
// rely on this before touching either buffer.
bool MDib::IsValid()
{
    return !m_Bits.empty() && (m_nPaletteCount <= 0 || m_Palette.size() >= static_cast<size_t>(m_nPaletteCount) * 4);
}

bool MDib::IsBottomUp()
{
    return (m_nFlags & FLAG_BOTTOM_UP) != 0;
}

// Flag and rows change together, so the picture looks the same while its storage order is
// reversed.
void MDib::SetBottomUp(bool bottomUp)
{
    if (bottomUp == IsBottomUp())
        return;
    m_nFlags ^= FLAG_BOTTOM_UP;
    FlipVertical();
}

// y counts from the last buffer row, which is the top of the picture in a bottom-up bitmap: with
// height 10, y 0 reads buffer row 9. length works as in GetKeyBytes.
bool MDib::GetPixel(int32_t x, int32_t y, void *out, int32_t *length)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || !out || !length || *length < m_nBytesPerPixel ||
        m_Bits.empty())
        return false;
    std::memcpy(out, Row(m_nHeight - 1 - y) + static_cast<size_t>(x) * m_nBytesPerPixel,
                static_cast<size_t>(m_nBytesPerPixel));
    *length = m_nBytesPerPixel;
    return true;
}

// Addresses pixels as GetPixel does. Fewer bytes than a pixel change only its first ones; extra
// bytes are ignored.
bool MDib::SetPixel(int32_t x, int32_t y, const void *bytes, int32_t length)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || !bytes || length < 0 || m_Bits.empty())
        return false;
    std::memcpy(Row(m_nHeight - 1 - y) + static_cast<size_t>(x) * m_nBytesPerPixel, bytes,
                static_cast<size_t>(std::min(length, m_nBytesPerPixel)));
    return true;
}

// Copies the whole source. Unlike BlitRect, a negative position is refused here rather than
// clipped.
void MDib::Blit(int32_t x, int32_t y, MIDib *source)
{
    if (!source)
        return;
    const RECT all = {0, 0, source->GetWidth(), source->GetHeight()};
    if (x < 0 || y < 0)
        return;
    BlitRect(x, y, source, &all);
}

// Copies raw bytes without converting, so depth and row order must agree; otherwise nothing
// happens. Positions and rectangle are in image rows, counted from the top.
void MDib::BlitRect(int32_t x, int32_t y, MIDib *source, const RECT *rect)
{
    if (!source || !rect || source->GetBitsPerPixel() != m_nBitsPerPixel || source->IsBottomUp() != IsBottomUp() ||
        m_nBytesPerPixel == 0)
        return;
    const uint8_t *sourceBits = static_cast<const MIDib *>(source)->GetBits();
    if (!sourceBits || m_Bits.empty())
        return;
    // 64-bit so that shifting and subtracting extreme rectangle values cannot overflow.
    int64_t left = rect->left, top = rect->top, right = rect->right, bottom = rect->bottom;
    // A negative destination cuts the rectangle's start.
    if (x < 0)
    {
        // x is negative, so this moves left inwards: at x -3 a rectangle from 0 to 10 becomes 3 to
        // 10, and its 7 columns land at 0.
        left -= x;
        x = 0;
    }
    if (y < 0)
    {
        top -= y;
        y = 0;
    }
    const int32_t sourceWidth = source->GetWidth(), sourceHeight = source->GetHeight();
    if (left < 0 || top < 0 || left >= sourceWidth || top >= sourceHeight || x >= m_nWidth || y >= m_nHeight)
        return;
    // Clipped to the source as well as to this bitmap.
    right = std::min<int64_t>(right, sourceWidth);
    bottom = std::min<int64_t>(bottom, sourceHeight);
    const int64_t columns = std::min<int64_t>(right - left, m_nWidth - x);
    const int64_t rows = std::min<int64_t>(bottom - top, m_nHeight - y);
    if (columns <= 0 || rows <= 0)
        return;
    const int32_t sourceStride = source->GetStride();
    const size_t bytes = static_cast<size_t>(columns) * m_nBytesPerPixel;
    for (int64_t i = 0; i < rows; ++i)
    {
        // Image rows: for bottom-up bitmaps the first image row is the last buffer row.
        const int64_t from = IsBottomUp() ? sourceHeight - 1 - (top + i) : top + i;
        // The two heights may differ: with 10 source rows and 8 here, image row 0 goes from buffer
        // row 9 to buffer row 7.
        const int64_t to = IsBottomUp() ? m_nHeight - 1 - (y + i) : y + i;
        // memmove because the source may be this same bitmap, where a row can overlap itself.
        std::memmove(Row(static_cast<int32_t>(to)) + static_cast<size_t>(x) * m_nBytesPerPixel,
                     sourceBits + from * sourceStride + left * m_nBytesPerPixel, bytes);
    }
}

// Swaps whole rows, padding included, working inwards; a middle row stays. The row-order flag is
// not touched, so the picture itself turns over and the hot spot is mirrored with it.
void MDib::FlipVertical()
{
    if (!m_Bits.empty())
        for (int32_t top = 0, bottom = m_nHeight - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(Row(top), Row(top) + m_nStride, Row(bottom));
    m_ptHotSpot.y = m_nHeight - m_ptHotSpot.y;
}

// Swaps whole pixels, not bytes, so the colour order within a pixel is kept and the padding stays
// at the row's end.
void MDib::FlipHorizontal()
{
    if (!m_Bits.empty() && m_nBytesPerPixel > 0)
        for (int32_t y = 0; y < m_nHeight; ++y)
        {
            uint8_t *row = Row(y);
            for (int32_t a = 0, b = m_nWidth - 1; a < b; ++a, --b)
                std::swap_ranges(row + a * m_nBytesPerPixel, row + (a + 1) * m_nBytesPerPixel,
                                 row + b * m_nBytesPerPixel);
        }
    m_ptHotSpot.x = m_nWidth - m_ptHotSpot.x;
}

// The two flips together turn the picture by half; the hot spot is put back to the coordinates it
// had before.
void MDib::Rotate180()
{
    const POINT hotSpot = m_ptHotSpot;
    FlipVertical();
    FlipHorizontal();
    m_ptHotSpot = hotSpot;
}

// Builds the new pixels in a separate buffer and swaps them in at the end, so a refusal changes
// nothing. 32-bit bitmaps are not converted either way, and nothing is converted to 8 bits.
bool MDib::ConvertFormat(int32_t code)
{
    if (code == m_nFormat)
        return true;
    const int32_t from = m_nFormat;
    const bool supported = (from == MDIB_INDEX8 && (code == MDIB_555 || code == MDIB_565 || code == MDIB_BGR24)) ||
                           (from == MDIB_555 && (code == MDIB_565 || code == MDIB_BGR24)) ||
                           (from == MDIB_565 && (code == MDIB_555 || code == MDIB_BGR24)) ||
                           (from == MDIB_BGR24 && (code == MDIB_555 || code == MDIB_565));
    // The loop steps by the stored depth but decodes by the format code, so the two must agree or
    // it would read past the rows.
    if (!supported || m_Bits.empty() || MDibFormatBits(from) != m_nBitsPerPixel)
        return false;
    const int32_t bits = MDibFormatBits(code);
    const int32_t bytes = bits / 8;
    const int32_t stride = StrideOf(m_nWidth, bits);
    std::vector<uint8_t> converted(static_cast<size_t>(stride) * static_cast<size_t>(m_nHeight), 0);
    for (int32_t y = 0; y < m_nHeight; ++y)
    {
        const uint8_t *in = Row(y);
        uint8_t *out = converted.data() + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < m_nWidth; ++x, in += m_nBytesPerPixel, out += bytes)
        {
            uint8_t bgr[3];
            if (from == MDIB_INDEX8)
            {
                // An index past the palette leaves the pixel zero.
                if (in[0] >= m_nPaletteCount)
                    continue;
                std::memcpy(bgr, &m_Palette[static_cast<size_t>(in[0]) * 4], 3);
            }
            else if (from == MDIB_BGR24)
                std::memcpy(bgr, in, 3);
            else if (from == MDIB_555 && code == MDIB_565)
            {
                const uint16_t v = Load16(in);
                // Red and green move up one bit and the new lowest green bit is zero; blue stays.
                // Full green 0x03E0 becomes 0x07C0.
                Store16(out, static_cast<uint16_t>((v & 0x7fe0) << 1 | (v & 0x1f)));
                continue;
            }
            else if (from == MDIB_565 && code == MDIB_555)
            {
                const uint16_t v = Load16(in);
                // The way back: the mask removes green's lowest bit after the shift, so 0x07E0
                // becomes 0x03F0 and then 0x03E0.
                Store16(out, static_cast<uint16_t>((v >> 1 & 0x7fe0) | (v & 0x1f)));
                continue;
            }
            else if (from == MDIB_555)
                From555(Load16(in), bgr);
            else
                From565(Load16(in), bgr);
            if (code == MDIB_BGR24)
                std::memcpy(out, bgr, 3);
            else
                Store16(out, code == MDIB_555 ? To555(bgr) : To565(bgr));
        }
    }
    m_Bits.swap(converted);
    // The palette goes whatever the source format, so the bitmap stays valid.
    m_Palette.clear();
    m_nPaletteCount = 0;
    m_nBitsPerPixel = bits;
    m_nBytesPerPixel = bytes;
    m_nStride = stride;
    m_nFormat = code;
    m_Key.resize(static_cast<size_t>(bytes), 0);
    return true;
}

int32_t MDib::GetFormat()
{
    return m_nFormat;
}

// Takes everything but format, hot spot and duration. The helpers come from CreateLike, which
// marks 16-bit bitmaps 555, so taking the format would turn a 565 bitmap into the wrong layout.
// The old buffers go to other and are freed with it.
void MDib::TakeContents(MDib &other)
{
    m_nBitsPerPixel = other.m_nBitsPerPixel;
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_nBytesPerPixel = other.m_nBytesPerPixel;
    m_nStride = other.m_nStride;
    m_nPaletteCount = other.m_nPaletteCount;
    m_nFlags = other.m_nFlags;
    m_Bits.swap(other.m_Bits);
    m_Palette.swap(other.m_Palette);
    m_Key.swap(other.m_Key);
}

// Takes a buffer row, not an image row, and checks nothing; callers make sure that there are
// pixels and that the row is in range.
uint8_t *MDib::Row(int32_t bufferRow)
{
    return m_Bits.data() + static_cast<size_t>(bufferRow) * static_cast<size_t>(m_nStride);
}

// Loads BMP files only. On success the caller gets the new bitmap and must release it; on failure
// out is not written.
bool MLoadImageFile(const char *path, MIDib **out)
{
    if (!path || !out)
        return false;
    MFileStream file;
    if (!file.Open(path, MFileStream::MODE_READ))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Image file %s cannot be opened\n", path);
        return false;
    }
    auto *dib = new MDib;
    // A file that opens but does not load gives no bitmap rather than an empty one.
    if (dib->LoadBMP(&file) < 0)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Image file %s cannot be read\n", path);
        // Gives up the reference made with new, as no caller will get this bitmap.
        static_cast<MIDib *>(dib)->Release();
        return false;
    }
    *out = dib;
    return true;
}
