// The library's picture files: entries read whole from the game's archives, JPEG and GIF decoded to
// 32-bit ARGB rows from the top, and textures made from such rows. The files come from archives
// that patches replace: every decoder checks what it reads, refuses sizes above VAIMAGE_MAX_SIDE
// and logs what it refuses.
#pragma once

#include "VaCTexture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KoCIRD;

const int VAIMAGE_MAX_SIDE = 4096;
// Frames a GIF may have: a cut-in has a few hundred.
const size_t VAGIF_MAX_FRAMES = 1000;

struct VaIMAGE
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb; // width * height, rows from the top
};

struct VaGIFFRAME
{
    VaIMAGE image;        // the whole logical screen after this frame
    unsigned delayMs = 0; // how long it is shown
};

// The entry's bytes, never more than its stated size; false (logged) when missing or unreadable.
bool vaReadArchiveFile(KoCIRD *archive, const char *path, std::string &bytes);
// A baseline or progressive JPEG; false (logged) for a corrupt, truncated or oversized one.
bool vaDecodeJPEG(const void *data, size_t size, VaIMAGE &image);
// A GIF's frames composed on its logical screen, with their delays (0 or 10 ms shown as 100 ms, as
// browsers do); false (logged) when it cannot be read, has no frame or more than VAGIF_MAX_FRAMES.
bool vaDecodeGIF(const void *data, size_t size, std::vector<VaGIFFRAME> &frames);
// BMP and TGA through D3DX's decoder, JPEG by its signature; false (logged) for anything else.
bool vaDecodeImage(const void *data, size_t size, VaIMAGE &image);
// The image resampled to width by height (nearest texel).
VaIMAGE vaScaleImage(const VaIMAGE &image, int width, int height);
// The rectangle of the image as a managed A8R8G8B8 texture; null (logged) when it cannot be made.
VaCTexture *vaMakeTexture(IDirect3DDevice9 *device, const VaIMAGE &image, int left, int top, int width, int height);
