/*
 * Textures and plain surfaces for the Direct3D layer, kept in ordinary memory and mirrored into
 * OpenGL. A texture that is no render target holds each level's texels in its own format: a lock
 * hands out a pointer into them, and the unlock converts the level to BGRA and uploads it. A
 * render target has no such memory; its picture lives in the OpenGL texture, drawn to through a
 * framebuffer made on demand. A surface is either a view that forwards to one texture level or a
 * block of memory without OpenGL. The texture code makes the device's context current before it
 * touches OpenGL objects and puts back the texture binding it found. The free functions at the end
 * check arguments before creating objects, and recognise this code's own classes by dynamic_cast.
 */
#include "Platform/Direct3D9/D3D9Texture.h"

#include "Platform/Base/ComObject.h"
#include "Platform/Direct3D9/D3D9Device.h"

#include <SDL2/SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace
{
// The framebuffer-object extension's entry points, looked up once.
struct FramebufferFunctions
{
    PFNGLGENFRAMEBUFFERSEXTPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC framebufferTexture2D = nullptr;
    PFNGLGENRENDERBUFFERSEXTPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSEXTPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEREXTPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEEXTPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC checkFramebufferStatus = nullptr;
    // True only when the extension is there and each entry point was found; the pointers may be
    // called only then.
    bool complete = false;
};

// The static table is filled on the first call, and call_once keeps two threads from filling it
// together. Later calls return the same table, whether the lookup succeeded or not.
const FramebufferFunctions &Framebuffers()
{
    static FramebufferFunctions functions;
    static std::once_flag once;
    std::call_once(once, [] {
        // SDL answers for the context current at the first call, and that answer stays for the
        // rest of the program.
        if (!SDL_GL_ExtensionSupported("GL_EXT_framebuffer_object"))
            return;
        auto load = [](auto &pointer, const char *name) {
            pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(SDL_GL_GetProcAddress(name));
            return pointer != nullptr;
        };
        FramebufferFunctions &f = functions;
        // The chain stops at the first name not found, leaving the pointers after it null and
        // complete false.
        f.complete = load(f.genFramebuffers, "glGenFramebuffersEXT") &&
                     load(f.deleteFramebuffers, "glDeleteFramebuffersEXT") &&
                     load(f.bindFramebuffer, "glBindFramebufferEXT") &&
                     load(f.framebufferTexture2D, "glFramebufferTexture2DEXT") &&
                     load(f.genRenderbuffers, "glGenRenderbuffersEXT") &&
                     load(f.deleteRenderbuffers, "glDeleteRenderbuffersEXT") &&
                     load(f.bindRenderbuffer, "glBindRenderbufferEXT") &&
                     load(f.renderbufferStorage, "glRenderbufferStorageEXT") &&
                     load(f.framebufferRenderbuffer, "glFramebufferRenderbufferEXT") &&
                     load(f.checkFramebufferStatus, "glCheckFramebufferStatusEXT");
    });
    return functions;
}

// Decides both whether alpha is reported to the caller and whether a texture can count as
// transparent. X8R8G8B8 has a fourth byte too, but it carries no alpha.
bool HasAlpha(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8;
}

class D3D9Texture;

// A level of a texture, or memory of its own (an off-screen plain surface).
class D3D9Surface final : public ComObject<IDirect3DSurface9>
{
  public:
    D3D9Surface(D3D9Texture *texture, UINT level);
    D3D9Surface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool);

    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return Answer(riid, IID_IUnknown, object);
    }
    D3DRESOURCETYPE GetType() override
    {
        return D3DRTYPE_SURFACE;
    }
    HRESULT GetDesc(D3DSURFACE_DESC *desc) override;
    HRESULT LockRect(D3DLOCKED_RECT *locked, const RECT *rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    // Null for a surface with memory of its own. No reference is added, so the pointer is good
    // only while the surface lives.
    D3D9Texture *Texture() const
    {
        return m_pTexture;
    }
    UINT Level() const
    {
        return m_nLevel;
    }
    // Empty for a texture level, whose texels are in the texture's own Level.
    const std::vector<uint8_t> &Bits() const
    {
        return m_Bits;
    }

  private:
    ~D3D9Surface() override;

    // Null or not decides the path in GetDesc, LockRect, UnlockRect and the destructor.
    D3D9Texture *m_pTexture = nullptr; // one reference, for a level
    UINT m_nLevel = 0;
    D3DSURFACE_DESC m_Desc = {}; // of memory of its own
    std::vector<uint8_t> m_Bits;
    // Used only for memory of its own; a level's lock flag is in the texture, so that all surfaces
    // of that level share it.
    bool m_bLocked = false;
};

// Holds a reference to its device, while its surfaces hold references to it. It keeps no pointer
// back to the surfaces, so no cycle of references arises.
class D3D9Texture final : public ComObject<IDirect3DTexture9>
{
  public:
    struct Level
    {
        UINT width;
        UINT height;
        std::vector<uint8_t> bits; // rows from the top; empty for a render target
        // Set between LockRect and UnlockRect; a second lock of the level is refused meanwhile,
        // while other levels can still be locked.
        bool locked;
    };

    // Expects arguments that D3D9CreateTexture has checked: a known format, a size the driver
    // takes and a level count within the chain. Storage for every level is made here in both
    // places, so later uploads only replace texels.
    D3D9Texture(IDirect3DDevice9 *device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                D3DPOOL pool)
        : m_pDevice(device), m_nUsage(usage), m_Format(format), m_Pool(pool)
    {
        // The context must outlast the texture's OpenGL names, which the destructor deletes.
        m_pDevice->AddRef();
        for (UINT i = 0; i < levels; ++i)
        {
            Level level = {width, height, {}, false};
            if (!IsRenderTarget())
                level.bits.assign(size_t(width) * height * D3D9BytesPerPixel(format), 0);
            m_Levels.push_back(std::move(level));
            // Each side halves, rounding down, and stops at 1: 64 x 16 goes on with 32 x 8, 16 x
            // 4, 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
        // Its level 0 is all zero, so an alpha format starts fully transparent.
        m_bTransparent = HasAlpha(format) && !IsRenderTarget();
        PlatformD3D9MakeCurrent(m_pDevice);
        // The binding is context state that other drawing code may rely on, so it is read here and
        // restored after the levels are made.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glGenTextures(1, &m_nName);
        glBindTexture(GL_TEXTURE_2D, m_nName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Sampling is held to level 0. Further levels are stored and uploaded, but are not drawn
        // from while this parameter stands.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (UINT i = 0; i < m_Levels.size(); ++i)
        {
            // A level of four bytes a texel is all zero already and goes as it is: a large
            // picture's texture is made at start-up, where every copy of it counts.
            const Level &l = m_Levels[i];
            const size_t bytes = size_t(l.width) * l.height * 4;
            std::vector<uint8_t> zero;
            // The sizes differ for a render target, which has no bits, and for formats under four
            // bytes: a 640 x 480 R8G8B8 level has 921,600 bytes where OpenGL reads 1,228,800, so
            // it needs the separate zero block.
            if (l.bits.size() != bytes)
                zero.assign(bytes, 0);
            // The storage is RGBA8 whatever the Direct3D format, which is why Upload can always
            // send BGRA bytes.
            glTexImage2D(GL_TEXTURE_2D, GLint(i), GL_RGBA8, GLsizei(l.width), GLsizei(l.height), 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, zero.empty() ? l.bits.data() : zero.data());
        }
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    }

    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return Answer(riid, IID_IUnknown, object);
    }
    D3DRESOURCETYPE GetType() override
    {
        return D3DRTYPE_TEXTURE;
    }
    DWORD GetLevelCount() override
    {
        return DWORD(m_Levels.size());
    }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC *desc) override
    {
        if (level >= m_Levels.size() || !desc)
            return D3DERR_INVALIDCALL;
        *desc = {m_Format,
                 D3DRTYPE_SURFACE,
                 m_nUsage,
                 m_Pool,
                 D3DMULTISAMPLE_NONE,
                 0,
                 m_Levels[level].width,
                 m_Levels[level].height};
        return D3D_OK;
    }
    // Each call makes a new surface object, so two calls for one level give different pointers.
    // They still share texels and lock state, as both forward to this texture.
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9 **surface) override
    {
        if (!surface)
            return D3DERR_INVALIDCALL;
        *surface = nullptr;
        if (level >= m_Levels.size())
            return D3DERR_INVALIDCALL;
        *surface = new D3D9Surface(this, level);
        return D3D_OK;
    }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT *locked, const RECT *rect, DWORD) override
    {
        // A render target lives in OpenGL only, as Direct3D's default-pool targets cannot be locked.
        if (level >= m_Levels.size() || !locked || IsRenderTarget() || m_Levels[level].locked)
            return D3DERR_INVALIDCALL;
        Level &l = m_Levels[level];
        const UINT bpp = D3D9BytesPerPixel(m_Format);
        RECT whole = {0, 0, LONG(l.width), LONG(l.height)};
        // Empty and reversed rectangles are refused as well as those that reach outside the level.
        // With left below right and top below bottom, checking right and bottom against the size
        // bounds the other two edges.
        if (rect && (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
                     rect->right > whole.right || rect->bottom > whole.bottom))
            return D3DERR_INVALIDCALL;
        const RECT &r = rect ? *rect : whole;
        // The pitch is a row of the whole level, even when only a part is locked, and has no
        // padding: five R8G8B8 texels give 15 bytes.
        locked->Pitch = INT(l.width * bpp);
        // For a 64 texel wide A8R8G8B8 level and a rectangle at left 8, top 2, the offset is (2 *
        // 64 + 8) * 4 = 544 bytes. The pointer stays valid because the level's vector is not
        // resized after construction.
        locked->pBits = l.bits.data() + (size_t(r.top) * l.width + r.left) * bpp;
        l.locked = true;
        return D3D_OK;
    }
    // The locked rectangle is not remembered, so the whole level is uploaded again, however small
    // the locked part was and even if nothing was written.
    HRESULT UnlockRect(UINT level) override
    {
        if (level >= m_Levels.size() || !m_Levels[level].locked)
            return D3DERR_INVALIDCALL;
        m_Levels[level].locked = false;
        Upload(level);
        return D3D_OK;
    }

    bool IsRenderTarget() const
    {
        return (m_nUsage & D3DUSAGE_RENDERTARGET) != 0;
    }
    // The level is not range-checked; the caller must pass one below GetLevelCount.
    const Level &GetLevel(UINT level) const
    {
        return m_Levels[level];
    }
    D3DFORMAT Format() const
    {
        return m_Format;
    }
    GLuint Name() const
    {
        return m_nName;
    }
    // True while every alpha byte of level 0 is zero in a format with alpha. It is brought up to
    // date when level 0 is unlocked, not while it is being written. For a render target it stays
    // false whatever is drawn, since its texels are not in memory to look at.
    bool IsTransparent() const
    {
        return m_bTransparent;
    }
    IDirect3DDevice9 *Device() const
    {
        return m_pDevice;
    }
    // Makes the framebuffer on the first call and returns the same name afterwards. The result is
    // 0 for a texture that is no render target, without the extension, or when the driver finds
    // the combination incomplete.
    GLuint Framebuffer()
    {
        const FramebufferFunctions &f = Framebuffers();
        if (!IsRenderTarget() || !f.complete)
            return 0;
        if (m_nFramebuffer)
            return m_nFramebuffer;
        PlatformD3D9MakeCurrent(m_pDevice);
        f.genFramebuffers(1, &m_nFramebuffer);
        f.genRenderbuffers(1, &m_nDepth);
        f.bindRenderbuffer(GL_RENDERBUFFER_EXT, m_nDepth);
        // The depth buffer has the size of level 0, the only level a render target has.
        f.renderbufferStorage(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT16, GLsizei(m_Levels[0].width),
                              GLsizei(m_Levels[0].height));
        // Unbinding does not lose the buffer: it is attached below by name.
        f.bindRenderbuffer(GL_RENDERBUFFER_EXT, 0);
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
        f.bindFramebuffer(GL_FRAMEBUFFER_EXT, m_nFramebuffer);
        // Drawing goes straight into the texture's level 0, so nothing has to be copied before the
        // texture is used as a picture.
        f.framebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_nName, 0);
        f.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, m_nDepth);
        const GLenum status = f.checkFramebufferStatus(GL_FRAMEBUFFER_EXT);
        // The earlier framebuffer is bound again before the status is looked at, so that success
        // and failure both leave the caller's target in place.
        f.bindFramebuffer(GL_FRAMEBUFFER_EXT, GLuint(previous));
        if (status != GL_FRAMEBUFFER_COMPLETE_EXT)
        {
            f.deleteFramebuffers(1, &m_nFramebuffer);
            f.deleteRenderbuffers(1, &m_nDepth);
            // Zeroed names make the next call try again, and keep the destructor from deleting
            // them a second time.
            m_nFramebuffer = m_nDepth = 0;
        }
        return m_nFramebuffer;
    }

  private:
    ~D3D9Texture() override
    {
        PlatformD3D9MakeCurrent(m_pDevice);
        // A name other than 0 also means that the entry points were found, so they can be called
        // without looking at complete.
        if (m_nFramebuffer)
        {
            Framebuffers().deleteFramebuffers(1, &m_nFramebuffer);
            Framebuffers().deleteRenderbuffers(1, &m_nDepth);
        }
        glDeleteTextures(1, &m_nName);
        // The device goes last, as the deletions above need its context.
        m_pDevice->Release();
    }

    // Sends one level's memory to OpenGL. It is reached only through UnlockRect, and a render
    // target cannot be locked, so the level's bits are never empty here.
    void Upload(UINT level)
    {
        const Level &l = m_Levels[level];
        if (level == 0)
            m_bTransparent = HasAlpha(m_Format) && AllAlphaZero(l.bits);
        // A8R8G8B8 is OpenGL's BGRA byte for byte; other formats are converted into memory
        // that the conversion fills whole.
        std::unique_ptr<uint8_t[]> converted;
        // Points at the level's own bytes or at the converted copy, which is declared outside the
        // branch so that it lives until OpenGL has read it.
        const uint8_t *bgra = l.bits.data();
        if (m_Format != D3DFMT_A8R8G8B8)
        {
            const size_t bytes = size_t(l.width) * l.height * 4;
            converted.reset(new uint8_t[bytes]);
            D3D9ToBgra(m_Format, l.bits.data(), l.width * l.height, converted.get());
            if (!HasAlpha(m_Format))
                for (size_t i = 3; i < bytes; i += 4)
                    converted[i] = 0xFF;
            bgra = converted.get();
        }
        PlatformD3D9MakeCurrent(m_pDevice);
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, m_nName);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(l.width), GLsizei(l.height), GL_BGRA,
                        GL_UNSIGNED_BYTE, bgra);
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    }

    // Of A8R8G8B8 texels: the alpha byte is each fourth.
    static bool AllAlphaZero(const std::vector<uint8_t> &bgra)
    {
        // Stops at the first alpha that is not zero, so only a fully transparent picture is read
        // to its end.
        for (size_t i = 3; i < bgra.size(); i += 4)
            if (bgra[i])
                return false;
        return true;
    }

    IDirect3DDevice9 *m_pDevice;
    DWORD m_nUsage;
    D3DFORMAT m_Format;
    D3DPOOL m_Pool;
    // Filled in the constructor and not resized afterwards; pointers from LockRect and references
    // from GetLevel depend on that.
    std::vector<Level> m_Levels;
    bool m_bTransparent = false;
    GLuint m_nName = 0;
    // This and the depth buffer's name are 0 until Framebuffer succeeds, and are set and cleared
    // together.
    GLuint m_nFramebuffer = 0;
    GLuint m_nDepth = 0;
};

D3D9Surface::D3D9Surface(D3D9Texture *texture, UINT level) : m_pTexture(texture), m_nLevel(level)
{
    // Keeps the texture alive for as long as one of its surfaces is held, even after the caller
    // has released the texture itself.
    m_pTexture->AddRef();
}

D3D9Surface::D3D9Surface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool)
    : m_Desc{format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0, width, height},
      m_Bits(size_t(width) * height * D3D9BytesPerPixel(format), 0)
{
}

D3D9Surface::~D3D9Surface()
{
    if (m_pTexture)
        m_pTexture->Release();
}

HRESULT D3D9Surface::GetDesc(D3DSURFACE_DESC *desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    // m_Desc is left empty for a level, so the texture has to answer.
    if (m_pTexture)
        return m_pTexture->GetLevelDesc(m_nLevel, desc);
    *desc = m_Desc;
    return D3D_OK;
}

// For memory of its own the rules are those of the texture's LockRect, with the same rectangle
// check and unpadded pitch, but no OpenGL is involved and the unlock uploads nothing.
HRESULT D3D9Surface::LockRect(D3DLOCKED_RECT *locked, const RECT *rect, DWORD flags)
{
    if (m_pTexture)
        return m_pTexture->LockRect(m_nLevel, locked, rect, flags);
    if (!locked || m_bLocked)
        return D3DERR_INVALIDCALL;
    const UINT bpp = D3D9BytesPerPixel(m_Desc.Format);
    RECT whole = {0, 0, LONG(m_Desc.Width), LONG(m_Desc.Height)};
    if (rect && (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
                 rect->right > whole.right || rect->bottom > whole.bottom))
        return D3DERR_INVALIDCALL;
    const RECT &r = rect ? *rect : whole;
    locked->Pitch = INT(m_Desc.Width * bpp);
    locked->pBits = m_Bits.data() + (size_t(r.top) * m_Desc.Width + r.left) * bpp;
    m_bLocked = true;
    return D3D_OK;
}

HRESULT D3D9Surface::UnlockRect()
{
    if (m_pTexture)
        return m_pTexture->UnlockRect(m_nLevel);
    if (!m_bLocked)
        return D3DERR_INVALIDCALL;
    m_bLocked = false;
    return D3D_OK;
}
} // namespace

// Also the list of supported formats: 0 means unsupported, and both create functions refuse such a
// format, so no texture or surface is made with texels of no size.
UINT D3D9BytesPerPixel(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_L8:
        return 1;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_R5G6B5:
        return 2;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    default:
        return 0;
    }
}

// Converts count texels that lie without gaps, writing four bytes for each. Rows do not matter to
// it, so a whole level goes in one call with width * height. The two blocks must not overlap. An
// unsupported format gives zeros.
void D3D9ToBgra(D3DFORMAT format, const uint8_t *source, UINT count, uint8_t *bgra)
{
    // 5 and 6 bits widened so that the top value becomes 255.
    auto widen5 = [](unsigned v) { return uint8_t((v << 3) | (v >> 2)); };
    // The top bits are repeated in the freed low bits. Five bits: 31 gives 248 | 7 = 255 and 16
    // gives 128 | 4 = 132. Six bits: 63 gives 252 | 3 = 255 and 32 gives 128 | 2 = 130.
    auto widen6 = [](unsigned v) { return uint8_t((v << 2) | (v >> 4)); };
    for (UINT i = 0; i < count; ++i, bgra += 4)
    {
        switch (format)
        {
        case D3DFMT_L8:
            bgra[0] = bgra[1] = bgra[2] = source[i];
            bgra[3] = 0xFF;
            break;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_R5G6B5: {
            // The low byte comes first. Bytes 00 F8 in R5G6B5 make 0xF800: red is 31 and widens to
            // 255, green and blue are 0, so the result is 00 00 FF FF.
            const unsigned v = source[i * 2] | (unsigned(source[i * 2 + 1]) << 8);
            if (format == D3DFMT_X1R5G5B5)
            {
                // The unused top bit is masked away.
                bgra[2] = widen5((v >> 10) & 0x1F);
                bgra[1] = widen5((v >> 5) & 0x1F);
            }
            else
            {
                bgra[2] = widen5((v >> 11) & 0x1F);
                bgra[1] = widen6((v >> 5) & 0x3F);
            }
            bgra[0] = widen5(v & 0x1F);
            bgra[3] = 0xFF;
            break;
        }
        case D3DFMT_R8G8B8:
            // The texels already lie as blue, green, red in memory, so the bytes keep their order.
            std::memcpy(bgra, source + i * 3, 3);
            bgra[3] = 0xFF;
            break;
        case D3DFMT_A8R8G8B8:
            std::memcpy(bgra, source + i * 4, 4);
            break;
        case D3DFMT_X8R8G8B8:
            // The fourth byte is undefined in this format, so it is not copied but set to opaque.
            std::memcpy(bgra, source + i * 4, 3);
            bgra[3] = 0xFF;
            break;
        default:
            std::memset(bgra, 0, 4);
            break;
        }
    }
}

// The result pointer is cleared before the other checks, so a failed call leaves null there. The
// context is made current early because the size limit is asked of the driver.
HRESULT D3D9CreateTexture(IDirect3DDevice9 *device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9 **texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // OpenGL has no palettised target, and the layer keeps sizes to what a texture of the driver takes.
    if (!device || !PlatformD3D9MakeCurrent(device))
        return D3DERR_INVALIDCALL;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width == 0 || height == 0 || width > UINT(largest) || height > UINT(largest))
        return D3DERR_INVALIDCALL;
    if (D3D9BytesPerPixel(format) == 0)
        return D3DERR_NOTAVAILABLE;
    // Only the default and managed pools are accepted; memory without a texture comes from
    // D3D9CreatePlainSurface.
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    const bool target = (usage & D3DUSAGE_RENDERTARGET) != 0;
    // Any usage other than render target is refused. A render target must be in the default pool
    // and may ask for 0 or 1 levels.
    if ((usage & ~DWORD(D3DUSAGE_RENDERTARGET)) || (target && (pool != D3DPOOL_DEFAULT || levels > 1)))
        return D3DERR_INVALIDCALL;
    // Counts the levels down to 1 x 1, the longer side deciding: 256 x 64 takes eight halvings and
    // so has 9 levels.
    UINT chain = 1;
    for (UINT w = width, h = height; w > 1 || h > 1; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1)
        ++chain;
    // A count of 0 asks for the full chain, and one beyond the chain is cut to it; a render target
    // gets a single level instead.
    if (levels == 0 || levels > chain)
        levels = target ? 1 : chain;
    *texture = new D3D9Texture(device, width, height, levels, usage, format, pool);
    return D3D_OK;
}

// Needs no device, as the surface is plain memory. The limit of 16384 a side keeps width * height
// within 32 bits and a four-byte surface to 1 GiB at most.
HRESULT D3D9CreatePlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9 **surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
        (pool != D3DPOOL_SCRATCH && pool != D3DPOOL_SYSTEMMEM))
        return D3DERR_INVALIDCALL;
    if (D3D9BytesPerPixel(format) == 0)
        return D3DERR_NOTAVAILABLE;
    *surface = new D3D9Surface(width, height, format, pool);
    return D3D_OK;
}

// A null pointer or a texture of another class gives false and leaves info as it was. The size is
// that of level 0, and bottomUp tells the caller that a render target's rows run the other way
// from uploaded ones.
bool D3D9GetTextureInfo(IDirect3DBaseTexture9 *texture, D3D9TextureInfo &info)
{
    D3D9Texture *ours = dynamic_cast<D3D9Texture *>(texture);
    if (!ours)
        return false;
    info.name = ours->Name();
    info.width = ours->GetLevel(0).width;
    info.height = ours->GetLevel(0).height;
    info.bottomUp = ours->IsRenderTarget();
    info.hasAlpha = HasAlpha(ours->Format());
    info.transparent = ours->IsTransparent();
    return true;
}

// Only level 0 of a texture has a framebuffer. The size is written before the framebuffer is asked
// for, so it can be set although the result is 0; the caller must go by the result.
unsigned int D3D9RenderTargetFramebuffer(IDirect3DSurface9 *surface, UINT &width, UINT &height)
{
    D3D9Surface *ours = dynamic_cast<D3D9Surface *>(surface);
    if (!ours || !ours->Texture() || ours->Level() != 0)
        return 0;
    width = ours->Texture()->GetLevel(0).width;
    height = ours->Texture()->GetLevel(0).height;
    return ours->Texture()->Framebuffer();
}

// Gives any of this code's surfaces as BGRA rows from the top without padding. Texels held in
// memory are converted from there without asking OpenGL; only a render target has to be read back
// from the driver.
HRESULT D3D9ReadSurface(IDirect3DSurface9 *surface, std::vector<uint8_t> &bgra, UINT &width, UINT &height)
{
    D3D9Surface *ours = dynamic_cast<D3D9Surface *>(surface);
    if (!ours)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    ours->GetDesc(&desc);
    width = desc.Width;
    height = desc.Height;
    bgra.assign(size_t(width) * height * 4, 0);
    D3D9Texture *texture = ours->Texture();
    if (!texture)
    {
        D3D9ToBgra(desc.Format, ours->Bits().data(), width * height, bgra.data());
        return D3D_OK;
    }
    if (!texture->IsRenderTarget())
    {
        // This is the memory copy, so during a lock it already shows what has been written, before
        // the upload.
        D3D9ToBgra(desc.Format, texture->GetLevel(ours->Level()).bits.data(), width * height, bgra.data());
        return D3D_OK;
    }
    // A render target's OpenGL rows run from the bottom.
    PlatformD3D9MakeCurrent(texture->Device());
    std::vector<uint8_t> rows(bgra.size());
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture->Name());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads the whole level, so rows must hold every texel of it.
    glGetTexImage(GL_TEXTURE_2D, GLint(ours->Level()), GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    const size_t stride = size_t(width) * 4;
    // Turns the rows over: with a height of 4, row 0 of the result comes from row 3 and row 3 from
    // row 0.
    for (UINT y = 0; y < height; ++y)
        std::memcpy(&bgra[y * stride], &rows[(height - 1 - y) * stride], stride);
    return D3D_OK;
}

// The filter belongs to the texture object, so it holds for later draws until the next call; a new
// texture starts with nearest. Neither choice blends between levels. A null or foreign texture is
// ignored.
void D3D9SetTextureFilter(IDirect3DBaseTexture9 *texture, bool linear)
{
    D3D9Texture *ours = dynamic_cast<D3D9Texture *>(texture);
    if (!ours)
        return;
    PlatformD3D9MakeCurrent(ours->Device());
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, ours->Name());
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
}
