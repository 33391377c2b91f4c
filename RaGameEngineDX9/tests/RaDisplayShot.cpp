// The game's window as the X display shows it (RaSessionRun.h, RaSession::DisplayShot), apart from
// the run tests: Xlib's names would clash with the Windows names they use.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

namespace
{
// A channel of an X pixel as 8 bits, whatever place its mask gives it.
uint8_t Channel(unsigned long pixel, unsigned long mask)
{
    if (!mask)
        return 0;
    const unsigned long value = (pixel & mask) >> __builtin_ctzl(mask);
    const unsigned long top = mask >> __builtin_ctzl(mask);
    return uint8_t(value * 255 / top);
}
} // namespace

bool RaReadSdlWindowOnDisplay(uint32_t windowId, std::vector<uint8_t> &rgb, int &width, int &height)
{
    SDL_Window *window = SDL_GetWindowFromID(windowId);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display *display = info.info.x11.display;
    const Window x11 = info.info.x11.window;
    XSync(display, False);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, x11, &attributes) || attributes.map_state != IsViewable ||
        attributes.width <= 0 || attributes.height <= 0)
        return false;
    // The windows put into the game's window (the web control's view) are read with it: no other
    // picture holds both.
    XImage *image =
        XGetImage(display, x11, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    width = image->width;
    height = image->height;
    rgb.resize(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t *to = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            to[0] = Channel(pixel, image->red_mask);
            to[1] = Channel(pixel, image->green_mask);
            to[2] = Channel(pixel, image->blue_mask);
        }
    XDestroyImage(image);
    return true;
}
