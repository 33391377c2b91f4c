#include "Platform/Direct3D9/D3DXDeviceObject.h"
#include "Platform/Direct3D9/D3D9Device.h"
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

// The screen drawing left open on this thread: its device (null when none), whether it draws
// textured and how it blends.
struct OpenSpriteDrawing
{
    IDirect3DDevice9 *device = nullptr;
    bool textured = true;
    bool alphaBlend = false;
    uint32_t sourceFactor = 0;
    uint32_t destFactor = 0;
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
// Opens the screen drawing, or switches the open one of the same device to the texturing and
// blending asked for in place: what it changes, the restore at its close puts back with the rest.
bool OpenScreenDrawing(IDirect3DDevice9 *device, bool textured, bool alphaBlend, uint32_t sourceFactor,
                       uint32_t destFactor)
{
    OpenSpriteDrawing &open = t_sprite;
    if (open.device != device || !PlatformD3D9IsCurrent(device))
    {
        D3DXCloseSpriteDrawing();
        if (!D3DXBeginScreenDrawing(device, alphaBlend, textured, sourceFactor, destFactor))
            return false;
        open = {device, textured, alphaBlend, sourceFactor, destFactor};
        return true;
    }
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
    return true;
}
} // namespace

bool D3DXOpenSpriteDrawing(IDirect3DDevice9 *device, bool alphaBlend, uint32_t sourceFactor, uint32_t destFactor)
{
    return OpenScreenDrawing(device, true, alphaBlend, sourceFactor, destFactor);
}

bool D3DXOpenFillDrawing(IDirect3DDevice9 *device)
{
    return OpenScreenDrawing(device, false, false, D3DX_GL_SRC_ALPHA, D3DX_GL_INV_SRC_ALPHA);
}

void D3DXCloseSpriteDrawing()
{
    if (!t_sprite.device)
        return;
    // Cleared first: making the context current closes the open drawing, which is this one.
    IDirect3DDevice9 *device = std::exchange(t_sprite.device, nullptr);
    PlatformD3D9MakeCurrent(device);
    D3DXEndScreenDrawing();
}
