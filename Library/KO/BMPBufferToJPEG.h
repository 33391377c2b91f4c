// Writing a Windows bitmap held in memory (the whole ".bmp" file image: file header, information
// header and pixels) to a JPEG file.
#pragma once

#include <cstdint>
#include <vector>

// Writes the bitmap to path with the given quality (libjpeg's scale, 0 to 100). 32-, 24- and
// 16-bit (5-6-5) bitmaps stored bottom-up are written; 1 on success, 0 on failure.
int BMPBufferToJPEG(const char *path, const uint8_t *bitmap, int quality);

namespace ko
{
// The bitmap's pixels as top-down rows of red, green and blue bytes, width * 3 bytes a row.
// 0 (and nothing converted) for a bitmap that BMPBufferToJPEG refuses.
int BMPBufferToRGB(const uint8_t *bitmap, std::vector<uint8_t> &rgb, int &width, int &height);
} // namespace ko
