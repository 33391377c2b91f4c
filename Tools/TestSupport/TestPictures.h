// JPEG and GIF files made in memory for the tests and fuzz seeds of the 3D library's picture
// readers, through the JPEG library's compressor and giflib's writer. Header only: the programs
// that include it link both libraries.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

// A baseline JPEG of the size; pixel(x, y) gives its RGB (0xRRGGBB).
template <typename Pixel> std::string TestJpeg(int width, int height, Pixel pixel, int quality = 95)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint32_t rgb = pixel(x, y);
            row[size_t(x) * 3] = (unsigned char)(rgb >> 16);
            row[size_t(x) * 3 + 1] = (unsigned char)(rgb >> 8);
            row[size_t(x) * 3 + 2] = (unsigned char)rgb;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char *>(buffer), size);
    free(buffer);
    return out;
}

// One frame of a test GIF: its rectangle on the screen, colour indices row by row, its delay in
// hundredths of a second and the index shown transparent (-1: none).
struct TestGifFrame
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
    int delay = 10;
    int transparent = -1;
};

inline int TestGifWrite(GifFileType *gif, const GifByteType *data, int count)
{
    static_cast<std::string *>(gif->UserData)->append(reinterpret_cast<const char *>(data), size_t(count));
    return count;
}

// A GIF89a of the screen size with a global table of the colours (0xRRGGBB, a power of two of
// them) and the frames; empty when giflib refuses it.
inline std::string TestGif(int width, int height, const std::vector<uint32_t> &colours,
                           const std::vector<TestGifFrame> &frames)
{
    std::string out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, &TestGifWrite, &error);
    if (!gif)
        return {};
    std::vector<GifColorType> table;
    for (uint32_t c : colours)
        table.push_back(GifColorType{GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)});
    ColorMapObject *map = GifMakeMapObject(int(table.size()), table.data());
    EGifSetGifVersion(gif, true);
    bool ok = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR;
    for (const TestGifFrame &frame : frames)
    {
        if (!ok)
            break;
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, frame.delay, frame.transparent};
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) != GIF_ERROR &&
             EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr) != GIF_ERROR;
        std::vector<GifPixelType> line(size_t(frame.width));
        for (int y = 0; ok && y < frame.height; ++y)
        {
            for (int x = 0; x < frame.width; ++x)
                line[size_t(x)] = frame.indices[size_t(y) * size_t(frame.width) + size_t(x)];
            ok = EGifPutLine(gif, line.data(), frame.width) != GIF_ERROR;
        }
    }
    if (map)
        GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        ok = false;
    return ok ? out : std::string();
}
