#include "Platform/Direct3D9/D3D9Device.h"

#include "Platform/Base/ComObject.h"

#include "Platform/Base/WinBase.h"

#include <SDL2/SDL.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <map>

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

class D3D9Device final : public ComObject<IDirect3DDevice9>
{
  public:
    D3D9Device(SDL_Window *window, SDL_GLContext context, const D3DPRESENT_PARAMETERS &parameters)
        : m_pWindow(window), m_Context(context), m_Params(parameters)
    {
        m_nFramebufferDepth = GetInteger(GL_DEPTH_BITS);
        m_nFramebufferStencil = GetInteger(GL_STENCIL_BITS);
        SetSwapInterval();
        glViewport(0, 0, static_cast<GLsizei>(m_Params.BackBufferWidth),
                   static_cast<GLsizei>(m_Params.BackBufferHeight));
        // Direct3D tests depth from the start when the device has a depth buffer.
        SetRenderState(D3DRS_ZENABLE, m_Params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE);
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
        return D3D_OK;
    }

    HRESULT GetDeviceCaps(D3DCAPS9 *caps) override
    {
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
    }

    BOOL ShowCursor(BOOL show) override
    {
        const BOOL previous = m_bCursorVisible;
        m_bCursorVisible = show ? TRUE : FALSE;
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
        return previous;
    }

    HRESULT Reset(D3DPRESENT_PARAMETERS *parameters) override
    {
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
        glViewport(0, 0, static_cast<GLsizei>(m_Params.BackBufferWidth),
                   static_cast<GLsizei>(m_Params.BackBufferHeight));
        return D3D_OK;
    }

    HRESULT Present(const RECT *sourceRect, const RECT *destRect, HWND destWindowOverride,
                    const RGNDATA *dirtyRegion) override
    {
        if (sourceRect || destRect || destWindowOverride || dirtyRegion || m_bInScene)
            return D3DERR_INVALIDCALL;
        MakeCurrent();
        SDL_GL_SwapWindow(m_pWindow);
        return D3D_OK;
    }

    HRESULT BeginScene() override
    {
        if (m_bInScene)
            return D3DERR_INVALIDCALL;
        m_bInScene = true;
        return D3D_OK;
    }

    HRESULT EndScene() override
    {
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
            glClear(mask);
            return D3D_OK;
        }
        // Direct3D counts rows from the top, OpenGL from the bottom.
        const LONG width = static_cast<LONG>(m_Params.BackBufferWidth);
        const LONG height = static_cast<LONG>(m_Params.BackBufferHeight);
        glEnable(GL_SCISSOR_TEST);
        for (DWORD i = 0; i < count; ++i)
        {
            const LONG x1 = rects[i].x1 < 0 ? 0 : rects[i].x1;
            const LONG y1 = rects[i].y1 < 0 ? 0 : rects[i].y1;
            const LONG x2 = rects[i].x2 > width ? width : rects[i].x2;
            const LONG y2 = rects[i].y2 > height ? height : rects[i].y2;
            if (x1 >= x2 || y1 >= y2)
                continue;
            glScissor(x1, height - y2, x2 - x1, y2 - y1);
            glClear(mask);
        }
        glDisable(GL_SCISSOR_TEST);
        return D3D_OK;
    }

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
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
        auto it = m_RenderStates.find(state);
        if (!value || it == m_RenderStates.end())
            return D3DERR_INVALIDCALL;
        *value = it->second;
        return D3D_OK;
    }

    HRESULT ReadBackBuffer(std::vector<uint8_t> &pixels, UINT &width, UINT &height)
    {
        MakeCurrent();
        width = m_Params.BackBufferWidth;
        height = m_Params.BackBufferHeight;
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        // OpenGL's rows already run bottom-up, as a bitmap's do; only the bytes swap.
        pixels.resize(rgba.size());
        for (size_t i = 0; i < rgba.size(); i += 4)
        {
            pixels[i] = rgba[i + 2];
            pixels[i + 1] = rgba[i + 1];
            pixels[i + 2] = rgba[i];
            pixels[i + 3] = 0;
        }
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
        if (SDL_GL_GetCurrentContext() != m_Context)
            SDL_GL_MakeCurrent(m_pWindow, m_Context);
    }

    void SetSwapInterval()
    {
        // Not every video driver can change the interval; the frames are still shown.
        SDL_GL_SetSwapInterval(m_Params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    }

    SDL_Window *m_pWindow;
    SDL_GLContext m_Context;
    D3DPRESENT_PARAMETERS m_Params;
    int m_nFramebufferDepth = 0;
    int m_nFramebufferStencil = 0;
    bool m_bInScene = false;
    BOOL m_bCursorVisible = TRUE;
    // Direct3D's defaults: solid, no fog, black, linear table fog off, 0 to 1.
    std::map<DWORD, DWORD> m_RenderStates = {
        {D3DRS_ZENABLE, D3DZB_FALSE}, {D3DRS_FILLMODE, D3DFILL_SOLID},   {D3DRS_FOGENABLE, 0},
        {D3DRS_FOGCOLOR, 0},          {D3DRS_FOGTABLEMODE, D3DFOG_NONE}, {D3DRS_FOGSTART, 0x00000000},
        {D3DRS_FOGEND, 0x3F800000}};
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
