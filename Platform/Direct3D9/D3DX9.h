// The D3DX 9 utility objects the system calls, beside the Direct3D 9 device they work on: the
// sprite (2D images in screen coordinates) and the line (polylines in screen coordinates).
//
// A D3DX object holds one reference to its device. Between OnLostDevice and OnResetDevice it
// refuses to draw, as D3DX objects whose default-pool resources are gone do. Declaration order
// follows D3DX's, with the operations the system does not call left out.
#pragma once

#include "Platform/Direct3D9/D3D9.h"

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

// Row-major, as Direct3D's: a point is a row vector multiplied from the left.
struct D3DXMATRIX
{
    FLOAT m[4][4];
};

class ID3DXSprite : public IUnknown
{
  public:
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

  protected:
    ~ID3DXSprite() = default;
};
typedef ID3DXSprite *LPD3DXSPRITE;

class ID3DXLine : public IUnknown
{
  public:
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

  protected:
    ~ID3DXLine() = default;
};
typedef ID3DXLine *LPD3DXLINE;

HRESULT D3DXCreateSprite(IDirect3DDevice9 *device, ID3DXSprite **sprite);
HRESULT D3DXCreateLine(IDirect3DDevice9 *device, ID3DXLine **line);
