/*
 * Keeps bitmaps, icons and device contexts as heap objects whose addresses are their handles. A
 * handle counts as valid while its address is in the set of its kind, so functions look it up
 * there before they cast it. One mutex guards the sets; it is not recursive, so code that calls
 * another function taking it must let go of it first. Icon resources are turned into two bitmaps
 * and then go through CreateIconIndirect like other icons. Objects not found here are offered to
 * the registered foreign deleters.
 */
#include "Platform/Window/WinGdi.h"

#include "Platform/Base/WinBase.h"

#include <cstdint>
#include <cstring>
#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace
{
struct GdiBitmap
{
    int width;
    int height;
    UINT bitsPerPixel;
    std::vector<uint8_t> bits; // rows from the top, padded to 16 bits
    int Stride() const
    {
        // Rounds a row up to whole 16-bit words: 17 pixels of 1 bit give (17 + 15) / 16 = 2 words,
        // 4 bytes; 3 pixels of 32 bits give 6 words, 12 bytes.
        return ((width * int(bitsPerPixel) + 15) / 16) * 2;
    }
};

struct GdiIcon
{
    BOOL isIcon;
    DWORD hotX;
    DWORD hotY;
    // Both bitmaps are copies the icon owns and DestroyIcon deletes; colour is null for a
    // monochrome icon.
    GdiBitmap *mask;
    GdiBitmap *colour;
};

struct GdiDc
{
};

std::mutex g_lock;
// Bitmaps, icons and device contexts are told apart by the set each is kept in.
std::set<const void *> g_bitmaps, g_icons, g_dcs;
struct Foreign
{
    BOOL (*deleteObject)(HGDIOBJ);
    void (*dcDeleted)(HDC);
};
Foreign g_foreign[8] = {};
std::atomic<const PlatformGdiDrawHooks *> g_drawHooks{nullptr};

GdiBitmap *Bitmap(const void *handle)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // The address is compared before it is cast, so a handle of another kind is not read as a
    // bitmap.
    return g_bitmaps.count(handle) ? static_cast<GdiBitmap *>(const_cast<void *>(handle)) : nullptr;
}

GdiBitmap *CopyBitmap(const GdiBitmap *source)
{
    // Null passes through as null, which lets a monochrome icon be made and read without a case of
    // its own.
    if (!source)
        return nullptr;
    GdiBitmap *copy = new GdiBitmap(*source);
    std::lock_guard<std::mutex> guard(g_lock);
    g_bitmaps.insert(copy);
    return copy;
}
} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits)
{
    // The limits also keep the sizes within an int: the largest bitmap is 16384 rows of 65536
    // bytes, which is 2^30.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || planes != 1 ||
        (bitsPerPixel != 1 && bitsPerPixel != 32))
        return nullptr;
    GdiBitmap *bitmap = new GdiBitmap{width, height, bitsPerPixel, {}};
    bitmap->bits.assign(size_t(bitmap->Stride()) * height, 0);
    // Reads Stride() * height bytes from the caller, whose rows must have the same 16-bit padding.
    // Without bits the bitmap stays all zero.
    if (bits)
        std::memcpy(bitmap->bits.data(), bits, bitmap->bits.size());
    std::lock_guard<std::mutex> guard(g_lock);
    g_bitmaps.insert(bitmap);
    return reinterpret_cast<HBITMAP>(bitmap);
}

HICON CreateIconIndirect(const ICONINFO *info)
{
    // A null info gives a null mask, so the return below comes before info is read any further.
    GdiBitmap *mask = info ? Bitmap(info->hbmMask) : nullptr;
    if (!mask)
        return nullptr;
    GdiBitmap *colour = info->hbmColor ? Bitmap(info->hbmColor) : nullptr;
    // A colour handle that is given but is no bitmap fails the call; it is not taken for a
    // monochrome icon.
    if (info->hbmColor && !colour)
        return nullptr;
    // CopyBitmap takes g_lock itself, so the copies are made before the guard below.
    GdiIcon *icon = new GdiIcon{info->fIcon, info->xHotspot, info->yHotspot, CopyBitmap(mask), CopyBitmap(colour)};
    std::lock_guard<std::mutex> guard(g_lock);
    g_icons.insert(icon);
    return reinterpret_cast<HICON>(icon);
}

BOOL GetIconInfo(HICON handle, ICONINFO *info)
{
    GdiIcon *icon = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_icons.count(handle))
            icon = reinterpret_cast<GdiIcon *>(handle);
    }
    if (!icon || !info)
        return FALSE;
    info->fIcon = icon->isIcon;
    info->xHotspot = icon->hotX;
    info->yHotspot = icon->hotY;
    info->hbmMask = reinterpret_cast<HBITMAP>(CopyBitmap(icon->mask));
    info->hbmColor = reinterpret_cast<HBITMAP>(CopyBitmap(icon->colour));
    return TRUE;
}

BOOL DestroyIcon(HICON handle)
{
    GdiIcon *icon = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // Leaving the set comes first, so a second call with the same handle answers FALSE and
        // frees nothing twice.
        if (!g_icons.erase(handle))
            return FALSE;
        icon = reinterpret_cast<GdiIcon *>(handle);
    }
    // DeleteObject takes g_lock, which is why the block above has ended by now.
    DeleteObject(icon->mask);
    DeleteObject(icon->colour);
    delete icon;
    return TRUE;
}

HICON CreateIconFromResource(const BYTE *bits, DWORD size, BOOL icon, DWORD)
{
    BITMAPINFOHEADER header{};
    if (!bits || size < sizeof(header))
    {
        OutputDebugStringA("CreateIconFromResource: the icon is truncated\n");
        return nullptr;
    }
    // Copied out because resource bytes need not be aligned for the structure.
    std::memcpy(&header, bits, sizeof(header));
    const int64_t width = header.biWidth;
    // The header's height counts the colour rows and the mask rows together: 64 for a picture of
    // 32 rows.
    const int64_t height = header.biHeight / 2;
    if (header.biSize < sizeof(header) || header.biSize > size || width <= 0 || width > 1024 || height <= 0 ||
        height > 1024 || header.biHeight % 2 != 0 || header.biPlanes != 1 || header.biBitCount != 32 ||
        header.biCompression != BI_RGB)
    {
        OutputDebugStringA("CreateIconFromResource: the icon's header is malformed or of an unknown form\n");
        return nullptr;
    }
    const uint64_t colourStride = static_cast<uint64_t>(width) * 4;
    const uint64_t maskStride = ((static_cast<uint64_t>(width) + 31) / 32) * 4;
    // Worked out in 64 bits so that it cannot wrap. A 32 x 32 picture with a 40-byte header needs
    // 40 + (128 + 4) * 32 = 4264 bytes.
    const uint64_t needed = header.biSize + (colourStride + maskStride) * static_cast<uint64_t>(height);
    if (needed > size)
    {
        OutputDebugStringA("CreateIconFromResource: the icon's sizes run past its bytes\n");
        return nullptr;
    }
    // Rows are stored bottom-up; GDI's bitmaps here keep them from the top, 16-bit padded.
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    std::vector<uint8_t> colour(static_cast<size_t>(colourStride) * static_cast<size_t>(h));
    // Mask rows are padded to 32 bits in the resource but to 16 bits here. At a width of 48 a
    // stored row has 8 bytes, of which the first 6 are copied.
    const int maskRow = ((w + 15) / 16) * 2;
    std::vector<uint8_t> mask(static_cast<size_t>(maskRow) * static_cast<size_t>(h));
    const BYTE *colourRows = bits + header.biSize;
    const BYTE *maskRows = colourRows + colourStride * static_cast<uint64_t>(h);
    for (int row = 0; row < h; ++row)
    {
        const int from = h - 1 - row;
        std::memcpy(&colour[static_cast<size_t>(row) * colourStride],
                    colourRows + static_cast<uint64_t>(from) * colourStride, colourStride);
        std::memcpy(&mask[static_cast<size_t>(row) * static_cast<size_t>(maskRow)],
                    maskRows + static_cast<uint64_t>(from) * maskStride, static_cast<size_t>(maskRow));
    }
    HBITMAP maskBitmap = CreateBitmap(w, h, 1, 1, mask.data());
    HBITMAP colourBitmap = CreateBitmap(w, h, 1, 32, colour.data());
    // The hotspot is put at the middle of the picture.
    ICONINFO info{icon, static_cast<DWORD>(w / 2), static_cast<DWORD>(h / 2), maskBitmap, colourBitmap};
    HICON result = CreateIconIndirect(&info);
    // CreateIconIndirect made its own copies, so these two go whether or not it succeeded.
    DeleteObject(maskBitmap);
    DeleteObject(colourBitmap);
    return result;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID out)
{
    const GdiBitmap *bitmap = Bitmap(object);
    if (!bitmap || !out || size < int(sizeof(BITMAP)))
        return 0;
    BITMAP record = {0, bitmap->width, bitmap->height, bitmap->Stride(), 1, WORD(bitmap->bitsPerPixel), nullptr};
    std::memcpy(out, &record, sizeof(record));
    return int(sizeof(BITMAP));
}

HGDIOBJ GetStockObject(int index)
{
    // Brushes paint nothing here: a handle of their own is all a window class needs.
    static const BYTE s_brushes[NULL_BRUSH + 1] = {};
    if (index < WHITE_BRUSH || index > NULL_BRUSH)
        return nullptr;
    // Each index has the address of its own byte, which makes the handles distinct and not null
    // without any allocation.
    return const_cast<BYTE *>(&s_brushes[index]);
}

HDC CreateCompatibleDC(HDC)
{
    // The object is empty; its unique address is all that a device context needs to be here.
    GdiDc *dc = new GdiDc;
    std::lock_guard<std::mutex> guard(g_lock);
    g_dcs.insert(dc);
    return reinterpret_cast<HDC>(dc);
}

BOOL DeleteDC(HDC dc)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_dcs.erase(dc))
            return FALSE;
    }
    // Every listener is told, after the handle has left the set and without the lock:
    // PlatformGdiIsDc already answers FALSE inside these calls, and the object itself is still
    // allocated.
    for (const Foreign &foreign : g_foreign)
        if (foreign.dcDeleted)
            foreign.dcDeleted(dc);
    delete reinterpret_cast<GdiDc *>(dc);
    return TRUE;
}

BOOL DeleteObject(HGDIOBJ object)
{
    bool own = false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        own = g_bitmaps.erase(object) != 0;
    }
    if (own)
    {
        delete static_cast<GdiBitmap *>(object);
        return TRUE;
    }
    // Unlike the device context listeners, the deleters are asked in turn until one claims the
    // object.
    for (const Foreign &foreign : g_foreign)
        if (foreign.deleteObject && foreign.deleteObject(object))
            return TRUE;
    return FALSE;
}

void PlatformGdiSetForeignObjects(BOOL (*deleteObject)(HGDIOBJ), void (*dcDeleted)(HDC))
{
    std::lock_guard<std::mutex> guard(g_lock);
    // A slot is free while both of its pointers are null, so a pair may leave one of them out.
    // With all eight taken the new pair is dropped.
    for (Foreign &foreign : g_foreign)
        if (!foreign.deleteObject && !foreign.dcDeleted)
        {
            foreign = Foreign{deleteObject, dcDeleted};
            return;
        }
}

void PlatformGdiSetDrawHooks(const PlatformGdiDrawHooks *hooks)
{
    g_drawHooks.store(hooks);
}

const PlatformGdiDrawHooks *PlatformGdiGetDrawHooks()
{
    return g_drawHooks.load();
}

BYTE *PlatformGdiBitmapBits(HBITMAP handle, int *width, int *height)
{
    GdiBitmap *bitmap = Bitmap(handle);
    if (!bitmap || bitmap->bitsPerPixel != 32)
        return nullptr;
    if (width)
        *width = bitmap->width;
    if (height)
        *height = bitmap->height;
    // Points into the bitmap's own storage, so it holds until the bitmap is deleted, and writes
    // through it change the bitmap.
    return bitmap->bits.data();
}

BOOL PlatformGdiIsDc(HDC dc)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_dcs.count(dc) ? TRUE : FALSE;
}

int GetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, LPVOID bits, BITMAPINFO *info, UINT usage)
{
    const GdiBitmap *bitmap = Bitmap(handle);
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_dcs.count(dc))
            return 0;
    }
    if (!bitmap || !info || usage != DIB_RGB_COLORS || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER &header = info->bmiHeader;
    if (!bits)
    {
        header.biWidth = bitmap->width;
        header.biHeight = bitmap->height;
        header.biPlanes = 1;
        header.biBitCount = WORD(bitmap->bitsPerPixel);
        header.biCompression = BI_RGB;
        header.biSizeImage = DWORD(bitmap->Stride() * bitmap->height);
        return bitmap->height;
    }
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth != bitmap->width ||
        (header.biHeight != bitmap->height && header.biHeight != -bitmap->height) || start >= UINT(bitmap->height))
        return 0;
    // Top-down output is given whole.
    const bool topDown = header.biHeight < 0;
    if (topDown && start != 0)
        return 0;
    const UINT count = lines < UINT(bitmap->height) - start ? lines : UINT(bitmap->height) - start;
    auto *out = static_cast<uint32_t *>(bits);
    for (UINT line = 0; line < count; ++line)
    {
        // Lines count from the bottom of the bitmap, as a bottom-up DIB's rows do.
        const int fromBottom = int(start + line);
        const int row = bitmap->height - 1 - fromBottom;
        uint32_t *target = out + size_t(topDown ? row : int(line)) * size_t(bitmap->width);
        const uint8_t *source = &bitmap->bits[size_t(row) * bitmap->Stride()];
        for (int x = 0; x < bitmap->width; ++x)
        {
            // In a 1-bit row the leftmost pixel is the highest bit: x = 10 tests byte 1 with 0x80
            // >> 2 = 0x20. A set bit becomes white.
            if (bitmap->bitsPerPixel == 32)
                std::memcpy(&target[x], source + x * 4, 4);
            else
                target[x] = (source[x / 8] & (0x80 >> (x % 8))) ? 0x00FFFFFF : 0;
        }
    }
    return int(count);
}
