#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3D9FrameCapture.h"

#include "Platform/Base/ComObject.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Direct3D9/D3D9Buffer.h"
#include "Platform/Direct3D9/D3D9GLFunctions.h"
#include "Platform/Direct3D9/D3D9PresentPace.h"
#include "Platform/Direct3D9/D3D9Texture.h"
#include "Platform/Direct3D9/D3DXDeviceObject.h"

#include <SDL2/SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <time.h>

namespace
{
// SDL's reason is added for the failures SDL reported.
void Report(const char *what, bool sdlFailed = false)
{
    char text[512];
    const char *reason = SDL_GetError();
    if (sdlFailed && reason && *reason)
        std::snprintf(text, sizeof(text), "Direct3D 9: %s (%s)\n", what, reason);
    else
        std::snprintf(text, sizeof(text), "Direct3D 9: %s\n", what);
    OutputDebugStringA(text);
}

// Depth and stencil bits the OpenGL framebuffer needs for a depth-stencil format.
bool DepthStencilBits(D3DFORMAT format, int &depth, int &stencil)
{
    switch (format)
    {
    case D3DFMT_D16:
        depth = 16, stencil = 0;
        return true;
    case D3DFMT_D15S1:
        depth = 16, stencil = 1;
        return true;
    case D3DFMT_D24X8:
    case D3DFMT_D32:
        depth = 24, stencil = 0;
        return true;
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4:
        depth = 24, stencil = 8;
        return true;
    default:
        return false;
    }
}

// The back-buffer formats a window's 8-bit colour planes can stand for.
bool IsColorFormat(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8:
        return true;
    default:
        return false;
    }
}

GLenum BlendFactor(DWORD blend)
{
    switch (blend)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_INVALID_ENUM;
    }
}

void ColourToFloats(DWORD value, GLfloat out[4])
{
    out[0] = ((value >> 16) & 0xff) / 255.0f;
    out[1] = ((value >> 8) & 0xff) / 255.0f;
    out[2] = (value & 0xff) / 255.0f;
    out[3] = ((value >> 24) & 0xff) / 255.0f;
}

D3DMATRIX Identity()
{
    D3DMATRIX m = {};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

D3DMATRIX Multiply(const D3DMATRIX &a, const D3DMATRIX &b)
{
    D3DMATRIX r = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// The stage states Direct3D starts with: the first stage modulates the texture by the diffuse
// colour and takes the texture's alpha, the others are off.
DWORD DefaultStageState(DWORD stage, DWORD type)
{
    switch (type)
    {
    case D3DTSS_COLOROP:
        return stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    case D3DTSS_ALPHAOP:
        return stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    case D3DTSS_COLORARG1:
    case D3DTSS_ALPHAARG1:
        return D3DTA_TEXTURE;
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_RESULTARG:
        return D3DTA_CURRENT;
    case D3DTSS_TEXCOORDINDEX:
        return stage;
    default:
        return 0;
    }
}

// The components a vertex of this layer may hold, and their sizes in that order.
const DWORD KNOWN_FVF = D3DFVF_XYZ | D3DFVF_XYZRHW | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The bytes of the position: x, y, z, and the reciprocal of w for a transformed one.
UINT PositionSize(DWORD fvf)
{
    return (fvf & D3DFVF_XYZRHW) ? 16 : (fvf & D3DFVF_XYZ) ? 12 : 0;
}

UINT VertexSize(DWORD fvf)
{
    return PositionSize(fvf) + ((fvf & D3DFVF_NORMAL) ? 12 : 0) + ((fvf & D3DFVF_PSIZE) ? 4 : 0) +
           ((fvf & D3DFVF_DIFFUSE) ? 4 : 0) + ((fvf & D3DFVF_TEX1) ? 8 : 0);
}

GLenum CompareFunction(DWORD function)
{
    switch (function)
    {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    case D3DCMP_ALWAYS:
        return GL_ALWAYS;
    default:
        return GL_INVALID_ENUM;
    }
}

// The vertices a draw of that many primitives reads, 0 for an unknown primitive type, no
// primitive, or more vertices than a buffer can hold.
UINT VerticesOf(D3DPRIMITIVETYPE type, UINT primitives)
{
    const uint64_t count = primitives;
    uint64_t vertices = 0;
    switch (type)
    {
    case D3DPT_POINTLIST:
        vertices = count;
        break;
    case D3DPT_LINELIST:
        vertices = count * 2;
        break;
    case D3DPT_LINESTRIP:
        vertices = count + 1;
        break;
    case D3DPT_TRIANGLELIST:
        vertices = count * 3;
        break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        vertices = count + 2;
        break;
    default:
        break;
    }
    return primitives && vertices <= UINT32_MAX ? UINT(vertices) : 0;
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    default:
        return GL_TRIANGLE_FAN;
    }
}

// The light Direct3D gives an index enabled before any light was set there.
D3DLIGHT9 DefaultLight()
{
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    return light;
}

// As many lights may be enabled at once as OpenGL's fixed-function pipeline has.
const int GL_LIGHT_COUNT = 8;

// The last texture-stage state type Direct3D 9 defines.
const DWORD LAST_STAGE_STATE = D3DTSS_CONSTANT;

class D3D9Device final : public ComObject<IDirect3DDevice9>
{
  public:
    D3D9Device(SDL_Window *window, SDL_GLContext context, const D3DPRESENT_PARAMETERS &parameters)
        : m_pWindow(window), m_Context(context), m_Params(parameters)
    {
        m_nFramebufferDepth = GetInteger(GL_DEPTH_BITS);
        m_nFramebufferStencil = GetInteger(GL_STENCIL_BITS);
        // A new back buffer's stencil holds nothing defined: zero, so that it holds one value.
        if (m_nFramebufferStencil > 0)
        {
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
            m_bStencilUniform = true;
        }
        SetSwapInterval();
        m_nTargetWidth = m_Params.BackBufferWidth;
        m_nTargetHeight = m_Params.BackBufferHeight;
        m_Viewport = {0, 0, m_nTargetWidth, m_nTargetHeight, 0.0f, 1.0f};
        ApplyViewport();
        m_nTextureUnits = GetInteger(GL_MAX_TEXTURE_UNITS);
        // Direct3D tests depth from the start when the device has a depth buffer.
        m_RenderStates[D3DRS_ZENABLE] = m_Params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
        for (const auto &[state, value] : std::map<DWORD, DWORD>(m_RenderStates))
            ApplyRenderState(D3DRENDERSTATETYPE(state), value);
        for (DWORD stage = 0; stage < D3D9_TEXTURE_STAGES; ++stage)
        {
            for (DWORD type = 1; type <= LAST_STAGE_STATE; ++type)
                m_StageStates[stage][type] = DefaultStageState(stage, type);
            ApplyStage(stage);
        }
        ApplyTransforms();
    }
    D3D9Device(const D3D9Device &) = delete;
    D3D9Device &operator=(const D3D9Device &) = delete;

    // Whether the window's framebuffer has the planes the parameters' depth format asks for.
    bool HasPlanesFor(const D3DPRESENT_PARAMETERS &parameters) const
    {
        int depth = 0, stencil = 0;
        if (parameters.EnableAutoDepthStencil)
            DepthStencilBits(parameters.AutoDepthStencilFormat, depth, stencil);
        return depth <= m_nFramebufferDepth && stencil <= m_nFramebufferStencil;
    }

    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return Answer(riid, IID_IDirect3DDevice9, object);
    }

    // An OpenGL context is never taken away as a full-screen Direct3D device is, so the device
    // stays usable.
    HRESULT TestCooperativeLevel() override
    {
        D3DXCloseSpriteDrawing();
        return D3D_OK;
    }

    HRESULT GetDeviceCaps(D3DCAPS9 *caps) override
    {
        D3DXCloseSpriteDrawing();
        if (!caps)
            return D3DERR_INVALIDCALL;
        std::memset(caps, 0, sizeof(*caps));
        caps->DeviceType = D3DDEVTYPE_HAL;
        caps->AdapterOrdinal = D3DADAPTER_DEFAULT;
        caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
        // The device's cursor is the system's colour cursor.
        caps->CursorCaps = D3DCURSORCAPS_COLOR;
        return D3D_OK;
    }

    // The cursor is the system's pointer, which follows the mouse by itself; there is no cursor
    // image of the device's own to move.
    void SetCursorPosition(int, int, DWORD) override
    {
        D3DXCloseSpriteDrawing();
    }

    BOOL ShowCursor(BOOL show) override
    {
        D3DXCloseSpriteDrawing();
        const BOOL previous = m_bCursorVisible;
        m_bCursorVisible = show ? TRUE : FALSE;
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
        return previous;
    }

    HRESULT Reset(D3DPRESENT_PARAMETERS *parameters) override
    {
        D3DXCloseSpriteDrawing();
        if (!parameters || m_bInScene)
            return D3DERR_INVALIDCALL;
        D3DPRESENT_PARAMETERS next = *parameters;
        next.hDeviceWindow = m_Params.hDeviceWindow;
        HRESULT hr = PrepareParameters(m_pWindow, next);
        if (FAILED(hr))
            return hr;
        if (!HasPlanesFor(next))
            return D3DERR_NOTAVAILABLE;
        MakeCurrent();
        m_Params = next;
        next.hDeviceWindow = parameters->hDeviceWindow;
        *parameters = next;
        SetSwapInterval();
        BindTarget(nullptr);
        return D3D_OK;
    }

    HRESULT Present(const RECT *sourceRect, const RECT *destRect, HWND destWindowOverride,
                    const RGNDATA *dirtyRegion) override
    {
        D3DXCloseSpriteDrawing();
        if (sourceRect || destRect || destWindowOverride || dirtyRegion || m_bInScene)
            return D3DERR_INVALIDCALL;
        MakeCurrent();
        WaitForRefresh();
        SDL_GL_SwapWindow(m_pWindow);
        return D3D_OK;
    }

    HRESULT BeginScene() override
    {
        D3DXCloseSpriteDrawing();
        if (m_bInScene)
            return D3DERR_INVALIDCALL;
        m_bInScene = true;
        return D3D_OK;
    }

    HRESULT EndScene() override
    {
        D3DXCloseSpriteDrawing();
        if (!m_bInScene)
            return D3DERR_INVALIDCALL;
        m_bInScene = false;
        glFlush();
        return D3D_OK;
    }

    HRESULT Clear(DWORD count, const D3DRECT *rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override
    {
        const DWORD known = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
        if ((count && !rects) || !flags || (flags & ~known))
            return D3DERR_INVALIDCALL;
        // Only the buffers the parameters asked for exist, whatever planes the window has.
        int depthBits = 0, stencilBits = 0;
        if (m_Params.EnableAutoDepthStencil)
            DepthStencilBits(m_Params.AutoDepthStencilFormat, depthBits, stencilBits);
        if (((flags & D3DCLEAR_ZBUFFER) && !depthBits) || ((flags & D3DCLEAR_STENCIL) && !stencilBits))
            return D3DERR_INVALIDCALL;
        if (z < 0.0f || z > 1.0f)
            return D3DERR_INVALIDCALL;
        // Rectangles of colour alone: the UI fills its panels and frames' edges between its
        // pictures and text, so they draw in the open screen drawing where they can.
        if (count && flags == D3DCLEAR_TARGET && FillInScreenDrawing(count, rects, color))
            return D3D_OK;
        MakeCurrent();
        GLbitfield mask = 0;
        if (flags & D3DCLEAR_TARGET)
        {
            glClearColor(((color >> 16) & 0xff) / 255.0f, ((color >> 8) & 0xff) / 255.0f, (color & 0xff) / 255.0f,
                         ((color >> 24) & 0xff) / 255.0f);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_ZBUFFER)
        {
            glClearDepth(z);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_STENCIL)
        {
            glClearStencil(static_cast<GLint>(stencil));
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        if (!count)
        {
            if (m_bOnBackBuffer && (flags & D3DCLEAR_STENCIL))
            {
                m_bStencilUniform = true;
                m_dwStencilValue = stencil;
            }
            // The back buffer's depth and stencil share their words: a depth clear that keeps
            // the stencil makes Mesa's software rasterizer rewrite each word keeping its stencil
            // byte, where a clear of both fills them whole. A stencil of one value throughout
            // (nothing but clears writes it, as the device has no stencil test) is cleared with
            // the depth to that same value.
            else if (m_bOnBackBuffer && (flags & D3DCLEAR_ZBUFFER) && m_bStencilUniform && m_nFramebufferStencil > 0)
            {
                glClearStencil(static_cast<GLint>(m_dwStencilValue));
                mask |= GL_STENCIL_BUFFER_BIT;
            }
            if (D3D9Capturing() && m_bOnBackBuffer)
                CaptureClear(mask, color, z, stencil);
            glClear(mask);
            return D3D_OK;
        }
        if (m_bOnBackBuffer && (flags & D3DCLEAR_STENCIL))
            m_bStencilUniform = false;
        if (flags == D3DCLEAR_TARGET)
        {
            FillRects(count, rects, color);
            return D3D_OK;
        }
        // Direct3D counts rows from the top, OpenGL from the bottom.
        const LONG height = static_cast<LONG>(m_nTargetHeight);
        glEnable(GL_SCISSOR_TEST);
        for (DWORD i = 0; i < count; ++i)
        {
            LONG x1, y1, x2, y2;
            if (!ClipToTarget(rects[i], x1, y1, x2, y2))
                continue;
            glScissor(x1, height - y2, x2 - x1, y2 - y1);
            if (D3D9Capturing() && m_bOnBackBuffer)
                CaptureClear(mask, color, z, stencil);
            glClear(mask);
        }
        glDisable(GL_SCISSOR_TEST);
        return D3D_OK;
    }

    // Rectangles of the target set to the colour, alpha included, as a clear sets them: drawn as
    // plain quads over every drawing state, since a scissored clear makes Mesa's software
    // rasterizer finish all queued drawing and fill the pixels itself, a wait for each rectangle
    // (the UI clears four for every frame it draws). Depth and stencil stay as they are.
    void FillRects(DWORD count, const D3DRECT *rects, D3DCOLOR color)
    {
        glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT | GL_CURRENT_BIT);
        for (int unit = 0; unit < m_nTextureUnits && unit < D3D9_TEXTURE_STAGES; ++unit)
            if (m_bStageTextured[unit])
            {
                glActiveTexture(GL_TEXTURE0 + unit);
                glDisable(GL_TEXTURE_2D);
            }
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_COLOR_LOGIC_OP);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glViewport(0, 0, GLsizei(m_nTargetWidth), GLsizei(m_nTargetHeight));
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, double(m_nTargetWidth), double(m_nTargetHeight), 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        DrawRects(count, rects, color);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    }

    // The same rectangles in the open screen drawing, which draws in pixels of the whole target
    // and turns the drawing states off itself: one saving of OpenGL's state for a frame's fills,
    // pictures and text rather than one for each clear. Only while the viewport is the whole
    // target (the drawing clips to the viewport, a clear's rectangles only to the target).
    bool FillInScreenDrawing(DWORD count, const D3DRECT *rects, D3DCOLOR color)
    {
        if (m_Viewport.X != 0 || m_Viewport.Y != 0 || m_Viewport.Width != m_nTargetWidth ||
            m_Viewport.Height != m_nTargetHeight)
            return false;
        for (DWORD i = 0; i < count; ++i)
        {
            LONG x1, y1, x2, y2;
            if (!ClipToTarget(rects[i], x1, y1, x2, y2))
                continue;
            const D3DXScreenQuad quad = {
                {float(x1), float(y1), float(x2), float(y1), float(x2), float(y2), float(x1), float(y2)},
                {},
                color,
                0,
                false,
                D3DX_GL_SRC_ALPHA,
                D3DX_GL_INV_SRC_ALPHA,
                m_bOnBackBuffer};
            if (!D3DXQueueScreenQuad(this, quad))
                return false;
        }
        return true;
    }

    // Quads in pixels from the top left, in a projection of the whole target: a rectangle's edges
    // lie between pixel centres, so the quad covers the pixels a scissor of the rectangle would.
    void DrawRects(DWORD count, const D3DRECT *rects, D3DCOLOR color) const
    {
        glColor4ub(GLubyte(color >> 16), GLubyte(color >> 8), GLubyte(color), GLubyte(color >> 24));
        for (DWORD i = 0; i < count; ++i)
        {
            LONG x1, y1, x2, y2;
            if (!ClipToTarget(rects[i], x1, y1, x2, y2))
                continue;
            glRecti(GLint(x1), GLint(y1), GLint(x2), GLint(y2));
            if (D3D9Capturing() && m_bOnBackBuffer)
            {
                const float corners[8] = {float(x1), float(y1), float(x2), float(y1),
                                          float(x2), float(y2), float(x1), float(y2)};
                D3D9CaptureQuad(corners, nullptr, color);
            }
        }
    }

    // A rectangle clipped to the target; false when nothing of it is left.
    bool ClipToTarget(const D3DRECT &rect, LONG &x1, LONG &y1, LONG &x2, LONG &y2) const
    {
        const LONG width = static_cast<LONG>(m_nTargetWidth);
        const LONG height = static_cast<LONG>(m_nTargetHeight);
        x1 = rect.x1 < 0 ? 0 : rect.x1;
        y1 = rect.y1 < 0 ? 0 : rect.y1;
        x2 = rect.x2 > width ? width : rect.x2;
        y2 = rect.y2 > height ? height : rect.y2;
        return x1 < x2 && y1 < y2;
    }

    // A clear as the capture keeps it: OpenGL's mask and values.
    static void CaptureClear(GLbitfield mask, D3DCOLOR color, float z, DWORD stencil)
    {
        const float colour[4] = {float((color >> 16) & 0xff) / 255.0f, float((color >> 8) & 0xff) / 255.0f,
                                 float(color & 0xff) / 255.0f, float((color >> 24) & 0xff) / 255.0f};
        D3D9CaptureClear(mask, colour, z, int32_t(stencil));
    }

    // The gathered vertices of a draw about to be made, recorded while a capture runs.
    void CaptureVertices(GLenum mode, UINT first, UINT count) const
    {
        if (!m_bOnBackBuffer)
            return;
        std::vector<D3D9CapturedVertex> vertices(count);
        for (UINT i = 0; i < count; ++i)
        {
            const ArrayVertex &from = m_Arrays[first + i];
            std::memcpy(vertices[i].position, from.position, sizeof from.position);
            std::memcpy(vertices[i].colour, from.colour, sizeof from.colour);
            std::memcpy(vertices[i].texture, from.texture, sizeof from.texture);
        }
        D3D9CaptureDraw(mode, vertices.data(), vertices.size());
    }

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        D3DXCloseSpriteDrawing();
        // OpenGL holds what the device holds: a state set again to its value changes nothing.
        const auto kept = m_RenderStates.find(state);
        if (kept != m_RenderStates.end() && kept->second == value)
            return D3D_OK;
        return ApplyRenderState(state, value);
    }

    HRESULT ApplyRenderState(D3DRENDERSTATETYPE state, DWORD value)
    {
        MakeCurrent();
        switch (state)
        {
        case D3DRS_ZENABLE:
            // W-buffering has no OpenGL counterpart.
            if (value > D3DZB_TRUE)
                return D3DERR_INVALIDCALL;
            if (value)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            break;
        case D3DRS_ALPHABLENDENABLE:
            if (value)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            break;
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND: {
            if (BlendFactor(value) == GL_INVALID_ENUM)
                return D3DERR_INVALIDCALL;
            const DWORD source = state == D3DRS_SRCBLEND ? value : m_RenderStates[D3DRS_SRCBLEND];
            const DWORD dest = state == D3DRS_DESTBLEND ? value : m_RenderStates[D3DRS_DESTBLEND];
            glBlendFunc(BlendFactor(source), BlendFactor(dest));
            break;
        }
        case D3DRS_LIGHTING:
            // Vertices are lit on the processor (DrawVertices); OpenGL's lighting stays off.
            break;
        case D3DRS_TEXTUREFACTOR: {
            // The texture factor is each stage's constant colour.
            GLfloat colour[4];
            ColourToFloats(value, colour);
            for (int unit = 0; unit < m_nTextureUnits && unit < D3D9_TEXTURE_STAGES; ++unit)
            {
                glActiveTexture(GL_TEXTURE0 + unit);
                glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
            }
            glActiveTexture(GL_TEXTURE0);
            break;
        }
        case D3DRS_FILLMODE:
            if (value < D3DFILL_POINT || value > D3DFILL_SOLID)
                return D3DERR_INVALIDCALL;
            glPolygonMode(GL_FRONT_AND_BACK, value == D3DFILL_POINT       ? GL_POINT
                                             : value == D3DFILL_WIREFRAME ? GL_LINE
                                                                          : GL_FILL);
            break;
        case D3DRS_FOGENABLE:
            if (value)
                glEnable(GL_FOG);
            else
                glDisable(GL_FOG);
            break;
        case D3DRS_FOGCOLOR: {
            const GLfloat colour[4] = {((value >> 16) & 0xff) / 255.0f, ((value >> 8) & 0xff) / 255.0f,
                                       (value & 0xff) / 255.0f, ((value >> 24) & 0xff) / 255.0f};
            glFogfv(GL_FOG_COLOR, colour);
            break;
        }
        case D3DRS_FOGTABLEMODE:
            if (value > D3DFOG_LINEAR)
                return D3DERR_INVALIDCALL;
            // No fog in the table leaves OpenGL's linear fog to the fog enable state.
            glFogi(GL_FOG_MODE, value == D3DFOG_EXP ? GL_EXP : value == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
            break;
        case D3DRS_CULLMODE:
            // Both draw the same picture for the same clip coordinates, so Direct3D's winding on
            // screen is OpenGL's: what Direct3D calls front faces (clockwise) stay.
            if (value < D3DCULL_NONE || value > D3DCULL_CCW)
                return D3DERR_INVALIDCALL;
            if (value == D3DCULL_NONE)
                glDisable(GL_CULL_FACE);
            else
            {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                glFrontFace(value == D3DCULL_CCW ? GL_CW : GL_CCW);
            }
            break;
        case D3DRS_ALPHATESTENABLE:
            if (value)
                glEnable(GL_ALPHA_TEST);
            else
                glDisable(GL_ALPHA_TEST);
            break;
        case D3DRS_ALPHAREF:
        case D3DRS_ALPHAFUNC: {
            if ((state == D3DRS_ALPHAREF && value > 0xFF) ||
                (state == D3DRS_ALPHAFUNC && CompareFunction(value) == GL_INVALID_ENUM))
                return D3DERR_INVALIDCALL;
            // Both states make one OpenGL call; the reference is a fraction of 255 there.
            const DWORD reference = state == D3DRS_ALPHAREF ? value : m_RenderStates[D3DRS_ALPHAREF];
            const DWORD function = state == D3DRS_ALPHAFUNC ? value : m_RenderStates[D3DRS_ALPHAFUNC];
            glAlphaFunc(CompareFunction(function), GLclampf(reference) / 255.0f);
            break;
        }
        case D3DRS_AMBIENT: {
            GLfloat colour[4];
            ColourToFloats(value, colour);
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, colour);
            break;
        }
        case D3DRS_POINTSPRITEENABLE:
            // Each texture stage gets coordinates across the point, as Direct3D's sprites do.
            for (int unit = 0; unit < m_nTextureUnits && unit < D3D9_TEXTURE_STAGES; ++unit)
            {
                glActiveTexture(GL_TEXTURE0 + unit);
                glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, value ? GL_TRUE : GL_FALSE);
            }
            glActiveTexture(GL_TEXTURE0);
            if (value)
                glEnable(GL_POINT_SPRITE);
            else
                glDisable(GL_POINT_SPRITE);
            break;
        case D3DRS_POINTSCALEENABLE:
            // Taken up by each draw, which knows the viewport's height.
            break;
        case D3DRS_FOGSTART:
        case D3DRS_FOGEND: {
            float distance = 0.0f;
            std::memcpy(&distance, &value, sizeof(distance));
            glFogf(state == D3DRS_FOGSTART ? GL_FOG_START : GL_FOG_END, distance);
            break;
        }
        default:
            return D3DERR_INVALIDCALL;
        }
        m_RenderStates[state] = value;
        return D3D_OK;
    }

    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD *value) override
    {
        D3DXCloseSpriteDrawing();
        auto it = m_RenderStates.find(state);
        if (!value || it == m_RenderStates.end())
            return D3DERR_INVALIDCALL;
        *value = it->second;
        return D3D_OK;
    }

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9 **texture, HANDLE *sharedHandle) override
    {
        D3DXCloseSpriteDrawing();
        if (sharedHandle)
            return D3DERR_INVALIDCALL;
        return D3D9CreateTexture(this, width, height, levels, usage, format, pool, texture);
    }

    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9 **surface, HANDLE *sharedHandle) override
    {
        D3DXCloseSpriteDrawing();
        if (sharedHandle)
            return D3DERR_INVALIDCALL;
        return D3D9CreatePlainSurface(width, height, format, pool, surface);
    }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX *matrix) override
    {
        D3DXCloseSpriteDrawing();
        if (!matrix || !IsTransform(state))
            return D3DERR_INVALIDCALL;
        // A matrix set again as it is (the view and projection of every object drawn) loads nothing.
        const auto kept = m_Transforms.find(state);
        if (kept != m_Transforms.end() && std::memcmp(&kept->second, matrix, sizeof(D3DMATRIX)) == 0)
            return D3D_OK;
        m_Transforms[state] = *matrix;
        // A world matrix a drawn object: only the projection's setting loads the projection, and
        // a texture's matrix is its stage's.
        if (state == D3DTS_PROJECTION)
            ApplyTransforms();
        else if (state == D3DTS_WORLD || state == D3DTS_VIEW)
            ApplyModelView();
        if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + D3D9_TEXTURE_STAGES)
            ApplyStage(state - D3DTS_TEXTURE0);
        return D3D_OK;
    }

    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX *matrix) override
    {
        D3DXCloseSpriteDrawing();
        if (!matrix || !IsTransform(state))
            return D3DERR_INVALIDCALL;
        auto it = m_Transforms.find(state);
        *matrix = it == m_Transforms.end() ? Identity() : it->second;
        return D3D_OK;
    }

    HRESULT SetViewport(const D3DVIEWPORT9 *viewport) override
    {
        D3DXCloseSpriteDrawing();
        if (!viewport || viewport->Width == 0 || viewport->Height == 0 || viewport->X >= m_nTargetWidth ||
            viewport->Y >= m_nTargetHeight || viewport->Width > m_nTargetWidth - viewport->X ||
            viewport->Height > m_nTargetHeight - viewport->Y || !(viewport->MinZ >= 0.0f) ||
            !(viewport->MaxZ <= 1.0f) || viewport->MinZ > viewport->MaxZ)
            return D3DERR_INVALIDCALL;
        MakeCurrent();
        m_Viewport = *viewport;
        ApplyViewport();
        return D3D_OK;
    }

    HRESULT GetViewport(D3DVIEWPORT9 *viewport) override
    {
        D3DXCloseSpriteDrawing();
        if (!viewport)
            return D3DERR_INVALIDCALL;
        *viewport = m_Viewport;
        return D3D_OK;
    }

    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9 **texture) override
    {
        D3DXCloseSpriteDrawing();
        if (!texture || stage >= D3D9_TEXTURE_STAGES)
            return D3DERR_INVALIDCALL;
        *texture = m_pTextures[stage];
        if (*texture)
            (*texture)->AddRef();
        return D3D_OK;
    }

    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9 *texture) override
    {
        D3DXCloseSpriteDrawing();
        D3D9TextureInfo info;
        if (stage >= D3D9_TEXTURE_STAGES || (texture && !D3D9GetTextureInfo(texture, info)))
            return D3DERR_INVALIDCALL;
        if (texture)
            texture->AddRef();
        if (m_pTextures[stage])
            m_pTextures[stage]->Release();
        m_pTextures[stage] = texture;
        MakeCurrent();
        ApplyStage(stage);
        return D3D_OK;
    }

    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD *value) override
    {
        D3DXCloseSpriteDrawing();
        if (!value || stage >= D3D9_TEXTURE_STAGES || type < 1 || DWORD(type) > LAST_STAGE_STATE)
            return D3DERR_INVALIDCALL;
        *value = m_StageStates[stage][type];
        return D3D_OK;
    }

    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        D3DXCloseSpriteDrawing();
        if (stage >= D3D9_TEXTURE_STAGES || type < 1 || DWORD(type) > LAST_STAGE_STATE)
            return D3DERR_INVALIDCALL;
        m_StageStates[stage][type] = value;
        MakeCurrent();
        ApplyStage(stage);
        return D3D_OK;
    }

    HRESULT CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9 **buffer,
                               HANDLE *sharedHandle) override
    {
        D3DXCloseSpriteDrawing();
        if (sharedHandle)
            return D3DERR_INVALIDCALL;
        return D3D9CreateVertexBuffer(length, buffer);
    }

    HRESULT CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL, IDirect3DIndexBuffer9 **buffer,
                              HANDLE *sharedHandle) override
    {
        D3DXCloseSpriteDrawing();
        if (sharedHandle)
            return D3DERR_INVALIDCALL;
        return D3D9CreateIndexBuffer(length, format, buffer);
    }

    HRESULT SetMaterial(const D3DMATERIAL9 *material) override
    {
        D3DXCloseSpriteDrawing();
        if (!material)
            return D3DERR_INVALIDCALL;
        m_Material = *material;
        return D3D_OK;
    }

    HRESULT GetMaterial(D3DMATERIAL9 *material) override
    {
        D3DXCloseSpriteDrawing();
        if (!material)
            return D3DERR_INVALIDCALL;
        *material = m_Material;
        return D3D_OK;
    }

    HRESULT SetLight(DWORD index, const D3DLIGHT9 *light) override
    {
        D3DXCloseSpriteDrawing();
        if (!light)
            return D3DERR_INVALIDCALL;
        // Read as a number: a caller's record may hold any value there.
        DWORD type = 0;
        std::memcpy(&type, &light->Type, sizeof(type));
        if (type < D3DLIGHT_POINT || type > D3DLIGHT_DIRECTIONAL || light->Range < 0.0f)
            return D3DERR_INVALIDCALL;
        m_Lights[index] = *light;
        return D3D_OK;
    }

    HRESULT GetLight(DWORD index, D3DLIGHT9 *light) override
    {
        D3DXCloseSpriteDrawing();
        auto it = m_Lights.find(index);
        if (!light || it == m_Lights.end())
            return D3DERR_INVALIDCALL;
        *light = it->second;
        return D3D_OK;
    }

    // Enabled lights take OpenGL's eight lights; a ninth is refused.
    HRESULT LightEnable(DWORD index, BOOL enable) override
    {
        D3DXCloseSpriteDrawing();
        if (!m_Lights.count(index))
            m_Lights[index] = DefaultLight();
        if (!enable)
        {
            m_LightSlots.erase(index);
            return D3D_OK;
        }
        if (m_LightSlots.count(index))
            return D3D_OK;
        for (int slot = 0; slot < GL_LIGHT_COUNT; ++slot)
        {
            bool taken = false;
            for (const auto &[held, heldSlot] : m_LightSlots)
                taken = taken || heldSlot == slot;
            if (!taken)
            {
                m_LightSlots[index] = slot;
                return D3D_OK;
            }
        }
        return D3DERR_INVALIDCALL;
    }

    HRESULT GetLightEnable(DWORD index, BOOL *enable) override
    {
        D3DXCloseSpriteDrawing();
        if (!enable || !m_Lights.count(index))
            return D3DERR_INVALIDCALL;
        *enable = m_LightSlots.count(index) ? TRUE : FALSE;
        return D3D_OK;
    }

    HRESULT SetFVF(DWORD fvf) override
    {
        D3DXCloseSpriteDrawing();
        // One position; a transformed one is not lit, so it carries no normal.
        if ((fvf & ~KNOWN_FVF) || ((fvf & D3DFVF_XYZRHW) && (fvf & (D3DFVF_XYZ | D3DFVF_NORMAL))))
            return D3DERR_INVALIDCALL;
        m_dwFVF = fvf;
        return D3D_OK;
    }

    HRESULT GetFVF(DWORD *fvf) override
    {
        D3DXCloseSpriteDrawing();
        if (!fvf)
            return D3DERR_INVALIDCALL;
        *fvf = m_dwFVF;
        return D3D_OK;
    }

    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9 *buffer, UINT offset, UINT stride) override
    {
        D3DXCloseSpriteDrawing();
        const uint8_t *data;
        UINT length, indexSize;
        if (stream != 0 || (buffer && !D3D9GetBufferBytes(buffer, data, length, indexSize)))
            return D3DERR_INVALIDCALL;
        if (buffer)
            buffer->AddRef();
        if (m_pStream)
            m_pStream->Release();
        m_pStream = buffer;
        // A buffer's bytes keep their place and size while it lives, and the stream holds it.
        m_pStreamBytes = buffer ? data : nullptr;
        m_nStreamLength = buffer ? length : 0;
        m_nStreamOffset = offset;
        m_nStreamStride = stride;
        return D3D_OK;
    }

    HRESULT SetIndices(IDirect3DIndexBuffer9 *buffer) override
    {
        D3DXCloseSpriteDrawing();
        const uint8_t *data;
        UINT length, indexSize;
        if (buffer && !D3D9GetBufferBytes(buffer, data, length, indexSize))
            return D3DERR_INVALIDCALL;
        if (buffer)
            buffer->AddRef();
        if (m_pIndices)
            m_pIndices->Release();
        m_pIndices = buffer;
        return D3D_OK;
    }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override
    {
        D3DXCloseSpriteDrawing();
        const UINT count = VerticesOf(type, primitiveCount);
        if (!count || !StreamHolds(uint64_t(startVertex) + count))
            return D3DERR_INVALIDCALL;
        return DrawVertices(type, nullptr, startVertex, count, StreamSource());
    }

    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void *vertexData, UINT stride) override
    {
        D3DXCloseSpriteDrawing();
        const UINT count = VerticesOf(type, primitiveCount);
        const UINT size = VertexSize(m_dwFVF);
        if (!count || !vertexData || !size || stride < size)
            return D3DERR_INVALIDCALL;
        const uint64_t length = uint64_t(count - 1) * stride + size;
        if (length > UINT32_MAX)
            return D3DERR_INVALIDCALL;
        const HRESULT hr =
            DrawVertices(type, nullptr, 0, count, {static_cast<const uint8_t *>(vertexData), UINT(length), 0, stride});
        // Direct3D leaves stream 0 unset after drawing from the caller's memory.
        SetStreamSource(0, nullptr, 0, 0);
        return hr;
    }

    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT, UINT, UINT startIndex,
                                 UINT primitiveCount) override
    {
        D3DXCloseSpriteDrawing();
        const UINT count = VerticesOf(type, primitiveCount);
        const uint8_t *data;
        UINT length, indexSize;
        if (!count || !m_pIndices || !D3D9GetBufferBytes(m_pIndices, data, length, indexSize))
            return D3DERR_INVALIDCALL;
        if (uint64_t(startIndex) + count > length / indexSize)
            return D3DERR_INVALIDCALL;
        m_IndexList.resize(count);
        for (UINT i = 0; i < count; ++i)
        {
            uint32_t index = 0;
            if (indexSize == 2)
            {
                uint16_t narrow;
                std::memcpy(&narrow, data + (size_t(startIndex) + i) * 2, 2);
                index = narrow;
            }
            else
                std::memcpy(&index, data + (size_t(startIndex) + i) * 4, 4);
            const int64_t vertex = int64_t(baseVertex) + index;
            if (vertex < 0 || vertex > int64_t(UINT32_MAX))
                return D3DERR_INVALIDCALL;
            m_IndexList[i] = UINT(vertex);
        }
        return DrawVertices(type, m_IndexList.data(), 0, count, StreamSource());
    }

    HRESULT SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9 *image) override
    {
        D3DXCloseSpriteDrawing();
        D3DSURFACE_DESC desc;
        if (!image || FAILED(image->GetDesc(&desc)) || desc.Format != D3DFMT_A8R8G8B8)
            return D3DERR_INVALIDCALL;
        if (hotSpotX >= desc.Width || hotSpotY >= desc.Height)
            return D3DERR_INVALIDCALL;
        std::vector<uint8_t> bgra;
        UINT width = 0, height = 0;
        if (FAILED(D3D9ReadSurface(image, bgra, width, height)))
            return D3DERR_INVALIDCALL;
        m_CursorPixels.assign(size_t(width) * height, 0);
        for (size_t i = 0; i < m_CursorPixels.size(); ++i)
            m_CursorPixels[i] = uint32_t(bgra[i * 4]) | (uint32_t(bgra[i * 4 + 1]) << 8) |
                                (uint32_t(bgra[i * 4 + 2]) << 16) | (uint32_t(bgra[i * 4 + 3]) << 24);
        m_nCursorWidth = width;
        m_nCursorHeight = height;
        m_nCursorHotX = hotSpotX;
        m_nCursorHotY = hotSpotY;
        // SDL shows it as the pointer; a video driver without colour cursors keeps its own.
        SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(m_CursorPixels.data(), int(width), int(height), 32,
                                                                  int(width * 4), SDL_PIXELFORMAT_ARGB8888);
        if (surface)
        {
            SDL_Cursor *cursor = SDL_CreateColorCursor(surface, int(hotSpotX), int(hotSpotY));
            SDL_FreeSurface(surface);
            if (cursor)
            {
                SDL_SetCursor(cursor);
                if (m_pCursor)
                    SDL_FreeCursor(m_pCursor);
                m_pCursor = cursor;
            }
        }
        return D3D_OK;
    }

    bool GetCursorImage(std::vector<uint32_t> &pixels, UINT &width, UINT &height, UINT &hotX, UINT &hotY) const
    {
        if (m_CursorPixels.empty())
            return false;
        pixels = m_CursorPixels;
        width = m_nCursorWidth;
        height = m_nCursorHeight;
        hotX = m_nCursorHotX;
        hotY = m_nCursorHotY;
        return true;
    }

    bool IsCurrent() const
    {
        return SDL_GL_GetCurrentContext() == m_Context;
    }

    void MakeCurrentForLayer()
    {
        MakeCurrent();
    }

    HRESULT BindTarget(IDirect3DSurface9 *surface)
    {
        MakeCurrent();
        UINT width = m_Params.BackBufferWidth, height = m_Params.BackBufferHeight;
        GLuint framebuffer = 0;
        if (surface)
        {
            framebuffer = D3D9RenderTargetFramebuffer(surface, width, height);
            if (!framebuffer)
                return D3DERR_INVALIDCALL;
        }
        auto bind = reinterpret_cast<PFNGLBINDFRAMEBUFFEREXTPROC>(SDL_GL_GetProcAddress("glBindFramebufferEXT"));
        if (bind)
            bind(GL_FRAMEBUFFER_EXT, framebuffer);
        else if (framebuffer)
            return D3DERR_NOTAVAILABLE;
        m_bOnBackBuffer = framebuffer == 0;
        m_nTargetWidth = width;
        m_nTargetHeight = height;
        m_Viewport = {0, 0, width, height, 0.0f, 1.0f};
        ApplyViewport();
        return D3D_OK;
    }

    void BlendStates(DWORD &source, DWORD &dest) const
    {
        source = m_RenderStates.at(D3DRS_SRCBLEND);
        dest = m_RenderStates.at(D3DRS_DESTBLEND);
    }

    void TargetSize(UINT &width, UINT &height) const
    {
        width = m_nTargetWidth;
        height = m_nTargetHeight;
    }

    HRESULT ReadBackBuffer(std::vector<uint8_t> &pixels, UINT &width, UINT &height)
    {
        MakeCurrent();
        width = m_Params.BackBufferWidth;
        height = m_Params.BackBufferHeight;
        D3D9ReadBackBufferBGRX(static_cast<int>(width), static_cast<int>(height), pixels);
        return D3D_OK;
    }

    // Fills in what Direct3D fills in: a window's size for zero sizes, the display format for
    // an unknown one, one back buffer for none.
    static HRESULT PrepareParameters(SDL_Window *window, D3DPRESENT_PARAMETERS &parameters)
    {
        if (parameters.BackBufferCount > 1 || parameters.MultiSampleType != D3DMULTISAMPLE_NONE)
            return D3DERR_NOTAVAILABLE;
        if (parameters.BackBufferCount == 0)
            parameters.BackBufferCount = 1;
        if (parameters.BackBufferFormat == D3DFMT_UNKNOWN)
        {
            if (!parameters.Windowed)
                return D3DERR_INVALIDCALL;
            parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        }
        if (!IsColorFormat(parameters.BackBufferFormat))
            return D3DERR_NOTAVAILABLE;
        int depth, stencil;
        if (parameters.EnableAutoDepthStencil && !DepthStencilBits(parameters.AutoDepthStencilFormat, depth, stencil))
            return D3DERR_NOTAVAILABLE;
        if (parameters.Windowed)
        {
            if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)
                SDL_SetWindowFullscreen(window, 0);
            int width = 0, height = 0;
            SDL_GL_GetDrawableSize(window, &width, &height);
            if (parameters.BackBufferWidth == 0)
                parameters.BackBufferWidth = static_cast<UINT>(width > 0 ? width : 1);
            if (parameters.BackBufferHeight == 0)
                parameters.BackBufferHeight = static_cast<UINT>(height > 0 ? height : 1);
            return D3D_OK;
        }
        if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0)
            return D3DERR_INVALIDCALL;
        SDL_DisplayMode mode = {};
        mode.w = static_cast<int>(parameters.BackBufferWidth);
        mode.h = static_cast<int>(parameters.BackBufferHeight);
        mode.refresh_rate = static_cast<int>(parameters.FullScreen_RefreshRateInHz);
        if (SDL_SetWindowDisplayMode(window, &mode) != 0 || SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
        {
            Report("the full-screen mode cannot be set", true);
            return D3DERR_NOTAVAILABLE;
        }
        return D3D_OK;
    }

  private:
    ~D3D9Device() override
    {
        D3DXCloseSpriteDrawing();
        D3DXCloseSpriteDrawing();
        if (m_pStream)
            m_pStream->Release();
        if (m_pIndices)
            m_pIndices->Release();
        if (m_pCursor)
        {
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_FreeCursor(m_pCursor);
        }
        if (SDL_GL_GetCurrentContext() == m_Context)
            SDL_GL_MakeCurrent(m_pWindow, nullptr);
        SDL_GL_DeleteContext(m_Context);
    }

    static int GetInteger(GLenum name)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    void MakeCurrent()
    {
        D3DXCloseSpriteDrawing();
        if (SDL_GL_GetCurrentContext() != m_Context)
            SDL_GL_MakeCurrent(m_pWindow, m_Context);
    }

    static bool IsTransform(D3DTRANSFORMSTATETYPE state)
    {
        return state == D3DTS_VIEW || state == D3DTS_PROJECTION || state == D3DTS_WORLD ||
               (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + D3D9_TEXTURE_STAGES);
    }

    const D3DMATRIX &Transform(DWORD state)
    {
        auto it = m_Transforms.find(state);
        if (it == m_Transforms.end())
            it = m_Transforms.emplace(state, Identity()).first;
        return it->second;
    }

    // Direct3D's rectangle counts rows from the top, OpenGL's from the bottom.
    void ApplyViewport()
    {
        glViewport(GLint(m_Viewport.X), GLint(m_nTargetHeight - m_Viewport.Y - m_Viewport.Height),
                   GLsizei(m_Viewport.Width), GLsizei(m_Viewport.Height));
        glDepthRange(m_Viewport.MinZ, m_Viewport.MaxZ);
    }

    // OpenGL's matrices from Direct3D's: the row-major arrays read as OpenGL's column-major ones
    // are the same transforms, and the projection's depth of 0 to 1 becomes OpenGL's -1 to 1.
    void ApplyTransforms()
    {
        MakeCurrent();
        D3DMATRIX depth = Identity();
        depth.m[2][2] = 2.0f;
        depth.m[3][2] = -1.0f;
        const D3DMATRIX projection = Multiply(Transform(D3DTS_PROJECTION), depth);
        const D3DMATRIX modelView = Multiply(Transform(D3DTS_WORLD), Transform(D3DTS_VIEW));
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&projection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&modelView.m[0][0]);
    }

    // The model-view matrix alone: everything else that loads OpenGL's projection (the screen
    // drawing, transformed vertices, fills) saves and restores it, and leaves OpenGL's matrix mode
    // at the model-view, as every drawing of this layer does.
    void ApplyModelView()
    {
        MakeCurrent();
        const D3DMATRIX modelView = Multiply(Transform(D3DTS_WORLD), Transform(D3DTS_VIEW));
        glLoadMatrixf(&modelView.m[0][0]);
    }

    static GLenum CombineSource(DWORD argument, DWORD stage)
    {
        switch (argument & D3DTA_SELECTMASK)
        {
        case D3DTA_DIFFUSE:
            return GL_PRIMARY_COLOR;
        case D3DTA_CURRENT:
            return stage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS;
        case D3DTA_TEXTURE:
            return GL_TEXTURE;
        case D3DTA_TFACTOR:
            return GL_CONSTANT;
        default:
            return GL_PREVIOUS;
        }
    }

    static GLenum CombineOperand(DWORD argument, bool alpha)
    {
        const bool complement = (argument & D3DTA_COMPLEMENT) != 0;
        if (alpha || (argument & D3DTA_ALPHAREPLICATE))
            return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
        return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    }

    // One half (colour or alpha) of a stage's operation as OpenGL's combiner.
    void ApplyCombine(DWORD stage, DWORD op, DWORD arg1, DWORD arg2, bool alpha)
    {
        const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
        const GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
        const GLenum source0 = alpha ? GL_SOURCE0_ALPHA : GL_SOURCE0_RGB;
        const GLenum source1 = alpha ? GL_SOURCE1_ALPHA : GL_SOURCE1_RGB;
        const GLenum operand0 = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB;
        const GLenum operand1 = alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB;
        GLenum mode = GL_MODULATE;
        GLfloat factor = 1.0f;
        DWORD first = arg1, second = arg2;
        switch (op)
        {
        case D3DTOP_SELECTARG2:
            first = arg2;
            [[fallthrough]];
        case D3DTOP_DISABLE:
        case D3DTOP_SELECTARG1:
            mode = GL_REPLACE;
            if (op == D3DTOP_DISABLE)
                first = D3DTA_CURRENT;
            break;
        case D3DTOP_MODULATE4X:
            factor *= 2.0f;
            [[fallthrough]];
        case D3DTOP_MODULATE2X:
            factor *= 2.0f;
            break;
        case D3DTOP_ADD:
            mode = GL_ADD;
            break;
        case D3DTOP_ADDSIGNED2X:
            factor = 2.0f;
            [[fallthrough]];
        case D3DTOP_ADDSIGNED:
            mode = GL_ADD_SIGNED;
            break;
        case D3DTOP_SUBTRACT:
            mode = GL_SUBTRACT;
            break;
        default:
            break;
        }
        glTexEnvi(GL_TEXTURE_ENV, combine, GLint(mode));
        glTexEnvf(GL_TEXTURE_ENV, scale, factor);
        glTexEnvi(GL_TEXTURE_ENV, source0, GLint(CombineSource(first, stage)));
        glTexEnvi(GL_TEXTURE_ENV, operand0, GLint(CombineOperand(first, alpha)));
        glTexEnvi(GL_TEXTURE_ENV, source1, GLint(CombineSource(second, stage)));
        glTexEnvi(GL_TEXTURE_ENV, operand1, GLint(CombineOperand(second, alpha)));
    }

    // The stage's texture and operations on its OpenGL texture unit; a stage whose colour
    // operation is off, or without a texture, draws no texture.
    void ApplyStage(DWORD stage)
    {
        if (int(stage) >= m_nTextureUnits)
            return;
        const auto &states = m_StageStates[stage];
        D3D9TextureInfo info = {};
        const bool textured = m_pTextures[stage] && D3D9GetTextureInfo(m_pTextures[stage], info) &&
                              states.at(D3DTSS_COLOROP) != D3DTOP_DISABLE;
        m_bStageTextured[stage] = textured;
        // What the unit is given; the same again is left out, as OpenGL takes even a reloaded
        // identity matrix for a change and revalidates its pipeline at the next draw.
        const bool transform = states.at(D3DTSS_TEXTURETRANSFORMFLAGS) != D3DTTFF_DISABLE;
        const AppliedStage now = {true,
                                  textured ? info.name : 0,
                                  {states.at(D3DTSS_COLOROP), states.at(D3DTSS_COLORARG1), states.at(D3DTSS_COLORARG2),
                                   states.at(D3DTSS_ALPHAOP), states.at(D3DTSS_ALPHAARG1), states.at(D3DTSS_ALPHAARG2)},
                                  (states.at(D3DTSS_TEXCOORDINDEX) & 0xFFFF0000) == D3DTSS_TCI_CAMERASPACENORMAL,
                                  transform,
                                  transform ? Transform(D3DTS_TEXTURE0 + stage) : Identity()};
        if (now == m_AppliedStages[stage])
            return;
        m_AppliedStages[stage] = now;
        glActiveTexture(GL_TEXTURE0 + stage);
        glBindTexture(GL_TEXTURE_2D, textured ? info.name : 0);
        if (textured)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        ApplyCombine(stage, states.at(D3DTSS_COLOROP), states.at(D3DTSS_COLORARG1), states.at(D3DTSS_COLORARG2), false);
        const DWORD alphaOp = states.at(D3DTSS_ALPHAOP);
        ApplyCombine(stage, alphaOp, states.at(D3DTSS_ALPHAARG1), states.at(D3DTSS_ALPHAARG2), true);
        // Coordinates from camera-space normals: OpenGL's normal-map generation.
        if ((states.at(D3DTSS_TEXCOORDINDEX) & 0xFFFF0000) == D3DTSS_TCI_CAMERASPACENORMAL)
        {
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_NORMAL_MAP);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_NORMAL_MAP);
            glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_NORMAL_MAP);
            // All three of the normal's coordinates, as the texture transform reads x, y and z.
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            glEnable(GL_TEXTURE_GEN_R);
        }
        else
        {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_TEXTURE_GEN_R);
        }
        // The stage's texture transform counts only with transform flags set.
        glMatrixMode(GL_TEXTURE);
        if (states.at(D3DTSS_TEXTURETRANSFORMFLAGS) != D3DTTFF_DISABLE)
            glLoadMatrixf(&Transform(D3DTS_TEXTURE0 + stage).m[0][0]);
        else
            glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glActiveTexture(GL_TEXTURE0);
    }

    // The state ApplyStage gave a texture unit.
    struct AppliedStage
    {
        bool valid;
        GLuint texture;      // 0 when the unit draws no texture
        DWORD operations[6]; // colour operation and arguments, then alpha's
        bool normals;        // coordinates generated from camera-space normals
        bool transform;
        D3DMATRIX matrix; // the texture transform, the identity without one

        bool operator==(const AppliedStage &other) const
        {
            return valid && other.valid && texture == other.texture &&
                   std::memcmp(operations, other.operations, sizeof(operations)) == 0 && normals == other.normals &&
                   transform == other.transform && std::memcmp(matrix.m, other.matrix.m, sizeof(matrix.m)) == 0;
        }
    };

    // An enabled light in camera space, ready for LightVertex.
    struct CameraLight
    {
        D3DLIGHT9 light;
        float position[3];
        float direction[3]; // normalised: where the light travels
        float cosTheta;     // of the half cones
        float cosPhi;
    };

    // The enabled lights moved into camera space, and the matrices that take a vertex there: the
    // position through world and view, the normal through the inverse transpose of their 3 x 3 part.
    void PrepareLighting()
    {
        m_WorldView = Multiply(Transform(D3DTS_WORLD), Transform(D3DTS_VIEW));
        const auto &m = m_WorldView.m;
        // The inverse transpose by cofactors: each cofactor lands in its own place.
        float c[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                c[i][j] = m[(i + 1) % 3][(j + 1) % 3] * m[(i + 2) % 3][(j + 2) % 3] -
                          m[(i + 1) % 3][(j + 2) % 3] * m[(i + 2) % 3][(j + 1) % 3];
        const float det = m[0][0] * c[0][0] + m[0][1] * c[0][1] + m[0][2] * c[0][2];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m_NormalMatrix[i][j] = det != 0.0f ? c[i][j] / det : m[i][j];
        const D3DMATRIX &view = Transform(D3DTS_VIEW);
        m_CameraLights.clear();
        for (const auto &[index, slot] : m_LightSlots)
        {
            CameraLight camera = {};
            camera.light = m_Lights[index];
            const D3DVECTOR &p = camera.light.Position, &d = camera.light.Direction;
            float length = 0.0f;
            for (int k = 0; k < 3; ++k)
            {
                camera.position[k] = p.x * view.m[0][k] + p.y * view.m[1][k] + p.z * view.m[2][k] + view.m[3][k];
                camera.direction[k] = d.x * view.m[0][k] + d.y * view.m[1][k] + d.z * view.m[2][k];
                length += camera.direction[k] * camera.direction[k];
            }
            length = std::sqrt(length);
            for (float &value : camera.direction)
                value = length > 0.0f ? value / length : 0.0f;
            camera.cosTheta = std::cos(camera.light.Theta * 0.5f);
            camera.cosPhi = std::cos(camera.light.Phi * 0.5f);
            m_CameraLights.push_back(camera);
        }
    }

    // Direct3D's fixed-function vertex colour without specular light (its default): emissive,
    // the ambient state times the material's ambient, and for every enabled light its attenuation
    // times its spot factor times its ambient and its diffuse by n . L. A vertex colour stands for
    // the material's diffuse colour, as Direct3D's default material sources say.
    void LightVertex(const float position[3], const float normal[3], const DWORD *vertexColour, GLfloat out[4])
    {
        float p[3], n[3];
        for (int k = 0; k < 3; ++k)
        {
            const auto &m = m_WorldView.m;
            p[k] = position[0] * m[0][k] + position[1] * m[1][k] + position[2] * m[2][k] + m[3][k];
            n[k] =
                normal[0] * m_NormalMatrix[0][k] + normal[1] * m_NormalMatrix[1][k] + normal[2] * m_NormalMatrix[2][k];
        }
        D3DCOLORVALUE diffuse = m_Material.Diffuse;
        if (vertexColour)
        {
            GLfloat c[4];
            ColourToFloats(*vertexColour, c);
            diffuse = {c[0], c[1], c[2], c[3]};
        }
        const D3DCOLORVALUE &ambient = m_Material.Ambient;
        GLfloat global[4];
        ColourToFloats(m_RenderStates[D3DRS_AMBIENT], global);
        float sum[3] = {m_Material.Emissive.r + global[0] * ambient.r, m_Material.Emissive.g + global[1] * ambient.g,
                        m_Material.Emissive.b + global[2] * ambient.b};
        for (const CameraLight &camera : m_CameraLights)
        {
            const D3DLIGHT9 &light = camera.light;
            float toLight[3] = {-camera.direction[0], -camera.direction[1], -camera.direction[2]};
            float attenuation = 1.0f, spot = 1.0f;
            if (light.Type != D3DLIGHT_DIRECTIONAL)
            {
                float distance = 0.0f;
                for (int k = 0; k < 3; ++k)
                {
                    toLight[k] = camera.position[k] - p[k];
                    distance += toLight[k] * toLight[k];
                }
                distance = std::sqrt(distance);
                if (distance > light.Range)
                    continue;
                for (float &value : toLight)
                    value = distance > 0.0f ? value / distance : 0.0f;
                const float denominator =
                    light.Attenuation0 + light.Attenuation1 * distance + light.Attenuation2 * distance * distance;
                attenuation = denominator > 0.0f ? 1.0f / denominator : 1.0f;
                if (light.Type == D3DLIGHT_SPOT)
                {
                    const float rho = -(toLight[0] * camera.direction[0] + toLight[1] * camera.direction[1] +
                                        toLight[2] * camera.direction[2]);
                    if (rho <= camera.cosPhi)
                        continue;
                    if (rho <= camera.cosTheta)
                    {
                        const float t = (rho - camera.cosPhi) / (camera.cosTheta - camera.cosPhi);
                        spot = light.Falloff == 1.0f ? t : std::pow(t, light.Falloff);
                    }
                }
            }
            const float facing = n[0] * toLight[0] + n[1] * toLight[1] + n[2] * toLight[2];
            const float lambert = facing > 0.0f ? facing : 0.0f;
            const float scale = attenuation * spot;
            sum[0] += scale * (light.Ambient.r * ambient.r + light.Diffuse.r * diffuse.r * lambert);
            sum[1] += scale * (light.Ambient.g * ambient.g + light.Diffuse.g * diffuse.g * lambert);
            sum[2] += scale * (light.Ambient.b * ambient.b + light.Diffuse.b * diffuse.b * lambert);
        }
        for (int k = 0; k < 3; ++k)
            out[k] = sum[k] < 0.0f ? 0.0f : sum[k] > 1.0f ? 1.0f : sum[k];
        out[3] = diffuse.a < 0.0f ? 0.0f : diffuse.a > 1.0f ? 1.0f : diffuse.a;
    }

    // Whether stream 0 holds that many vertices, checked before a draw makes its list of them.
    bool StreamHolds(uint64_t vertices) const
    {
        if (!m_pStreamBytes)
            return false;
        const uint64_t stride = m_nStreamStride ? m_nStreamStride : VertexSize(m_dwFVF);
        return stride && uint64_t(m_nStreamOffset) + vertices * stride <= m_nStreamLength;
    }

    // Where a draw reads its vertices: a buffer's bytes, the first vertex's offset in them and the
    // distance between vertices (0: the vertex format's size).
    struct VertexSource
    {
        const uint8_t *data;
        UINT length;
        UINT offset;
        UINT stride;
    };

    // Stream 0 as a source; no bytes without a stream.
    VertexSource StreamSource() const
    {
        if (!m_pStreamBytes)
            return {nullptr, 0, 0, 0};
        return {m_pStreamBytes, m_nStreamLength, m_nStreamOffset, m_nStreamStride};
    }

    // One vertex as OpenGL's arrays take it. Every attribute is the floats the former immediate
    // calls gave OpenGL (a colour byte as its value over 255), so the pictures stay the same.
    struct ArrayVertex
    {
        GLfloat position[4];
        GLfloat colour[4];
        GLfloat normal[3];
        GLfloat texture[2];
    };

    // Draws the source's vertices, list[0..count) or first..first + count - 1 without a list,
    // after checking every one lies in the source's bytes: gathered into one array and drawn with
    // one call, since a call per vertex and per texture unit costs far more than the drawing.
    HRESULT DrawVertices(D3DPRIMITIVETYPE type, const UINT *list, UINT first, UINT count, const VertexSource &source)
    {
        const uint8_t *data = source.data;
        const UINT length = source.length;
        if (!data || !PositionSize(m_dwFVF) || !count)
            return D3DERR_INVALIDCALL;
        const UINT size = VertexSize(m_dwFVF);
        const UINT stride = source.stride ? source.stride : size;
        if (stride < size)
            return D3DERR_INVALIDCALL;
        auto fits = [&](uint64_t vertex) { return uint64_t(source.offset) + vertex * stride + size <= length; };
        if (list)
        {
            for (UINT i = 0; i < count; ++i)
                if (!fits(list[i]))
                    return D3DERR_INVALIDCALL;
        }
        else if (!fits(uint64_t(first) + count - 1))
            return D3DERR_INVALIDCALL;
        MakeCurrent();
        const bool transformed = (m_dwFVF & D3DFVF_XYZRHW) != 0;
        // Vertices are lit here rather than by OpenGL, whose lights have no range and one spot
        // cone: each vertex gets the colour Direct3D would give it. Transformed ones are not lit.
        const bool lit = m_RenderStates[D3DRS_LIGHTING] != 0 && !transformed;
        if (lit)
            PrepareLighting();
        const UINT normalAt = PositionSize(m_dwFVF);
        const UINT sizeAt = normalAt + ((m_dwFVF & D3DFVF_NORMAL) ? 12 : 0);
        const UINT diffuseAt = sizeAt + ((m_dwFVF & D3DFVF_PSIZE) ? 4 : 0);
        const UINT texAt = diffuseAt + ((m_dwFVF & D3DFVF_DIFFUSE) ? 4 : 0);
        auto at = [&](UINT i) { return data + source.offset + size_t(list ? list[i] : first + i) * stride; };
        if (m_Arrays.size() < count)
            m_Arrays.resize(count);
        for (UINT i = 0; i < count; ++i)
        {
            const uint8_t *v = at(i);
            ArrayVertex &out = m_Arrays[i];
            float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            std::memcpy(position, v, transformed ? 16 : 12);
            if (!transformed)
                position[3] = 1.0f;
            else if (const float rhw = position[3]; rhw > 0.0f && std::isfinite(rhw))
            {
                // w = 1 / rhw, so that OpenGL's division gives the pixel back and its
                // interpolation is as perspective-correct as Direct3D's.
                for (int k = 0; k < 3; ++k)
                    position[k] /= rhw;
                position[3] = 1.0f / rhw;
            }
            else
                position[3] = 1.0f;
            std::memcpy(out.position, position, sizeof(position));
            // The normal still feeds coordinates generated from normals.
            float normal[3] = {0.0f, 0.0f, 0.0f};
            if (m_dwFVF & D3DFVF_NORMAL)
                std::memcpy(normal, v + normalAt, 12);
            std::memcpy(out.normal, normal, sizeof(normal));
            DWORD colour = 0xFFFFFFFF;
            if (m_dwFVF & D3DFVF_DIFFUSE)
                std::memcpy(&colour, v + diffuseAt, 4);
            if (lit)
                LightVertex(position, normal, (m_dwFVF & D3DFVF_DIFFUSE) ? &colour : nullptr, out.colour);
            else
            {
                out.colour[0] = float((colour >> 16) & 0xFF) / 255.0f;
                out.colour[1] = float((colour >> 8) & 0xFF) / 255.0f;
                out.colour[2] = float(colour & 0xFF) / 255.0f;
                out.colour[3] = float(colour >> 24) / 255.0f;
            }
            // Without coordinates of its own a vertex has (0, 0), not what an earlier draw left.
            out.texture[0] = out.texture[1] = 0.0f;
            if (m_dwFVF & D3DFVF_TEX1)
                std::memcpy(out.texture, v + texAt, 8);
        }
        // Points are all that their size and scale change: points drawn as points, or the corners
        // of a point fill.
        if (type == D3DPT_POINTLIST || m_RenderStates[D3DRS_FILLMODE] == D3DFILL_POINT)
        {
            ApplyPointScale();
            glPointSize(1.0f);
        }
        if (transformed)
            BeginTransformedDrawing();
        BindArrays();
        if (type == D3DPT_POINTLIST && (m_dwFVF & D3DFVF_PSIZE))
        {
            // A point's own size can only change between points.
            for (UINT i = 0; i < count; ++i)
            {
                float pointSize;
                std::memcpy(&pointSize, at(i) + sizeAt, 4);
                glPointSize(pointSize > 0.0f ? pointSize : 1.0f);
                if (D3D9Capturing())
                    CaptureVertices(GL_POINTS, i, 1);
                glDrawArrays(GL_POINTS, GLint(i), 1);
            }
        }
        else
        {
            if (D3D9Capturing())
                CaptureVertices(PrimitiveMode(type), 0, count);
            glDrawArrays(PrimitiveMode(type), 0, GLsizei(count));
        }
        if (transformed)
            EndTransformedDrawing();
        return D3D_OK;
    }

    // Points OpenGL's arrays at the gathered vertices. Texture coordinates go only to the units
    // whose stage draws a texture: the others' coordinates are never read.
    void BindArrays()
    {
        const ArrayVertex *first = m_Arrays.data();
        const GLsizei stride = sizeof(ArrayVertex);
        if (!m_bArraysEnabled)
        {
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            m_bArraysEnabled = true;
        }
        // Only this device points OpenGL's client arrays anywhere: while the gathered vertices
        // stay where they were, the arrays still point at them.
        if (m_pArraysBound != first)
        {
            glVertexPointer(4, GL_FLOAT, stride, first->position);
            glColorPointer(4, GL_FLOAT, stride, first->colour);
            glNormalPointer(GL_FLOAT, stride, first->normal);
            m_pArraysBound = first;
        }
        for (int unit = 0; unit < m_nTextureUnits && unit < D3D9_TEXTURE_STAGES; ++unit)
        {
            const bool wanted = m_bStageTextured[unit];
            if (wanted == m_bCoordArray[unit] && (!wanted || m_pCoordsBound[unit] == first))
                continue;
            glClientActiveTexture(GL_TEXTURE0 + unit);
            if (wanted != m_bCoordArray[unit])
            {
                if (wanted)
                    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                else
                    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                m_bCoordArray[unit] = wanted;
            }
            if (wanted && m_pCoordsBound[unit] != first)
            {
                glTexCoordPointer(2, GL_FLOAT, stride, first->texture);
                m_pCoordsBound[unit] = first;
            }
            glClientActiveTexture(GL_TEXTURE0);
        }
    }

    // Transformed vertices are pixels of the target (rows from the top) with their depth, drawn
    // over the whole target and clipped to the viewport, as Direct3D clips them.
    void BeginTransformedDrawing()
    {
        glPushAttrib(GL_VIEWPORT_BIT | GL_SCISSOR_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // x and y in pixels from the top left; z of 0 to 1 becomes OpenGL's -1 to 1.
        glOrtho(0.0, double(m_nTargetWidth), double(m_nTargetHeight), 0.0, 0.0, -1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glViewport(0, 0, GLsizei(m_nTargetWidth), GLsizei(m_nTargetHeight));
        glDepthRange(0.0, 1.0);
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(m_Viewport.X), GLint(m_nTargetHeight - m_Viewport.Y - m_Viewport.Height),
                  GLsizei(m_Viewport.Width), GLsizei(m_Viewport.Height));
    }

    void EndTransformedDrawing()
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    }

    // Direct3D scales a point by the viewport's height over its camera distance's root term
    // (scale factors 1, 0, 0); OpenGL divides by the same root term.
    void ApplyPointScale()
    {
        using PointParameter = void(APIENTRY *)(GLenum, const GLfloat *);
        static const auto parameter = reinterpret_cast<PointParameter>(SDL_GL_GetProcAddress("glPointParameterfv"));
        if (!parameter)
            return;
        GLfloat factors[3] = {1.0f, 0.0f, 0.0f};
        if (m_RenderStates[D3DRS_POINTSCALEENABLE] && m_nTargetHeight)
            factors[0] = 1.0f / (float(m_nTargetHeight) * float(m_nTargetHeight));
        parameter(GL_POINT_DISTANCE_ATTENUATION, factors);
    }

    void SetSwapInterval()
    {
        const bool immediate = m_Params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE;
        // Not every video driver can change the interval; the frames are still shown, and the
        // pace below holds their rate.
        SDL_GL_SetSwapInterval(immediate ? 0 : 1);
        int hertz = m_Params.Windowed ? 0 : int(m_Params.FullScreen_RefreshRateInHz);
        SDL_DisplayMode mode = {};
        if (hertz <= 0 && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(m_pWindow), &mode) == 0)
            hertz = mode.refresh_rate;
        m_Pace.SetPeriod(immediate ? 0 : D3D9RefreshPeriod(hertz));
    }

    // A swap that waits for the display's refresh paces the frames by itself, and then this waits
    // no longer than the swap would; where the display gives no pace, this holds the rate.
    void WaitForRefresh()
    {
        LARGE_INTEGER now = {};
        QueryPerformanceCounter(&now);
        const int64_t wait = m_Pace.WaitBefore(now.QuadPart);
        if (wait <= 0)
            return;
        timespec rest{time_t(wait / 1'000'000'000), long(wait % 1'000'000'000)};
        while (nanosleep(&rest, &rest) == -1 && errno == EINTR)
        {
        }
    }

    SDL_Window *m_pWindow;
    SDL_GLContext m_Context;
    D3DPRESENT_PARAMETERS m_Params;
    D3D9PresentPace m_Pace;
    int m_nFramebufferDepth = 0;
    int m_nFramebufferStencil = 0;
    // Whether the device draws into the back buffer, and whether the back buffer's stencil holds
    // one value throughout (the value).
    bool m_bOnBackBuffer = true;
    bool m_bStencilUniform = false;
    DWORD m_dwStencilValue = 0;
    bool m_bInScene = false;
    BOOL m_bCursorVisible = TRUE;
    D3DVIEWPORT9 m_Viewport = {};
    UINT m_nTargetWidth = 0; // of the back buffer or the render target drawn into
    UINT m_nTargetHeight = 0;
    int m_nTextureUnits = 0;
    IDirect3DBaseTexture9 *m_pTextures[D3D9_TEXTURE_STAGES] = {}; // one reference each
    std::map<DWORD, DWORD> m_StageStates[D3D9_TEXTURE_STAGES];
    std::map<DWORD, D3DMATRIX> m_Transforms;
    std::vector<uint32_t> m_CursorPixels; // the last cursor image, ARGB rows from the top
    UINT m_nCursorWidth = 0;
    UINT m_nCursorHeight = 0;
    UINT m_nCursorHotX = 0;
    UINT m_nCursorHotY = 0;
    SDL_Cursor *m_pCursor = nullptr;
    // Direct3D's defaults: solid, no fog, black, linear table fog off, 0 to 1.
    std::map<DWORD, DWORD> m_RenderStates = {{D3DRS_ZENABLE, D3DZB_FALSE},
                                             {D3DRS_ALPHABLENDENABLE, FALSE},
                                             {D3DRS_SRCBLEND, D3DBLEND_ONE},
                                             {D3DRS_DESTBLEND, D3DBLEND_ZERO},
                                             {D3DRS_LIGHTING, TRUE},
                                             {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
                                             {D3DRS_FILLMODE, D3DFILL_SOLID},
                                             {D3DRS_FOGENABLE, 0},
                                             {D3DRS_FOGCOLOR, 0},
                                             {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
                                             {D3DRS_FOGSTART, 0x00000000},
                                             {D3DRS_FOGEND, 0x3F800000},
                                             {D3DRS_CULLMODE, D3DCULL_CCW},
                                             {D3DRS_ALPHATESTENABLE, FALSE},
                                             {D3DRS_ALPHAREF, 0},
                                             {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
                                             {D3DRS_AMBIENT, 0},
                                             {D3DRS_POINTSPRITEENABLE, FALSE},
                                             {D3DRS_POINTSCALEENABLE, FALSE}};
    D3DMATERIAL9 m_Material = {};
    std::map<DWORD, D3DLIGHT9> m_Lights;
    std::map<DWORD, int> m_LightSlots; // enabled index -> OpenGL light
    DWORD m_dwFVF = 0;
    IDirect3DVertexBuffer9 *m_pStream = nullptr; // one reference each
    const uint8_t *m_pStreamBytes = nullptr;     // the stream's bytes, null without one
    UINT m_nStreamLength = 0;
    UINT m_nStreamOffset = 0;
    UINT m_nStreamStride = 0;
    IDirect3DIndexBuffer9 *m_pIndices = nullptr;
    D3DMATRIX m_WorldView = {}; // of the draw being lit
    float m_NormalMatrix[3][3] = {};
    std::vector<CameraLight> m_CameraLights;
    bool m_bStageTextured[D3D9_TEXTURE_STAGES] = {}; // as ApplyStage left the unit
    AppliedStage m_AppliedStages[D3D9_TEXTURE_STAGES] = {};
    std::vector<UINT> m_IndexList;                // an indexed draw's vertex numbers
    std::vector<ArrayVertex> m_Arrays;            // the vertices of the draw, as OpenGL reads them
    bool m_bArraysEnabled = false;                // the position, colour and normal arrays
    bool m_bCoordArray[D3D9_TEXTURE_STAGES] = {}; // each unit's texture coordinate array
    // Where the position, colour and normal arrays and each unit's coordinates point (null: not
    // yet pointed).
    const ArrayVertex *m_pArraysBound = nullptr;
    const ArrayVertex *m_pCoordsBound[D3D9_TEXTURE_STAGES] = {};
};

bool HasVersion21()
{
    const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        return false;
    return major > 2 || (major == 2 && minor >= 1);
}
} // namespace

uint32_t PlatformD3D9PrepareWindow()
{
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    return SDL_WINDOW_OPENGL;
}

HRESULT PlatformD3D9CreateDevice(SDL_Window *window, D3DPRESENT_PARAMETERS *parameters, IDirect3DDevice9 **device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (!window || !parameters)
        return D3DERR_INVALIDCALL;
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
    {
        Report("the device window was not made for OpenGL");
        return D3DERR_NOTAVAILABLE;
    }
    D3DPRESENT_PARAMETERS filled = *parameters;
    HRESULT hr = D3D9Device::PrepareParameters(window, filled);
    if (FAILED(hr))
        return hr;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
    {
        Report("no OpenGL context", true);
        return D3DERR_NOTAVAILABLE;
    }
    if (!HasVersion21())
    {
        Report("OpenGL 2.1 is not available");
        SDL_GL_DeleteContext(context);
        return D3DERR_NOTAVAILABLE;
    }
    D3D9Device *created = new D3D9Device(window, context, filled);
    if (!created->HasPlanesFor(filled))
    {
        Report("the depth and stencil format is not available");
        created->Release();
        return D3DERR_NOTAVAILABLE;
    }
    *parameters = filled;
    *device = created;
    return D3D_OK;
}

HRESULT PlatformD3D9ReadBackBuffer(IDirect3DDevice9 *device, std::vector<uint8_t> &pixels, UINT &width, UINT &height)
{
    D3D9Device *ours = dynamic_cast<D3D9Device *>(device);
    if (!ours)
        return D3DERR_INVALIDCALL;
    return ours->ReadBackBuffer(pixels, width, height);
}

bool PlatformD3D9IsCurrent(IDirect3DDevice9 *device)
{
    D3D9Device *ours = dynamic_cast<D3D9Device *>(device);
    return ours && ours->IsCurrent();
}

bool PlatformD3D9MakeCurrent(IDirect3DDevice9 *device)
{
    D3D9Device *ours = dynamic_cast<D3D9Device *>(device);
    if (!ours)
        return false;
    ours->MakeCurrentForLayer();
    return true;
}

HRESULT PlatformD3D9SetRenderTarget(IDirect3DDevice9 *device, IDirect3DSurface9 *surface)
{
    D3D9Device *ours = dynamic_cast<D3D9Device *>(device);
    return ours ? ours->BindTarget(surface) : D3DERR_INVALIDCALL;
}

bool PlatformD3D9GetTargetSize(IDirect3DDevice9 *device, UINT &width, UINT &height)
{
    D3D9Device *ours = dynamic_cast<D3D9Device *>(device);
    if (!ours)
        return false;
    ours->TargetSize(width, height);
    return true;
}

bool PlatformD3D9GetBlendStates(IDirect3DDevice9 *device, DWORD &source, DWORD &dest)
{
    D3D9Device *ours = dynamic_cast<D3D9Device *>(device);
    if (!ours)
        return false;
    ours->BlendStates(source, dest);
    return true;
}

uint32_t PlatformD3D9BlendFactor(DWORD blend)
{
    const GLenum factor = BlendFactor(blend);
    return factor == GL_INVALID_ENUM ? GL_SRC_ALPHA : factor;
}

bool PlatformD3D9GetCursorImage(IDirect3DDevice9 *device, std::vector<uint32_t> &pixels, UINT &width, UINT &height,
                                UINT &hotSpotX, UINT &hotSpotY)
{
    D3D9Device *ours = dynamic_cast<D3D9Device *>(device);
    return ours && ours->GetCursorImage(pixels, width, height, hotSpotX, hotSpotY);
}

bool PlatformD3D9HasTextureCompression()
{
    static const bool answer = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            Report("no video for the texture compression check", true);
            return false;
        }
        bool offered = false;
        SDL_Window *window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | PlatformD3D9PrepareWindow());
        if (window)
        {
            SDL_GLContext previous = SDL_GL_GetCurrentContext();
            SDL_Window *previousWindow = SDL_GL_GetCurrentWindow();
            if (SDL_GLContext context = SDL_GL_CreateContext(window))
            {
                offered = SDL_GL_ExtensionSupported("GL_EXT_texture_compression_s3tc") == SDL_TRUE;
                SDL_GL_DeleteContext(context);
            }
            if (previous)
                SDL_GL_MakeCurrent(previousWindow, previous);
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return offered;
    }();
    return answer;
}
