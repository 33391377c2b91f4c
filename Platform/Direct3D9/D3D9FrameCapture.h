// A frame's drawing as the device and its D3DX objects hand it to OpenGL, recorded so that a plain
// OpenGL program can draw the same picture again: each clear and each draw with its vertices, its
// matrices and the drawing states it was drawn in, and the texels of the textures drawn. The
// benchmark's peer and its test draw from it (D3D9FrameReplay).
#pragma once

#include "Platform/Direct3D9/D3D9.h"

#include <cstdint>
#include <string>
#include <vector>

// A vertex as OpenGL was given it: position (w included), colour of 0 to 1, stage 0's coordinates.
struct D3D9CapturedVertex
{
    float position[4];
    float colour[4];
    float texture[2];
};

// The drawing states a draw ran in, read back from OpenGL. Only 32-bit fields, so that two states
// compare by their bytes.
struct D3D9CapturedState
{
    float projection[16];
    float modelView[16];
    float textureMatrix[16];
    int32_t viewport[4];
    float depthRange[2];
    int32_t scissor, scissorBox[4];
    int32_t depthTest, depthFunc, depthMask;
    int32_t blend, blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEquation;
    int32_t alphaTest, alphaFunc;
    float alphaRef;
    int32_t fog, fogMode;
    float fogStart, fogEnd, fogDensity, fogColour[4];
    int32_t cull, cullFace, frontFace, polygonMode[2], shadeModel;
    float pointSize, lineWidth;
    int32_t colourMask[4];
    // Stage 0's texture (its name in the device's context; 0: none) and how it combines.
    uint32_t texture;
    int32_t envMode, combine[14];
    float envColour[4], rgbScale, alphaScale;
};

struct D3D9CapturedCall
{
    bool clear = false;
    // A clear: its OpenGL mask and values, and the rectangle it was scissored to (scissor 0: all).
    uint32_t clearMask = 0;
    float clearColour[4] = {};
    double clearDepth = 1.0;
    int32_t clearStencil = 0;
    // A draw: OpenGL's primitive and its vertices, in its state (a clear's scissor too).
    uint32_t mode = 0;
    std::vector<D3D9CapturedVertex> vertices;
    D3D9CapturedState state = {};
};

struct D3D9CapturedTexture
{
    uint32_t name = 0;
    // Level 0 first; alpha-only textures keep their format (their colour is the fragment's).
    bool alphaOnly = false;
    struct Level
    {
        int32_t width = 0, height = 0;
        std::vector<uint8_t> texels; // RGBA, or one alpha byte a texel
    };
    std::vector<Level> levels;
    int32_t minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
};

struct D3D9FrameCapture
{
    int32_t width = 0, height = 0; // of the back buffer
    std::vector<D3D9CapturedCall> calls;
    std::vector<D3D9CapturedTexture> textures;
    // Why the frame cannot be drawn again from what was recorded (a state it does not keep);
    // empty when it can.
    std::string unsupported;
};

// Records the device's drawing into the capture from now until the end, which reads the textures
// drawn. One capture at a time; false for a device this layer did not make.
bool PlatformD3D9BeginCapture(IDirect3DDevice9 *device, D3D9FrameCapture *capture);
bool PlatformD3D9EndCapture(IDirect3DDevice9 *device);

// For the layer's drawing code: whether a capture records, and a draw or clear recorded with
// OpenGL's current state (the vertices as OpenGL is given them).
bool D3D9Capturing();
void D3D9CaptureDraw(uint32_t mode, const D3D9CapturedVertex *vertices, size_t count);
void D3D9CaptureClear(uint32_t mask, const float colour[4], double depth, int32_t stencil);
// A screen quad of the sprite, the font or a fill: corners in order, one colour.
void D3D9CaptureQuad(const float xy[8], const float uv[8], uint32_t argb);
