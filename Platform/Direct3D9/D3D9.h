// The Direct3D 9 interface, as far as the system calls it, on OpenGL 2.1's fixed-function pipeline.
//
// A device draws into the OpenGL context of an SDL window; Mesa's llvmpipe renders it when there
// is no graphics hardware. Declaration order follows Direct3D 9's, with the operations the system
// does not call left out.
#pragma once

#include "Platform/Base/ComBase.h"
#include "Platform/Base/WinDef.h"

typedef DWORD D3DCOLOR;
#define D3DCOLOR_ARGB(a, r, g, b) ((D3DCOLOR)((((a)&0xff) << 24) | (((r)&0xff) << 16) | (((g)&0xff) << 8) | ((b)&0xff)))
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xff, r, g, b)

#define D3D_SDK_VERSION 32
#define D3D_SDK_VERSION_31 31
#define D3DADAPTER_DEFAULT 0

typedef enum _D3DDEVTYPE
{
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_NULLREF = 4,
} D3DDEVTYPE;

typedef enum _D3DFORMAT
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    // The block-compressed texture formats, named by their four characters.
    D3DFMT_DXT1 = 0x31545844,
    D3DFMT_DXT3 = 0x33545844,
    D3DFMT_DXT5 = 0x35545844,
} D3DFORMAT;

typedef enum _D3DMULTISAMPLE_TYPE
{
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_NONMASKABLE = 1,
} D3DMULTISAMPLE_TYPE;

typedef enum _D3DSWAPEFFECT
{
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
} D3DSWAPEFFECT;

typedef struct _D3DPRESENT_PARAMETERS_
{
    UINT BackBufferWidth; // 0 in a window: the window's client size
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
} D3DPRESENT_PARAMETERS;

#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000L
#define D3DPRESENT_INTERVAL_ONE 0x00000001L
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000L

#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020L
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040L
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000080L

// The device's capabilities; the leading fields of Direct3D 9's record, in its order.
typedef struct _D3DCAPS9
{
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD Caps;
    DWORD Caps2;
    DWORD Caps3;
    DWORD PresentationIntervals;
    DWORD CursorCaps;
    DWORD DevCaps;
} D3DCAPS9;

#define D3DCURSORCAPS_COLOR 0x00000001L
#define D3DCURSORCAPS_LOWRES 0x00000002L
#define D3DCURSOR_IMMEDIATE_UPDATE 0x00000001L

typedef struct _D3DRECT
{
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
} D3DRECT;

#define D3DCLEAR_TARGET 0x00000001L
#define D3DCLEAR_ZBUFFER 0x00000002L
#define D3DCLEAR_STENCIL 0x00000004L

#define _FACD3D 0x876
#define MAKE_D3DHRESULT(code) MAKE_HRESULT(1, _FACD3D, code)
#define D3D_OK S_OK
#define D3DERR_WRONGTEXTUREFORMAT MAKE_D3DHRESULT(2072)
#define D3DERR_DRIVERINTERNALERROR MAKE_D3DHRESULT(2087)
#define D3DERR_NOTFOUND MAKE_D3DHRESULT(2150)
#define D3DERR_MOREDATA MAKE_D3DHRESULT(2151)
#define D3DERR_DEVICELOST MAKE_D3DHRESULT(2152)
#define D3DERR_DEVICENOTRESET MAKE_D3DHRESULT(2153)
#define D3DERR_NOTAVAILABLE MAKE_D3DHRESULT(2154)
#define D3DERR_OUTOFVIDEOMEMORY MAKE_D3DHRESULT(380)
#define D3DERR_INVALIDDEVICE MAKE_D3DHRESULT(2155)
#define D3DERR_INVALIDCALL MAKE_D3DHRESULT(2156)
#define D3DERR_DRIVERINVALIDCALL MAKE_D3DHRESULT(2157)
#define D3DERR_WASSTILLDRAWING MAKE_D3DHRESULT(540)

// Render states the device keeps (the value of a float state is the float's bits).
typedef enum _D3DRENDERSTATETYPE
{
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_LIGHTING = 137,
    D3DRS_CULLMODE = 22,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_ALPHAREF = 24,  // 0 to 255
    D3DRS_ALPHAFUNC = 25, // a D3DCMPFUNC; a texel's alpha compared with the reference
    D3DRS_AMBIENT = 139,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    D3DRS_FORCE_DWORD = 0x7fffffff,
} D3DRENDERSTATETYPE;

typedef enum _D3DCULL
{
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
} D3DCULL;

// The comparisons of the alpha test.
typedef enum _D3DCMPFUNC
{
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
} D3DCMPFUNC;

typedef enum _D3DBLEND
{
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
} D3DBLEND;

// Texture-stage states: the device keeps every state of every stage; the colour and alpha
// operations and their arguments take effect.
typedef enum _D3DTEXTURESTAGESTATETYPE
{
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28,
    D3DTSS_CONSTANT = 32,
    D3DTSS_FORCE_DWORD = 0x7fffffff,
} D3DTEXTURESTAGESTATETYPE;

typedef enum _D3DTEXTUREOP
{
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9,
    D3DTOP_SUBTRACT = 10,
} D3DTEXTUREOP;

// D3DTSS_TEXTURETRANSFORMFLAGS
#define D3DTTFF_DISABLE 0
#define D3DTTFF_COUNT2 2
// D3DTSS_TEXCOORDINDEX: coordinates generated from camera-space normals
#define D3DTSS_TCI_PASSTHRU 0x00000000
#define D3DTSS_TCI_CAMERASPACENORMAL 0x00010000

#define D3DTA_SELECTMASK 0x0000000f
#define D3DTA_DIFFUSE 0x00000000
#define D3DTA_CURRENT 0x00000001
#define D3DTA_TEXTURE 0x00000002
#define D3DTA_TFACTOR 0x00000003
#define D3DTA_COMPLEMENT 0x00000010
#define D3DTA_ALPHAREPLICATE 0x00000020

// The number of texture stages the device has.
#define D3D9_TEXTURE_STAGES 8

typedef enum _D3DTRANSFORMSTATETYPE
{
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_FORCE_DWORD = 0x7fffffff, // world matrices lie above 255
} D3DTRANSFORMSTATETYPE;
#define D3DTS_WORLDMATRIX(index) (D3DTRANSFORMSTATETYPE)((index) + 256)
#define D3DTS_WORLD D3DTS_WORLDMATRIX(0)

// Row-major, as Direct3D's: a point is a row vector multiplied from the left.
typedef struct _D3DMATRIX
{
    FLOAT m[4][4];
} D3DMATRIX;

typedef enum _D3DPOOL
{
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
} D3DPOOL;

#define D3DUSAGE_RENDERTARGET 0x00000001L
#define D3DUSAGE_DEPTHSTENCIL 0x00000002L
#define D3DUSAGE_WRITEONLY 0x00000008L

#define D3DLOCK_READONLY 0x00000010L
#define D3DLOCK_DISCARD 0x00002000L
#define D3DLOCK_NOSYSLOCK 0x00000800L
#define D3DLOCK_NO_DIRTY_UPDATE 0x00008000L

typedef enum _D3DRESOURCETYPE
{
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
} D3DRESOURCETYPE;

// Flexible vertex format: the components a vertex holds, in this order. A vertex has one position:
// XYZ (through the transforms) or XYZRHW (already transformed: screen pixels of the render target,
// depth 0 to 1 and the reciprocal of w; no normal).
#define D3DFVF_XYZ 0x002
#define D3DFVF_XYZRHW 0x004
#define D3DFVF_NORMAL 0x010
#define D3DFVF_PSIZE 0x020
#define D3DFVF_DIFFUSE 0x040
#define D3DFVF_TEX1 0x100

typedef enum _D3DPRIMITIVETYPE
{
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
} D3DPRIMITIVETYPE;

typedef struct _D3DVECTOR
{
    float x;
    float y;
    float z;
} D3DVECTOR;

typedef struct _D3DCOLORVALUE
{
    float r;
    float g;
    float b;
    float a;
} D3DCOLORVALUE;

typedef struct _D3DMATERIAL9
{
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
} D3DMATERIAL9;

typedef enum _D3DLIGHTTYPE
{
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
} D3DLIGHTTYPE;

typedef struct _D3DLIGHT9
{
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction; // where the light travels
    float Range;
    float Falloff;
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta; // inner cone, radians
    float Phi;   // outer cone, radians
} D3DLIGHT9;

typedef struct _D3DSURFACE_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
} D3DSURFACE_DESC;

typedef struct _D3DVIEWPORT9
{
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
} D3DVIEWPORT9;

typedef struct _D3DLOCKED_RECT
{
    INT Pitch;
    void *pBits;
} D3DLOCKED_RECT;

typedef enum _D3DZBUFFERTYPE
{
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
    D3DZB_USEW = 2,
} D3DZBUFFERTYPE;

typedef enum _D3DFILLMODE
{
    D3DFILL_POINT = 1,
    D3DFILL_WIREFRAME = 2,
    D3DFILL_SOLID = 3,
} D3DFILLMODE;

typedef enum _D3DFOGMODE
{
    D3DFOG_NONE = 0,
    D3DFOG_EXP = 1,
    D3DFOG_EXP2 = 2,
    D3DFOG_LINEAR = 3,
} D3DFOGMODE;

struct _RGNDATA;
typedef struct _RGNDATA RGNDATA;

inline constexpr GUID IID_IDirect3D9 = {0x81BDCBCA, 0x64D4, 0x426D, {0xAE, 0x8D, 0xAD, 0x01, 0x47, 0xF4, 0x27, 0x5C}};
inline constexpr GUID IID_IDirect3DDevice9 = {
    0xD0223B96, 0xBF7A, 0x43FD, {0x92, 0xBD, 0xA4, 0x3B, 0x0D, 0x82, 0xB9, 0xEB}};

class IDirect3DResource9 : public IUnknown
{
  public:
    virtual D3DRESOURCETYPE GetType() = 0;

  protected:
    ~IDirect3DResource9() = default;
};

// A surface: a level of a texture or an off-screen plain surface. Locked rows run from the top,
// Pitch bytes apart, in the surface's format.
class IDirect3DSurface9 : public IDirect3DResource9
{
  public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC *desc) = 0;
    // A null rect locks the whole surface.
    virtual HRESULT LockRect(D3DLOCKED_RECT *locked, const RECT *rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;

  protected:
    ~IDirect3DSurface9() = default;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9
{
  public:
    virtual DWORD GetLevelCount() = 0;

  protected:
    ~IDirect3DBaseTexture9() = default;
};

// A texture of one or more levels. What is written into a locked level reaches the texture that
// draws when the level is unlocked.
class IDirect3DTexture9 : public IDirect3DBaseTexture9
{
  public:
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC *desc) = 0;
    // The level as a surface, with a reference for the caller.
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9 **surface) = 0;
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT *locked, const RECT *rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;

  protected:
    ~IDirect3DTexture9() = default;
};
typedef IDirect3DTexture9 *LPDIRECT3DTEXTURE9;

// Vertices in memory (the managed pool): Lock hands out bytes from an offset (size 0: to the
// end), and what is written there draws once the buffer is unlocked.
class IDirect3DVertexBuffer9 : public IDirect3DResource9
{
  public:
    virtual HRESULT Lock(UINT offset, UINT size, void **data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;

  protected:
    ~IDirect3DVertexBuffer9() = default;
};
typedef IDirect3DVertexBuffer9 *LPDIRECT3DVERTEXBUFFER9;

// Indices of 16 or 32 bits, locked as vertex buffers are.
class IDirect3DIndexBuffer9 : public IDirect3DResource9
{
  public:
    virtual HRESULT Lock(UINT offset, UINT size, void **data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;

  protected:
    ~IDirect3DIndexBuffer9() = default;
};
typedef IDirect3DIndexBuffer9 *LPDIRECT3DINDEXBUFFER9;

class IDirect3DDevice9 : public IUnknown
{
  public:
    // D3D_OK while the device can draw; D3DERR_DEVICELOST while it cannot, then
    // D3DERR_DEVICENOTRESET once Reset may bring it back.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9 *caps) = 0;
    // The cursor image from a 32-bit A8R8G8B8 surface, with its hot spot.
    virtual HRESULT SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9 *image);
    // Screen coordinates; moves the device's own cursor image.
    virtual void SetCursorPosition(int x, int y, DWORD flags) = 0;
    // Returns the cursor's previous visibility.
    virtual BOOL ShowCursor(BOOL show) = 0;
    // Sets the back buffer up again with new parameters (0 sizes are filled in, as Direct3D does).
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS *parameters) = 0;
    // Shows the back buffer; only the whole buffer in the device's window can be presented.
    virtual HRESULT Present(const RECT *sourceRect, const RECT *destRect, HWND destWindowOverride,
                            const RGNDATA *dirtyRegion) = 0;
    // Levels 0 make the whole chain down to 1 by 1. Formats: X1R5G5B5, R5G6B5, R8G8B8, A8R8G8B8,
    // X8R8G8B8 (and L8); render targets have one level in the default pool.
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9 **texture, HANDLE *sharedHandle);
    // Scratch (or system-memory) surfaces only: memory to lock, not to draw.
    virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9 **surface, HANDLE *sharedHandle);
    // Buffers in memory, whatever the pool; the vertex format argument is not read.
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9 **buffer, HANDLE *sharedHandle);
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9 **buffer, HANDLE *sharedHandle);
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Clears the whole back buffer (count 0, rects null) or the given rectangles of it.
    virtual HRESULT Clear(DWORD count, const D3DRECT *rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;
    // Projection, view, world 0 and the stages' texture transforms.
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX *matrix);
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX *matrix);
    // The rectangle of the render target drawn into (from its top left) and its depth range; the
    // whole target again after SetRenderTarget or Reset. A rectangle outside the target is refused.
    // Vertices through the transforms fill the rectangle; transformed vertices (XYZRHW) and the D3DX
    // sprite, font and line keep their screen pixels and are clipped to it.
    virtual HRESULT SetViewport(const D3DVIEWPORT9 *viewport);
    virtual HRESULT GetViewport(D3DVIEWPORT9 *viewport);
    virtual HRESULT SetMaterial(const D3DMATERIAL9 *material);
    virtual HRESULT GetMaterial(D3DMATERIAL9 *material);
    // Lights in world space, by any index; at most eight are enabled at once (OpenGL's lights).
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT9 *light);
    virtual HRESULT GetLight(DWORD index, D3DLIGHT9 *light);
    virtual HRESULT LightEnable(DWORD index, BOOL enable);
    virtual HRESULT GetLightEnable(DWORD index, BOOL *enable);
    // A state of the table above; D3DERR_INVALIDCALL for a state or value the device does not keep.
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD *value);
    // The stage's texture, with a reference for the caller (null when none is set).
    virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9 **texture);
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9 *texture);
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD *value);
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    // From stream 0 with the vertex format set; a range outside the buffers is refused.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                         UINT startIndex, UINT primitiveCount);
    // From the caller's memory: the primitives' vertices, stride bytes apart, in the vertex format
    // set (the caller vouches for their number, as Direct3D has no length to check). Stream 0 is
    // unset afterwards, as in Direct3D.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void *vertexData, UINT stride);
    virtual HRESULT SetFVF(DWORD fvf);
    virtual HRESULT GetFVF(DWORD *fvf);
    // Stream 0 only; the device holds a reference to the buffer.
    virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9 *buffer, UINT offset, UINT stride);
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9 *buffer);

  protected:
    ~IDirect3DDevice9() = default;
};

// A device without the fixed-function 3D calls (the tests' recording devices) refuses them.
inline HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9 **, HANDLE *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9 **, HANDLE *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9 *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::GetMaterial(D3DMATERIAL9 *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::SetLight(DWORD, const D3DLIGHT9 *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::GetLight(DWORD, D3DLIGHT9 *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::LightEnable(DWORD, BOOL)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::GetLightEnable(DWORD, BOOL *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void *, UINT)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::SetFVF(DWORD)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::GetFVF(DWORD *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::SetStreamSource(UINT, IDirect3DVertexBuffer9 *, UINT, UINT)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9 *)
{
    return D3DERR_INVALIDCALL;
}

// A device without these (the tests' recording devices) refuses them.
inline HRESULT IDirect3DDevice9::SetCursorProperties(UINT, UINT, IDirect3DSurface9 *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9 **,
                                               HANDLE *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT, UINT, D3DFORMAT, D3DPOOL, IDirect3DSurface9 **,
                                                             HANDLE *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9 *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9 *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::GetTexture(DWORD, IDirect3DBaseTexture9 **)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::SetTexture(DWORD, IDirect3DBaseTexture9 *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD *)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD)
{
    return D3DERR_INVALIDCALL;
}

// A device without render states (the tests' recording devices) refuses them.
inline HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE, DWORD)
{
    return D3DERR_INVALIDCALL;
}

inline HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE, DWORD *)
{
    return D3DERR_INVALIDCALL;
}
typedef IDirect3DDevice9 *LPDIRECT3DDEVICE9;

class IDirect3D9 : public IUnknown
{
  public:
    virtual UINT GetAdapterCount() = 0;
    // Answers for textures of the block-compressed formats (DXT1, DXT3, DXT5) on the display
    // format X8R8G8B8: D3D_OK when OpenGL offers S3TC compression (asked once of a hidden
    // context), D3DERR_NOTAVAILABLE without it, for any other format, resource or display format.
    // D3DERR_INVALIDCALL for an adapter other than the default.
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    // The device draws into the device window's OpenGL context (hDeviceWindow of the parameters,
    // else the focus window). Only the default adapter and the hardware device type exist.
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS *parameters, IDirect3DDevice9 **device) = 0;

  protected:
    ~IDirect3D9() = default;
};
typedef IDirect3D9 *LPDIRECT3D9;

// Null for an SDK version other than D3D_SDK_VERSION or 31.
IDirect3D9 *Direct3DCreate9(UINT sdkVersion);
