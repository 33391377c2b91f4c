// GDI drawing on cairo image surfaces: memory and window device contexts, pens, brushes, lines,
// rectangles, copies, text and bitmap resources.
#include "Platform/Desktop/WinGdiDraw.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Desktop/DesktopBackend.h"
#include "Platform/Desktop/WinDialog.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace
{
// An HPEN made here is the address of one of these, so the handle itself leads to the colour.
// PenOf checks the address against the known pens before it is read.
struct GdiPen
{
    COLORREF colour;
};

struct GdiBrush
{
    COLORREF colour;
    // A hollow brush counts as a valid brush that paints nothing: FillRect reports success for it
    // and leaves the pixels alone.
    bool hollow;
};

// What one device context has selected and set. The handles are borrowed, not owned: dropping a
// state frees no pen, brush or bitmap.
struct DcState
{
    HWND window = nullptr; // a window's device context
    bool windowDc = false;
    // The pixels to draw into. Null is a legal value and means that drawing calls succeed or fail
    // without touching any picture.
    HBITMAP bitmap = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    COLORREF text = RGB(0, 0, 0);
    COLORREF background = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;
    POINT position{0, 0};
};

// Guards the maps and sets below. It must be recursive: WindowDc holds it while it calls
// PlatformGetWindowPicture, which takes it again.
std::recursive_mutex g_lock;
// States are handed out as pointers into this map. That works because inserting into a std::map
// does not move its other entries, so BitBlt can look up two contexts in a row and use both.
std::map<HDC, DcState> g_dcs;
// The pens made by CreatePen and not yet deleted. Membership is what proves that a handle is a
// pen, so an entry must leave the set before its object is freed.
std::set<const void *> g_pens;
std::set<const void *> g_brushes;
// One picture per window, reused by successive device contexts while the client size stays the
// same. The map owns the bitmaps: they are deleted on a change of size and in ForgetPicture.
std::map<HWND, HBITMAP> g_pictures;
HBITMAP g_defaultBitmap = nullptr;
GdiPen g_blackPen{RGB(0, 0, 0)};

// Indexed by the stock object number, from WHITE_BRUSH to NULL_BRUSH, so the order of the entries
// must follow those constants. The last entry is the hollow one.
GdiBrush g_stockBrushes[NULL_BRUSH + 1] = {{RGB(255, 255, 255), false}, {RGB(192, 192, 192), false},
                                           {RGB(128, 128, 128), false}, {RGB(64, 64, 64), false},
                                           {RGB(0, 0, 0), false},       {0, true}};
// One slot per colour index. The slots are static, so asking twice for the same index gives the
// same handle, and DeleteDrawing refuses them because they are not in g_brushes.
GdiBrush g_sysBrushes[32] = {};

// Turns a handle into its brush, or null if it is none. Stock handles come from GetStockObject and
// are not addresses of GdiBrush, so they are compared and mapped to the table. Other handles are
// cast only once their address is recognised.
const GdiBrush *BrushOf(HGDIOBJ object)
{
    for (int i = WHITE_BRUSH; i <= NULL_BRUSH; ++i)
        if (object == GetStockObject(i))
            return &g_stockBrushes[i];
    for (const GdiBrush &brush : g_sysBrushes)
        if (object == &brush)
            return &brush;
    return g_brushes.count(object) ? static_cast<const GdiBrush *>(object) : nullptr;
}

// Finds a pen by address, without reading through the handle first. A brush, a bitmap or a deleted
// pen therefore gives null, which lets SelectDrawing and GetObjectType try one kind after another.
const GdiPen *PenOf(HGDIOBJ object)
{
    if (object == &g_blackPen)
        return &g_blackPen;
    return g_pens.count(object) ? static_cast<const GdiPen *>(object) : nullptr;
}

// Finds the state of a context, making it with the default objects on first use. Returns null for
// a handle that is not a device context. The caller must hold g_lock and keep holding it while it
// uses the pointer, since ForgetDc erases entries under that lock.
DcState *StateLocked(HDC dc)
{
    auto it = g_dcs.find(dc);
    if (it != g_dcs.end())
        return &it->second;
    if (!PlatformGdiIsDc(dc))
        return nullptr;
    // A memory context made by CreateCompatibleDC, first seen here.
    if (!g_defaultBitmap)
        g_defaultBitmap = CreateBitmap(1, 1, 1, 32, nullptr);
    // Indexing creates the entry, so this comes after the check that the handle is a context;
    // otherwise bad handles would gain states.
    DcState &state = g_dcs[dc];
    state.bitmap = g_defaultBitmap;
    state.pen = &g_blackPen;
    state.brush = GetStockObject(WHITE_BRUSH);
    return &state;
}

// The surface a device context draws into, over the pixels of its bitmap (null: draws nowhere).
cairo_surface_t *SurfaceLocked(const DcState &state)
{
    int width = 0, height = 0;
    BYTE *bits = PlatformGdiBitmapBits(state.bitmap, &width, &height);
    if (!bits)
        return nullptr;
    // The surface borrows the bitmap's memory, so drawing changes the bitmap directly. The rows
    // are packed at four bytes a pixel, which is why bitmaps are made with 32 bits here: a picture
    // 10 wide has rows of 40 bytes.
    cairo_surface_t *surface = cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_RGB24, width, height, width * 4);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        // Cairo returns an error object rather than null on failure, and that object too has to be
        // released.
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// Cairo wants channels from 0 to 1, so each byte is divided by 255: RGB(0, 120, 215) becomes about
// 0, 0.47 and 0.84.
void SetSource(cairo_t *cr, COLORREF colour)
{
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
}

// A cairo context on the device context's surface, for pixel-exact work (no antialiasing).
struct Canvas
{
    cairo_surface_t *surface = nullptr;
    cairo_t *cr = nullptr;
    // Leaves cr null when the context has no pixels to draw into, so users must test cr before
    // drawing. A canvas lives for one call, so a clip or operator set on it needs no resetting.
    explicit Canvas(const DcState &state)
    {
        surface = SurfaceLocked(state);
        if (surface)
        {
            cr = cairo_create(surface);
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        }
    }
    // The context goes before the surface it draws on. The flush finishes pending drawing, because
    // SetPixel and GetPixel work on the same bytes without cairo.
    ~Canvas()
    {
        if (cr)
        {
            cairo_destroy(cr);
            cairo_surface_flush(surface);
        }
        if (surface)
            cairo_surface_destroy(surface);
    }
    // A copy would hold the same two pointers, and both destructors would release them.
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;
};

void FillCells(cairo_t *cr, int x, int y, int width, int height, COLORREF colour)
{
    SetSource(cr, colour);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

// Selects a pen, brush or bitmap by finding out which kind the handle is, and returns the object
// it replaces so that the caller can put it back. Null means that nothing was selected: an unknown
// context, an unknown object, or a bitmap offered to a window's context.
HGDIOBJ SelectDrawing(HDC dc, HGDIOBJ object)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    DcState *state = StateLocked(dc);
    if (!state || !object)
        return nullptr;
    HGDIOBJ previous = nullptr;
    if (PenOf(object))
    {
        previous = state->pen;
        state->pen = object;
    }
    else if (BrushOf(object))
    {
        previous = state->brush;
        state->brush = object;
    }
    else if (PlatformGdiBitmapBits(static_cast<HBITMAP>(object), nullptr, nullptr))
    {
        // A window's context keeps its window's picture.
        if (state->windowDc)
            return nullptr;
        previous = state->bitmap;
        state->bitmap = static_cast<HBITMAP>(object);
    }
    return previous;
}

// Paints a glyph in the context's text colour, using the coverage bytes as a mask: 0 leaves the
// pixel as it is, 255 gives the full colour and values between blend. The coverage must hold width
// times rows bytes, with no padding between rows.
void DrawGlyph(HDC dc, int x, int y, const BYTE *coverage, int width, int rows, const RECT *clip)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    DcState *state = StateLocked(dc);
    if (!state)
        return;
    Canvas canvas(*state);
    if (!canvas.cr)
        return;
    // Cairo pads A8 rows to its own alignment, so the rows are copied one at a time. A glyph 5
    // wide takes 5 bytes a row in the input and 8 in the mask.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    std::vector<unsigned char> mask(static_cast<size_t>(stride) * static_cast<size_t>(rows), 0);
    for (int row = 0; row < rows; ++row)
        std::memcpy(&mask[static_cast<size_t>(row) * static_cast<size_t>(stride)],
                    coverage + static_cast<size_t>(row) * static_cast<size_t>(width), static_cast<size_t>(width));
    cairo_surface_t *maskSurface =
        cairo_image_surface_create_for_data(mask.data(), CAIRO_FORMAT_A8, width, rows, stride);
    if (clip)
    {
        // The clip rectangle is in the context's coordinates, like x and y, and its right and
        // bottom edges lie outside it.
        cairo_rectangle(canvas.cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
        cairo_clip(canvas.cr);
    }
    SetSource(canvas.cr, state->text);
    cairo_mask_surface(canvas.cr, maskSurface, x, y);
    // The mask surface points into the vector's memory, so it is released while the vector still
    // exists.
    cairo_surface_destroy(maskSurface);
}

// Frees a pen or brush made here. Returns FALSE for every other handle, stock and system brushes
// included, as only objects in the two sets were allocated with new.
BOOL DeleteDrawing(HGDIOBJ object)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    const bool pen = g_pens.count(object) != 0;
    const bool brush = g_brushes.count(object) != 0;
    if (!pen && !brush)
        return FALSE;
    // Windows leaves an object selected into a device context alone.
    for (const auto &entry : g_dcs)
        if (entry.second.pen == object || entry.second.brush == object)
            return FALSE;
    if (pen)
    {
        // The handle is forgotten first, so that PenOf never accepts an address whose object is
        // gone.
        g_pens.erase(object);
        delete static_cast<GdiPen *>(object);
    }
    else
    {
        g_brushes.erase(object);
        delete static_cast<GdiBrush *>(object);
    }
    return TRUE;
}

// Drops the state of a deleted context. Until then its selected pen and brush cannot be deleted,
// and a later context with the same handle value would take over the old settings.
void ForgetDc(HDC dc)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    g_dcs.erase(dc);
}

const PlatformGdiDrawHooks g_drawHooks = {SelectDrawing, DrawGlyph};
// Runs when the program or library is loaded, before main, so no caller has to set up drawing. It
// hands over only function addresses and a static table, and touches none of the maps.
__attribute__((constructor)) void InstallDrawing()
{
    PlatformGdiSetDrawHooks(&g_drawHooks);
    PlatformGdiSetForeignObjects(DeleteDrawing, ForgetDc);
}

// Makes a fresh context whose bitmap is the window's picture. Contexts on the same window share
// these pixels but not their pens, colours or position.
HDC WindowDc(HWND window)
{
    HDC dc = CreateCompatibleDC(nullptr);
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    // This call fills in the default pen, brush and bitmap; the lines below then replace the
    // bitmap with the picture.
    DcState *state = StateLocked(dc);
    state->window = window;
    state->windowDc = true;
    state->bitmap = PlatformGetWindowPicture(window);
    return dc;
}
} // namespace

// A fixed palette rather than the desktop's theme. An index not listed gives 0, which is black.
DWORD GetSysColor(int index)
{
    switch (index)
    {
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
        return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    case COLOR_BTNFACE:
        return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
        return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
        return RGB(109, 109, 109);
    case COLOR_3DDKSHADOW:
        return RGB(105, 105, 105);
    case COLOR_3DLIGHT:
        return RGB(227, 227, 227);
    default:
        return 0;
    }
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= 32)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    // The colour is written again at each request. The slot starts out black, so a handle has its
    // right colour only because it is obtained through this function.
    g_sysBrushes[index].colour = GetSysColor(index);
    return reinterpret_cast<HBRUSH>(&g_sysBrushes[index]);
}

// Returns the window's picture at its present client size. A picture of the right size is reused
// with its contents; otherwise it is deleted and a new one is made. Null means that the window has
// no desktop part or no client rectangle.
HBITMAP PlatformGetWindowPicture(HWND window)
{
    DesktopBackend::Part *part = DesktopBackend::PartOf(window);
    RECT client{};
    if (!part || !GetClientRect(window, &client))
        return nullptr;
    // An empty client area still gets a picture of at least 1 by 1, so that there is a bitmap to
    // select: a client of 0 by 20 gives 1 by 20.
    const int width = client.right > 0 ? client.right : 1;
    const int height = client.bottom > 0 ? client.bottom : 1;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    // A reference into the map, so the assignment further down also replaces the stored handle.
    // For a new window the entry starts as null.
    HBITMAP &picture = g_pictures[window];
    int oldWidth = 0, oldHeight = 0;
    if (picture && PlatformGdiBitmapBits(picture, &oldWidth, &oldHeight) && oldWidth == width && oldHeight == height)
        return picture;
    if (picture)
        DeleteObject(picture);
    picture = CreateBitmap(width, height, 1, 32, nullptr);
    // The desktop part keeps the same handle, so it must be updated whenever the picture is
    // replaced.
    part->picture = picture;
    return picture;
}

void DesktopBackend::ForgetPicture(HWND window)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    auto it = g_pictures.find(window);
    if (it == g_pictures.end())
        return;
    // Open contexts may still have this picture selected. They are detached before it is deleted,
    // and from then on they draw nowhere.
    for (auto &entry : g_dcs)
        if (entry.second.bitmap == it->second)
            entry.second.bitmap = nullptr;
    DeleteObject(it->second);
    g_pictures.erase(it);
}

// Starts a paint: collects the invalid area, marks the window valid, makes the context and has the
// background erased. Each successful call needs an EndPaint, which deletes the context.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    if (!paint || !IsWindow(window))
        return nullptr;
    *paint = PAINTSTRUCT{};
    RECT area{};
    BOOL erase = FALSE;
    // The area has to be read before ValidateRect clears it. If nothing is invalid, the whole
    // client area is given.
    if (!PlatformGetInvalid(window, &area, &erase))
        GetClientRect(window, &area);
    ValidateRect(window, nullptr);
    paint->hdc = WindowDc(window);
    paint->rcPaint = area;
    // WM_ERASEBKGND is sent only if erasing was asked for, and a non-zero answer means that the
    // window did it. So fErase stays true only when the painter must still fill the background
    // itself.
    paint->fErase = erase && !SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0);
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT *paint)
{
    if (!paint)
        return FALSE;
    DeleteDC(paint->hdc);
    // Drawing went into the picture only; this tells the desktop side that it has changed. A
    // window whose part is already gone is passed over.
    if (DesktopBackend::Part *part = DesktopBackend::PartOf(window))
        DesktopBackend::PictureChanged(part);
    return TRUE;
}

// A null window is let through, while a handle that is not a window gives null. The context must
// go back through ReleaseDC, which also reports the changed picture.
HDC GetDC(HWND window)
{
    if (window && !IsWindow(window))
        return nullptr;
    return WindowDc(window);
}

int ReleaseDC(HWND window, HDC dc)
{
    if (!DeleteDC(dc))
        return 0;
    if (DesktopBackend::Part *part = DesktopBackend::PartOf(window))
        DesktopBackend::PictureChanged(part);
    return 1;
}

// The context is ignored: bitmaps have 32 bits a pixel whatever it holds, as SurfaceLocked
// expects.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return CreateBitmap(width, height, 1, 32, nullptr);
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    // The mask drops the top byte of the COLORREF, leaving red, green and blue. The brush belongs
    // to the caller until DeleteDrawing frees it.
    auto *brush = new GdiBrush{colour & 0xFFFFFF, false};
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    g_brushes.insert(brush);
    return reinterpret_cast<HBRUSH>(brush);
}

// Only solid pens are made; other styles give null. The width is not used, as LineTo draws lines
// one pixel thick.
HPEN CreatePen(int style, int, COLORREF colour)
{
    if (style != PS_SOLID)
        return nullptr;
    auto *pen = new GdiPen{colour & 0xFFFFFF};
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    g_pens.insert(pen);
    return reinterpret_cast<HPEN>(pen);
}

DWORD GetObjectType(HGDIOBJ object)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (PenOf(object))
        return OBJ_PEN;
    if (BrushOf(object))
        return OBJ_BRUSH;
    if (PlatformGdiBitmapBits(static_cast<HBITMAP>(object), nullptr, nullptr))
        return OBJ_BITMAP;
    // The count comes first because indexing alone would add a state without the defaults that
    // StateLocked sets. A context with no state yet is a memory context, since WindowDc creates
    // the state of its own at once.
    if (PlatformGdiIsDc(static_cast<HDC>(object)))
        return g_dcs.count(static_cast<HDC>(object)) && g_dcs[static_cast<HDC>(object)].windowDc ? OBJ_DC : OBJ_MEMDC;
    return 0;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    DcState *state = StateLocked(dc);
    if (!state)
        return nullptr;
    switch (type)
    {
    case OBJ_PEN:
        return state->pen;
    case OBJ_BRUSH:
        return state->brush;
    case OBJ_BITMAP:
        return state->bitmap;
    default:
        return nullptr;
    }
}

// Copies pixels without scaling or blending. Only SRCCOPY with a positive size is accepted.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    if (rop != SRCCOPY || width <= 0 || height <= 0)
        return FALSE;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    DcState *to = StateLocked(target);
    DcState *from = StateLocked(source);
    if (!to || !from)
        return FALSE;
    Canvas canvas(*to);
    cairo_surface_t *sourceSurface = SurfaceLocked(*from);
    if (!canvas.cr || !sourceSurface)
    {
        if (sourceSurface)
            cairo_surface_destroy(sourceSurface);
        // With no pixels on the target, or none on the source, there is nothing to copy and the
        // call still succeeds. It fails only if the target has pixels but cairo could not draw on
        // them.
        return canvas.cr || !PlatformGdiBitmapBits(to->bitmap, nullptr, nullptr) ? TRUE : FALSE;
    }
    // Copying within one picture goes through a copy, as GDI's overlapping copies do.
    cairo_surface_t *copy = sourceSurface;
    // Two contexts can share one bitmap, so the bitmaps are compared and not the contexts.
    if (from->bitmap == to->bitmap)
    {
        copy = cairo_surface_create_similar_image(sourceSurface, CAIRO_FORMAT_RGB24,
                                                  cairo_image_surface_get_width(sourceSurface),
                                                  cairo_image_surface_get_height(sourceSurface));
        cairo_t *cr = cairo_create(copy);
        cairo_set_source_surface(cr, sourceSurface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    // SOURCE replaces the target's pixels instead of blending over them.
    cairo_set_operator(canvas.cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(canvas.cr, x, y, width, height);
    cairo_clip(canvas.cr);
    // Outside the source's picture GDI copies nothing: only the part it covers is drawn.
    cairo_rectangle(canvas.cr, x - sourceX, y - sourceY, cairo_image_surface_get_width(copy),
                    cairo_image_surface_get_height(copy));
    // A second clip narrows the first, so only the overlap of the requested rectangle and the
    // source picture is painted.
    cairo_clip(canvas.cr);
    // Places the source so that its requested corner lands on the target corner. With x = 10 and
    // sourceX = 4 the source's left edge lies at 6, and its column 4 falls on column 10.
    cairo_set_source_surface(canvas.cr, copy, x - sourceX, y - sourceY);
    cairo_paint(canvas.cr);
    if (copy != sourceSurface)
        cairo_surface_destroy(copy);
    cairo_surface_destroy(sourceSurface);
    return TRUE;
}

// Fills up to, but not including, the right and bottom edges. Returns 0 for a bad context,
// rectangle or brush, and 1 when there is simply nothing to paint.
int FillRect(HDC dc, const RECT *rect, HBRUSH brush)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    DcState *state = StateLocked(dc);
    const GdiBrush *fill = BrushOf(brush);
    // A colour index plus one stands for the system colour's brush, as in a window class.
    GdiBrush system{};
    // Real brushes are looked up first; only then is a small value from 1 to 32 read as an index
    // plus one. COLOR_WINDOW is 5, so the value 6 fills with white.
    if (!fill && reinterpret_cast<uintptr_t>(brush) > 0 && reinterpret_cast<uintptr_t>(brush) <= 32)
    {
        system.colour = GetSysColor(static_cast<int>(reinterpret_cast<uintptr_t>(brush)) - 1);
        fill = &system;
    }
    if (!state || !rect || !fill)
        return 0;
    if (fill->hollow || rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    Canvas canvas(*state);
    if (canvas.cr)
        FillCells(canvas.cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, fill->colour);
    return 1;
}

// Sets the point where the next LineTo starts. It draws nothing, and works on a context without a
// picture.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    DcState *state = StateLocked(dc);
    if (!state)
        return FALSE;
    if (previous)
        *previous = state->position;
    state->position = {x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    DcState *state = StateLocked(dc);
    if (!state)
        return FALSE;
    const POINT from = state->position;
    // The position moves even when nothing can be drawn, so a chain of LineTo calls keeps its
    // shape.
    state->position = {x, y};
    const GdiPen *pen = PenOf(state->pen);
    Canvas canvas(*state);
    if (!pen || !canvas.cr)
        return TRUE;
    SetSource(canvas.cr, pen->colour);
    // Bresenham's cells from the start, the end point left out.
    int cx = from.x, cy = from.y;
    const int dx = std::abs(x - cx), dy = -std::abs(y - cy);
    const int sx = cx < x ? 1 : -1, sy = cy < y ? 1 : -1;
    int error = dx + dy;
    // From (0,0) to (3,1), dx is 3, dy is -1 and error starts at 2. The cells are (0,0), (1,0) and
    // (2,1), and the loop ends on reaching (3,1). A line to its own start draws nothing.
    while (cx != x || cy != y)
    {
        cairo_rectangle(canvas.cr, cx, cy, 1, 1);
        // Twice the error is compared so that the halfway test stays in whole numbers. Both tests
        // use this one value, and when both hold the step is diagonal.
        const int twice = 2 * error;
        if (twice >= dy)
        {
            error += dy;
            cx += sx;
        }
        if (twice <= dx)
        {
            error += dx;
            cy += sy;
        }
    }
    // The cells were only collected as a path; this single fill paints them all.
    cairo_fill(canvas.cr);
    return TRUE;
}

// Writes straight into the bitmap's bytes, without cairo. Returns the colour stored, or
// CLR_INVALID if the point lies outside or the context has no pixels.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    DcState *state = StateLocked(dc);
    int width = 0, height = 0;
    BYTE *bits = state ? PlatformGdiBitmapBits(state->bitmap, &width, &height) : nullptr;
    if (!bits || x < 0 || y < 0 || x >= width || y >= height)
        return CLR_INVALID;
    // Rows are packed, so in a picture 10 wide the point (3,2) starts at byte (2 * 10 + 3) * 4 =
    // 92. The bytes run blue, green, red, and the fourth is left as it was.
    BYTE *cell = bits + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    cell[0] = GetBValue(colour);
    cell[1] = GetGValue(colour);
    cell[2] = GetRValue(colour);
    return colour & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    DcState *state = StateLocked(dc);
    int width = 0, height = 0;
    const BYTE *bits = state ? PlatformGdiBitmapBits(state->bitmap, &width, &height) : nullptr;
    if (!bits || x < 0 || y < 0 || x >= width || y >= height)
        return CLR_INVALID;
    const BYTE *cell = bits + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return RGB(cell[2], cell[1], cell[0]);
}

// Sets the colour DrawGlyph uses and returns the one before, so that a caller can restore it.
// CLR_INVALID marks a bad context; no stored colour can equal it, as the top byte is masked off.
COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    DcState *state = StateLocked(dc);
    if (!state)
        return CLR_INVALID;
    const COLORREF previous = state->text;
    state->text = colour & 0xFFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC dc)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    DcState *state = StateLocked(dc);
    return state ? state->text : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    DcState *state = StateLocked(dc);
    if (!state)
        return CLR_INVALID;
    const COLORREF previous = state->background;
    state->background = colour & 0xFFFFFF;
    return previous;
}

int SetBkMode(HDC dc, int mode)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    DcState *state = StateLocked(dc);
    // 0 is the failure value, and neither of the two accepted modes is 0, so a caller can tell it
    // from a previous mode.
    if (!state || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int previous = state->backgroundMode;
    state->backgroundMode = mode;
    return previous;
}

// Turns a packed bitmap (header, palette, rows, without a file header) into a 32-bit one. The
// header and sizes are checked against the byte count before any pixel is read, and a failed check
// gives null and a debug message.
HBITMAP PlatformLoadBitmapFromMemory(const void *bytes, size_t size)
{
    const auto *data = static_cast<const uint8_t *>(bytes);
    BITMAPINFOHEADER header{};
    if (!data || size < sizeof(header))
    {
        OutputDebugStringA("LoadBitmap: the bitmap is truncated\n");
        return nullptr;
    }
    // Copied out because the bytes may not be aligned for the structure.
    std::memcpy(&header, data, sizeof(header));
    const int64_t width = header.biWidth;
    // Widened before the sign is changed, since the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const int64_t height = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    const unsigned bits = header.biBitCount;
    // The limit of 16384 a side also bounds the later arithmetic: the largest picture needs 2^30
    // bytes of output.
    if (header.biSize < sizeof(header) || header.biSize > size || width <= 0 || height <= 0 || width > 16384 ||
        height > 16384 || header.biPlanes != 1 || header.biCompression != BI_RGB ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    {
        OutputDebugStringA("LoadBitmap: the bitmap's header is malformed or of an unknown form\n");
        return nullptr;
    }
    // A colour count of 0 means a full table: 4 bits give 16 entries, so with a 40-byte header the
    // rows begin at 40 + 64 = 104. Depths of 24 and 32 bits are read without a table.
    const uint64_t paletteEntries = bits <= 8 ? (header.biClrUsed ? header.biClrUsed : (1u << bits)) : 0;
    // Each stored row is padded to a multiple of four bytes. Five pixels of 24 bits are 120 bits,
    // so (120 + 31) / 32 * 4 gives 16 bytes.
    const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    const uint64_t paletteAt = header.biSize;
    const uint64_t rowsAt = paletteAt + paletteEntries * 4;
    // The order matters: rowsAt is compared with size first, so that the unsigned subtraction
    // after it cannot wrap round.
    if (paletteEntries > 256 || rowsAt > size || stride * static_cast<uint64_t>(height) > size - rowsAt)
    {
        OutputDebugStringA("LoadBitmap: the bitmap's sizes run past its bytes\n");
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 0);
    const bool topDown = header.biHeight < 0;
    for (int64_t row = 0; row < height; ++row)
    {
        // Rows are stored bottom up unless the height is negative. With 3 rows stored bottom up,
        // output row 0 comes from stored row 2.
        const uint8_t *line = data + rowsAt + stride * static_cast<uint64_t>(topDown ? row : height - 1 - row);
        uint8_t *out = &pixels[static_cast<size_t>(row * width * 4)];
        for (int64_t x = 0; x < width; ++x, out += 4)
        {
            if (bits >= 24)
            {
                // The channels are already in the output's order. With 32 bits the fourth byte is
                // not copied, so it stays 0 in the result.
                const uint8_t *cell = line + x * (bits / 8);
                out[0] = cell[0];
                out[1] = cell[1];
                out[2] = cell[2];
                continue;
            }
            unsigned index = 0;
            if (bits == 8)
                index = line[x];
            else if (bits == 4)
                index = (line[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
            else
                index = (line[x / 8] >> (7 - x % 8)) & 1;
            if (index >= paletteEntries)
                continue; // an index past the table is black
            const uint8_t *entry = data + paletteAt + index * 4;
            out[0] = entry[0];
            out[1] = entry[1];
            out[2] = entry[2];
        }
    }
    return CreateBitmap(static_cast<int>(width), static_cast<int>(height), 1, 32, pixels.data());
}

// Finds the named bitmap resource and converts its bytes. A resource that is not found or not
// loaded gives null.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    HRSRC resource = FindResourceA(instance, name, RT_BITMAP);
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    if (!loaded)
        return nullptr;
    return PlatformLoadBitmapFromMemory(LockResource(loaded), SizeofResource(instance, resource));
}
