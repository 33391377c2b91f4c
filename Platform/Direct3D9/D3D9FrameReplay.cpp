#include "Platform/Direct3D9/D3D9FrameReplay.h"

#include <SDL.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstring>
#include <map>

namespace
{
bool SameBytes(const void *a, const void *b, size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

template <class T> bool Same(const T &a, const T &b)
{
    return SameBytes(&a, &b, sizeof(T));
}

void Toggle(GLenum cap, int32_t on)
{
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

bool IsListMode(uint32_t mode)
{
    return mode == GL_POINTS || mode == GL_LINES || mode == GL_TRIANGLES || mode == GL_QUADS;
}
} // namespace

struct D3D9FrameReplay::Impl
{
    // One step of the frame: a clear, or a draw of the buffer's vertices first..first + count.
    struct Step
    {
        bool clear;
        size_t call; // the capture's call whose state and clear values it takes
        uint32_t mode;
        GLint first;
        GLsizei count;
    };

    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;

    SDL_Window *window = nullptr, *previousWindow = nullptr;
    SDL_GLContext context = nullptr, previousContext = nullptr;
    int width = 0, height = 0;
    GLuint buffer = 0;
    std::vector<D3D9CapturedCall> calls; // the capture's calls, their vertices left out
    std::vector<Step> steps;
    std::map<uint32_t, GLuint> textures; // the device's name -> this context's
    size_t drawCalls = 0;

    // The state OpenGL holds now (valid once applied).
    bool applied = false;
    D3D9CapturedState current = {};

    bool Open(const D3D9FrameCapture &capture, std::string &error)
    {
        width = capture.width;
        height = capture.height;
        previousWindow = SDL_GL_GetCurrentWindow();
        previousContext = SDL_GL_GetCurrentContext();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
        window = SDL_CreateWindow("replay", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context || SDL_GL_MakeCurrent(window, context) != 0)
        {
            error = std::string("no OpenGL context: ") + SDL_GetError();
            return false;
        }
        SDL_GL_SetSwapInterval(0);
        GenBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(SDL_GL_GetProcAddress("glGenBuffers"));
        BindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(SDL_GL_GetProcAddress("glBindBuffer"));
        BufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(SDL_GL_GetProcAddress("glBufferData"));
        DeleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteBuffers"));
        if (!GenBuffers || !BindBuffer || !BufferData || !DeleteBuffers)
        {
            error = "no vertex buffers";
            return false;
        }
        if (!capture.unsupported.empty())
        {
            error = "the frame holds what the capture does not keep: " + capture.unsupported;
            return false;
        }
        LoadTextures(capture);
        Build(capture);
        return true;
    }

    void LoadTextures(const D3D9FrameCapture &capture)
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (const D3D9CapturedTexture &texture : capture.textures)
        {
            GLuint name = 0;
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture.minFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture.magFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, texture.wrapS);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, texture.wrapT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(texture.levels.size()) - 1);
            for (size_t level = 0; level < texture.levels.size(); ++level)
            {
                const D3D9CapturedTexture::Level &l = texture.levels[level];
                glTexImage2D(GL_TEXTURE_2D, GLint(level), texture.alphaOnly ? GL_ALPHA8 : GL_RGBA8, l.width, l.height,
                             0, texture.alphaOnly ? GL_ALPHA : GL_RGBA, GL_UNSIGNED_BYTE, l.texels.data());
            }
            textures[texture.name] = name;
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }

    // The steps and the one vertex buffer: consecutive draws of one state and list primitive
    // become one draw, and a draw whose vertices are already in the buffer (the same box at
    // another matrix) draws them from there.
    void Build(const D3D9FrameCapture &capture)
    {
        std::vector<D3D9CapturedVertex> all;
        std::map<std::string, GLint> placed;
        std::vector<D3D9CapturedVertex> pending;
        size_t pendingCall = 0;
        uint32_t pendingMode = 0;
        auto flush = [&]() {
            if (pending.empty())
                return;
            const std::string key(reinterpret_cast<const char *>(pending.data()),
                                  pending.size() * sizeof(D3D9CapturedVertex));
            auto found = placed.find(key);
            GLint first;
            if (found != placed.end())
                first = found->second;
            else
            {
                first = GLint(all.size());
                all.insert(all.end(), pending.begin(), pending.end());
                placed.emplace(key, first);
            }
            steps.push_back({false, pendingCall, pendingMode, first, GLsizei(pending.size())});
            pending.clear();
        };
        for (const D3D9CapturedCall &call : capture.calls)
        {
            D3D9CapturedCall kept = call;
            kept.vertices.clear();
            calls.push_back(std::move(kept));
            const size_t index = calls.size() - 1;
            if (call.clear)
            {
                flush();
                steps.push_back({true, index, 0, 0, 0});
                continue;
            }
            if (!pending.empty() && IsListMode(call.mode) && call.mode == pendingMode &&
                Same(call.state, calls[pendingCall].state))
            {
                pending.insert(pending.end(), call.vertices.begin(), call.vertices.end());
                continue;
            }
            flush();
            pending = call.vertices;
            pendingCall = index;
            pendingMode = call.mode;
        }
        flush();
        GenBuffers(1, &buffer);
        BindBuffer(GL_ARRAY_BUFFER, buffer);
        BufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(D3D9CapturedVertex)), all.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(D3D9CapturedVertex);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(4, GL_FLOAT, stride, reinterpret_cast<const void *>(offsetof(D3D9CapturedVertex, position)));
        glColorPointer(4, GL_FLOAT, stride, reinterpret_cast<const void *>(offsetof(D3D9CapturedVertex, colour)));
        glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void *>(offsetof(D3D9CapturedVertex, texture)));
        drawCalls = 0;
        for (const Step &step : steps)
            drawCalls += step.clear ? 0 : 1;
    }

    // Sets what differs from the state OpenGL holds.
    void Apply(const D3D9CapturedState &s)
    {
        const bool all = !applied;
        const D3D9CapturedState &c = current;
        if (all || !Same(s.projection, c.projection))
        {
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(s.projection);
            glMatrixMode(GL_MODELVIEW);
        }
        if (all || !Same(s.modelView, c.modelView))
            glLoadMatrixf(s.modelView);
        if (all || !Same(s.textureMatrix, c.textureMatrix))
        {
            glMatrixMode(GL_TEXTURE);
            glLoadMatrixf(s.textureMatrix);
            glMatrixMode(GL_MODELVIEW);
        }
        if (all || !Same(s.viewport, c.viewport))
            glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
        if (all || !Same(s.depthRange, c.depthRange))
            glDepthRange(s.depthRange[0], s.depthRange[1]);
        if (all || s.scissor != c.scissor)
            Toggle(GL_SCISSOR_TEST, s.scissor);
        if (all || !Same(s.scissorBox, c.scissorBox))
            glScissor(s.scissorBox[0], s.scissorBox[1], s.scissorBox[2], s.scissorBox[3]);
        if (all || s.depthTest != c.depthTest)
            Toggle(GL_DEPTH_TEST, s.depthTest);
        if (all || s.depthFunc != c.depthFunc)
            glDepthFunc(GLenum(s.depthFunc));
        if (all || s.depthMask != c.depthMask)
            glDepthMask(s.depthMask ? GL_TRUE : GL_FALSE);
        if (all || s.blend != c.blend)
            Toggle(GL_BLEND, s.blend);
        if (all || s.blendSrcRgb != c.blendSrcRgb || s.blendDstRgb != c.blendDstRgb ||
            s.blendSrcAlpha != c.blendSrcAlpha || s.blendDstAlpha != c.blendDstAlpha)
        {
            static const auto separate =
                reinterpret_cast<PFNGLBLENDFUNCSEPARATEPROC>(SDL_GL_GetProcAddress("glBlendFuncSeparate"));
            if (separate)
                separate(GLenum(s.blendSrcRgb), GLenum(s.blendDstRgb), GLenum(s.blendSrcAlpha),
                         GLenum(s.blendDstAlpha));
            else
                glBlendFunc(GLenum(s.blendSrcRgb), GLenum(s.blendDstRgb));
        }
        if (all || s.blendEquation != c.blendEquation)
            glBlendEquation(GLenum(s.blendEquation));
        if (all || s.alphaTest != c.alphaTest)
            Toggle(GL_ALPHA_TEST, s.alphaTest);
        if (all || s.alphaFunc != c.alphaFunc || s.alphaRef != c.alphaRef)
            glAlphaFunc(GLenum(s.alphaFunc), s.alphaRef);
        if (all || s.fog != c.fog)
            Toggle(GL_FOG, s.fog);
        if (s.fog && (all || !c.fog || s.fogMode != c.fogMode || s.fogStart != c.fogStart || s.fogEnd != c.fogEnd ||
                      s.fogDensity != c.fogDensity || !Same(s.fogColour, c.fogColour)))
        {
            glFogi(GL_FOG_MODE, s.fogMode);
            glFogf(GL_FOG_START, s.fogStart);
            glFogf(GL_FOG_END, s.fogEnd);
            glFogf(GL_FOG_DENSITY, s.fogDensity);
            glFogfv(GL_FOG_COLOR, s.fogColour);
        }
        if (all || s.cull != c.cull)
            Toggle(GL_CULL_FACE, s.cull);
        if (all || s.cullFace != c.cullFace)
            glCullFace(GLenum(s.cullFace));
        if (all || s.frontFace != c.frontFace)
            glFrontFace(GLenum(s.frontFace));
        if (all || !Same(s.polygonMode, c.polygonMode))
        {
            glPolygonMode(GL_FRONT, GLenum(s.polygonMode[0]));
            glPolygonMode(GL_BACK, GLenum(s.polygonMode[1]));
        }
        if (all || s.shadeModel != c.shadeModel)
            glShadeModel(GLenum(s.shadeModel));
        if (all || s.pointSize != c.pointSize)
            glPointSize(s.pointSize);
        if (all || s.lineWidth != c.lineWidth)
            glLineWidth(s.lineWidth);
        if (all || !Same(s.colourMask, c.colourMask))
            glColorMask(GLboolean(s.colourMask[0]), GLboolean(s.colourMask[1]), GLboolean(s.colourMask[2]),
                        GLboolean(s.colourMask[3]));
        if (all || (s.texture != 0) != (c.texture != 0))
            Toggle(GL_TEXTURE_2D, s.texture != 0);
        if (s.texture && (all || s.texture != c.texture))
        {
            auto found = textures.find(s.texture);
            glBindTexture(GL_TEXTURE_2D, found != textures.end() ? found->second : 0);
        }
        if (s.texture && (all || !c.texture || s.envMode != c.envMode || !Same(s.combine, c.combine) ||
                          !Same(s.envColour, c.envColour) || s.rgbScale != c.rgbScale || s.alphaScale != c.alphaScale))
        {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.envMode);
            if (s.envMode == GL_COMBINE)
            {
                static const GLenum combine[14] = {
                    GL_COMBINE_RGB,  GL_COMBINE_ALPHA,  GL_SRC0_RGB,       GL_SRC1_RGB,      GL_SRC2_RGB,
                    GL_SRC0_ALPHA,   GL_SRC1_ALPHA,     GL_SRC2_ALPHA,     GL_OPERAND0_RGB,  GL_OPERAND1_RGB,
                    GL_OPERAND2_RGB, GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
                for (int i = 0; i < 14; ++i)
                    glTexEnvi(GL_TEXTURE_ENV, combine[i], s.combine[i]);
            }
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, s.envColour);
            glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, s.rgbScale);
            glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, s.alphaScale);
        }
        // The texture's state stays OpenGL's while no texture is drawn.
        D3D9CapturedState kept = s;
        if (!s.texture && applied)
        {
            std::memcpy(kept.combine, c.combine, sizeof kept.combine);
            kept.envMode = c.envMode;
            std::memcpy(kept.envColour, c.envColour, sizeof kept.envColour);
            kept.rgbScale = c.rgbScale;
            kept.alphaScale = c.alphaScale;
        }
        current = kept;
        applied = true;
    }

    void Frame()
    {
        for (const Step &step : steps)
        {
            const D3D9CapturedCall &call = calls[step.call];
            Apply(call.state);
            if (step.clear)
            {
                glClearColor(call.clearColour[0], call.clearColour[1], call.clearColour[2], call.clearColour[3]);
                glClearDepth(call.clearDepth);
                glClearStencil(call.clearStencil);
                glClear(call.clearMask);
            }
            else
                glDrawArrays(step.mode, step.first, step.count);
        }
        SDL_GL_SwapWindow(window);
        glFlush();
    }

    void Close()
    {
        if (context)
        {
            for (const auto &texture : textures)
                glDeleteTextures(1, &texture.second);
            if (buffer && DeleteBuffers)
                DeleteBuffers(1, &buffer);
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
        if (window)
        {
            SDL_DestroyWindow(window);
            window = nullptr;
        }
        if (previousContext)
            SDL_GL_MakeCurrent(previousWindow, previousContext);
        previousContext = nullptr;
    }
};

D3D9FrameReplay::D3D9FrameReplay() : m_pImpl(std::make_unique<Impl>())
{
}

D3D9FrameReplay::~D3D9FrameReplay()
{
    Close();
}

bool D3D9FrameReplay::Open(const D3D9FrameCapture &capture, std::string &error)
{
    return m_pImpl->Open(capture, error);
}

void D3D9FrameReplay::Close()
{
    m_pImpl->Close();
}

void D3D9FrameReplay::Frame()
{
    m_pImpl->Frame();
}

size_t D3D9FrameReplay::DrawCalls() const
{
    return m_pImpl->drawCalls;
}

void D3D9FrameReplay::ReadBackBuffer(std::vector<uint8_t> &pixels) const
{
    const int width = m_pImpl->width, height = m_pImpl->height;
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    pixels.resize(rgba.size());
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        pixels[i] = rgba[i + 2];
        pixels[i + 1] = rgba[i + 1];
        pixels[i + 2] = rgba[i];
        pixels[i + 3] = 0;
    }
}
