// The OpenGL entry points past version 1.1, for OpenGL programs beside the device, and the
// back buffer's read-back, which the device and they share.
#pragma once

#include <SDL.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The current context's back buffer, width x height, as a bitmap's bytes: blue, green, red and a 0,
// rows bottom-up (OpenGL's rows already run so; only the bytes swap).
inline void D3D9ReadBackBufferBGRX(int width, int height, std::vector<uint8_t> &pixels)
{
    pixels.resize(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        std::swap(pixels[i], pixels[i + 2]);
        pixels[i + 3] = 0;
    }
}

// The OpenGL functions past 1.1 that the plain OpenGL programs beside the device use (the frame
// replay and the benchmark's peers), from the current context's driver.
struct D3D9GLFunctions
{
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLCREATESHADERPROC CreateShader = nullptr;
    PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
    PFNGLCOMPILESHADERPROC CompileShader = nullptr;
    PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
    PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
    PFNGLATTACHSHADERPROC AttachShader = nullptr;
    PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation = nullptr;
    PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
    PFNGLUSEPROGRAMPROC UseProgram = nullptr;
    PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
    PFNGLDELETESHADERPROC DeleteShader = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
    PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv = nullptr;
    PFNGLUNIFORM1IPROC Uniform1i = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray = nullptr;
    PFNGLDISABLEVERTEXATTRIBARRAYPROC DisableVertexAttribArray = nullptr;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer = nullptr;
    PFNGLVERTEXATTRIBDIVISORPROC VertexAttribDivisor = nullptr;
    PFNGLDRAWARRAYSINSTANCEDPROC DrawArraysInstanced = nullptr;

    template <class T> static void Load(T &f, const char *name, const char *alternative = nullptr)
    {
        f = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
        if (!f && alternative)
            f = reinterpret_cast<T>(SDL_GL_GetProcAddress(alternative));
    }
    bool LoadAll()
    {
        Load(GenBuffers, "glGenBuffers");
        Load(BindBuffer, "glBindBuffer");
        Load(BufferData, "glBufferData");
        Load(DeleteBuffers, "glDeleteBuffers");
        Load(CreateShader, "glCreateShader");
        Load(ShaderSource, "glShaderSource");
        Load(CompileShader, "glCompileShader");
        Load(GetShaderiv, "glGetShaderiv");
        Load(CreateProgram, "glCreateProgram");
        Load(AttachShader, "glAttachShader");
        Load(BindAttribLocation, "glBindAttribLocation");
        Load(LinkProgram, "glLinkProgram");
        Load(GetProgramiv, "glGetProgramiv");
        Load(UseProgram, "glUseProgram");
        Load(DeleteProgram, "glDeleteProgram");
        Load(DeleteShader, "glDeleteShader");
        Load(GetUniformLocation, "glGetUniformLocation");
        Load(UniformMatrix4fv, "glUniformMatrix4fv");
        Load(Uniform1i, "glUniform1i");
        Load(EnableVertexAttribArray, "glEnableVertexAttribArray");
        Load(DisableVertexAttribArray, "glDisableVertexAttribArray");
        Load(VertexAttribPointer, "glVertexAttribPointer");
        Load(VertexAttribDivisor, "glVertexAttribDivisor", "glVertexAttribDivisorARB");
        Load(DrawArraysInstanced, "glDrawArraysInstanced", "glDrawArraysInstancedARB");
        return GenBuffers && BindBuffer && BufferData && DeleteBuffers;
    }
    // A shader of the kind compiled from the source; 0 when it does not compile.
    GLuint Compile(GLenum kind, const char *source) const
    {
        const GLuint shader = CreateShader(kind);
        ShaderSource(shader, 1, &source, nullptr);
        CompileShader(shader);
        GLint compiled = 0;
        GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (!compiled)
        {
            DeleteShader(shader);
            return 0;
        }
        return shader;
    }
    // Shaders, programs and their uniforms.
    bool CanShade() const
    {
        return CreateShader && ShaderSource && CompileShader && GetShaderiv && CreateProgram && AttachShader &&
               LinkProgram && GetProgramiv && UseProgram && DeleteProgram && DeleteShader && GetUniformLocation &&
               Uniform1i;
    }
    bool CanInstance() const
    {
        return CreateShader && ShaderSource && CompileShader && GetShaderiv && CreateProgram && AttachShader &&
               BindAttribLocation && LinkProgram && GetProgramiv && UseProgram && GetUniformLocation &&
               UniformMatrix4fv && EnableVertexAttribArray && DisableVertexAttribArray && VertexAttribPointer &&
               VertexAttribDivisor && DrawArraysInstanced;
    }
};
