/*
 * Turns picture files into 32-bit ARGB pixels and then into Direct3D textures. Bytes come out of
 * an archive entry in one piece, and vaDecodeImage tells by the first two whether they go to
 * libjpeg or to the D3DX decoder; GIFs have their own entry point, as they give a list of frames.
 * Each decoder checks sizes before it allocates pixels and reports failure by returning false with
 * a log line. No state outlives a call: results go into the caller's objects, and library handles
 * are closed before returning.
 */
#include "VaImageFile.h"

#include "KoCIRD.h"
#include "KoLogger3.h"
#include "Platform/Direct3D9/D3DXImage.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>

namespace
{
// An archive entry larger than this is no picture of the game's.
const unsigned MAX_FILE_SIZE = 64u << 20;
// Frames of one GIF together, in pixels of its screen: a few hundred frames of a cut-in.
const size_t MAX_GIF_PIXELS = size_t(32) << 20;
// A progressive JPEG of more scans than this is broken or hostile.
const int MAX_JPEG_SCANS = 500;

// The tag logs this function's own file and line, not the caller's, so the two texts must be
// enough to tell which check failed.
void Refuse(const char *what, const char *why)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("Vane3D3: %s: %s\n", what, why);
}

// libjpeg's errors return here instead of ending the process; its warnings (corrupt data, a
// truncated file padded out) count as failures too.
struct JpegError
{
    // Must stay the first member: the callbacks get a pointer to this manager from info->err and
    // cast it back to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    jpeg_progress_mgr progress;
};

// The text is formatted before the jump because the setjmp branch in DecodeJpeg reads it from
// error->message. libjpeg requires that error_exit does not return.
[[noreturn]] void JpegFail(j_common_ptr info)
{
    JpegError *error = reinterpret_cast<JpegError *>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// libjpeg passes -1 for a warning and 0 or more for trace messages, so traces are dropped and the
// first warning ends the decoding.
void JpegMessage(j_common_ptr info, int level)
{
    if (level < 0)
        JpegFail(info);
}

void JpegProgress(j_common_ptr info)
{
    // Every scan of a progressive file is another pass over the picture, so a small file can ask
    // for a lot of work. This hook runs during those passes and stops at scan 501.
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MAX_JPEG_SCANS)
    {
        JpegError *error = reinterpret_cast<JpegError *>(info->err);
        std::snprintf(error->message, sizeof error->message, "more than %d scans", MAX_JPEG_SCANS);
        std::longjmp(error->jump, 1);
    }
}

// Reads with libjpeg into rows of RGB bytes the caller owns, so that nothing with a destructor lives
// in this frame between setjmp and longjmp.
bool DecodeJpeg(const unsigned char *data, unsigned long size, std::vector<unsigned char> &rgb, int &width, int &height,
                char *why, size_t whySize)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = &JpegFail;
    error.manager.emit_message = &JpegMessage;
    error.message[0] = '\0';
    error.progress.progress_monitor = &JpegProgress;
    // Set before the calls that can fail, since JpegFail and JpegProgress jump back here. The
    // message is copied out because error dies with this frame.
    if (setjmp(error.jump))
    {
        std::snprintf(why, whySize, "%s", error.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // Has to follow jpeg_create_decompress, which clears the structure apart from a few fields
    // such as err.
    info.progress = &error.progress;
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // Checked on the header alone, before libjpeg sets up its decoding buffers and before rgb
    // grows. At the limit of 4096 x 4096, rgb takes 48 MB.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > unsigned(VAIMAGE_MAX_SIDE) ||
        info.image_height > unsigned(VAIMAGE_MAX_SIDE))
    {
        std::snprintf(why, whySize, "a size of %u x %u is out of range", info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Set after jpeg_read_header, which fills in a default output space. Grey files are widened to
    // three bytes a pixel, which the size of rgb relies on; a file libjpeg cannot convert to RGB,
    // such as CMYK, ends in JpegFail.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = int(info.output_width);
    height = int(info.output_height);
    rgb.resize(size_t(width) * size_t(height) * 3);
    // jpeg_read_scanlines advances output_scanline itself, so the row's address is worked out
    // again on each turn.
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = rgb.data() + size_t(info.output_scanline) * size_t(width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Reads on to the end marker, so a file cut off after its last row still raises a warning and
    // fails.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// giflib reads from the buffer through this.
struct GifSource
{
    const unsigned char *data;
    size_t size;
    size_t at;
};

int GifRead(GifFileType *gif, GifByteType *out, int count)
{
    GifSource *source = static_cast<GifSource *>(gif->UserData);
    // at never passes size, so the subtraction cannot wrap. With 10 bytes, at 8 and count 5, 2
    // bytes are copied; giflib takes the short count as a read error.
    const size_t n = std::min(size_t(std::max(count, 0)), source->size - source->at);
    std::memcpy(out, source->data + source->at, n);
    source->at += n;
    return int(n);
}

// Closes the GIF on every way out of vaDecodeGIF. It is declared after the GifSource there, so it
// is destroyed first, while the source still exists.
struct GifCloser
{
    GifFileType *gif;
    ~GifCloser()
    {
        int error = 0;
        if (gif)
            DGifCloseFile(gif, &error);
    }
};

// giflib's own error, when there is one, takes precedence over the given text. Callers pass null
// when the refusal is their own check, so that their text is logged.
bool GifFail(GifFileType *gif, const char *what)
{
    Refuse("the GIF is refused", gif && gif->Error ? GifErrorString(gif->Error) : what);
    return false;
}
} // namespace

bool vaReadArchiveFile(KoCIRD *archive, const char *path, std::string &bytes)
{
    bytes.clear();
    if (!archive || !path)
    {
        Refuse(path ? path : "(no name)", "no archive to read it from");
        return false;
    }
    KoCIRDFile *entry = archive->OpenFile(path);
    if (!entry)
    {
        Refuse(path, "no such file in the archive");
        return false;
    }
    KoIRDFILEINFO info;
    std::memset(&info, 0, sizeof info);
    // The stated size is checked before the buffer is allocated from it. A size of 0 passes and
    // gives an empty string with a true result.
    bool ok = entry->GetFileInfo(&info) != 0 && info.dwLength <= MAX_FILE_SIZE;
    if (ok)
    {
        bytes.resize(info.dwLength);
        unsigned got = 0;
        // fRead may return fewer bytes than asked, so reading goes on until the stated size is
        // reached; a read of 0 ends the loop and leaves got short, which counts as failure.
        while (got < info.dwLength)
        {
            const unsigned n = entry->fRead(bytes.data() + got, unsigned(info.dwLength) - got);
            if (n == 0)
                break;
            got += n;
        }
        ok = got == info.dwLength;
    }
    archive->CloseFile(entry);
    if (!ok)
    {
        bytes.clear();
        Refuse(path, "the file cannot be read whole");
    }
    return ok;
}

bool vaDecodeJPEG(const void *data, size_t size, VaIMAGE &image)
{
    image = VaIMAGE();
    if (!data || size == 0 || size > MAX_FILE_SIZE)
    {
        Refuse("the JPEG is refused", "no data");
        return false;
    }
    // Decoded into a local buffer first, so image stays empty when decoding fails halfway.
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
    char why[JMSG_LENGTH_MAX + 64] = "";
    if (!DecodeJpeg(static_cast<const unsigned char *>(data), static_cast<unsigned long>(size), rgb, width, height, why,
                    sizeof why))
    {
        Refuse("the JPEG is refused", why);
        return false;
    }
    image.width = width;
    image.height = height;
    image.argb.resize(size_t(width) * size_t(height));
    // Packs three bytes into one opaque pixel: 12 34 56 in hex becomes 0xFF123456.
    for (size_t i = 0; i < image.argb.size(); ++i)
        image.argb[i] = 0xFF000000u | uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    return true;
}

// Plays the GIF's records in order onto one canvas and stores a copy of it for each image. Only a
// true result means the list is complete: after a failure it may hold the frames decoded before
// it.
bool vaDecodeGIF(const void *data, size_t size, std::vector<VaGIFFRAME> &frames)
{
    frames.clear();
    if (!data || size == 0 || size > MAX_FILE_SIZE)
        return GifFail(nullptr, "no data");
    GifSource source{static_cast<const unsigned char *>(data), size, 0};
    int error = 0;
    GifCloser closer{DGifOpen(&source, &GifRead, &error)};
    GifFileType *gif = closer.gif;
    if (!gif)
    {
        Refuse("the GIF is refused", GifErrorString(error));
        return false;
    }
    const int screenW = gif->SWidth, screenH = gif->SHeight;
    if (screenW <= 0 || screenH <= 0 || screenW > VAIMAGE_MAX_SIDE || screenH > VAIMAGE_MAX_SIDE)
        return GifFail(nullptr, "the screen size is out of range");
    const size_t screenPixels = size_t(screenW) * size_t(screenH);
    // The canvas starts fully transparent, so places no frame has painted keep alpha 0.
    std::vector<uint32_t> canvas(screenPixels, 0), saved;
    std::vector<GifPixelType> line;
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    size_t budget = MAX_GIF_PIXELS;
    for (;;)
    {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            return GifFail(gif, "a record cannot be read");
        if (record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType *block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return GifFail(gif, "an extension cannot be read");
            // block[0] is the block's length and its data follows. The values wait in control for
            // the next image; a block giflib cannot parse puts the defaults back.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 &&
                DGifExtensionToGCB(block[0], block + 1, &control) == GIF_ERROR)
                control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
            // All sub-blocks must be read, even of extensions that are ignored, or the next record
            // would be read from the middle of this one.
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return GifFail(gif, "an extension cannot be read");
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return GifFail(gif, "an image header cannot be read");
        const GifImageDesc &desc = gif->Image;
        // A frame's own colour table goes before the screen's shared one.
        const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map || desc.Width <= 0 || desc.Height <= 0 || desc.Width > VAIMAGE_MAX_SIDE ||
            desc.Height > VAIMAGE_MAX_SIDE)
            return GifFail(nullptr, map ? "a frame's size is out of range" : "a frame has no colour table");
        // Each frame becomes a texture of its own: a tiny screen does not make thousands of them cheap.
        if (budget < screenPixels || frames.size() >= VAGIF_MAX_FRAMES)
            return GifFail(nullptr, "too many frames");
        // Every stored frame costs a full screen, however small its own rectangle. An 800 x 600
        // screen takes 480000 pixels a frame, so 69 frames fit in the budget; a 4096 x 4096 one
        // fits 2.
        budget -= screenPixels;
        // Taken before this frame is drawn, since its disposal has to bring back what lay beneath
        // it.
        if (control.DisposalMode == DISPOSE_PREVIOUS)
            saved = canvas;
        // Rows in the file's order: interlaced frames come in four passes.
        std::vector<int> rows;
        // For a height of 10 the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        if (desc.Interlace)
        {
            const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = starts[pass]; y < desc.Height; y += steps[pass])
                    rows.push_back(y);
        }
        else
            for (int y = 0; y < desc.Height; ++y)
                rows.push_back(y);
        line.assign(size_t(desc.Width), 0);
        for (int y : rows)
        {
            // Read even when the row is then clipped, because the compressed pixels are one
            // sequence and later rows depend on its position.
            if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
                return GifFail(gif, "a frame's pixels cannot be read");
            // Clipped to the screen: a frame may lie partly or wholly outside it.
            const int screenY = desc.Top + y;
            if (screenY < 0 || screenY >= screenH)
                continue;
            for (int x = 0; x < desc.Width; ++x)
            {
                const int screenX = desc.Left + x;
                const int index = line[size_t(x)];
                // Skipped pixels keep what earlier frames left there. NO_TRANSPARENT_COLOR is -1,
                // which no index equals, and an index past the colour table paints nothing.
                if (screenX < 0 || screenX >= screenW || index == control.TransparentColor || index >= map->ColorCount)
                    continue;
                const GifColorType &c = map->Colors[index];
                canvas[size_t(screenY) * size_t(screenW) + size_t(screenX)] =
                    0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
            }
        }
        VaGIFFRAME frame;
        frame.image.width = screenW;
        frame.image.height = screenH;
        frame.image.argb = canvas;
        // GIF delays count hundredths of a second: 5 gives 50 ms.
        frame.delayMs = control.DelayTime > 1 ? unsigned(control.DelayTime) * 10u : 100u;
        frames.push_back(std::move(frame));
        // Disposal comes after the copy is stored, so it changes only what the next frame is drawn
        // on. The cleared rectangle is cut to the screen: Left 3 and Width 4 on a screen 5 wide
        // clear columns 3 and 4, and a frame wholly outside clears nothing.
        if (control.DisposalMode == DISPOSE_BACKGROUND)
        {
            const int x0 = std::max(desc.Left, 0), y0 = std::max(desc.Top, 0);
            const int x1 = std::min(desc.Left + desc.Width, screenW), y1 = std::min(desc.Top + desc.Height, screenH);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    canvas[size_t(y) * size_t(screenW) + size_t(x)] = 0;
        }
        else if (control.DisposalMode == DISPOSE_PREVIOUS)
            canvas.swap(saved);
        // A control block applies to one image only; without this the next frame would inherit its
        // delay, disposal and transparent colour.
        control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
    if (frames.empty())
        return GifFail(nullptr, "it has no frame");
    return true;
}

bool vaDecodeImage(const void *data, size_t size, VaIMAGE &image)
{
    image = VaIMAGE();
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    // FF D8 is the marker every JPEG starts with.
    if (bytes && size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        return vaDecodeJPEG(data, size, image);
    D3DXImage decoded;
    if (!bytes || !D3DXDecodeImage(data, size, decoded))
        return false;
    if (decoded.width > unsigned(VAIMAGE_MAX_SIDE) || decoded.height > unsigned(VAIMAGE_MAX_SIDE))
    {
        Refuse("the image is refused", "a side above 4096 pixels");
        return false;
    }
    image.width = int(decoded.width);
    image.height = int(decoded.height);
    image.argb = std::move(decoded.argb);
    // Without an alpha channel the top byte is set to opaque, so such pictures match what the JPEG
    // path gives.
    if (!decoded.alpha)
        for (uint32_t &pixel : image.argb)
            pixel |= 0xFF000000u;
    return true;
}

VaIMAGE vaScaleImage(const VaIMAGE &image, int width, int height)
{
    VaIMAGE out;
    out.width = width;
    out.height = height;
    out.argb.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
    {
        // Multiplied before dividing, so the fraction is dropped only at the end and the row stays
        // below image.height. Going from 4 rows to 2 takes rows 0 and 2; from 2 to 4 takes 0, 0,
        // 1, 1.
        const size_t sy = size_t(y) * size_t(image.height) / size_t(height);
        for (int x = 0; x < width; ++x)
        {
            const size_t sx = size_t(x) * size_t(image.width) / size_t(width);
            out.argb[size_t(y) * size_t(width) + size_t(x)] = image.argb[sy * size_t(image.width) + sx];
        }
    }
    return out;
}

VaCTexture *vaMakeTexture(IDirect3DDevice9 *device, const VaIMAGE &image, int left, int top, int width, int height)
{
    // The rectangle must lie wholly inside the image, as the row copies below do no clipping.
    if (!device || width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > image.width ||
        top + height > image.height)
        return nullptr;
    IDirect3DTexture9 *texture = nullptr;
    // One mip level only. A managed texture survives a device reset, so it need not be made again
    // from the image.
    if (FAILED(device->CreateTexture(UINT(width), UINT(height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                     nullptr)))
    {
        Refuse("a texture", "the device cannot make it");
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
    {
        texture->Release();
        Refuse("a texture", "it cannot be filled");
        return nullptr;
    }
    // Copied row by row because Pitch, the texture's row length in bytes, may be more than width *
    // 4, and the source rows are image.width pixels apart.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<unsigned char *>(locked.pBits) + size_t(y) * size_t(locked.Pitch),
                    image.argb.data() + size_t(top + y) * size_t(image.width) + size_t(left), size_t(width) * 4);
    texture->UnlockRect(0);
    return new VaCTexture(texture, width, height);
}
