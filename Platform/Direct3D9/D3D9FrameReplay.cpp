/*
 * Draws a captured frame again in a hidden window with an OpenGL context of its own. Open makes
 * the context, the screen program and the textures, then Build turns the captured calls into a
 * list of steps over one static vertex buffer. Frame walks those steps, and Apply sends just the
 * state that differs from what was last set, even across frames. Open has to succeed before Frame
 * is called, and it leaves the replay's context current, which Frame relies on. Close frees
 * everything and makes the context that was current before Open current again.
 */
#include "Platform/Direct3D9/D3D9FrameReplay.h"
#include "Platform/Direct3D9/D3D9GLFunctions.h"

#include <SDL.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>

namespace
{
bool SameBytes(const void *a, const void *b, size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

// An array argument keeps its array type, so a matrix compares all its 64 bytes. The comparison is
// by bits: 0.0 and -0.0 count as different, which in Apply costs no more than a repeated call.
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

// Lists of these primitives can be joined by putting their vertices end to end: two lists of 3
// triangle vertices make one of 6. Strips and fans would grow extra primitives across the join.
bool IsListMode(uint32_t mode)
{
    return mode == GL_POINTS || mode == GL_LINES || mode == GL_TRIANGLES || mode == GL_QUADS;
}

// The replay's vertex: the captured one, and a third texture coordinate that says whether a
// screen batch's quad is textured (1) or a fill (0).
struct ReplayVertex
{
    float position[4];
    float colour[4];
    float texture[3];
};

// The third coordinate is read by the screen program. Draws outside the screen batches pass 0,
// OpenGL's own default, so it adds nothing when a texture matrix is applied.
ReplayVertex FromCaptured(const D3D9CapturedVertex &v, float textured)
{
    ReplayVertex r;
    std::memcpy(r.position, v.position, sizeof r.position);
    std::memcpy(r.colour, v.colour, sizeof r.colour);
    r.texture[0] = v.texture[0];
    r.texture[1] = v.texture[1];
    r.texture[2] = textured;
    return r;
}

bool IsIdentity(const float m[16])
{
    // The diagonal elements are 0, 5, 10 and 15, the multiples of 5. The match is exact, so a
    // matrix that is merely close is refused.
    for (int i = 0; i < 16; ++i)
        if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return false;
    return true;
}

// Whether a draw is one of the screen's pictures, text or fills that the screen batches draw: quads
// without depth, fog or alpha test, textured ones modulated by their colour and blended by their
// alpha, fills written as they are. Blended by its alpha of one, a fill writes its colour too; the
// back buffer's alpha, which only that changes, is never read by the frame's blending or shown.
bool IsScreenQuad(const D3D9CapturedCall &call)
{
    const D3D9CapturedState &s = call.state;
    // The screen program does not apply the texture matrix, hence the need for identity. Without a
    // depth test the picture depends on drawing order alone, which is what Build's overlap test
    // protects.
    if (call.clear || call.mode != GL_QUADS || s.depthTest || s.fog || s.alphaTest || !IsIdentity(s.textureMatrix) ||
        !s.colourMask[0] || !s.colourMask[1] || !s.colourMask[2] || !s.colourMask[3])
        return false;
    if (!s.texture)
        return !s.blend;
    return s.envMode == GL_MODULATE && s.blend && s.blendSrcRgb == GL_SRC_ALPHA &&
           s.blendDstRgb == GL_ONE_MINUS_SRC_ALPHA && s.blendSrcAlpha == GL_SRC_ALPHA &&
           s.blendDstAlpha == GL_ONE_MINUS_SRC_ALPHA && s.blendEquation == GL_FUNC_ADD;
}

// The state a screen batch draws in, whatever its texture and blending: they are the batch's.
D3D9CapturedState ScreenKey(const D3D9CapturedState &state)
{
    D3D9CapturedState key = state;
    key.texture = 0;
    key.blend = 1;
    key.blendSrcRgb = key.blendSrcAlpha = GL_SRC_ALPHA;
    key.blendDstRgb = key.blendDstAlpha = GL_ONE_MINUS_SRC_ALPHA;
    key.blendEquation = GL_FUNC_ADD;
    key.envMode = GL_MODULATE;
    // Modulation uses neither the combiner's arguments, the environment colour nor the scales, so
    // differences in them must not split a run.
    std::memset(key.combine, 0, sizeof key.combine);
    std::memset(key.envColour, 0, sizeof key.envColour);
    key.rgbScale = key.alphaScale = 1.0f;
    return key;
}

struct Box
{
    float x0, y0, x1, y1;
    // The comparisons are strict, so quads that merely touch do not overlap: a box from 0 to 10
    // and one from 10 to 20 share an edge, and 10 < 10 is false.
    bool Overlaps(const Box &o) const
    {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
};

// The box is in the vertices' own coordinates, before any matrix. Boxes are compared within one
// run, where the matrices are the same. A rotated quad gets a box larger than itself, which can
// cost an extra batch but not a wrong order.
Box BoxOf(const D3D9CapturedVertex *corners)
{
    Box box = {corners[0].position[0], corners[0].position[1], corners[0].position[0], corners[0].position[1]};
    for (int i = 1; i < 4; ++i)
    {
        box.x0 = std::min(box.x0, corners[i].position[0]);
        box.y0 = std::min(box.y0, corners[i].position[1]);
        box.x1 = std::max(box.x1, corners[i].position[0]);
        box.y1 = std::max(box.y1, corners[i].position[1]);
    }
    return box;
}

// ftransform uses the matrices that Apply loads and gives the same positions as the fixed-function
// pipeline, so screen batches line up with the other draws.
const char *const SCREEN_VERTEX = "#version 120\n"
                                  "varying vec4 colour;\n"
                                  "varying vec3 coord;\n"
                                  "void main() {\n"
                                  "  gl_Position = ftransform();\n"
                                  "  colour = gl_Color;\n"
                                  "  coord = gl_MultiTexCoord0.xyz;\n"
                                  "}\n";
// All four corners of a quad carry the same third coordinate, so the test at 0.5 picks one branch
// for the whole quad. A fill's alpha of 1 makes the batch's blending give colour * 1 + background
// * 0, the plain colour.
const char *const SCREEN_FRAGMENT = "#version 120\n"
                                    "uniform sampler2D picture;\n"
                                    "varying vec4 colour;\n"
                                    "varying vec3 coord;\n"
                                    "void main() {\n"
                                    "  gl_FragColor = coord.z > 0.5 ? colour * texture2D(picture, coord.xy)\n"
                                    "                               : vec4(colour.rgb, 1.0);\n"
                                    "}\n";
} // namespace

// Holds the window, the context and all that lives in it. The step list, the vertex buffer and the
// texture map are filled once by Open and then only read by Frame.
struct D3D9FrameReplay::Impl
{
    // One step of the frame: a clear, a draw of the buffer's vertices first..first + count, or a
    // screen batch's quads there (in the screen program, its texture bound).
    enum class Kind
    {
        Clear,
        Draw,
        Screen
    };
    struct Step
    {
        Kind kind;
        size_t call; // the capture's call whose state and clear values it takes
        uint32_t mode;
        GLint first;
        GLsizei count;
        uint32_t texture; // a screen batch's (the device's name; 0: fills only)
    };

    D3D9GLFunctions gl;
    GLuint program = 0;

    SDL_Window *window = nullptr, *previousWindow = nullptr;
    SDL_GLContext context = nullptr, previousContext = nullptr;
    int width = 0, height = 0;
    GLuint buffer = 0;
    std::vector<D3D9CapturedCall> calls; // the capture's calls, their vertices left out
    std::vector<Step> steps;
    std::map<uint32_t, GLuint> textures; // the device's name -> this context's
    // Fills in the pictures' batches, drawn by the screen program; else batches of fills and of
    // each texture apart, in their own fixed-function states.
    bool unified = true;
    // Draw steps of one frame after merging; clears are not counted.
    size_t drawCalls = 0;

    // The state OpenGL holds now (valid once applied).
    bool applied = false;
    D3D9CapturedState current = {};

    // The previous window and context are noted first, because opening the new context replaces
    // them as current. The function pointers and the program need that new context. A failure
    // leaves what was already made in place for Close to free.
    bool Open(const D3D9FrameCapture &capture, std::string &error)
    {
        width = capture.width;
        height = capture.height;
        previousWindow = SDL_GL_GetCurrentWindow();
        previousContext = SDL_GL_GetCurrentContext();
        if (!D3D9OpenPlainContext(width, height, "replay", window, context, error))
            return false;
        if (!gl.LoadAll())
        {
            error = "no vertex buffers";
            return false;
        }
        if (!MakeProgram())
        {
            error = "the screen batches' program does not build";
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

    // Needs the function pointers loaded. If either shader fails to compile, linked stays 0 and
    // the result is false.
    bool MakeProgram()
    {
        if (!gl.CanShade())
            return false;
        const GLuint vs = gl.Compile(GL_VERTEX_SHADER, SCREEN_VERTEX),
                     fs = gl.Compile(GL_FRAGMENT_SHADER, SCREEN_FRAGMENT);
        GLint linked = 0;
        if (vs && fs)
        {
            program = gl.CreateProgram();
            gl.AttachShader(program, vs);
            gl.AttachShader(program, fs);
            gl.LinkProgram(program);
            gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
        }
        // After linking the program no longer needs the shader objects. Those still attached are
        // only marked, and go when the program is deleted.
        if (vs)
            gl.DeleteShader(vs);
        if (fs)
            gl.DeleteShader(fs);
        if (!linked)
            return false;
        // A uniform is set on the program in use. The fixed-function pipeline is selected again
        // afterwards, as Frame assumes when it starts.
        gl.UseProgram(program);
        gl.Uniform1i(gl.GetUniformLocation(program, "picture"), 0);
        gl.UseProgram(0);
        return true;
    }

    void LoadTextures(const D3D9FrameCapture &capture)
    {
        // An alpha-only texture that is only ever modulated draws the same as white texels with
        // its alpha, which the screen program samples like any other.
        std::set<uint32_t> otherwiseCombined;
        for (const D3D9CapturedCall &call : capture.calls)
            if (!call.clear && call.state.texture && call.state.envMode != GL_MODULATE)
                otherwiseCombined.insert(call.state.texture);
        // The captured rows have no padding, so the default alignment of 4 would misread alpha
        // rows whose width is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (const D3D9CapturedTexture &texture : capture.textures)
        {
            // A shader samples an alpha texture as black with alpha, which would turn text black;
            // white texels leave the vertex colour as it is. Under a mode such as replace, white
            // would overwrite the fragment's colour, so those textures keep their format.
            const bool white = texture.alphaOnly && !otherwiseCombined.count(texture.name);
            GLuint name = 0;
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture.minFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture.magFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, texture.wrapS);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, texture.wrapT);
            // The chain ends at the last captured level: with 3 levels the maximum is 2. Otherwise
            // a mipmapping filter would expect levels down to 1 by 1 and treat the texture as
            // incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(texture.levels.size()) - 1);
            for (size_t level = 0; level < texture.levels.size(); ++level)
            {
                const D3D9CapturedTexture::Level &l = texture.levels[level];
                if (white)
                {
                    // An alpha byte of 0x80 becomes the texel FF FF FF 80.
                    std::vector<uint8_t> rgba(l.texels.size() * 4, 0xFF);
                    for (size_t i = 0; i < l.texels.size(); ++i)
                        rgba[i * 4 + 3] = l.texels[i];
                    glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, l.width, l.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                 rgba.data());
                    continue;
                }
                glTexImage2D(GL_TEXTURE_2D, GLint(level), texture.alphaOnly ? GL_ALPHA8 : GL_RGBA8, l.width, l.height,
                             0, texture.alphaOnly ? GL_ALPHA : GL_RGBA, GL_UNSIGNED_BYTE, l.texels.data());
            }
            textures[texture.name] = name;
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }

    // A screen batch: quads of one texture (or fills only, so far) and the boxes they cover.
    struct ScreenBatch
    {
        size_t call = 0;   // its first quad's call (the state a fixed-function batch draws in)
        bool fill = false; // a fixed-function batch of fills
        uint32_t texture = 0;
        std::vector<ReplayVertex> vertices;
        std::vector<Box> boxes;
    };

    // The steps and the one vertex buffer: consecutive draws of one state and list primitive
    // become one draw, a draw whose vertices are already in the buffer (the same box at another
    // matrix) draws them from there, and a run of the screen's quads in one state goes to screen
    // batches: a quad joins the latest batch of its texture (a fill the last batch, whatever its
    // texture) unless it overlaps a quad of a batch drawn after that one, so that every pixel
    // sees its quads in their order.
    void Build(const D3D9FrameCapture &capture)
    {
        std::vector<ReplayVertex> all;
        std::map<std::string, GLint> placed;
        std::vector<ReplayVertex> pending;
        size_t pendingCall = 0;
        uint32_t pendingMode = 0;
        // Returns where these vertices start in the buffer, adding them only if the same bytes
        // were not placed before. A box of 36 vertices drawn at five matrices is stored once and
        // drawn five times from the same start.
        auto place = [&](const std::vector<ReplayVertex> &vertices) {
            const std::string key(reinterpret_cast<const char *>(vertices.data()),
                                  vertices.size() * sizeof(ReplayVertex));
            auto found = placed.find(key);
            if (found != placed.end())
                return found->second;
            const GLint first = GLint(all.size());
            all.insert(all.end(), vertices.begin(), vertices.end());
            placed.emplace(key, first);
            return first;
        };
        // Turns the waiting run of joined draws into one step, in the state of its first call.
        auto flush = [&]() {
            if (pending.empty())
                return;
            steps.push_back({Kind::Draw, pendingCall, pendingMode, place(pending), GLsizei(pending.size()), 0});
            pending.clear();
        };
        std::vector<ScreenBatch> batches;
        size_t screenCall = 0;
        D3D9CapturedState screenKey = {};
        // Writes the batches out in the order they were created, which is the order that the
        // overlap test below assumes.
        auto flushScreen = [&]() {
            for (const ScreenBatch &batch : batches)
            {
                const GLint first = GLint(all.size());
                all.insert(all.end(), batch.vertices.begin(), batch.vertices.end());
                // A step for the screen program takes the run's shared state and its batch's
                // texture. A fixed-function batch takes the full state of its own first call,
                // texture included.
                if (unified)
                    steps.push_back(
                        {Kind::Screen, screenCall, GL_QUADS, first, GLsizei(batch.vertices.size()), batch.texture});
                else
                    steps.push_back({Kind::Draw, batch.call, GL_QUADS, first, GLsizei(batch.vertices.size()), 0});
            }
            batches.clear();
        };
        // Waiting draws and screen batches do not exist side by side: starting a run of batches
        // flushes the draws, and any other call flushes the batches. Steps therefore keep the
        // frame's order, and the order of the two flushes after the loop does not matter.
        for (const D3D9CapturedCall &call : capture.calls)
        {
            D3D9CapturedCall kept = call;
            kept.vertices.clear();
            calls.push_back(std::move(kept));
            // One entry is kept for each captured call, so an index means the same call in both
            // lists.
            const size_t index = calls.size() - 1;
            if (IsScreenQuad(call))
            {
                const D3D9CapturedState key = ScreenKey(call.state);
                if (!batches.empty() && !Same(key, screenKey))
                    flushScreen();
                if (batches.empty())
                {
                    flush();
                    screenCall = index;
                    screenKey = key;
                    // The run's first call now holds the shared state; Frame adds each batch's
                    // texture to it.
                    if (unified)
                        calls[index].state = key;
                }
                const uint32_t texture = call.state.texture;
                // Vertices beyond the last full quad are left out, as OpenGL does: 10 vertices
                // give quads at 0 and 4.
                for (size_t q = 0; q + 3 < call.vertices.size(); q += 4)
                {
                    const Box box = BoxOf(&call.vertices[q]);
                    ScreenBatch *target = nullptr;
                    // Walks back from the latest batch. Say batch 0 has texture A and batch 1
                    // texture B: a new A quad clear of all B quads joins batch 0, though it is
                    // then drawn before them. If it overlaps one, it would wrongly end up beneath
                    // it, so the walk stops and a third batch is made.
                    for (size_t b = batches.size(); b-- > 0;)
                    {
                        ScreenBatch &batch = batches[b];
                        // With the screen program a fill fits any batch, and a picture fits one of
                        // its texture or one that has no texture yet. Without it the whole state
                        // has to match, since the batch is drawn in that state. Joining is tested
                        // before overlap because quads inside a batch are drawn in the order
                        // added.
                        const bool joins = unified ? !texture || batch.texture == texture || !batch.texture
                                                   : batch.fill == !texture && batch.texture == texture &&
                                                         Same(call.state, capture.calls[batch.call].state);
                        if (joins)
                        {
                            target = &batch;
                            break;
                        }
                        if (std::any_of(batch.boxes.begin(), batch.boxes.end(),
                                        [&box](const Box &other) { return other.Overlaps(box); }))
                            break;
                    }
                    if (!target)
                    {
                        batches.emplace_back();
                        target = &batches.back();
                        target->call = index;
                        target->fill = !texture;
                    }
                    // A batch begun by fills takes the texture of the first picture that joins it,
                    // and from then on refuses other textures.
                    if (texture)
                        target->texture = texture;
                    for (int k = 0; k < 4; ++k)
                        target->vertices.push_back(FromCaptured(call.vertices[q + k], texture ? 1.0f : 0.0f));
                    target->boxes.push_back(box);
                }
                continue;
            }
            flushScreen();
            if (call.clear)
            {
                // Draws still waiting come before the clear in the frame, so they have to become a
                // step first.
                flush();
                steps.push_back({Kind::Clear, index, 0, 0, 0, 0});
                continue;
            }
            // Two lists of 36 triangle vertices in one state become one draw of 72. The comparison
            // covers the whole state, so a changed matrix alone keeps draws apart.
            if (!pending.empty() && IsListMode(call.mode) && call.mode == pendingMode &&
                Same(call.state, calls[pendingCall].state))
            {
                for (const D3D9CapturedVertex &v : call.vertices)
                    pending.push_back(FromCaptured(v, 0.0f));
                continue;
            }
            flush();
            for (const D3D9CapturedVertex &v : call.vertices)
                pending.push_back(FromCaptured(v, 0.0f));
            pendingCall = index;
            pendingMode = call.mode;
        }
        flush();
        flushScreen();
        gl.GenBuffers(1, &buffer);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        // The vertices are uploaded once and stay unchanged for each frame.
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(ReplayVertex)), all.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(ReplayVertex);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // With a buffer bound, these pointers are offsets into it. A vertex is 11 floats, so the
        // stride is 44 bytes, with the colour at 16 and the texture coordinates at 32. The arrays
        // stay set in this context, which is why Frame does not set them again.
        glVertexPointer(4, GL_FLOAT, stride, reinterpret_cast<const void *>(offsetof(ReplayVertex, position)));
        glColorPointer(4, GL_FLOAT, stride, reinterpret_cast<const void *>(offsetof(ReplayVertex, colour)));
        glTexCoordPointer(3, GL_FLOAT, stride, reinterpret_cast<const void *>(offsetof(ReplayVertex, texture)));
        drawCalls = 0;
        for (const Step &step : steps)
            drawCalls += step.kind == Kind::Clear ? 0 : 1;
    }

    // Sets what differs from the state OpenGL holds.
    void Apply(const D3D9CapturedState &s)
    {
        // A new context's state is not in current, so the first call sends everything, apart from
        // fog and texture values that are not in use.
        const bool all = !applied;
        const D3D9CapturedState &c = current;
        if (all || !Same(s.projection, c.projection))
        {
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(s.projection);
            // The matrix mode goes back to model-view after each change, because the model-view
            // load below does not select it.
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
            // Without the separate function, alpha is blended with the colour's factors.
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
        // Fog values are sent while fog is on, yet current takes them from unfogged states too. If
        // fog starts at 10, an unfogged draw records 50 and a fogged draw then wants 50, the
        // values look equal though OpenGL still has 10; testing c.fog sends them.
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
        // The state holds the device's texture name, which is looked up for this context's own. A
        // name without an entry binds no texture.
        if (s.texture && (all || s.texture != c.texture))
        {
            auto found = textures.find(s.texture);
            glBindTexture(GL_TEXTURE_2D, found != textures.end() ? found->second : 0);
        }
        if (s.texture && (all || !c.texture || s.envMode != c.envMode || !Same(s.combine, c.combine) ||
                          !Same(s.envColour, c.envColour) || s.rgbScale != c.rgbScale || s.alphaScale != c.alphaScale))
        {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.envMode);
            // In other modes the captured arguments are zeros, which are not values to hand to
            // OpenGL.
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

    // Needs the replay's context current. The screen flag follows whether the program is in use,
    // so it is switched where screen batches begin and end, not at each step.
    void Frame()
    {
        bool screen = false;
        for (const Step &step : steps)
        {
            const D3D9CapturedCall &call = calls[step.call];
            if (step.kind == Kind::Screen)
            {
                D3D9CapturedState state = call.state;
                // A batch of fills takes nothing from its texture, so it keeps the one already
                // bound and saves a change.
                state.texture = step.texture ? step.texture : current.texture;
                Apply(state);
                if (!screen)
                    gl.UseProgram(program);
                screen = true;
                glDrawArrays(GL_QUADS, step.first, step.count);
                continue;
            }
            if (screen)
                gl.UseProgram(0);
            screen = false;
            // Clears need their state as well: glClear obeys the scissor and the colour and depth
            // write masks.
            Apply(call.state);
            if (step.kind == Kind::Clear)
            {
                glClearColor(call.clearColour[0], call.clearColour[1], call.clearColour[2], call.clearColour[3]);
                glClearDepth(call.clearDepth);
                glClearStencil(call.clearStencil);
                glClear(call.clearMask);
            }
            else
                glDrawArrays(step.mode, step.first, step.count);
        }
        // The next frame starts with the flag false, so the program must not stay in use past the
        // end of this one.
        if (screen)
            gl.UseProgram(0);
        SDL_GL_SwapWindow(window);
        glFlush();
    }

    // The deletions act on the current context, so the replay's has to be current here. The OpenGL
    // objects go before their context and the context before its window. A second call, such as
    // the destructor's, finds the pointers null and skips them.
    void Close()
    {
        if (context)
        {
            for (const auto &texture : textures)
                glDeleteTextures(1, &texture.second);
            // The function pointer is tested because loading the functions may have failed in
            // Open.
            if (buffer && gl.DeleteBuffers)
                gl.DeleteBuffers(1, &buffer);
            if (program)
                gl.DeleteProgram(program);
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

// On failure the window and context stay in the caller's variables, possibly one without the
// other, and are the caller's to free.
bool D3D9OpenPlainContext(int width, int height, const char *title, SDL_Window *&window, void *&context,
                          std::string &error)
{
    // SDL applies these attributes when the window and context are created, so they come first,
    // and they stay set for later windows too. Version 2.1 has both the fixed-function calls and
    // the version 120 shaders used here.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context || SDL_GL_MakeCurrent(window, context) != 0)
    {
        error = std::string("no OpenGL context: ") + SDL_GetError();
        return false;
    }
    // Swaps do not wait for the display, so its refresh rate does not limit how fast frames are
    // drawn.
    SDL_GL_SetSwapInterval(0);
    return true;
}

D3D9FrameReplay::D3D9FrameReplay() : m_pImpl(std::make_unique<Impl>())
{
}

D3D9FrameReplay::~D3D9FrameReplay()
{
    Close();
}

// The choice has to be stored before opening, because Build forms the batches by it.
bool D3D9FrameReplay::Open(const D3D9FrameCapture &capture, std::string &error, bool fillsWithPictures)
{
    m_pImpl->unified = fillsWithPictures;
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

// Reads at the captured back buffer's size, with the replay's context expected to be current.
void D3D9FrameReplay::ReadBackBuffer(std::vector<uint8_t> &pixels) const
{
    D3D9ReadBackBufferBGRX(m_pImpl->width, m_pImpl->height, pixels);
}
