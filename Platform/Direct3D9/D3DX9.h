// The D3DX 9 utility objects and helpers the system calls, beside the Direct3D 9 device they work
// on: the sprite (2D images in screen coordinates), the line (polylines in screen coordinates),
// drawing into a texture, saving a surface as a BMP file in memory, and the matrix helpers.
//
// A D3DX object holds one reference to its device. Between OnLostDevice and OnResetDevice it
// refuses to draw, as D3DX objects whose default-pool resources are gone do. Declaration order
// follows D3DX's, with the operations the system does not call left out.
#pragma once

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Direct3D9/WinGdiFont.h"

struct D3DXVECTOR2
{
    FLOAT x;
    FLOAT y;
};

struct D3DXVECTOR3
{
    FLOAT x;
    FLOAT y;
    FLOAT z;
};

struct D3DXQUATERNION
{
    FLOAT x;
    FLOAT y;
    FLOAT z;
    FLOAT w;
};

struct D3DXMATRIX : public D3DMATRIX
{
};

#define D3DXERR_INVALIDDATA MAKE_HRESULT(1, 0x877, 2905)

// Sprite Begin flags
#define D3DXSPRITE_DONOTSAVESTATE 0x00000001L
#define D3DXSPRITE_ALPHABLEND 0x00000010L

// Filters
#define D3DX_DEFAULT ((UINT)-1)
#define D3DX_FILTER_NONE 0x00000001L
#define D3DX_FILTER_POINT 0x00000002L
#define D3DX_FILTER_LINEAR 0x00000003L

typedef enum _D3DXIMAGE_FILEFORMAT
{
    D3DXIFF_BMP = 0,
    D3DXIFF_TGA = 3,
} D3DXIMAGE_FILEFORMAT;

typedef struct _D3DXIMAGE_INFO
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
} D3DXIMAGE_INFO;

struct tagPALETTEENTRY;
typedef struct tagPALETTEENTRY PALETTEENTRY;

// Draws textures as screen-aligned quads: a texture's texel lands on one pixel when drawn at an
// integer position without scaling.
class ID3DXSprite : public IUnknown
{
  public:
    virtual HRESULT GetTransform(D3DXMATRIX *transform) = 0;
    // Applied to every sprite drawn: (x, y) becomes (x m11 + y m21 + m41, x m12 + y m22 + m42).
    virtual HRESULT SetTransform(const D3DXMATRIX *transform) = 0;
    // Kept for billboarded and sorted sprites, which the layer does not draw.
    virtual HRESULT SetWorldViewRH(const D3DXMATRIX *world, const D3DXMATRIX *view) = 0;
    // Saves the drawing state it changes; End puts it back.
    virtual HRESULT Begin(DWORD flags) = 0;
    // The source rectangle of the texture (null: all of it), its point centre placed at position,
    // its texels modulated by the colour.
    virtual HRESULT Draw(IDirect3DTexture9 *texture, const RECT *source, const D3DXVECTOR3 *centre,
                         const D3DXVECTOR3 *position, D3DCOLOR colour) = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

  protected:
    ~ID3DXSprite() = default;
};
typedef ID3DXSprite *LPD3DXSPRITE;

// Polylines of width 1, without pattern or antialiasing, through pixel centres.
class ID3DXLine : public IUnknown
{
  public:
    virtual HRESULT Begin() = 0;
    // Outside Begin and End the line begins and ends itself.
    virtual HRESULT Draw(const D3DXVECTOR2 *points, DWORD count, D3DCOLOR colour) = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

  protected:
    ~ID3DXLine() = default;
};
typedef ID3DXLine *LPD3DXLINE;

class ID3DXBuffer : public IUnknown
{
  public:
    virtual void *GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

  protected:
    ~ID3DXBuffer() = default;
};
typedef ID3DXBuffer *LPD3DXBUFFER;

// Draws a scene into level 0 of a render-target texture instead of the back buffer.
class ID3DXRenderToSurface : public IUnknown
{
  public:
    virtual HRESULT BeginScene(IDirect3DSurface9 *surface, const D3DVIEWPORT9 *viewport) = 0;
    virtual HRESULT EndScene(DWORD mipFilter) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

  protected:
    ~ID3DXRenderToSurface() = default;
};
typedef ID3DXRenderToSurface *LPD3DXRENDERTOSURFACE;

typedef struct _D3DXFONT_DESCA
{
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    CHAR FaceName[LF_FACESIZE];
} D3DXFONT_DESCA;

// Text of the system code page drawn from a glyph texture as quads modulated by the colour, with
// alpha blending: lines break at line feeds only, alignment DT_LEFT, DT_CENTER or DT_RIGHT within
// the rectangle (DT_VCENTER: the block of lines centred in its height too), clipped to it unless
// DT_NOCLIP. DT_CALCRECT draws nothing and gives the rectangle the text takes where it would be
// drawn (all zeros for no text). The GDI font and memory device context behind it are the font's
// own.
class ID3DXFont : public IUnknown
{
  public:
    virtual HRESULT GetDevice(IDirect3DDevice9 **device) = 0;
    virtual HRESULT GetDescA(D3DXFONT_DESCA *desc) = 0;
    virtual HDC GetDC() = 0;
    // The sprite is not used: text is drawn straight. Returns the height of the text, 0 on failure.
    virtual INT DrawTextA(ID3DXSprite *sprite, LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR colour) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

  protected:
    ~ID3DXFont() = default;
};
typedef ID3DXFont *LPD3DXFONT;

HRESULT D3DXCreateSprite(IDirect3DDevice9 *device, ID3DXSprite **sprite);
// D3DXERR_INVALIDDATA when no face can be opened.
HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9 *device, const D3DXFONT_DESCA *desc, ID3DXFont **font);
HRESULT D3DXCreateLine(IDirect3DDevice9 *device, ID3DXLine **line);
// Surfaces of the size and format given; a depth buffer is always D3DFMT_D16.
HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9 *device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat, ID3DXRenderToSurface **out);
// BMP only: uncompressed rows from the bottom with the 40-byte header, 16 bits (5 each) for the
// 16-bit formats, 24 bits for R8G8B8, 32 for the 32-bit formats; the whole surface, no palette.
HRESULT D3DXSaveSurfaceToFileInMemory(ID3DXBuffer **buffer, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9 *surface,
                                      const PALETTEENTRY *palette, const RECT *source);

// A texture from an image file in memory: BMP of 8 (palettised), 16 (5 bits each), 24 or 32 bits,
// or TGA of type 2 with 24 or 32 bits. The texture keeps the image's size (any size draws on
// OpenGL 2.1), has one level, and is A8R8G8B8 when the image has alpha or a colour key is given,
// else X8R8G8B8 (the format arguments are taken as D3DX_DEFAULT); texels equal to the key (with
// alpha 0xFF) become transparent black. Filters: D3DX_FILTER_NONE or POINT sample the nearest
// texel, others linear. Every size and offset is checked against the buffer: D3DXERR_INVALIDDATA.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9 *device, const void *data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colourKey, D3DXIMAGE_INFO *info,
                                            PALETTEENTRY *palette, IDirect3DTexture9 **texture);

D3DXMATRIX *D3DXMatrixIdentity(D3DXMATRIX *out);
D3DXMATRIX *D3DXMatrixTranspose(D3DXMATRIX *out, const D3DXMATRIX *m);
// a then b (row vectors: a point goes through a first).
D3DXMATRIX *D3DXMatrixMultiply(D3DXMATRIX *out, const D3DXMATRIX *a, const D3DXMATRIX *b);
D3DXVECTOR3 *D3DXVec3Normalize(D3DXVECTOR3 *out, const D3DXVECTOR3 *v);
// Right-handed perspective of a vertical field of view in radians.
D3DXMATRIX *D3DXMatrixPerspectiveFovRH(D3DXMATRIX *out, FLOAT fovY, FLOAT aspect, FLOAT zNear, FLOAT zFar);
// The rotation of a unit quaternion.
D3DXMATRIX *D3DXMatrixRotationQuaternion(D3DXMATRIX *out, const D3DXQUATERNION *rotation);
// A point of object space on the screen: through world, view and projection (row vectors, a null
// matrix counts as the identity), divided by w, then into the viewport: x from its left edge over
// its width (-1 left, 1 right), y from its top over its height (1 top, -1 bottom), z into its
// depth range. Without a viewport the divided point is the result.
D3DXVECTOR3 *D3DXVec3Project(D3DXVECTOR3 *out, const D3DXVECTOR3 *v, const D3DVIEWPORT9 *viewport,
                             const D3DXMATRIX *projection, const D3DXMATRIX *view, const D3DXMATRIX *world);
