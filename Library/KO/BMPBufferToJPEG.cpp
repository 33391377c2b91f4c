/*
 * Turns a bitmap in memory into a JPEG file in two stages: the headers are checked and the pixels
 * rewritten as top-down RGB rows, then libjpeg compresses those rows one at a time. The output
 * file is opened only after the conversion has succeeded, so a refused bitmap neither creates nor
 * empties a file. libjpeg does not allow its fatal error handler to return, so the handler jumps
 * back into Compress, which frees the compressor, closes the file and reports failure like the
 * other error paths.
 */
#include "BMPBufferToJPEG.h"
#include "KoLogger3.h"

#include "Platform/Files/FilePath.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Base/WinGdiTypes.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>

namespace
{
// Screen images only: rows and columns are counted in 16 bits.
constexpr LONG MAX_SIDE = 65535;

// pub must stay the first member: libjpeg hands back a pointer to it, and FatalError casts that
// pointer to the whole structure to reach jump.
struct FatalErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg's fatal errors end here: the message is shown and control goes back to the caller of
// the compressor, which cleans up and fails.
[[noreturn]] void FatalError(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("JPEG Fatal Error : %s\n", message);
    MessageBoxA(nullptr, message, "JPEG Fatal Error", MB_OK | MB_ICONERROR);
    std::longjmp(reinterpret_cast<FatalErrorManager *>(cinfo->err)->jump, 1);
}

// Only plain C objects live in this frame, so a jump back into it skips no destructor.
int Compress(const char *path, const uint8_t *rgb, int width, int height, int quality)
{
    jpeg_compress_struct cinfo;
    FatalErrorManager errors;
    // The pointer itself is volatile because it changes between setjmp and longjmp; an ordinary
    // local would have an indeterminate value after the jump, and the cleanup could not rely on
    // it.
    FILE *volatile file = nullptr;

    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = FatalError;
    // Set before the compressor is created, since that call can already end in FatalError. setjmp
    // gives 0 on the way in and 1 when FatalError jumps here.
    if (setjmp(errors.jump))
    {
        jpeg_destroy_compress(&cinfo);
        // Still null when the error came before the file was opened.
        if (file)
            std::fclose(file);
        return 0;
    }
    jpeg_create_compress(&cinfo);

    file = std::fopen(PlatformPath(path).c_str(), "wb"); // a Windows path, as every path of the system
    if (!file)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("BMPBufferToJPEG : cannot create '%s'\n", path);
        jpeg_destroy_compress(&cinfo);
        return 0;
    }
    jpeg_stdio_dest(&cinfo, file);

    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and must precede jpeg_set_quality, whose tables it
    // would otherwise overwrite with the defaults.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);

    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // jpeg_write_scanlines advances next_scanline, so the loop keeps no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) * rowBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Writes out what libjpeg still buffers, so the file has to be open until it returns.
    jpeg_finish_compress(&cinfo);
    std::fclose(file);
    jpeg_destroy_compress(&cinfo);
    return 1;
}
} // namespace

namespace ko
{
// width and height are set only on success, while rgb is already resized once the header checks
// pass.
int BMPBufferToRGB(const uint8_t *bitmap, std::vector<uint8_t> &rgb, int &width, int &height)
{
    if (!bitmap)
        return 0;
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    // Copied, not cast: the information header follows a 14-byte file header, so its 32-bit fields
    // need not be aligned.
    std::memcpy(&file, bitmap, sizeof(file));
    std::memcpy(&info, bitmap + sizeof(file), sizeof(info));

    const int bits = info.biBitCount;
    if (bits != 32 && bits != 24 && bits != 16)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("BMPBufferToJPEG : %d bits per pixel are not supported\n", bits);
        return 0;
    }
    // A negative height marks a bitmap stored top-down, which the row order below does not handle,
    // so it is refused together with empty sizes.
    if (info.biWidth <= 0 || info.biWidth > MAX_SIDE || info.biHeight <= 0 || info.biHeight > MAX_SIDE)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("BMPBufferToJPEG : unsupported size %d x %d\n", static_cast<int>(info.biWidth),
                    static_cast<int>(info.biHeight));
        return 0;
    }

    const size_t w = static_cast<size_t>(info.biWidth);
    const size_t h = static_cast<size_t>(info.biHeight);
    // Stored rows are padded to whole 32-bit words.
    const size_t stride = (w * static_cast<size_t>(bits) + 31) / 32 * 4;
    try
    {
        // The largest accepted size needs almost 13 GB, so running out of memory is an expected
        // outcome and becomes a plain failure.
        rgb.assign(w * h * 3, 0);
    }
    catch (const std::bad_alloc &)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("BMPBufferToJPEG : out of memory for %d x %d pixels\n", static_cast<int>(w), static_cast<int>(h));
        return 0;
    }

    const uint8_t *pixels = bitmap + file.bfOffBits;
    for (size_t r = 0; r < h; ++r)
    {
        const uint8_t *src = pixels + (h - 1 - r) * stride; // bottom-up
        uint8_t *dst = rgb.data() + r * w * 3;
        for (size_t x = 0; x < w; ++x, dst += 3)
        {
            switch (bits)
            {
            case 32:
            case 24: {
                // The step is 4 or 3 bytes; the fourth byte of a 32-bit pixel is ignored.
                const uint8_t *p = src + x * static_cast<size_t>(bits / 8); // blue, green, red
                dst[0] = p[2];
                dst[1] = p[1];
                dst[2] = p[0];
                break;
            }
            default: {
                // Low byte first. Each field is shifted up to the top of its byte and the low bits
                // stay 0, so 0xFFFF becomes 248, 252, 248 and not full white.
                const unsigned v = static_cast<unsigned>(src[x * 2]) | (static_cast<unsigned>(src[x * 2 + 1]) << 8);
                dst[0] = static_cast<uint8_t>(((v >> 11) & 0x1F) << 3);
                dst[1] = static_cast<uint8_t>(((v >> 5) & 0x3F) << 2);
                dst[2] = static_cast<uint8_t>((v & 0x1F) << 3);
                break;
            }
            }
        }
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return 1;
}
} // namespace ko

int BMPBufferToJPEG(const char *path, const uint8_t *bitmap, int quality)
{
    if (!path)
        return 0;
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
    if (!ko::BMPBufferToRGB(bitmap, rgb, width, height))
        return 0;
    return Compress(path, rgb.data(), width, height, quality);
}
