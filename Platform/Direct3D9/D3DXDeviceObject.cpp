#include "Platform/Direct3D9/D3DXDeviceObject.h"
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3D9FrameCapture.h"
#include "Platform/Direct3D9/D3DX9Testing.h"

#include <GL/gl.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
std::mutex g_objectsLock;
std::vector<const D3DXLostState *> g_objects;

struct ScreenVertex
{
    float x, y, u, v;
    GLubyte colour[4];
};

struct ScreenBox
{
    float x0, y0, x1, y1;
    bool Overlaps(const ScreenBox &o) const
    {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
};

// Queued quads of one texture and blending, drawn as one.
struct ScreenBatch
{
    uint32_t texture = 0;
    bool alphaBlend = false;
    uint32_t sourceFactor = 0;
    uint32_t destFactor = 0;
    std::vector<ScreenVertex> vertices; // four a quad
    std::vector<ScreenBox> boxes;       // one a quad
    std::vector<bool> captured;         // one a quad
    ScreenBox bounds = {};

    bool Takes(const D3DXScreenQuad &quad) const
    {
        return texture == quad.texture && alphaBlend == quad.alphaBlend &&
               (!alphaBlend || (sourceFactor == quad.sourceFactor && destFactor == quad.destFactor));
    }
};

// The screen drawing left open on this thread: its device (null when none), whether it draws
// textured and how it blends, and its queued quads (the first `used` batches; the others keep
// their room for the next frame).
struct OpenSpriteDrawing
{
    IDirect3DDevice9 *device = nullptr;
    bool textured = true;
    bool alphaBlend = false;
    uint32_t sourceFactor = 0;
    uint32_t destFactor = 0;
    std::vector<ScreenBatch> batches;
    size_t used = 0;
};
thread_local OpenSpriteDrawing t_sprite;
} // namespace

D3DXLostState::D3DXLostState(IDirect3DDevice9 *device) : m_pOwner(device)
{
    std::lock_guard<std::mutex> guard(g_objectsLock);
    g_objects.push_back(this);
}

D3DXLostState::~D3DXLostState()
{
    std::lock_guard<std::mutex> guard(g_objectsLock);
    g_objects.erase(std::remove(g_objects.begin(), g_objects.end(), this), g_objects.end());
}

bool PlatformD3DXIsLost(IUnknown *object)
{
    const D3DXLostState *state = dynamic_cast<const D3DXLostState *>(object);
    return state && state->IsLost();
}

int PlatformD3DXCountLost(IDirect3DDevice9 *device)
{
    std::lock_guard<std::mutex> guard(g_objectsLock);
    return static_cast<int>(std::count_if(g_objects.begin(), g_objects.end(), [device](const D3DXLostState *state) {
        return state->Device() == device && state->IsLost();
    }));
}

int PlatformD3DXCountObjects(IDirect3DDevice9 *device)
{
    std::lock_guard<std::mutex> guard(g_objectsLock);
    return static_cast<int>(std::count_if(g_objects.begin(), g_objects.end(),
                                          [device](const D3DXLostState *state) { return state->Device() == device; }));
}

bool D3DXBeginScreenDrawing(IDirect3DDevice9 *device, bool alphaBlend, bool textured, uint32_t sourceFactor,
                            uint32_t destFactor)
{
    UINT width = 0, height = 0;
    D3DVIEWPORT9 viewport = {};
    if (!PlatformD3D9MakeCurrent(device) || !PlatformD3D9GetTargetSize(device, width, height) ||
        FAILED(device->GetViewport(&viewport)))
        return false;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Pixels of the whole target, clipped to the viewport, as Direct3D's sprite keeps screen
    // coordinates whatever the viewport.
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    glDepthRange(0.0, 1.0);
    // Stage 0's coordinates are the quad's own, as Direct3D's sprite sets its coordinate states
    // itself: no texture transform and no generated coordinates (a stage may have left
    // camera-space normals on).
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(width), double(height), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    if (viewport.X == 0 && viewport.Y == 0 && viewport.Width == width && viewport.Height == height)
        glDisable(GL_SCISSOR_TEST);
    else
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(viewport.X), GLint(height) - GLint(viewport.Y + viewport.Height), GLsizei(viewport.Width),
                  GLsizei(viewport.Height));
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    for (GLint unit = units - 1; unit >= 0; --unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
    if (textured)
    {
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    if (alphaBlend)
    {
        glEnable(GL_BLEND);
        glBlendFunc(GLenum(sourceFactor), GLenum(destFactor));
    }
    else
        glDisable(GL_BLEND);
    return true;
}

void D3DXEndScreenDrawing()
{
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

namespace
{
// Opens the screen drawing of the device with the texturing and blending asked for; an open one of
// the same device stays as it is.
bool OpenScreenDrawing(IDirect3DDevice9 *device, bool textured, bool alphaBlend, uint32_t sourceFactor,
                       uint32_t destFactor)
{
    OpenSpriteDrawing &open = t_sprite;
    if (open.device == device && PlatformD3D9IsCurrent(device))
        return true;
    D3DXCloseSpriteDrawing();
    if (!D3DXBeginScreenDrawing(device, alphaBlend, textured, sourceFactor, destFactor))
        return false;
    open.device = device;
    open.textured = textured;
    open.alphaBlend = alphaBlend;
    open.sourceFactor = sourceFactor;
    open.destFactor = destFactor;
    return true;
}

// Switches the open drawing to a batch's texturing and blending in place: what it changes, the
// restore at the drawing's close puts back with the rest.
void SwitchScreenDrawing(OpenSpriteDrawing &open, bool textured, bool alphaBlend, uint32_t sourceFactor,
                         uint32_t destFactor)
{
    // The drawing keeps texture unit 0 active throughout.
    if (textured != open.textured)
    {
        if (textured)
        {
            glEnable(GL_TEXTURE_2D);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        }
        else
            glDisable(GL_TEXTURE_2D);
        open.textured = textured;
    }
    // Factors are OpenGL's only while the drawing blends: turned on, it sets them again.
    if (alphaBlend)
    {
        if (!open.alphaBlend)
            glEnable(GL_BLEND);
        if (!open.alphaBlend || sourceFactor != open.sourceFactor || destFactor != open.destFactor)
            glBlendFunc(GLenum(sourceFactor), GLenum(destFactor));
    }
    else if (open.alphaBlend)
        glDisable(GL_BLEND);
    open.alphaBlend = alphaBlend;
    open.sourceFactor = sourceFactor;
    open.destFactor = destFactor;
}

// Draws the queued batches in their order, each as one draw of client arrays. Only the quads'
// arrays are on meanwhile: the device's own may point at vertices it has moved since.
void DrawScreenQuads(OpenSpriteDrawing &open)
{
    if (!open.used)
        return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    GLint coordinates = 1;
    glGetIntegerv(GL_MAX_TEXTURE_COORDS, &coordinates);
    for (GLint unit = coordinates - 1; unit > 0; --unit)
    {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLsizei stride = sizeof(ScreenVertex);
    for (size_t b = 0; b < open.used; ++b)
    {
        ScreenBatch &batch = open.batches[b];
        SwitchScreenDrawing(open, batch.texture != 0, batch.alphaBlend, batch.sourceFactor, batch.destFactor);
        if (batch.texture)
            glBindTexture(GL_TEXTURE_2D, batch.texture);
        const ScreenVertex *v = batch.vertices.data();
        glVertexPointer(2, GL_FLOAT, stride, &v->x);
        glTexCoordPointer(2, GL_FLOAT, stride, &v->u);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, v->colour);
        glDrawArrays(GL_QUADS, 0, GLsizei(batch.vertices.size()));
        if (D3D9Capturing())
            for (size_t q = 0; q < batch.boxes.size(); ++q)
            {
                if (!batch.captured[q])
                    continue;
                float xy[8], uv[8];
                for (int i = 0; i < 4; ++i)
                {
                    const ScreenVertex &corner = v[q * 4 + size_t(i)];
                    xy[i * 2] = corner.x;
                    xy[i * 2 + 1] = corner.y;
                    uv[i * 2] = corner.u;
                    uv[i * 2 + 1] = corner.v;
                }
                const GLubyte *c = v[q * 4].colour;
                const uint32_t argb = uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
                D3D9CaptureQuad(xy, batch.texture ? uv : nullptr, argb);
            }
    }
    glPopClientAttrib();
    open.used = 0;
}
} // namespace

bool D3DXOpenSpriteDrawing(IDirect3DDevice9 *device, bool alphaBlend, uint32_t sourceFactor, uint32_t destFactor)
{
    return OpenScreenDrawing(device, true, alphaBlend, sourceFactor, destFactor);
}

bool D3DXQueueScreenQuad(IDirect3DDevice9 *device, const D3DXScreenQuad &quad)
{
    if (!OpenScreenDrawing(device, quad.texture != 0, quad.alphaBlend, quad.sourceFactor, quad.destFactor))
        return false;
    OpenSpriteDrawing &open = t_sprite;
    ScreenBox box = {quad.xy[0], quad.xy[1], quad.xy[0], quad.xy[1]};
    for (int i = 1; i < 4; ++i)
    {
        box.x0 = std::min(box.x0, quad.xy[i * 2]);
        box.y0 = std::min(box.y0, quad.xy[i * 2 + 1]);
        box.x1 = std::max(box.x1, quad.xy[i * 2]);
        box.y1 = std::max(box.y1, quad.xy[i * 2 + 1]);
    }
    ScreenBatch *target = nullptr;
    for (size_t b = open.used; b-- > 0;)
    {
        ScreenBatch &batch = open.batches[b];
        if (batch.Takes(quad))
        {
            target = &batch;
            break;
        }
        if (batch.bounds.Overlaps(box) && std::any_of(batch.boxes.begin(), batch.boxes.end(),
                                                      [&box](const ScreenBox &other) { return other.Overlaps(box); }))
            break;
    }
    if (target)
    {
        target->bounds = {std::min(target->bounds.x0, box.x0), std::min(target->bounds.y0, box.y0),
                          std::max(target->bounds.x1, box.x1), std::max(target->bounds.y1, box.y1)};
    }
    else
    {
        if (open.used == open.batches.size())
            open.batches.emplace_back();
        target = &open.batches[open.used++];
        target->texture = quad.texture;
        target->alphaBlend = quad.alphaBlend;
        target->sourceFactor = quad.sourceFactor;
        target->destFactor = quad.destFactor;
        target->vertices.clear();
        target->boxes.clear();
        target->captured.clear();
        target->bounds = box;
    }
    const GLubyte colour[4] = {GLubyte(quad.colour >> 16), GLubyte(quad.colour >> 8), GLubyte(quad.colour),
                               GLubyte(quad.colour >> 24)};
    for (int i = 0; i < 4; ++i)
        target->vertices.push_back({quad.xy[i * 2],
                                    quad.xy[i * 2 + 1],
                                    quad.uv[i * 2],
                                    quad.uv[i * 2 + 1],
                                    {colour[0], colour[1], colour[2], colour[3]}});
    target->boxes.push_back(box);
    target->captured.push_back(quad.captured);
    return true;
}

void D3DXFlushScreenQuads()
{
    if (t_sprite.device)
        DrawScreenQuads(t_sprite);
}

void D3DXCloseSpriteDrawing()
{
    if (!t_sprite.device)
        return;
    // Cleared first: making the context current closes the open drawing, which is this one.
    IDirect3DDevice9 *device = std::exchange(t_sprite.device, nullptr);
    PlatformD3D9MakeCurrent(device);
    DrawScreenQuads(t_sprite);
    D3DXEndScreenDrawing();
}

void PlatformD3D9DrawQueuedQuads()
{
    D3DXCloseSpriteDrawing();
}
