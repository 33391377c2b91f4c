/*
 * Records a frame's drawing by reading OpenGL's state back at the moment of each draw or clear.
 * PlatformD3D9BeginCapture stores the caller's capture in a global; from then on the D3D9Capture
 * functions append calls to it, with their vertices or clear values and the state ReadState finds.
 * Texture contents wait until PlatformD3D9EndCapture, which reads each texture named by a recorded
 * draw once and then drops the global. The capture stays the caller's and has to live until that
 * end. With no capture set, the recording functions return at once.
 */
#include "Platform/Direct3D9/D3D9FrameCapture.h"
#include "Platform/Direct3D9/D3D9Device.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace
{
// The capture recording now and its device (one at a time: the recording reads OpenGL's state of
// the thread that draws).
D3D9FrameCapture *g_pCapture = nullptr;
IDirect3DDevice9 *g_pCaptureDevice = nullptr;

int32_t Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

int32_t Enabled(GLenum cap)
{
    return glIsEnabled(cap) ? 1 : 0;
}

// The first reason is the one kept: later ones find the string filled and change nothing.
void Unsupported(const char *what)
{
    if (g_pCapture && g_pCapture->unsupported.empty())
        g_pCapture->unsupported = what;
}

// OpenGL's state as the draw or clear about to be made finds it. What the capture does not keep
// matters only to draws.
void ReadState(D3D9CapturedState &s, bool draw = true)
{
    // Fields that are not read below stay zero, such as the texture environment while texturing is
    // off. Two such states then match byte for byte, which the quad merging here and the replay's
    // comparisons rely on.
    std::memset(&s, 0, sizeof s);
    // The texture matrix, environment, binding and enable belong to the active unit, so unit 0 is
    // selected to read them and the caller's unit is put back after the loop over the others.
    const GLint activeUnit = Integer(GL_ACTIVE_TEXTURE);
    glActiveTexture(GL_TEXTURE0);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView);
    glGetFloatv(GL_TEXTURE_MATRIX, s.textureMatrix);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetFloatv(GL_DEPTH_RANGE, s.depthRange);
    s.scissor = Enabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox);
    s.depthTest = Enabled(GL_DEPTH_TEST);
    s.depthFunc = Integer(GL_DEPTH_FUNC);
    s.depthMask = Integer(GL_DEPTH_WRITEMASK);
    s.blend = Enabled(GL_BLEND);
    s.blendSrcRgb = Integer(GL_BLEND_SRC_RGB);
    s.blendDstRgb = Integer(GL_BLEND_DST_RGB);
    s.blendSrcAlpha = Integer(GL_BLEND_SRC_ALPHA);
    s.blendDstAlpha = Integer(GL_BLEND_DST_ALPHA);
    s.blendEquation = Integer(GL_BLEND_EQUATION_RGB);
    s.alphaTest = Enabled(GL_ALPHA_TEST);
    s.alphaFunc = Integer(GL_ALPHA_TEST_FUNC);
    glGetFloatv(GL_ALPHA_TEST_REF, &s.alphaRef);
    s.fog = Enabled(GL_FOG);
    s.fogMode = Integer(GL_FOG_MODE);
    glGetFloatv(GL_FOG_START, &s.fogStart);
    glGetFloatv(GL_FOG_END, &s.fogEnd);
    glGetFloatv(GL_FOG_DENSITY, &s.fogDensity);
    glGetFloatv(GL_FOG_COLOR, s.fogColour);
    s.cull = Enabled(GL_CULL_FACE);
    s.cullFace = Integer(GL_CULL_FACE_MODE);
    s.frontFace = Integer(GL_FRONT_FACE);
    glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
    s.shadeModel = Integer(GL_SHADE_MODEL);
    glGetFloatv(GL_POINT_SIZE, &s.pointSize);
    glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (int i = 0; i < 4; ++i)
        s.colourMask[i] = mask[i] ? 1 : 0;
    if (Enabled(GL_TEXTURE_2D))
    {
        s.texture = uint32_t(Integer(GL_TEXTURE_BINDING_2D));
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        s.envMode = mode;
        // The order of this table is the layout of the combine field. The replay sends the values
        // back through a table in the same order, so the two have to change together.
        static const GLenum combine[14] = {GL_COMBINE_RGB,    GL_COMBINE_ALPHA, GL_SRC0_RGB,     GL_SRC1_RGB,
                                           GL_SRC2_RGB,       GL_SRC0_ALPHA,    GL_SRC1_ALPHA,   GL_SRC2_ALPHA,
                                           GL_OPERAND0_RGB,   GL_OPERAND1_RGB,  GL_OPERAND2_RGB, GL_OPERAND0_ALPHA,
                                           GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
        // In other modes the combiner's settings have no effect. They stay zero, so leftovers
        // cannot make two equal draws look different.
        if (mode == GL_COMBINE)
            for (int i = 0; i < 14; ++i)
                glGetTexEnviv(GL_TEXTURE_ENV, combine[i], &s.combine[i]);
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, s.envColour);
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &s.rgbScale);
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_ALPHA_SCALE, &s.alphaScale);
        if (draw && (Enabled(GL_TEXTURE_GEN_S) || Enabled(GL_TEXTURE_GEN_T) || Enabled(GL_TEXTURE_GEN_R) ||
                     Enabled(GL_TEXTURE_GEN_Q)))
            Unsupported("generated texture coordinates");
    }
    const GLint units = Integer(GL_MAX_TEXTURE_UNITS);
    for (GLint unit = 1; unit < units; ++unit)
    {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        if (draw && Enabled(GL_TEXTURE_2D))
            Unsupported("a texture on a stage past the first");
    }
    glActiveTexture(GLenum(activeUnit));
    if (!draw)
        return;
    if (Enabled(GL_LIGHTING))
        Unsupported("OpenGL's lighting");
    if (Enabled(GL_STENCIL_TEST))
        Unsupported("the stencil test");
    if (Enabled(GL_COLOR_LOGIC_OP))
        Unsupported("a logic operation");
    if (Enabled(GL_POINT_SPRITE))
        Unsupported("point sprites");
    if (Enabled(GL_LINE_SMOOTH) || Enabled(GL_POLYGON_SMOOTH) || Enabled(GL_POINT_SMOOTH))
        Unsupported("smoothed primitives");
    if (Enabled(GL_POLYGON_OFFSET_FILL) || Enabled(GL_POLYGON_OFFSET_LINE))
        Unsupported("polygon offset");
    if (Integer(GL_FOG_COORD_SRC) != GL_FRAGMENT_DEPTH)
        Unsupported("fog coordinates");
}

// Needs the device's context current and unit 0 active, and leaves the texture bound for the
// caller to undo. The texels are those the texture holds now, at the capture's end.
void ReadTexture(D3D9CapturedTexture &texture)
{
    if (!glIsTexture(texture.name))
    {
        Unsupported("a texture deleted before the capture's end");
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture.name);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    texture.alphaOnly = format == GL_ALPHA || format == GL_ALPHA8;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &texture.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &texture.magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &texture.wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &texture.wrapT);
    // Filters that use no smaller levels need level 0 alone, so the loop below stops after it.
    const bool mipmapped = texture.minFilter != GL_NEAREST && texture.minFilter != GL_LINEAR;
    // Rows are packed without padding to match the size of the buffer. An alpha texture of 5 by 3
    // texels gets 15 bytes; at the default alignment of 4 its rows would start 8 bytes apart and
    // the last would end at byte 21.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A level that does not exist reports no size and ends the loop: a 4 by 4 texture with a full
    // chain gives sizes 4, 2 and 1, then stops at level 3.
    for (GLint level = 0;; ++level)
    {
        D3D9CapturedTexture::Level l;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &l.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &l.height);
        if (l.width <= 0 || l.height <= 0)
            break;
        l.texels.resize(size_t(l.width) * size_t(l.height) * (texture.alphaOnly ? 1 : 4));
        glGetTexImage(GL_TEXTURE_2D, level, texture.alphaOnly ? GL_ALPHA : GL_RGBA, GL_UNSIGNED_BYTE, l.texels.data());
        texture.levels.push_back(std::move(l));
        if (!mipmapped)
            break;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}
} // namespace

// Fails without touching the capture when it is null, when another capture is recording or when
// the device gives no target size. Otherwise whatever the capture held before is discarded.
bool PlatformD3D9BeginCapture(IDirect3DDevice9 *device, D3D9FrameCapture *capture)
{
    UINT width = 0, height = 0;
    if (!capture || g_pCapture || !PlatformD3D9GetTargetSize(device, width, height))
        return false;
    *capture = D3D9FrameCapture();
    capture->width = int32_t(width);
    capture->height = int32_t(height);
    g_pCapture = capture;
    g_pCaptureDevice = device;
    return true;
}

// The device that began the capture has to end it, and its context has to be current because the
// texture names belong to it. When this returns false, a running capture goes on recording.
bool PlatformD3D9EndCapture(IDirect3DDevice9 *device)
{
    if (!g_pCapture || device != g_pCaptureDevice || !PlatformD3D9MakeCurrent(device))
        return false;
    D3D9FrameCapture &capture = *g_pCapture;
    std::vector<uint32_t> names;
    for (const D3D9CapturedCall &call : capture.calls)
        if (!call.clear && call.state.texture)
            names.push_back(call.state.texture);
    // Sorting brings repeats together for unique, so names 7, 3, 7 become 3, 7.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // The bound texture comes back, as the device's stages expect it.
    glActiveTexture(GL_TEXTURE0);
    const GLint bound = Integer(GL_TEXTURE_BINDING_2D);
    for (uint32_t name : names)
    {
        D3D9CapturedTexture texture;
        texture.name = name;
        ReadTexture(texture);
        capture.textures.push_back(std::move(texture));
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    // The pointer is dropped after the textures are read, since Unsupported writes through it.
    g_pCapture = nullptr;
    g_pCaptureDevice = nullptr;
    return true;
}

bool D3D9Capturing()
{
    return g_pCapture != nullptr;
}

// Call this once OpenGL is set up for the draw, since the state is read here. The vertices are
// copied, and an empty draw leaves no call.
void D3D9CaptureDraw(uint32_t mode, const D3D9CapturedVertex *vertices, size_t count)
{
    if (!g_pCapture || !count)
        return;
    D3D9CapturedCall call;
    call.mode = mode;
    call.vertices.assign(vertices, vertices + count);
    ReadState(call.state);
    g_pCapture->calls.push_back(std::move(call));
}

void D3D9CaptureClear(uint32_t mask, const float colour[4], double depth, int32_t stencil)
{
    if (!g_pCapture)
        return;
    D3D9CapturedCall call;
    call.clear = true;
    call.clearMask = mask;
    std::memcpy(call.clearColour, colour, sizeof call.clearColour);
    call.clearDepth = depth;
    call.clearStencil = stencil;
    ReadState(call.state, false);
    g_pCapture->calls.push_back(std::move(call));
}

// The corners become vertices at z 0 and w 1, in the order given. Without uv the texture
// coordinates are zero.
void D3D9CaptureQuad(const float xy[8], const float uv[8], uint32_t argb)
{
    if (!g_pCapture)
        return;
    D3D9CapturedVertex corners[4];
    for (int i = 0; i < 4; ++i)
    {
        D3D9CapturedVertex &v = corners[i];
        v.position[0] = xy[i * 2];
        v.position[1] = xy[i * 2 + 1];
        v.position[2] = 0.0f;
        v.position[3] = 1.0f;
        // Alpha is the top byte, then red, green and blue: 0x80FF0000 gives red 1, green 0, blue 0
        // and alpha 128 / 255, about 0.5.
        v.colour[0] = float((argb >> 16) & 0xFF) / 255.0f;
        v.colour[1] = float((argb >> 8) & 0xFF) / 255.0f;
        v.colour[2] = float(argb & 0xFF) / 255.0f;
        v.colour[3] = float(argb >> 24) / 255.0f;
        v.texture[0] = uv ? uv[i * 2] : 0.0f;
        v.texture[1] = uv ? uv[i * 2 + 1] : 0.0f;
    }
    // Consecutive quads of one state are kept as one draw, as the frame's pictures and text are.
    D3D9CapturedState state;
    ReadState(state);
    std::vector<D3D9CapturedCall> &calls = g_pCapture->calls;
    // Three matching quads in a row make one call of 12 vertices. A clear, another primitive or
    // one differing byte of state starts a new call, which keeps the drawing order.
    if (!calls.empty() && !calls.back().clear && calls.back().mode == GL_QUADS &&
        std::memcmp(&calls.back().state, &state, sizeof state) == 0)
    {
        calls.back().vertices.insert(calls.back().vertices.end(), corners, corners + 4);
        return;
    }
    D3D9CapturedCall call;
    call.mode = GL_QUADS;
    call.vertices.assign(corners, corners + 4);
    call.state = state;
    calls.push_back(std::move(call));
}
